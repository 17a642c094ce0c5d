/*
 * Fills one picture record from the layout or from calls and hands it to the renderer on each
 * paint, at the window's absolute corner. Init and SetImage may both ask the renderer for the
 * picture's size, so the name and type must be in the record before that query. Changing the frame
 * touches only the record and shows at the next paint. Hit testing starts from the base window's
 * answer and can refine it by the alpha of the current frame.
 */
#include "KWndImage.h"

#include <cstring>

#include "AppShells.h"
#include "KIniFile.h"
#include "UiClock.h"
#include "iRepresentShell.h"

namespace
{
void CopyName(char (&name)[REPRESENT_PICTURE_NAME_SIZE], const char* pszFile)
{
    // A null file becomes an empty name. strncpy writes no terminator when the name fills the
    // count, so the last byte is set separately.
    std::strncpy(name, pszFile ? pszFile : "", sizeof(name) - 1);
    name[sizeof(name) - 1] = 0;
}

// The record shows the named picture of the type: a bitmap is drawn by copy, a sprite by alpha.
void SetPictureType(KImageDrawRecord& record, int nImgType)
{
    const bool bBitmap = nImgType == 1;
    record.imageType = bBitmap ? IMAGE_TYPE_BITMAP16 : IMAGE_TYPE_SPRITE;
    record.renderStyle = bBitmap ? RENDER_STYLE_COPY : RENDER_STYLE_ALPHA;
}
}

KWndImage::KWndImage()
{
    m_Image.Reset();
    m_EffectImage.Reset();
}

KWndImage::~KWndImage()
{
}

int KWndImage::Init(KIniFile* pIni, const char* pszSection)
{
    if (!KWndWindow::Init(pIni, pszSection))
        return 0;
    int nValue = 0;
    pIni->GetInteger(pszSection, "Trans", 0, &nValue);
    if (nValue)
        m_uFlags |= WNDIMG_S_TRANSPARENT_HIT;
    else
        m_uFlags &= ~WNDIMG_S_TRANSPARENT_HIT;
    pIni->GetInteger(pszSection, "ImgType", 0, &nValue);
    SetPictureType(m_Image, nValue);
    if (nValue == 1)
        m_uFlags &= ~WNDIMG_S_TRANSPARENT_HIT;   // bitmaps have no alpha to test

    m_Image.nFrameCount = 0;
    m_Image.nInterval = 0;
    m_Image.uLastStep = 0;
    pIni->GetString(pszSection, "Image", "", m_Image.name, sizeof(m_Image.name));
    m_Image.nameId = 0;
    m_Image.cacheIndex = -1;
    // -1 stands for a missing key and leaves the record's frame as it was.
    pIni->GetInteger(pszSection, "Frame", -1, &nValue);
    if (nValue != -1)
        m_Image.frame = static_cast<std::int16_t>(nValue);

    // Only the missing side is filled in: width 40 and height 0 with a 64 by 32 picture give 40 by
    // 32.
    if ((m_nWidth == 0 || m_nHeight == 0) && g_pRepresentShell)
    {
        KImageInfo info = {};
        if (g_pRepresentShell->GetImageInfo(m_Image.name, &info, m_Image.imageType))
        {
            if (m_nWidth == 0)
                m_nWidth = info.width;
            if (m_nHeight == 0)
                m_nHeight = info.height;
        }
    }

    m_EffectImage.nFrameCount = 0;
    m_EffectImage.cacheIndex = -1;
    m_EffectImage.imageType = IMAGE_TYPE_SPRITE;
    m_EffectImage.nameId = 0;
    pIni->GetString(pszSection, "EffectImage", "", m_EffectImage.name, sizeof(m_EffectImage.name));
    return 1;
}

int KWndImage::PixelHit(int x, int y)
{
    // The renderer wants picture coordinates: with the control at (100, 50), the point (110, 55)
    // is tested as (10, 5).
    return g_pRepresentShell->GetImagePixelAlpha(m_Image.name, m_Image.frame, x - m_nAbsoluteLeft,
                                                 y - m_nAbsoluteTop, m_Image.imageType);
}

// An ordinary window must pass the base test before its pixel is looked at. A dummy window that
// the base test turned down can still be hit, but only while visible and with the pixel test on.
// The alpha itself is the result, so 0 is a miss.
int KWndImage::PtInWindow(int x, int y)
{
    const int r = KWndWindow::PtInWindow(x, y);
    const bool bPixelTest = (m_uFlags & WNDIMG_S_TRANSPARENT_HIT) && g_pRepresentShell;
    const bool bDummy = (m_uFlags & WND_S_DUMMY) != 0;
    if (r && !bDummy)
        return bPixelTest ? PixelHit(x, y) : r;
    if (!r && IsVisible() && bDummy)
        return bPixelTest ? PixelHit(x, y) : 0;
    return r;
}

void KWndImage::PaintWindow()
{
    KWndWindow::PaintWindow();
    if (!g_pRepresentShell)
        return;
    m_Image.x = m_nAbsoluteLeft;
    m_Image.y = m_nAbsoluteTop;
    g_pRepresentShell->DrawPrimitives(1, &m_Image, DRAW_GENRE_PICTURE, true);
}

void KWndImage::SetImage(short nType, const char* pszFile, bool bAdjustSize)
{
    m_Image.imageType = nType;
    CopyName(m_Image.name, pszFile);
    m_Image.frame = 0;
    m_Image.nFrameCount = 0;
    m_Image.nameId = 0;
    m_Image.uLastStep = g_GetUiTickCount();
    if (!bAdjustSize || !g_pRepresentShell)
        return;
    KImageInfo info = {};
    // When the query fails, the control keeps its old size and the frame count stays 0.
    if (!g_pRepresentShell->GetImageInfo(m_Image.name, &info, m_Image.imageType))
        return;
    SetSize(info.width, info.height);
    m_Image.nFrameCount = info.frameCount;
}

void KWndImage::ClearImage()
{
    m_Image.name[0] = 0;
    m_Image.nFrameCount = 0;
    m_Image.nameId = 0;
    m_Image.uLastStep = g_GetUiTickCount();
}

void KWndImage::SetFrame(int nFrame)
{
    m_Image.frame = static_cast<std::int16_t>(nFrame);
}

int KWndImage::GetFrame() const
{
    return m_Image.frame;
}

// Reads the stored 16 bits as unsigned: after SetFrame(40000) GetFrame returns -25536, while this
// returns 40000.
unsigned short KWndImage::GetFrameIndex() const
{
    return static_cast<unsigned short>(m_Image.frame);
}

int KWndImage::GetFrameCount() const
{
    return m_Image.nFrameCount;
}

int KWndImage::GetTotalFrames() const
{
    return m_Image.nFrameCount;
}

void KWndImage::SetFrameCount(int nCount)
{
    m_Image.nFrameCount = nCount;
}

void KWndImage::RestartFrameTimer()
{
    m_Image.uLastStep = g_GetUiTickCount();
}

const char* KWndImage::GetImageFile() const
{
    return m_Image.name;
}

int KWndImage::NextFrame()
{
    return m_Image.NextFrame(false);
}

void KWndImage::Clone(KWndImage* pTo)
{
    if (!pTo)
        return;
    CloneWindowTo(pTo);
    pTo->m_Image = m_Image;
    pTo->m_EffectImage = m_EffectImage;
}
