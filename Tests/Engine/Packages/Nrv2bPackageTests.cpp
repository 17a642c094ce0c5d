/*
 * Checks the NRV2B decoder in two ways: through the package list, where each compressed sample
 * must read as its source file, and alone, on streams taken straight out of the package image.
 * Decode wraps the bare call with a guard byte and hands back result, length and data together.
 * The second test changes one thing at a time, the room or the stream, and expects a refusal
 * wherever the two do not match.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nrv2b.h"
#include "PackageFixture.h"
#include "SampleList.h"
#include "TestSupport.h"

namespace
{
struct Decoded
{
    int result;
    unsigned long length;
    std::string data;
};

Decoded Decode(const std::string& stream, unsigned long capacity)
{
    // One byte more than the decoder is told of; it must still be 0x5A afterwards.
    std::string out(capacity + 1, '\x5A');
    // The length starts at 12345, so the later check for 0 after a refusal passes only if the
    // decoder set it itself.
    Decoded decoded = {0, 12345, ""};
    decoded.result = g_Nrv2bDecompress(reinterpret_cast<const unsigned char*>(stream.data()),
                                       static_cast<unsigned long>(stream.size()),
                                       reinterpret_cast<unsigned char*>(&out[0]), capacity, &decoded.length);
    EXPECT_EQ(out[capacity], '\x5A') << "wrote past the room";
    decoded.data = out.substr(0, decoded.length);
    return decoded;
}
}

TEST_F(PackageTest, EveryElementCompressedByLibuclDecodesAsItsFile)
{
    ASSERT_TRUE(OpenList("\\package.ini"));
    int compressed = 0;
    // The elements of samples.pak as its list names them; libucl compressed them.
    for (const SampleEntry& sample : ParseSampleList(tq::ReadWholeFile(FixturePath("raw\\samples\\samples.list"))))
    {
        if (sample.method != "nrv2b" && sample.method != "nrv2b20")
            continue;
        ++compressed;
        const std::string expected = tq::ReadWholeFile(FixturePath("raw\\samples\\" + sample.file));
        ASSERT_FALSE(expected.empty()) << sample.file;
        EXPECT_TRUE(ReadPackaged(("\\" + sample.packPath).c_str()) == expected) << sample.packPath;
    }
    // Without this count the test would also pass on a list that names no compressed sample.
    EXPECT_EQ(compressed, 9);
}

// The streams straight from the package file, through the decoder alone.
TEST(Nrv2b, RefusesShortRoomCutsAndTrailingBytes)
{
    PakImage pak(tq::ReadWholeFile(FixturePath("pak\\samples.pak")));
    for (const char* name : {"samples\\text", "samples\\mixed-small", "samples\\thirteen"})
    {
        // name + 8 drops the leading "samples\", which the raw path already has: "samples\text"
        // becomes "raw\samples\text".
        const std::string raw = tq::ReadWholeFile(FixturePath(std::string("raw\\samples\\") + (name + 8)));
        const std::string stream = pak.Bytes().substr(pak.Offset(name), pak.StoredSize(name));
        const unsigned long size = static_cast<unsigned long>(raw.size());

        const Decoded whole = Decode(stream, size);
        EXPECT_EQ(whole.result, 1) << name;
        EXPECT_TRUE(whole.data == raw) << name;
        EXPECT_EQ(Decode(stream, size * 2).data.size(), raw.size()) << name << ": room to spare";

        // One byte too little is a refusal with length 0, not a shortened result.
        const Decoded shortRoom = Decode(stream, size - 1);
        EXPECT_EQ(shortRoom.result, 0) << name;
        EXPECT_EQ(shortRoom.length, 0u) << name;
        EXPECT_EQ(Decode(stream + '\0', size).result, 0) << name << ": a byte after the end";
        // Each prefix, from the empty one to the one a single byte short, must fail although the
        // room is right.
        for (size_t cut = 0; cut < stream.size(); ++cut)
            ASSERT_EQ(Decode(stream.substr(0, cut), size).result, 0) << name << " cut at " << cut;
    }
    unsigned long length = 0;
    unsigned char out[4] = {};
    EXPECT_EQ(g_Nrv2bDecompress(nullptr, 4, out, sizeof(out), &length), 0);
    EXPECT_EQ(g_Nrv2bDecompress(out, sizeof(out), nullptr, 4, &length), 0);
    EXPECT_EQ(g_Nrv2bDecompress(out, sizeof(out), out, sizeof(out), nullptr), 0);
}
