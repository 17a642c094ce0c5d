/*
 * Ties a position in a value range to the slider's place on the track. PlaceSlider turns the value
 * into pixels and PosFromMouse turns pixels into a value, while MoveTo is where the position is
 * stored and reported. A drag begins with the slider's button-down message, which sets the
 * dragging bit and takes the mouse capture. Moves then arrive directly or through Slider::WndProc
 * until a release, a click or a lost capture ends the drag.
 */
#include "KWndScrollBar.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "AppShells.h"
#include "KIniFile.h"
#include "UiMessages.h"
#include "WndManager.h"
#include "iRepresentShell.h"

KWndScrollBar::KWndScrollBar()
    : m_uScrollFlags(0), m_nMinValue(0), m_nMaxValue(0), m_nCurValue(0), m_nPageSize(0), m_nSlideBegin(0),
      m_nSlideEnd(0), m_nRepeatStep(0)
{
    AddChild(&m_SlideBtn);
}

KWndScrollBar::~KWndScrollBar()
{
    // The slider is a member and is destroyed before the base classes, so it leaves the child list
    // while both windows are still whole.
    m_SlideBtn.Unlink();
}

int KWndScrollBar::Init(KIniFile* pIni, const char* pszSection)
{
    if (!KWndImage::Init(pIni, pszSection))
        return 0;
    int nValue = 0;
    pIni->GetInteger(pszSection, "Type", 0, &nValue);
    if (nValue)
        m_uScrollFlags |= WNDSCROLL_F_VERTICAL;
    else
        m_uScrollFlags &= ~WNDSCROLL_F_VERTICAL;
    pIni->GetInteger(pszSection, "RepeatImg", 0, &nValue);
    // Stays 0 when repeating is off or the picture's size cannot be had. "Type" must be read
    // before this, as it decides whether height or width is the step.
    m_nRepeatStep = 0;
    if (nValue && g_pRepresentShell)
    {
        KImageInfo info = {};
        if (g_pRepresentShell->GetImageInfo(m_Image.name, &info, m_Image.imageType))
            m_nRepeatStep = IsVertical() ? info.height : info.width;
    }
    pIni->GetInteger(pszSection, "Min", 0, &m_nMinValue);
    pIni->GetInteger(pszSection, "Max", 0, &m_nMaxValue);
    pIni->GetInteger(pszSection, "PageSize", 1, &m_nPageSize);
    pIni->GetInteger(pszSection, "SlideBegin", 0, &m_nSlideBegin);
    pIni->GetInteger(pszSection, "SlideEnd", 0, &m_nSlideEnd);

    char szButton[128];
    std::snprintf(szButton, sizeof(szButton), "%s_Btn", pszSection);
    m_SlideBtn.Init(pIni, szButton);
    // Comes last because it needs the range, the slide limits and the slider's own size.
    PlaceSlider();
    return 1;
}

// The products are taken 64 bits wide: bars fed raw money or experience values overflow 32.
void KWndScrollBar::PlaceSlider()
{
    const std::int64_t n = m_nMaxValue - m_nMinValue > 0 ? std::int64_t(m_nMaxValue) - m_nMinValue : 1;
    const std::int64_t s = std::int64_t(m_nSlideEnd) - m_nSlideBegin;
    // With the range 0..10, the slide range 20..120 and position 3, the centre is 20 + 100 * 3 /
    // 10 = 50; a slider 16 long then starts at 42.
    std::int64_t c = m_nSlideBegin + s * (std::int64_t(m_nCurValue) - m_nMinValue) / n;
    if (c < m_nSlideBegin)
        c = m_nSlideBegin;
    if (c > m_nSlideEnd)
        c = m_nSlideEnd;
    int x = 0, y = 0, w = 0, h = 0;
    m_SlideBtn.GetPosition(&x, &y);
    m_SlideBtn.GetSize(&w, &h);
    if (IsVertical())
        m_SlideBtn.SetPosition(x, int(c) - h / 2);
    else
        m_SlideBtn.SetPosition(int(c) - w / 2, y);
}

int KWndScrollBar::PosFromMouse(int nMouse) const
{
    if (m_nMaxValue == m_nMinValue)
        return m_nMinValue;
    const std::int64_t n = std::int64_t(m_nMaxValue) - m_nMinValue;
    std::int64_t s = std::int64_t(m_nSlideEnd) - m_nSlideBegin;
    if (s <= 0)
        s = 1;
    // Half a step is added so that the nearest position wins. With 100 pixels for 10 steps it is
    // 5: 46 pixels along the slide range give 51 * 10 / 100 = 5, and 44 give 4.
    const std::int64_t half = (s / n) / 2;
    const int nEdge = IsVertical() ? m_nAbsoluteTop : m_nAbsoluteLeft;
    const std::int64_t p = m_nMinValue + (nMouse + half - nEdge - m_nSlideBegin) * n / s;
    // Held to 32 bits before the cast; MoveTo does the clamping to the bar's range.
    return p < INT32_MIN ? INT32_MIN : (p > INT32_MAX ? INT32_MAX : int(p));
}

void KWndScrollBar::MoveTo(int nPos)
{
    if (nPos < m_nMinValue)
        nPos = m_nMinValue;
    if (nPos > m_nMaxValue)
        nPos = m_nMaxValue;
    if (nPos == m_nCurValue)
        return;
    m_nCurValue = nPos;
    // The position and slider are updated before the parent hears of it, so a handler that reads
    // the bar sees the new state.
    PlaceSlider();
    NotifyParent(UIMSG_SCROLL_POS, m_nCurValue);
}

void KWndScrollBar::SetScrollPos(int nPos)
{
    if (nPos != m_nCurValue)
        MoveTo(nPos);
}

void KWndScrollBar::SetValueRange(int nMin, int nMax)
{
    if (nMax < nMin)
        return;
    m_nMinValue = nMin;
    m_nMaxValue = nMax;
    MoveTo(m_nCurValue);
}

void KWndScrollBar::ScrollByWheel(std::uintptr_t wParam)
{
    // One notch is WHEEL_DELTA, 120: a turn of -240 moves the position up by 2.
    if (IsEnabled())
        SetScrollPos(m_nCurValue - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
}

void KWndScrollBar::FitRange(int nTotal, int nVisible)
{
    if (nTotal <= nVisible)
    {
        Enable(0);
        return;
    }
    Enable(1);
    // With 30 lines and 10 visible the range is 0..20, so the last position still fills the view.
    SetValueRange(0, nTotal - nVisible);
}

void KWndScrollBar::SetSize(int nWidth, int nHeight)
{
    // Must run before the base call, which replaces the old length. Growing from 200 to 250 moves
    // a slide end of 180 to 230.
    m_nSlideEnd += IsVertical() ? nHeight - m_nHeight : nWidth - m_nWidth;
    if (m_nSlideEnd < m_nSlideBegin)
        m_nSlideEnd = m_nSlideBegin;
    KWndWindow::SetSize(nWidth, nHeight);
    PlaceSlider();
}

void KWndScrollBar::StopDragging()
{
    // A drag's end can be reported by both a release and a click; the test lets only the first one
    // give up the capture.
    if (!(m_uScrollFlags & WNDSCROLL_S_DRAGGING))
        return;
    m_uScrollFlags &= ~WNDSCROLL_S_DRAGGING;
    g_ReleaseMouseCapture();
}

int KWndScrollBar::Slider::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    KWndScrollBar* pBar = static_cast<KWndScrollBar*>(m_pParent);
    const int nResult = KWndButton::WndProc(uMsg, wParam, lParam);
    // The bit is read after the button's own handling, which may already have ended the drag
    // through the bar.
    if (pBar && (pBar->m_uScrollFlags & WNDSCROLL_S_DRAGGING) && (uMsg == WM_MOUSEMOVE || uMsg == WM_LBUTTONUP))
        return pBar->WndProc(uMsg, wParam, lParam);
    return nResult;
}

int KWndScrollBar::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (!IsEnabled())
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    // Only meaningful for button messages, where wParam is the sender's address; in mouse messages
    // it holds key flags.
    const bool bFromSlider = wParam == reinterpret_cast<std::uintptr_t>(&m_SlideBtn);
    switch (uMsg)
    {
    case WM_MOUSEMOVE:
        if ((m_uScrollFlags & WNDSCROLL_S_DRAGGING) && (wParam & MK_LBUTTON))
            MoveTo(PosFromMouse(IsVertical() ? UiMouseY(lParam) : UiMouseX(lParam)));
        return 0;
    case WM_LBUTTONDOWN:
    {
        int x = 0, y = 0, w = 0, h = 0;
        m_SlideBtn.GetAbsolutePos(&x, &y);
        m_SlideBtn.GetSize(&w, &h);
        // The slider's middle divides the track: a click before it goes back a page, any other
        // goes forward, and MoveTo stops both at the range's ends.
        const bool bBefore = IsVertical() ? UiMouseY(lParam) < y + h / 2 : UiMouseX(lParam) < x + w / 2;
        SetScrollPos(bBefore ? m_nCurValue - m_nPageSize : m_nCurValue + m_nPageSize);
        return 0;
    }
    case WM_LBUTTONUP:
        StopDragging();
        return 0;
    case UIMSG_BUTTON_DOWN:
        if (!bFromSlider)
            break;
        m_uScrollFlags |= WNDSCROLL_S_DRAGGING;
        g_SetMouseCapture(this);
        return 0;
    case UIMSG_BUTTON_CLICK:
        if (!bFromSlider)
            break;
        StopDragging();
        return 0;
    case UIMSG_CAPTURE_LOST:
        // The capture is already gone, so only the bit is cleared and StopDragging is not used.
        m_uScrollFlags &= ~WNDSCROLL_S_DRAGGING;
        break;
    default:
        break;
    }
    return KWndWindow::WndProc(uMsg, wParam, lParam);
}

void KWndScrollBar::PaintWindow()
{
    KWndWindow::PaintWindow();
    if (!g_pRepresentShell)
        return;
    const int nEnd = IsVertical() ? m_nAbsoluteTop + m_nHeight : m_nAbsoluteLeft + m_nWidth;
    // Set afresh at each paint, because the loop below moves these coordinates along the bar.
    m_Image.x = m_nAbsoluteLeft;
    m_Image.y = m_nAbsoluteTop;
    for (;;)
    {
        g_pRepresentShell->DrawPrimitives(1, &m_Image, DRAW_GENRE_PICTURE, true);
        if (m_nRepeatStep <= 0)
            break;
        int& nAt = IsVertical() ? m_Image.y : m_Image.x;
        // A bar 50 long with a step of 20 draws the picture at 0, 20 and 40.
        nAt += m_nRepeatStep;
        if (nAt >= nEnd)
            break;
    }
}
