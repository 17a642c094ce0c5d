/*
 * Gives the sound tests one shared device and reads back what DirectSound itself reports about a
 * buffer. Device makes the window and the device at its first call and returns the same object
 * from then on; the Buffer functions keep no state.
 */
#include "SoundDevice.h"

#include <gtest/gtest.h>

#include "KDirectSound.h"
#include "KWin32App.h"

namespace sound
{
namespace
{
HWND MakeWindow()
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "SoundTestWindow";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "SoundTestWindow", "sound tests", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr,
                           nullptr, windowClass.hInstance, nullptr);
}
}

KDirectSound& Device()
{
    // The window is set before Init. A failed Init is recorded as a test failure, yet the object
    // is still returned and not tried again.
    static KDirectSound* device = [] {
        g_SetMainHWnd(MakeWindow());
        KDirectSound* created = new KDirectSound;
        EXPECT_EQ(created->Init(), 1) << "DirectSound on the null sink (is PulseAudio running?)";
        return created;
    }();
    return *device;
}

unsigned long BufferBytes(LPDIRECTSOUNDBUFFER buffer)
{
    DSBCAPS caps = {};
    caps.dwSize = sizeof(caps);
    return SUCCEEDED(buffer->GetCaps(&caps)) ? caps.dwBufferBytes : 0;
}

WAVEFORMATEX BufferFormat(LPDIRECTSOUNDBUFFER buffer)
{
    WAVEFORMATEX format = {};
    buffer->GetFormat(&format, sizeof(format), nullptr);
    return format;
}

bool BufferPlaying(LPDIRECTSOUNDBUFFER buffer)
{
    DWORD status = 0;
    return SUCCEEDED(buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING);
}

long BufferVolume(LPDIRECTSOUNDBUFFER buffer)
{
    // DirectSound volumes run from -10000 to 0, so a 1 that comes back means the call failed.
    LONG volume = 1;
    buffer->GetVolume(&volume);
    return volume;
}

long BufferPan(LPDIRECTSOUNDBUFFER buffer)
{
    LONG pan = 1;
    buffer->GetPan(&pan);
    return pan;
}

std::string BufferBytesAt(LPDIRECTSOUNDBUFFER buffer, unsigned long offset, unsigned long size)
{
    // A lock that runs over the buffer's end comes in two parts: 20 bytes from offset 90 of 100
    // give 10 and 10. Otherwise the second pointer is null.
    void* part[2] = {};
    DWORD partSize[2] = {};
    if (FAILED(buffer->Lock(offset, size, &part[0], &partSize[0], &part[1], &partSize[1], 0)))
        return std::string();
    std::string bytes(static_cast<const char*>(part[0]), partSize[0]);
    if (part[1])
        bytes.append(static_cast<const char*>(part[1]), partSize[1]);
    buffer->Unlock(part[0], partSize[0], part[1], partSize[1]);
    return bytes;
}
}
