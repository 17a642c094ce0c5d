/*
 * Turns mouse messages into button states, frames and messages to the parent. The handlers behind
 * WndProc keep the down and mouse-over bits in m_uButtonFlags and choose the frame to match. A
 * push button records itself in g_pPressedButton when pressed, and the release is a click if the
 * button is still recorded and down; a check box toggles on the press instead. OnButtonClick runs
 * before the parent is told, and a disabled button leaves its messages to the base window.
 */
#include "KWndButton.h"

#include <windows.h>

#include <cstring>

#include "KIniFile.h"
#include "KMouseOverWnd.h"
#include "UiControlTip.h"
#include "UiMessages.h"
#include "UiSound.h"

KWndButton* g_pPressedButton = nullptr;

namespace
{
const int kOverSound = 2;

void SetButtonFlag(unsigned short& uFlags, unsigned short uFlag, int bOn)
{
    if (bOn)
        uFlags |= uFlag;
    else
        uFlags &= static_cast<unsigned short>(~uFlag);
}
}

KWndButton::KWndButton()
    : m_uButtonFlags(0), m_nUpFrame(0), m_nDownFrame(0), m_nCheckOverFrame(0), m_nOverFrame(0),
      m_nDisableFrame(-1), m_szTip(), m_bTipHover(false), m_nTipLen(0)
{
}

KWndButton::~KWndButton()
{
    // A stale pointer here could match a later button created at the same address, which would
    // then count as pressed.
    if (g_pPressedButton == this)
        g_pPressedButton = nullptr;
}

int KWndButton::Init(KIniFile* pIni, const char* pszSection)
{
    if (!KWndImage::Init(pIni, pszSection))
        return 0;
    int nValue = 0;
    pIni->GetInteger(pszSection, "Up", 0, &nValue);
    m_nUpFrame = static_cast<short>(nValue);
    pIni->GetInteger(pszSection, "Down", 1, &nValue);
    m_nDownFrame = static_cast<short>(nValue);
    SetFrame(IsDown() ? m_nDownFrame : m_nUpFrame);
    pIni->GetInteger(pszSection, "DisableFrame", -1, &nValue);
    m_nDisableFrame = static_cast<short>(nValue);
    // Comes after the up or down frame is set, so a disabled button with a frame of its own ends
    // up showing that one.
    if (m_nDisableFrame >= 0 && !IsEnabled())
        SetFrame(m_nDisableFrame);
    pIni->GetInteger(pszSection, "NoOverSound", 0, &nValue);
    SetButtonFlag(m_uButtonFlags, WNDBTN_F_NO_OVER_SOUND, nValue);
    pIni->GetInteger(pszSection, "Over", 0, &nValue);
    SetButtonFlag(m_uButtonFlags, WNDBTN_F_OVER, nValue);
    if (nValue)
    {
        pIni->GetInteger(pszSection, "OverFrame", 2, &nValue);
        // Without "Over" the old value stays, which does no harm because the uses of this frame to
        // draw are guarded by HasOverFrames.
        m_nOverFrame = static_cast<short>(nValue);
    }
    pIni->GetInteger(pszSection, "CheckBox", 0, &nValue);
    SetButtonFlag(m_uButtonFlags, WNDBTN_F_CHECKBOX, nValue);
    if (nValue)
    {
        pIni->GetInteger(pszSection, "CheckOver", 0, &nValue);
        m_nCheckOverFrame = static_cast<short>(nValue);
    }
    pIni->GetInteger(pszSection, "SendHoldMsg", 0, &nValue);
    SetButtonFlag(m_uButtonFlags, WNDBTN_F_SEND_HOLD, nValue);
    pIni->GetInteger(pszSection, "TipHover", 0, &nValue);
    m_bTipHover = nValue != 0;
    m_nTipLen = g_ReadControlTip(pIni, pszSection, m_szTip, sizeof(m_szTip));
    return 1;
}

void KWndButton::Notify(unsigned int uMsg, std::intptr_t lParam)
{
    if (m_pParent)
        m_pParent->WndProc(uMsg, reinterpret_cast<std::uintptr_t>(this), lParam);
}

void KWndButton::ShowTip(std::intptr_t lParam)
{
    char szTip[WNDBTN_TIP_SIZE];
    // One byte is held back because GetToolTipText writes no terminator.
    const int n = GetToolTipText(szTip, sizeof(szTip) - 1);
    szTip[n] = 0;
    g_ShowControlTip(this, szTip, n, UiMouseX(lParam), UiMouseY(lParam));
}

void KWndButton::OnMouseMove(std::uintptr_t wParam, std::intptr_t lParam)
{
    if (m_bTipHover)
    {
        KMouseOverWnd::Cancel();
        if (m_nTipLen > 0 && !KMouseOverWnd::IsOwner(this, 0))
            ShowTip(lParam);
    }
    // Restores the down state that OnMouseLeave took away, so that a release over the button is a
    // click again.
    if ((wParam & MK_LBUTTON) && g_pPressedButton == this && !IsDown())
    {
        m_uButtonFlags |= WNDBTN_S_DOWN;   // back onto the held button
        SetFrame(m_nDownFrame);
    }
    // The over message and its sound are not repeated until the bit is cleared, as leaving or a
    // press does. A held push button sends none.
    if ((m_uButtonFlags & WNDBTN_S_MOUSE_OVER) || g_pPressedButton == this)
        return;
    m_uButtonFlags |= WNDBTN_S_MOUSE_OVER;
    Notify(UIMSG_BUTTON_OVER, 0);
    if (!(m_uButtonFlags & WNDBTN_F_NO_OVER_SOUND))
        UiPlaySoundByIndex(kOverSound);
    if (!HasOverFrames())
        return;
    // A push button that is down, as CheckButton can make it, matches neither branch and keeps its
    // frame.
    if (!IsDown())
        SetFrame(m_nOverFrame);
    else if (IsCheckBox())
        SetFrame(m_nCheckOverFrame);
}

void KWndButton::Press(bool bDoubleClick)
{
    // Stops the over animation in PaintWindow and lets a later move report UIMSG_BUTTON_OVER
    // again.
    m_uButtonFlags &= static_cast<unsigned short>(~WNDBTN_S_MOUSE_OVER);
    // A check box finishes its work on the press, so nothing is recorded and the release that
    // follows causes no second click.
    g_pPressedButton = IsCheckBox() ? nullptr : this;
    if (!IsCheckBox())
    {
        m_uButtonFlags |= WNDBTN_S_DOWN;
        SetFrame(m_nDownFrame);
        Notify(bDoubleClick ? UIMSG_BUTTON_DBLCLK : UIMSG_BUTTON_DOWN, 0);
        return;
    }
    // Flips bit 0x0200 alone: flags 0x0003 become 0x0203, and the next press brings back 0x0003.
    m_uButtonFlags ^= WNDBTN_S_DOWN;
    if (IsDown())
        SetFrame(HasOverFrames() ? m_nCheckOverFrame : m_nDownFrame);
    else
        SetFrame(HasOverFrames() ? m_nOverFrame : m_nUpFrame);
    OnButtonClick();
    // The parent gets 0x0200 for checked and 0 for unchecked, so it should test for non-zero and
    // not for 1.
    Notify(UIMSG_BUTTON_CLICK, m_uButtonFlags & WNDBTN_S_DOWN);
}

void KWndButton::OnRelease()
{
    // A button the mouse has left while held has lost its down bit, so a release elsewhere is no
    // click. The bit and the frame change before the callbacks, which therefore find the button
    // up.
    if (g_pPressedButton == this && IsDown())
    {
        m_uButtonFlags &= static_cast<unsigned short>(~WNDBTN_S_DOWN);
        SetFrame(m_nUpFrame);
        OnButtonClick();
        Notify(UIMSG_BUTTON_CLICK, 0);
    }
    g_pPressedButton = nullptr;
}

void KWndButton::OnMouseLeave()
{
    m_uButtonFlags &= static_cast<unsigned short>(~WNDBTN_S_MOUSE_OVER);
    if (g_pPressedButton == this && IsDown())
    {
        // Still held: coming back presses it again.
        m_uButtonFlags &= static_cast<unsigned short>(~WNDBTN_S_DOWN);
        SetFrame(m_nUpFrame);
    }
    else if (HasOverFrames())
        SetFrame(IsDown() ? m_nDownFrame : m_nUpFrame);
    KMouseOverWnd::CancelIfOwner(this);
}

int KWndButton::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (!IsEnabled())
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    switch (uMsg)
    {
    case WM_MOUSEMOVE:
    case UIMSG_MOUSE_ENTER:
        OnMouseMove(wParam, lParam);
        return 0;
    case WM_LBUTTONDOWN:
        Press(false);
        return 0;
    case WM_LBUTTONDBLCLK:
        Press(true);
        return 0;
    case WM_LBUTTONUP:
        OnRelease();
        return 0;
    case WM_RBUTTONDOWN:
        // A right click runs the same hook as a left one but leaves the down state and
        // g_pPressedButton alone.
        OnButtonClick();
        Notify(UIMSG_BUTTON_RCLICK, m_uButtonFlags & WNDBTN_S_DOWN);
        return 0;
    case WM_MOUSEHOVER:
        // A held button without the hold option falls through to its tip.
        if (g_pPressedButton == this && (m_uButtonFlags & WNDBTN_F_SEND_HOLD))
            Notify(UIMSG_BUTTON_HOLD, 0);
        else if (m_nTipLen > 0)
            ShowTip(lParam);
        return 0;
    case UIMSG_MOUSE_LEAVE:
        OnMouseLeave();
        KWndWindow::WndProc(uMsg, wParam, lParam);
        return 0;
    default:
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    }
}

void KWndButton::PaintWindow()
{
    if (HasOverFrames() && (m_uButtonFlags & WNDBTN_S_MOUSE_OVER) && !IsCheckBox())
    {
        NextFrame();
        // The animation runs from m_nOverFrame upwards. With OverFrame 2, a step that lands on
        // frame 0 is set back to 2.
        if (GetFrame() < m_nOverFrame)
            SetFrame(m_nOverFrame);
    }
    KWndImage::PaintWindow();
}

void KWndButton::Enable(int bEnable)
{
    KWndWindow::Enable(bEnable);
    // Without a disable frame the picture does not change with the enabled state.
    if (m_nDisableFrame < 0)
        return;
    if (bEnable)
        SetFrame(IsDown() ? m_nDownFrame : m_nUpFrame);
    else
        SetFrame(m_nDisableFrame);
}

const char* KWndButton::GetTipNote()
{
    return nullptr;
}

void KWndButton::OnButtonClick()
{
}

int KWndButton::GetToolTipText(char* pBuffer, int nSize)
{
    return g_ComposeControlTip(m_szTip, m_nTipLen, GetTipNote(), pBuffer, nSize);
}

void KWndButton::ClearToolTipText()
{
    m_szTip[0] = 0;
    m_nTipLen = 0;
}

void KWndButton::CheckButton(int bChecked)
{
    // Leaves g_pPressedButton alone and does not run OnButtonClick, so code can set the state
    // without causing a click.
    SetButtonFlag(m_uButtonFlags, WNDBTN_S_DOWN, bChecked);
    SetFrame(bChecked ? m_nDownFrame : m_nUpFrame);
}

void KWndButton::SetToolTipText(const char* pszTip, int nLength)
{
    m_nTipLen = g_SetControlTip(m_szTip, sizeof(m_szTip), pszTip, nLength < 0 ? 0 : nLength);
}

void KWndButton::Clone(KWndButton* pTo)
{
    if (!pTo)
        return;
    KWndImage::Clone(pTo);
    pTo->m_nUpFrame = m_nUpFrame;
    pTo->m_nDownFrame = m_nDownFrame;
    pTo->m_nDisableFrame = m_nDisableFrame;
    pTo->m_nOverFrame = m_nOverFrame;
    pTo->SetFrame(pTo->m_nUpFrame);
    // The mask keeps the option bits and drops the down and mouse-over bits: 0x0603 is copied as
    // 0x0003. That agrees with the up frame set above.
    pTo->m_uButtonFlags = m_uButtonFlags & 0xFF;
    std::memcpy(pTo->m_szTip, m_szTip, sizeof(m_szTip));
    pTo->m_nTipLen = m_nTipLen;
    pTo->m_bTipHover = m_bTipHover;
}
