/*
 * Runs the Direct3D 9 device from start to end: opens it on the main window, brackets each frame,
 * recovers from a lost device, and supplies the camera, vertex memory, gamma and light that the
 * drawing code uses. Create picks the device, resets it to a mode and only then makes the device
 * objects. BeginFrame is where a loss is repaired; m_bDeviceLost carries the news there from a
 * failed clear, scene end or present. The global g_nRenderMode, set from two render options,
 * decides between flat, orthographic and perspective handling, and the camera, projection and
 * screen-to-world code must agree on it.
 */
#include "KRepresentShell3.h"

#include <ddraw.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "D3DRenderWindow.h"
#include "D3DStates.h"
#include "D3DXMath.h"
#include "Diagnostics.h"
#include "EngineStart.h"
#include "JpegWriter.h"
#include "KD3DDevice.h"
#include "KD3DEnumeration.h"
#include "KTextCursor.h"
#include "PhysicalMemory.h"
#include "RepresentProjection.h"
#include "TextureFormats.h"

namespace
{
const int kVertexCapacity = VERTEX_BUFFER_CAPACITY;
const int kMaxGammaLevel = 100;
const int kStartGammaLevel = 50;
const LONG kFullScreenStyleMask = static_cast<LONG>(0xFF3FFFFF);   // the caption bits go
const std::uint64_t kRecommendedVideoMemory = 0x2000000;
const std::uint64_t kRecommendedPhysicalMemory = 0x8000000;
const DWORD kDirectDrawCapsSize = 380;

// The eye sits this far behind and above the camera point: the slant of the isometric mapping,
// 887/1024 of z against half of y.
const float kEyeBehind = 4000.0f;
// 2320 / 4000 = 0.58 is the tangent of about 30.1 degrees. Its sine, 0.50, shortens y on the
// ground and its cosine, 0.87, shortens z, which are the isometric factors; change one of the two
// distances alone and the slant no longer matches.
const float kEyeAbove = 2320.0f;
const float kPerspectiveFov = 0.13089970f;     // pi / 24
const float kAspectStretch = 1.37f;
const float kNearDepth = 1.0f;
const float kFarDepth = 20000.0f;

const char kNoDevice[] = "[D3DRender]Can't find any d3d devices to use!";
const char kNoMode[] = "[D3DRender]Can't find an appropriate display mode!";
const char kNoCreate[] = "[D3DRender]Couldn't create D3D Device!";

// The baseline every drawing operation returns to after it changed a state for one draw.
const KRenderStateValue kBaselineRenderStates[] = {
    {D3DRS_ALPHABLENDENABLE, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRS_ALPHATESTENABLE, FALSE},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_CULLMODE, D3DCULL_NONE},
    {D3DRS_STENCILENABLE, 0},
    {D3DRS_CLIPPING, 0},
    {D3DRS_CLIPPLANEENABLE, 0},
    {D3DRS_VERTEXBLEND, 0},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, 0},
    {D3DRS_FOGENABLE, 0},
    {D3DRS_LIGHTING, 0},
};

// Stage 0 multiplies the texture colour by the vertex colour but takes alpha from the texture
// alone, so a vertex's alpha has no effect under the baseline. Disabling stage 1 ends the chain.
const KStageStateValue kBaselineStageStates[] = {
    {0, D3DTSS_COLOROP, D3DTOP_MODULATE},
    {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
    {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_TEXCOORDINDEX, 0},
    {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
    {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
};

// A plain function around the COM method, so that g_pfnTestCooperativeLevel can point to it.
HRESULT AskDevice(IDirect3DDevice9* pDevice)
{
    return pDevice->TestCooperativeLevel();
}

// Without a DirectDraw object it returns false and leaves both figures as they were. When only the
// caps query fails it still returns true, with video memory 0, which RepresentIsModuleRecommended
// then finds too small.
bool ReadMemoryFigures(std::uint64_t& uVideoMemory, std::uint64_t& uPhysicalMemory)
{
    IDirectDraw7* pDirectDraw = nullptr;
    if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&pDirectDraw), IID_IDirectDraw7, nullptr)) ||
        !pDirectDraw)
        return false;
    static_assert(sizeof(DDCAPS) == kDirectDrawCapsSize, "DDCAPS of DirectDraw 7");
    DDCAPS driver = {};
    DDCAPS emulation = {};
    // DirectDraw reads dwSize to learn which layout it may fill, so it must be set before GetCaps;
    // the assertion above ties the number to the structure compiled in.
    driver.dwSize = emulation.dwSize = kDirectDrawCapsSize;
    const bool bCaps = SUCCEEDED(pDirectDraw->GetCaps(&driver, &emulation));
    pDirectDraw->Release();
    std::uint64_t uAvailable = 0;
    g_ReadPhysicalMemory(uAvailable, uPhysicalMemory);
    uVideoMemory = bCaps ? driver.dwVidMemTotal : 0;
    return true;
}

// Mode 1 is orthographic and mode 2 perspective; in mode 0 no view matrix is set.
bool IsCameraMode()
{
    return g_nRenderMode == 1 || g_nRenderMode == 2;
}
}

HRESULT (*g_pfnTestCooperativeLevel)(IDirect3DDevice9* pDevice) = &AskDevice;
bool (*g_pfnRepresentMemoryFigures)(std::uint64_t& uVideoMemory, std::uint64_t& uPhysicalMemory) = &ReadMemoryFigures;

iRepresentShell* Prax_CreateRepresentShell3()
{
    return new (std::nothrow) KRepresentShell3();
}

bool RepresentIsModuleRecommended()
{
    std::uint64_t uVideo = 0, uPhysical = 0;
    return g_pfnRepresentMemoryFigures(uVideo, uPhysical) && uVideo >= kRecommendedVideoMemory &&
           uPhysical >= kRecommendedPhysicalMemory;
}

bool g_IsRepresentShell3(iRepresentShell* pShell)
{
    return dynamic_cast<KRepresentShell3*>(pShell) != nullptr;
}

// Touches no device. The camera flags start as 3D without perspective, but g_nRenderMode is not
// set from them here: that happens when SetRenderOption is called with a known option.
KRepresentShell3::KRepresentShell3()
    : m_SavedGammaRamp(),
      m_bGammaSaved(false),
      m_bDeviceLost(false),
      m_nCameraOffsetX(0),
      m_nCameraOffsetY(0),
      m_pScreenVertices(nullptr),
      m_pWorldVertices(nullptr),
      m_nScreenVertexNext(0),
      m_nWorldVertexNext(0),
      m_bStreamOffsets(false),
      m_matView(),
      m_matViewInverse(),
      m_matProjection(),
      m_vEye(),
      m_vCamera(),
      m_bLighting(1),
      m_bCamera3D(1),
      m_bPerspective(0),
      m_nLightOriginX(0),
      m_nLightOriginY(0),
      m_LitVertices(kVertexCapacity)
{
    std::fill(&m_LightTable[0][0], &m_LightTable[0][0] + LIGHT_MAP_ROWS * LIGHT_MAP_COLUMNS, LIGHT_MAP_DEFAULT);
}

KRepresentShell3::~KRepresentShell3() {}

IDirect3DDevice9* KRepresentShell3::Device() const
{
    return g_D3DDevice.GetDevice();
}

// Everything made on the device goes before the device itself, and the deletion comes last because
// no member may be touched after it.
void KRepresentShell3::Release()
{
    ReleaseVertexBuffers();
    m_TextureCache.RemoveAll();
    // The fonts' state blocks go before the device they were recorded on.
    m_Fonts.ReleaseAll();
    ReleaseDirect3D();
    g_JpegShutdown();
    delete this;
}

// The render size is the client area of the main window, which must already exist; the width and
// height passed in go only to ResetDisplay, which ignores them.
bool KRepresentShell3::Create(int nWidth, int nHeight, bool bFullScreen, int /*nWindowStyle*/)
{
    if (!g_D3DEnumeration.Init())
        return false;
    g_hRenderWnd = g_GetMainHWnd();
    if (!g_hRenderWnd)
        return false;
    RECT client = {};
    GetClientRect(g_hRenderWnd, &client);
    // A client rectangle starts at 0, 0, so right and bottom are the width and height.
    g_nRenderWidth = client.right;
    g_nRenderHeight = client.bottom;
    g_bWindowed = !bFullScreen;
    if (bFullScreen)
        SetWindowLongA(g_hRenderWnd, GWL_STYLE, GetWindowLongA(g_hRenderWnd, GWL_STYLE) & kFullScreenStyleMask);

    KD3DAdapterInfo* pAdapter = nullptr;
    KD3DDeviceInfo* pDevice = g_D3DEnumeration.FindDevice(pAdapter);
    if (!pDevice)
    {
        ReleaseDirect3D();
        g_DebugLog(kNoDevice);
        return false;
    }
    KD3DModeInfo* pMode = g_D3DEnumeration.PickDefaultMode(pDevice, 16);
    if (!pMode)
    {
        ReleaseDirect3D();
        g_DebugLog(kNoMode);
        return false;
    }
    // Only a hardware device is accepted; another type ends the start without a log line.
    if (pDevice->deviceType != D3DDEVTYPE_HAL)
    {
        ReleaseDirect3D();
        return false;
    }
    if (!g_D3DDevice.Create(pAdapter, pDevice, pMode))
    {
        ReleaseDirect3D();
        g_DebugLog(kNoCreate);
        return false;
    }
    // The reset comes first because Direct3D 9 refuses to reset while default-pool resources
    // exist, and RestoreDeviceObjects creates two such buffers.
    if (!ResetDisplay(nWidth, nHeight, bFullScreen) || !RestoreDeviceObjects())
        return false;

    IDirect3DDevice9* pD3D = Device();
    pD3D->SetDialogBoxMode(FALSE);
    // The ramp must be read before SetGamma changes it, or ReleaseDirect3D would later put back
    // the renderer's own ramp instead of the desktop's.
    pD3D->GetGammaRamp(0, &m_SavedGammaRamp);
    m_bGammaSaved = true;
    SetGamma(kStartGammaLevel);
    g_JpegStartup();
    return true;
}

// Makes what a reset destroys and sets the states it returned to their defaults. Buffers are
// created only where the pointer is null, so a second call keeps existing ones. The view matrix is
// not set here; BeginFrame follows with ApplyCamera.
bool KRepresentShell3::RestoreDeviceObjects()
{
    IDirect3DDevice9* pD3D = Device();
    if (!pD3D)
        return false;
    D3DCAPS9 caps;
    // The caps are looked at only when the query succeeded; otherwise offsets count as unsupported
    // and each lock starts at the front of its buffer.
    m_bStreamOffsets = SUCCEEDED(pD3D->GetDeviceCaps(&caps)) && (caps.DevCaps2 & D3DDEVCAPS2_STREAMOFFSET) != 0;
    const DWORD uUsage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;
    if (!m_pScreenVertices)
    {
        m_nScreenVertexNext = 0;
        if (FAILED(pD3D->CreateVertexBuffer(kVertexCapacity * sizeof(KScreenVertex), uUsage, SCREEN_VERTEX_FVF,
                                            D3DPOOL_DEFAULT, &m_pScreenVertices, nullptr)))
            return false;
    }
    if (!m_pWorldVertices)
    {
        m_nWorldVertexNext = 0;
        if (FAILED(pD3D->CreateVertexBuffer(kVertexCapacity * sizeof(KWorldVertex), uUsage, WORLD_VERTEX_FVF,
                                            D3DPOOL_DEFAULT, &m_pWorldVertices, nullptr)))
            return false;
    }
    if (!RestoreFontObjects() || !m_TextureCache.OnResetDevice())
        return false;

    g_SetRenderStates(pD3D, kBaselineRenderStates);
    g_SetStageStates(pD3D, kBaselineStageStates);
    pD3D->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    pD3D->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    g_D3DDevice.SetViewport(0, g_nRenderWidth, 0, g_nRenderHeight, 0.0f, 1.0f);
    if (IsCameraMode())
    {
        // World vertices already carry world coordinates, so the world transform has nothing to
        // add.
        D3DMATRIX identity = {};
        identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
        pD3D->SetTransform(D3DTS_WORLD, &identity);
        SetProjection();
    }
    pD3D->SetPixelShader(nullptr);
    return true;
}

// Default-pool objects must be gone before this is called. On failure it gives up the device and
// the enumeration, not just the mode.
bool KRepresentShell3::ResetDisplay(int /*nWidth*/, int /*nHeight*/, bool /*bFullScreen*/)
{
    KD3DModeInfo* pMode = g_D3DEnumeration.PickDefaultMode(g_D3DDevice.GetDeviceInfo(), 16);
    if (!pMode || !g_D3DDevice.ResetWithMode(pMode))
    {
        ReleaseDirect3D();
        g_DebugLog(kNoMode);
        return false;
    }
    // Only two pixel layouts are told apart: a mode other than X1R5G5B5 is recorded as R5G6B5.
    g_nBackBufferFormat = pMode->format == D3DFMT_X1R5G5B5 ? D3DFMT_X1R5G5B5 : D3DFMT_R5G6B5;
    g_D3DDevice.SetDefaultStates();
    return true;
}

void KRepresentShell3::ReleaseVertexBuffers()
{
    if (m_pWorldVertices)
        m_pWorldVertices->Release();
    if (m_pScreenVertices)
        m_pScreenVertices->Release();
    // RestoreDeviceObjects recreates a buffer only if its pointer is null, and a second release
    // must find nothing.
    m_pWorldVertices = nullptr;
    m_pScreenVertices = nullptr;
}

// Must succeed before the device is reset. If the texture cache fails, the font objects are left
// alone and BeginFrame tries again on a later frame.
bool KRepresentShell3::InvalidateDeviceObjects()
{
    ReleaseVertexBuffers();
    if (!m_TextureCache.OnLostDevice())
        return false;
    ReleaseFontObjects();
    return true;
}

void KRepresentShell3::ReleaseDirect3D()
{
    IDirect3DDevice9* pD3D = Device();
    // The flag keeps a start that failed early from writing the zeroed ramp, which would turn the
    // display black. The ramp needs the device, so it goes back before the release.
    if (pD3D && m_bGammaSaved)
        pD3D->SetGammaRamp(0, D3DSGR_CALIBRATE, &m_SavedGammaRamp);
    g_D3DDevice.Release();
    g_D3DEnumeration.Release();
}

// False means nothing may be drawn this frame. The caller's clear flag and colour are ignored: the
// target is always cleared to black.
bool KRepresentShell3::BeginFrame(bool /*bClear*/, std::uint32_t /*uColour*/)
{
    IDirect3DDevice9* pD3D = Device();
    if (!pD3D || IsIconic(g_hRenderWnd))
        return false;
    const HRESULT hr = g_pfnTestCooperativeLevel(pD3D);
    if (FAILED(hr))
    {
        m_bDeviceLost = true;
        // D3DERR_DEVICENOTRESET says the device can be reset now; other failures, such as a device
        // still lost, can only be waited out until a later frame.
        if (hr != D3DERR_DEVICENOTRESET)
            return false;
        if (!InvalidateDeviceObjects() || !g_D3DDevice.Reset())
            return false;
    }
    // Also reached when the device answers well but an earlier clear, scene end or present failed,
    // so all objects are rebuilt then too. After a reset the second invalidation finds the buffers
    // already null. If restoring fails the flag stays set and the next frame tries again.
    if (m_bDeviceLost)
    {
        if (!InvalidateDeviceObjects() || !RestoreDeviceObjects())
            return false;
        // Cleared before ApplyCamera, because SetCamera returns at once while the flag is set and
        // the view matrix would stay lost.
        m_bDeviceLost = false;
        ApplyCamera();
    }
    if (FAILED(pD3D->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0)))
    {
        m_bDeviceLost = true;
        return false;
    }
    if (!g_D3DDevice.BeginScene())
        return false;
    m_TextureCache.BeginFrame();
    return true;
}

void KRepresentShell3::EndFrame()
{
    // When BeginFrame returned false there is no scene to close, so calling this anyway does
    // nothing.
    if (m_bDeviceLost || !g_D3DDevice.IsInScene())
        return;
    m_TextureCache.EndFrame(m_bCamera3D);
    // Present is skipped if the scene could not be ended. Either failure only sets the flag; the
    // repair waits for the next BeginFrame.
    if (!g_D3DDevice.EndScene() || FAILED(Device()->Present(nullptr, nullptr, nullptr, nullptr)))
        m_bDeviceLost = true;
}

// Hands out the buffer from front to back. With 28-byte vertices, uNext 100 and nCount 4, it locks
// 112 bytes at offset 2800 and moves uNext to 104. With uNext 2990 and nCount 20 the end is
// passed, so it starts again at 0. After S_OK the caller must fill and unlock the buffer.
HRESULT KRepresentShell3::LockVertices(IDirect3DVertexBuffer9* pBuffer, unsigned& uNext, UINT uStride, int nCount,
                                       void** ppVertices)
{
    if (!ppVertices)
        return E_INVALIDARG;
    *ppVertices = nullptr;
    IDirect3DDevice9* pD3D = Device();
    if (!pD3D || !pBuffer || nCount < 1 || nCount > kVertexCapacity)
        return E_INVALIDARG;
    const unsigned uCount = static_cast<unsigned>(nCount);
    // nCount was checked against the capacity above, so this unsigned subtraction cannot wrap
    // round.
    const unsigned uStart = m_bStreamOffsets && uNext <= kVertexCapacity - uCount ? uNext : 0;
    // Appending promises the driver that vertices still being drawn are not touched, so it need
    // not wait; starting again at 0 breaks that promise, hence the discard, which yields fresh
    // memory.
    HRESULT hr = pBuffer->Lock(uStart * uStride, uCount * uStride, ppVertices,
                               uStart > 0 ? D3DLOCK_NOOVERWRITE : D3DLOCK_DISCARD);
    if (FAILED(hr))
    {
        uNext = 0;
        return hr;
    }
    // The stream begins at the locked part, so draws count their vertices from 0 wherever the part
    // lies.
    hr = pD3D->SetStreamSource(0, pBuffer, uStart * uStride, uStride);
    if (FAILED(hr))
    {
        pBuffer->Unlock();
        *ppVertices = nullptr;
        // Starting at 0 makes the next lock discard instead of appending after a part that was
        // never used.
        uNext = 0;
        return hr;
    }
    uNext = uStart + uCount;
    return S_OK;
}

HRESULT KRepresentShell3::LockScreenVertices(int nCount, KScreenVertex** ppVertices)
{
    return LockVertices(m_pScreenVertices, m_nScreenVertexNext, sizeof(KScreenVertex), nCount,
                        reinterpret_cast<void**>(ppVertices));
}

HRESULT KRepresentShell3::LockWorldVertices(int nCount, KWorldVertex** ppVertices)
{
    return LockVertices(m_pWorldVertices, m_nWorldVertexNext, sizeof(KWorldVertex), nCount,
                        reinterpret_cast<void**>(ppVertices));
}

// While the device is lost the call is dropped whole, and the last accepted point is the one
// ApplyCamera puts back. The camera offsets are computed in every mode, since ScreenToWorld needs
// them in modes 0 and 1.
void KRepresentShell3::SetCamera(int x, int y, int z)
{
    if (m_bDeviceLost)
        return;
    m_vCamera = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    g_CameraForCentre(x, y, z, g_nRenderWidth, g_nRenderHeight, m_nCameraOffsetX, m_nCameraOffsetY);
    IDirect3DDevice9* pD3D = Device();
    if (!IsCameraMode() || !pD3D)
        return;
    m_vEye = {m_vCamera.x, m_vCamera.y + kEyeBehind, m_vCamera.z + kEyeAbove};
    const D3DVECTOR up = {0.0f, 0.0f, 1.0f};
    D3DXMatrixLookAtLH(&m_matView, &m_vEye, &m_vCamera, &up);
    pD3D->SetTransform(D3DTS_VIEW, &m_matView);
    // Kept for ScreenToWorld, which turns a ray from view space back into the world in perspective
    // mode.
    D3DXMatrixInverse(&m_matViewInverse, nullptr, &m_matView);
}

// Sends the stored point through SetCamera again. Floats hold whole numbers exactly up to
// 16,777,216, so coordinates within that range survive the trip.
void KRepresentShell3::ApplyCamera()
{
    SetCamera(static_cast<int>(m_vCamera.x), static_cast<int>(m_vCamera.y), static_cast<int>(m_vCamera.z));
}

void KRepresentShell3::SetProjection()
{
    const float fWidth = static_cast<float>(g_nRenderWidth);
    const float fHeight = static_cast<float>(g_nRenderHeight);
    // The height is held to at least 1 against division by zero. At 800 by 600 the result is 1.333
    // * 1.37 = 1.827.
    const float fAspect = fWidth / static_cast<float>(std::max(g_nRenderHeight, 1)) * kAspectStretch;
    if (g_nRenderMode == 2)
        D3DXMatrixPerspectiveFovLH(&m_matProjection, kPerspectiveFov, fAspect, kNearDepth, kFarDepth);
    else
        D3DXMatrixOrthoLH(&m_matProjection, fWidth, fHeight, kNearDepth, kFarDepth);
    if (IDirect3DDevice9* pD3D = Device())
        pD3D->SetTransform(D3DTS_PROJECTION, &m_matProjection);
}

// Replaces the screen point in pX and pY by the world point at height z. Modes 0 and 1 undo the
// isometric mapping with the camera offsets; only perspective needs the ray.
void KRepresentShell3::ScreenToWorld(int* pX, int* pY, int z)
{
    if (!pX || !pY)
        return;
    if (g_nRenderMode != 2)
    {
        g_ScreenToWorld(*pX, *pY, z, m_nCameraOffsetX, m_nCameraOffsetY);
        return;
    }
    // The ray through the screen point, in view space and then in the world, meets the plane at z.
    const D3DVIEWPORT9& viewport = g_D3DDevice.GetViewport();
    const D3DMATRIX& v = m_matViewInverse;
    const float fWidth = static_cast<float>(viewport.Width), fHeight = static_cast<float>(viewport.Height);
    // Pixel to the range -1 to 1, then divided by the projection's scale to give the offset at
    // view depth 1. In a view 800 wide, x = 400 gives 0, the centre of the view.
    const float vx = (2.0f * static_cast<float>(*pX) / fWidth - 1.0f) / m_matProjection._11;
    const float vy = (1.0f - 2.0f * static_cast<float>(*pY) / fHeight) / m_matProjection._22;
    const D3DVECTOR d = {vx * v._11 + vy * v._21 + v._31, vx * v._12 + vy * v._22 + v._32,
                         vx * v._13 + vy * v._23 + v._33};
    // For a camera point at the origin and the centre pixel, v._43 is 2320 and d.z about -0.50, so
    // t is about -4624 and y becomes 4000 - 4000 = 0, the camera point again. Within the view the
    // rays run at least 26 degrees downwards, so d.z does not reach 0.
    const float t = (v._43 - static_cast<float>(z)) / d.z;
    *pX = static_cast<int>(v._41 - d.x * t);
    *pY = static_cast<int>(v._42 - d.y * t);
}

void KRepresentShell3::SetRenderOption(int nOption, int nValue)
{
    switch (nOption)
    {
    case 0:
        m_bLighting = nValue != 0;
        break;
    case 1:
        m_bPerspective = static_cast<std::uint8_t>(nValue);
        break;
    case 2:
        m_bCamera3D = static_cast<std::uint8_t>(nValue);
        break;
    default:
        return;
    }
    // Perspective counts only with the 3D camera on: camera 0 gives mode 0 whatever the other flag
    // says, camera 1 gives 1 without perspective and 2 with it.
    g_nRenderMode = m_bCamera3D ? (m_bPerspective ? 2 : 1) : 0;
    // The new mode is already stored; the matrices follow when BeginFrame restores the device
    // objects and applies the camera.
    if (m_bDeviceLost)
        return;
    SetProjection();
    ApplyCamera();
}

bool KRepresentShell3::MakeGammaRamp(int nLevel, D3DGAMMARAMP& ramp)
{
    // As unsigned, a negative level becomes a huge number, so one comparison rejects both ends;
    // the ramp is then left unfilled.
    if (static_cast<unsigned>(nLevel) > kMaxGammaLevel)
        return false;
    // Level 50 gives a step of 256, the straight ramp from 0 to 65280. Level 0 gives 156 and ends
    // at 39780. Level 100 gives 356 and passes 65535 from entry 185 on, where the limit keeps the
    // 16-bit value from wrapping to dark.
    const unsigned uStep = 2 * static_cast<unsigned>(nLevel) + 156;
    for (unsigned i = 0; i < 256; ++i)
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<WORD>(std::min(i * uStep, 65535u));
    return true;
}

void KRepresentShell3::SetGamma(int nPercent)
{
    D3DGAMMARAMP ramp;
    IDirect3DDevice9* pD3D = Device();
    if (MakeGammaRamp(nPercent, ramp) && pD3D)
        pD3D->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp);
}

// The table is copied, so the caller may reuse its memory; it must hold as many bytes as
// m_LightTable, row by row. Null restores the default light but keeps the origin.
void KRepresentShell3::SetLightMap(int nOriginX, int nOriginY, const void* pTable)
{
    if (!pTable)
    {
        std::fill(&m_LightTable[0][0], &m_LightTable[0][0] + LIGHT_MAP_ROWS * LIGHT_MAP_COLUMNS, LIGHT_MAP_DEFAULT);
        return;
    }
    std::memcpy(m_LightTable, pTable, sizeof(m_LightTable));
    m_nLightOriginX = nOriginX;
    m_nLightOriginY = nOriginY;
}

// Blends bilinearly: first along x in the upper and lower pair of cells, then between the pairs
// along y. It does not look at the lighting option, unlike LightVertex.
std::uint32_t KRepresentShell3::SampleLight(int x, int y) const
{
    const int nSpanX = LIGHT_MAP_COLUMNS * LIGHT_MAP_CELL, nSpanY = LIGHT_MAP_ROWS * LIGHT_MAP_CELL;
    auto cell = [&](int p, int q) {
        const int dx = p - m_nLightOriginX, dy = q - m_nLightOriginY;
        // Tested before the division, which truncates toward zero and would put an offset of -5
        // into cell 0. Cells outside count as the default light, so the light fades to it at the
        // table's edge.
        if (dx < 0 || dy < 0 || dx >= nSpanX || dy >= nSpanY)
            return LIGHT_MAP_DEFAULT;
        return m_LightTable[dy / LIGHT_MAP_CELL][dx / LIGHT_MAP_CELL];
    };
    const std::uint32_t a = cell(x, y), b = cell(x + LIGHT_MAP_CELL, y);
    const std::uint32_t c = cell(x + LIGHT_MAP_CELL, y + LIGHT_MAP_CELL), d = cell(x, y + LIGHT_MAP_CELL);
    // Left of or above the origin the remainders are negative: the fractions stay in [0, 31/32].
    const float fx = static_cast<float>(((x - m_nLightOriginX) % LIGHT_MAP_CELL + LIGHT_MAP_CELL) % LIGHT_MAP_CELL) /
                     LIGHT_MAP_CELL;
    // With 32-unit cells an offset of -5 leaves remainder -5, becomes 27 and gives the fraction
    // 27/32.
    const float fy = static_cast<float>(((y - m_nLightOriginY) % LIGHT_MAP_CELL + LIGHT_MAP_CELL) % LIGHT_MAP_CELL) /
                     LIGHT_MAP_CELL;
    std::uint32_t uLight = 0xFF000000;
    for (int shift = 0; shift <= 16; shift += 8)
    {
        auto channel = [shift](std::uint32_t colour) { return static_cast<float>(colour >> shift & 0xFF); };
        // With fx 0.5, neighbours of 64 and 128 mix to 96.
        const float fBelow = channel(d) * (1.0f - fx) + channel(c) * fx;
        const float fAbove = channel(a) * (1.0f - fx) + channel(b) * fx;
        uLight |= static_cast<std::uint32_t>(fBelow * fy + fAbove * (1.0f - fy)) << shift;
    }
    return uLight;
}

// Takes the one cell under the vertex without mixing; smooth light comes from the device blending
// vertex colours across a triangle. The colour in the input vertex is replaced, not used.
void KRepresentShell3::LightVertex(KWorldVertex& out, const KWorldVertex& in, std::uint32_t uTint) const
{
    out = in;
    const int dx = static_cast<int>(in.x) - m_nLightOriginX;
    const int dy = static_cast<int>(in.y) - m_nLightOriginY;
    std::uint32_t uColour = LIGHT_MAP_DEFAULT;
    if (m_bLighting && dx >= 0 && dx < LIGHT_MAP_COLUMNS * LIGHT_MAP_CELL && dy >= 0 &&
        dy < LIGHT_MAP_ROWS * LIGHT_MAP_CELL)
        uColour = m_LightTable[dy / LIGHT_MAP_CELL][dx / LIGHT_MAP_CELL];
    // White is left out because dividing by 256 would darken it: 64 * 255 / 256 gives 63. A half
    // tint of 128 gives 32. Alpha stays that of the light; the tint's is not used.
    if (uTint != 0xFFFFFFFF)
    {
        std::uint32_t uTinted = uColour & 0xFF000000;
        for (int shift = 0; shift <= 16; shift += 8)
            uTinted |= ((uColour >> shift & 0xFF) * (uTint >> shift & 0xFF) / 256) << shift;
        uColour = uTinted;
    }
    out.colour = uColour;
}

void KRepresentShell3::SetViewSize(int /*nWidth*/, int /*nHeight*/) {}

void KRepresentShell3::SetImageCacheParams(int /*nTrimThreshold*/, int /*nTrimInterval*/) {}

// Reports the full count as taken, though the colours are not read.
int KRepresentShell3::SetAdjustColorList(const std::uint32_t* /*pColours*/, int nCount)
{
    return nCount;
}

bool KRepresentShell3::IsHardwareDevice()
{
    return true;
}

bool KRepresentShell3::PrefersCompactImages()
{
    return true;
}

// Looks only at the names and the device state; the images themselves are not compared or loaded.
bool KRepresentShell3::CheckImagePair(const char* pszA, const char* pszB)
{
    return pszA && pszA[0] && pszB && pszB[0] && !m_bDeviceLost;
}

// Keeps the bare pointer in a global and replaces an earlier sink; the sink must be cleared before
// it is destroyed.
int KRepresentShell3::SetInlinePicSink(IInlinePicEngineSink* pSink)
{
    g_pInlinePicSink = pSink;
    return 0;
}

int KRepresentShell3::ClearInlinePicSink(IInlinePicEngineSink* pSink)
{
    // Only the current sink is removed, so an old owner clearing late does not cut off a sink set
    // after its own.
    if (g_pInlinePicSink == pSink)
        g_pInlinePicSink = nullptr;
    return 0;
}
