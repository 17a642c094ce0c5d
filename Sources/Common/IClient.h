#pragma once

// One network link of the game program's network library and its factory, COM style: reference
// counted, found by interface id, results S_OK, E_INVALIDARG, E_FAIL, E_NOINTERFACE. The logic
// library keeps the game-server link without counting references and calls only SendPacket.
#include <unknwn.h>

// {2B8A49A9-4A6A-438D-9F70-1174A1E358E8}
inline const IID IID_IClient = {0x2B8A49A9, 0x4A6A, 0x438D, {0x9F, 0x70, 0x11, 0x74, 0xA1, 0xE3, 0x58, 0xE8}};
// {112A15AC-3DE9-40C4-A7CB-2E9DD383D04D}
inline const IID IID_IClientFactory = {0x112A15AC, 0x3DE9, 0x40C4, {0xA7, 0xCB, 0x2E, 0x9D, 0xD3, 0x83, 0xD0, 0x4D}};

// The first 32-bit field of an event the link reports.
enum CLIENT_EVENT
{
    CLIENT_EVENT_CONNECTED = 256,
    CLIENT_EVENT_CLOSED = 257,
};
typedef void (*ClientEventCallback)(void* pUserData, const void* pEvent);

// The most payload bytes one message may have: a frame is the payload and its 2-byte length, and
// the socket buffer holds 3072 bytes.
const unsigned CLIENT_MAX_PAYLOAD = 3070;

class IClient : public IUnknown
{
public:
    virtual HRESULT STDMETHODCALLTYPE Startup() = 0;                                   // 3
    virtual HRESULT STDMETHODCALLTYPE Cleanup() = 0;                                   // 4
    // pAddress: a record whose first field points to the dotted host text.
    virtual HRESULT STDMETHODCALLTYPE Connect(const void* pAddress, unsigned short uPort) = 0;   // 5
    virtual HRESULT STDMETHODCALLTYPE SetEventCallback(void* pUserData, ClientEventCallback pfnCallback) = 0;   // 6
    // One message as one frame, sent at once; E_INVALIDARG for null data, a length of 0 or above
    // CLIENT_MAX_PAYLOAD.
    virtual HRESULT STDMETHODCALLTYPE SendPacket(const void* pData, const unsigned* pLength) = 0;   // 7
    // The next received frame's payload and its length, or null.
    virtual const void* STDMETHODCALLTYPE GetPacket(unsigned* pLength) = 0;            // 8
    virtual HRESULT STDMETHODCALLTYPE Disconnect() = 0;                                // 9
};

class IClientFactory : public IUnknown
{
public:
    virtual HRESULT STDMETHODCALLTYPE SetBufferSize(const unsigned long long* pSize) = 0;   // 3
    virtual HRESULT STDMETHODCALLTYPE CreateClient(REFIID riid, void** ppClient) = 0;      // 4
};

const int CLIENT_SLOT_COUNT = 10;
const int CLIENT_FACTORY_SLOT_COUNT = 5;

// The network library's entry: a new factory for IID_IClientFactory.
HRESULT CreateClientFactory(REFIID riid, void** ppFactory);
