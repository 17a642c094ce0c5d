#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AviWriter.h"
#include "FilePath.h"
#include "KDirectSound.h"
#include "KMp3Music.h"
#include "KMp4Audio.h"
#include "KMp4Movie.h"
#include "SoundDevice.h"
#include "TestSupport.h"
#include "VideoDesktop.h"
#include "VideoFixtures.h"

using video::Save;

namespace
{
// All the PCM a music's decoder gives for its file, without playing it.
std::string DecodeAll(KMp3Music& music)
{
    std::string pcm;
    unsigned char buffer[10000];
    for (unsigned long got; (got = music.Mp3Decode(buffer, sizeof(buffer))) > 0;)
        pcm.append(reinterpret_cast<char*>(buffer), got);
    return pcm;
}

// Ends a wait that never ends by pressing Escape on this thread, so that a broken wait fails the
// test instead of hanging the run.
class Watchdog
{
public:
    Watchdog()
        : m_hDone(CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_uThread(GetCurrentThreadId()),
          m_Watch([this] {
              if (WaitForSingleObject(m_hDone, 30000) == WAIT_TIMEOUT)
              {
                  m_bFired = true;
                  PostThreadMessageA(m_uThread, WM_KEYDOWN, VK_ESCAPE, 0);
              }
          })
    {
    }
    ~Watchdog()
    {
        SetEvent(m_hDone);
        m_Watch.join();
        CloseHandle(m_hDone);
    }
    bool Fired() const { return m_bFired; }

private:
    HANDLE m_hDone;
    DWORD m_uThread;
    bool m_bFired = false;
    std::thread m_Watch;
};

class Mp4MovieTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(sound::Device().GetDirectSound(), nullptr);
        g_GetRootPath(m_szRoot);
        video::UseProgramFolderAsRoot();
        m_Movie = Save(m_Dir, "movie.avi", video::MarkedAsMpeg4(video::ReadAviFixture("mjpeg-23.avi")));
    }
    void TearDown() override { g_SetRootPath(m_szRoot); }

    tq::ScratchDir m_Dir;
    std::string m_Movie;
    char m_szRoot[MAX_PATH];
};

// The movie in a window with a canvas; the sound device is started before the window.
class Mp4MoviePlayTest : public Mp4MovieTest
{
protected:
    void SetUp() override
    {
        Mp4MovieTest::SetUp();
        m_pDesktop.reset(new video::Desktop(64, 48));
        ASSERT_TRUE(m_pDesktop->Started());
    }
    void TearDown() override
    {
        m_Player.Close();
        m_pDesktop.reset();
        Mp4MovieTest::TearDown();
    }
    void StartMovie()
    {
        ASSERT_TRUE(m_Player.Open(m_Movie.c_str()));
        m_Player.Play(0, 0, 0);
    }
    // False when the wait had to be broken off.
    bool Wait()
    {
        Watchdog watchdog;
        m_Player.WaitForEnd();
        return !watchdog.Fired();
    }

    std::unique_ptr<video::Desktop> m_pDesktop;
    KMp4Movie m_Player;
};
}

// The sound track decodes as ffmpeg's copy of it does through the MP3 music.
TEST_F(Mp4MovieTest, TheSoundTrackDecodesAsTheMp3ItHolds)
{
    KMp4Audio track;
    ASSERT_TRUE(track.Mp3FileOpen(m_Movie.c_str()));
    ASSERT_TRUE(track.Mp3Init());
    KMp3Music mp3;
    ASSERT_TRUE(mp3.Mp3FileOpen(video::AviFixture("mjpeg-23.mp3").c_str()));
    ASSERT_TRUE(mp3.Mp3Init());
    const std::string whole = DecodeAll(track);
    EXPECT_GT(whole.size(), 22050u * 2 * 3 / 2) << "about two seconds of 22050 Hz mono";
    EXPECT_TRUE(whole == DecodeAll(mp3)) << "the track and the MP3 decode differently";

    track.Seek(50);
    const std::string half = DecodeAll(track);
    EXPECT_GT(half.size(), whole.size() * 2 / 5);
    EXPECT_LT(half.size(), whole.size() * 3 / 5);
    track.Rewind();
    EXPECT_TRUE(DecodeAll(track) == whole) << "after a rewind";
}

TEST_F(Mp4MovieTest, OnlyAnMp3TrackIsASoundTrack)
{
    avi::Shape pcm;
    pcm.frames = {{"x", true}};
    pcm.audioTag = 1;
    pcm.audioChunks = {std::string(100, '\0')};
    avi::Shape silent = pcm;
    silent.audio = false;
    for (const avi::Shape& shape : {pcm, silent})
    {
        KMp4Audio track;
        EXPECT_FALSE(track.Mp3FileOpen(Save(m_Dir, "track.avi", avi::Write(shape)).c_str()));
    }
    KMp4Audio track;
    EXPECT_FALSE(track.Open(video::AviFixture("noindex.avi").c_str())) << "a file without an index";
}

TEST_F(Mp4MoviePlayTest, WaitForEndReturnsWhenThePicturesEnd)
{
    StartMovie();
    EXPECT_TRUE(Wait()) << "the end of the pictures did not end the wait";
    MSG quit;
    EXPECT_FALSE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(Mp4MoviePlayTest, EscapeClosesSoundAndPictures)
{
    StartMovie();
    PostMessageA(m_pDesktop->Window(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(Wait());
    // Closed, the pictures do not play again and there is nothing to wait for; had the wait ended
    // with the pictures, their clock would still run and the second wait would find no end.
    m_Player.Play(0, 0, 0);
    EXPECT_TRUE(Wait()) << "Escape did not close the movie";
}

// A quit message ends the wait and is left for the loop around it.
TEST_F(Mp4MoviePlayTest, QuitEndsTheWaitAndStaysQueued)
{
    StartMovie();
    PostQuitMessage(0);
    EXPECT_TRUE(Wait());
    MSG quit;
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(Mp4MoviePlayTest, AMovieWithoutPicturesDoesNotOpen)
{
    EXPECT_FALSE(m_Player.Open(m_Dir.File("missing.avi").c_str()));
    m_Player.Play(0, 0, 0);
    EXPECT_TRUE(Wait()) << "nothing plays, nothing to wait for";
    EXPECT_TRUE(tq::TakeShownBoxes().empty());
}
