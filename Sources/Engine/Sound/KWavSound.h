#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include "EngineApi.h"

class KWavFile;

// One sound effect, loaded whole into a static buffer with two duplicates, so that it can sound up to
// three times at once. All sound effects are on one list for the master volume.
class ENGINE_API KWavSound
{
public:
    KWavSound();
    ~KWavSound();

    int  Load(const char* fileName);
    void Play(int pan, int volume, int loop);
    void Stop();
    void SetPan(int pan);
    void SetVolume(int volume);
    int  IsPlaying();
    void Free();

    static void SetMasterVolume(int percent);

    enum { BUFFER_COUNT = 3 };

protected:
    static int EffectiveVolume(int volume);
    int        GetFreeBuffer();
    int        GetPlayBuffer();

    KWavSound*          m_pNext;
    int                 m_nVolume[BUFFER_COUNT];   // the volume last set on each buffer
    LPDIRECTSOUNDBUFFER m_pSoundBuffer[BUFFER_COUNT];

    static KWavSound* s_first;
    static int        s_masterVolume;

private:
    int FindBuffer(bool playing);
    int FillBuffer(KWavFile& file, unsigned long size);

    KWavSound(const KWavSound&) = delete;
    KWavSound& operator=(const KWavSound&) = delete;
};
