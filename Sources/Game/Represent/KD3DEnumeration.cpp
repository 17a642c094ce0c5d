/*
 * Lists the adapters, their device types and the display modes each device can draw in, then picks
 * a device and mode for the renderer. Init fills the list, FindDevice chooses a device from it,
 * and PickDefaultMode chooses that device's mode from the render size and colour depth. The
 * pointers they hand out lead into this object's own storage, so another Init or a Release makes
 * those into the list invalid.
 */
#include "KD3DEnumeration.h"

#include <algorithm>
#include <cstring>

#include "D3DRenderWindow.h"
#include "Diagnostics.h"

namespace
{
const std::uint32_t kMinWidth = 640;
const std::uint32_t kMinHeight = 480;

// The full-screen formats the renderer can draw in, in the order their modes are listed.
const D3DFORMAT kModeFormats[] = {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_X8R8G8B8};

// Each adapter gets one record per entry, in this order. FindDevice accepts only HAL records, so
// REF ones are listed but not chosen there.
const struct
{
    D3DDEVTYPE type;
    const char* name;
} kDeviceTypes[] = {{D3DDEVTYPE_HAL, "HAL"}, {D3DDEVTYPE_REF, "REF"}};

IDirect3D9* CreateDirect3D(UINT uSdkVersion)
{
    return Direct3DCreate9(uSdkVersion);
}

bool HasHardwareTnL(const D3DCAPS9& caps)
{
    return (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
}

// Orders by the numeric format value first, which puts X8R8G8B8 (22) before R5G6B5 (23) and
// X1R5G5B5 (24), then by width and height. PickDefaultMode takes the first fit, so this order
// decides between formats of the same size.
bool ModeBefore(const KD3DModeInfo& a, const KD3DModeInfo& b)
{
    if (a.format != b.format)
        return a.format < b.format;
    if (a.width != b.width)
        return a.width < b.width;
    return a.height < b.height;
}

bool SameMode(const KD3DModeInfo& a, const KD3DModeInfo& b)
{
    return a.width == b.width && a.height == b.height && a.format == b.format;
}

// Whether a mode's format gives the colour depth asked for; in a window only the desktop's.
bool FormatFits(std::int32_t nFormat, int nDepth, std::int32_t nDesktopFormat)
{
    if (g_bWindowed)
        return nFormat == nDesktopFormat;
    if (nDepth == 16)
        return nFormat == D3DFMT_R5G6B5 || nFormat == D3DFMT_X1R5G5B5;
    if (nDepth == 24 || nDepth == 32)
        return nFormat == D3DFMT_X8R8G8B8 || nFormat == D3DFMT_R8G8B8;
    return true;
}
}

// Init makes its Direct3D object through this pointer, so it must not be null; Release gives up
// the reference it returned.
IDirect3D9* (*g_pfnDirect3DCreate9)(UINT uSdkVersion) = &CreateDirect3D;

KD3DEnumeration g_D3DEnumeration;

KD3DEnumeration::KD3DEnumeration() : m_pDirect3D(nullptr), m_DesktopMode(), m_WindowMode() {}

KD3DEnumeration::~KD3DEnumeration()
{
    Release();
}

// Starts from an empty list each time. Failing to read the desktop mode or finding no adapter
// releases everything again, so false leaves no Direct3D object behind.
bool KD3DEnumeration::Init()
{
    Release();
    m_pDirect3D = g_pfnDirect3DCreate9(D3D_SDK_VERSION);
    if (!m_pDirect3D)
        return false;
    if (FAILED(m_pDirect3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &m_DesktopMode)))
    {
        Release();
        return false;
    }
    const UINT uAdapters = m_pDirect3D->GetAdapterCount();
    for (UINT a = 0; a < uAdapters; ++a)
        EnumerateAdapter(a);
    if (m_Adapters.empty())
    {
        Release();
        return false;
    }
    return true;
}

void KD3DEnumeration::Release()
{
    // Destroys the records that FindDevice and PickDefaultMode point into, so a device made from
    // them must not use those pointers afterwards.
    m_Adapters.clear();
    if (m_pDirect3D)
        m_pDirect3D->Release();
    m_pDirect3D = nullptr;
}

void KD3DEnumeration::EnumerateAdapter(UINT uOrdinal)
{
    KD3DAdapterInfo adapter = {};
    adapter.ordinal = uOrdinal;
    m_pDirect3D->GetAdapterIdentifier(uOrdinal, 0, &adapter.identifier);

    // The adapter's current format comes first: the device check of that format decides whether
    // a device can draw in a window. Refresh rates are not told apart.
    D3DDISPLAYMODE current = {};
    m_pDirect3D->GetAdapterDisplayMode(uOrdinal, &current);
    // Index 0 stays the current format, which the desktopFormat test below relies on; other
    // formats are only appended, once each.
    std::vector<std::int32_t> formats = {static_cast<std::int32_t>(current.Format)};
    std::vector<KD3DModeInfo> modes;
    for (D3DFORMAT format : kModeFormats)
    {
        const UINT uCount = m_pDirect3D->GetAdapterModeCount(uOrdinal, format);
        for (UINT m = 0; m < uCount; ++m)
        {
            D3DDISPLAYMODE mode = {};
            if (FAILED(m_pDirect3D->EnumAdapterModes(uOrdinal, format, m, &mode)))
                continue;
            // The last field is a placeholder here, since modes are gathered per adapter; each
            // device's copy gets its own hardware flag below.
            const KD3DModeInfo info = {mode.Width, mode.Height, static_cast<std::int32_t>(mode.Format), 0};
            if (info.width < kMinWidth || info.height < kMinHeight ||
                std::any_of(modes.begin(), modes.end(), [&](const KD3DModeInfo& m) { return SameMode(m, info); }))
                continue;
            modes.push_back(info);
            if (std::find(formats.begin(), formats.end(), info.format) == formats.end())
                formats.push_back(info.format);
        }
    }
    std::sort(modes.begin(), modes.end(), ModeBefore);

    for (const auto& type : kDeviceTypes)
    {
        KD3DDeviceInfo device = {};
        device.deviceType = type.type;
        device.name = type.name;
        // Zeroed capabilities read as no hardware transform and lighting, and the device is still
        // listed.
        if (FAILED(m_pDirect3D->GetDeviceCaps(uOrdinal, type.type, &device.caps)))
            std::memset(&device.caps, 0, sizeof(device.caps));
        std::vector<std::int32_t> usable;
        for (std::int32_t format : formats)
        {
            const D3DFORMAT f = static_cast<D3DFORMAT>(format);
            // Display and back buffer share one format, and FALSE asks about full-screen use.
            if (SUCCEEDED(m_pDirect3D->CheckDeviceType(uOrdinal, type.type, f, f, FALSE)))
                usable.push_back(format);
        }
        const std::uint8_t uHardware = HasHardwareTnL(device.caps) ? 1 : 0;
        // Copying in sequence keeps the sorted order within each device's list.
        for (const KD3DModeInfo& mode : modes)
            if (std::find(usable.begin(), usable.end(), mode.format) != usable.end())
                device.modes.push_back({mode.width, mode.height, mode.format, uHardware});
        device.desktopFormat = std::find(usable.begin(), usable.end(), formats[0]) != usable.end();
        adapter.devices.push_back(device);
    }
    m_Adapters.push_back(adapter);
}

// In a window, an adapter whose HAL device cannot draw in its current format is passed over for
// the next one. pAdapter is output only and becomes null together with the result.
KD3DDeviceInfo* KD3DEnumeration::FindDevice(KD3DAdapterInfo*& pAdapter)
{
    for (KD3DAdapterInfo& adapter : m_Adapters)
        for (KD3DDeviceInfo& device : adapter.devices)
            if (device.deviceType == D3DDEVTYPE_HAL && (!g_bWindowed || device.desktopFormat))
            {
                pAdapter = &adapter;
                return &device;
            }
    pAdapter = nullptr;
    return nullptr;
}

KD3DModeInfo* KD3DEnumeration::PickDefaultMode(KD3DDeviceInfo* pDevice, int nDepth)
{
    if (!pDevice)
        return nullptr;
    const std::uint32_t uWidth = static_cast<std::uint32_t>(g_nRenderWidth);
    const std::uint32_t uHeight = static_cast<std::uint32_t>(g_nRenderHeight);
    // A window draws at its own size in the desktop's format, whatever modes the adapter lists.
    if (g_bWindowed && pDevice->desktopFormat)
    {
        // The returned pointer leads to a member, not to the device's list, so the next windowed
        // pick overwrites what it points to.
        m_WindowMode = {uWidth, uHeight, static_cast<std::int32_t>(m_DesktopMode.Format),
                        static_cast<std::uint8_t>(HasHardwareTnL(pDevice->caps))};
        return &m_WindowMode;
    }
    // The size must match exactly. At 800 by 600 in full screen, depth 16 takes R5G6B5 if listed
    // and X1R5G5B5 otherwise, while a depth other than 16, 24 or 32 takes the first format of that
    // size. No match gives null rather than a nearby mode.
    for (KD3DModeInfo& mode : pDevice->modes)
        if (mode.width == uWidth && mode.height == uHeight && FormatFits(mode.format, nDepth, static_cast<std::int32_t>(m_DesktopMode.Format)))
        {
            g_DebugLog("End PickDefaultMode: %dx%d", static_cast<int>(mode.width), static_cast<int>(mode.height));
            return &mode;
        }
    return nullptr;
}
