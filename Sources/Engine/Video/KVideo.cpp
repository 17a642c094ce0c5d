/*
 * Runs the clock and the worker thread of a video. Init creates the events and then the thread,
 * Play arms a periodic timer, and each wake-up leads through HandleNotify to one NextFrame call.
 * The events reset themselves when a wait takes them, so ticks that arrive during a slow frame
 * merge into one.
 */
#include "KVideo.h"

#include <mmsystem.h>

#include "Diagnostics.h"
#include "KAutoMutex.h"

namespace
{
const int kInitialFrameRate = 20;
const int kInitialFrameInterval = 50;
const unsigned int kTimerResolution = 1;
}

KVideo::KVideo()
    : m_nX(0), m_nY(0), m_nWidth(0), m_nHeight(0), m_pInputBuffer(nullptr), m_pOutputBuffer(nullptr),
      m_nFrameLength(0), m_nFrameRate(kInitialFrameRate), m_nFrameInterval(kInitialFrameInterval), m_uTimerId(0),
      m_nValue(0), m_nFramesPlayed(0)
{
    for (HANDLE& event : m_hEvent)
        event = nullptr;
}

KVideo::~KVideo()
{
    KVideo::Close();
}

int KVideo::Open(const char*)
{
    return 0;
}

void KVideo::Close()
{
    Stop();
    // The thread waits without a time limit, so it needs this event to wake and leave. The handles
    // are closed only after it has exited, because it waits on them.
    if (m_hEvent[EVENT_QUIT])
        SetEvent(m_hEvent[EVENT_QUIT]);
    m_Thread.WaitForExit();
    FreeEventHandle();
}

void KVideo::Play(int x, int y, int value)
{
    if (!m_InputBuffer.GetMemPtr() || m_uTimerId || !m_hEvent[EVENT_FRAME])
        return;
    KAutoMutex hold(&m_Lock);
    m_nX = x;
    m_nY = y;
    m_nValue = value;
    // The frame count and the clock restart together, so lateness is measured from this Play
    // wherever the file stands.
    m_nFramesPlayed = 0;
    m_Timer.Start();
    // With TIME_CALLBACK_EVENT_SET the callback argument is an event handle, hence the cast. A
    // failure returns 0, which reads as not playing.
    m_uTimerId = timeSetEvent(m_nFrameInterval, kTimerResolution, reinterpret_cast<LPTIMECALLBACK>(m_hEvent[EVENT_FRAME]),
                              0, TIME_PERIODIC | TIME_CALLBACK_EVENT_SET);
}

void KVideo::Stop()
{
    if (m_uTimerId)
        timeKillEvent(m_uTimerId);
    m_uTimerId = 0;
    m_Timer.Stop();
}

void KVideo::Rewind() {}

void KVideo::Seek(int) {}

int KVideo::IsPlaying()
{
    return m_uTimerId != 0;
}

int KVideo::Init()
{
    if (!InitEventHandle())
    {
        g_MessageBox("KVideo : Create event failed");
        return 0;
    }
    if (!m_Thread.Create(&KVideo::ThreadFunction, this))
    {
        FreeEventHandle();
        return 0;
    }
    return 1;
}

void KVideo::ThreadFunction(void* video)
{
    KVideo* self = static_cast<KVideo*>(video);
    while (self->HandleNotify())
    {
    }
}

int KVideo::HandleNotify()
{
    switch (WaitForMultipleObjects(EVENT_COUNT, m_hEvent, FALSE, INFINITE))
    {
    case WAIT_OBJECT_0 + EVENT_FRAME:
        return NextFrame();
    default:
        return 0;
    }
}

int KVideo::NextFrame()
{
    return 0;
}

int KVideo::InitEventHandle()
{
    FreeEventHandle();
    for (HANDLE& event : m_hEvent)
    {
        event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (!event)
        {
            FreeEventHandle();
            return 0;
        }
    }
    return 1;
}

void KVideo::FreeEventHandle()
{
    for (HANDLE& event : m_hEvent)
        if (event)
        {
            CloseHandle(event);
            event = nullptr;
        }
}
