/*
 * Drives the DirectSound device, KWavSound playback and the sound cache, and judges the outcome by
 * reading the buffers back: their bytes, volume, pan and status. ProbeSound opens the buffer array
 * and the volume arithmetic to the tests, while LostBuffer stands in for one buffer to imitate a
 * loss. The device and the master volume outlive a single test, so SoundTest demands a running
 * device and sets the volume to 100 before and after. A test that shuts the device down must start
 * it again before it ends. SoundCacheTest also points the root path at the WAV fixtures for its
 * duration.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FilePath.h"
#include "KDirectSound.h"
#include "KSoundCache.h"
#include "KWavFile.h"
#include "KWavSound.h"
#include "KWin32App.h"
#include "SoundDevice.h"
#include "TestSupport.h"
#include "WavFixture.h"

using namespace sound;

namespace
{
class ProbeSound : public KWavSound
{
public:
    LPDIRECTSOUNDBUFFER Buffer(int i) const { return m_pSoundBuffer[i]; }
    // Overwrites the slot without releasing what it held, so a test that swaps a buffer has to
    // keep the old pointer and put it back.
    void SetBuffer(int i, LPDIRECTSOUNDBUFFER buffer) { m_pSoundBuffer[i] = buffer; }
    static int Effective(int volume) { return EffectiveVolume(volume); }
    static int Master() { return s_masterVolume; }
};

// A buffer that reports itself lost, which no buffer of the null sink ever does; it counts every call
// that would change it.
class LostBuffer : public IDirectSoundBuffer
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The object lives on a test's stack, so the count is a constant and Release never destroys
    // it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // The queries from here to GetFrequency fail without writing their outputs, and they do not
    // count as changes.
    HRESULT STDMETHODCALLTYPE GetCaps(LPDSBCAPS) override { return DSERR_BUFFERLOST; }
    HRESULT STDMETHODCALLTYPE GetCurrentPosition(LPDWORD, LPDWORD) override { return DSERR_BUFFERLOST; }
    HRESULT STDMETHODCALLTYPE GetFormat(LPWAVEFORMATEX, DWORD, LPDWORD) override { return DSERR_BUFFERLOST; }
    HRESULT STDMETHODCALLTYPE GetVolume(LPLONG) override { return DSERR_BUFFERLOST; }
    HRESULT STDMETHODCALLTYPE GetPan(LPLONG) override { return DSERR_BUFFERLOST; }
    HRESULT STDMETHODCALLTYPE GetFrequency(LPDWORD) override { return DSERR_BUFFERLOST; }
    // The call succeeds and only the status word tells of the loss, so code that looked at the
    // HRESULT alone would take this for a buffer that is merely idle.
    HRESULT STDMETHODCALLTYPE GetStatus(LPDWORD status) override
    {
        *status = DSBSTATUS_BUFFERLOST;
        return DS_OK;
    }
    HRESULT STDMETHODCALLTYPE Initialize(LPDIRECTSOUND, LPCDSBUFFERDESC) override { return Changed(); }
    HRESULT STDMETHODCALLTYPE Lock(DWORD, DWORD, LPVOID*, LPDWORD, LPVOID*, LPDWORD, DWORD) override { return Changed(); }
    HRESULT STDMETHODCALLTYPE Play(DWORD, DWORD, DWORD) override { return Changed(); }
    HRESULT STDMETHODCALLTYPE SetCurrentPosition(DWORD) override { return Changed(); }
    HRESULT STDMETHODCALLTYPE SetFormat(LPCWAVEFORMATEX) override { return Changed(); }
    HRESULT STDMETHODCALLTYPE SetVolume(LONG) override { return Changed(); }
    HRESULT STDMETHODCALLTYPE SetPan(LONG) override { return Changed(); }
    HRESULT STDMETHODCALLTYPE SetFrequency(DWORD) override { return Changed(); }
    HRESULT STDMETHODCALLTYPE Stop() override { return Changed(); }
    HRESULT STDMETHODCALLTYPE Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return Changed(); }
    HRESULT STDMETHODCALLTYPE Restore() override { return Changed(); }

    int changes = 0;

private:
    // Restore and Lock come through here as well as Play and Stop, so even an attempt to revive
    // the buffer shows up in the count.
    HRESULT Changed()
    {
        ++changes;
        return DSERR_BUFFERLOST;
    }
};

class SoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body. The fixture does not start
        // the device itself; it relies on the device having been left running.
        ASSERT_NE(Device().GetDirectSound(), nullptr);
        KWavSound::SetMasterVolume(100);
    }
    // The master volume is static in KWavSound, so a value of 50 or 0 would otherwise carry over
    // into the next test.
    void TearDown() override { KWavSound::SetMasterVolume(100); }
};
}

TEST_F(SoundTest, DeviceStartsAgainAndSaysSo)
{
    tq::DebugLogCapture log;
    // SetUp has already seen a DirectSound object, so this is a second start on a running device;
    // it must succeed and log its line just once.
    EXPECT_EQ(Device().Init(), 1);
    EXPECT_NE(Device().GetDirectSound(), nullptr);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"DirectSound init ok"}));
    EXPECT_EQ(g_pDirectSound, &Device());
}

TEST_F(SoundTest, EngineStartAndStopIncludeTheDevice)
{
    tq::KeepPaths paths;
    tq::DebugLogCapture log;
    EXPECT_EQ(g_InitEngine(), 1);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"DirectSound init ok"}));
    g_ExitEngine();
    EXPECT_EQ(Device().GetDirectSound(), nullptr);
    // Stopping the engine took the DirectSound object away, and the next test's SetUp asserts that
    // there is one.
    ASSERT_EQ(Device().Init(), 1);
}

// Every fixture loads whole into its buffer in the format it is read in: an IMA-ADPCM effect is held
// decoded, not cut to the size of its compressed data.
TEST_F(SoundTest, LoadsEachFormatWholeIntoItsBuffer)
{
    for (const char* name : {"pcm8-mono.wav", "pcm8-stereo.wav", "pcm16-mono.wav", "pcm16-stereo.wav",
                             "ima-stereo.wav", "ima1024.wav"})
    {
        KWavFile file;
        ASSERT_EQ(file.Open(Fixture(name).c_str()), 1) << name;
        WAVEFORMATEX expectedFormat;
        file.GetPcmWavFormat(&expectedFormat);
        // The size is the decoded one: a stereo IMA-ADPCM block of 1024 bytes counts as 4068 here.
        // The reference is KWavFile's own output, so this test covers the way into the buffer, not
        // the decoding.
        std::string expected(file.GetPcmSize(), '\0');
        ASSERT_EQ(file.Read(&expected[0], file.GetPcmSize()), file.GetPcmSize()) << name;

        ProbeSound sound;
        ASSERT_EQ(sound.Load(Fixture(name).c_str()), 1) << name;
        // The other buffers are only checked for existence; size, format and bytes are compared on
        // buffer 0.
        for (int i = 0; i < KWavSound::BUFFER_COUNT; ++i)
            ASSERT_NE(sound.Buffer(i), nullptr) << name << " buffer " << i;
        EXPECT_EQ(BufferBytes(sound.Buffer(0)), expected.size()) << name;
        const WAVEFORMATEX format = BufferFormat(sound.Buffer(0));
        EXPECT_EQ(format.nChannels, expectedFormat.nChannels) << name;
        EXPECT_EQ(format.wBitsPerSample, expectedFormat.wBitsPerSample) << name;
        EXPECT_EQ(format.nSamplesPerSec, expectedFormat.nSamplesPerSec) << name;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing the whole sample data.
        EXPECT_TRUE(BufferBytesAt(sound.Buffer(0), 0, expected.size()) == expected) << name << " holds other bytes";
    }
}

TEST_F(SoundTest, RefusesWhatItCannotPlay)
{
    tq::ScratchDir dir;
    tq::WriteWholeFile(dir.File("text.wav"), "not a wave file");
    ProbeSound sound;
    EXPECT_EQ(sound.Load(dir.File("missing.wav").c_str()), 0);
    EXPECT_EQ(sound.Load(dir.File("text.wav").c_str()), 0);
    EXPECT_EQ(sound.Load(Fixture("ima-mono.wav").c_str()), 0);
    // Three refusals but one message box: only the mono IMA-ADPCM file announces itself, the
    // missing file and the text file fail quietly.
    EXPECT_EQ(tq::TakeShownBoxes().size(), 1u);
    EXPECT_EQ(sound.Buffer(0), nullptr);
    EXPECT_EQ(sound.IsPlaying(), 0);
    sound.Play(0, 0, 1);  // nothing to play: nothing happens
    sound.Stop();
}

TEST_F(SoundTest, ThreeAtOnceAndAFourthPlayDoesNothing)
{
    ProbeSound sound;
    ASSERT_EQ(sound.Load(Fixture("pcm16-stereo.wav").c_str()), 1);
    EXPECT_EQ(sound.IsPlaying(), 0);
    // Each play gets its own pan and volume (0, -100, -200), so a fourth play that took over a
    // buffer would show in the values read back.
    const int pans[] = {-5000, 0, 5000};
    for (int i = 0; i < 3; ++i)
    {
        // The last argument makes the sound loop, so no buffer can run out and become free before
        // the fourth play.
        sound.Play(pans[i], -100 * i, 1);
        EXPECT_TRUE(BufferPlaying(sound.Buffer(i))) << "play " << i << " takes buffer " << i;
    }
    sound.Play(10000, -9000, 1);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(BufferPlaying(sound.Buffer(i)));
        EXPECT_EQ(BufferPan(sound.Buffer(i)), pans[i]) << "the fourth play changed buffer " << i;
        EXPECT_EQ(BufferVolume(sound.Buffer(i)), -100 * i) << "the fourth play changed buffer " << i;
    }
    EXPECT_EQ(sound.IsPlaying(), 1);

    // The other operations act on the first buffer that plays.
    sound.SetPan(-10000);
    sound.SetVolume(-2500);
    EXPECT_EQ(BufferPan(sound.Buffer(0)), -10000);
    EXPECT_EQ(BufferVolume(sound.Buffer(0)), -2500);
    EXPECT_EQ(BufferPan(sound.Buffer(1)), 0);
    // Stop ends one buffer per call, the first that plays. Buffer 0 falls silent, buffer 1 goes
    // on, and the next SetVolume therefore lands on buffer 1.
    sound.Stop();
    EXPECT_FALSE(BufferPlaying(sound.Buffer(0)));
    EXPECT_TRUE(BufferPlaying(sound.Buffer(1)));
    sound.SetVolume(-700);
    EXPECT_EQ(BufferVolume(sound.Buffer(1)), -700);
    // Buffers 1 and 2 still play, so it takes two more stops until IsPlaying gives 0.
    sound.Stop();
    sound.Stop();
    EXPECT_EQ(sound.IsPlaying(), 0);

    // A free buffer starts again from the beginning.
    ASSERT_EQ(sound.Buffer(0)->SetCurrentPosition(BufferBytes(sound.Buffer(0)) * 3 / 4), DS_OK);
    // The cursor stands at three quarters of the buffer; had Play merely resumed, the position
    // read next would lie past the middle.
    sound.Play(0, 0, 0);
    DWORD play = 1, write = 0;
    ASSERT_EQ(sound.Buffer(0)->GetCurrentPosition(&play, &write), DS_OK);
    // The buffer is already running, so the cursor may have moved on from 0; anything in the first
    // half proves the rewind.
    EXPECT_LT(play, BufferBytes(sound.Buffer(0)) / 2);
}

TEST_F(SoundTest, ASoundThatDoesNotLoopEndsByItself)
{
    ProbeSound sound;
    ASSERT_EQ(sound.Load(Fixture("pcm8-mono.wav").c_str()), 1);
    sound.Play(0, 0, 0);
    EXPECT_EQ(sound.IsPlaying(), 1);
    // Nobody calls Stop here: IsPlaying must drop to 0 because the buffer reached its end, which
    // takes real time.
    EXPECT_TRUE(WaitFor([&] { return sound.IsPlaying() == 0; })) << "half a second of sound still plays";
}

TEST_F(SoundTest, EffectiveVolumeScalesTheRangeByTheMasterVolume)
{
    struct VolumeCase
    {
        int master, volume, effective;
    };
    // The expected values fit (volume + 10000) * master / 100 - 10000, with volume first held to
    // -10000..0 and master to 0..100. For master 50 and volume -3333 that is 6667 * 50 / 100 =
    // 3333 in whole numbers, hence -6667.
    const VolumeCase cases[] = {
        {100, 0, 0},     {100, 500, 0},        {100, -10000, -10000}, {100, -12000, -10000}, {100, -2500, -2500},
        {50, 0, -5000},  {50, -10000, -10000}, {50, 500, -5000},      {50, -3333, -6667},    {0, 0, -10000},
        {150, -1000, -1000}, {-3, 0, -10000},
    };
    for (const VolumeCase& c : cases)
    {
        KWavSound::SetMasterVolume(c.master);
        EXPECT_EQ(ProbeSound::Effective(c.volume), c.effective) << "master " << c.master << ", volume " << c.volume;
    }
    // The clamp happens when the master volume is stored, not just when it is applied: 150 is kept
    // as 100 and -3 as 0.
    KWavSound::SetMasterVolume(150);
    EXPECT_EQ(ProbeSound::Master(), 100);
    KWavSound::SetMasterVolume(-3);
    EXPECT_EQ(ProbeSound::Master(), 0);
}

TEST_F(SoundTest, MasterVolumeReachesEveryBufferOfEverySound)
{
    ProbeSound first, second;
    ASSERT_EQ(first.Load(Fixture("pcm16-mono.wav").c_str()), 1);
    ASSERT_EQ(second.Load(Fixture("pcm8-stereo.wav").c_str()), 1);
    first.Play(0, -2000, 1);
    first.Play(0, 0, 1);
    second.Play(0, 500, 1);

    // Buffers are rescaled at once, playing or not, each from the volume it was given: -2000
    // becomes 8000 * 50 / 100 - 10000 = -6000, and 0 becomes -5000.
    KWavSound::SetMasterVolume(50);
    EXPECT_EQ(BufferVolume(first.Buffer(0)), -6000);
    EXPECT_EQ(BufferVolume(first.Buffer(1)), -5000);
    EXPECT_EQ(BufferVolume(first.Buffer(2)), -5000) << "a buffer never played keeps volume 0";
    EXPECT_EQ(BufferVolume(second.Buffer(0)), -5000) << "500 counts as full";
    KWavSound::SetMasterVolume(0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(BufferVolume(first.Buffer(i)), -10000);
    first.Stop();
    first.Stop();
    second.Stop();
}

TEST_F(SoundTest, ALostBufferEndsEverySearch)
{
    ProbeSound sound;
    ASSERT_EQ(sound.Load(Fixture("pcm16-stereo.wav").c_str()), 1);
    // Kept because SetBuffer drops the only reference that the sound holds to it.
    LPDIRECTSOUNDBUFFER real = sound.Buffer(0);
    LostBuffer lost;
    // Slot 0 is where a search begins, and two sound buffers stand behind it; a search that went
    // on past the loss would start buffer 1.
    sound.SetBuffer(0, &lost);

    sound.Play(0, 0, 1);
    sound.SetVolume(-100);
    sound.SetPan(100);
    sound.Stop();
    EXPECT_EQ(sound.IsPlaying(), 0);
    EXPECT_EQ(lost.changes, 0);
    EXPECT_FALSE(BufferPlaying(sound.Buffer(1))) << "the search ended at the lost buffer";
    EXPECT_FALSE(BufferPlaying(sound.Buffer(2)));

    // The real buffer returns before the sound goes out of scope, so the array does not keep a
    // pointer to the stack object. The play that follows shows that the sound itself took no harm.
    sound.SetBuffer(0, real);
    sound.Play(0, 0, 1);
    EXPECT_TRUE(BufferPlaying(real));
    sound.Stop();
}

namespace
{
class SoundCacheTest : public SoundTest
{
protected:
    void SetUp() override
    {
        // The override hides the base version, so it is called by hand. A fatal failure in there
        // returns from the base function only; the root path is still saved below, and TearDown
        // has something valid to restore.
        SoundTest::SetUp();
        g_GetRootPath(m_szRoot);
        g_SetRootPath(TQ_WAV_DIR);
    }
    void TearDown() override
    {
        g_SetRootPath(m_szRoot);
        SoundTest::TearDown();
    }

    char m_szRoot[MAX_PATH];
};
}

TEST_F(SoundCacheTest, NodesHoldTheirLoadedSounds)
{
    KSoundCache cache;
    cache.Init(2);
    KCacheNode* hit = cache.GetNode("\\pcm16-stereo.wav", nullptr);
    ASSERT_NE(hit, nullptr);
    ASSERT_NE(hit->m_lpData, nullptr);
    KWavSound* sound = static_cast<KWavSound*>(hit->m_lpData);
    sound->Play(0, 0, 1);
    EXPECT_EQ(sound->IsPlaying(), 1);
    // Asking for the same name again must give the same node with its sound pointer untouched, so
    // a sound that is playing is not loaded afresh.
    EXPECT_EQ(cache.GetNode("\\pcm16-stereo.wav", hit), hit);
    EXPECT_EQ(hit->m_lpData, sound) << "a hit keeps the loaded sound";

    KCacheNode* missing = cache.GetNode("\\missing.wav", hit);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->m_lpData, nullptr) << "the caller skips a node without a sound";
    KCacheNode* empty = cache.GetNode("", nullptr);
    EXPECT_EQ(empty->m_lpData, nullptr);

    EXPECT_EQ(cache.LoadNode(nullptr), 0);
    // The node's sound is replaced, so the local pointer taken above must not be used after this
    // call.
    EXPECT_EQ(cache.LoadNode(hit), 1) << "a reload gives the node a new sound";
    ASSERT_NE(hit->m_lpData, nullptr);
    // Freeing clears the data pointer but leaves the node itself readable.
    cache.FreeNode(hit);
    EXPECT_EQ(hit->m_lpData, nullptr);
}

// The game program ignores a failed start and runs without sound.
TEST_F(SoundTest, WithoutTheDeviceNothingLoadsAndOldSoundsAreForgotten)
{
    ProbeSound old;
    ASSERT_EQ(old.Load(Fixture("pcm16-stereo.wav").c_str()), 1);
    old.Play(0, 0, 1);
    // The old sound is still playing and still holds its buffer pointers when the device goes.
    Device().Exit();
    EXPECT_EQ(Device().GetDirectSound(), nullptr);

    ProbeSound sound;
    EXPECT_EQ(sound.Load(Fixture("pcm16-stereo.wav").c_str()), 0);
    sound.Play(0, 0, 0);
    EXPECT_EQ(sound.IsPlaying(), 0);
    // The device took its buffers with it: they are dropped, not released a second time.
    old.Free();
    EXPECT_EQ(old.Buffer(0), nullptr);
    EXPECT_EQ(old.IsPlaying(), 0);
    ASSERT_EQ(Device().Init(), 1);
    // The same object whose load failed above loads now, so a refusal leaves a KWavSound fit for
    // another try.
    EXPECT_EQ(sound.Load(Fixture("pcm16-stereo.wav").c_str()), 1);
}
