/*
 * Puts a sound into a cache that plays nothing and writes down what is asked of it. The
 * constructor fills the buffer slots inherited from KWavSound with fake buffers and hangs the
 * object on a cache node. From then on a Play on a buffer appends its current pan and volume to
 * the owner's list, and a Stop raises the owner's count. The destructor takes the object off the
 * node again, so the cache has to outlive it.
 */
#include "RecordingSound.h"

#include "KCache.h"

namespace tq
{
// One buffer of the sound: what the engine sets is kept for its next Play.
class RecordingSound::Buffer : public IDirectSoundBuffer
{
public:
    explicit Buffer(RecordingSound& owner) : m_Owner(owner) {}
    bool m_bPlaying = false;
    LONG m_nVolume = 0;
    LONG m_nPan = 0;

    STDMETHOD_(HRESULT, QueryInterface)(REFIID, void**) override { return E_NOINTERFACE; }
    // The count is constant because the buffers belong to m_Buffers: a Release from outside must
    // not delete one.
    STDMETHOD_(ULONG, AddRef)() override { return 1; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(GetCaps)(LPDSBCAPS) override { return DSERR_GENERIC; }
    STDMETHOD(GetCurrentPosition)(LPDWORD, LPDWORD) override { return DSERR_GENERIC; }
    STDMETHOD(GetFormat)(LPWAVEFORMATEX, DWORD, LPDWORD) override { return DSERR_GENERIC; }
    STDMETHOD(GetVolume)(LPLONG pVolume) override { return *pVolume = m_nVolume, DS_OK; }
    STDMETHOD(GetPan)(LPLONG pPan) override { return *pPan = m_nPan, DS_OK; }
    STDMETHOD(GetFrequency)(LPDWORD) override { return DSERR_GENERIC; }
    STDMETHOD(GetStatus)(LPDWORD pStatus) override
    {
        *pStatus = m_bPlaying ? DSBSTATUS_PLAYING : 0;
        return DS_OK;
    }
    STDMETHOD(Initialize)(LPDIRECTSOUND, LPCDSBUFFERDESC) override { return DSERR_ALREADYINITIALIZED; }
    STDMETHOD(Lock)(DWORD, DWORD, LPVOID*, LPDWORD, LPVOID*, LPDWORD, DWORD) override { return DSERR_GENERIC; }
    STDMETHOD(Play)(DWORD, DWORD, DWORD dwFlags) override
    {
        m_bPlaying = true;
        // The values are copied at this moment. After SetPan(1000) and a looping Play the entry is
        // {1000, 0, true}, and a later SetPan changes only what Playing reports.
        m_Owner.m_Plays.push_back({m_nPan, m_nVolume, (dwFlags & DSBPLAY_LOOPING) != 0});
        return DS_OK;
    }
    STDMETHOD(SetCurrentPosition)(DWORD) override { return DS_OK; }
    STDMETHOD(SetFormat)(LPCWAVEFORMATEX) override { return DSERR_GENERIC; }
    STDMETHOD(SetVolume)(LONG nVolume) override { return m_nVolume = nVolume, DS_OK; }
    STDMETHOD(SetPan)(LONG nPan) override { return m_nPan = nPan, DS_OK; }
    STDMETHOD(SetFrequency)(DWORD) override { return DSERR_GENERIC; }
    STDMETHOD(Stop)() override
    {
        m_bPlaying = false;
        // Counts a Stop on an idle buffer too.
        ++m_Owner.m_nStops;
        return DS_OK;
    }
    STDMETHOD(Unlock)(LPVOID, DWORD, LPVOID, DWORD) override { return DSERR_GENERIC; }
    STDMETHOD(Restore)() override { return DS_OK; }

private:
    RecordingSound& m_Owner;
};

RecordingSound::RecordingSound(KCache& cache, const std::string& fileName)
{
    for (int i = 0; i < BUFFER_COUNT; ++i)
    {
        m_Buffers[i] = std::make_unique<Buffer>(*this);
        m_pSoundBuffer[i] = m_Buffers[i].get();
    }
    // The cache keeps the node by its name: the node found or made now is the one later asked.
    m_pNode = cache.GetNode(fileName.c_str(), nullptr);
    // The pointer is used after this call and again in the destructor, so it relies on the cache
    // keeping the node.
    cache.FreeNode(m_pNode);
    m_pNode->m_lpData = static_cast<KWavSound*>(this);
}

// The node stays, empty: a hint to it held elsewhere stays valid.
RecordingSound::~RecordingSound()
{
    m_pNode->m_lpData = nullptr;
    // The buffers are destroyed before the base destructor runs, which would otherwise find
    // dangling pointers in its slots.
    for (LPDIRECTSOUNDBUFFER& buffer : m_pSoundBuffer)
        buffer = nullptr;
}

void RecordingSound::Finish()
{
    // Leaves m_nStops alone, so a sound that ran out differs from one that was stopped.
    for (auto& buffer : m_Buffers)
        buffer->m_bPlaying = false;
}

bool RecordingSound::Playing(long& nPan, long& nVolume) const
{
    // The first playing buffer in index order answers; when none plays, both outputs keep their
    // old values.
    for (const auto& buffer : m_Buffers)
        if (buffer->m_bPlaying)
        {
            nPan = buffer->m_nPan;
            nVolume = buffer->m_nVolume;
            return true;
        }
    return false;
}
}
