#pragma once

// A network link that keeps every message sent through it and hands out the frames a test queued.
// SendPacket keeps the contract of the real link: null data, a length of 0 or above
// CLIENT_MAX_PAYLOAD are refused with E_INVALIDARG and nothing is kept. Every call is logged by
// slot. The test owns the object: Release counts down but never deletes.
//
//   tq::FakeNetClient link;
//   g_pNetClient = &link;
//   ... code that sends ...
//   EXPECT_EQ(link.Sent().at(0), tq::MessageBuilder(126).U16(16) ... .Bytes());
#include <deque>
#include <string>
#include <vector>

#include "CallLog.h"
#include "IClient.h"

namespace tq
{
class FakeNetClient : public IClient
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Startup() override;
    HRESULT STDMETHODCALLTYPE Cleanup() override;
    HRESULT STDMETHODCALLTYPE Connect(const void* pAddress, unsigned short uPort) override;
    HRESULT STDMETHODCALLTYPE SetEventCallback(void* pUserData, ClientEventCallback pfnCallback) override;
    HRESULT STDMETHODCALLTYPE SendPacket(const void* pData, const unsigned* pLength) override;
    const void* STDMETHODCALLTYPE GetPacket(unsigned* pLength) override;
    HRESULT STDMETHODCALLTYPE Disconnect() override;

    // Every message that SendPacket took, in order.
    const std::vector<std::string>& Sent() const { return m_Sent; }
    void ClearSent() { m_Sent.clear(); }
    // What SendPacket answers for a message it takes (S_OK unless set); a failure keeps nothing.
    void SetSendResult(HRESULT hr) { m_SendResult = hr; }
    // A received frame's payload for GetPacket, which hands them out in order.
    void QueuePacket(const std::string& payload) { m_Incoming.push_back(payload); }
    // Calls the event callback with an event whose first field is the code (CLIENT_EVENT).
    void RaiseEvent(unsigned uCode);

    const CallLog& Log() const { return m_Log; }
    ULONG References() const { return m_References; }

private:
    CallLog m_Log;
    std::vector<std::string> m_Sent;
    std::deque<std::string> m_Incoming;
    std::string m_Current;             // the frame GetPacket handed out last
    HRESULT m_SendResult = S_OK;
    ULONG m_References = 1;
    void* m_pUserData = nullptr;
    ClientEventCallback m_pfnEvent = nullptr;
};
}
