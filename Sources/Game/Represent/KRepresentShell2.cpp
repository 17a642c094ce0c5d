/*
 * Drives the software renderer: text, picture records and shapes go to one canvas, which EndFrame
 * brings to the screen. Create comes first, then each frame runs BeginFrame, the draw calls and
 * EndFrame, and Release ends the object. World points are moved by the camera that SetCamera
 * stores; screen points go to the canvas as they are. Draw calls, queries and image locks share
 * one image cache, whose 16-bit and 32-bit blocks open with width and height as two 32-bit
 * integers, the pixels following. Queries fill a temporary picture record and let the painter look
 * it up.
 */
#include "KRepresentShell2.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "ColourFunctions.h"
#include "EncodedTextLines.h"
#include "EngineStart.h"
#include "JpegWriter.h"
#include "KBmpFile24.h"
#include "KFont2.h"
#include "RenderLog.h"
#include "RepresentProjection.h"
#include "RepresentRecords.h"
#include "SprFormat.h"
#include "iFont.h"

namespace
{
const int kCanvasNarrower = 10;      // the canvas leaves this much of the window's width
const int kCanvasWidthStep = 4;      // the engine's canvas gets a surface only for such widths

iFont* MakeFont2()
{
    return new (std::nothrow) KFont2();
}

// The code follows the packer g_RGB points at, 1 for 5-5-5 and 2 otherwise, so a caller of
// LockImage knows how to write its 16-bit pixels.
int ImageLockFormat()
{
    return g_RGB == &g_RGB555 ? 1 : 2;
}

// The alpha of the run that covers pixel nIndex of a frame: 0 for a transparent run, or when
// the runs end, are empty or run past the frame before reaching it.
int RunAlpha(const KPictureSource& frame, long nIndex)
{
    const unsigned char* p = frame.pRuns;
    const unsigned char* pEnd = reinterpret_cast<const unsigned char*>(frame.pFrame) + frame.nFrameBytes;
    long nLeft = static_cast<long>(frame.nWidth) * frame.nHeight;
    // A run is a count byte and an alpha byte, followed by count pixel bytes only when the alpha
    // is not 0. With runs (3, 0) and (2, 255), index 4 is past the first run, which ends at 3, and
    // falls in the second, which ends at 5, so the answer is 255.
    for (long nAt = 0; p + 2 <= pEnd;)
    {
        const int nCount = p[0];
        const int nAlpha = p[1];
        p += 2;
        if (nCount == 0 || nCount > nLeft)
            return 0;
        if (nIndex < nAt + nCount)
            return nAlpha;
        if (nAlpha)
            p += nCount;
        nAt += nCount;
        nLeft -= nCount;
    }
    return 0;
}

// A record that looks a picture up by name, as the draw calls do.
KDrawPicture PictureRecord(const char* pszName, int nImageType, int nFrame)
{
    KDrawPicture record = {};
    // A name longer than the field is cut to fit and still ends in a zero.
    std::snprintf(record.name, sizeof(record.name), "%s", pszName);
    record.imageType = static_cast<std::int16_t>(nImageType);
    // No cache position is known yet, so the lookup has to start from the name.
    record.cacheIndex = -1;
    record.frame = static_cast<std::int16_t>(nFrame);
    return record;
}

// The screen's pixels in the area as blue, green and red bytes, rows packed top row first: what
// the screen shows whatever its depth, presented by GDI or by DirectDraw.
bool CaptureScreen(const RECT& area, unsigned char* pBuffer)
{
    const int nWidth = static_cast<int>(area.right - area.left);
    const int nHeight = static_cast<int>(area.bottom - area.top);
    HDC hScreen = GetDC(nullptr);
    if (!hScreen)
        return false;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = nWidth;
    // A negative height makes the bitmap top-down, so its rows can be copied in order without
    // flipping.
    info.bmiHeader.biHeight = -nHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HDC hMemory = CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = hMemory ? CreateDIBSection(hScreen, &info, DIB_RGB_COLORS, &pBits, nullptr, 0) : nullptr;
    bool bCopied = false;
    if (hBitmap && pBits)
    {
        HGDIOBJ hOld = SelectObject(hMemory, hBitmap);
        bCopied = BitBlt(hMemory, 0, 0, nWidth, nHeight, hScreen, area.left, area.top, SRCCOPY) != 0;
        // GDI may hold drawing back in a batch; without the flush the bits read below could be
        // from before the BitBlt.
        GdiFlush();
        const size_t nRow = static_cast<size_t>(nWidth) * 3;
        // Bitmap rows are padded to a multiple of 4 bytes, while the caller's buffer is not: 5
        // pixels are 15 bytes there and 16 here.
        const size_t nStride = (nRow + 3) / 4 * 4;
        for (int y = 0; bCopied && y < nHeight; ++y)
            std::memcpy(pBuffer + y * nRow, static_cast<const unsigned char*>(pBits) + y * nStride, nRow);
        // A bitmap still selected into a device context cannot be deleted, so the old object goes
        // back first.
        SelectObject(hMemory, hOld);
    }
    if (hBitmap)
        DeleteObject(hBitmap);
    if (hMemory)
        DeleteDC(hMemory);
    ReleaseDC(nullptr, hScreen);
    return bCopied;
}
}

// Returns null when memory runs out. The shell is ended by its Release, which deletes it, and not
// by a delete of the caller's.
iRepresentShell* Prax_CreateRepresentShell2()
{
    return new (std::nothrow) KRepresentShell2();
}

// The painter keeps references to this shell's canvas and cache, so it draws on the same surface
// and finds the same images as the methods here.
KRepresentShell2::KRepresentShell2()
    : m_nCameraX(0), m_nCameraY(0), m_Painter(m_Canvas, m_ImageCache)
{
}

KRepresentShell2::~KRepresentShell2()
{
    // Blit surfaces and the canvas's surface go before the DirectDraw object that made them.
    m_ImageCache.Clear();
    m_Fonts.ReleaseAll();
    m_Canvas.Terminate();
    m_DirectDraw.Exit();
}

// Balances the JPEG start made in Create. The object is gone when this returns, so it must have
// come from new and no pointer to it may be used afterwards.
void KRepresentShell2::Release()
{
    m_Canvas.Terminate();
    g_JpegShutdown();
    delete this;
}

// The display mode is set before DirectDraw starts, and only that start decides the result; the
// canvas's outcome goes to the render log. A window width of 1024 gives a canvas of (1024 - 10) /
// 4 * 4 = 1012.
bool KRepresentShell2::Create(int nWidth, int nHeight, bool bFullScreen, int nWindowStyle)
{
    m_DirectDraw.Mode(bFullScreen ? 1 : 0, nWidth, nHeight);
    if (!m_DirectDraw.Init(nWindowStyle))
        return false;
    // A window width whose canvas width is no multiple of 4 still gets a canvas, a little narrower.
    const int nCanvasWidth = (nWidth - kCanvasNarrower) / kCanvasWidthStep * kCanvasWidthStep;
    const bool bCanvas = m_Canvas.Init(nCanvasWidth, nHeight);
    g_RenderDiagPrint("Represent2 Canvas.Init result=%d size=%dx%d desktopBpp=%lu mask16=0x%08lX", bCanvas ? 1 : 0,
                      nCanvasWidth, nHeight, m_DirectDraw.GetRGBBitCount(), m_DirectDraw.GetRGBBitMask16());
    m_ImageCache.Clear();
    m_ImageCache.Grow();
    g_JpegStartup();
    return true;
}

// A reset is a whole Create with window style 0. It empties the image cache too, so images made by
// CreateImage have to be made and filled again.
bool KRepresentShell2::ResetDisplay(int nWidth, int nHeight, bool bFullScreen)
{
    return Create(nWidth, nHeight, bFullScreen, 0);
}

// The font store is handed MakeFont2 and the canvas, so the fonts it makes are this renderer's own
// and draw on this shell's surface. The character set is ignored.
bool KRepresentShell2::LoadFont(const char* pszFontFile, int /*nCharSet*/, int nFontId)
{
    return m_Fonts.Load(pszFontFile, nFontId, &MakeFont2, &m_Canvas);
}

void KRepresentShell2::DrawText(int nFontId, const char* pszText, int nLength, int x, int y, std::uint32_t uColour,
                                int nLineWidth, int z, std::uint32_t uBorderColour)
{
    iFont* pFont = m_Fonts.Prepare(nFontId, uBorderColour);
    if (!pFont)
        return;
    // TEXT_Z_SCREEN marks x and y as screen positions already; with another z they are a world
    // point and are projected in place.
    if (z != TEXT_Z_SCREEN)
        g_WorldToScreen(x, y, z, m_nCameraX, m_nCameraY);
    pFont->DrawText(pszText, nLength, x, y, uColour, nLineWidth);
}

iFont* KRepresentShell2::PrepareEncodedText(int nFontId, const KTextOutParam& param, unsigned uBorderColour,
                                            KTextOutParam& placed)
{
    // The projection works on a copy, so the caller's parameters keep their world position and can
    // be passed again after the camera has moved. Drawing and locating both come through here and
    // so agree on where the text lies.
    placed = param;
    if (param.z != TEXT_Z_SCREEN)
        g_WorldToScreen(placed.x, placed.y, param.z, m_nCameraX, m_nCameraY);
    return m_Fonts.Prepare(nFontId, uBorderColour);
}

int KRepresentShell2::DrawEncodedText(int nFontId, KTextOutParam* pParam, const char* pszText, int nLength,
                                      int nLineWidth)
{
    KTextOutParam placed;
    iFont* pFont = pParam && m_Fonts.Find(nFontId) ? PrepareEncodedText(nFontId, *pParam, pParam->borderColour, placed)
                                                   : nullptr;
    if (!pFont)
        return 0;
    KTextCursor cursor;
    // The line width in pixels becomes a number of columns, each half the font id wide: 160 with
    // font id 16 gives 20.
    cursor.Init(pszText, nLength, nLineWidth * 2 / nFontId);
    return DrawEncodedTextLines(cursor, pFont, nFontId, placed);
}

void KRepresentShell2::SetViewSize(int nWidth, int nHeight)
{
    m_Canvas.SetViewSize(nWidth, nHeight);
}

// Hit-tests encoded text by laying it out as DrawEncodedText does. The cursor must be set up with
// the same line limit in both, or a point would be matched against other line breaks than those on
// the screen. The result is -1 when the parameters or the font are missing.
int KRepresentShell2::LocateEncodedText(int x, int y, int nFontId, KTextOutParam* pParam, const char* pszText,
                                        int nLength, int nLineWidth)
{
    KTextOutParam placed;
    iFont* pFont = pParam && m_Fonts.Find(nFontId) ? PrepareEncodedText(nFontId, *pParam, pParam->borderColour, placed)
                                                   : nullptr;
    if (!pFont)
        return -1;
    KTextCursor cursor;
    cursor.Init(pszText, nLength, nLineWidth * 2 / nFontId);
    return LocateEncodedTextPos(cursor, x, y, pFont, nFontId, placed);
}

bool KRepresentShell2::IsHardwareDevice()
{
    return false;
}

void KRepresentShell2::UnloadFont(int nFontId)
{
    m_Fonts.Unload(nFontId);
}

std::uint32_t KRepresentShell2::CreateImage(const char* pszName, int nWidth, int nHeight, int nImageType)
{
    return m_ImageCache.Create(pszName, nWidth, nHeight, nImageType);
}

void KRepresentShell2::RemoveImage(const char* pszName)
{
    m_ImageCache.Remove(pszName);
}

void KRepresentShell2::RemoveAllImages()
{
    m_ImageCache.Clear();
}

// Gives direct access to an image's pixels, with the size, pitch and format in pInfo when that is
// not null. On a display that is not 32-bit, a 16-bit image with a blit surface is locked in
// DirectDraw and stays so until UnlockImage, so each successful lock needs its unlock.
void* KRepresentShell2::LockImage(const char* pszName, KImageLockInfo* pInfo, int nImageType)
{
    std::uint32_t uId = 0;
    int nIndex = -1;
    int nType = -1;
    void* pSurface = nullptr;
    std::int32_t* pBlock = nullptr;
    // A 16-bit image may be loaded by this call, but a 32-bit one must already be in the cache and
    // really be of that type.
    if (nImageType == IMAGE_TYPE_BITMAP16)
        pBlock = static_cast<std::int32_t*>(m_ImageCache.FindOrLoad(pszName, uId, nIndex, 0, nImageType, &pSurface));
    else if (nImageType == IMAGE_TYPE_BITMAP32)
        pBlock = static_cast<std::int32_t*>(m_ImageCache.Find(pszName, uId, nIndex, &nType));
    if (!pBlock || (nImageType == IMAGE_TYPE_BITMAP32 && nType != IMAGE_TYPE_BITMAP32))
        return nullptr;
    // The two integers skipped are the width and height; without a locked surface the rows are
    // packed, so the pitch is just width times pixel size.
    void* pPixels = pBlock + 2;
    int nPitch = pBlock[0] * (nImageType == IMAGE_TYPE_BITMAP32 ? 4 : 2);
    // A blit surface of a 32-bit display has 32-bit pixels: the caller writes the 16-bit block
    // the lock info describes, and UnlockImage carries it into the surface.
    if (pSurface && m_DirectDraw.GetRGBBitCount() != 32)
    {
        DDSURFACEDESC desc = {};
        // DirectDraw checks dwSize and refuses a description that does not have it set.
        desc.dwSize = sizeof(desc);
        if (FAILED(static_cast<LPDIRECTDRAWSURFACE>(pSurface)->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
            return nullptr;
        pPixels = desc.lpSurface;
        // The driver chooses the pitch, which may be more than width times 2; callers must step
        // rows by it.
        nPitch = static_cast<int>(desc.lPitch);
    }
    if (pInfo)
        *pInfo = {pBlock[0], pBlock[1], nPitch, ImageLockFormat(), pPixels};
    return pPixels;
}

// Ends a LockImage by finding the surface again by name. Where the display is not 32-bit the
// surface itself was locked and is just unlocked; on a 32-bit display the caller wrote the 16-bit
// block, which is converted into the surface here.
void KRepresentShell2::UnlockImage(const char* pszName, void* /*pPixels*/)
{
    std::uint32_t uId = 0;
    int nIndex = -1;
    void* pSurface = nullptr;
    const std::int32_t* pBlock =
        static_cast<const std::int32_t*>(m_ImageCache.FindOrLoad(pszName, uId, nIndex, 0, IMAGE_TYPE_BITMAP16, &pSurface));
    if (!pBlock || !pSurface)
        return;
    LPDIRECTDRAWSURFACE pBlit = static_cast<LPDIRECTDRAWSURFACE>(pSurface);
    if (m_DirectDraw.GetRGBBitCount() != 32)
    {
        pBlit->Unlock(nullptr);
        return;
    }
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    if (FAILED(pBlit->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
        return;
    const bool b555 = g_RGB == &g_RGB555;
    // The smaller of the block's and the surface's size bounds the copy, so neither is overrun if
    // they differ.
    const int nWidth = std::min<int>(pBlock[0], static_cast<int>(desc.dwWidth));
    const int nHeight = std::min<int>(pBlock[1], static_cast<int>(desc.dwHeight));
    const std::uint16_t* pFrom = reinterpret_cast<const std::uint16_t*>(pBlock + 2);
    for (int y = 0; y < nHeight; ++y)
    {
        std::uint32_t* pTo = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(desc.lpSurface) +
                                                             static_cast<ptrdiff_t>(y) * desc.lPitch);
        for (int x = 0; x < nWidth; ++x)
        {
            const unsigned p = pFrom[static_cast<ptrdiff_t>(y) * pBlock[0] + x];
            // Each channel moves to the top of its byte and the low bits stay 0: a 5-6-5 pixel of
            // 0xFFFF becomes 0xF8FCF8, not 0xFFFFFF.
            const unsigned r = b555 ? (p >> 7) & 0xF8 : (p >> 8) & 0xF8;
            const unsigned g = b555 ? (p >> 2) & 0xF8 : (p >> 3) & 0xFC;
            pTo[x] = r << 16 | g << 8 | ((p << 3) & 0xF8);
        }
    }
    pBlit->Unlock(nullptr);
}

bool KRepresentShell2::GetImageInfo(const char* pszName, KImageInfo* pInfo, int nImageType)
{
    if (!pInfo || !pszName)
        return false;
    KDrawPicture record = PictureRecord(pszName, nImageType, 0);
    KPictureSource source;
    if (!m_Painter.Lookup(record, source))
        return false;
    // Only a sprite has a header to report; a bitmap or image counts as one still frame with one
    // direction and its centre at 0, 0.
    if (source.nType == IMAGE_TYPE_SPRITE)
    {
        const SPRHEAD& header = *source.pHeader;
        *pInfo = {header.Frames, header.Interval, header.Width, header.Height, header.CenterX, header.CenterY,
                  header.Directions};
    }
    else
        *pInfo = {1, 0, static_cast<std::uint16_t>(source.nWidth), static_cast<std::uint16_t>(source.nHeight), 0, 0, 1};
    return true;
}

bool KRepresentShell2::GetImageFrameInfo(const char* pszName, int nFrame, int* pOffset, int* pSize, int nImageType)
{
    // For 32-bit images the call succeeds without a lookup and leaves pOffset and pSize untouched,
    // so the caller must not read them as results.
    if (nImageType == IMAGE_TYPE_BITMAP32)
        return true;
    if (!pszName)
        return false;
    KDrawPicture record = PictureRecord(pszName, nImageType, nFrame);
    KPictureSource source;
    // The record holds the frame in 16 bits, where 70000 would turn into 4464; the range is tested
    // before the lookup so that no wrong frame is reported.
    if (nFrame < 0 || nFrame > INT16_MAX || !m_Painter.Lookup(record, source))
        return false;
    const bool bSprite = source.nType == IMAGE_TYPE_SPRITE;
    if (pOffset)
    {
        pOffset[0] = bSprite ? source.nOffsetX : 0;
        pOffset[1] = bSprite ? source.nOffsetY : 0;
    }
    if (pSize)
    {
        pSize[0] = source.nWidth;
        pSize[1] = source.nHeight;
    }
    return true;
}

// Takes x and y in the whole sprite or bitmap, and returns 0 for whatever cannot be looked up or
// lies outside.
int KRepresentShell2::GetImagePixelAlpha(const char* pszName, int nFrame, int x, int y, int nImageType)
{
    if (!pszName || nImageType == IMAGE_TYPE_BITMAP32 || nFrame < 0 || nFrame > INT16_MAX)
        return 0;
    KDrawPicture record = PictureRecord(pszName, nImageType, nFrame);
    KPictureSource source;
    if (!m_Painter.Lookup(record, source))
        return 0;
    // A 16-bit bitmap has no alpha of its own: it is solid inside its bounds.
    if (source.nType == IMAGE_TYPE_BITMAP16)
        return x >= 0 && x < source.nWidth && y >= 0 && y < source.nHeight ? 255 : 0;
    // A frame covers only part of its sprite, so the point is moved into the frame first. With
    // offset 10, 4 and a frame 20 wide, point 12, 5 becomes 2, 1 and run index 22.
    x -= source.nOffsetX;
    y -= source.nOffsetY;
    if (x < 0 || x >= source.nWidth || y < 0 || y >= source.nHeight)
        return 0;
    return RunAlpha(source, static_cast<long>(y) * source.nWidth + x);
}

void KRepresentShell2::SetImageCacheParams(int nTrimThreshold, int nTrimInterval)
{
    m_ImageCache.SetParams(nTrimThreshold, nTrimInterval);
}

bool KRepresentShell2::CheckImagePair(const char* /*pszA*/, const char* /*pszB*/)
{
    return false;
}

// Draws points, lines, rectangle frames and filled rectangles. The record size comes from the
// genre, and DrawPrimitives has already turned away genres whose size is 0.
void KRepresentShell2::DrawShapes(unsigned char* pRecords, int nCount, std::uint32_t uGenre, bool bScreenCoord)
{
    const size_t nStride = g_PrimitiveRecordSize(uGenre);
    for (int i = 0; i < nCount; ++i)
    {
        unsigned char* pRecord = pRecords + i * nStride;
        if (uGenre == DRAW_GENRE_POINT)
        {
            // The record is copied before projection; moving the caller's own record would shift
            // it again the next time it is drawn.
            KDrawPoint point = *reinterpret_cast<KDrawPoint*>(pRecord);
            if (!bScreenCoord)
                g_WorldToScreen(point.x, point.y, point.z, m_nCameraX, m_nCameraY);
            m_Canvas.DrawPixelAlpha(point.x, point.y, point.colour & 0xFFFFFF, point.colour >> 24);
            continue;
        }
        // Lines, frames and fills are all read in the line layout, the two points being opposite
        // corners for the rectangles.
        KDrawLine line = *reinterpret_cast<KDrawLine*>(pRecord);
        if (!bScreenCoord)
        {
            g_WorldToScreen(line.x1, line.y1, line.z1, m_nCameraX, m_nCameraY);
            g_WorldToScreen(line.x2, line.y2, line.z2, m_nCameraX, m_nCameraY);
        }
        // The top byte of a colour is its alpha and the rest is RGB: 0x80FF0000 is red at alpha
        // 128.
        const int nRgb = static_cast<int>(line.colour & 0xFFFFFF);
        const int nAlpha = static_cast<int>(line.colour >> 24);
        if (uGenre == DRAW_GENRE_LINE)
            m_Canvas.DrawLineAlpha(line.x1, line.y1, line.x2, line.y2, nRgb, nAlpha);
        else if (uGenre == DRAW_GENRE_RECT_FRAME)
        {
            m_Canvas.DrawLineAlpha(line.x1, line.y1, line.x2, line.y1, nRgb, nAlpha);
            m_Canvas.DrawLineAlpha(line.x1, line.y2, line.x2, line.y2, nRgb, nAlpha);
            m_Canvas.DrawLineAlpha(line.x1, line.y1, line.x1, line.y2, nRgb, nAlpha);
            m_Canvas.DrawLineAlpha(line.x2, line.y1, line.x2, line.y2, nRgb, nAlpha);
        }
        else
        {
            const int nFill = g_FillRectAlpha2D(line.colour);
            // A negative fill value means that nothing is drawn for this rectangle.
            if (nFill >= 0)
                m_Canvas.ClearAlpha(line.x1, line.y1, line.x2 - line.x1, line.y2 - line.y1, nRgb, nFill);
        }
    }
}

// Sorts a batch by genre: pictures and blits go to the painter, the rest to DrawShapes. One call
// carries records of a single genre, and an empty batch or a genre without a record size is
// dropped.
void KRepresentShell2::DrawPrimitives(int nCount, void* pRecords, std::uint32_t uGenre, bool bScreenCoord)
{
    if (m_DrawLog.Due())
        g_RenderDiagPrint("DrawPrimitives genre=%u count=%d", uGenre, nCount);
    if (!pRecords || nCount <= 0 || g_PrimitiveRecordSize(uGenre) == 0)
        return;
    unsigned char* pBytes = static_cast<unsigned char*>(pRecords);
    switch (uGenre)
    {
    case DRAW_GENRE_PICTURE:
    case DRAW_GENRE_PICTURE_PART:
    case DRAW_GENRE_PICTURE_EX:
        m_Painter.DrawPictures(pBytes, nCount, uGenre, bScreenCoord, m_nCameraX, m_nCameraY);
        break;
    case DRAW_GENRE_IMAGE_BLIT:
        // Blit records hold screen rectangles and have no world form, so a batch given in world
        // coordinates is ignored.
        if (bScreenCoord)
            m_Painter.BlitImages(pBytes, nCount);
        break;
    default:
        DrawShapes(pBytes, nCount, uGenre, bScreenCoord);
        break;
    }
}

// Only whole-picture records can be composed into an image; other genres are dropped without a
// result to tell the caller.
void KRepresentShell2::DrawPrimitivesToImage(int nCount, void* pRecords, std::uint32_t uGenre, const char* pszImage,
                                             std::uint32_t uImageId, std::int16_t* pCacheIndex)
{
    if (uGenre == DRAW_GENRE_PICTURE && pRecords && nCount > 0)
        m_Painter.DrawToImage(static_cast<unsigned char*>(pRecords), nCount, pszImage, uImageId, pCacheIndex);
}

void KRepresentShell2::ClearImage(const char* pszImage, std::uint32_t uImageId, int nCacheIndex)
{
    int nType = -1;
    std::int32_t* pBlock = static_cast<std::int32_t*>(m_ImageCache.Find(pszImage, uImageId, nCacheIndex, &nType));
    if (!pBlock)
        return;
    // The byte count depends on the type found: a 64 x 32 image takes 4096 bytes at 16 bits and
    // 8192 at 32. The width and height in front of the pixels are kept.
    const size_t nPixelBytes = nType == IMAGE_TYPE_BITMAP32 ? 4 : 2;
    std::memset(pBlock + 2, 0, static_cast<size_t>(pBlock[0]) * static_cast<size_t>(pBlock[1]) * nPixelBytes);
}

// The stored camera is worked out from the present view size. SetViewSize does not work it out
// again, so a new size takes effect on the camera at the next SetCamera.
void KRepresentShell2::SetCamera(int x, int y, int z)
{
    g_CameraForCentre(x, y, z, m_Canvas.GetWidth(), m_Canvas.GetHeight(), m_nCameraX, m_nCameraY);
}

bool KRepresentShell2::CopyScreenToImage(const char* pszImage, int nScreenX, int nScreenY, int nImageX, int nImageY,
                                         int nWidth, int nHeight)
{
    // The view may be set larger than the surface: nothing is read from outside the surface.
    const int nViewWidth = std::min(m_Canvas.GetWidth(), m_Canvas.GetSurfaceWidth());
    const int nViewHeight = std::min(m_Canvas.GetHeight(), m_Canvas.GetSurfaceHeight());
    // A rectangle that does not fit is refused, not clipped: in a view 800 wide, x 700 with width
    // 200 fails.
    if (nScreenX < 0 || nScreenY < 0 || nImageX < 0 || nImageY < 0 || nWidth < 0 || nHeight < 0 ||
        nScreenX + nWidth > nViewWidth || nScreenY + nHeight > nViewHeight)
        return false;
    std::uint32_t uId = 0;
    int nIndex = -1;
    int nType = -1;
    std::int32_t* pBlock = static_cast<std::int32_t*>(m_ImageCache.Find(pszImage, uId, nIndex, &nType));
    // The image must already be in the cache as a 16-bit one. These tests come before the canvas
    // is locked, so no early return leaves it locked.
    if (!pBlock || nType != IMAGE_TYPE_BITMAP16 || nImageX + nWidth > pBlock[0] || nImageY + nHeight > pBlock[1])
        return false;
    int nPitch = 0;
    const unsigned char* pCanvas = static_cast<const unsigned char*>(m_Canvas.LockCanvas(nPitch));
    if (!pCanvas)
        return false;
    // A 32-bit canvas gives its pixels to the image in the 16-bit layout of g_RGB.
    const bool bWide = m_DirectDraw.GetRGBBitCount() == 32;
    std::uint16_t* pImage = reinterpret_cast<std::uint16_t*>(pBlock + 2);
    for (int row = 0; row < nHeight; ++row)
    {
        const unsigned char* pFrom = pCanvas + static_cast<ptrdiff_t>(nScreenY + row) * nPitch;
        // Canvas rows are stepped by the pitch in bytes, image rows by the image's own width in
        // pixels.
        std::uint16_t* pTo = pImage + static_cast<ptrdiff_t>(nImageY + row) * pBlock[0] + nImageX;
        if (!bWide)
        {
            std::memcpy(pTo, pFrom + nScreenX * 2, static_cast<size_t>(nWidth) * 2);
            continue;
        }
        for (int column = 0; column < nWidth; ++column)
        {
            const unsigned char* p = pFrom + (nScreenX + column) * 4;
            // A 32-bit pixel lies in memory as blue, green, red and an unused byte, hence the
            // reversed order.
            pTo[column] = g_RGB(p[2], p[1], p[0]);
        }
    }
    m_Canvas.UnlockCanvas();
    return true;
}

// Readies the canvas for drawing; on false the frame should be skipped. The tests run in order: a
// minimised window stops everything, and the surfaces are restored before the canvas is prepared
// on them.
bool KRepresentShell2::BeginFrame(bool bClear, std::uint32_t uColour)
{
    if (IsIconic(g_GetMainHWnd()) || !m_DirectDraw.RestoreSurface() || !m_Canvas.PrepareFrame())
        return false;
    if (bClear)
        m_Canvas.FillCanvas(g_RGB((uColour >> 16) & 0xFF, (uColour >> 8) & 0xFF, uColour & 0xFF));
    return true;
}

void KRepresentShell2::EndFrame()
{
    m_Canvas.Changed(1);
    m_Canvas.UpdateScreen();
}

// Converts the point in place. A screen point matches many world points, so the caller picks the
// height with z.
void KRepresentShell2::ScreenToWorld(int* pX, int* pY, int z)
{
    if (pX && pY)
        g_ScreenToWorld(*pX, *pY, z, m_nCameraX, m_nCameraY);
}

// This renderer takes no light map; the call is accepted and does nothing.
void KRepresentShell2::SetLightMap(int /*nOriginX*/, int /*nOriginY*/, const void* /*pTable*/)
{
}

void KRepresentShell2::SetRenderOption(int /*nOption*/, int /*nValue*/)
{
}

// The sink is one global pointer, so setting a new one replaces whichever was set before.
int KRepresentShell2::SetInlinePicSink(IInlinePicEngineSink* pSink)
{
    g_pInlinePicSink = pSink;
    return 0;
}

int KRepresentShell2::ClearInlinePicSink(IInlinePicEngineSink* pSink)
{
    // Only the sink now in use is cleared, so an owner that goes late cannot remove one set after
    // it.
    if (g_pInlinePicSink == pSink)
        g_pInlinePicSink = nullptr;
    return 0;
}

// The part of the screen a screenshot takes: the window's client area as far as it is on the
// screen, its last row and column included; full screen, the view.
bool KRepresentShell2::ScreenArea(RECT& area) const
{
    const long nScreenWidth = static_cast<long>(m_DirectDraw.GetScreenWidth());
    const long nScreenHeight = static_cast<long>(m_DirectDraw.GetScreenHeight());
    if (m_DirectDraw.GetScreenMode() != 1)
    {
        area = {0, 0, std::min<long>(m_Canvas.GetWidth(), nScreenWidth),
                std::min<long>(m_Canvas.GetHeight(), nScreenHeight)};
        return area.right > 0 && area.bottom > 0;
    }
    const HWND hWindow = g_GetMainHWnd();
    if (!GetClientRect(hWindow, &area))
        return false;
    // The client rectangle starts at 0, 0 of the window, so both corners are moved to screen
    // coordinates before they are compared with the screen.
    POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
    ClientToScreen(hWindow, &corners[0]);
    ClientToScreen(hWindow, &corners[1]);
    area = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    if (area.left >= nScreenWidth || area.top >= nScreenHeight || area.right <= 0 || area.bottom <= 0)
        return false;
    // A window partly off the screen keeps its visible part: left -40 and right 600 become 0 and
    // 600.
    area.left = std::max(area.left, 0L);
    area.top = std::max(area.top, 0L);
    area.right = std::min(area.right, nScreenWidth);
    area.bottom = std::min(area.bottom, nScreenHeight);
    return area.right > area.left && area.bottom > area.top;
}

// Captures the screen area into a buffer of 3 bytes a pixel, 1,440,000 for 800 x 600, and writes
// it out. A nonzero nType gives a JPEG at nQuality; 0 gives a bitmap, for which the quality is not
// used.
bool KRepresentShell2::SaveScreenshot(const char* pszFile, int nType, int nQuality)
{
    RECT area;
    if (!pszFile || !pszFile[0] || !ScreenArea(area))
        return false;
    const int nWidth = static_cast<int>(area.right - area.left);
    const int nHeight = static_cast<int>(area.bottom - area.top);
    unsigned char* pBuffer = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(nWidth) * nHeight * 3));
    if (!pBuffer)
        return false;
    if (!CaptureScreen(area, pBuffer))
    {
        std::free(pBuffer);
        return false;
    }
    const bool bSaved = nType ? g_SaveJpeg24(pszFile, pBuffer, nWidth * 3, nWidth, nHeight, nQuality)
                              : KBmpFile24::SaveBuffer24(pszFile, pBuffer, nWidth * 3, nWidth, nHeight) != 0;
    std::free(pBuffer);
    return bSaved;
}

void KRepresentShell2::SetGamma(int /*nPercent*/)
{
}

int KRepresentShell2::SetAdjustColorList(const std::uint32_t* pColours, int nCount)
{
    return m_ImageCache.SetAdjustColorList(pColours, nCount);
}

bool KRepresentShell2::PrefersCompactImages()
{
    return false;
}
