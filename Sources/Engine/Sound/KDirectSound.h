#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include "EngineApi.h"

// The one DirectSound device of the process and its primary buffer. The game program creates it at
// start-up; every other audio class reaches it through g_pDirectSound.
class ENGINE_API KDirectSound
{
public:
    KDirectSound();
    ~KDirectSound();

    int  Init();
    void Exit();

    LPDIRECTSOUND GetDirectSound() const { return m_pDirectSound; }

private:
    int CreateDirectSound();
    int CreatePrimarySoundBuffer();

    LPDIRECTSOUND       m_pDirectSound;
    LPDIRECTSOUNDBUFFER m_pPrimarySoundBuffer;

    KDirectSound(const KDirectSound&) = delete;
    KDirectSound& operator=(const KDirectSound&) = delete;
};

// The device object last constructed; null once it is destroyed.
extern ENGINE_API KDirectSound* g_pDirectSound;
