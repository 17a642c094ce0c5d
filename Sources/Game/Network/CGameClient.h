#pragma once

#include "CSocketClient.h"
#include "IClient.h"

namespace Tessnet::Win32
{
// One server link: an IClient over a socket client, which turns the byte stream into whole frames.
// The owner's thread calls the IClient operations; the socket thread only appends what it reads.
// Lock order: the socket client's lock, then the frame lock.
class CGameClient : public IClient, public CSocketClient
{
public:
    enum : size_t
    {
        MaxFreeFrameBuffers = 32,
    };

    explicit CGameClient(size_t frameBufferSize);
    ~CGameClient() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Startup() override;
    HRESULT STDMETHODCALLTYPE Cleanup() override;
    HRESULT STDMETHODCALLTYPE Connect(const void* pAddress, unsigned short uPort) override;
    HRESULT STDMETHODCALLTYPE SetEventCallback(void* pUserData, ClientEventCallback pCallback) override;
    HRESULT STDMETHODCALLTYPE SendPacket(const void* pData, const unsigned int* pLength) override;
    const void* STDMETHODCALLTYPE GetPacket(unsigned int* pLength) override;
    HRESULT STDMETHODCALLTYPE Disconnect() override;

protected:
    void OnConnectionEstablished() override;
    void OnConnectionClosed() override;
    void ReadCompleted(CIOBuffer* buffer) override;

private:
    void Notify(unsigned int event);
    bool TakeFrame();
    void DropReceived();

    void*                 m_userData = nullptr;
    ClientEventCallback   m_callback = nullptr;
    CIOBuffer::Allocator  m_frameAllocator;
    CCriticalSection      m_frameLock;
    CIOBuffer*            m_packet;    // the payload of the frame last taken by GetPacket
    CIOBuffer*            m_received;  // bytes read; those from m_taken on are not yet taken as frames
    // Taken frames stay at the front until room is needed, so taking one frame moves no other bytes.
    size_t                m_taken = 0;
    volatile LONG         m_ref = 1;
};
}
