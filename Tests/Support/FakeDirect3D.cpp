/*
 * Wraps a real Direct3D 9 object so that questions about the display are answered from a script:
 * the adapter count, the mode lists, the desktop mode and the device type check. The other queries
 * and device creation go to the real object. The factory at the end returns the wrapper with one
 * reference, and the wrapper holds the real object until its own last Release.
 */
#include "FakeDirect3D.h"

#include <algorithm>

namespace
{
// Takes over the caller's reference to the real object: it adds none of its own and gives that one
// up at the end.
class ScriptedDirect3D final : public IDirect3D9
{
public:
    ScriptedDirect3D(IDirect3D9* pReal, const tq::Direct3DScript& script) : m_pReal(pReal), m_Script(script) {}

    // Answers only for the two interfaces the wrapper itself implements. Passing other requests to
    // the real object could hand out a pointer that bypasses the script.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppObject) override
    {
        if (riid != __uuidof(IUnknown) && riid != __uuidof(IDirect3D9))
        {
            *ppObject = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *ppObject = this;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_uReferences; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because no member may be read after the delete.
        const ULONG uLeft = --m_uReferences;
        if (uLeft == 0)
        {
            m_pReal->Release();
            delete this;
        }
        return uLeft;
    }
    HRESULT STDMETHODCALLTYPE RegisterSoftwareDevice(void* pInitialize) override
    {
        return m_pReal->RegisterSoftwareDevice(pInitialize);
    }
    // One adapter, whatever the machine has, so the scripted methods accept index 0 alone.
    UINT STDMETHODCALLTYPE GetAdapterCount() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetAdapterIdentifier(UINT uAdapter, DWORD uFlags, D3DADAPTER_IDENTIFIER9* pId) override
    {
        return uAdapter == 0 ? m_pReal->GetAdapterIdentifier(0, uFlags, pId) : D3DERR_INVALIDCALL;
    }
    UINT STDMETHODCALLTYPE GetAdapterModeCount(UINT uAdapter, D3DFORMAT format) override
    {
        return uAdapter == 0 ? static_cast<UINT>(Modes(format).size()) : 0;
    }
    // uMode counts within the modes of the asked format, not within the whole script. If the
    // script lists R5G6B5 at 60 Hz, an X8R8G8B8 mode, then R5G6B5 at 75 Hz, index 1 of R5G6B5 is
    // the 75 Hz mode and index 2 is refused.
    HRESULT STDMETHODCALLTYPE EnumAdapterModes(UINT uAdapter, D3DFORMAT format, UINT uMode,
                                               D3DDISPLAYMODE* pMode) override
    {
        const std::vector<D3DDISPLAYMODE> modes = Modes(format);
        if (uAdapter != 0 || uMode >= modes.size())
            return D3DERR_INVALIDCALL;
        *pMode = modes[uMode];
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT uAdapter, D3DDISPLAYMODE* pMode) override
    {
        if (uAdapter != 0)
            return D3DERR_INVALIDCALL;
        *pMode = m_Script.desktop;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CheckDeviceType(UINT uAdapter, D3DDEVTYPE type, D3DFORMAT display, D3DFORMAT back,
                                              WINBOOL) override
    {
        // The display and back buffer formats must be equal as well as usable: X8R8G8B8 with
        // A8R8G8B8 fails even when the script lists both. The windowed flag plays no part.
        const bool bUsable = std::find(m_Script.usable.begin(), m_Script.usable.end(), display) != m_Script.usable.end();
        return uAdapter == 0 && type == D3DDEVTYPE_HAL && display == back && bUsable ? S_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT STDMETHODCALLTYPE CheckDeviceFormat(UINT uAdapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD uUsage,
                                                D3DRESOURCETYPE resource, D3DFORMAT format) override
    {
        // The arguments pass unchanged, so this answer depends on the machine's driver and not on
        // the script.
        return m_pReal->CheckDeviceFormat(uAdapter, type, adapterFormat, uUsage, resource, format);
    }
    HRESULT STDMETHODCALLTYPE CheckDeviceMultiSampleType(UINT uAdapter, D3DDEVTYPE type, D3DFORMAT format,
                                                         WINBOOL bWindowed, D3DMULTISAMPLE_TYPE multiSample,
                                                         DWORD* pQuality) override
    {
        return m_pReal->CheckDeviceMultiSampleType(uAdapter, type, format, bWindowed, multiSample, pQuality);
    }
    HRESULT STDMETHODCALLTYPE CheckDepthStencilMatch(UINT uAdapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                                     D3DFORMAT target, D3DFORMAT depth) override
    {
        return m_pReal->CheckDepthStencilMatch(uAdapter, type, adapterFormat, target, depth);
    }
    HRESULT STDMETHODCALLTYPE CheckDeviceFormatConversion(UINT uAdapter, D3DDEVTYPE type, D3DFORMAT source,
                                                          D3DFORMAT target) override
    {
        return m_pReal->CheckDeviceFormatConversion(uAdapter, type, source, target);
    }
    HRESULT STDMETHODCALLTYPE GetDeviceCaps(UINT uAdapter, D3DDEVTYPE type, D3DCAPS9* pCaps) override
    {
        return m_pReal->GetDeviceCaps(uAdapter, type, pCaps);
    }
    HMONITOR STDMETHODCALLTYPE GetAdapterMonitor(UINT uAdapter) override { return m_pReal->GetAdapterMonitor(uAdapter); }
    HRESULT STDMETHODCALLTYPE CreateDevice(UINT uAdapter, D3DDEVTYPE type, HWND hFocus, DWORD uBehaviour,
                                           D3DPRESENT_PARAMETERS* pParameters, IDirect3DDevice9** ppDevice) override
    {
        return m_pReal->CreateDevice(uAdapter, type, hFocus, uBehaviour, pParameters, ppDevice);
    }

private:
    // Private, so that the object can live only on the heap and end through Release.
    ~ScriptedDirect3D() = default;

    // Filters the script anew on each call and keeps its order; a format without modes gives an
    // empty list, hence a count of 0.
    std::vector<D3DDISPLAYMODE> Modes(D3DFORMAT format) const
    {
        std::vector<D3DDISPLAYMODE> modes;
        for (const D3DDISPLAYMODE& mode : m_Script.modes)
            if (mode.Format == format)
                modes.push_back(mode);
        return modes;
    }

    IDirect3D9* m_pReal;
    // A copy, so changing the caller's script later does not affect this object.
    tq::Direct3DScript m_Script;
    ULONG m_uReferences = 1;
};
}

IDirect3D9* tq::MakeScriptedDirect3D(IDirect3D9* pReal, const Direct3DScript& script)
{
    return new ScriptedDirect3D(pReal, script);
}
