#pragma once

// The one Direct3D device of the process: made for an adapter, a device type and a display mode of
// the enumeration, with the renderer's default states; reset after a loss, scene brackets and the
// viewport. Textures and drawing take the device from here.
#include <d3d9.h>

struct KD3DAdapterInfo;
struct KD3DDeviceInfo;
struct KD3DModeInfo;

class KD3DDevice
{
public:
    KD3DDevice();
    ~KD3DDevice();

    // Releases any device, then makes one for the renderer's window; false with a debug-log line.
    bool Create(KD3DAdapterInfo* pAdapter, KD3DDeviceInfo* pDevice, KD3DModeInfo* pMode);
    void Release();
    // With the presentation parameters it was made with; false when the device refuses.
    bool Reset();
    // With those of another mode (the renderer's new window size or format).
    bool ResetWithMode(KD3DModeInfo* pMode);
    bool BeginScene();
    bool EndScene();
    bool IsInScene() const { return m_bInScene; }
    // Reaches the device only when the rectangle differs from the last one set since the device
    // was made or reset.
    void SetViewport(int nLeft, int nRight, int nTop, int nBottom, float fMinZ, float fMaxZ);
    void SetDefaultStates();

    IDirect3DDevice9* GetDevice() const { return m_pDevice; }
    const D3DCAPS9& GetCaps() const { return m_Caps; }
    const D3DVIEWPORT9& GetViewport() const { return m_Viewport; }
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_PresentParameters; }
    KD3DAdapterInfo* GetAdapter() const { return m_pAdapter; }
    KD3DDeviceInfo* GetDeviceInfo() const { return m_pDeviceInfo; }
    const KD3DModeInfo* GetMode() const { return m_pMode; }

private:
    void MakePresentParameters(const KD3DModeInfo& mode);

    IDirect3DDevice9* m_pDevice;
    D3DPRESENT_PARAMETERS m_PresentParameters;
    D3DCAPS9 m_Caps;
    KD3DAdapterInfo* m_pAdapter;               // records of the enumeration, not owned
    KD3DDeviceInfo* m_pDeviceInfo;
    KD3DModeInfo* m_pMode;
    RECT m_LastViewport;
    bool m_bViewportSet;                       // m_LastViewport holds a rectangle
    D3DVIEWPORT9 m_Viewport;
    bool m_bInScene;

    KD3DDevice(const KD3DDevice&) = delete;
    KD3DDevice& operator=(const KD3DDevice&) = delete;
};

extern KD3DDevice g_D3DDevice;
