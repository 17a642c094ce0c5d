#pragma once

// A value bar: the part of a picture cut in proportion to a value out of a maximum, filling from
// the left, the right, the top or the bottom. It is the bar of the image-text button; its hit test
// is the plain rectangle and its size is the layout's, never the picture's.
#include "KWndWindow.h"
#include "iRepresentShell.h"

enum WNDIMGPART_TYPE
{
    WNDIMGPART_FROM_LEFT = 0,
    WNDIMGPART_FROM_RIGHT = 1,
    WNDIMGPART_FROM_TOP = 2,
    WNDIMGPART_FROM_BOTTOM = 3,
};

class KWndImagePart : public KWndWindow
{
public:
    KWndImagePart();
    ~KWndImagePart() override;

    // The window keys, then "PartType" (0 to 3), "ImgType" (1 a bitmap, else a sprite) and "Image".
    int  Init(KIniFile* pIni, const char* pszSection) override;
    void PaintWindow() override;

    // The whole picture from the maximum on, nothing below 0. The picture's size is fetched once;
    // a picture the renderer does not know is dropped.
    void SetPartValue(int nValue, int nMax);

    int  GetPartType() const { return m_nPartType; }
    // 0 until the first SetPartValue fetched it.
    int  GetFrameHeight() const { return m_nFrameHeight; }
    // Moves the drawing down, so that a bar filling from the bottom stays in place.
    void SetOffsetY(int nOffsetY) { m_nOffsetY = nOffsetY; }

protected:
    KDrawPicturePart m_Part;
    int              m_nFrameWidth;
    int              m_nFrameHeight;
    int              m_nPartType;
    int              m_nOffsetY;
};
