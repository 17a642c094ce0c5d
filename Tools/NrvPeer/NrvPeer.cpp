// The engine's NRV2B decoder against the system's libucl:
//   NrvPeer samples DIR   writes sample files, a sample sprite and a package list of them (for the
//                         Windows tests)
//   NrvPeer bulk DIR      writes a large set of files and its package list (for the package benchmark)
//   NrvPeer check         we decode libucl's streams, refuse short room and cuts, and give libucl's
//                         verdict on damaged streams
//   NrvPeer bench         times both decoders on the same streams
#include <ucl/ucl.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "LzoSamples.h"
#include "Nrv2b.h"
#include "PeerCheck.h"
#include "UclPack.h"

namespace
{
Decoded OurDecompress(const Bytes& in, size_t capacity)
{
    Bytes out(capacity + 1);   // never empty, so data() is a real buffer
    unsigned long length = 0;
    const bool ok = g_Nrv2bDecompress(in.data(), in.size(), out.data(), capacity, &length) == 1;
    out.resize(length);
    return {ok, out};
}

Decoded PeerDecompress(const Bytes& in, size_t capacity)
{
    Bytes out(capacity + 1);
    ucl_uint length = capacity;
    const bool ok = ucl_nrv2b_decompress_safe_8(in.data(), in.size(), out.data(), &length, nullptr) == UCL_E_OK;
    out.resize(ok ? length : 0);
    return {ok, out};
}

const int kLevels[] = {1, 6, 10};

void Append16(Bytes& out, unsigned value)
{
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

// A 16x8 sprite of four colours and three frames: one of long runs (compresses well), a 1x1 one
// (compressing makes it longer) and one of changing half-transparent pixels.
Bytes MakeSampleSprite()
{
    std::vector<Bytes> frames(3);
    for (Bytes& frame : frames)
    {
        const bool tiny = &frame == &frames[1];
        for (unsigned value : {tiny ? 1u : 16u, tiny ? 1u : 8u, tiny ? 3u : 0u, tiny ? 3u : 0u})
            Append16(frame, value);
    }
    for (unsigned row = 0; row < 8; ++row)
    {
        frames[0].insert(frames[0].end(), {4, 0, 8, 255});
        frames[0].insert(frames[0].end(), 8, static_cast<unsigned char>(row % 4));
        frames[0].insert(frames[0].end(), {4, 0});
        frames[2].insert(frames[2].end(), {16, 128});
        for (unsigned x = 0; x < 16; ++x)
            frames[2].push_back(static_cast<unsigned char>((x * row + x / 3) % 4));
    }
    frames[1].insert(frames[1].end(), {1, 255, 2});

    Bytes sprite = {'S', 'P', 'R', 0};
    for (unsigned value : {16, 8, 8, 4, 3, 4, 1, 1, 0, 0, 0, 0, 0, 0})
        Append16(sprite, value);
    sprite.insert(sprite.end(), {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
    uint32_t offset = 0;
    for (const Bytes& frame : frames)
    {
        for (uint32_t value : {offset, static_cast<uint32_t>(frame.size())})
        {
            Append16(sprite, value & 0xFFFF);
            Append16(sprite, value >> 16);
        }
        offset += static_cast<uint32_t>(frame.size());
    }
    for (const Bytes& frame : frames)
        sprite.insert(sprite.end(), frame.begin(), frame.end());
    return sprite;
}

struct Sample
{
    std::string method;
    std::string packPath;
    std::string file;
    Bytes data;
};

// The files, then their list: the list is what the build waits for.
void WriteSamples(const std::string& dir, const std::vector<Sample>& samples)
{
    mkdir(dir.c_str(), 0777);
    std::string list = "# method, package path, file\n";
    for (const Sample& sample : samples)
    {
        if (!sample.data.empty())
            WriteFile(dir + "/" + sample.file, sample.data);
        list += sample.method + " " + sample.packPath + " " + sample.file + "\n";
    }
    WriteFile(dir + "/samples.list", Bytes(list.begin(), list.end()));
}

// The streams to decode under both NRV2B method bytes, and the sprite in each form a package
// keeps sprites in.
int Samples(const std::string& dir)
{
    const std::string digits = "0123456789abcdef";
    std::vector<Sample> samples = {
        {"nrv2b", "", "one", {'A'}},
        {"nrv2b20", "", "two", {'A', 'B'}},
        {"nrv2b", "", "thirteen", Bytes(digits.begin(), digits.begin() + 13)},
        {"nrv2b20", "", "text", MakeShape(Shape::Text, 20000, 7)},
        {"nrv2b", "", "random", MakeShape(Shape::Random, 100000, 11)},
        {"nrv2b20", "", "zeros", MakeShape(Shape::Zeros, 1 << 20, 0)},
        {"nrv2b", "", "mixed", MakeShape(Shape::Mixed, 1 << 20, 13)},
        {"nrv2b20", "", "mixed-small", MakeShape(Shape::Mixed, 5000, 17)},
    };
    for (Sample& sample : samples)
        sample.packPath = "samples\\" + sample.file;
    const Bytes sprite = MakeSampleSprite();
    samples.push_back({"split", "spr\\split.spr", "sprite.spr", sprite});
    samples.push_back({"split-stored", "spr\\split-stored.spr", "sprite.spr", {}});
    samples.push_back({"nrv2b", "spr\\whole.spr", "sprite.spr", {}});
    samples.push_back({"stored", "spr\\plain.spr", "sprite.spr", {}});
    WriteSamples(dir, samples);
    return 0;
}

// 64 files of 256 KiB, settings text and mixed data, every other one stored.
int Bulk(const std::string& dir)
{
    std::vector<Sample> samples;
    for (int i = 0; i < 64; ++i)
    {
        const std::string name = "bulk" + std::to_string(i);
        const Shape shape = i % 4 < 2 ? Shape::Text : Shape::Mixed;
        samples.push_back({i % 2 ? "nrv2b" : "stored", "bulk\\" + name, name,
                           MakeShape(shape, 256 * 1024, static_cast<uint32_t>(i + 1))});
    }
    WriteSamples(dir, samples);
    return 0;
}

std::string Label(const char* what, Shape shape, size_t size, int level)
{
    static const char* const kShapes[] = {"text", "random", "zeros", "mixed"};
    return std::string(what) + " " + kShapes[static_cast<int>(shape)] + " " + std::to_string(size) + " level " +
           std::to_string(level);
}

// Every size up to 300 and some far beyond (offsets past the long-match distance), each refused
// with one byte too little room.
void CheckSweep(Checker& checker)
{
    std::vector<size_t> sizes;
    for (size_t size = 0; size <= 300; ++size)
        sizes.push_back(size);
    for (size_t size : {0xD00, 0xD01, 4096, 65536, 300000})
        sizes.push_back(size);
    for (Shape shape : {Shape::Text, Shape::Random, Shape::Zeros, Shape::Mixed})
    {
        for (size_t size : sizes)
        {
            const Bytes raw = MakeShape(shape, size, static_cast<uint32_t>(size * 31 + 5));
            for (int level : kLevels)
            {
                // The slowest level only where it stays quick.
                if (level == 10 && size > 5000)
                    continue;
                const Bytes packed = UclCompress(raw, level);
                checker.Expect(OurDecompress(packed, size) == Decoded{true, raw}, Label("we decode", shape, size, level));
                if (size)
                    checker.Expect(!OurDecompress(packed, size - 1).ok, Label("we refuse short room", shape, size, level));
            }
        }
    }
}

// Cut and damaged streams: every cut is refused, and on changed bytes we give libucl's verdict
// and, when both accept, the same bytes.
void CheckDamage(Checker& checker)
{
    uint32_t seed = 99;
    for (Shape shape : {Shape::Text, Shape::Mixed, Shape::Zeros, Shape::Random})
    {
        const Bytes raw = MakeShape(shape, 3000, 17);
        const Bytes stream = UclCompress(raw, 6);
        for (size_t cut = 0; cut < stream.size(); ++cut)
        {
            const Bytes part(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut));
            checker.Expect(!OurDecompress(part, raw.size()).ok, Label("we refuse a cut", shape, cut, 6));
        }
        Bytes longer = stream;
        longer.push_back(0);
        checker.Expect(!OurDecompress(longer, raw.size()).ok, Label("we refuse a byte after the end", shape, 0, 6));
        for (int round = 0; round < 20000; ++round)
        {
            const Bytes damaged = Damaged(stream, round, seed);
            const size_t capacity = round % 2 ? raw.size() : raw.size() * 2;
            checker.Expect(OurDecompress(damaged, capacity) == PeerDecompress(damaged, capacity),
                           Label("same verdict on damage", shape, static_cast<size_t>(round), 6));
        }
    }
}

int Check()
{
    Checker checker;
    CheckSweep(checker);
    CheckDamage(checker);
    return checker.Report();
}

int Bench()
{
    printf("NRV2B decoding, 1 MiB of each kind packed by libucl at level 6, MB/s of unpacked data (best of 3)\n");
    printf("%-7s %9s | %9s %11s %6s | %11s\n", "data", "packed", "ours", "libucl safe", "x", "libucl fast");
    const char* const kNames[] = {"text", "random", "zeros", "mixed"};
    int kind = 0;
    for (Shape shape : {Shape::Text, Shape::Random, Shape::Zeros, Shape::Mixed})
    {
        const Bytes raw = MakeShape(shape, 1 << 20, 3);
        const Bytes packed = UclCompress(raw, 6);
        Bytes out(raw.size());
        const double ours = Throughput(raw.size(), [&] {
            unsigned long length = 0;
            g_Nrv2bDecompress(packed.data(), packed.size(), out.data(), out.size(), &length);
        });
        const double safe = Throughput(raw.size(), [&] {
            ucl_uint length = out.size();
            ucl_nrv2b_decompress_safe_8(packed.data(), packed.size(), out.data(), &length, nullptr);
        });
        const double fast = Throughput(raw.size(), [&] {
            ucl_uint length = out.size();
            ucl_nrv2b_decompress_8(packed.data(), packed.size(), out.data(), &length, nullptr);
        });
        printf("%-7s %9zu | %9.0f %11.0f %6.2f | %11.0f\n", kNames[kind++], packed.size(), ours, safe, ours / safe,
               fast);
    }
    return 0;
}
}

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "samples" && argc == 3)
        return Samples(argv[2]);
    if (command == "bulk" && argc == 3)
        return Bulk(argv[2]);
    if (command == "check" && argc == 2)
        return Check();
    if (command == "bench" && argc == 2)
        return Bench();
    fprintf(stderr, "usage: NrvPeer samples DIR | bulk DIR | check | bench\n");
    return 2;
}
