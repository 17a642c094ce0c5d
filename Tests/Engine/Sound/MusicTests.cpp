/*
 * Plays WAV musics through a real DirectSound device and checks the buffer, the refills, the
 * volume and the error log. ProbeMusic overrides the calls the playback thread makes, so each
 * refill leaves a record under a lock; a test waits for a state, then compares those records and
 * the bytes left in the buffer. Failures are read back from the log file beside the program. The
 * fixture deletes that file around each test, so the line counts in the tests start at zero.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "KDirectSound.h"
#include "KWavFile.h"
#include "KWavMusic.h"
#include "SoundDevice.h"
#include "TestSupport.h"
#include "WavFixture.h"

using namespace sound;

namespace
{
// One refill of a half, as the playback thread asked for it.
struct Fill
{
    // The number the refill was called with, not the half it writes: 0 means the data lands in the
    // upper half of the buffer, at offset half.
    int half;
    // Stays false when a refill reads nothing from the file, as when it writes pure silence or
    // stops the music.
    bool read;
    unsigned long asked;
    unsigned long got;
    unsigned long tick;   // when the thread asked
};

// A WAV music that shows its buffer and records what the playback thread does with it.
class ProbeMusic : public KWavMusic
{
public:
    // Closed here and not left to the base class: the playback thread calls the overrides below,
    // which need m_Lock and m_Fills, and those are gone before a base destructor runs.
    ~ProbeMusic() override { Close(); }

    LPDIRECTSOUNDBUFFER Buffer() const { return m_pSoundBuffer; }
    unsigned long BufferSize() const { return m_dwBufferSize; }
    int Volume() const { return m_nVolume; }
    // Moves the remembered open time back, so the 30 second guard can run out without waiting.
    void AgeOpen(unsigned long ms) { m_uOpenTick -= ms; }
    void SetLogFields(const char* fileName, const WAVEFORMATEX& format, unsigned long bufferSize)
    {
        snprintf(m_szFileName, sizeof(m_szFileName), "%s", fileName);
        m_WaveFormat = format;
        m_dwBufferSize = bufferSize;
    }
    int Format(char* line, int size, const SYSTEMTIME& time, unsigned long pid, const char* text, HRESULT result)
    {
        return FormatAudioError(line, size, time, pid, text, result);
    }

    int FillBufferWithSound(int half) override
    {
        {
            // The record goes in before the base class runs, because the base may call
            // ReadWaveData, which completes the newest record. The lock is let go first, as
            // ReadWaveData takes the same non-recursive mutex.
            std::lock_guard<std::mutex> hold(m_Lock);
            m_Fills.push_back({half, false, 0, 0, GetTickCount()});
        }
        return KMusic::FillBufferWithSound(half);
    }
    unsigned long ReadWaveData(unsigned char* buffer, unsigned long length) override
    {
        // Reads outside the lock, so a test polling Fills or Rewinds is not held up by the file.
        const unsigned long got = KWavMusic::ReadWaveData(buffer, length);
        std::lock_guard<std::mutex> hold(m_Lock);
        // A read that comes before any refill has no record to complete.
        if (!m_Fills.empty())
        {
            m_Fills.back().read = true;
            m_Fills.back().asked = length;
            m_Fills.back().got = got;
        }
        return got;
    }
    void Rewind() override
    {
        {
            std::lock_guard<std::mutex> hold(m_Lock);
            // Counted before the base class rewinds, so a test that sees the new count cannot
            // assume the file is already back at its start.
            ++m_nRewinds;
        }
        KWavMusic::Rewind();
    }

    std::vector<Fill> Fills()
    {
        // Hands out a copy made under the lock, so a test can walk it while the thread goes on
        // adding records.
        std::lock_guard<std::mutex> hold(m_Lock);
        return m_Fills;
    }
    int Rewinds()
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        return m_nRewinds;
    }

private:
    std::mutex m_Lock;
    std::vector<Fill> m_Fills;
    int m_nRewinds = 0;
};

// A music whose format no device takes.
class BadFormatMusic : public KMusic
{
public:
    ~BadFormatMusic() override { Close(); }
    int Open(const char* fileName) override { return BeginOpen(fileName) && Init(); }
    void InitSoundFormat() override
    {
        m_WaveFormat = {};
        m_WaveFormat.wFormatTag = 1;
        m_WaveFormat.nChannels = 2;
        m_WaveFormat.nSamplesPerSec = 22050;
        // 13 bits is no valid PCM sample size, which makes the device refuse the buffer. The block
        // align stays 0 from the reset above, and both values reappear in the expected log line.
        m_WaveFormat.wBitsPerSample = 13;
        m_dwBufferSize = 1000;
    }
};

// Seconds since 1601 of a local time, its milliseconds dropped.
unsigned long long WholeSeconds(SYSTEMTIME time)
{
    // The log stamps whole seconds only. A start time of 12:00:05.900 must count as 12:00:05, or a
    // line logged in that same second would seem to come before it.
    time.wMilliseconds = 0;
    FILETIME file = {};
    // An impossible date gives 0, which then fails the comparison with the time before the open.
    if (!SystemTimeToFileTime(&time, &file))
        return 0;
    // A FILETIME counts steps of 100 ns, so ten million of them make a second.
    return (static_cast<unsigned long long>(file.dwHighDateTime) << 32 | file.dwLowDateTime) / 10000000;
}

std::string LogPath()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    *(strrchr(path, '\\') + 1) = 0;
    return std::string(path) + "audio-error.log";
}

std::vector<std::string> LogLines()
{
    const std::string log = tq::ReadWholeFile(LogPath());
    std::vector<std::string> lines;
    for (size_t start = 0; start < log.size();)
    {
        size_t end = log.find("\r\n", start);
        // Each line keeps its \r\n, so tests can check the ending too; a last piece without one
        // still counts as a line.
        end = end == std::string::npos ? log.size() : end + 2;
        lines.push_back(log.substr(start, end - start));
        start = end;
    }
    return lines;
}

// The part of a log line after its time stamp and process id.
std::string AfterPid(const std::string& line)
{
    const size_t pid = line.find(" pid=");
    // Starts one past the blank before pid=, so it finds the blank after the number: " pid=4242
    // Open" gives "Open". A line without these marks comes back whole, to show up in the failure
    // message.
    const size_t text = pid == std::string::npos ? pid : line.find(' ', pid + 1);
    return text == std::string::npos ? line : line.substr(text + 1);
}

class MusicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so no test runs without the device.
        ASSERT_NE(Device().GetDirectSound(), nullptr);
        DeleteFileA(LogPath().c_str());
    }
    void TearDown() override { DeleteFileA(LogPath().c_str()); }
};

std::string DataOf(const char* name)
{
    KWavFile file;
    EXPECT_EQ(file.Open(Fixture(name).c_str()), 1);
    std::string data(file.GetPcmSize(), '\0');
    file.Read(&data[0], file.GetPcmSize());
    return data;
}
}

TEST_F(MusicTest, LogLineIsWrittenByteForByte)
{
    ProbeMusic music;
    WAVEFORMATEX format = {1, 2, 44100, 176400, 4, 16, 0};
    music.SetLogFields("\\music\\a.mp3", format, 359424);
    SYSTEMTIME time = {};
    time.wYear = 2025;
    time.wMonth = 1;
    time.wDay = 31;
    time.wHour = 8;
    time.wMinute = 5;
    time.wSecond = 9;
    char line[1024];
    // The average byte rate, 176400, is the one format value set here that the line leaves out.
    const int length = music.Format(line, sizeof(line), time, 4242, "CreateSoundBuffer", 0x80070057);
    const std::string expected = "2025-01-31 08:05:09 pid=4242 CreateSoundBuffer hr=0x80070057 file=\\music\\a.mp3 "
                                 "format=1 channels=2 rate=44100 bits=16 align=4 buffer=359424\r\n";
    EXPECT_EQ(std::string(line), expected);
    EXPECT_EQ(length, static_cast<int>(expected.size()));

    // The stamp and process id take 29 characters, so with this text the line passes 1023 before
    // the result is even added.
    const std::string longText(1000, 'x');
    EXPECT_EQ(music.Format(line, sizeof(line), time, 4242, longText.c_str(), E_FAIL), 0)
        << "a line longer than 1023 characters is not written";
}

TEST_F(MusicTest, AFailedOpenIsLoggedBesideTheProgramAndGuardsFor30Seconds)
{
    tq::ScratchDir dir;
    const std::string missing = dir.File("missing.wav");
    ProbeMusic music;
    // The second of the logged stamp cannot be known beforehand, so the open is enclosed between
    // two clock readings.
    SYSTEMTIME before;
    GetLocalTime(&before);
    EXPECT_EQ(music.Open(missing.c_str()), 0);
    SYSTEMTIME after;
    GetLocalTime(&after);

    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    unsigned year, month, day, hour, minute, second;
    unsigned long pid = 0;
    ASSERT_EQ(sscanf(lines[0].c_str(), "%4u-%2u-%2u %2u:%2u:%2u pid=%lu", &year, &month, &day, &hour, &minute,
                     &second, &pid),
              7)
        << lines[0];
    EXPECT_EQ(pid, GetCurrentProcessId());
    // Whole date and time, so that a run across midnight compares the right way round.
    SYSTEMTIME logged = {};
    logged.wYear = static_cast<WORD>(year);
    logged.wMonth = static_cast<WORD>(month);
    logged.wDay = static_cast<WORD>(day);
    logged.wHour = static_cast<WORD>(hour);
    logged.wMinute = static_cast<WORD>(minute);
    logged.wSecond = static_cast<WORD>(second);
    EXPECT_GE(WholeSeconds(logged), WholeSeconds(before)) << lines[0];
    EXPECT_LE(WholeSeconds(logged), WholeSeconds(after)) << lines[0];
    // The format fields are all zero because the file never opened and gave no format. 0x80004005
    // is E_FAIL.
    EXPECT_EQ(AfterPid(lines[0]), "Open music file hr=0x80004005 file=" + missing +
                                      " format=0 channels=0 rate=0 bits=0 align=0 buffer=0\r\n");

    EXPECT_EQ(music.Open(missing.c_str()), 0);
    music.AgeOpen(10000);
    EXPECT_EQ(music.Open(Fixture("pcm16-stereo.wav").c_str()), 0) << "dropped, even for a good file";
    EXPECT_EQ(LogLines().size(), 1u) << "dropped opens write nothing";

    // 10 s and 20 s add up to 30 s since the first failure. This open is tried only because the
    // dropped ones did not start the guard anew.
    music.AgeOpen(20000);
    EXPECT_EQ(music.Open(missing.c_str()), 0);
    EXPECT_EQ(LogLines().size(), 2u) << "30 s after the failed open, opens are tried again";

    // The second failure started a guard of its own, so another 30 s must pass.
    music.AgeOpen(30000);
    EXPECT_EQ(music.Open(Fixture("pcm16-stereo.wav").c_str()), 1);
    EXPECT_EQ(music.Open(Fixture("pcm8-stereo.wav").c_str()), 1) << "a successful open guards nothing";
    EXPECT_EQ(music.Open(missing.c_str()), 0);
    EXPECT_EQ(music.Buffer(), nullptr) << "every open closes the music first";
    EXPECT_EQ(LogLines().size(), 3u);
}

// Each half holds a second; IMA-ADPCM halves hold whole decoded blocks. The new buffer holds silence.
TEST_F(MusicTest, BufferSizeFormatAndSilenceComeFromTheFile)
{
    struct SizeCase
    {
        const char* name;
        unsigned long bufferSize;
        unsigned channels, bits;
        char silence;
    };
    // A size is two halves: 22050 Hz with 4 bytes a frame gives 88200 bytes a second, so 176400.
    // For ima-stereo a half is 44 blocks of 2020 decoded bytes, 88880. Silence is 0 in signed
    // 16-bit samples but 128 in unsigned 8-bit ones.
    const SizeCase cases[] = {
        {"pcm16-stereo.wav", 176400, 2, 16, 0},
        {"pcm16-mono.wav", 88200, 1, 16, 0},
        {"pcm8-stereo.wav", 88200, 2, 8, static_cast<char>(128)},
        {"pcm8-mono.wav", 22050, 1, 8, static_cast<char>(128)},
        {"ima-stereo.wav", 2 * 44 * 2020, 2, 16, 0},
        {"ima1024.wav", 2 * 89496, 2, 16, 0},
    };
    for (const SizeCase& c : cases)
    {
        ProbeMusic music;
        ASSERT_EQ(music.Open(Fixture(c.name).c_str()), 1) << c.name;
        ASSERT_NE(music.Buffer(), nullptr);
        EXPECT_EQ(music.BufferSize(), c.bufferSize) << c.name;
        EXPECT_EQ(BufferBytes(music.Buffer()), c.bufferSize) << c.name;
        const WAVEFORMATEX format = BufferFormat(music.Buffer());
        EXPECT_EQ(format.nChannels, c.channels) << c.name;
        EXPECT_EQ(format.wBitsPerSample, c.bits) << c.name;
        EXPECT_TRUE(BufferBytesAt(music.Buffer(), 0, c.bufferSize) == std::string(c.bufferSize, c.silence))
            << c.name << " does not start silent";
        EXPECT_EQ(music.IsPlaying(), 0);
    }
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(MusicTest, VolumeIsClampedAndScaledByTheMasterVolume)
{
    ProbeMusic music;
    // DirectSound volumes run from -10000, silent, to 0, full, in hundredths of a decibel.
    music.SetVolume(-12000);
    EXPECT_EQ(music.Volume(), -10000);
    music.SetVolume(300);
    EXPECT_EQ(music.Volume(), 0);

    ASSERT_EQ(music.Open(Fixture("pcm16-stereo.wav").c_str()), 1);
    music.SetMasterVolume(60);
    // The master volume scales the distance from silence: -5000 lies 5000 above it, 60 percent of
    // that is 3000, and -10000 + 3000 is -7000.
    music.SetVolume(-5000);
    EXPECT_EQ(BufferVolume(music.Buffer()), -7000);
    // 130 acts as 100 and -1 as 0, and a new master volume reaches the open buffer without another
    // SetVolume.
    music.SetMasterVolume(130);
    EXPECT_EQ(BufferVolume(music.Buffer()), -5000);
    music.SetMasterVolume(-1);
    EXPECT_EQ(BufferVolume(music.Buffer()), -10000);
    music.SetMasterVolume(100);
    music.SetVolume(-100);
    EXPECT_EQ(BufferVolume(music.Buffer()), -100);
}

// 2.5 s of music: two full halves, then a short one padded with silence that rewinds the file. The
// music stops only when that last half has been heard, with silence written behind it.
TEST_F(MusicTest, ANonLoopingMusicStopsAfterItsLastHalfHasPlayed)
{
    ProbeMusic music;
    ASSERT_EQ(music.Open(Fixture("music-2500ms.wav").c_str()), 1);
    const unsigned long half = music.BufferSize() / 2;
    ASSERT_EQ(half, 88200u);
    music.Play(0);
    EXPECT_EQ(music.IsPlaying(), 1);
    ASSERT_TRUE(WaitFor([&] { return music.IsPlaying() == 0; })) << "the music never stopped";
    DWORD play = 0, write = 0;
    ASSERT_EQ(music.Buffer()->GetCurrentPosition(&play, &write), DS_OK);

    const std::vector<Fill> fills = music.Fills();
    std::vector<unsigned long> got;
    size_t last = 0;
    for (size_t i = 0; i < fills.size(); ++i)
        if (fills[i].read)
        {
            EXPECT_EQ(fills[i].asked, half);
            got.push_back(fills[i].got);
            last = i;
        }
    // 2.5 s at 88200 bytes a second is 220500 bytes: two full halves and 44100 left over.
    ASSERT_EQ(got, (std::vector<unsigned long>{88200, 88200, 44100}));
    EXPECT_EQ(music.Rewinds(), 1);
    // Neither of the two refills after the last read touches the file: the first writes silence
    // behind the music, the second stops it.
    ASSERT_EQ(fills.size(), last + 3) << "one silent half, then the stop";
    // Which half each notification names, and where the play cursor stood at the stop, hold for a
    // thread that came in time; one held up a whole half (a busy machine) may see either.
    const unsigned long halfMs = half * 1000 / (22050 * 2 * 2);   // 22050 Hz, two 16-bit channels
    // Refills normally come one half, 1000 ms, apart; a gap of two halves or more means the thread
    // missed its turn. The unsigned difference stays right when the tick count wraps.
    const bool onTime = fills[last + 2].tick - fills[last + 1].tick < 2 * halfMs;
    if (onTime)
    {
        // The halves take turns, so the stop carries the same number as the last read: by then the
        // play cursor has crossed the half with the end of the music.
        EXPECT_EQ(fills[last + 2].half, fills[last].half);
    }

    const unsigned long tailOffset = fills[last].half == 0 ? half : 0;
    const std::string data = DataOf("music-2500ms.wav");
    // The file's data from byte 176400 on is the 44100 bytes of the third read; silence fills the
    // rest of the half.
    EXPECT_TRUE(BufferBytesAt(music.Buffer(), tailOffset, half) == data.substr(176400) + std::string(44100, '\0'))
        << "the last half holds the end of the music and silence";
    // half - tailOffset is the start of the other half: 0 gives half, and half gives 0.
    EXPECT_TRUE(BufferBytesAt(music.Buffer(), half - tailOffset, half) == std::string(half, '\0'));
    if (onTime)
    {
        EXPECT_FALSE(play >= tailOffset && play < tailOffset + half) << "stopped inside the last half, at " << play;
    }
}

TEST_F(MusicTest, ALoopingMusicGoesOnFromTheStart)
{
    ProbeMusic music;
    ASSERT_EQ(music.Open(Fixture("pcm8-mono.wav").c_str()), 1);
    const unsigned long length = static_cast<unsigned long>(DataOf("pcm8-mono.wav").size());
    // The file is shorter than one half, so each refill reaches its end and rewinds, and three
    // rewinds mean about three refills.
    ASSERT_LT(length, music.BufferSize() / 2);
    music.Play(1);
    ASSERT_TRUE(WaitFor([&] { return music.Rewinds() >= 3; }));
    EXPECT_EQ(music.IsPlaying(), 1);
    for (const Fill& fill : music.Fills())
    {
        EXPECT_TRUE(fill.read) << "a looping music reads on every refill";
        EXPECT_EQ(fill.got, length) << "each refill reads the whole half-second file again";
    }
    music.Stop();
    EXPECT_EQ(music.IsPlaying(), 0);
    music.Play(1);
    EXPECT_EQ(music.IsPlaying(), 1);
    music.Close();
    EXPECT_EQ(music.IsPlaying(), 0);
    EXPECT_EQ(music.Buffer(), nullptr);
}

// A Play while the last halves of a non-looping music are still being heard starts it again: the
// stop that was due at its end is called off.
TEST_F(MusicTest, PlayDuringTheLastHalvesCallsOffTheStop)
{
    ProbeMusic music;
    ASSERT_EQ(music.Open(Fixture("pcm8-mono.wav").c_str()), 1);
    music.Play(0);
    // The first rewind shows that the file has been read to its end, so from here on the stop is
    // pending.
    ASSERT_TRUE(WaitFor([&] { return music.Rewinds() >= 1; }));
    music.Play(1);
    // A stop also ends the wait, so a pending stop that was not called off fails at once and not
    // by timeout.
    ASSERT_TRUE(WaitFor([&] { return music.Rewinds() >= 3 || music.IsPlaying() == 0; }));
    EXPECT_EQ(music.IsPlaying(), 1) << "stopped by the end of the first play";
    EXPECT_GE(music.Rewinds(), 3);
    music.Close();
}

TEST_F(MusicTest, ABufferTheDeviceRefusesIsLoggedWithItsResult)
{
    BadFormatMusic music;
    EXPECT_EQ(music.Open("\\music\\bad.wav"), 0);
    EXPECT_EQ(music.IsPlaying(), 0);
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string line = AfterPid(lines[0]);
    // Finding the text at position 0 means the line starts with it. Only the leading 8 of the
    // result is fixed, which marks a failure; the rest is left to the device.
    EXPECT_EQ(line.rfind("CreateSoundBuffer hr=0x8", 0), 0u) << line;
    EXPECT_NE(line.find(" file=\\music\\bad.wav format=1 channels=2 rate=22050 bits=13 align=0 buffer=1000\r\n"),
              std::string::npos)
        << line;
    EXPECT_EQ(music.Open("\\music\\bad.wav"), 0);
    EXPECT_EQ(LogLines().size(), 1u) << "the failed open guards the next one";
}

TEST_F(MusicTest, WithoutTheDeviceEveryOpenFails)
{
    Device().Exit();
    ProbeMusic music;
    EXPECT_EQ(music.Open(Fixture("pcm16-stereo.wav").c_str()), 0);
    EXPECT_EQ(music.Buffer(), nullptr);
    // Brought back before the fatal checks on the log, so that a failure there does not leave
    // later tests without a device.
    ASSERT_EQ(Device().Init(), 1);
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    // The format and buffer size are already filled in, so the file was opened and measured before
    // the device was asked for. 0x80004003 is E_POINTER.
    EXPECT_EQ(AfterPid(lines[0]), "GetDirectSound hr=0x80004003 file=" + Fixture("pcm16-stereo.wav") +
                                      " format=1 channels=2 rate=22050 bits=16 align=4 buffer=176400\r\n");
}

TEST_F(MusicTest, ClosingAPlayingMusicEndsItsThread)
{
    for (int round = 0; round < 3; ++round)
    {
        ProbeMusic music;
        ASSERT_EQ(music.Open(Fixture("pcm16-stereo.wav").c_str()), 1);
        music.Play(1);
        // Waits for a first refill, so the next open really meets a running playback thread.
        ASSERT_TRUE(WaitFor([&] { return !music.Fills().empty(); }));
        ASSERT_EQ(music.Open(Fixture("ima-stereo.wav").c_str()), 1) << "a new open closes the playing one";
        music.Play(0);
        EXPECT_EQ(music.IsPlaying(), 1);
    }  // destroyed while playing
    EXPECT_TRUE(LogLines().empty());
}
