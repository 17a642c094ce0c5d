#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "FencedBuffer.h"
#include "MpaFixtures.h"
#include "MpgLibRecords.h"

namespace
{
const unsigned long kContextBytes = MPGLIB_CONTEXT_BYTES;

struct MpgLib
{
    HMODULE module = LoadLibraryA("mpglib.dll");
    MpgDecodeInit init = module ? reinterpret_cast<MpgDecodeInit>(GetProcAddress(module, kMpgDecodeInit)) : nullptr;
    MpgDecodeHead head = module ? reinterpret_cast<MpgDecodeHead>(GetProcAddress(module, kMpgDecodeHead)) : nullptr;
    MpgDecodeData data = module ? reinterpret_cast<MpgDecodeData>(GetProcAddress(module, kMpgDecodeData)) : nullptr;
    ~MpgLib()
    {
        if (module)
            FreeLibrary(module);
    }
};

int32_t Field(const FencedBuffer& context, int offset)
{
    int32_t value;
    std::memcpy(&value, const_cast<FencedBuffer&>(context).Data() + offset, 4);
    return value;
}

// The stand-in decodes frame by frame, told only where each frame starts, into the caller's buffer,
// as KMpgMusic drives it; the output is the engine decoder's.
TEST(MpgLib, DecodesFramesAsTheEngineDecoder)
{
    MpgLib lib;
    ASSERT_TRUE(lib.init && lib.head && lib.data) << "mpglib.dll or one of its entry points is missing";
    const struct
    {
        const char* name;
        int rate, channels, bytesPerFrame;
    } cases[] = {
        {"l3-44-plain-96.mp3", 44100, 2, 4608},
        {"l3-16-mono-32.mp3", 16000, 1, 1152},
        {"l2-48-mono-64.mp2", 48000, 1, 2304},
        {"l1-44-joint-256.mp1", 44100, 2, 1536},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string file = mpa::ReadFixture(c.name);
        FencedBuffer input(file.size());
        std::memcpy(input.Data(), file.data(), file.size());
        FencedBuffer context(kContextBytes);
        ASSERT_NE(lib.init(context.Data()), 0);
        ASSERT_NE(lib.head(context.Data(), input.Data()), 0);
        EXPECT_EQ(Field(context, 68), c.rate);
        EXPECT_EQ(Field(context, 72), c.channels);

        std::vector<short> pcm;
        FencedBuffer out(4608);
        unsigned long pos = 0;
        // Each frame is checked whole before it is handed over, as the caller must.
        while (pos + 4 <= file.size() && lib.head(context.Data(), input.Data() + pos) &&
               pos + Field(context, 0) + 4 <= file.size())
        {
            const int bytes = lib.data(context.Data(), input.Data() + pos, out.Data());
            ASSERT_EQ(bytes, c.bytesPerFrame);
            pos += Field(context, 0) + 4;
            const short* s = reinterpret_cast<const short*>(out.Data());
            pcm.insert(pcm.end(), s, s + bytes / 2);
        }
        EXPECT_EQ(pos, file.size());
        EXPECT_TRUE(context.FrontIntact() && out.FrontIntact());
        const mpa::Decoded expected = mpa::DecodeAll(file);
        // The engine decoder leaves out the last frame of a file it cannot confirm; the rest is equal.
        ASSERT_GE(pcm.size(), expected.pcm.size());
        EXPECT_TRUE(std::equal(expected.pcm.begin(), expected.pcm.end(), pcm.begin()));
    }
}

TEST(MpgLib, RefusesWhatIsNotAFrame)
{
    MpgLib lib;
    ASSERT_TRUE(lib.init && lib.head && lib.data);
    FencedBuffer context(kContextBytes);
    ASSERT_NE(lib.init(context.Data()), 0);
    FencedBuffer out(4608);
    const unsigned char garbage[8] = {'I', 'D', '3', 3, 0, 0, 0, 0};
    EXPECT_EQ(lib.head(context.Data(), garbage), 0);
    EXPECT_EQ(lib.data(context.Data(), garbage, out.Data()), 0);
    // A free-format frame's length cannot be known from its header alone.
    const std::string free = mpa::ReadFixture("l3-44-free-400.mp3");
    EXPECT_EQ(lib.head(context.Data(), reinterpret_cast<const unsigned char*>(free.data())), 0);
    EXPECT_EQ(lib.data(context.Data(), reinterpret_cast<const unsigned char*>(free.data()), out.Data()), 0);
}
}
