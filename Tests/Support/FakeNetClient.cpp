/*
 * Records each interface call in a log entry made of the slot number, the numeric arguments and
 * the text or byte arguments. Logging comes before the arguments are checked, so refused calls
 * show up too. Sent messages and queued frames are held as copies, apart from the log.
 */
#include "FakeNetClient.h"

namespace tq
{
HRESULT STDMETHODCALLTYPE FakeNetClient::QueryInterface(REFIID riid, void** ppv)
{
    m_Log.Add({0, {}, {BytesOf(&riid, sizeof(IID))}});
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClient))
        return E_NOINTERFACE;
    *ppv = static_cast<IClient*>(this);
    // Counted directly rather than through AddRef, so the log shows one call and not two.
    ++m_References;
    return S_OK;
}

ULONG STDMETHODCALLTYPE FakeNetClient::AddRef()
{
    m_Log.Add({1, {}, {}});
    return ++m_References;
}

ULONG STDMETHODCALLTYPE FakeNetClient::Release()
{
    m_Log.Add({2, {}, {}});
    // Stays at 0 on surplus calls instead of wrapping around.
    return m_References ? --m_References : 0;
}

HRESULT STDMETHODCALLTYPE FakeNetClient::Startup()
{
    m_Log.Add({3, {}, {}});
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeNetClient::Cleanup()
{
    m_Log.Add({4, {}, {}});
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeNetClient::Connect(const void* pAddress, unsigned short uPort)
{
    // The address is read as a pointer to a C string pointer, not as the text itself.
    const char* const* host = static_cast<const char* const*>(pAddress);
    m_Log.Add({5, {uPort}, {host ? TextOf(*host) : ""}});
    return pAddress ? S_OK : E_INVALIDARG;
}

HRESULT STDMETHODCALLTYPE FakeNetClient::SetEventCallback(void* pUserData, ClientEventCallback pfnCallback)
{
    m_Log.Add({6, {reinterpret_cast<intptr_t>(pUserData)}, {}});
    m_pUserData = pUserData;
    m_pfnEvent = pfnCallback;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeNetClient::SendPacket(const void* pData, const unsigned* pLength)
{
    unsigned length = pLength ? *pLength : 0;
    // The length is logged as the caller gave it, but the bytes are read only when it is within
    // the limit.
    m_Log.Add({7, {length}, {BytesOf(pData, pData && length <= CLIENT_MAX_PAYLOAD ? length : 0)}});
    if (!pData || length == 0 || length > CLIENT_MAX_PAYLOAD)
        return E_INVALIDARG;
    if (SUCCEEDED(m_SendResult))
        m_Sent.emplace_back(static_cast<const char*>(pData), length);
    return m_SendResult;
}

const void* STDMETHODCALLTYPE FakeNetClient::GetPacket(unsigned* pLength)
{
    m_Log.Add({8, {}, {}});
    if (m_Incoming.empty())
    {
        if (pLength)
            *pLength = 0;
        return nullptr;
    }
    // The copy keeps the returned pointer valid after the frame leaves the queue, until a later
    // call takes another frame. A call on an empty queue leaves it alone.
    m_Current = m_Incoming.front();
    m_Incoming.pop_front();
    if (pLength)
        *pLength = unsigned(m_Current.size());
    return m_Current.data();
}

HRESULT STDMETHODCALLTYPE FakeNetClient::Disconnect()
{
    m_Log.Add({9, {}, {}});
    return S_OK;
}

void FakeNetClient::RaiseEvent(unsigned uCode)
{
    // The callback gets the address of a parameter, which is valid only during the call.
    if (m_pfnEvent)
        m_pfnEvent(m_pUserData, &uCode);
}
}
