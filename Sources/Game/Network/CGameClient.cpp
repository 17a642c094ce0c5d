#include "CGameClient.h"

#include "CException.h"

namespace Tessnet::Win32
{
namespace
{
const size_t kLengthFieldSize = 2;
const size_t kShortestFrame = kLengthFieldSize + 1;
const unsigned int kLongestPayload = 0xFFFD;
}

CGameClient::CGameClient(size_t frameBufferSize)
    : m_frameAllocator(frameBufferSize, MaxFreeFrameBuffers),
      m_packet(m_frameAllocator.Allocate()),
      m_received(m_frameAllocator.Allocate())
{
}

CGameClient::~CGameClient()
{
    // The socket thread calls into this object: it ends before the frame buffers go.
    try
    {
        StopAndWait();
    }
    catch (...)
    {
    }
    m_packet->Release();
    m_received->Release();
}

HRESULT CGameClient::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IClient))
    {
        AddRef();
        *ppv = static_cast<IClient*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CGameClient::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_ref));
}

ULONG CGameClient::Release()
{
    LONG count = InterlockedDecrement(&m_ref);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

HRESULT CGameClient::Startup()
{
    try
    {
        Start();
        return S_OK;
    }
    catch (...)
    {
        return E_FAIL;
    }
}

HRESULT CGameClient::Cleanup()
{
    try
    {
        // The stop comes before the close takes the client lock: a connect running on another
        // thread holds that lock and gives up within one of its waits once the stop is set.
        StopAndWait();
        return S_OK;
    }
    catch (...)
    {
        return E_FAIL;
    }
}

HRESULT CGameClient::Connect(const void* pAddress, unsigned short uPort)
{
    // The address record's first field points to the dotted host text.
    const char* host = pAddress ? *static_cast<const char* const*>(pAddress) : nullptr;
    if (!host)
        return E_FAIL;
    try
    {
        SetServer(host, uPort);
        return CSocketClient::Connect() ? S_OK : E_FAIL;
    }
    catch (...)
    {
        return E_FAIL;
    }
}

HRESULT CGameClient::SetEventCallback(void* pUserData, ClientEventCallback pCallback)
{
    // The socket thread calls back with the client lock held, so it never sees half a change.
    CCriticalSection::Owner owner(ClientLock());
    m_userData = pUserData;
    m_callback = pCallback;
    return S_OK;
}

HRESULT CGameClient::SendPacket(const void* pData, const unsigned int* pLength)
{
    CCriticalSection::Owner owner(ClientLock());
    if (!pData || !pLength || *pLength == 0 || *pLength > kLongestPayload)
        return E_INVALIDARG;
    const unsigned int length = *pLength;
    CIOBuffer* frame = nullptr;
    HRESULT result = E_FAIL;
    try
    {
        frame = Allocate();
        if (length + kLengthFieldSize > frame->GetSize())
            result = E_INVALIDARG;
        else
        {
            const unsigned int frameLength = length + kLengthFieldSize;
            const unsigned char header[kLengthFieldSize] = {static_cast<unsigned char>(frameLength & 0xFF),
                                                            static_cast<unsigned char>(frameLength >> 8)};
            frame->AddData(header, sizeof(header));
            frame->AddData(pData, length);
            result = Write(frame) ? S_OK : E_FAIL;
        }
    }
    catch (...)
    {
        result = E_FAIL;
    }
    if (frame)
        frame->Release();
    return result;
}

const void* CGameClient::GetPacket(unsigned int* pLength)
{
    if (pLength)
        *pLength = 0;
    // Taking a frame needs only the frame lock, so the socket thread, which holds the client lock
    // while it reads, never holds it up; ending the link takes both locks in their order.
    const char* closeReason = nullptr;
    {
        CCriticalSection::Owner frames(m_frameLock);
        try
        {
            m_packet->Empty();
            if (!TakeFrame())
                closeReason = "invalid_frame";
        }
        catch (...)
        {
            closeReason = "requested";
        }
        if (!closeReason)
        {
            if (pLength)
                *pLength = static_cast<unsigned int>(m_packet->GetUsed());
            return m_packet->GetUsed() ? m_packet->GetBuffer() : nullptr;
        }
    }
    CCriticalSection::Owner client(ClientLock());
    CCriticalSection::Owner frames(m_frameLock);
    // What the socket thread added meanwhile belongs to the broken stream too.
    DropReceived();
    Close(closeReason, 0);
    return nullptr;
}

HRESULT CGameClient::Disconnect()
{
    Close("requested", 0);
    return S_OK;
}

void CGameClient::OnConnectionEstablished()
{
    {
        CCriticalSection::Owner frames(m_frameLock);
        m_packet->Empty();
        DropReceived();
    }
    Notify(CLIENT_EVENT_CONNECTED);
}

void CGameClient::OnConnectionClosed()
{
    Notify(CLIENT_EVENT_CLOSED);
}

void CGameClient::ReadCompleted(CIOBuffer* buffer)
{
    bool overflow = false;
    if (buffer->GetUsed())
    {
        CCriticalSection::Owner frames(m_frameLock);
        const size_t unread = m_received->GetUsed() - m_taken;
        if (buffer->GetUsed() > m_received->GetSize() - unread)
        {
            // Dropping the read would leave the stream out of step and let its bytes pass as frames:
            // the link ends instead, and nothing of the broken stream is handed on.
            DropReceived();
            overflow = true;
        }
        else
        {
            if (buffer->GetUsed() > m_received->GetSize() - m_received->GetUsed())
            {
                m_received->Consume(m_taken);
                m_taken = 0;
            }
            m_received->AddData(buffer->GetBuffer(), buffer->GetUsed());
        }
    }
    buffer->Empty();
    if (overflow)
        Close("receive_overflow", 0);
}

void CGameClient::Notify(unsigned int event)
{
    if (m_callback)
        m_callback(m_userData, &event);
}

// Moves the next whole frame, if there is one, into the packet buffer; false when the next frame
// breaks the limits. Called with the frame lock held.
bool CGameClient::TakeFrame()
{
    const size_t unread = m_received->GetUsed() - m_taken;
    if (unread < kLengthFieldSize)
        return true;
    const unsigned char* bytes = m_received->GetBuffer() + m_taken;
    const size_t frameLength = bytes[0] | bytes[1] << 8;
    if (frameLength < kShortestFrame || frameLength > m_received->GetSize() ||
        frameLength - kLengthFieldSize > m_packet->GetSize())
        return false;
    if (unread >= frameLength)
    {
        m_packet->AddData(bytes + kLengthFieldSize, frameLength - kLengthFieldSize);
        m_taken += frameLength;
        if (m_taken == m_received->GetUsed())
            DropReceived();
    }
    return true;
}

// Called with the frame lock held.
void CGameClient::DropReceived()
{
    m_received->Empty();
    m_taken = 0;
}
}
