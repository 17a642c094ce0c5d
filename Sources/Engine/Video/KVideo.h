#pragma once

#include <windows.h>

#include "EngineApi.h"
#include "KMemClass.h"
#include "KMutex.h"
#include "KThread.h"
#include "KTimer.h"

// The base of a video player: while it plays, a multimedia timer sets the frame event at the frame
// interval, and the playback thread handles one frame per event. Subclasses open the data, make the
// input buffer and deliver frames; the thread ends when NextFrame returns 0.
class ENGINE_API KVideo
{
public:
    KVideo();
    // Not virtual: a subclass calls Close in its own destructor, so that the thread ends before its data goes.
    ~KVideo();

    // The slot order is part of the interface.
    virtual int  Open(const char* fileName);
    virtual void Close();
    virtual void Play(int x, int y, int value);
    virtual void Stop();
    virtual void Rewind();
    virtual void Seek(int percent);
    virtual int  HandleNotify();
    virtual int  IsPlaying();
    virtual int  Init();
    virtual int  NextFrame();
    virtual int  InitEventHandle();
    virtual void FreeEventHandle();

    enum
    {
        EVENT_FRAME = 0,   // set by the timer
        EVENT_QUIT = 1,
        EVENT_COUNT = 2,
    };

protected:
    static void ThreadFunction(void* video);

    KMemClass      m_InputBuffer;
    KMemClass      m_OutputBuffer;
    KThread        m_Thread;
    KTimer         m_Timer;          // time since Play
    HANDLE         m_hEvent[EVENT_COUNT];
    int            m_nX;
    int            m_nY;
    int            m_nWidth;
    int            m_nHeight;
    unsigned char* m_pInputBuffer;
    unsigned char* m_pOutputBuffer;
    int            m_nFrameLength;   // of the last frame read
    int            m_nFrameRate;
    int            m_nFrameInterval; // milliseconds
    unsigned int   m_uTimerId;       // 0 while not playing
    int            m_nValue;         // the third value given to Play; kept, not used
    // The frames handled since Play, against which the clock tells whether the video is late.
    int            m_nFramesPlayed;
    // Held by the playback thread while it handles a frame, and by the caller's thread while it
    // moves the video or starts the clock.
    KMutex         m_Lock;

private:
    KVideo(const KVideo&) = delete;
    KVideo& operator=(const KVideo&) = delete;
};
