#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "FencedBuffer.h"
#include "MpaFixtures.h"

namespace
{
// A Layer III file written without tags or an information frame: its first byte is a frame.
const char* const kPlain = "l3-44-plain-96.mp3";

void SetBits(std::string& bytes, size_t bitPos, int count, unsigned value)
{
    for (int i = 0; i < count; ++i, ++bitPos)
    {
        const unsigned char mask = static_cast<unsigned char>(0x80 >> (bitPos & 7));
        unsigned char& b = reinterpret_cast<unsigned char&>(bytes[bitPos >> 3]);
        b = (value >> (count - 1 - i)) & 1 ? b | mask : b & ~mask;
    }
}

// Start of every frame of a stream that has nothing but frames, by walking the frame lengths.
std::vector<size_t> FrameStarts(const std::string& data)
{
    std::vector<size_t> starts;
    for (size_t pos = 0; pos + 4 <= data.size();)
    {
        KMpaHeader h;
        if (!h.Parse(reinterpret_cast<const unsigned char*>(data.data()) + pos))
            break;
        starts.push_back(pos);
        pos += h.FrameBytes(0);
    }
    return starts;
}

std::vector<short> Samples(const mpa::Decoded& d, size_t fromFrame)
{
    size_t skip = 0;
    for (size_t i = 0; i < fromFrame && i < d.frames.size(); ++i)
        skip += d.frames[i].samples * d.frames[i].channels;
    return std::vector<short>(d.pcm.begin() + std::min(skip, d.pcm.size()), d.pcm.end());
}

TEST(MpaStreams, Id3TaggedFilePlaysFromItsFirstFrame)
{
    const std::string plain = mpa::ReadFixture(kPlain);
    // A tag whose text holds frame-header look-alikes: only a header followed by headers is a frame.
    std::string payload;
    for (int i = 0; i < 60; ++i)
        payload += std::string("\xFF\xFB\x90\x64 x", 6);
    std::string tag = "ID3\x03\x00\x00" + std::string(4, '\0') + payload;
    const size_t size = payload.size();
    for (int i = 0; i < 4; ++i)
        tag[6 + i] = static_cast<char>((size >> (21 - 7 * i)) & 0x7F);
    const std::string tagged = tag + plain + "TAG" + std::string(125, 'a');

    const mpa::Decoded expected = mpa::DecodeAll(plain);
    const mpa::Decoded got = mpa::DecodeAll(tagged);
    ASSERT_GT(expected.frames.size(), 50u);
    // The last frame, followed by the closing tag instead of a header, is played too.
    ASSERT_EQ(got.frames.size(), expected.frames.size());
    EXPECT_TRUE(got.pcm == expected.pcm);
}

TEST(MpaStreams, EncodersId3TagIsPassedOver)
{
    const std::string data = mpa::ReadFixture("l3-44-id3.mp3");
    ASSERT_EQ(data.compare(0, 3, "ID3"), 0);
    const size_t tagBytes = 10 + ((data[6] & 0x7F) << 21 | (data[7] & 0x7F) << 14 | (data[8] & 0x7F) << 7 | (data[9] & 0x7F));
    ASSERT_EQ(data.compare(data.size() - 128, 3, "TAG"), 0);
    const size_t frames = FrameStarts(data.substr(tagBytes, data.size() - 128 - tagBytes)).size();

    const mpa::Decoded d = mpa::DecodeAll(data);
    // Every frame from the first after the tag to the last, before the closing tag.
    EXPECT_EQ(d.frames.size(), frames);
    EXPECT_GT(mpa::Compare(d.pcm, mpa::ReadPcm("l3-44-id3.mp3"), 2).snr, 80.0);
}

TEST(MpaStreams, SampleRateChangeIsReported)
{
    const std::string joined = mpa::ReadFixture(kPlain) + mpa::ReadFixture("l3-48-vbr.mp3");
    const mpa::Decoded d = mpa::DecodeAll(joined);
    size_t first48 = 0;
    while (first48 < d.frames.size() && d.frames[first48].sampleRate == 44100)
        ++first48;
    ASSERT_GT(first48, 50u);
    ASSERT_LT(first48, d.frames.size());
    for (size_t i = first48; i < d.frames.size(); ++i)
        ASSERT_EQ(d.frames[i].sampleRate, 48000) << "frame " << i;
}

TEST(MpaStreams, DataWithoutValidHeadersGivesNoFrames)
{
    const struct
    {
        const char* what;
        unsigned char header[4];
    } cases[] = {
        {"all bits set", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"bit-rate index 15", {0xFF, 0xFB, 0xF0, 0x44}},
        {"sample-rate index 3", {0xFF, 0xFB, 0x9C, 0x44}},
        {"reserved version", {0xFF, 0xEB, 0x90, 0x44}},
        {"reserved layer", {0xFF, 0xF9, 0x90, 0x44}},
        {"MPEG-2.5 Layer I", {0xFF, 0xE7, 0x90, 0x44}},
        {"sync one bit short", {0xFF, 0xDB, 0x90, 0x44}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string data;
        for (int i = 0; i < 2000; ++i)
            data.append(reinterpret_cast<const char*>(c.header), 4);
        const mpa::Decoded d = mpa::DecodeAll(data);
        EXPECT_TRUE(d.frames.empty());
        EXPECT_GE(d.stoppedAt + 3, data.size()) << "stopped in the middle";
    }
}

TEST(MpaStreams, OneWholeFrameIsAFrameAndACutOneIsNot)
{
    const std::string plain = mpa::ReadFixture(kPlain);
    const std::vector<size_t> starts = FrameStarts(plain);
    ASSERT_GT(starts.size(), 10u);
    const std::string frame = plain.substr(starts[5], starts[6] - starts[5]);
    EXPECT_EQ(mpa::DecodeAll(frame).frames.size(), 1u);
    EXPECT_TRUE(mpa::DecodeAll(frame.substr(0, frame.size() - 1)).frames.empty());
    EXPECT_TRUE(mpa::DecodeAll(frame + "ab").frames.empty());
}

TEST(MpaStreams, GarbageBetweenFramesIsPassedOver)
{
    const std::string plain = mpa::ReadFixture(kPlain);
    const std::vector<size_t> starts = FrameStarts(plain);
    const size_t cut = starts[40];
    const std::string damaged = plain.substr(0, cut) + std::string(333, '\x55') + plain.substr(cut);
    const mpa::Decoded whole = mpa::DecodeAll(plain);
    const mpa::Decoded d = mpa::DecodeAll(damaged);
    // The frame before the garbage has no confirming header after it.
    EXPECT_EQ(d.frames.size(), whole.frames.size() - 1);
    EXPECT_EQ(d.stoppedAt, damaged.size());
}

TEST(MpaStreams, TruncatedFilesEndCleanlyWithWhatCameBefore)
{
    for (const char* name : {kPlain, "l3-22-joint-64.mp3", "l2-44-stereo-192.mp2", "l1-44-joint-256.mp1",
                             "l3-44-free-400.mp3"})
    {
        SCOPED_TRACE(name);
        const std::string data = mpa::ReadFixture(name);
        const mpa::Decoded whole = mpa::DecodeAll(data);
        for (size_t cut = 0; cut < data.size(); cut += data.size() / 37 + 1)
        {
            const mpa::Decoded d = mpa::DecodeAll(data.substr(0, cut));
            ASSERT_LE(d.pcm.size(), whole.pcm.size()) << "cut at " << cut;
            ASSERT_TRUE(std::equal(d.pcm.begin(), d.pcm.end(), whole.pcm.begin())) << "cut at " << cut;
        }
    }
}

TEST(MpaStreams, CorruptedStreamsEndCleanly)
{
    std::mt19937 random(20250131);
    for (const char* name : {kPlain, "l3-44-short-128.mp3", "l3-11-joint-24.mp3", "l3-44-free-400.mp3",
                             "l2-22-stereo-96.mp2", "l2-44-mono-48.mp2", "l1-48-joint-192.mp1"})
    {
        SCOPED_TRACE(name);
        const std::string data = mpa::ReadFixture(name).substr(0, 12000);
        for (int round = 0; round < 60; ++round)
        {
            std::string damaged = data;
            const int flips = 1 + int(random() % 40);
            for (int i = 0; i < flips; ++i)
                damaged[random() % damaged.size()] = static_cast<char>(random());
            const mpa::Decoded d = mpa::DecodeAll(damaged, round % 2 ? 5000 : 0);
            ASSERT_LE(d.stoppedAt, damaged.size());
        }
    }
}

// The first frame's data would start 300 bytes before the stream: it sounds as silence and the
// stream goes on.
TEST(MpaStreams, ReservoirBeforeTheStreamIsSilence)
{
    const std::string plain = mpa::ReadFixture(kPlain);
    std::string damaged = plain;
    SetBits(damaged, 32, 9, 300);   // main_data_begin, right after the header
    const mpa::Decoded whole = mpa::DecodeAll(plain);
    const mpa::Decoded d = mpa::DecodeAll(damaged);
    ASSERT_EQ(d.frames.size(), whole.frames.size());
    const size_t first = d.frames[0].samples * d.frames[0].channels;
    EXPECT_TRUE(std::all_of(d.pcm.begin(), d.pcm.begin() + first, [](short s) { return s == 0; }));
    EXPECT_FALSE(std::all_of(whole.pcm.begin(), whole.pcm.begin() + first, [](short s) { return s == 0; }));
    // From the third frame on nothing of the damaged frame is left in the filter banks.
    EXPECT_TRUE(Samples(d, 2) == Samples(whole, 2));
}

// Side information claiming more bits than the frame has stays within the frame and the stream.
TEST(MpaStreams, HugeSideInfoFieldsStayInsideTheFrame)
{
    const std::string plain = mpa::ReadFixture(kPlain);
    const std::vector<size_t> starts = FrameStarts(plain);
    const mpa::Decoded whole = mpa::DecodeAll(plain);
    const struct
    {
        const char* what;
        int bit;   // in the side information of MPEG-1 stereo without a check word
        int count;
        unsigned value;
    } cases[] = {
        {"part2_3_length 4095", 20, 12, 4095},
        {"big_values 288 with linbits table", 32, 9, 288},
        {"big_values above 288", 32, 9, 511},
        {"switched windows of block type 0", 53, 3, 4},
        {"main_data_begin 511", 0, 9, 511},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string damaged = plain;
        for (size_t f = 30; f < 40; ++f)
        {
            SetBits(damaged, (starts[f] + 4) * 8 + c.bit, c.count, c.value);
            if (c.bit == 32)
                SetBits(damaged, (starts[f] + 4) * 8 + 54, 5, 24);   // table_select of region 0
        }
        const mpa::Decoded d = mpa::DecodeAll(damaged);
        EXPECT_EQ(d.frames.size(), whole.frames.size());
        EXPECT_EQ(d.stoppedAt, damaged.size());
    }
}

// No encoder here writes intensity stereo or mixed blocks: switching them on in real streams runs
// those paths on real data, which must stay inside the frames and give every frame its samples.
TEST(MpaStreams, ForcedStereoModesAndMixedBlocksStayInside)
{
    const struct
    {
        const char* name;
        unsigned char mode;   // mode and mode extension bits of header byte 3
        bool mixed;           // also set mixed_block_flag wherever windows are switched
    } cases[] = {
        {"l3-44-short-128.mp3", 0x70, false},   // joint stereo, intensity and mid/side
        {"l3-44-short-128.mp3", 0x50, true},    // intensity alone, mixed blocks
        {"l3-24-short-48.mp3", 0x70, true},     // lower sampling rate intensity
        {"l3-11-joint-24.mp3", 0x50, false},
        {"l2-22-stereo-96.mp2", 0x60, false},   // Layer II with a bound
        {"l1-44-stereo-384.mp1", 0x70, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string data = mpa::ReadFixture(c.name);
        const mpa::Decoded whole = mpa::DecodeAll(data);
        std::string forced = data;
        KMpaHeader h;
        for (size_t pos = 0; pos + 4 <= forced.size();)
        {
            unsigned char* p = reinterpret_cast<unsigned char*>(&forced[pos]);
            if (!h.Parse(p))
            {
                ++pos;
                continue;
            }
            p[3] = static_cast<unsigned char>((p[3] & 0x0F) | c.mode);
            if (c.mixed && h.m_nLayer == 3)
            {
                // Each channel of each granule: window_switching_flag, then block type and mixed flag.
                const int lowRate = h.IsLowRate();
                const int first = lowRate ? 8 + 2 : 9 + 3 + 8;
                const int length = lowRate ? 63 : 59;
                const int granules = lowRate ? 1 : 2;
                for (int g = 0; g < granules * 2; ++g)
                {
                    const size_t bit = (pos + 4) * 8 + first + g * length + 12 + 9 + 8 + (lowRate ? 9 : 4);
                    if ((static_cast<unsigned char>(forced[bit / 8]) >> (7 - bit % 8)) & 1)
                        SetBits(forced, bit + 3, 1, 1);
                }
            }
            pos += h.FrameBytes(0) > 4 ? h.FrameBytes(0) : 1;
        }
        const mpa::Decoded d = mpa::DecodeAll(forced);
        EXPECT_GE(d.frames.size() + 2, whole.frames.size());
        EXPECT_EQ(d.stoppedAt, forced.size());
    }
}

TEST(MpaStreams, OutputThatDoesNotFitIsNotWritten)
{
    const std::string plain = mpa::ReadFixture(kPlain);
    FencedBuffer input(plain.size());
    std::memcpy(input.Data(), plain.data(), plain.size());
    for (unsigned long room : {2303ul, 1000ul, 0ul})
    {
        FencedBuffer output(room * sizeof(short));
        KMpaDecoder decoder;
        KMpaFrameInfo info;
        EXPECT_EQ(decoder.Decode(input.Data(), plain.size(), reinterpret_cast<short*>(output.Data()), room, &info), 0u);
        EXPECT_EQ(info.samples, 0);
        EXPECT_TRUE(output.FrontIntact());
    }
    FencedBuffer output(2304 * sizeof(short));
    KMpaDecoder decoder;
    KMpaFrameInfo info;
    EXPECT_GT(decoder.Decode(input.Data(), plain.size(), reinterpret_cast<short*>(output.Data()), 2304, &info), 0u);
    EXPECT_EQ(info.samples, 1152);
    EXPECT_TRUE(output.FrontIntact());
}
}
