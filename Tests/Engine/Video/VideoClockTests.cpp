/*
 * Checks the clock under the video players with a stub that needs no file. Open allocates a
 * buffer, sets a 5 ms interval and calls Init; Play starts a timer, which wakes the playback
 * thread to call NextFrame. At its last frame the stub sets an event and returns 0, which ends the
 * thread but not the timer: IsPlaying stays true until Stop or Close.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>

#include "KVideo.h"

namespace
{
// Counts the frames the playback thread is woken for, and ends the thread after the last one.
class CountingVideo : public KVideo
{
public:
    explicit CountingVideo(int lastFrame) : m_nLastFrame(lastFrame), m_hReached(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~CountingVideo()
    {
        // The playback thread may still set the event, so it has to end before the handle is
        // closed.
        Close();
        CloseHandle(m_hReached);
    }
    int Open(const char*) override
    {
        // Nothing reads this buffer, but Play does nothing without one.
        m_InputBuffer.Alloc(16);
        m_nFrameInterval = 5;
        return Init();
    }
    int NextFrame() override
    {
        m_uThreadId = GetCurrentThreadId();
        // With a last frame of 5, calls one to four return 1 and the fifth returns 0.
        if (++m_nFrames < m_nLastFrame)
            return 1;
        SetEvent(m_hReached);
        return 0;
    }
    bool WaitForLastFrame() { return WaitForSingleObject(m_hReached, 20000) == WAIT_OBJECT_0; }
    bool ThreadRuns() { return m_Thread.IsRunning(); }
    unsigned TimerId() const { return m_uTimerId; }

    std::atomic<int> m_nFrames{0};
    std::atomic<unsigned long> m_uThreadId{0};

private:
    int m_nLastFrame;
    HANDLE m_hReached;
};
}

TEST(VideoClock, TheTimerWakesThePlaybackThreadUntilItsFrameHandlerStops)
{
    CountingVideo video(5);
    ASSERT_TRUE(video.Open(nullptr));
    EXPECT_TRUE(video.ThreadRuns());
    EXPECT_FALSE(video.IsPlaying());
    video.Play(10, 20, 30);
    ASSERT_TRUE(video.IsPlaying());
    ASSERT_TRUE(video.WaitForLastFrame()) << "the timer stopped after " << video.m_nFrames << " frames";
    EXPECT_NE(video.m_uThreadId, GetCurrentThreadId()) << "frames are handled on the playback thread";
    // The thread is gone; the timer keeps its id until the video is stopped.
    while (video.ThreadRuns())
        Sleep(1);
    EXPECT_TRUE(video.IsPlaying());
    video.Stop();
    EXPECT_FALSE(video.IsPlaying());
    EXPECT_EQ(video.m_nFrames, 5);
}

TEST(VideoClock, PlayNeedsAnOpenVideoAndStartsOneTimer)
{
    CountingVideo closed(1000000);
    closed.Play(0, 0, 0);
    EXPECT_FALSE(closed.IsPlaying()) << "no input buffer";

    // A million frames at 5 ms take over 80 minutes, so the thread cannot run out of frames during
    // the test.
    CountingVideo video(1000000);
    ASSERT_TRUE(video.Open(nullptr));
    video.Play(0, 0, 0);
    const unsigned first = video.TimerId();
    ASSERT_NE(first, 0u);
    video.Play(0, 0, 0);
    EXPECT_EQ(video.TimerId(), first) << "a second Play while playing starts nothing";
    video.Stop();
    EXPECT_FALSE(video.IsPlaying());
    video.Play(0, 0, 0);
    EXPECT_TRUE(video.IsPlaying()) << "a stopped video plays again";
    video.Close();
    EXPECT_FALSE(video.IsPlaying());
    EXPECT_FALSE(video.ThreadRuns()) << "Close ends the playback thread";
}
