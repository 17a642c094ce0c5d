/*
 * Tests KAviFile, the AVI reader, against files made by ffmpeg and files built in memory by
 * avi::Write. A typical test fills an avi::Shape, saves the written bytes in a scratch folder,
 * opens them and compares what comes back with what went in. Opening takes two steps: Open, then
 * GetVideoIndex for frames or GetAudioIndex for sound; a read without the matching index returns a
 * negative code. Damaged files are made by patching good ones at the positions that avi::Layout
 * reports.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AviWriter.h"
#include "FencedBuffer.h"
#include "FilePath.h"
#include "KAviFile.h"
#include "KPakList.h"
#include "TestSupport.h"
#include "VideoFixtures.h"

using video::AviFixture;
using video::ReadAviFixture;
using video::Save;

namespace
{
// The tail of n % 5 letters makes both odd and even lengths occur, and odd chunks need a pad byte.
// Frame 7 is "frame 7hh", 9 bytes.
std::string FrameBytes(int n)
{
    std::string bytes = "frame " + std::to_string(n);
    bytes.append(static_cast<size_t>(n % 5), static_cast<char>('a' + n % 26));
    return bytes;
}

// Each frame starts out as a key frame; tests about seeking clear the flag where they need to.
avi::Shape NumberedFrames(int count)
{
    avi::Shape shape;
    for (int n = 0; n < count; ++n)
        shape.frames.push_back({FrameBytes(n), true});
    return shape;
}

// A failure comes back as text such as "error -2". FrameBytes begins with "frame", so one string
// comparison checks both the result code and the bytes.
std::string ReadFrame(KAviFile& file)
{
    std::vector<char> buffer(1 << 16);
    const int got = file.NextFrame(buffer.data(), static_cast<unsigned long>(buffer.size()));
    return got < 0 ? "error " + std::to_string(got) : std::string(buffer.data(), got);
}

// 777 bytes do not line up with the chunk sizes written below, so reads start and end inside
// chunks. The loop ends at 0 or at an error, so a failed read shows up as sound that is too short.
std::string ReadAllAudio(KAviFile& file)
{
    std::string all;
    char buffer[777];
    for (int got; (got = file.ReadAudio(buffer, sizeof(buffer))) > 0;)
        all.append(buffer, got);
    return all;
}

// The index is built only if the file opened; a nonzero result means that both steps worked.
int OpenVideo(KAviFile& file, const std::string& path)
{
    return file.Open(path.c_str()) && file.GetVideoIndex();
}
}

// ffmpeg's files count index offsets from the movi list; every chunk comes back as ffmpeg copies it out.
TEST(AviFile, ReadsTheStreamsOfAnFfmpegFile)
{
    KAviFile video;
    ASSERT_TRUE(OpenVideo(video, AviFixture("mjpeg-23.avi")));
    EXPECT_EQ(video.FrameRate(), 25) << "23 frames a second play at 25";
    // These cannot be counts: the result is 0 for a file whose frames are read below.
    EXPECT_EQ(video.VideoStreams(), 0);
    EXPECT_EQ(video.AudioStreams(), 1);
    // Four characters and the terminating zero.
    char method[5];
    video.GetCompressMethod(method);
    EXPECT_STREQ(method, "MJPG");
    BITMAPINFOHEADER format;
    video.GetBitmapInfoHeader(&format);
    EXPECT_EQ(format.biWidth, 64);
    EXPECT_EQ(format.biHeight, 48);
    WAVEFORMATEX sound;
    video.GetWaveFormat(&sound);
    EXPECT_EQ(sound.wFormatTag, 85);
    EXPECT_EQ(sound.nChannels, 1);
    EXPECT_EQ(sound.nSamplesPerSec, 22050u);

    std::string pictures;
    int frames = 0;
    // The loop ends at the first error of whatever code; the comparison with TotalFrames then
    // shows whether it ended early.
    for (std::string frame; (frame = ReadFrame(video)).compare(0, 5, "error") != 0; ++frames)
        pictures += frame;
    EXPECT_EQ(frames, video.TotalFrames());
    EXPECT_GE(frames, 46);
    EXPECT_EQ(ReadFrame(video), "error -2") << "past the last frame";
    // EXPECT_TRUE on the comparison keeps a mismatch from printing both streams in full.
    EXPECT_TRUE(pictures == ReadAviFixture("mjpeg-23.mjpeg")) << "the pictures differ from ffmpeg's copy";

    // The sound is read through a second object that has only the audio index.
    KAviFile audio;
    ASSERT_TRUE(audio.Open(AviFixture("mjpeg-23.avi").c_str()));
    ASSERT_TRUE(audio.GetAudioIndex());
    EXPECT_TRUE(ReadAllAudio(audio) == ReadAviFixture("mjpeg-23.mp3")) << "the sound differs from ffmpeg's copy";
}

TEST(AviFile, ReadsBothOffsetFormsAndBothVideoChunkKinds)
{
    tq::ScratchDir dir;
    // Mode 1 counts index offsets from the start of the file, mode 2 from the type of the movi
    // list. avi::Write leaves no other mark of the form it used, so the reader has to tell it from
    // the offsets.
    for (int mode : {1, 2})
        for (const char* id : {"00db", "00dc"})
        {
            SCOPED_TRACE(testing::Message() << "offsets from " << (mode == 1 ? "the file" : "movi") << ", " << id);
            avi::Shape shape = NumberedFrames(7);
            shape.offsetMode = mode;
            shape.videoChunkId = id;
            for (int n = 0; n < 7; ++n)
                shape.audioChunks.push_back(std::string(10 + n, static_cast<char>('A' + n)));
            KAviFile video;
            ASSERT_TRUE(OpenVideo(video, Save(dir, "modes.avi", avi::Write(shape))));
            EXPECT_EQ(video.TotalFrames(), 7);
            for (int n = 0; n < 7; ++n)
                EXPECT_EQ(ReadFrame(video), FrameBytes(n));
            KAviFile audio;
            ASSERT_TRUE(audio.Open(dir.File("modes.avi").c_str()) && audio.GetAudioIndex());
            // The first two chunks hold 10 and 11 bytes, so 21 bytes show that reading runs on
            // from one chunk into the next.
            EXPECT_EQ(ReadAllAudio(audio).substr(0, 21), std::string(10, 'A') + std::string(11, 'B'));
        }
}

TEST(AviFile, FrameRateRule)
{
    tq::ScratchDir dir;
    // The result is rate / scale rounded down: 30000 / 1001 gives 29. A quotient of 23 becomes 25,
    // 46 / 2 included, and so does a rate or scale of zero.
    const struct
    {
        uint32_t rate, scale;
        int expected;
    } cases[] = {{23, 1, 25}, {46, 2, 25}, {25, 1, 25}, {30, 1, 30}, {30000, 1001, 29}, {15, 1, 15}, {10, 0, 25}, {0, 1, 25}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << "/" << c.scale);
        avi::Shape shape = NumberedFrames(2);
        shape.rate = c.rate;
        shape.scale = c.scale;
        KAviFile video;
        ASSERT_TRUE(OpenVideo(video, Save(dir, "rate.avi", avi::Write(shape))));
        EXPECT_EQ(video.FrameRate(), c.expected);
        EXPECT_EQ(video.FrameRate(), c.expected) << "the rule holds once stored";
    }
}

// 100 frames whose key frames are 0, 40 and 60.
TEST(AviFile, SeeksForwardToKeyFrames)
{
    tq::ScratchDir dir;
    avi::Shape shape = NumberedFrames(100);
    for (int n = 0; n < 100; ++n)
        shape.frames[n].key = n == 0 || n == 40 || n == 60;
    KAviFile video;
    ASSERT_TRUE(OpenVideo(video, Save(dir, "keys.avi", avi::Write(shape))));

    // With 100 frames, a percentage is also a frame number. The seek lands on the first key frame
    // at or after it: 41 gives 60, while 61 finds none and gives 100, the end. Percentages outside
    // 0 to 100 are clamped.
    const struct
    {
        int percent, frame;
    } seeks[] = {{50, 60}, {0, 0}, {-5, 0}, {40, 40}, {41, 60}, {60, 60}, {61, 100}, {100, 100}, {250, 100}};
    for (const auto& s : seeks)
    {
        EXPECT_EQ(video.VideoSeek(s.percent), s.frame) << s.percent << "%";
        EXPECT_EQ(video.CurrentFrame(), s.frame);
    }
    video.VideoSeek(50);
    EXPECT_EQ(ReadFrame(video), FrameBytes(60));
    EXPECT_EQ(ReadFrame(video), FrameBytes(61));

    // Forward from the frame after the current one; back from two before it, so that the frame just read is left.
    EXPECT_EQ(video.PreviousKeyFrame(), 1);
    // The two reads left the position at 62, so the search back starts at 60 and finds it at once.
    // From 60 it starts at 58 and reaches 40.
    EXPECT_EQ(video.CurrentFrame(), 60);
    EXPECT_EQ(video.PreviousKeyFrame(), 1);
    EXPECT_EQ(video.CurrentFrame(), 40);
    EXPECT_EQ(video.NextKeyFrame(), 1);
    EXPECT_EQ(video.CurrentFrame(), 60);
    EXPECT_EQ(video.NextKeyFrame(), 1);
    EXPECT_EQ(video.CurrentFrame(), 100) << "no key frame follows 60";
    EXPECT_EQ(ReadFrame(video), "error -2");
    video.Rewind();
    // With nothing before frame 0, the call stays there and still returns 1.
    EXPECT_EQ(video.PreviousKeyFrame(), 1);
    EXPECT_EQ(video.CurrentFrame(), 0);

    // A negative number is taken as frame 0, while a number past the end is not a key frame.
    EXPECT_EQ(video.IsKeyframe(-3), 1) << "frame 0";
    EXPECT_EQ(video.IsKeyframe(39), 0);
    EXPECT_EQ(video.IsKeyframe(40), 1);
    EXPECT_EQ(video.IsKeyframe(100), 0);

    KAviFile closed;
    EXPECT_EQ(closed.IsKeyframe(5), 1) << "without an index";
    EXPECT_EQ(closed.VideoSeek(50), -1);
    EXPECT_EQ(closed.AudioSeek(50), -1);
    char buffer[4];
    EXPECT_EQ(closed.NextFrame(buffer, sizeof(buffer)), -1);
    EXPECT_EQ(closed.ReadAudio(buffer, sizeof(buffer)), -1);
}

// Byte j of audio chunk c is (c * 31 + j) & 0xFF, so any byte read tells where it came from.
TEST(AviFile, AudioSeekStartsSmallChunksAtTheirBeginning)
{
    tq::ScratchDir dir;
    // The sizes lie on either side of the 1000-byte limit below: a chunk up to that size plays
    // from its beginning, a larger one from the exact byte.
    for (int chunkSize : {960, 4000})
    {
        SCOPED_TRACE(testing::Message() << chunkSize << "-byte chunks");
        avi::Shape shape = NumberedFrames(50);
        std::string all;
        for (int c = 0; c < 20; ++c)
        {
            std::string chunk(chunkSize, '\0');
            for (int j = 0; j < chunkSize; ++j)
                chunk[j] = static_cast<char>((c * 31 + j) & 0xFF);
            shape.audioChunks.push_back(chunk);
            all += chunk;
        }
        KAviFile audio;
        ASSERT_TRUE(audio.Open(Save(dir, "audio.avi", avi::Write(shape)).c_str()) && audio.GetAudioIndex());
        for (int percent = 0; percent <= 100; percent += 7)
        {
            const int frame = percent * 50 / 100;
            EXPECT_EQ(audio.AudioSeek(percent), frame);
            // The sound is shared out evenly over the frames. At 7% the frame is 3. With 960-byte
            // chunks that is byte 1152, inside chunk 1, and the start moves back to 960. With
            // 4000-byte chunks it is byte 4800, which is kept.
            const long long position = static_cast<long long>(frame) * chunkSize * 20 / 50;
            const long long chunk = position / chunkSize;
            const long long start = chunkSize <= 1000 ? chunk * chunkSize : position;
            char bytes[3000];
            const int got = audio.ReadAudio(bytes, sizeof(bytes));
            // substr stops at the end of the sound. At 98% the 960-byte case starts in chunk 19,
            // the last, and expects 960 bytes instead of 3000.
            const std::string expected = all.substr(start, sizeof(bytes));
            ASSERT_EQ(std::string(bytes, got), expected) << percent << "%";
        }
        audio.Rewind();
        EXPECT_TRUE(ReadAllAudio(audio) == all);
        // The end of the sound is reported as 0, whereas NextFrame reports its end as an error.
        EXPECT_EQ(audio.ReadAudio(all.data(), 10), 0) << "the last chunk is used up";
    }
}

// A stream header that claims more frames than the index holds: an object with a frame table counts
// the table's frames whichever index was built last; one with only the audio index keeps the
// header's count for its seeks.
TEST(AviFile, TheFrameTableBoundsTheFramesWhateverTheHeaderSays)
{
    tq::ScratchDir dir;
    avi::Shape shape = NumberedFrames(10);
    for (int n = 0; n < 10; ++n)
        shape.frames[n].key = n == 0;
    // Ten chunks for ten frames: the letter heard after a seek tells the frame it belongs to.
    for (int c = 0; c < 10; ++c)
        shape.audioChunks.push_back(std::string(2000, static_cast<char>('A' + c)));
    avi::Layout layout;
    std::string bytes = avi::Write(shape, &layout);
    // The frame count lies 32 bytes into the body of the stream header, behind 8 bytes of chunk id
    // and size.
    const size_t length = layout.videoHeader + 8 + 32;
    // 0x7FFFFFFF is the largest int, so a percentage times this count does not fit 32 bits, yet
    // the seeks below must still come out right.
    for (uint32_t claimed : {20u, 0x7FFFFFFFu})
    {
        SCOPED_TRACE(claimed);
        avi::PutU32(bytes, length, claimed);
        const std::string path = Save(dir, "long.avi", bytes);
        for (bool videoFirst : {true, false})
        {
            KAviFile both;
            ASSERT_TRUE(both.Open(path.c_str()));
            ASSERT_TRUE(videoFirst ? both.GetVideoIndex() && both.GetAudioIndex()
                                   : both.GetAudioIndex() && both.GetVideoIndex());
            EXPECT_EQ(both.TotalFrames(), 10);
            EXPECT_EQ(both.VideoSeek(50), 10) << "no key frame after frame 5";
            EXPECT_EQ(both.IsKeyframe(claimed - 1), 0);
            // Half of the table's 10 frames; the header's 20 would give frame 10. The sound starts
            // at 5 * 20000 / 10 = 10000, the first byte of chunk 5, which is filled with 'F'.
            EXPECT_EQ(both.AudioSeek(50), 5);
            char audio[10];
            ASSERT_EQ(both.ReadAudio(audio, sizeof(audio)), 10);
            EXPECT_EQ(audio[0], 'F') << "half of the sound";
            // VideoSeek left the position past the last frame, so without this the first read
            // would fail.
            both.Rewind();
            for (int n = 0; n < 10; ++n)
                EXPECT_EQ(ReadFrame(both), FrameBytes(n));
            EXPECT_EQ(ReadFrame(both), "error -2");
        }
        KAviFile sound;
        ASSERT_TRUE(sound.Open(path.c_str()) && sound.GetAudioIndex());
        EXPECT_EQ(sound.TotalFrames(), static_cast<int>(claimed));
        EXPECT_EQ(sound.AudioSeek(100), static_cast<int>(claimed));
        char buffer[4];
        EXPECT_EQ(sound.NextFrame(buffer, sizeof(buffer)), KAviFile::NO_INDEX);
        EXPECT_EQ(sound.IsKeyframe(5), 1) << "without a frame table";
    }
}

TEST(AviFile, FramesLargerThanTheBufferArePassedOverUnread)
{
    tq::ScratchDir dir;
    avi::Shape shape;
    // The third frame fills the 1000-byte buffer exactly and must still be accepted.
    shape.frames = {{std::string(100, 'a'), true}, {std::string(5000, 'b'), true}, {std::string(1000, 'c'), true}};
    KAviFile video;
    ASSERT_TRUE(OpenVideo(video, Save(dir, "large.avi", avi::Write(shape))));
    FencedBuffer buffer(1000);
    memset(buffer.Data(), 0x5A, buffer.Size());
    EXPECT_EQ(video.NextFrame(buffer.Data(), 1000), 100);
    // The refusal still moves on by one frame, which is why the next call returns the third.
    EXPECT_EQ(video.NextFrame(buffer.Data(), 1000), KAviFile::FRAME_TOO_LARGE);
    // The first frame filled bytes 0 to 99, so byte 100 keeps the 0x5A fill unless part of the
    // second was copied.
    EXPECT_EQ(buffer.Data()[100], 0x5A) << "nothing of the large frame was copied";
    EXPECT_EQ(video.NextFrame(buffer.Data(), 1000), 1000);
    EXPECT_EQ(buffer.Data()[999], 'c');
    EXPECT_TRUE(buffer.FrontIntact());
}

TEST(AviFile, RefusesFilesItCannotIndex)
{
    tq::ScratchDir dir;
    avi::Layout layout;
    const std::string good = avi::Write(NumberedFrames(5), &layout);
    // The replacement has the length of what it replaces, so the other positions in layout stay
    // valid.
    auto patched = [&](size_t at, const std::string& bytes) {
        std::string file = good;
        file.replace(at, bytes.size(), bytes);
        return file;
    };
    auto withU32 = [&](size_t at, uint32_t value) {
        std::string file = good;
        avi::PutU32(file, at, value);
        return file;
    };
    avi::Shape noIndex = NumberedFrames(5);
    noIndex.offsetMode = 0;
    // An index entry is id, flags, offset and size, 4 bytes each, so the offset is at 8 and the
    // size at 12. Adding 2 makes each offset point into the middle of a chunk id, whichever form
    // is tried.
    std::string shifted = good;
    for (size_t entry : layout.entries)
        avi::PutU32(shifted, entry + 8, avi::GetU32(good, entry + 8) + 2);

    // In these positions, headerListSize + 4 is the type of the list, videoHeader + 8 the stream
    // type, and 56 bytes further on comes the id of the format chunk.
    const struct
    {
        const char* what;
        std::string file;
    } cases[] = {
        {"an empty file", ""},
        {"no RIFF", patched(0, "RIFX")},
        {"no AVI form", patched(8, "WAVE")},
        {"no hdrl list", patched(layout.headerListSize + 4, "hdrX")},
        {"no movi list", patched(layout.moviType, "mova")},
        {"no index", avi::Write(noIndex)},
        {"ffmpeg's file written to a pipe", ReadAviFixture("noindex.avi")},
        {"no video stream", patched(layout.videoHeader + 8, "txts")},
        {"no video format", patched(layout.videoHeader + 8 + 56, "strx")},
        {"no frames in the stream header", withU32(layout.videoHeader + 8 + 32, 0)},
        {"offsets that match neither form", shifted},
        {"a frame before the movi list", withU32(layout.entries[2] + 8, 0)},
        {"a frame past the movi list", withU32(layout.entries[2] + 12, 1 << 20)},
        {"a frame past the end of the file", withU32(layout.entries[4] + 8, 0x7FFFFFF0)},
    };
    for (const auto& c : cases)
    {
        KAviFile video;
        EXPECT_FALSE(OpenVideo(video, Save(dir, "bad.avi", c.file))) << c.what;
        char buffer[16];
        // A refused file leaves no index behind, so reading gives the same -1 as on an object that
        // was never opened.
        EXPECT_EQ(video.NextFrame(buffer, sizeof(buffer)), -1) << c.what;
    }
}

TEST(AviFile, RefusesAnAudioChunkOutsideTheMoviList)
{
    tq::ScratchDir dir;
    avi::Shape shape = NumberedFrames(3);
    shape.audioChunks = {"one", "two", "three"};
    avi::Layout layout;
    std::string file = avi::Write(shape, &layout);
    // Frames and sound chunks alternate in the index, so entries[3] is "two", the second sound
    // chunk. Its size becomes 16 MB, far more than the list holds.
    avi::PutU32(file, layout.entries[3] + 12, 1 << 24);
    KAviFile audio;
    // Open accepts the file; the bad entry is met when the audio index is built.
    ASSERT_TRUE(audio.Open(Save(dir, "audio.avi", file).c_str()));
    EXPECT_FALSE(audio.GetAudioIndex());
    KAviFile video;
    EXPECT_TRUE(OpenVideo(video, dir.File("audio.avi"))) << "the pictures are still sound";
}

// A size field that claims more than the file holds, and the file cut at every length: each open
// either fails or reads frames that lie in the file.
TEST(AviFile, LyingSizesAndCutFilesFailCleanly)
{
    tq::ScratchDir dir;
    avi::Layout layout;
    avi::Shape shape = NumberedFrames(10);
    shape.audioChunks = {"aaaa", "bbbb", "cccc"};
    const std::string good = avi::Write(shape, &layout);
    auto withU32 = [&](size_t at, uint32_t value) {
        std::string file = good;
        avi::PutU32(file, at, value);
        return file;
    };
    // A false size is fatal for the header list, the stream header and the movi list. For idx1 and
    // RIFF it is tolerated, and the ten frames are still found.
    const struct
    {
        const char* what;
        std::string file;
        int frames;   // 0: refused
    } cases[] = {
        {"hdrl list", withU32(layout.headerListSize, 0xFFFFFFF0), 0},
        {"video stream header", withU32(layout.videoHeader + 4, 0xFFFFFF00), 0},
        {"movi list", withU32(layout.moviSize, 0x7FFFFFFF), 0},
        {"idx1 chunk", withU32(layout.index + 4, 0xFFFFFFF0), 10},
        {"RIFF", withU32(4, 0xFFFFFFFF), 10},
    };
    for (const auto& c : cases)
    {
        KAviFile video;
        const int opened = OpenVideo(video, Save(dir, "lying.avi", c.file));
        EXPECT_EQ(opened ? video.TotalFrames() : 0, c.frames) << c.what;
    }

    // A cut inside the index may still open with fewer frames: four whole entries are two frames
    // and two sound chunks, so at most two frames can be listed.
    for (size_t length = 0; length < good.size(); length += 3)
    {
        KAviFile video;
        if (!OpenVideo(video, Save(dir, "cut.avi", good.substr(0, length))))
        {
            ASSERT_LT(length, layout.entries.back() + 16) << "a cut file with its whole index opens";
            continue;
        }
        ASSERT_GT(length, layout.index) << "no frame without an index";
        ASSERT_LE(video.TotalFrames(), 10);
        for (int n = 0; n < video.TotalFrames(); ++n)
            ASSERT_EQ(ReadFrame(video), FrameBytes(n));
    }
}

// The game folder holds package.ini and pak\video.pak with the ffmpeg file in it.
TEST(AviFile, ReadsAFileFromAPackage)
{
    tq::KeepPaths paths;
    // The root comes first, because the paths opened below name no folder of their own outside it.
    g_SetRootPath(TQ_FIXTURE_DIR);
    KPakList packages;
    ASSERT_TRUE(packages.Open("\\package.ini"));
    KAviFile packed;
    KAviFile disk;
    ASSERT_TRUE(OpenVideo(packed, "\\video\\movie.avi"));
    ASSERT_TRUE(OpenVideo(disk, AviFixture("mjpeg-23.avi")));
    ASSERT_EQ(packed.TotalFrames(), disk.TotalFrames());
    // Seeking in both makes the packed file prove its positions too, beyond a read from the start.
    packed.VideoSeek(50);
    disk.VideoSeek(50);
    EXPECT_EQ(ReadFrame(packed), ReadFrame(disk));
    // The movie is closed while the package list it is read from is still open.
    packed.Close();
    packages.Close();
}
