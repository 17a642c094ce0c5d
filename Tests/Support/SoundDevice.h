#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <string>

class KDirectSound;

namespace sound
{
// The process's DirectSound device, started once on the PulseAudio null sink with a window of its own
// for the cooperative level. Tests that stop it start it again before they end.
KDirectSound& Device();

// The size, format and state that DirectSound itself reports for a buffer.
unsigned long BufferBytes(LPDIRECTSOUNDBUFFER buffer);
WAVEFORMATEX  BufferFormat(LPDIRECTSOUNDBUFFER buffer);
bool          BufferPlaying(LPDIRECTSOUNDBUFFER buffer);
long          BufferVolume(LPDIRECTSOUNDBUFFER buffer);
long          BufferPan(LPDIRECTSOUNDBUFFER buffer);
// The buffer's bytes from offset, read through a lock.
std::string   BufferBytesAt(LPDIRECTSOUNDBUFFER buffer, unsigned long offset, unsigned long size);

// Waits (at most the deadline, a guard against a hung device and not a measure) until done() holds.
template <typename Done>
bool WaitFor(Done done, unsigned long deadlineMs = 30000)
{
    const DWORD start = GetTickCount();
    while (!done())
    {
        if (GetTickCount() - start > deadlineMs)
            return false;
        Sleep(20);
    }
    return true;
}
}
