/*
 * Sets up DirectDraw for a window or for full screen and carries frames through a back buffer to
 * the primary surface. Mode stores the wanted size and mode; Init then places the window, takes
 * the cooperative level, makes the two surfaces, reads their pixel format and attaches a clipper
 * to the primary. Per frame, BltToBackBuffer puts a drawn surface on the back buffer, and
 * UpdateScreen or UpdateScreenZoom copies that to the primary. Exit releases everything, and Init
 * calls it first when a DirectDraw object already exists. Setup steps return 0 on failure, which
 * ends Init.
 */
#include "KDirectDraw.h"

#include <initializer_list>

#include "Diagnostics.h"
#include "KWin32App.h"
#include "RenderDiag.h"

namespace
{
HWND s_hClipperWnd = nullptr;   // the window last given to a clipper

// The window frame adds these to the game's view.
const int kFrameWidth  = 6;
const int kFrameHeight = 25;

// Where a client tiles the desktop, by window style 2..8: column and row of the tile. Tiles of a
// view wider than 500 pixels are a full window apart, narrower ones overlap by half a frame.
struct KTile
{
    int nColumn;
    int nRow;
};
// One entry for each style from kFirstTiledStyle to kLastTiledStyle, indexed by style minus 2, so
// the tables and the two limits must change together. Wide views have four distinct places; styles
// 5 to 8 share the corner.
const KTile kWideTiles[]   = {{1, 0}, {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
const KTile kNarrowTiles[] = {{1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}};
const int   kFirstTiledStyle = 2;
const int   kLastTiledStyle  = 8;

// Nulls the pointer after releasing, so Exit can run again, as it does when the destructor follows
// an explicit call.
template <class T>
void Release(T*& object)
{
    if (object)
    {
        object->Release();
        object = nullptr;
    }
}

// DirectDraw rejects a description whose dwSize is not set; the zeroed rest lets callers fill in
// only the fields their flags name.
DDSURFACEDESC NewSurfaceDesc()
{
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    return desc;
}

// Reports both the code and the message, and returns 0 so that a setup step can pass it straight
// on as its own result.
int Fail(HRESULT result, const char* message)
{
    g_DDError(static_cast<int>(result));
    g_MessageBox("%s", message);
    return 0;
}

// Null means no surface or a failed lock, and then there is nothing to unlock. Only the address
// comes back; the row pitch of the back buffer is the one ReadPixelFormat stored.
void* LockWhole(LPDIRECTDRAWSURFACE surface)
{
    if (!surface)
        return nullptr;
    DDSURFACEDESC desc = NewSurfaceDesc();
    if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
        return nullptr;
    return desc.lpSurface;
}
}

KDirectDraw::KDirectDraw()
    : m_lpDirectDraw(nullptr),
      m_lpDDSPrimary(nullptr),
      m_lpDDSBack(nullptr),
      m_lpClipper(nullptr),
      m_dwScreenMode(1),
      m_dwScreenWidth(0),
      m_dwScreenHeight(0),
      m_dwScreenPitch(0),
      m_dwRGBBitCount(16),
      m_dwRGBBitMask16(0),
      m_dwRGBBitMask32(0)
{
    // The object made last becomes the global one; the destructor clears the global only if it
    // still points to the object being destroyed.
    g_pDirectDraw = this;
}

KDirectDraw::~KDirectDraw()
{
    Exit();
    if (g_pDirectDraw == this)
        g_pDirectDraw = nullptr;
}

// Needed before each Init: in a window, Init reads the size as the game's view to place the
// window, then overwrites it with the desktop's size.
void KDirectDraw::Mode(int fullScreen, int width, int height)
{
    m_dwScreenWidth  = static_cast<unsigned long>(width);
    m_dwScreenHeight = static_cast<unsigned long>(height);
    m_dwScreenMode   = fullScreen ? 0 : 1;
}

// A failure part way leaves what was already made in place, until Exit, the next Init or the
// destructor releases it.
int KDirectDraw::Init(int windowStyle)
{
    if (m_lpDirectDraw)
        Exit();
    PlaceWindow(windowStyle);

    HRESULT result = DirectDrawCreate(nullptr, &m_lpDirectDraw, nullptr);
    if (FAILED(result))
    {
        m_lpDirectDraw = nullptr;
        g_DDError(static_cast<int>(result));
        return 0;
    }
    if (m_dwScreenMode)
    {
        DDSURFACEDESC mode = NewSurfaceDesc();
        if (FAILED(m_lpDirectDraw->GetDisplayMode(&mode)))
            return 0;
        // In a window the desktop's depth can't be chosen, so any depth other than 16 or 32 bits
        // ends Init before a surface is made.
        if (mode.ddpfPixelFormat.dwRGBBitCount != 16 && mode.ddpfPixelFormat.dwRGBBitCount != 32)
            return 0;
    }
    DWORD level = m_dwScreenMode ? DDSCL_NORMAL : DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN;
    result = m_lpDirectDraw->SetCooperativeLevel(g_GetMainHWnd(), level);
    if (FAILED(result))
    {
        g_DDError(static_cast<int>(result));
        return 0;
    }

    if (m_dwScreenMode)
    {
        DDSURFACEDESC mode = NewSurfaceDesc();
        result = m_lpDirectDraw->GetDisplayMode(&mode);
        if (FAILED(result))
            return Fail(result, "DirectDraw : GetDisplayMode() Failed");
        // From here on the screen size is the desktop's, which makes the windowed back buffer as
        // large as the desktop.
        m_dwScreenWidth  = mode.dwWidth;
        m_dwScreenHeight = mode.dwHeight;
        m_dwScreenPitch  = static_cast<unsigned long>(mode.lPitch);
        if (!CreateWindowedSurfaces())
            return 0;
    }
    else
    {
        // The depth asked for is 16 from the constructor, or whatever SetPixelFormat stored in an
        // earlier Init.
        result = m_lpDirectDraw->SetDisplayMode(m_dwScreenWidth, m_dwScreenHeight, m_dwRGBBitCount);
        if (FAILED(result))
            return Fail(result, "DirectDraw : SetDisplayMode() Failed");
        if (!CreateFullScreenSurfaces())
            return 0;
    }
    // Both steps need the surfaces: the format is read from the back buffer, and the clipper is
    // attached to the primary.
    return ReadPixelFormat() && CreateClipper();
}

void KDirectDraw::PlaceWindow(int windowStyle)
{
    HWND window = g_GetMainHWnd();
    if (!m_dwScreenMode)
    {
        SetWindowLongA(window, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_SYSMENU);
        return;
    }
    SetWindowLongA(window, GWL_STYLE, WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);

    const int width  = static_cast<int>(m_dwScreenWidth);
    const int height = static_cast<int>(m_dwScreenHeight);
    int x = 0;
    int y = 0;
    // A view exactly 500 wide, or a style outside 2 to 8, stays in the top left corner.
    if (width != 500 && windowStyle >= kFirstTiledStyle && windowStyle <= kLastTiledStyle)
    {
        const bool wide  = width > 500;
        const KTile tile = (wide ? kWideTiles : kNarrowTiles)[windowStyle - kFirstTiledStyle];
        // An 800 by 600 view with style 4 takes tile (1, 1): x = 800 + 6 = 806, y = 600 + 25 =
        // 625. A 400 wide view with style 3 takes tile (2, 0): x = 2 * (400 + 3) = 806, y = 0.
        x = tile.nColumn * (width + (wide ? kFrameWidth : kFrameWidth / 2));
        y = tile.nRow * (height + kFrameHeight);
    }
    SetWindowPos(window, HWND_NOTOPMOST, x, y, width + kFrameWidth, height + kFrameHeight, SWP_NOACTIVATE);
}

int KDirectDraw::CreateWindowedSurfaces()
{
    DDSURFACEDESC desc = NewSurfaceDesc();
    desc.dwFlags        = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    HRESULT result = m_lpDirectDraw->CreateSurface(&desc, &m_lpDDSPrimary, nullptr);
    if (SUCCEEDED(result))
    {
        desc                = NewSurfaceDesc();
        // With no pixel format given, the surface takes the display's, so blits to the primary
        // need no conversion.
        desc.dwFlags        = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        desc.dwWidth        = m_dwScreenWidth;
        desc.dwHeight       = m_dwScreenHeight;
        result = m_lpDirectDraw->CreateSurface(&desc, &m_lpDDSBack, nullptr);
    }
    return SUCCEEDED(result) ? 1 : Fail(result, "DirectDraw : CreateSurface() Failed");
}

int KDirectDraw::CreateFullScreenSurfaces()
{
    DDSURFACEDESC desc     = NewSurfaceDesc();
    desc.dwFlags           = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps    = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    HRESULT result = m_lpDirectDraw->CreateSurface(&desc, &m_lpDDSPrimary, nullptr);
    if (SUCCEEDED(result))
    {
        // The back buffer belongs to the primary's chain and is fetched, not created.
        // GetAttachedSurface adds a reference, which Exit must release like any other.
        DDSCAPS caps = {DDSCAPS_BACKBUFFER};
        result = m_lpDDSPrimary->GetAttachedSurface(&caps, &m_lpDDSBack);
    }
    return SUCCEEDED(result) ? 1 : Fail(result, "DirectDraw : CreateSurface() Failed");
}

int KDirectDraw::ReadPixelFormat()
{
    DDSURFACEDESC desc = NewSurfaceDesc();
    HRESULT result = m_lpDDSBack->GetSurfaceDesc(&desc);
    if (FAILED(result))
        return Fail(result, "DirectDraw : GetSurfaceDesc() Failed");
    // Replaces the display mode's pitch with the back buffer's, the one that counts for whoever
    // writes to memory from LockBackBuffer.
    m_dwScreenPitch = static_cast<unsigned long>(desc.lPitch);
    const DDPIXELFORMAT& format = desc.ddpfPixelFormat;
    SetPixelFormat(format.dwRGBBitCount, format.dwRBitMask | format.dwGBitMask | format.dwBBitMask);
    return 1;
}

void KDirectDraw::SetPixelFormat(unsigned long bitCount, unsigned long colourMask)
{
    m_dwRGBBitCount  = bitCount;
    m_dwRGBBitMask16 = colourMask;
    // Bit 15 tells the 16-bit layouts apart: the ORed masks give 0xFFFF for 565 and 0x7FFF for
    // 555. A 32-bit display's 0xFFFFFF has the bit set too, so it takes the 565 branch.
    const bool is565 = (colourMask & 0x8000) != 0;
    m_dwRGBBitMask32 = is565 ? KBLEND_MASK_565 : KBLEND_MASK_555;
    g_RGB            = is565 ? &g_RGB565 : &g_RGB555;
}

int KDirectDraw::CreateClipper()
{
    HWND window = g_GetDrawHWnd();
    HRESULT result = m_lpDirectDraw->CreateClipper(0, &m_lpClipper, nullptr);
    if (SUCCEEDED(result))
        result = m_lpClipper->SetHWnd(0, window);
    if (SUCCEEDED(result))
    {
        s_hClipperWnd = window;
        // Windowed primaries cannot flip; the call only matters for the full-screen chain.
        m_lpDirectDraw->FlipToGDISurface();
        // With the clipper attached, blits to the primary reach only the visible part of the draw
        // window, though their coordinates are the screen's.
        result = m_lpDDSPrimary->SetClipper(m_lpClipper);
    }
    return SUCCEEDED(result) ? 1 : Fail(result, "DirectDraw : CreateClipper() Failed");
}

void KDirectDraw::Exit()
{
    // The display mode goes back first, while the DirectDraw object needed for the call still
    // exists.
    if (m_lpDirectDraw)
        m_lpDirectDraw->RestoreDisplayMode();
    Release(m_lpDDSBack);
    Release(m_lpDDSPrimary);
    Release(m_lpClipper);
    Release(m_lpDirectDraw);
}

// Returns 1 only when both surfaces are usable. Restore gives back the memory, not the picture, so
// the frame has to be drawn again afterwards.
int KDirectDraw::RestoreSurface()
{
    if (!m_lpDirectDraw || !m_lpDDSPrimary || !m_lpDDSBack)
        return 0;
    for (LPDIRECTDRAWSURFACE surface : {m_lpDDSPrimary, m_lpDDSBack})
    {
        HRESULT state = surface->IsLost();
        if (state == DDERR_SURFACELOST)
        {
            if (FAILED(surface->Restore()))
                return 0;
        }
        else if (FAILED(state))
            return 0;
    }
    return 1;
}

// The caller owns the surface and must release it. It lies in system memory, where the processor
// can read and write pixels cheaply, and has the display's pixel format.
LPDIRECTDRAWSURFACE KDirectDraw::CreateSurface(int width, int height)
{
    if (!m_lpDirectDraw)
        return nullptr;
    DDSURFACEDESC desc  = NewSurfaceDesc();
    desc.dwFlags        = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    desc.dwWidth        = static_cast<DWORD>(width);
    desc.dwHeight       = static_cast<DWORD>(height);
    LPDIRECTDRAWSURFACE surface = nullptr;
    if (FAILED(m_lpDirectDraw->CreateSurface(&desc, &surface, nullptr)))
        return nullptr;
    return surface;
}

// DirectDraw stretches when the two rectangles differ in size; a null rectangle stands for the
// whole surface.
void KDirectDraw::BltToBackBuffer(LPDIRECTDRAWSURFACE surface, RECT* dest, RECT* source)
{
    if (!m_lpDDSBack || !surface)
    {
        TQ_RENDER_DIAG("BackBuffer.Blt skipped: back=%p canvas=%p", static_cast<void*>(m_lpDDSBack),
                       static_cast<void*>(surface));
        return;
    }
    HRESULT result = m_lpDDSBack->Blt(dest, surface, source, DDBLT_WAIT, nullptr);
    TQ_RENDER_DIAG("BackBuffer.Blt hr=0x%08lX", static_cast<unsigned long>(result));
    if (FAILED(result))
        TQ_RENDER_DIAG("BackBuffer.Blt FAILED hr=0x%08lX", static_cast<unsigned long>(result));
}

void KDirectDraw::BltToFrontBuffer(LPDIRECTDRAWSURFACE surface, RECT* dest, RECT* source)
{
    if (m_lpDDSPrimary && surface)
        m_lpDDSPrimary->Blt(dest, surface, source, DDBLT_WAIT, nullptr);
}

void KDirectDraw::UpdateScreen(RECT* rect)
{
    if (!m_lpDDSPrimary)
    {
        TQ_RENDER_DIAG("UpdateScreen skipped: primary surface is NULL");
        return;
    }
    // The same rectangle serves as source and destination, so a picture must lie in the back
    // buffer at its screen position.
    HRESULT result = m_lpDDSPrimary->Blt(rect, m_lpDDSBack, rect, DDBLT_WAIT, nullptr);
    TQ_RENDER_DIAG("UpdateScreen primary.Blt hr=0x%08lX primary=%p back=%p", static_cast<unsigned long>(result),
                   static_cast<void*>(m_lpDDSPrimary), static_cast<void*>(m_lpDDSBack));
    if (FAILED(result))
        TQ_RENDER_DIAG("UpdateScreen primary.Blt FAILED hr=0x%08lX", static_cast<unsigned long>(result));
}

void KDirectDraw::UpdateScreenZoom(RECT* rect)
{
    if (!m_lpDDSPrimary)
    {
        TQ_RENDER_DIAG("Present skipped: primary surface is NULL");
        return;
    }
    // The null destination is the whole primary, so the rectangle is stretched over the full
    // screen: 800 by 600 on a 1600 by 1200 desktop doubles in size, and the clipper limits what
    // shows.
    HRESULT result = m_lpDDSPrimary->Blt(nullptr, m_lpDDSBack, rect, DDBLT_WAIT, nullptr);
    TQ_RENDER_DIAG("Present primary.Blt hr=0x%08lX primary=%p back=%p drawHwnd=%p",
                   static_cast<unsigned long>(result), static_cast<void*>(m_lpDDSPrimary),
                   static_cast<void*>(m_lpDDSBack), static_cast<void*>(g_GetDrawHWnd()));
    if (FAILED(result))
        TQ_RENDER_DIAG("Present FAILED hr=0x%08lX", static_cast<unsigned long>(result));
}

void KDirectDraw::FillBackBuffer(unsigned long colour)
{
    if (!m_lpDDSBack)
        return;
    DDBLTFX fx     = {};
    fx.dwSize      = sizeof(fx);
    // The fill value is written as it is, so it must already be in the surface's pixel format.
    fx.dwFillColor = colour;
    m_lpDDSBack->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

void* KDirectDraw::LockPrimaryBuffer()
{
    return LockWhole(m_lpDDSPrimary);
}

void KDirectDraw::UnLockPrimaryBuffer()
{
    if (m_lpDDSPrimary)
        m_lpDDSPrimary->Unlock(nullptr);
}

// Each successful lock needs its UnLockBackBuffer before the next blit, as DirectDraw refuses to
// blit a locked surface.
void* KDirectDraw::LockBackBuffer()
{
    return LockWhole(m_lpDDSBack);
}

void KDirectDraw::UnLockBackBuffer()
{
    if (m_lpDDSBack)
        m_lpDDSBack->Unlock(nullptr);
}

void KDirectDraw::SetClipperHWnd(HWND window)
{
    // Cheap to call for every frame: the clipper is touched only when the window differs from the
    // last one given.
    if (window == s_hClipperWnd)
        return;
    s_hClipperWnd = window;
    if (m_lpClipper)
        m_lpClipper->SetHWnd(0, window);
}

// Blocks the calling thread until the blank starts; without a DirectDraw object it returns at
// once.
void KDirectDraw::WaitForVerticalBlankBegin()
{
    if (m_lpDirectDraw)
        m_lpDirectDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
}

void KDirectDraw::WaitForVerticalBlankEnd()
{
    if (m_lpDirectDraw)
        m_lpDirectDraw->WaitForVerticalBlank(DDWAITVB_BLOCKEND, nullptr);
}
