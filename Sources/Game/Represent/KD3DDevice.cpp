/*
 * Owns the Direct3D device and tracks the scene and viewport state that goes with it. Create
 * builds the presentation parameters from a mode, makes the device and applies the default states;
 * Reset reuses those parameters, and ResetWithMode rebuilds them first. The scene flag and the
 * remembered viewport are cleared whenever the device is released or successfully reset, because
 * they describe only the current device state. The adapter, device and mode pointers are borrowed
 * from the enumeration and must not be used after it is released.
 */
#include "KD3DDevice.h"

#include <cstring>

#include "D3DRenderWindow.h"
#include "D3DStates.h"
#include "Diagnostics.h"
#include "KD3DEnumeration.h"

namespace
{
// Set up for flat drawing without depth test, culling, lighting or fog. The blend factors are
// already those of ordinary alpha blending, so drawing code need only switch ALPHABLENDENABLE on
// to use them.
const KRenderStateValue kRenderStates[] = {
    {D3DRS_FOGVERTEXMODE, D3DFOG_NONE},
    {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
    {D3DRS_FOGENABLE, FALSE},
    {D3DRS_MULTISAMPLEANTIALIAS, FALSE},
    {D3DRS_CULLMODE, D3DCULL_NONE},
    {D3DRS_ZENABLE, D3DZB_FALSE},
    {D3DRS_ZWRITEENABLE, FALSE},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
    {D3DRS_SPECULARENABLE, FALSE},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_DITHERENABLE, FALSE},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_ALPHABLENDENABLE, FALSE},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRS_COLORVERTEX, FALSE},
    {D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
    {D3DRS_NORMALIZENORMALS, FALSE},
    {D3DRS_CLIPPING, TRUE},
    {D3DRS_LIGHTING, FALSE},
    {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL},
    {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
    {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL},
};
}

KD3DDevice g_D3DDevice;

KD3DDevice::KD3DDevice()
    : m_pDevice(nullptr),
      m_PresentParameters(),
      m_Caps(),
      m_pAdapter(nullptr),
      m_pDeviceInfo(nullptr),
      m_pMode(nullptr),
      m_LastViewport(),
      m_bViewportSet(false),
      m_Viewport(),
      m_bInScene(false)
{
}

KD3DDevice::~KD3DDevice()
{
    Release();
}

// Reads g_bWindowed and g_hRenderWnd at the time of the call, so a change of either reaches the
// device only through Create or ResetWithMode, not through a plain Reset.
void KD3DDevice::MakePresentParameters(const KD3DModeInfo& mode)
{
    D3DPRESENT_PARAMETERS& p = m_PresentParameters;
    p = D3DPRESENT_PARAMETERS();
    p.BackBufferWidth = mode.width;
    p.BackBufferHeight = mode.height;
    p.BackBufferFormat = static_cast<D3DFORMAT>(mode.format);
    p.BackBufferCount = 1;
    // No multisampling is asked for, so the device's best type not above the request is none.
    p.MultiSampleType = D3DMULTISAMPLE_NONE;
    // The copy effect requires exactly one back buffer, which BackBufferCount above provides.
    p.SwapEffect = g_bWindowed ? D3DSWAPEFFECT_COPY : D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = g_hRenderWnd;
    p.Windowed = g_bWindowed ? TRUE : FALSE;
    p.EnableAutoDepthStencil = FALSE;
    p.Flags = 0;
    // Zero is required in a window; in full screen it leaves the choice of rate to Direct3D.
    p.FullScreen_RefreshRateInHz = 0;
    // Painting is paced by the main loop, not by the vertical retrace.
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
}

bool KD3DDevice::Create(KD3DAdapterInfo* pAdapter, KD3DDeviceInfo* pDevice, KD3DModeInfo* pMode)
{
    // The old device is gone even when the arguments turn out to be unusable and the call fails.
    Release();
    m_pAdapter = pAdapter;
    m_pDeviceInfo = pDevice;
    m_pMode = pMode;
    m_bInScene = false;
    IDirect3D9* pDirect3D = g_D3DEnumeration.GetDirect3D();
    if (!pAdapter || !pDevice || !pMode || !pDirect3D)
        return false;

    const bool bHardwareTnL = (pDevice->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    // Vertex processing falls back to software when the device lacks hardware transform and
    // lighting. The multithreaded flag makes Direct3D guard its own calls with a lock.
    const DWORD uBehaviour =
        (bHardwareTnL ? D3DCREATE_HARDWARE_VERTEXPROCESSING : D3DCREATE_SOFTWARE_VERTEXPROCESSING) |
        D3DCREATE_MULTITHREADED;
    MakePresentParameters(*pMode);
    if (FAILED(pDirect3D->CreateDevice(pAdapter->ordinal, pDevice->deviceType, g_hRenderWnd, uBehaviour,
                                       &m_PresentParameters, &m_pDevice)) ||
        !m_pDevice)
    {
        m_pDevice = nullptr;
        g_DebugLog("[D3DRender]Warning: Device create failed.");
        return false;
    }
    if (FAILED(m_pDevice->GetDeviceCaps(&m_Caps)))
    {
        Release();
        return false;
    }
    SetDefaultStates();
    if (pDevice->deviceType == D3DDEVTYPE_REF)
        g_DebugLog("[D3DRender]Warning: Couldnt' find any HAL devices, Using reference rasterizer");
    return true;
}

void KD3DDevice::Release()
{
    if (m_pDevice)
        m_pDevice->Release();
    m_pDevice = nullptr;
    m_pAdapter = nullptr;
    m_pDeviceInfo = nullptr;
    m_pMode = nullptr;
    m_bInScene = false;
    m_bViewportSet = false;
}

// Direct3D refuses a reset while resources in the default pool are still held, so callers release
// those first. A successful reset also returns render, stage and sampler states to Direct3D's
// defaults; SetDefaultStates is not called here.
bool KD3DDevice::Reset()
{
    if (!m_pDevice || FAILED(m_pDevice->Reset(&m_PresentParameters)))
        return false;
    m_bInScene = false;
    m_bViewportSet = false;
    return true;
}

bool KD3DDevice::ResetWithMode(KD3DModeInfo* pMode)
{
    if (!pMode)
        return false;
    // The mode and parameters are replaced before the attempt, so after a failure a later Reset
    // tries the new mode again.
    m_pMode = pMode;
    MakePresentParameters(*pMode);
    return Reset();
}

bool KD3DDevice::BeginScene()
{
    if (m_bInScene || !m_pDevice || FAILED(m_pDevice->BeginScene()))
        return false;
    m_bInScene = true;
    return true;
}

bool KD3DDevice::EndScene()
{
    if (!m_bInScene || !m_pDevice)
        return false;
    // Cleared before the call, so that even a failed EndScene lets the next BeginScene go ahead.
    m_bInScene = false;
    return SUCCEEDED(m_pDevice->EndScene());
}

void KD3DDevice::SetViewport(int nLeft, int nRight, int nTop, int nBottom, float fMinZ, float fMaxZ)
{
    // RECT is ordered left, top, right, bottom, unlike the parameters. The depth range takes no
    // part in the comparison.
    const RECT rect = {nLeft, nTop, nRight, nBottom};
    if (!m_pDevice || (m_bViewportSet && std::memcmp(&rect, &m_LastViewport, sizeof(rect)) == 0))
        return;
    // A call that fails keeps the rectangle, so it is not tried again until it changes.
    m_LastViewport = rect;
    m_bViewportSet = true;
    // Edges become origin and size: left 10 and right 110 give X 10 and Width 100.
    m_Viewport = {static_cast<DWORD>(nLeft), static_cast<DWORD>(nTop), static_cast<DWORD>(nRight - nLeft),
                  static_cast<DWORD>(nBottom - nTop), fMinZ, fMaxZ};
    if (FAILED(m_pDevice->SetViewport(&m_Viewport)))
        g_DebugLog("[D3DRender]IDirect3DDevice::SetCurrentViewport failed.");
}

void KD3DDevice::SetDefaultStates()
{
    if (!m_pDevice)
        return;
    g_SetRenderStates(m_pDevice, kRenderStates);
    g_SetStageStates(m_pDevice, g_ModulatedStages);
    m_pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    m_pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    // Unbinding also drops the device's reference to the texture that was set.
    m_pDevice->SetTexture(0, nullptr);
}
