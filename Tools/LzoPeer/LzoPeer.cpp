// The engine's LZO1X codec against the system's liblzo2:
//   LzoPeer make DIR    writes the reference samples with liblzo2's streams and ours (for the Windows tests)
//   LzoPeer check DIR   liblzo2 decodes our streams, we decode liblzo2's, and both refuse the same damage
//   LzoPeer bench       times both codecs on the same data
#include <lzo/lzo1x.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Lzo1x.h"
#include "LzoSamples.h"
#include "PeerCheck.h"

namespace
{
// The output starts at the worst-case size for this input and is then shrunk to the length the
// compressor returns. The work memory is static and shared by all calls, so two threads must not
// compress at once.
Bytes OurCompress(const Bytes& in)
{
    static Bytes work(LZO1X_1_WORK_MEM);
    Bytes out(g_Lzo1xWorstCase(in.size()));
    out.resize(g_Lzo1xCompress(in.data(), in.size(), out.data(), work.data()));
    return out;
}

Decoded OurDecompress(const Bytes& in, size_t capacity)
{
    Bytes out(capacity + 1);   // never empty, so data() is a real buffer
    unsigned long length = 0;
    // The decoder is told the true capacity, not the extra byte, so the short-room checks test
    // exactly the limit they name.
    const bool ok = g_Lzo1xDecompress(in.data(), in.size(), out.data(), capacity, &length) == 1;
    out.resize(length);
    return {ok, out};
}

typedef int (*PeerCompressor)(const lzo_bytep, lzo_uint, lzo_bytep, lzo_uintp, lzo_voidp);

// One liblzo2 compressor with the bytes of work memory it needs. The name is also the file
// extension that Make writes and CheckReferenceFiles reads, so after a rename the samples must be
// made again.
struct Peer
{
    const char* name;
    PeerCompressor compress;
    size_t workMem;
};

// The order counts: Bench takes entry 0 and CheckDamage entry 2 by index.
const Peer kPeers[] = {
    {"lzo1", lzo1x_1_compress, LZO1X_1_MEM_COMPRESS},
    {"lzo1_15", lzo1x_1_15_compress, LZO1X_1_15_MEM_COMPRESS},
    {"lzo999", lzo1x_999_compress, LZO1X_999_MEM_COMPRESS},
};

Bytes PeerCompress(const Peer& peer, const Bytes& in)
{
    Bytes work(peer.workMem);
    // Room for data that does not shrink: 300000 bytes get 300000 + 18750 + 67 = 318817, and an
    // empty input still gets 67.
    Bytes out(in.size() + in.size() / 16 + 64 + 3);
    lzo_uint length = out.size();
    if (peer.compress(in.data(), in.size(), out.data(), &length, work.data()) != LZO_E_OK)
    {
        fprintf(stderr, "liblzo2's %s compressor failed\n", peer.name);
        // Without the peer's stream there is nothing to compare with, so the whole program ends
        // here instead of counting a failed check.
        exit(2);
    }
    out.resize(length);
    return out;
}

Decoded PeerDecompress(const Bytes& in, size_t capacity)
{
    Bytes out(capacity + 1);
    // Goes in as the room available and comes back as the number of bytes written.
    lzo_uint length = capacity;
    const bool ok = lzo1x_decompress_safe(in.data(), in.size(), out.data(), &length, nullptr) == LZO_E_OK;
    // A refused stream yields no bytes, whatever was written before the error was found.
    out.resize(ok ? length : 0);
    return {ok, out};
}

int Make(const std::string& dir)
{
    mkdir(dir.c_str(), 0777);
    std::string index;
    for (const LzoSample& sample : MakeReferenceSamples())
    {
        const std::string base = dir + "/" + sample.name;
        WriteFile(base + ".raw", sample.data);
        WriteFile(base + ".ours", OurCompress(sample.data));
        for (const Peer& peer : kPeers)
            WriteFile(base + "." + peer.name, PeerCompress(peer, sample.data));
        // Each name ends with a newline, the last one too: CheckReferenceFiles handles a name only
        // when it meets the newline after it.
        index += sample.name + "\n";
    }
    // The index last: it is what the build waits for.
    WriteFile(dir + "/samples.txt", Bytes(index.begin(), index.end()));
    return 0;
}

// The streams that the Windows tests use, as they lie on disk.
void CheckReferenceFiles(Checker& checker, const std::string& dir)
{
    const Bytes index = ReadFile(dir + "/samples.txt");
    std::string name;
    for (unsigned char c : index)
    {
        if (c != '\n')
        {
            name += static_cast<char>(c);
            continue;
        }
        const std::string base = dir + "/" + name;
        // The raw file gives both the expected bytes and the capacity, so each decoder works with
        // exactly enough room and none to spare.
        const Bytes raw = ReadFile(base + ".raw");
        checker.Expect(PeerDecompress(ReadFile(base + ".ours"), raw.size()) == Decoded{true, raw},
                       "liblzo2 decodes our " + name);
        for (const Peer& peer : kPeers)
            checker.Expect(OurDecompress(ReadFile(base + "." + peer.name), raw.size()) == Decoded{true, raw},
                           std::string("we decode liblzo2's ") + peer.name + " " + name);
        name.clear();
    }
}

std::string Label(const char* what, Shape shape, size_t size)
{
    // Indexed by the value of the shape, so the names must stand in the order of the enumeration.
    // CheckDamage passes a cut position or a round number as the size.
    static const char* const kShapes[] = {"text", "random", "zeros", "mixed"};
    return std::string(what) + " " + kShapes[static_cast<int>(shape)] + " " + std::to_string(size);
}

// Round trips through the other side's decoder, each refusing one byte too little room.
void CheckSweep(Checker& checker)
{
    std::vector<size_t> sizes;
    for (size_t size = 0; size <= 300; ++size)
        sizes.push_back(size);
    // With the 301 small sizes this makes 310 per shape, or 1240 inputs in all; the last but one
    // is 49152 + 100 = 49252.
    for (size_t size : {1000, 4096, 16383, 16384, 49151, 49152, 65536, 0xC000 + 100, 300000})
        sizes.push_back(size);
    for (Shape shape : {Shape::Text, Shape::Random, Shape::Zeros, Shape::Mixed})
    {
        for (size_t size : sizes)
        {
            // The seed follows from the size alone, so a failing label is enough to name the
            // input: size 300 gives seed 9305.
            const Bytes raw = MakeShape(shape, size, static_cast<uint32_t>(size * 31 + 5));
            const Bytes ours = OurCompress(raw);
            checker.Expect(PeerDecompress(ours, size) == Decoded{true, raw}, Label("liblzo2 decodes ours", shape, size));
            // An empty input has no smaller room, and size - 1 would wrap round to the largest
            // size_t.
            if (size)
                checker.Expect(!PeerDecompress(ours, size - 1).ok, Label("liblzo2 short room", shape, size));
            for (const Peer& peer : kPeers)
            {
                const Bytes theirs = PeerCompress(peer, raw);
                checker.Expect(OurDecompress(theirs, size) == Decoded{true, raw},
                               Label((std::string("we decode ") + peer.name).c_str(), shape, size));
                if (size)
                    checker.Expect(!OurDecompress(theirs, size - 1).ok, Label("we refuse short room", shape, size));
            }
        }
    }
}

// Damaged streams: every cut and many changed bytes; both decoders must give the same verdict and,
// when they accept, the same bytes.
void CheckDamage(Checker& checker)
{
    uint32_t seed = 99;
    for (Shape shape : {Shape::Text, Shape::Mixed, Shape::Zeros})
    {
        const Bytes raw = MakeShape(shape, 3000, 17);
        // Both our own stream and the one from lzo1x_999_compress are damaged, so the decoders
        // meet the output of two different compressors.
        for (const Bytes& stream : {OurCompress(raw), PeerCompress(kPeers[2], raw)})
        {
            // Stops one short of the full stream, which is valid. The room is always the full raw
            // size, so a refusal comes from the missing input and not from lack of space.
            for (size_t cut = 0; cut < stream.size(); ++cut)
            {
                const Bytes part(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut));
                checker.Expect(!OurDecompress(part, raw.size()).ok, Label("we refuse a cut", shape, cut));
            }
            // A complete stream with one byte left over must be refused as well; this is asked of
            // our decoder only.
            Bytes longer = stream;
            longer.push_back(0);
            checker.Expect(!OurDecompress(longer, raw.size()).ok, Label("we refuse a byte after the end", shape, 0));
            for (int round = 0; round < 20000; ++round)
            {
                const Bytes damaged = Damaged(stream, round, seed);
                // Odd rounds give exactly 3000 bytes of room and even rounds 6000. Damage that
                // lengthens the output thus meets the limit in one case and may still fit in the
                // other.
                const size_t capacity = round % 2 ? raw.size() : raw.size() * 2;
                checker.Expect(OurDecompress(damaged, capacity) == PeerDecompress(damaged, capacity),
                               Label("same verdict on damage", shape, static_cast<size_t>(round)));
            }
        }
    }
}

int Check(const std::string& dir)
{
    // One checker collects the results of all three parts, so a failure in an early part does not
    // keep the later ones from running, and its report becomes the exit status.
    Checker checker;
    CheckReferenceFiles(checker, dir);
    CheckSweep(checker);
    CheckDamage(checker);
    return checker.Report();
}

int Bench()
{
    printf("LZO1X, 1 MiB of each kind, MB/s of unpacked data (best of 3); x = ours / liblzo2\n");
    printf("%-7s %9s %9s | %9s %9s %6s | %9s %11s %6s %11s\n", "data", "packed", "lzo2", "compress", "lzo2",
           "x", "decompress", "lzo2 safe", "x", "lzo2 fast");
    const char* const kNames[] = {"text", "random", "zeros", "mixed"};
    int kind = 0;
    for (Shape shape : {Shape::Text, Shape::Random, Shape::Zeros, Shape::Mixed})
    {
        const Bytes raw = MakeShape(shape, 1 << 20, 3);
        const Bytes ours = OurCompress(raw);
        const Bytes theirs = PeerCompress(kPeers[0], raw);
        // Both compressors use this buffer in turn, so it has the larger of the two sizes.
        Bytes work(LZO1X_1_WORK_MEM > LZO1X_1_MEM_COMPRESS ? LZO1X_1_WORK_MEM : LZO1X_1_MEM_COMPRESS);
        Bytes packed(g_Lzo1xWorstCase(raw.size()));
        Bytes unpacked(raw.size());
        const double ourPack = Throughput(raw.size(), [&] { g_Lzo1xCompress(raw.data(), raw.size(), packed.data(), work.data()); });
        const double peerPack = Throughput(raw.size(), [&] {
            lzo_uint length = packed.size();
            lzo1x_1_compress(raw.data(), raw.size(), packed.data(), &length, work.data());
        });
        // Each side unpacks the stream of its own compressor, so the decompression ratio reflects
        // differences between the streams as well as between the decoders.
        const double ourUnpack = Throughput(raw.size(), [&] {
            unsigned long length = 0;
            g_Lzo1xDecompress(ours.data(), ours.size(), unpacked.data(), unpacked.size(), &length);
        });
        const double peerUnpack = Throughput(raw.size(), [&] {
            lzo_uint length = unpacked.size();
            lzo1x_decompress_safe(theirs.data(), theirs.size(), unpacked.data(), &length, nullptr);
        });
        // lzo1x_decompress does not check its bounds, so it gets only the intact stream made above
        // and room for the whole result. It has no counterpart in our codec and stays out of the
        // ratios.
        const double peerFast = Throughput(raw.size(), [&] {
            lzo_uint length = unpacked.size();
            lzo1x_decompress(theirs.data(), theirs.size(), unpacked.data(), &length, nullptr);
        });
        // The ratios are speeds, so above 1 means ours is faster: 600 against 400 MB/s prints
        // 1.50. The kind index moves in step with the shape loop, so both lists must keep the same
        // order.
        printf("%-7s %9zu %9zu | %9.0f %9.0f %6.2f | %9.0f %11.0f %6.2f %11.0f\n", kNames[kind++], ours.size(),
               theirs.size(), ourPack, peerPack, ourPack / peerPack, ourUnpack, peerUnpack, ourUnpack / peerUnpack,
               peerFast);
    }
    return 0;
}
}

int main(int argc, char** argv)
{
    // liblzo2 requires this call to succeed before any other of its functions is used, so it comes
    // before the command is even read.
    if (lzo_init() != LZO_E_OK)
    {
        fprintf(stderr, "liblzo2 did not start\n");
        return 2;
    }
    const std::string command = argc > 1 ? argv[1] : "";
    // The argument count must match exactly; a missing or extra argument falls through to the
    // usage text and status 2.
    if (command == "make" && argc == 3)
        return Make(argv[2]);
    if (command == "check" && argc == 3)
        return Check(argv[2]);
    if (command == "bench" && argc == 2)
        return Bench();
    fprintf(stderr, "usage: LzoPeer make DIR | check DIR | bench\n");
    return 2;
}
