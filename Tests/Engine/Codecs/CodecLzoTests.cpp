/*
 * Checks an LZO codec from both sides: what it writes must decode back, match exact bytes and
 * stored samples, and what it is fed may be valid, malformed or randomly damaged. Make builds
 * repeatable input, Encode packs it, and Decode unpacks it between fenced buffers, so each
 * decoding test also checks for writes before the output. A test compares either the decoded bytes
 * or just the result code, where 1 is success and 0 is refusal.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FencedBuffer.h"
#include "KCodecLzo.h"

namespace
{
// When result is 0, data is empty, whatever the codec left in the buffer.
struct Decoded
{
    int result;
    std::string data;
};

// Decodes from a fenced copy of the stream into a fenced buffer of the given room, and checks that
// nothing before the buffer was touched and that a failure reports no data.
Decoded Decode(const std::string& stream, unsigned long room)
{
    FencedBuffer packed(stream.size());
    if (!stream.empty())
        memcpy(packed.Data(), stream.data(), stream.size());
    FencedBuffer data(room);
    // dwDataLen goes in as the room available and comes out as the number of bytes decoded.
    TCodeInfo info = {data.Data(), room, packed.Data(), static_cast<unsigned long>(stream.size())};
    KCodecLzo codec;
    const int result = codec.Decode(&info);
    EXPECT_TRUE(data.FrontIntact()) << "wrote before the buffer";
    EXPECT_LE(info.dwDataLen, room);
    if (!result)
    {
        EXPECT_EQ(info.dwDataLen, 0u) << "a failure reports data";
    }
    return {result, std::string(reinterpret_cast<char*>(data.Data()), result ? info.dwDataLen : 0)};
}

// GetPackLen sizes the output buffer before encoding, and dwPackLen starts at 0 and is read back
// as the packed length. Passing the codec in lets a caller reuse one across many inputs.
std::string Encode(KCodecLzo& codec, const std::string& data)
{
    const unsigned long length = static_cast<unsigned long>(data.size());
    FencedBuffer packed(codec.GetPackLen(length));
    TCodeInfo info = {reinterpret_cast<unsigned char*>(const_cast<char*>(data.data())), length, packed.Data(), 0};
    EXPECT_EQ(codec.Encode(&info), 1);
    EXPECT_TRUE(packed.FrontIntact());
    return std::string(reinterpret_cast<char*>(packed.Data()), info.dwPackLen);
}

std::string Encode(const std::string& data)
{
    KCodecLzo codec;
    return Encode(codec, data);
}

// The order must match kShapeNames, which is indexed by the enum's value.
enum class Shape
{
    Incompressible,
    Zeros,
    ShortPattern,
    Text,
};

// The generator is seeded from the size alone, so the same shape and size give the same bytes on
// each run. Pieces may overshoot and are trimmed at the end: ShortPattern at size 4 grows to
// "abcabc" and is cut to "abca".
std::string Make(Shape shape, size_t size)
{
    std::string data;
    uint32_t state = 0x9E3779B9u + static_cast<uint32_t>(size);
    const char* const words[] = {"Level=", "Name=Kiem ", "\r\n", "[Item", "]", "250,", "Series=3"};
    while (data.size() < size)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        switch (shape)
        {
        case Shape::Incompressible:
            data += static_cast<char>(state >> 24);
            break;
        case Shape::Zeros:
            data += '\0';
            break;
        case Shape::ShortPattern:
            data += "abc";
            break;
        case Shape::Text:
            data += words[state % 7];
            break;
        }
    }
    data.resize(size);
    return data;
}

const char* const kShapeNames[] = {"incompressible", "zeros", "short pattern", "text"};

// Binary mode keeps Windows from translating line ends in the samples. An empty file still
// succeeds, with an empty string.
bool ReadFile(const std::string& path, std::string* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    *bytes = all.str();
    return true;
}

// The explicit length keeps the two zero bytes, which would otherwise end the string after \x11.
const std::string kEnd("\x11\0\0", 3);
}

TEST(CodecLzo, RoundTripsEverySizeAndShape)
{
    KCodecLzo codec;   // one codec for all: its work memory is reused
    // A first literal run is stored as 17 plus its length in one byte, so 238 is the longest that
    // fits (17 + 238 = 255) and 239 needs another form.
    for (size_t size : {0, 1, 2, 3, 4, 13, 14, 15, 100, 238, 239, 4096, 0xC000 + 7, 1 << 20})
    {
        for (Shape shape : {Shape::Incompressible, Shape::Zeros, Shape::ShortPattern, Shape::Text})
        {
            const std::string data = Make(shape, size);
            const std::string packed = Encode(codec, data);
            const std::string what = std::string(kShapeNames[static_cast<int>(shape)]) + " " + std::to_string(size);
            EXPECT_LE(packed.size(), size + size / 16 + 67) << what;
            const Decoded back = Decode(packed, static_cast<unsigned long>(size));
            EXPECT_EQ(back.result, 1) << what;
            EXPECT_TRUE(back.data == data) << what;
            // At size 0, size - 1 would wrap round to a huge room.
            if (size)
            {
                EXPECT_EQ(Decode(packed, static_cast<unsigned long>(size - 1)).result, 0) << what << ", one short";
            }
        }
    }
    // Each zero length byte extends a match by 255, so one match over 1 MiB takes about 4112
    // bytes, under this limit.
    EXPECT_LT(Encode(Make(Shape::Zeros, 1 << 20)).size(), 5000u);
    EXPECT_LT(Encode(Make(Shape::Text, 1 << 20)).size(), (1u << 20) / 2);
}

TEST(CodecLzo, InputsUpTo13BytesAreOneLiteralRun)
{
    // The literals are split after the hex escape because a following digit or letter a to f would
    // be read as part of it.
    EXPECT_EQ(Encode(""), kEnd);
    EXPECT_EQ(Encode("A"), "\x12" "A" + kEnd);
    EXPECT_EQ(Encode("0123456789abc"), "\x1E" "0123456789abc" + kEnd);
    EXPECT_EQ(Encode("aaaaaaaaaaaaa"), "\x1E" "aaaaaaaaaaaaa" + kEnd);
    EXPECT_EQ(Encode("0123456789abcd"), "\x1F" "0123456789abcd" + kEnd);
}

// Streams written by hand, one instruction form or one fault each.
TEST(CodecLzo, HandMadeStreams)
{
    // In the cases with a match before the start, room exceeds the match distance, so a refusal
    // comes from the missing history and not from a full buffer.
    struct Case
    {
        const char* what;
        std::string stream;
        unsigned long room;
        int result;
        std::string data;
    };
    const std::string z("\0", 1);
    // Traced: \x12 is 18 - 17 = 1 literal, "a". \x40 with a zero byte copies 3 bytes from distance
    // 1, giving "aaaa". \x41 does the same, but its low bits add one literal, "b". After that,
    // \x04 and zero copy 2 bytes from distance 2, the "ab" of "aaaabab". The long run is 15 + 1 +
    // 3 = 19 literals.
    const Case cases[] = {
        {"end marker only", kEnd, 0, 1, ""},
        {"first run of four", "\x15" "abcd" + kEnd, 4, 1, "abcd"},
        {"copy overlapping its source", "\x12" "a\x40" + z + kEnd, 4, 1, "aaaa"},
        {"literal in the match's low bits", "\x12" "a\x41" + z + "b" + kEnd, 5, 1, "aaaab"},
        {"two-byte match after it", "\x12" "a\x41" + z + "b\x04" + z + kEnd, 7, 1, "aaaabab"},
        {"long literal run", z + "\x01" "0123456789abcdefghi" + kEnd, 19, 1, "0123456789abcdefghi"},
        {"more room than needed", "\x15" "abcd" + kEnd, 100, 1, "abcd"},
        {"empty stream", "", 10, 0, ""},
        {"end marker cut", std::string("\x11\0", 2), 10, 0, ""},
        {"byte after the end marker", kEnd + z, 10, 0, ""},
        {"no end marker", "\x15" "abcd", 10, 0, ""},
        {"literals past the room", "\x15" "abcd" + kEnd, 3, 0, ""},
        {"first run longer than the stream", "\x20" "a", 100, 0, ""},
        {"match past the room", "\x12" "a\x40" + z + kEnd, 3, 0, ""},
        {"near match before the start", "\x12" "a\x44" + z + kEnd, 10, 0, ""},
        {"middle match before the start", "\x12" "a\x21\xFC\xFF" + kEnd, 20000, 0, ""},
        {"far match before the start", "\x12" "a\x19" + z + z + kEnd, 40000, 0, ""},
        {"three-byte match before the start", "\x15" "abcd" + z + z + kEnd, 100, 0, ""},
        {"trailing literal cut", "\x12" "a\x41" + z, 10, 0, ""},
        {"length bytes run off the end", z + z + z, 1000, 0, ""},
        {"length larger than the room", z + std::string(300, '\0') + "\x01" + kEnd, 100, 0, ""},
        {"match length cut", "\x12" "a\x20" + z, 100, 0, ""},
        {"match offset cut", "\x12" "a\x22\x04", 100, 0, ""},
    };
    for (const Case& c : cases)
    {
        const Decoded out = Decode(c.stream, c.room);
        EXPECT_EQ(out.result, c.result) << c.what;
        EXPECT_EQ(out.data, c.data) << c.what;
    }
}

TEST(CodecLzo, EveryCutAndEveryLongerStreamFails)
{
    const std::string data = Make(Shape::Text, 3000) + Make(Shape::Incompressible, 300) + Make(Shape::Text, 3000);
    const std::string packed = Encode(data);
    ASSERT_EQ(Decode(packed, 6300).data, data);
    // Each proper prefix is tried, from the empty stream to one byte short.
    for (size_t cut = 0; cut < packed.size(); ++cut)
        EXPECT_EQ(Decode(packed.substr(0, cut), 6300).result, 0) << "cut at " << cut;
    // Even a second complete end marker is refused: the stream must finish exactly at the first.
    for (const std::string& tail : {std::string(1, '\0'), std::string("\x11"), kEnd})
        EXPECT_EQ(Decode(packed + tail, 6300).result, 0) << tail.size() << " more bytes";
}

// Changed bytes may decode to something else, but never outside the buffers.
TEST(CodecLzo, DamagedStreamsStayInsideTheBuffers)
{
    const std::string data = Make(Shape::Text, 2000) + Make(Shape::Zeros, 500) + Make(Shape::Incompressible, 100);
    const std::string packed = Encode(data);
    uint32_t seed = 12345;
    int refused = 0;
    for (int round = 0; round < 3000; ++round)
    {
        std::string damaged = packed;
        // Changes one to three bytes, by round. A new value may equal the old one, so some streams
        // can stay valid.
        for (int i = 0; i <= round % 3; ++i)
        {
            seed = seed * 1103515245u + 12345u;
            damaged[(seed >> 8) % damaged.size()] = static_cast<char>(seed >> 24);
        }
        // Rooms alternate between the exact length, 2000 + 500 + 100 = 2600, and 100 bytes more.
        refused += Decode(damaged, round % 2 ? 2600 : 2600 + 100).result == 0;
    }
    EXPECT_GT(refused, 1000);
}

// The build machine made these with liblzo2 and checked that liblzo2 decodes our streams of the
// same data; here the Windows build decodes liblzo2's and writes the very same streams as ours.
TEST(CodecLzo, MatchesTheStreamsCrossCheckedWithLiblzo2)
{
    const std::string dir = TQ_LZO_SAMPLES_DIR;
    std::string index;
    ASSERT_TRUE(ReadFile(dir + "/samples.txt", &index)) << dir;
    std::istringstream names(index);
    std::string name;
    int samples = 0;
    KCodecLzo codec;
    // Each line of samples.txt is a base name that needs five files: .raw, .ours and one for each
    // of the three peers.
    while (std::getline(names, name))
    {
        ++samples;
        std::string raw;
        std::string ours;
        ASSERT_TRUE(ReadFile(dir + "/" + name + ".raw", &raw)) << name;
        ASSERT_TRUE(ReadFile(dir + "/" + name + ".ours", &ours)) << name;
        EXPECT_TRUE(Encode(codec, raw) == ours) << name;
        for (const char* peer : {"lzo1", "lzo1_15", "lzo999"})
        {
            std::string theirs;
            ASSERT_TRUE(ReadFile(dir + "/" + name + "." + peer, &theirs)) << name << "." << peer;
            const Decoded out = Decode(theirs, static_cast<unsigned long>(raw.size()));
            EXPECT_EQ(out.result, 1) << name << "." << peer;
            EXPECT_TRUE(out.data == raw) << name << "." << peer;
        }
    }
    // Without this count an empty samples.txt would pass with nothing compared.
    EXPECT_GE(samples, 10);
}
