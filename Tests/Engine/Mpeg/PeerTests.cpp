#include <gtest/gtest.h>

#include "MpaFixtures.h"

namespace
{
int FrameSamples(const mpa::Fixture& f)
{
    if (f.layer == 1)
        return 384;
    return f.layer == 3 && f.rate < 32000 ? 576 : 1152;
}

// Every file the build machine's encoders wrote decodes to what mpg123 decoded from it.
TEST(MpaPeers, EveryFileMatchesTheReferenceDecoder)
{
    const std::vector<mpa::Fixture> fixtures = mpa::Fixtures();
    ASSERT_GE(fixtures.size(), 20u) << "the fixture manifest is missing or short";
    for (const mpa::Fixture& f : fixtures)
    {
        SCOPED_TRACE(f.name);
        const mpa::Decoded decoded = mpa::DecodeAll(mpa::ReadFixture(f.name));
        ASSERT_FALSE(decoded.frames.empty());
        for (const KMpaFrameInfo& frame : decoded.frames)
        {
            ASSERT_EQ(frame.channels, f.channels);
            ASSERT_EQ(frame.sampleRate, f.rate);
            ASSERT_EQ(frame.layer, f.layer);
            ASSERT_EQ(frame.samples, FrameSamples(f));
        }
        const std::vector<short> reference = mpa::ReadPcm(f.name);
        const mpa::Comparison c = mpa::Compare(decoded.pcm, reference, f.channels);
        EXPECT_GT(c.snr, 80.0) << "offset " << c.offset;
        // The reference may leave out the encoder's delay and padding, never a frame of music.
        EXPECT_GE(long(decoded.pcm.size()) + 3000 * f.channels, long(reference.size()));
        EXPECT_GT(c.compared, long(reference.size()) / 2);
    }
}

// The music player shows the decoder a window of the file at a time; the result is the same.
TEST(MpaPeers, WindowedInputDecodesAsTheWholeFile)
{
    for (const mpa::Fixture& f : mpa::Fixtures())
    {
        SCOPED_TRACE(f.name);
        const std::string data = mpa::ReadFixture(f.name);
        const mpa::Decoded whole = mpa::DecodeAll(data);
        for (unsigned long window : {60000ul, 5000ul})
        {
            const mpa::Decoded windowed = mpa::DecodeAll(data, window);
            EXPECT_EQ(windowed.frames.size(), whole.frames.size()) << "window " << window;
            EXPECT_TRUE(windowed.pcm == whole.pcm) << "window " << window;
        }
    }
}
}
