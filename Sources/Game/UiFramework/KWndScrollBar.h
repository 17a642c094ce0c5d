#pragma once

// The scroll bar beside lists and windows: a track picture, optionally repeated along the bar, and
// a slider button whose centre moves within a pixel range of the bar. It keeps a position inside a
// range; dragging the slider, a click on the track before or after it (one page) and the owner's
// calls change it, and every change goes to the parent as UIMSG_SCROLL_POS. It has no arrows and no
// wheel of its own: owners turn the wheel into SetScrollPos calls.
#include "KWndButton.h"

// Bits of m_uScrollFlags.
enum WNDSCROLL_FLAG : unsigned int
{
    WNDSCROLL_F_VERTICAL = 0x1,
    WNDSCROLL_S_DRAGGING = 0x100,
};

class KWndScrollBar : public KWndImage
{
public:
    KWndScrollBar();
    ~KWndScrollBar() override;

    // The picture's keys, then "Type", "RepeatImg", "Min", "Max", "PageSize", "SlideBegin" and
    // "SlideEnd"; the slider reads section "<section>_Btn". The position is kept.
    int  Init(KIniFile* pIni, const char* pszSection) override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;
    // The end of the slide range moves with the bar's length, keeping the margin after it.
    void SetSize(int nWidth, int nHeight) override;

    // Clamped into the range; a change is reported.
    void SetScrollPos(int nPos);
    // Ignored when nMax < nMin; the position is clamped into the new range, a change reported.
    void SetValueRange(int nMin, int nMax);
    // A wheel message's turn (wParam), one position a notch against it, when the bar is enabled.
    void ScrollByWheel(std::uintptr_t wParam);
    // Enabled with the range 0..nTotal - nVisible when not everything is visible, else disabled.
    void FitRange(int nTotal, int nVisible);
    int  GetScrollPos() const { return m_nCurValue; }
    int  GetMinValue() const { return m_nMinValue; }
    int  GetMaxValue() const { return m_nMaxValue; }
    int  GetSlideBegin() const { return m_nSlideBegin; }
    int  GetSlideEnd() const { return m_nSlideEnd; }
    KWndButton* GetSlideButton() { return &m_SlideBtn; }

private:
    // The slider follows the mouse, so a drag's moves and its release often land on it: while the
    // bar drags, it hands them on to the bar too.
    class Slider : public KWndButton
    {
    public:
        int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    };

    bool IsVertical() const { return (m_uScrollFlags & WNDSCROLL_F_VERTICAL) != 0; }
    void PlaceSlider();
    int  PosFromMouse(int nMouse) const;
    // Sets a clamped position and reports it when it changed.
    void MoveTo(int nPos);
    void StopDragging();

    unsigned int m_uScrollFlags;
    int          m_nMinValue;
    int          m_nMaxValue;
    int          m_nCurValue;
    int          m_nPageSize;
    int          m_nSlideBegin;
    int          m_nSlideEnd;
    int          m_nRepeatStep;   // 0: the track is drawn once
    Slider       m_SlideBtn;
};
