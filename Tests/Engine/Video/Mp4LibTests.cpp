#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FencedBuffer.h"
#include "KAviFile.h"
#include "Mp4LibRecords.h"
#include "VideoFixtures.h"

using video::AviFixture;
using video::ReadAviFixture;

namespace
{
const int kWidth = 64;
const int kHeight = 48;

struct Mp4Lib
{
    HMODULE module = LoadLibraryA("mp4lib.dll");
    Mp4Decore decore = module ? reinterpret_cast<Mp4Decore>(GetProcAddress(module, kMp4Decore)) : nullptr;
    ~Mp4Lib()
    {
        if (module)
            FreeLibrary(module);
    }
    int Start(unsigned long handle, int width, int height, int format)
    {
        Mp4StartRecord record = {width, height, 0, format};
        return decore(handle, MP4_START, &record, nullptr);
    }
    int Frame(unsigned long handle, void* out, const std::string& in, int render = 1)
    {
        Mp4FrameRecord record = {out, in.data(), static_cast<int32_t>(in.size()), render};
        return decore(handle, MP4_FRAME, &record, nullptr);
    }
};

// Every video chunk of the file: ffmpeg writes chunks of no bytes where the sound runs ahead, which
// repeat the picture before them.
std::vector<std::string> Chunks(const char* file)
{
    std::vector<std::string> chunks;
    KAviFile avi;
    if (!avi.Open(AviFixture(file).c_str()) || !avi.GetVideoIndex())
        return chunks;
    std::vector<char> buffer(1 << 16);
    for (int got; (got = avi.NextFrame(buffer.data(), static_cast<unsigned long>(buffer.size()))) >= 0;)
        chunks.emplace_back(buffer.data(), got);
    return chunks;
}

// Picture n of the file, not counting the empty chunks.
std::string Picture(const char* file, int n)
{
    for (const std::string& chunk : Chunks(file))
        if (!chunk.empty() && n-- == 0)
            return chunk;
    return {};
}

// Picture n of a file of pictures of red, green and blue bytes, top row first.
std::string Reference(const char* file, int n)
{
    const size_t size = kWidth * kHeight * 3;
    return ReadAviFixture(file).substr(n * size, size);
}

// The largest and the mean difference of any channel between the decoded 16-bit picture and the
// reference, in the top five bits of the channels, scaled back to 0..255.
void Compare(const uint16_t* pixels, int format, const std::string& reference, int* largest, double* mean)
{
    *largest = 0;
    long total = 0;
    for (int i = 0; i < kWidth * kHeight; ++i)
    {
        const unsigned p = pixels[i];
        const int got[3] = {static_cast<int>(format == 5 ? p >> 11 : (p >> 10) & 31),
                            static_cast<int>(format == 5 ? ((p >> 5) & 63) >> 1 : (p >> 5) & 31),
                            static_cast<int>(p & 31)};
        for (int c = 0; c < 3; ++c)
        {
            const int d = 8 * std::abs(got[c] - (static_cast<unsigned char>(reference[i * 3 + c]) >> 3));
            *largest = d > *largest ? d : *largest;
            total += d;
        }
    }
    *mean = static_cast<double>(total) / (kWidth * kHeight * 3);
}
}

// Pictures come out as 16-bit pixels of the format asked for, top row first: a raw bitmap exactly,
// ffmpeg's Motion-JPEG pictures close to their source.
TEST(Mp4Lib, DecodesMotionJpegAndRawPicturesIntoTheFormatAskedFor)
{
    Mp4Lib lib;
    ASSERT_NE(lib.decore, nullptr) << "mp4lib.dll or its entry point is missing";
    for (int format : {4, 5})
    {
        SCOPED_TRACE(format == 4 ? "5-5-5" : "5-6-5");
        ASSERT_EQ(lib.Start(7, kWidth, kHeight, format), 0);
        FencedBuffer out(kWidth * kHeight * 2);
        const uint16_t* pixels = reinterpret_cast<const uint16_t*>(out.Data());
        int largest;
        double mean;

        // Chunk by chunk, as a player goes, against ffmpeg's own decoding of the raw file.
        const std::vector<std::string> chunks = Chunks("raw-25.avi");
        ASSERT_GT(chunks.size(), 8u);
        for (int n = 0; n <= 8; ++n)
            ASSERT_EQ(lib.Frame(7, out.Data(), chunks[n]), 0) << "chunk " << n;
        Compare(pixels, format, Reference("raw-25.rgb", 8), &largest, &mean);
        EXPECT_EQ(largest, 0) << "raw pictures are exact";

        ASSERT_EQ(lib.Frame(7, out.Data(), Picture("mjpeg-23.avi", 9)), 0);
        Compare(pixels, format, Reference("pattern-23.rgb", 9), &largest, &mean);
        // Close enough that a neighbouring picture of the pattern would not pass.
        EXPECT_LT(mean, 1.0);
        EXPECT_LE(largest, 32);
        EXPECT_TRUE(out.FrontIntact());
        EXPECT_EQ(lib.decore(7, MP4_END, nullptr, nullptr), 0);
    }
}

TEST(Mp4Lib, RefusesWhatItCannotDecode)
{
    Mp4Lib lib;
    ASSERT_NE(lib.decore, nullptr);
    EXPECT_NE(lib.Start(1, 0, 48, 5), 0) << "no width";
    EXPECT_NE(lib.Start(1, 64, 5000, 5), 0) << "too tall";
    EXPECT_NE(lib.Start(1, 64, 48, 3), 0) << "an output format it does not know";
    EXPECT_NE(lib.decore(1, MP4_START, nullptr, nullptr), 0) << "no record";
    EXPECT_NE(lib.decore(1, 0x4000, nullptr, nullptr), 0) << "an operation it does not know";

    const std::string jpeg = Picture("mjpeg-23.avi", 0);
    ASSERT_FALSE(jpeg.empty());
    std::vector<uint16_t> out(kWidth * kHeight, 0x1234);
    EXPECT_NE(lib.Frame(2, out.data(), jpeg), 0) << "a handle that was never started";

    ASSERT_EQ(lib.Start(2, 32, 24, 5), 0);
    EXPECT_NE(lib.Frame(2, out.data(), jpeg), 0) << "a picture of another size";
    // An MPEG-4 picture: a video object plane start code and coded data.
    const std::string mpeg4("\x00\x00\x01\xB6\x10\x60\x51\x82\x3d\xb7\xef", 11);
    EXPECT_NE(lib.Frame(2, out.data(), mpeg4), 0);
    EXPECT_NE(lib.Frame(2, out.data(), jpeg.substr(0, 3)), 0) << "too short to be a picture";
    EXPECT_EQ(out[0], 0x1234) << "nothing written for refused frames";
    EXPECT_EQ(lib.decore(2, MP4_END, nullptr, nullptr), 0);

    // Damaged pictures of the right size go through the engine's decoder, which refuses them.
    ASSERT_EQ(lib.Start(4, kWidth, kHeight, 5), 0);
    EXPECT_NE(lib.Frame(4, out.data(), jpeg.substr(0, jpeg.size() / 2)), 0) << "cut in half";
    EXPECT_NE(lib.Frame(4, out.data(), jpeg.substr(0, jpeg.size() - 2)), 0) << "cut before its end marker";
    EXPECT_EQ(out[0], 0x1234);
    EXPECT_EQ(lib.Frame(4, out.data(), jpeg + std::string(100, '\x55')), 0) << "bytes after the end marker";
    EXPECT_EQ(lib.decore(4, MP4_END, nullptr, nullptr), 0);
    EXPECT_NE(lib.decore(2, MP4_END, nullptr, nullptr), 0) << "ended twice";
}

// Without the render flag a frame is checked and passed over; a frame of no bytes repeats the picture.
TEST(Mp4Lib, LeavesTheOutputAloneWhenNotRendering)
{
    Mp4Lib lib;
    ASSERT_NE(lib.decore, nullptr);
    ASSERT_EQ(lib.Start(3, kWidth, kHeight, 5), 0);
    std::vector<uint16_t> out(kWidth * kHeight, 0x1234);
    EXPECT_EQ(lib.Frame(3, out.data(), Picture("mjpeg-23.avi", 0), 0), 0);
    EXPECT_EQ(lib.Frame(3, out.data(), std::string()), 0);
    EXPECT_NE(lib.Frame(3, out.data(), std::string("junk"), 0), 0);
    EXPECT_EQ(out[0], 0x1234);
    EXPECT_EQ(out.back(), 0x1234);
    EXPECT_EQ(lib.decore(3, MP4_END, nullptr, nullptr), 0);
}
