/*
 * Plays sound effects through DirectSound. Load decodes a whole WAV file into one buffer and
 * duplicates it, Play starts the first idle buffer, and Stop, SetPan and SetVolume act on the
 * first one found playing. Objects stay linked in a static list from construction to destruction,
 * which lets SetMasterVolume reach their buffers. The list is plain shared state, so creation,
 * destruction and SetMasterVolume must not run at the same time in different threads.
 */
#include "KWavSound.h"

#include <cstring>

#include "KDirectSound.h"
#include "KWavFile.h"

KWavSound* KWavSound::s_first = nullptr;
int        KWavSound::s_masterVolume = 100;

namespace
{
const int kSilentVolume = DSBVOLUME_MIN;

LPDIRECTSOUND Device()
{
    return g_pDirectSound ? g_pDirectSound->GetDirectSound() : nullptr;
}
}

KWavSound::KWavSound() : m_pNext(s_first)
{
    for (int i = 0; i < BUFFER_COUNT; ++i)
    {
        m_nVolume[i] = 0;
        m_pSoundBuffer[i] = nullptr;
    }
    s_first = this;
}

KWavSound::~KWavSound()
{
    // Walking by the address of each link lets the head and a middle element be unlinked by the
    // same assignment.
    for (KWavSound** link = &s_first; *link; link = &(*link)->m_pNext)
        if (*link == this)
        {
            *link = m_pNext;
            break;
        }
    Free();
}

int KWavSound::Load(const char* fileName)
{
    LPDIRECTSOUND device = Device();
    if (!device)
        return 0;
    // The earlier sound is released before the new file is opened, so a load that fails from here
    // on leaves the object empty.
    Free();
    KWavFile file;
    if (!file.Open(fileName))
        return 0;

    // An IMA-ADPCM effect is held decoded, so that it plays whole.
    const unsigned long size = file.GetPcmSize();
    WAVEFORMATEX format;
    file.GetPcmWavFormat(&format);
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = size;
    desc.lpwfxFormat = &format;
    if (FAILED(device->CreateSoundBuffer(&desc, &m_pSoundBuffer[0], nullptr)))
    {
        m_pSoundBuffer[0] = nullptr;
        return 0;
    }
    if (!FillBuffer(file, size))
    {
        m_pSoundBuffer[0]->Release();
        m_pSoundBuffer[0] = nullptr;
        return 0;
    }
    // Duplicates share the first buffer's sample memory, so they need no filling. A failed
    // duplicate leaves a null slot, which the other methods skip; the load still succeeds, with
    // fewer voices.
    for (int i = 1; i < BUFFER_COUNT; ++i)
        if (FAILED(device->DuplicateSoundBuffer(m_pSoundBuffer[0], &m_pSoundBuffer[i])))
            m_pSoundBuffer[i] = nullptr;
    return 1;
}

int KWavSound::FillBuffer(KWavFile& file, unsigned long size)
{
    void* part[2] = {};
    DWORD partSize[2] = {};
    if (FAILED(m_pSoundBuffer[0]->Lock(0, size, &part[0], &partSize[0], &part[1], &partSize[1], 0)))
        return 0;
    for (int i = 0; i < 2; ++i)
    {
        if (!part[i])
            continue;
        const unsigned long got = file.Read(part[i], partSize[i]);
        // What the file did not deliver becomes silence, which is 128 for 8-bit samples and 0
        // otherwise.
        memset(static_cast<unsigned char*>(part[i]) + got, file.GetSilenceByte(), partSize[i] - got);
    }
    return SUCCEEDED(m_pSoundBuffer[0]->Unlock(part[0], partSize[0], part[1], partSize[1]));
}

// The first buffer in the wanted state; a lost buffer ends the search with none.
int KWavSound::FindBuffer(bool playing)
{
    for (int i = 0; i < BUFFER_COUNT; ++i)
    {
        if (!m_pSoundBuffer[i])
            continue;
        DWORD status = 0;
        m_pSoundBuffer[i]->GetStatus(&status);
        if (status & DSBSTATUS_BUFFERLOST)
            return BUFFER_COUNT;
        if (((status & DSBSTATUS_PLAYING) != 0) == playing)
            return i;
    }
    return BUFFER_COUNT;
}

int KWavSound::GetFreeBuffer()
{
    return FindBuffer(false);
}

int KWavSound::GetPlayBuffer()
{
    return FindBuffer(true);
}

void KWavSound::Play(int pan, int volume, int loop)
{
    const int i = GetFreeBuffer();
    // With no idle buffer the request is dropped; no playing instance is cut off.
    if (i == BUFFER_COUNT)
        return;
    LPDIRECTSOUNDBUFFER buffer = m_pSoundBuffer[i];
    buffer->SetCurrentPosition(0);
    buffer->SetPan(pan);
    m_nVolume[i] = volume;
    buffer->SetVolume(EffectiveVolume(volume));
    buffer->Play(0, 0, loop ? DSBPLAY_LOOPING : 0);
}

void KWavSound::Stop()
{
    const int i = GetPlayBuffer();
    if (i != BUFFER_COUNT)
        m_pSoundBuffer[i]->Stop();
}

void KWavSound::SetPan(int pan)
{
    const int i = GetPlayBuffer();
    if (i != BUFFER_COUNT)
        m_pSoundBuffer[i]->SetPan(pan);
}

void KWavSound::SetVolume(int volume)
{
    const int i = GetPlayBuffer();
    if (i == BUFFER_COUNT)
        return;
    m_nVolume[i] = volume;
    m_pSoundBuffer[i]->SetVolume(EffectiveVolume(volume));
}

int KWavSound::IsPlaying()
{
    return GetPlayBuffer() != BUFFER_COUNT;
}

// Buffers die with their device: once it is gone they are only forgotten.
void KWavSound::Free()
{
    const bool deviceAlive = Device() != nullptr;
    for (int i = BUFFER_COUNT - 1; i >= 0; --i)
    {
        if (m_pSoundBuffer[i] && deviceAlive)
            m_pSoundBuffer[i]->Release();
        m_pSoundBuffer[i] = nullptr;
    }
}

// Scales the distance from silence, not the DirectSound value itself. With silence at -10000 and a
// master volume of 50, a volume of -2000 lies 8000 above silence, is halved to 4000 and gives
// -6000. Volumes above 0 count as 0, and a master volume of 0 always gives silence.
int KWavSound::EffectiveVolume(int volume)
{
    const int v = volume < kSilentVolume ? kSilentVolume : volume;
    const int base = v <= 0 ? v - kSilentVolume : -kSilentVolume;
    return base * s_masterVolume / 100 + kSilentVolume;
}

void KWavSound::SetMasterVolume(int percent)
{
    s_masterVolume = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    // Works from the stored unscaled volumes, so repeated changes do not add up.
    for (KWavSound* sound = s_first; sound; sound = sound->m_pNext)
        for (int i = 0; i < BUFFER_COUNT; ++i)
            if (sound->m_pSoundBuffer[i])
                sound->m_pSoundBuffer[i]->SetVolume(EffectiveVolume(sound->m_nVolume[i]));
}
