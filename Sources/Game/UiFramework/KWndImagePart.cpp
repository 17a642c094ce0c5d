/*
 * Draws a picture cut down to the share that a value has of its maximum, as a bar that fills from
 * one of four sides. Init picks the side and the picture, SetPartValue turns the value into a
 * source rectangle, and PaintWindow draws with the rectangle last set.
 */
#include "KWndImagePart.h"

#include <cstdint>

#include "AppShells.h"
#include "KIniFile.h"

namespace
{
// v of m of a side, wide enough for money and experience values fed as they are.
int Share(int v, int nSide, int m)
{
    // The product needs 64 bits: 1500000000 of 2000000000 on a side of 200 passes through
    // 300000000000 and gives 150.
    return static_cast<int>(static_cast<std::int64_t>(v) * nSide / m);
}
}

KWndImagePart::KWndImagePart() : m_Part(), m_nFrameWidth(0), m_nFrameHeight(0), m_nPartType(0), m_nOffsetY(0)
{
    m_Part.colour = 0xFF000000;
}

KWndImagePart::~KWndImagePart()
{
}

int KWndImagePart::Init(KIniFile* pIni, const char* pszSection)
{
    if (!KWndWindow::Init(pIni, pszSection))
        return 0;
    pIni->GetInteger(pszSection, "PartType", WNDIMGPART_FROM_LEFT, &m_nPartType);
    if (m_nPartType < WNDIMGPART_FROM_LEFT || m_nPartType > WNDIMGPART_FROM_BOTTOM)
        m_nPartType = WNDIMGPART_FROM_LEFT;
    m_Part.nameId = 0;
    m_Part.cacheIndex = 0;
    int nImgType = 0;
    pIni->GetInteger(pszSection, "ImgType", 0, &nImgType);
    const bool bBitmap = nImgType == 1;
    m_Part.imageType = bBitmap ? IMAGE_TYPE_BITMAP16 : IMAGE_TYPE_SPRITE;
    m_Part.renderStyle = bBitmap ? RENDER_STYLE_COPY : RENDER_STYLE_ALPHA;
    pIni->GetString(pszSection, "Image", "", m_Part.name, sizeof(m_Part.name));
    return 1;
}

void KWndImagePart::PaintWindow()
{
    KWndWindow::PaintWindow();
    if (!g_pRepresentShell)
        return;
    m_Part.x = m_nAbsoluteLeft;
    m_Part.y = m_nAbsoluteTop + m_nOffsetY;
    g_pRepresentShell->DrawPrimitives(1, &m_Part, DRAW_GENRE_PICTURE_PART, true);
}

void KWndImagePart::SetPartValue(int nValue, int nMax)
{
    // The picture's size is fetched once, on the first call that has a name. If either side comes
    // back 0 the name is emptied, which also stops further queries.
    if (m_nFrameWidth == 0 && m_Part.name[0])
    {
        KImageInfo info = {};
        if (g_pRepresentShell)
            g_pRepresentShell->GetImageInfo(m_Part.name, &info, m_Part.imageType);
        m_nFrameWidth = info.width;
        m_nFrameHeight = info.height;
        if (m_nFrameWidth == 0 || m_nFrameHeight == 0)
            m_Part.name[0] = 0;
    }
    const int w = m_nFrameWidth;
    const int h = m_nFrameHeight;
    m_Part.srcLeft = m_Part.srcTop = 0;
    m_Part.srcRight = w;
    m_Part.srcBottom = h;
    // A full or overfull value keeps the whole picture. Past this test and the negative one, 0 <=
    // nValue < nMax holds, so Share never divides by zero.
    if (nValue >= nMax)
        return;
    if (nValue < 0)
    {
        m_Part.srcRight = m_Part.srcBottom = 0;
        return;
    }
    switch (m_nPartType)
    {
    case WNDIMGPART_FROM_LEFT: m_Part.srcRight = Share(nValue, w, nMax); break;
    // The far edge stays and the near one moves: 30 of 100 on a width of 200 gives srcLeft 140,
    // leaving the right 60 columns.
    case WNDIMGPART_FROM_RIGHT: m_Part.srcLeft = w - Share(nValue, w, nMax); break;
    case WNDIMGPART_FROM_TOP: m_Part.srcBottom = Share(nValue, h, nMax); break;
    default: m_Part.srcTop = h - Share(nValue, h, nMax); break;
    }
}
