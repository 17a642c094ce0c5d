#pragma once

// What the Direct3D renderer can run on: the Direct3D 9 object, its adapters, the two device types
// of each (hardware and reference) and the full-screen display modes each device can use; which
// device and which display mode the renderer takes for its window. One per process.
#include <d3d9.h>

#include <cstdint>
#include <vector>

struct KD3DModeInfo
{
    std::uint32_t width;
    std::uint32_t height;
    std::int32_t format;                       // the back buffer's D3DFORMAT
    std::uint8_t hardwareVertexProcessing;     // hardware transform and lighting in this format
};

struct KD3DDeviceInfo
{
    D3DDEVTYPE deviceType;                     // D3DDEVTYPE_HAL or D3DDEVTYPE_REF
    D3DCAPS9 caps;
    const char* name;                          // "HAL" or "REF"
    bool desktopFormat;                        // usable in the adapter's current format: in a window
    std::vector<KD3DModeInfo> modes;           // by format, width, height
};

struct KD3DAdapterInfo
{
    UINT ordinal;
    D3DADAPTER_IDENTIFIER9 identifier;
    std::vector<KD3DDeviceInfo> devices;       // hardware, then reference
};

// Makes the Direct3D 9 object; tests put a stand-in here.
extern IDirect3D9* (*g_pfnDirect3DCreate9)(UINT uSdkVersion);

class KD3DEnumeration
{
public:
    KD3DEnumeration();
    ~KD3DEnumeration();

    // Creates the Direct3D object anew and lists what it offers; false when there is no object,
    // no readable desktop mode or no adapter.
    bool Init();
    void Release();
    // The first hardware device, over the adapters in order, that can draw in a window when the
    // renderer is windowed; null when there is none.
    KD3DDeviceInfo* FindDevice(KD3DAdapterInfo*& pAdapter);
    // The display mode for the renderer's window and a colour depth (16, 24, 32 or any other for
    // any format); null when the device has none of that size.
    KD3DModeInfo* PickDefaultMode(KD3DDeviceInfo* pDevice, int nDepth);

    IDirect3D9* GetDirect3D() const { return m_pDirect3D; }
    const D3DDISPLAYMODE& GetDesktopMode() const { return m_DesktopMode; }
    const std::vector<KD3DAdapterInfo>& GetAdapters() const { return m_Adapters; }

private:
    void EnumerateAdapter(UINT uOrdinal);

    IDirect3D9* m_pDirect3D;
    D3DDISPLAYMODE m_DesktopMode;              // of the default adapter
    std::vector<KD3DAdapterInfo> m_Adapters;
    KD3DModeInfo m_WindowMode;                 // the mode PickDefaultMode makes for a window

    KD3DEnumeration(const KD3DEnumeration&) = delete;
    KD3DEnumeration& operator=(const KD3DEnumeration&) = delete;
};

extern KD3DEnumeration g_D3DEnumeration;
