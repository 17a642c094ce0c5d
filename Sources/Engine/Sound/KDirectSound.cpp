/*
 * Opens the default DirectSound device and sets its primary buffer to 16-bit stereo at 22050 Hz.
 * The constructor publishes the object through g_pDirectSound; Init then does the opening and
 * needs the main window to exist, and Exit undoes it.
 */
#include "KDirectSound.h"

#include "Diagnostics.h"
#include "KWin32App.h"
#include "RenderDiag.h"

KDirectSound::KDirectSound() : m_pDirectSound(nullptr), m_pPrimarySoundBuffer(nullptr)
{
    g_pDirectSound = this;
}

KDirectSound::~KDirectSound()
{
    Exit();
    // Left set, every later sound and music would reach a destroyed device.
    if (g_pDirectSound == this)
        g_pDirectSound = nullptr;
}

// Starting with Exit lets Init be called again without leaking the earlier device. On failure,
// what was already created stays until the next Exit.
int KDirectSound::Init()
{
    Exit();
    if (!CreateDirectSound() || !CreatePrimarySoundBuffer())
        return 0;
    g_DebugLog("DirectSound init ok");
    return 1;
}

void KDirectSound::Exit()
{
    if (m_pPrimarySoundBuffer)
    {
        // The buffer belongs to the device, so it is released first.
        m_pPrimarySoundBuffer->Release();
        m_pPrimarySoundBuffer = nullptr;
    }
    if (m_pDirectSound)
    {
        m_pDirectSound->Release();
        m_pDirectSound = nullptr;
    }
}

int KDirectSound::CreateDirectSound()
{
    HRESULT result = DirectSoundCreate(nullptr, &m_pDirectSound, nullptr);
    if (FAILED(result))
    {
        m_pDirectSound = nullptr;
        TQ_RENDER_DIAG("DirectSoundCreate failed hr=0x%08lX", static_cast<unsigned long>(result));
        g_DebugLog("DirectSound : DirectSoundCreate() Failed!");
        return 0;
    }
    // Priority level is what allows SetFormat on the primary buffer later.
    result = m_pDirectSound->SetCooperativeLevel(g_GetMainHWnd(), DSSCL_PRIORITY);
    if (FAILED(result))
    {
        TQ_RENDER_DIAG("DirectSound SetCooperativeLevel failed hr=0x%08lX", static_cast<unsigned long>(result));
        g_DebugLog("DirectSound : SetCooperativeLevel() Failed!");
        return 0;
    }
    return 1;
}

int KDirectSound::CreatePrimarySoundBuffer()
{
    // The size and format fields stay zero, as DirectSound requires for a primary buffer.
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    if (FAILED(m_pDirectSound->CreateSoundBuffer(&desc, &m_pPrimarySoundBuffer, nullptr)))
    {
        m_pPrimarySoundBuffer = nullptr;
        g_MessageBox("DirectSound : Create Primary Sound Buffer Failed");
        return 0;
    }

    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 22050;
    // 22050 samples of 4 bytes each, a block being 2 channels of 2 bytes; change these fields
    // together.
    format.nAvgBytesPerSec = 88200;
    format.nBlockAlign = 4;
    format.wBitsPerSample = 16;
    if (FAILED(m_pPrimarySoundBuffer->SetFormat(&format)))
    {
        g_MessageBox("DirectSound : Set Primary Sound Buffer Format Failed");
        return 0;
    }
    return 1;
}
