#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "FencedBuffer.h"
#include "FilePath.h"
#include "KDirectSound.h"
#include "KMp3Music.h"
#include "KMpgMusic.h"
#include "KPakList.h"
#include "MpaFixtures.h"
#include "SoundDevice.h"
#include "TestSupport.h"

namespace
{
// MP3 music that shows its buffer and its first frame.
class ProbeMp3 : public KMp3Music
{
public:
    ~ProbeMp3() override { Close(); }
    LPDIRECTSOUNDBUFFER Buffer() const { return m_pSoundBuffer; }
    unsigned long BufferSize() const { return m_dwBufferSize; }
    unsigned long FramePcmBytes() const { return m_ulPcmBytes; }
};

class ProbeMpg : public KMpgMusic
{
public:
    ~ProbeMpg() override { Close(); }
    LPDIRECTSOUNDBUFFER Buffer() const { return m_pSoundBuffer; }
    unsigned long BufferSize() const { return m_dwBufferSize; }
};

std::string LogPath()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    *(strrchr(path, '\\') + 1) = 0;
    return std::string(path) + "audio-error.log";
}

std::string ProgramFolder()
{
    std::string path = LogPath();
    return path.substr(0, path.size() - strlen("\\audio-error.log"));
}

// Everything the music delivers until its data ends, asked for in chunks of the given size.
std::string ReadAll(KMusic& music, size_t chunkBytes = 100000)
{
    std::string all;
    std::vector<unsigned char> chunk(chunkBytes);
    for (;;)
    {
        const unsigned long got = music.ReadWaveData(chunk.data(), static_cast<unsigned long>(chunk.size()));
        all.append(reinterpret_cast<const char*>(chunk.data()), got);
        if (got < chunk.size())
            return all;
    }
}

std::string Bytes(const std::vector<short>& pcm)
{
    return std::string(reinterpret_cast<const char*>(pcm.data()), pcm.size() * 2);
}

class Mp3MusicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(sound::Device().GetDirectSound(), nullptr);
        DeleteFileA(LogPath().c_str());
    }
    void TearDown() override { DeleteFileA(LogPath().c_str()); }
};
}

// The format and buffer come from the first frame: each half a whole number of 4608-byte frames
// and at least a second.
TEST_F(Mp3MusicTest, FormatAndBufferFollowTheFirstFrame)
{
    const struct
    {
        const char* name;
        unsigned channels, rate, avgBytes;
        unsigned long bufferSize, frameBytes;
    } cases[] = {
        {"l3-44-joint-128.mp3", 2, 44100, 176400, 359424, 4608},   // 39 x 9216
        {"l3-22-mono-32.mp3", 1, 22050, 44100, 2 * 46080, 1152},
        {"l2-48-stereo-384.mp2", 2, 48000, 192000, 2 * 42 * 4608, 4608},
        {"l1-22-mono-64.mp1", 1, 22050, 44100, 2 * 46080, 768},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProbeMp3 music;
        ASSERT_EQ(music.Open(mpa::FixturePath(c.name).c_str()), 1);
        EXPECT_EQ(music.BufferSize(), c.bufferSize);
        EXPECT_EQ(sound::BufferBytes(music.Buffer()), c.bufferSize);
        const WAVEFORMATEX format = sound::BufferFormat(music.Buffer());
        EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(format.nChannels, c.channels);
        EXPECT_EQ(format.nSamplesPerSec, c.rate);
        EXPECT_EQ(format.wBitsPerSample, 16);
        EXPECT_EQ(format.nBlockAlign, c.channels * 2);
        EXPECT_EQ(format.nAvgBytesPerSec, c.avgBytes);
        EXPECT_EQ(music.FramePcmBytes(), c.frameBytes);
    }
    EXPECT_EQ(tq::ReadWholeFile(LogPath()), "");
}

// The tagged file's music starts with its first real frame, kept from opening to be played first.
TEST_F(Mp3MusicTest, AnId3TaggedFilePlaysFromItsFirstFrame)
{
    ProbeMp3 music;
    ASSERT_EQ(music.Open(mpa::FixturePath("l3-44-id3.mp3").c_str()), 1);
    const std::string played = ReadAll(music);
    const std::string decoded = Bytes(mpa::DecodeAll(mpa::ReadFixture("l3-44-id3.mp3")).pcm);
    ASSERT_GT(decoded.size(), 100000u);
    EXPECT_TRUE(played == decoded);
}

TEST_F(Mp3MusicTest, AFileWhoseSampleRateChangesEndsThere)
{
    tq::ScratchDir dir;
    const std::string first = mpa::ReadFixture("l3-44-plain-96.mp3");
    tq::WriteWholeFile(dir.File("joined.mp3"), first + mpa::ReadFixture("l3-48-vbr.mp3"));
    ProbeMp3 music;
    ASSERT_EQ(music.Open(dir.File("joined.mp3").c_str()), 1);
    const std::string played = ReadAll(music);
    // The decoder drops the last 44.1 kHz frame, which the next header (of another rate) does not confirm.
    const std::string alone = Bytes(mpa::DecodeAll(first).pcm);
    EXPECT_EQ(played.size(), alone.size() - 4608);
    EXPECT_TRUE(played == alone.substr(0, played.size()));

    // Rewinding starts the file over with a fresh decoder.
    music.Rewind();
    EXPECT_TRUE(ReadAll(music) == played);
}

TEST_F(Mp3MusicTest, AFileWithoutFramesFailsToOpenAndSaysSo)
{
    tq::ScratchDir dir;
    std::string noise(20000, '\0');
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919) % 251 == 0 ? 0xFF : i % 200);
    tq::WriteWholeFile(dir.File("noise.mp3"), noise);
    ProbeMp3 music;
    EXPECT_EQ(music.Open(dir.File("noise.mp3").c_str()), 0);
    EXPECT_EQ(music.Buffer(), nullptr);
    const std::string log = tq::ReadWholeFile(LogPath());
    EXPECT_NE(log.find(" Decode MP3 header hr=0x80004005 file=" + dir.File("noise.mp3") + " format="),
              std::string::npos)
        << log;

    ProbeMp3 other;
    EXPECT_EQ(other.Open(dir.File("missing.mp3").c_str()), 0);
    EXPECT_NE(tq::ReadWholeFile(LogPath()).find(" Open music file hr=0x80004005 file=" + dir.File("missing.mp3")),
              std::string::npos);
}

// A non-looping music plays to the end of its data and stops; the file is rewound for the next play.
TEST_F(Mp3MusicTest, ANonLoopingMusicStopsAtTheEndOfItsFile)
{
    ProbeMp3 music;
    ASSERT_EQ(music.Open(mpa::FixturePath("l3-11-joint-24.mp3").c_str()), 1);
    music.Play(0);
    EXPECT_EQ(music.IsPlaying(), 1);
    EXPECT_TRUE(sound::WaitFor([&] { return music.IsPlaying() == 0; })) << "the music never stopped";
    EXPECT_EQ(tq::ReadWholeFile(LogPath()), "");
}

// With mpglib.dll beside the program, KMpgMusic plays what the engine decoder plays, declared as
// the 16-bit samples the decoder writes.
TEST_F(Mp3MusicTest, MpgMusicPlaysThroughTheOutsideDecoder)
{
    tq::KeepPaths paths;
    g_SetRootPath(ProgramFolder().c_str());
    {
        ProbeMpg music;
        ASSERT_EQ(music.Open(mpa::FixturePath("l3-16-mono-32.mp3").c_str()), 1);
        const WAVEFORMATEX format = sound::BufferFormat(music.Buffer());
        EXPECT_EQ(format.nChannels, 1);
        EXPECT_EQ(format.wBitsPerSample, 16);
        EXPECT_EQ(format.nBlockAlign, 2);
        EXPECT_EQ(format.nAvgBytesPerSec, 32000u);
        EXPECT_EQ(music.BufferSize(), 2u * 7 * 4608);
        const std::string played = ReadAll(music);
        const std::string decoded = Bytes(mpa::DecodeAll(mpa::ReadFixture("l3-16-mono-32.mp3")).pcm);
        ASSERT_GE(played.size(), decoded.size());
        EXPECT_TRUE(played.compare(0, decoded.size(), decoded) == 0);

        // Room for less than a frame: the frame goes through a spare buffer and nothing past the room is written.
        ProbeMpg fresh;
        ASSERT_EQ(fresh.Open(mpa::FixturePath("l3-16-mono-32.mp3").c_str()), 1);
        FencedBuffer room(1000);
        EXPECT_EQ(fresh.ReadWaveData(room.Data(), 1000), 1000u);
        EXPECT_TRUE(std::string(reinterpret_cast<const char*>(room.Data()), 1000) == played.substr(0, 1000));
        EXPECT_TRUE(room.FrontIntact());

        // The encoder's tags: the outside decoder starts after the opening one, also after a rewind.
        ProbeMpg tagged;
        ASSERT_EQ(tagged.Open(mpa::FixturePath("l3-44-id3.mp3").c_str()), 1);
        const std::string all = ReadAll(tagged, 20 * 4608);   // whole frames: none is cut
        const std::string engine = Bytes(mpa::DecodeAll(mpa::ReadFixture("l3-44-id3.mp3")).pcm);
        ASSERT_GT(engine.size(), 100000u);
        EXPECT_TRUE(all == engine);
        tagged.Rewind();
        std::vector<unsigned char> again(20000);
        EXPECT_EQ(tagged.ReadWaveData(again.data(), 20000), 20000u);
    }
    {
        tq::ScratchDir dir;
        tq::WriteWholeFile(dir.File("text.mp3"), std::string(5000, 'a'));
        tq::TakeShownBoxes();
        ProbeMpg music;
        EXPECT_EQ(music.Open(dir.File("text.mp3").c_str()), 0);
        const std::vector<tq::ShownBox> boxes = tq::TakeShownBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "KMpgMusic: mp3 decode head fail");
    }
    EXPECT_EQ(tq::ReadWholeFile(LogPath()), "") << "KMpgMusic writes no audio log lines";
}

// Run in a process of its own: once loaded, the outside decoder stays for the life of the process.
TQ_CHILD_TEST(Mp3MusicChild, MpgMusicWithoutTheDecoder)
{
    tq::DebugLogCapture log;
    // A library of that name without the decoder's entry points is let go again.
    tq::ScratchDir wrong;
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "\\Engine.dll").c_str(), wrong.File("mpglib.dll").c_str(), FALSE));
    g_SetRootPath(wrong.Path().c_str());
    {
        ProbeMpg music;
        EXPECT_EQ(music.Open(mpa::FixturePath("l3-16-mono-32.mp3").c_str()), 0);
    }
    tq::ScratchDir empty;
    g_SetRootPath(empty.Path().c_str());
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        ProbeMpg music;
        EXPECT_EQ(music.Open(mpa::FixturePath("l3-16-mono-32.mp3").c_str()), 0);
    }
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "There are errors in Mpglib.dll!"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Can't load mpglib.dll!"), 2) << "each open tries again";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Mpglib.dll load Ok!"), 0);
}

TEST(Mp3Music, MpgMusicWithoutTheDecoderFailsAndTriesAgain)
{
    const tq::ChildResult child = tq::RunChild("Mp3MusicChild.MpgMusicWithoutTheDecoder");
    ASSERT_FALSE(child.timedOut);
    EXPECT_EQ(child.exitCode, 0u);
}

// Music comes from the packages as from the disk: the game folder holds package.ini and the package.
TEST_F(Mp3MusicTest, MusicPlaysFromThePackages)
{
    tq::KeepPaths paths;
    g_SetRootPath(TQ_FIXTURE_DIR);
    {
        KPakList list;
        ASSERT_TRUE(list.Open("\\package.ini"));
        ASSERT_EQ(GetFileAttributesA(TQ_FIXTURE_DIR "\\music"), INVALID_FILE_ATTRIBUTES);
        const struct
        {
            const char* packaged;
            const char* fixture;
        } cases[] = {
            {"\\music\\a.mp3", "l3-44-plain-96.mp3"},   // compressed in the package
            {"\\music\\b.mp3", "l3-22-mono-32.mp3"},    // stored
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.packaged);
            ProbeMp3 music;
            ASSERT_EQ(music.Open(c.packaged), 1);
            const std::string played = ReadAll(music);
            EXPECT_TRUE(played == Bytes(mpa::DecodeAll(mpa::ReadFixture(c.fixture)).pcm));
        }
        list.Close();
    }
}
