/*
 * Runs the playback side of streamed music on a looping DirectSound buffer. Init builds the
 * buffer, the events and the notifications, then starts a thread that sleeps in HandleNotify until
 * the play position enters a half, and refills the other half through the virtual ReadWaveData. A
 * short read means the end of the data: the source is rewound, and a music that doesn't loop is
 * stopped once its last halves have played. Close takes all this down in an order that lets the
 * thread finish before its resources go. Failures are written to a log.
 */
#include "KMusic.h"

#include <cstdio>
#include <cstring>

#include "KAutoMutex.h"
#include "KDirectSound.h"
#include "RenderDiag.h"

namespace
{
const char kLogFileName[] = "audio-error.log";
const int  kSilentVolume = DSBVOLUME_MIN;
const int  kFullVolume = DSBVOLUME_MAX;

HRESULT LastErrorResult()
{
    return HRESULT_FROM_WIN32(GetLastError());
}
}

KMusic::KMusic()
    : m_nVolume(kFullVolume), m_nMasterVolume(100), m_uOpenTick(0), m_bOpenPending(0), m_pSoundBuffer(nullptr),
      m_pSoundNotify(nullptr), m_dwBufferSize(0), m_bLoop(0), m_nEndHalves(0)
{
    m_szFileName[0] = 0;
    memset(&m_WaveFormat, 0, sizeof(m_WaveFormat));
    memset(m_PosNotify, 0, sizeof(m_PosNotify));
    // Null marks an event still to be created, which InitEventHandle and FreeEventHandle go by.
    for (HANDLE& event : m_hEvent)
        event = nullptr;
}

KMusic::~KMusic()
{
    // The derived part is already destroyed here, so the call names this class's Close outright.
    KMusic::Close();
}

int KMusic::Open(const char*)
{
    return 0;
}

int KMusic::BeginOpen(const char* fileName)
{
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100 it
    // gives 512 ms.
    if (m_bOpenPending && GetTickCount() - m_uOpenTick < OPEN_GUARD_MS)
        return 0;
    Close();
    m_uOpenTick = GetTickCount();
    // Only a successful Init clears this; Close does not, so a failed open keeps the guard
    // running.
    m_bOpenPending = 1;
    snprintf(m_szFileName, sizeof(m_szFileName), "%s", fileName ? fileName : "");
    return 1;
}

int KMusic::Init()
{
    // The order matters: the format step sets the buffer size that the buffer needs, and the
    // notifications need both the buffer and the event handles.
    InitSoundFormat();
    if (!InitSoundBuffer() || !InitEventHandle() || !InitSoundNotify())
    {
        Close();
        return 0;
    }
    // A new buffer's contents are undefined and would be heard as noise until the first refills.
    if (!FillBufferWithSilence())
    {
        LogAudioError("FillBufferWithSilence", E_FAIL);
        Close();
        return 0;
    }
    const HRESULT result = m_pSoundBuffer->SetCurrentPosition(0);
    if (FAILED(result))
    {
        LogAudioError("SetCurrentPosition", result);
        Close();
        return 0;
    }
    m_nEndHalves = 0;
    // Started last, since the thread waits on the events at once and may then touch the buffer.
    if (!m_Thread.Create(&KMusic::ThreadFunction, this))
    {
        LogAudioError("Create playback thread", E_FAIL);
        Close();
        return 0;
    }
    m_bOpenPending = 0;
    return 1;
}

void KMusic::Close()
{
    // Stopping the buffer ends the notifications, and the quit event then ends the thread. Only
    // after the wait may the buffer and events go; freed earlier, they could still be in use by a
    // refill or by the thread's own wait.
    Stop();
    if (m_hEvent[EVENT_QUIT])
        SetEvent(m_hEvent[EVENT_QUIT]);
    m_Thread.WaitForExit();
    FreeSoundNotify();
    FreeSoundBuffer();
    FreeEventHandle();
}

void KMusic::Play(int loop)
{
    if (!m_pSoundBuffer)
        return;
    // Clearing the countdown under the lock keeps the playback thread from stopping the buffer for
    // the old ending just after this Play has started it.
    KAutoMutex hold(&m_EndLock);
    m_bLoop = loop;
    m_nEndHalves = 0;
    // A newly created buffer starts at full volume, so the stored setting is applied again.
    SetVolume(m_nVolume);
    // The buffer always loops because it is a ring of two halves; whether the music itself repeats
    // is decided by m_bLoop when the data ends.
    m_pSoundBuffer->Play(0, 0, DSBPLAY_LOOPING);
}

void KMusic::Stop()
{
    // The play position stays where it is and the thread keeps waiting, so a later Play carries on
    // from there.
    if (m_pSoundBuffer)
        m_pSoundBuffer->Stop();
}

void KMusic::Rewind() {}

void KMusic::SetVolume(int volume)
{
    m_nVolume = volume < kSilentVolume ? kSilentVolume : volume > kFullVolume ? kFullVolume : volume;
    // The master scales the distance above silence: volume -2000 at 50 percent gives 8000 * 50 /
    // 100 - 10000 = -6000, and 0 percent gives -10000. m_nVolume stays unscaled, so that
    // SetMasterVolume can apply it afresh.
    if (m_pSoundBuffer)
        m_pSoundBuffer->SetVolume((m_nVolume - kSilentVolume) * m_nMasterVolume / 100 + kSilentVolume);
}

void KMusic::SetMasterVolume(int percent)
{
    m_nMasterVolume = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    SetVolume(m_nVolume);
}

int KMusic::IsPlaying()
{
    if (!m_pSoundBuffer)
        return 0;
    DWORD status = 0;
    if (FAILED(m_pSoundBuffer->GetStatus(&status)) || (status & DSBSTATUS_BUFFERLOST))
        return 0;
    return (status & DSBSTATUS_PLAYING) ? 1 : 0;
}

void KMusic::ThreadFunction(void* music)
{
    KMusic* self = static_cast<KMusic*>(music);
    while (self->HandleNotify())
    {
    }
}

int KMusic::HandleNotify()
{
    // Wakes on any one event, which resets itself. If several are set, the lowest index is
    // reported, so a refill already due is served before the quit.
    const DWORD result = WaitForMultipleObjects(EVENT_COUNT, m_hEvent, FALSE, INFINITE);
    switch (result)
    {
    case WAIT_OBJECT_0 + EVENT_FIRST_HALF:
        FillBufferWithSound(0);
        return 1;
    case WAIT_OBJECT_0 + EVENT_SECOND_HALF:
        FillBufferWithSound(1);
        return 1;
    case WAIT_OBJECT_0 + EVENT_QUIT:
        return 0;
    // A failed wait ends the thread, as repeating it would probably fail again at once and spin.
    default:
        LogAudioError("WaitForMultipleObjects", LastErrorResult());
        return 0;
    }
}

void KMusic::InitSoundFormat() {}

int KMusic::InitSoundBuffer()
{
    LPDIRECTSOUND device = g_pDirectSound ? g_pDirectSound->GetDirectSound() : nullptr;
    if (!device)
    {
        LogAudioError("GetDirectSound", E_POINTER);
        return 0;
    }
    FreeSoundBuffer();
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(desc);
    // Position notification is needed by InitSoundNotify and volume control by SetVolume. Sticky
    // focus keeps the music audible when the user switches to a program that doesn't use
    // DirectSound.
    desc.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_STICKYFOCUS | DSBCAPS_CTRLPOSITIONNOTIFY |
                   DSBCAPS_CTRLVOLUME | DSBCAPS_LOCSOFTWARE;
    desc.dwBufferBytes = m_dwBufferSize;
    desc.lpwfxFormat = &m_WaveFormat;
    const HRESULT result = device->CreateSoundBuffer(&desc, &m_pSoundBuffer, nullptr);
    if (FAILED(result))
    {
        m_pSoundBuffer = nullptr;
        TQ_RENDER_DIAG("music CreateSoundBuffer failed hr=0x%08lX", static_cast<unsigned long>(result));
        LogAudioError("CreateSoundBuffer", result);
        return 0;
    }
    return 1;
}

void KMusic::FreeSoundBuffer()
{
    if (m_pSoundBuffer)
    {
        m_pSoundBuffer->Release();
        m_pSoundBuffer = nullptr;
    }
}

int KMusic::InitSoundNotify()
{
    if (!m_pSoundBuffer)
        return 0;
    FreeSoundNotify();
    HRESULT result = m_pSoundBuffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&m_pSoundNotify));
    if (FAILED(result))
    {
        m_pSoundNotify = nullptr;
        LogAudioError("QueryInterface SoundNotify", result);
        return 0;
    }
    // With a buffer of 359424 bytes the two positions are 0 and 179712. They can only be set while
    // the buffer is stopped, so this belongs before Play.
    m_PosNotify[0].dwOffset = 0;
    m_PosNotify[0].hEventNotify = m_hEvent[EVENT_FIRST_HALF];
    m_PosNotify[1].dwOffset = m_dwBufferSize / 2;
    m_PosNotify[1].hEventNotify = m_hEvent[EVENT_SECOND_HALF];
    result = m_pSoundNotify->SetNotificationPositions(2, m_PosNotify);
    if (FAILED(result))
    {
        LogAudioError("SetNotificationPositions", result);
        return 0;
    }
    return 1;
}

void KMusic::FreeSoundNotify()
{
    if (m_pSoundNotify)
    {
        m_pSoundNotify->Release();
        m_pSoundNotify = nullptr;
    }
}

int KMusic::InitEventHandle()
{
    for (HANDLE& event : m_hEvent)
    {
        if (event)
            continue;
        // Auto-reset and initially unset: each notification releases one wait and needs no
        // ResetEvent.
        event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (!event)
        {
            LogAudioError("CreateEvent", LastErrorResult());
            return 0;
        }
    }
    return 1;
}

void KMusic::FreeEventHandle()
{
    for (HANDLE& event : m_hEvent)
        if (event)
        {
            CloseHandle(event);
            event = nullptr;
        }
}

// n is the half that has just finished playing: 0 refills the second half, 1 the first.
int KMusic::FillBufferWithSound(int half)
{
    if (!m_pSoundBuffer)
        return 0;
    // Reaching offset 0 means that the first half is now being played, so the second is free to be
    // written; reaching the middle frees the first.
    const unsigned long halfSize = m_dwBufferSize / 2;
    const unsigned long offset = half == 0 ? halfSize : 0;

    // After a non-looping music's data has ended, the half it ended in and the half before it
    // still have to be heard: silence goes in behind them, and the buffer stops once both played.
    {
        KAutoMutex hold(&m_EndLock);
        if (m_nEndHalves)
        {
            // If the data ended in the second half, the count is 2. On entering that half it drops
            // to 1 and the first half gets silence; on entering the silent first half it drops to
            // 0 and the buffer stops.
            if (--m_nEndHalves == 0)
            {
                Stop();
                return 1;
            }
            return FillWithSilence(offset, halfSize);
        }
    }

    void* part = nullptr;
    DWORD partSize = 0;
    // A half never runs past the end of the buffer, so the lock cannot wrap and no second part is
    // asked for.
    if (FAILED(m_pSoundBuffer->Lock(offset, halfSize, &part, &partSize, nullptr, nullptr, 0)))
        return 0;
    // Runs outside m_EndLock, so that Play doesn't have to wait for decoding.
    unsigned long got = ReadWaveData(static_cast<unsigned char*>(part), partSize);
    if (got > partSize)
        got = partSize;
    if (got < partSize)
    {
        memset(static_cast<unsigned char*>(part) + got, SilenceByte(), partSize - got);
        // Done for both kinds of music: a looping one restarts with the next refill, after the
        // silence that pads this half, and any other is ready for its next Play.
        Rewind();
        KAutoMutex hold(&m_EndLock);
        if (!m_bLoop)
            m_nEndHalves = 2;
    }
    m_pSoundBuffer->Unlock(part, partSize, nullptr, 0);
    return 1;
}

int KMusic::FillWithSilence(unsigned long offset, unsigned long size)
{
    void* part = nullptr;
    DWORD partSize = 0;
    if (FAILED(m_pSoundBuffer->Lock(offset, size, &part, &partSize, nullptr, nullptr, 0)))
        return 0;
    memset(part, SilenceByte(), partSize);
    return SUCCEEDED(m_pSoundBuffer->Unlock(part, partSize, nullptr, 0));
}

int KMusic::FillBufferWithSilence()
{
    return m_pSoundBuffer ? FillWithSilence(0, m_dwBufferSize) : 0;
}

unsigned long KMusic::ReadWaveData(unsigned char*, unsigned long)
{
    return 0;
}

int KMusic::FormatAudioError(char* line, int size, const SYSTEMTIME& time, unsigned long processId,
                             const char* text, HRESULT result)
{
    const int length =
        snprintf(line, size,
                 "%04u-%02u-%02u %02u:%02u:%02u pid=%lu %s hr=0x%08lX file=%s format=%u channels=%u rate=%lu "
                 "bits=%u align=%u buffer=%lu\r\n",
                 time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, processId,
                 text ? text : "", static_cast<unsigned long>(result), m_szFileName, m_WaveFormat.wFormatTag,
                 m_WaveFormat.nChannels, m_WaveFormat.nSamplesPerSec, m_WaveFormat.wBitsPerSample,
                 m_WaveFormat.nBlockAlign, m_dwBufferSize);
    // snprintf returns the length the full line would need, so a line that was cut gives 0 and is
    // not logged.
    return length > 0 && length < size ? length : 0;
}

void KMusic::LogAudioError(const char* text, HRESULT result)
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means the path was truncated.
    if (length == 0 || length >= MAX_PATH)
        return;
    char* slash = strrchr(path, '\\');
    // The size of the log name includes its terminating zero, 16 bytes in all, so the folder with
    // its backslash may take up to 244.
    if (!slash || (slash + 1 - path) + sizeof(kLogFileName) > MAX_PATH)
        return;
    memcpy(slash + 1, kLogFileName, sizeof(kLogFileName));

    // Append access puts each write at the end of the file, and shared writing lets several
    // processes keep the log open at once.
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    char line[1024];
    const int lineLength = FormatAudioError(line, sizeof(line), now, GetCurrentProcessId(), text, result);
    if (lineLength > 0)
    {
        DWORD written = 0;
        WriteFile(file, line, static_cast<DWORD>(lineLength), &written, nullptr);
    }
    CloseHandle(file);
}
