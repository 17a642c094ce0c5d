#pragma once

// The control that shows one picture, a sprite with its frames or a bitmap, at its own top-left
// corner: backgrounds, icons and decorations, and the base of buttons, scroll bars and tool bars.
// It never steps its own frames while painting; owners call NextFrame. With transparent hit
// testing it is hit only where its current frame has a visible pixel.
#include "KImageDrawRecord.h"
#include "KWndWindow.h"

// The control's own bit in m_uFlags.
const unsigned int WNDIMG_S_TRANSPARENT_HIT = 0x1;

class KWndImage : public KWndWindow
{
public:
    KWndImage();
    ~KWndImage() override;

    // The window keys, then "Trans", "ImgType" (1 a bitmap, else a sprite), "Image", "Frame" and
    // "EffectImage". A missing width or height is taken from the picture.
    int  Init(KIniFile* pIni, const char* pszSection) override;
    int  PtInWindow(int x, int y) override;
    void PaintWindow() override;

    // Starts the picture over from frame 0; with bAdjustSize the control takes the picture's size
    // and frame count.
    void           SetImage(short nType, const char* pszFile, bool bAdjustSize);
    void           ClearImage();
    void           SetFrame(int nFrame);
    int            GetFrame() const;
    unsigned short GetFrameIndex() const;
    // 0 until the animation fetched it or SetImage with bAdjustSize stored it.
    int            GetFrameCount() const;
    int            GetTotalFrames() const;
    void           SetFrameCount(int nCount);
    void           RestartFrameTimer();
    const char*    GetImageFile() const;
    // One frame forwards when the interval has passed; 1 when the animation wrapped to frame 0.
    int            NextFrame();
    // The window's size, flags, position and value and both picture records.
    void           Clone(KWndImage* pTo);

protected:
    KImageDrawRecord m_Image;
    KImageDrawRecord m_EffectImage;   // read with the layout and cloned, never drawn

private:
    int PixelHit(int x, int y);
};
