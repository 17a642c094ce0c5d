#pragma once

#include "IClient.h"

namespace Tessnet::Win32
{
// Makes the links; CreateClientFactory hands it out.
class CClientFactory : public IClientFactory
{
public:
    enum : unsigned long long
    {
        DefaultFrameBufferSize = 0x3000,
    };

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE SetBufferSize(const unsigned long long* pSize) override;
    HRESULT STDMETHODCALLTYPE CreateClient(REFIID riid, void** ppv) override;

    virtual ~CClientFactory() = default;

private:
    volatile LONG      m_ref = 1;
    unsigned long long m_bufferSize = 0;   // frame buffers of new links; 0 = the default
};
}
