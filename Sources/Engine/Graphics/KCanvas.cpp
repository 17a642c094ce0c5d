/*
 * Owns an off-screen DirectDraw surface that is drawn on and then shown on the screen. Members
 * that cover a rectangle pack their arguments into a KDrawNode for DrawClipped, which clips, locks
 * the surface, runs a free drawing routine and unlocks. Lines, pixels and sprite outlines go
 * through DrawPoints, which only hands the routine the clip rectangle, and fills and surface
 * copies use Blt. Init has to succeed before anything can be drawn. UpdateScreen presents the
 * result, by GDI if that is switched on and works, otherwise through the back buffer.
 */
#include "KCanvas.h"

#include <algorithm>
#include <cstring>

#include "DrawBitmap.h"
#include "DrawFont.h"
#include "DrawPixel.h"
#include "DrawRect.h"
#include "DrawSprite.h"
#include "DrawSpriteBlend.h"
#include "DrawSpriteBorder.h"
#include "EngineSettings.h"
#include "KDirectDraw.h"
#include "KWin32App.h"
#include "PixelBlend.h"
#include "RenderDiag.h"

namespace
{
// The probe square painted on every presented frame with TQ_RENDER_PROBE=1: x and y in 32..63.
const int kProbeFirst = 32;
const int kProbeLast  = 63;
const unsigned long kInspectionPeriodMs = 5000;

bool ProbeOn()
{
    return g_RenderProbeSetting() != 0;
}

bool GdiPresentOn()
{
    return g_GdiPresentSetting() != 0;
}

DDSURFACEDESC NewSurfaceDesc()
{
    // DirectDraw refuses a description whose dwSize is not filled in, so the calls that need one
    // get it from here.
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    return desc;
}

HRESULT ColourFill(LPDIRECTDRAWSURFACE surface, RECT* rect, unsigned long colour, DWORD flags)
{
    DDBLTFX fx     = {};
    fx.dwSize      = sizeof(fx);
    fx.dwFillColor = colour;
    return surface->Blt(rect, nullptr, nullptr, DDBLT_COLORFILL | flags, &fx);
}

bool InProbe(unsigned long x, unsigned long y)
{
    return x >= kProbeFirst && x <= kProbeLast && y >= kProbeFirst && y <= kProbeLast;
}

// Pixel must match the surface's bit depth, because rows are indexed in pixels. The counts grow
// only when an inspection is due, while the square is painted whenever probe is set; one pass over
// the locked rows serves both.
template <class Pixel>
void InspectAndProbe(const DDSURFACEDESC& desc, unsigned long width, unsigned long height, bool due, bool probe,
                     unsigned& nonBlack, unsigned& checked)
{
    const DDPIXELFORMAT& format = desc.ddpfPixelFormat;
    // Bits outside the three masks, such as the top byte of a 32-bit pixel, must not make a black
    // pixel count as drawn.
    const unsigned long colourMask = format.dwRBitMask | format.dwGBitMask | format.dwBBitMask;
    const Pixel magenta = static_cast<Pixel>(format.dwRBitMask | format.dwBBitMask);
    unsigned char* bits = static_cast<unsigned char*>(desc.lpSurface);
    for (unsigned long y = 0; y < height; ++y)
    {
        Pixel* row = reinterpret_cast<Pixel*>(bits + static_cast<ptrdiff_t>(y) * desc.lPitch);
        for (unsigned long x = 0; due && x < width; ++x)
        {
            // The square painted on an earlier frame may still be there and would be counted as
            // drawing.
            if (probe && InProbe(x, y))
                continue;
            ++checked;
            nonBlack += (row[x] & colourMask) != 0;
        }
        // InProbe tests the row as well: for y = 10 the loop ends at once, for y = 40 it paints x
        // from 32 to 63, or to the last column of a narrower surface.
        for (unsigned long x = kProbeFirst; probe && InProbe(x, y) && x < width; ++x)
            row[x] = magenta;
    }
}
}

KCanvas::KCanvas()
    : m_lpDDSCanvas(nullptr),
      m_nWidth(0),
      m_nHeight(0),
      m_nSurfaceWidth(0),
      m_nSurfaceHeight(0),
      m_nMask16(0),
      m_nMask32(0),
      m_nScreenWidth(0),
      m_nScreenHeight(0),
      m_nScreenPitch(0),
      m_ClipRect{0, 0, 0, 0},
      m_bChanged(1),
      m_nScreenMode(1),
      m_nBitCount(0),
      m_pLockedBits(nullptr),
      m_nLockedPitch(0),
      m_nLockDepth(0)
{
    g_pCanvas = this;
}

// The global pointer is cleared only if it still names this canvas, since one built later may have
// taken it over.
KCanvas::~KCanvas()
{
    Terminate();
    if (g_pCanvas == this)
        g_pCanvas = nullptr;
}

// Can be called again, as the old surface is released first. The sizes and the clip rectangle are
// set even when no surface can be made, so only the return value tells success. The width must be
// a multiple of 4: 800 is accepted, 802 is refused without asking DirectDraw.
bool KCanvas::Init(int width, int height)
{
    Terminate();
    m_nWidth   = static_cast<unsigned long>(width);
    m_nHeight  = static_cast<unsigned long>(height);
    m_nSurfaceWidth  = m_nWidth;
    m_nSurfaceHeight = m_nHeight;
    m_ClipRect = {0, 0, width, height};
    const int aligned = width % 4 == 0;
    if (g_pDirectDraw && aligned && width > 0 && height > 0)
    {
        // These are copies taken once. UpdateBackBuffer clips against the screen size held here,
        // so a changed display is noticed only after another Init.
        m_nMask16       = g_pDirectDraw->GetRGBBitMask16();
        m_nMask32       = g_pDirectDraw->GetRGBBitMask32();
        m_nBitCount     = g_pDirectDraw->GetRGBBitCount();
        m_nScreenWidth  = static_cast<long>(g_pDirectDraw->GetScreenWidth());
        m_nScreenHeight = static_cast<long>(g_pDirectDraw->GetScreenHeight());
        m_nScreenPitch  = g_pDirectDraw->GetScreenPitch();
        m_nScreenMode   = g_pDirectDraw->GetScreenMode();
        m_lpDDSCanvas   = g_pDirectDraw->CreateSurface(width, height);
    }
    if (RenderDiagOn())
    {
        g_RenderDiagWrite("Canvas.Init surface=%p size=%dx%d widthAligned=%d directDraw=%p",
                          static_cast<void*>(m_lpDDSCanvas), width, height, aligned,
                          static_cast<void*>(g_pDirectDraw));
        if (m_lpDDSCanvas)
        {
            DDSURFACEDESC desc = NewSurfaceDesc();
            HRESULT result = m_lpDDSCanvas->GetSurfaceDesc(&desc);
            const DDPIXELFORMAT& format = desc.ddpfPixelFormat;
            g_RenderDiagWrite("Canvas description hr=0x%08lX bpp=%lu pitch=%ld masks=%08lX/%08lX/%08lX",
                              static_cast<unsigned long>(result), format.dwRGBBitCount, desc.lPitch,
                              format.dwRBitMask, format.dwGBitMask, format.dwBBitMask);
        }
    }
    return m_lpDDSCanvas != nullptr;
}

// One Unlock is enough at any depth, because LockCanvas locks the surface only for the outermost
// call. Clearing the depth lets a later Init start with no lock held, and a second Terminate finds
// nothing to release.
void KCanvas::Terminate()
{
    if (m_lpDDSCanvas)
    {
        if (m_nLockDepth > 0)
            m_lpDDSCanvas->Unlock(nullptr);
        m_lpDDSCanvas->Release();
        m_lpDDSCanvas = nullptr;
    }
    m_pLockedBits = nullptr;
    m_nLockDepth  = 0;
}

// Leaves the surface, its recorded size and the clip rectangle alone, so drawing is still bounded
// by the surface and not by the view.
void KCanvas::SetViewSize(int width, int height)
{
    m_nWidth  = static_cast<unsigned long>(width);
    m_nHeight = static_cast<unsigned long>(height);
}

void KCanvas::GetClipRect(RECT* rect) const
{
    if (rect)
        *rect = m_ClipRect;
}

// The clip rectangle never reaches outside the surface: every routine writes only inside it.
void KCanvas::SetClipRect(const RECT* rect)
{
    if (!rect)
        return;
    const long width  = static_cast<long>(m_nSurfaceWidth);
    const long height = static_cast<long>(m_nSurfaceHeight);
    // Left and top come first because they are the lower bounds for right and bottom. On a 640 x
    // 480 surface 700,10,600,50 becomes 640,10,640,50, which is empty and not inverted.
    m_ClipRect.left   = std::clamp(rect->left, 0L, width);
    m_ClipRect.top    = std::clamp(rect->top, 0L, height);
    m_ClipRect.right  = std::clamp(rect->right, m_ClipRect.left, width);
    m_ClipRect.bottom = std::clamp(rect->bottom, m_ClipRect.top, height);
}

// Locks nest: the first call locks the surface, later ones raise the depth and return the stored
// address and pitch. Each successful call needs one UnlockCanvas; after a failure pitch is not set
// and no unlock is due.
void* KCanvas::LockCanvas(int& pitch)
{
    if (!m_lpDDSCanvas)
        return nullptr;
    if (m_nLockDepth > 0)
    {
        ++m_nLockDepth;
        pitch = m_nLockedPitch;
        return m_pLockedBits;
    }
    DDSURFACEDESC desc = NewSurfaceDesc();
    HRESULT result = m_lpDDSCanvas->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    if (FAILED(result))
    {
        TQ_RENDER_DIAG("Canvas.Lock FAILED hr=0x%08lX", static_cast<unsigned long>(result));
        return nullptr;
    }
    pitch          = static_cast<int>(desc.lPitch);
    m_pLockedBits  = desc.lpSurface;
    m_nLockedPitch = pitch;
    m_nLockDepth   = 1;
    return desc.lpSurface;
}

void KCanvas::UnlockCanvas()
{
    // The decrement is the last test, so an unmatched call leaves the depth at 0, and only the
    // call that brings it down to 0 goes on to unlock.
    if (!m_lpDDSCanvas || m_nLockDepth == 0 || --m_nLockDepth > 0)
        return;
    m_pLockedBits = nullptr;
    m_lpDDSCanvas->Unlock(nullptr);
}

// Tells whether the surface can be used for this frame. A lost surface is restored here; another
// error gives false with no attempt at repair.
bool KCanvas::PrepareFrame()
{
    if (!m_lpDDSCanvas)
        return false;
    HRESULT state = m_lpDDSCanvas->IsLost();
    if (state != DDERR_SURFACELOST)
        return SUCCEEDED(state);
    if (FAILED(m_lpDDSCanvas->Restore()))
        return false;
    // Restore brings back the memory but not the picture, so the surface is made black before it
    // is used again.
    if (FAILED(ColourFill(m_lpDDSCanvas, nullptr, 0, DDBLT_WAIT)))
        return false;
    m_bChanged = 1;
    return true;
}

// The fill colour is a 16-bit one like every other colour member's: a 32-bit surface gets it
// widened (the blit leaves the unused top byte to the device).
unsigned long KCanvas::SurfaceColour(unsigned long colour) const
{
    return m_nBitCount == 32 ? Widen565(colour & 0xFFFF) & 0xFFFFFF : colour;
}

void KCanvas::FillCanvas(unsigned long colour)
{
    if (m_lpDDSCanvas)
        ColourFill(m_lpDDSCanvas, nullptr, SurfaceColour(colour), 0);
}

// Stays inside the clip rectangle, unlike FillCanvas, which fills the whole surface.
void KCanvas::Clear(int x, int y, int width, int height, unsigned long colour)
{
    KClipper clip;
    if (!m_lpDDSCanvas || !MakeClip(x, y, width, height, clip))
        return;
    RECT rect = {clip.nX, clip.nY, clip.nX + clip.nWidth, clip.nY + clip.nHeight};
    ColourFill(m_lpDDSCanvas, &rect, SurfaceColour(colour), 0);
}

// The whole source goes into rect and is stretched when the sizes differ. The clip rectangle is
// not applied.
void KCanvas::BltSurface(LPDIRECTDRAWSURFACE source, RECT* rect)
{
    if (m_lpDDSCanvas && source && rect)
        m_lpDDSCanvas->Blt(rect, source, nullptr, DDBLT_WAIT, nullptr);
}

// Cuts a request to the clip rectangle and records what was lost at the left, top and right, so
// that a routine can skip that part of its source. With a clip of 0 to 100 across, x = -10 and
// width 150 give nLeft 10, nX 0, nWidth 100 and nRight 40. On 0 nothing is visible and clip may be
// only partly worked out, so it must not be used.
int KCanvas::MakeClip(int x, int y, int width, int height, KClipper& clip) const
{
    clip = {x, y, width, height, 0, 0, 0};
    if (clip.nY < m_ClipRect.top)
    {
        clip.nTop = m_ClipRect.top - clip.nY;
        clip.nHeight -= clip.nTop;
        clip.nY = m_ClipRect.top;
    }
    if (clip.nHeight <= 0)
        return 0;
    // This also covers a request that starts below the clip rectangle: the difference is then
    // negative and the next test rejects it.
    if (clip.nHeight > m_ClipRect.bottom - clip.nY)
    {
        clip.nHeight = m_ClipRect.bottom - clip.nY;
        if (clip.nHeight <= 0)
            return 0;
    }
    if (clip.nX < m_ClipRect.left)
    {
        clip.nLeft = m_ClipRect.left - clip.nX;
        clip.nWidth -= clip.nLeft;
        clip.nX = m_ClipRect.left;
    }
    if (clip.nWidth <= 0)
        return 0;
    if (clip.nWidth > m_ClipRect.right - clip.nX)
    {
        clip.nRight = clip.nWidth - (m_ClipRect.right - clip.nX);
        clip.nWidth = m_ClipRect.right - clip.nX;
        return clip.nWidth > 0;
    }
    return 1;
}

// Uses the screen size, not the surface or the clip rectangle, and changes rect even when it
// returns 0. An empty rectangle still passes, as equal edges are accepted.
int KCanvas::RectClip(RECT& rect) const
{
    rect.left   = std::max(rect.left, 0L);
    rect.top    = std::max(rect.top, 0L);
    rect.right  = std::min(rect.right, m_nScreenWidth);
    rect.bottom = std::min(rect.bottom, m_nScreenHeight);
    return rect.right >= rect.left && rect.bottom >= rect.top;
}

// The inspection comes before presenting so that the probe square is in the picture that is shown.
// The back buffer is the fallback whenever PresentGdi returns false.
void KCanvas::UpdateScreen()
{
    TQ_RENDER_DIAG("Canvas.UpdateScreen surface=%p size=%dx%d", static_cast<void*>(m_lpDDSCanvas),
                   GetWidth(), GetHeight());
    if (RenderDiagOn() && m_lpDDSCanvas)
        InspectPixels();
    if (PresentGdi())
        return;
    UpdateBackBuffer(nullptr);
}

// Counts the non-black pixels now and then, and paints the probe square on every frame when asked:
// together they tell a black window caused by drawing from one caused by presenting.
void KCanvas::InspectPixels()
{
    static bool          s_bInspected = false;
    static unsigned long s_uLastInspection = 0;
    const unsigned long now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 it
    // gives 512 ms.
    const bool due   = !s_bInspected || now - s_uLastInspection >= kInspectionPeriodMs;
    const bool probe = ProbeOn();
    if (!due && !probe)
        return;

    DDSURFACEDESC desc = NewSurfaceDesc();
    HRESULT result = m_lpDDSCanvas->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    if (FAILED(result))
    {
        if (due)
        {
            TQ_RENDER_DIAG("Canvas pixel inspection Lock FAILED hr=0x%08lX", static_cast<unsigned long>(result));
            // A failed lock counts as an inspection too, so that it is logged once per period and
            // not on every frame.
            s_bInspected      = true;
            s_uLastInspection = now;
        }
        return;
    }
    unsigned nonBlack = 0;
    unsigned checked  = 0;
    const unsigned long bitCount = desc.ddpfPixelFormat.dwRGBBitCount;
    const unsigned long width    = std::min(desc.dwWidth, m_nSurfaceWidth);
    const unsigned long height   = std::min(desc.dwHeight, m_nSurfaceHeight);
    if (desc.lpSurface && bitCount == 16)
        InspectAndProbe<unsigned short>(desc, width, height, due, probe, nonBlack, checked);
    else if (desc.lpSurface && bitCount == 32)
        InspectAndProbe<unsigned long>(desc, width, height, due, probe, nonBlack, checked);
    HRESULT unlock = m_lpDDSCanvas->Unlock(nullptr);
    if (due)
    {
        TQ_RENDER_DIAG("Canvas pixels nonBlack=%u checked=%u bpp=%lu probe=%d unlock=0x%08lX", nonBlack, checked,
                       bitCount, probe ? 1 : 0, static_cast<unsigned long>(unlock));
        s_bInspected      = true;
        s_uLastInspection = now;
    }
}

// Copies the surface to the top left of the draw window's client area. It needs the setting,
// screen mode 1 and an existing window; false means this path is off or failed, and the caller
// presents the other way.
bool KCanvas::PresentGdi()
{
    if (!GdiPresentOn() || !g_pDirectDraw || g_pDirectDraw->GetScreenMode() != 1 || !m_lpDDSCanvas)
        return false;
    HWND window = g_GetDrawHWnd();
    RECT client;
    if (!IsWindow(window) || !GetClientRect(window, &client))
    {
        TQ_RENDER_DIAG("GDI invalid draw window=%p", static_cast<void*>(window));
        return false;
    }
    HDC surfaceDC = nullptr;
    HRESULT result = m_lpDDSCanvas->GetDC(&surfaceDC);
    if (FAILED(result))
    {
        TQ_RENDER_DIAG("GDI surface GetDC FAILED hr=0x%08lX", static_cast<unsigned long>(result));
        return false;
    }
    HDC windowDC = GetDC(window);
    if (!windowDC)
    {
        // Read at once, because releasing the surface's device context may replace the thread's
        // last error.
        const unsigned long error = GetLastError();
        m_lpDDSCanvas->ReleaseDC(surfaceDC);
        TQ_RENDER_DIAG("GDI window GetDC FAILED error=%lu", error);
        return false;
    }
    // The smallest of view, surface and client area is used, so the copy reads nothing beyond the
    // surface.
    const int width  = std::min({GetWidth(), GetSurfaceWidth(), static_cast<int>(client.right - client.left)});
    const int height = std::min({GetHeight(), GetSurfaceHeight(), static_cast<int>(client.bottom - client.top)});
    const BOOL copied = BitBlt(windowDC, 0, 0, width, height, surfaceDC, 0, 0, SRCCOPY);
    const unsigned long error = copied ? 0 : GetLastError();
    ReleaseDC(window, windowDC);
    HRESULT release = m_lpDDSCanvas->ReleaseDC(surfaceDC);
    TQ_RENDER_DIAG("GDI present copied=%d error=%lu size=%dx%d hwnd=%p main=%p release=0x%08lX", copied ? 1 : 0,
                   error, width, height, static_cast<void*>(window), static_cast<void*>(g_GetMainHWnd()),
                   static_cast<unsigned long>(release));
    return copied != 0;
}

// Presents part of the canvas, or the whole view when source is null. Both rectangles are trimmed
// by the same amounts, so the copy keeps its scale: if a window hangs 20 pixels over the left
// screen edge, dst.left is -20, src.left moves from 0 to 20 and dst.left becomes 0.
void KCanvas::UpdateBackBuffer(const RECT* source)
{
    if (!g_pDirectDraw)
        return;
    RECT src = source ? *source : RECT{0, 0, GetWidth(), GetHeight()};
    src.left   = std::max(src.left, 0L);
    src.top    = std::max(src.top, 0L);
    src.right  = std::min({src.right, static_cast<long>(GetWidth()), static_cast<long>(GetSurfaceWidth())});
    src.bottom = std::min({src.bottom, static_cast<long>(GetHeight()), static_cast<long>(GetSurfaceHeight())});

    RECT dst = src;
    g_ClientToScreen(&dst);
    if (dst.left < 0)
    {
        src.left -= dst.left;
        dst.left = 0;
    }
    if (dst.top < 0)
    {
        src.top -= dst.top;
        dst.top = 0;
    }
    if (dst.right > m_nScreenWidth)
    {
        src.right -= dst.right - m_nScreenWidth;
        dst.right = m_nScreenWidth;
    }
    if (dst.bottom > m_nScreenHeight)
    {
        src.bottom -= dst.bottom - m_nScreenHeight;
        dst.bottom = m_nScreenHeight;
    }
    // False for a window wholly outside the screen and for a source rectangle that the first trim
    // left empty.
    const bool valid = dst.right > dst.left && dst.bottom > dst.top;
    TQ_RENDER_DIAG("Canvas rectangle valid=%d src=%ld,%ld,%ld,%ld dst=%ld,%ld,%ld,%ld", valid ? 1 : 0, src.left,
                   src.top, src.right, src.bottom, dst.left, dst.top, dst.right, dst.bottom);
    if (!valid)
        return;
    g_pDirectDraw->BltToBackBuffer(m_lpDDSCanvas, &dst, &src);
    g_pDirectDraw->UpdateScreen(&dst);
}

// On true the surface stays locked and the caller must call UnlockCanvas; on false no lock is
// held. The target carries the clip rectangle, so a routine that gets no KClipper can still test
// its own points.
bool KCanvas::BeginPoints(KDrawTarget& target)
{
    int pitch = 0;
    void* bits = LockCanvas(pitch);
    if (!bits)
        return false;
    target = {bits, pitch, m_nBitCount == 32 ? 32 : 16, m_nMask32, m_ClipRect};
    return true;
}

// Clips once and locks once for the whole request.
template <class Routine>
void KCanvas::DrawClipped(const KDrawNode& node, Routine routine)
{
    KClipper clip;
    KDrawTarget target;
    // The order matters: a request that is wholly clipped returns before the surface is locked,
    // and a failed lock leaves nothing to undo.
    if (!MakeClip(node.m_nX, node.m_nY, node.m_nWidth, node.m_nHeight, clip) || !BeginPoints(target))
        return;
    routine(target, node, clip);
    UnlockCanvas();
}

template <class Routine>
void KCanvas::DrawPoints(Routine routine)
{
    KDrawTarget target;
    if (!BeginPoints(target))
        return;
    routine(target);
    UnlockCanvas();
}

void KCanvas::ClearAlpha(int x, int y, int width, int height, int rgb, int alpha)
{
    // The node's last two values carry what the routine needs: here a colour and an alpha, in
    // DrawFade a level, in DrawSpriteMixColor a colour and an amount.
    DrawClipped(KDrawNode(x, y, width, height, nullptr, nullptr, rgb, alpha), g_ClearAlpha);
}

void KCanvas::DotClear(int x, int y, int width, int height, int colour)
{
    DrawClipped(KDrawNode(x, y, width, height, nullptr, nullptr, colour, 0), g_DotClear);
}

void KCanvas::DrawAlphaRecImage(int x, int y, int width, int height, const void* pixels, int alpha, int copy)
{
    DrawClipped(KDrawNode(x, y, width, height, pixels, nullptr, 0, alpha),
                [copy](const KDrawTarget& target, const KDrawNode& node, const KClipper& clip) {
                    // The node has no place for copy, so the lambda brings it to the routine; the
                    // border colour and blend type further down travel the same way.
                    g_DrawAlphaRecImage(target, node, clip, copy);
                });
}

void KCanvas::DrawBitmap16(int x, int y, int width, int height, const void* pixels)
{
    DrawClipped(KDrawNode(x, y, width, height, pixels, nullptr, 0, 0), g_DrawBitmap16);
}

void KCanvas::DrawBitmap16mmx(int x, int y, int width, int height, const void* pixels)
{
    DrawBitmap16(x, y, width, height, pixels);
}

void KCanvas::DrawBitmap16win(int x, int y, int width, int height, const void* pixels)
{
    DrawClipped(KDrawNode(x, y, width, height, pixels, nullptr, 0, 0), g_DrawBitmap16win);
}

void KCanvas::DrawBitmap(int x, int y, int width, int height, const void* indices, const void* palette)
{
    DrawClipped(KDrawNode(x, y, width, height, indices, palette, 0, 0), g_DrawBitmap);
}

void KCanvas::DrawFade(int x, int y, int width, int height, int level)
{
    DrawClipped(KDrawNode(x, y, width, height, nullptr, nullptr, 0, level), g_DrawFade);
}

void KCanvas::DrawFont(int x, int y, int width, int height, int colour, int level, const void* glyph)
{
    DrawClipped(KDrawNode(x, y, width, height, glyph, nullptr, colour, level), g_DrawFont);
}

void KCanvas::DrawFontSolid(int x, int y, int width, int height, int colour, int level, const void* glyph)
{
    DrawClipped(KDrawNode(x, y, width, height, glyph, nullptr, colour, level), g_DrawFontSolid);
}

void KCanvas::DrawFontWithBorder(int x, int y, int width, int height, int colour, int /*ignored*/,
                                 const void* glyph, int borderColour)
{
    DrawClipped(KDrawNode(x, y, width, height, glyph, nullptr, colour, 0),
                [borderColour](const KDrawTarget& target, const KDrawNode& node, const KClipper& clip) {
                    g_DrawFontWithBorder(target, node, clip, borderColour);
                });
}

void KCanvas::DrawLine(int x1, int y1, int x2, int y2, int colour)
{
    // The captured references stay valid because DrawPoints runs the lambda before it returns.
    DrawPoints([&](const KDrawTarget& target) { g_DrawLine(target, x1, y1, x2, y2, colour); });
}

void KCanvas::DrawLineAlpha(int x1, int y1, int x2, int y2, int rgb, int alpha)
{
    DrawPoints([&](const KDrawTarget& target) { g_DrawLineAlpha(target, x1, y1, x2, y2, rgb, alpha); });
}

void KCanvas::DrawPixel(int x, int y, int colour)
{
    DrawPoints([&](const KDrawTarget& target) { g_DrawPixel(target, x, y, colour); });
}

void KCanvas::DrawPixelAlpha(int x, int y, int rgb, int alpha)
{
    DrawPoints([&](const KDrawTarget& target) { g_DrawPixelAlpha(target, x, y, rgb, alpha); });
}

// Common end of the sprite members that differ by mode. alpha is kept apart from the node's last
// value, which the two colour modes use for their amount; callers other than DrawSpriteAlpha pass
// 255.
void KCanvas::DrawSpriteMode(const KDrawNode& node, int mode, int alpha)
{
    DrawClipped(node, [mode, alpha](const KDrawTarget& target, const KDrawNode& request, const KClipper& clip) {
        g_DrawSprite(target, request, clip, mode, alpha);
    });
}

void KCanvas::DrawSprite(int x, int y, int width, int height, const void* runs, const void* palette)
{
    if (runs && palette)
        DrawSpriteMode(KDrawNode(x, y, width, height, runs, palette, 0, 0), SPRITE_PLAIN, 255);
}

void KCanvas::DrawSpriteAlpha(int x, int y, int width, int height, const void* runs, const void* palette,
                              int alpha)
{
    if (alpha > 0 && palette)
        DrawSpriteMode(KDrawNode(x, y, width, height, runs, palette, 0, 0), SPRITE_ALPHA, alpha);
}

void KCanvas::DrawSprite3LevelAlpha(int x, int y, int width, int height, const void* runs, const void* palette)
{
    if (runs && palette)
        DrawSpriteMode(KDrawNode(x, y, width, height, runs, palette, 0, 0), SPRITE_3LEVEL, 255);
}

void KCanvas::DrawSpriteMixColor(int x, int y, int width, int height, const void* runs, const void* palette,
                                 int colour, int amount)
{
    if (runs && palette)
        DrawSpriteMode(KDrawNode(x, y, width, height, runs, palette, colour, amount), SPRITE_MIXCOLOR, 255);
}

void KCanvas::DrawSpriteWithColor(int x, int y, int width, int height, const void* runs, const void* palette,
                                  int colour, int amount)
{
    if (runs && palette)
        DrawSpriteMode(KDrawNode(x, y, width, height, runs, palette, colour, amount), SPRITE_WITHCOLOR, 255);
}

void KCanvas::DrawSpriteBlendColor(int x, int y, int width, int height, const void* runs, const void* palette,
                                   int amount, int rgb, int blendType, int screen)
{
    // An amount of 0 or less draws nothing at all, not a plain sprite.
    if (amount <= 0)
        return;
    DrawClipped(KDrawNode(x, y, width, height, runs, palette, rgb, amount),
                [blendType, screen](const KDrawTarget& target, const KDrawNode& node, const KClipper& clip) {
                    g_DrawSpriteBlendColor(target, node, clip, blendType, screen);
                });
}

void KCanvas::DrawSpriteBorder(int x, int y, int width, int height, int colour, const void* runs)
{
    if (!runs)
        return;
    // An outline whose rectangle is cut on both sides is not drawn.
    KClipper clip;
    // clip serves only for this decision, as g_DrawSpriteBorder gets the uncut node and the clip
    // rectangle in target. With a clip of 0 to 100 across, a sprite from -5 to 105 is dropped,
    // while one from -5 to 60 is drawn.
    if (!MakeClip(x, y, width, height, clip) || (clip.nLeft > 0 && clip.nRight > 0))
        return;
    const KDrawNode node = KDrawNode(x, y, width, height, runs, nullptr, colour, 0);
    DrawPoints([&](const KDrawTarget& target) { g_DrawSpriteBorder(target, node); });
}
