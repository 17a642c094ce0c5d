/*
 * Hands out the client factory and, through it, the clients, as reference-counted interfaces that
 * report failure by result code. A new factory already counts one reference, which belongs to
 * whoever called CreateClientFactory; the last Release deletes it. A buffer size set on the
 * factory applies to clients created afterwards.
 */
#include "CClientFactory.h"

#include "CGameClient.h"

#include <cstdint>
#include <new>

namespace Tessnet::Win32
{
HRESULT CClientFactory::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IClientFactory))
    {
        AddRef();
        *ppv = static_cast<IClientFactory*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CClientFactory::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_ref));
}

ULONG CClientFactory::Release()
{
    // The count is kept in a local because the object may be gone by the time it is returned.
    LONG count = InterlockedDecrement(&m_ref);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

HRESULT CClientFactory::SetBufferSize(const unsigned long long* pSize)
{
    if (!pSize)
        return E_INVALIDARG;
    m_bufferSize = *pSize;
    return S_OK;
}

HRESULT CClientFactory::CreateClient(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualGUID(riid, IID_IClient))
        return E_NOINTERFACE;
    // A size of 0, set or never set, means 0x3000, which is 12288 bytes.
    const unsigned long long size = m_bufferSize ? m_bufferSize : DefaultFrameBufferSize;
    // Where size_t has 32 bits, the cast below would silently cut a larger number.
    if (size > SIZE_MAX)
        return E_OUTOFMEMORY;
    try
    {
        *ppv = static_cast<IClient*>(new CGameClient(static_cast<size_t>(size)));
        return S_OK;
    }
    catch (...)
    {
        // No memory for the frame buffers, or no WinSock.
        return E_FAIL;
    }
}
}

HRESULT CreateClientFactory(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualGUID(riid, IID_IClientFactory))
        return E_NOINTERFACE;
    *ppv = static_cast<IClientFactory*>(new (std::nothrow) Tessnet::Win32::CClientFactory);
    return *ppv ? S_OK : E_OUTOFMEMORY;
}
