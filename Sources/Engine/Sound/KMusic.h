#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include "EngineApi.h"
#include "KMutex.h"
#include "KThread.h"

// Music streamed through a buffer of two halves: a playback thread refills the half that has just
// finished playing while the other half plays. Subclasses open their data, set the format and the
// buffer size, and deliver PCM bytes; audio errors are appended to "audio-error.log" beside the program.
class ENGINE_API KMusic
{
public:
    KMusic();
    // The slot order is part of the interface: the MP3 and video music derive from it. A subclass
    // calls Close in its own destructor, so that the playback thread ends before its data source goes.
    virtual ~KMusic();
    virtual int           Open(const char* fileName);
    virtual void          Close();
    virtual void          Play(int loop);
    virtual void          Stop();
    virtual void          Rewind();
    virtual void          SetVolume(int volume);
    virtual int           HandleNotify();
    virtual int           IsPlaying();
    virtual int           Init();
    virtual void          InitSoundFormat();
    virtual int           InitSoundBuffer();
    virtual void          FreeSoundBuffer();
    virtual int           InitSoundNotify();
    virtual void          FreeSoundNotify();
    virtual int           InitEventHandle();
    virtual void          FreeEventHandle();
    virtual int           FillBufferWithSound(int half);
    virtual int           FillBufferWithSilence();
    virtual unsigned long ReadWaveData(unsigned char* buffer, unsigned long length);

    void SetMasterVolume(int percent);

    enum
    {
        OPEN_GUARD_MS = 30000,
        EVENT_FIRST_HALF = 0,   // the play position reached offset 0
        EVENT_SECOND_HALF = 1,  // it reached the half
        EVENT_QUIT = 2,
        EVENT_COUNT = 3,
    };

protected:
    // 0 when an open that has not succeeded began less than 30 s ago; else closes and starts this open.
    int  BeginOpen(const char* fileName);
    void LogAudioError(const char* text, HRESULT result);
    // The log line for that moment and process; its length, or 0 when it does not fit in size - 1 characters.
    int  FormatAudioError(char* line, int size, const SYSTEMTIME& time, unsigned long processId, const char* text,
                          HRESULT result);
    static void ThreadFunction(void* music);

    int                 m_nVolume;        // hundredths of a decibel, -10000..0
    int                 m_nMasterVolume;  // percent
    unsigned long       m_uOpenTick;
    int                 m_bOpenPending;
    char                m_szFileName[MAX_PATH];
    WAVEFORMATEX        m_WaveFormat;
    LPDIRECTSOUNDBUFFER m_pSoundBuffer;
    LPDIRECTSOUNDNOTIFY m_pSoundNotify;
    DSBPOSITIONNOTIFY   m_PosNotify[2];
    HANDLE              m_hEvent[EVENT_COUNT];
    unsigned long       m_dwBufferSize;   // both halves
    int                 m_bLoop;
    KThread             m_Thread;
    // Halves still to play once a non-looping music's data has ended; a Play starts the music
    // again, so it and the playback thread's stop share a lock.
    int                 m_nEndHalves;
    KMutex              m_EndLock;

private:
    int  SilenceByte() const { return m_WaveFormat.wBitsPerSample == 8 ? 128 : 0; }
    int  FillWithSilence(unsigned long offset, unsigned long size);

    KMusic(const KMusic&) = delete;
    KMusic& operator=(const KMusic&) = delete;
};
