/*
 * Checks that sounds are read from a package: a decoded file, an effect loaded whole and a music
 * streamed to its end, each compared with raw PCM data kept beside the fixtures. The fixture
 * points the game root at the fixture folder and opens the package list there, then closes the
 * list and puts the old root back.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "FilePath.h"
#include "KDirectSound.h"
#include "KPakList.h"
#include "KWavFile.h"
#include "KWavMusic.h"
#include "KWavSound.h"
#include "SoundDevice.h"
#include "TestSupport.h"
#include "WavFixture.h"

using namespace sound;

namespace
{
class ProbePackedSound : public KWavSound
{
public:
    LPDIRECTSOUNDBUFFER Buffer() const { return m_pSoundBuffer[0]; }
};

class ProbePackedMusic : public KWavMusic
{
public:
    // Ends the playback thread while this class's ReadWaveData override and its counter still
    // exist.
    ~ProbePackedMusic() override { Close(); }
    unsigned long ReadWaveData(unsigned char* buffer, unsigned long length) override
    {
        const unsigned long got = KWavMusic::ReadWaveData(buffer, length);
        m_uDelivered += got;  // the playback thread only
        return got;
    }
    unsigned long m_uDelivered = 0;
};

// The game folder holds package.ini and pak\sound.pak only.
class PackagedSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(Device().GetDirectSound(), nullptr);
        g_GetRootPath(m_szRoot);
        // Set before the list is opened, because \package.ini is looked up under the root.
        g_SetRootPath(TQ_FIXTURE_DIR);
        ASSERT_TRUE(m_List.Open("\\package.ini"));
        // With no loose sound folder on disk, a \sound path can only be found in the package.
        ASSERT_EQ(GetFileAttributesA(TQ_FIXTURE_DIR "\\sound"), INVALID_FILE_ATTRIBUTES);
    }
    void TearDown() override
    {
        m_List.Close();
        g_SetRootPath(m_szRoot);
    }

    KPakList m_List;
    char m_szRoot[MAX_PATH];
};
}

TEST_F(PackagedSoundTest, AStoredImaAdpcmFileDecodesFromItsPackage)
{
    KWavFile file;
    ASSERT_EQ(file.Open("\\sound\\ima-stereo.wav"), 1);
    const std::string expected = tq::ReadWholeFile(Fixture("ima-stereo.raw"));
    std::string decoded(file.GetPcmSize(), '\0');
    ASSERT_EQ(file.Read(&decoded[0], file.GetPcmSize()), expected.size());
    EXPECT_TRUE(decoded == expected);
}

TEST_F(PackagedSoundTest, ACompressedEffectLoadsFromItsPackage)
{
    ProbePackedSound sound;
    ASSERT_EQ(sound.Load("\\sound\\pcm16-stereo.wav"), 1);
    const std::string expected = tq::ReadWholeFile(Fixture("pcm16-stereo.raw"));
    // An effect's buffer is exactly as long as its data, unlike the two fixed halves of a music.
    EXPECT_EQ(BufferBytes(sound.Buffer()), expected.size());
    EXPECT_TRUE(BufferBytesAt(sound.Buffer(), 0, static_cast<unsigned long>(expected.size())) == expected);
    sound.Play(0, 0, 0);
    EXPECT_EQ(sound.IsPlaying(), 1);
}

TEST_F(PackagedSoundTest, MusicStreamsFromItsPackageToTheEnd)
{
    ProbePackedMusic music;
    ASSERT_EQ(music.Open("\\music\\pcm16-stereo.wav"), 1);
    music.Play(0);
    // The counter has no lock, so it is read only after the music has stopped.
    ASSERT_TRUE(WaitFor([&] { return music.IsPlaying() == 0; }));
    // Equal sizes show that the file was read once to its end: silence is not counted, and nothing
    // was read again after the rewind.
    EXPECT_EQ(music.m_uDelivered, tq::ReadWholeFile(Fixture("pcm16-stereo.raw")).size());
}
