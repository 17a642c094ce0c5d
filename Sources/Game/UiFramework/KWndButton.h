#pragma once

// The push button and the check box: a picture whose sprite holds one frame per look (up, down,
// over, checked-and-over, disabled). Presses, releases, double clicks, right clicks, resting
// under the pressed mouse and moving onto it become messages to the parent, with the button as
// wParam. It can carry a tip, plays UI sound 2 when the mouse moves onto it and animates its over
// frames while the mouse is over it.
#include "KWndImage.h"

// Bits of m_uButtonFlags.
enum WNDBTN_FLAG : unsigned short
{
    WNDBTN_F_OVER = 0x0001,          // has over frames, animated from m_nOverFrame on
    WNDBTN_F_CHECKBOX = 0x0002,      // a left press toggles the checked state
    WNDBTN_F_SEND_HOLD = 0x0004,     // reports resting under the pressed mouse
    WNDBTN_F_NO_OVER_SOUND = 0x0008,
    WNDBTN_S_DOWN = 0x0200,          // pressed, or checked
    WNDBTN_S_MOUSE_OVER = 0x0400,
};

const int WNDBTN_TIP_SIZE = 512;

class KWndButton : public KWndImage
{
public:
    KWndButton();
    ~KWndButton() override;

    // The picture's keys, then "Up", "Down", "DisableFrame", "NoOverSound", "Over" with
    // "OverFrame", "CheckBox" with "CheckOver", "SendHoldMsg", "TipHover" and "Tip".
    int  Init(KIniFile* pIni, const char* pszSection) override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;
    void Enable(int bEnable) override;
    // A short note shown after the tip in parentheses; none here.
    virtual const char* GetTipNote();                                                     // 13
    // A completed click, a check-box toggle or a right click, before the parent hears of it.
    virtual void        OnButtonClick();                                                  // 14
    // The tip, then the note in parentheses when it fits; the length written, unterminated.
    virtual int         GetToolTipText(char* pBuffer, int nSize);                         // 15
    virtual void        ClearToolTipText();                                               // 16

    // No message to the parent.
    void CheckButton(int bChecked);
    int  IsButtonChecked() const { return (m_uButtonFlags & WNDBTN_S_DOWN) ? 1 : 0; }
    int  IsOver() const { return m_uButtonFlags & WNDBTN_S_MOUSE_OVER; }
    void SetToolTipText(const char* pszTip, int nLength);
    // The frame shown does not change.
    void SetUpFrame(short nFrame) { m_nUpFrame = nFrame; }
    // The picture, the frames (not the checked-over one), the options without the state, the tip.
    void Clone(KWndButton* pTo);

protected:
    unsigned short m_uButtonFlags;
    short          m_nUpFrame;
    short          m_nDownFrame;
    short          m_nCheckOverFrame;
    short          m_nOverFrame;
    short          m_nDisableFrame;   // -1: none
    char           m_szTip[WNDBTN_TIP_SIZE];
    bool           m_bTipHover;
    int            m_nTipLen;

private:
    void OnMouseMove(std::uintptr_t wParam, std::intptr_t lParam);
    void OnMouseLeave();
    void Press(bool bDoubleClick);
    void OnRelease();
    void Notify(unsigned int uMsg, std::intptr_t lParam);
    void ShowTip(std::intptr_t lParam);
    bool HasOverFrames() const { return (m_uButtonFlags & WNDBTN_F_OVER) != 0; }
    bool IsCheckBox() const { return (m_uButtonFlags & WNDBTN_F_CHECKBOX) != 0; }
    bool IsDown() const { return (m_uButtonFlags & WNDBTN_S_DOWN) != 0; }
};

// The plain button the left mouse button went down on and that has not been released yet; the
// next left-button release any button receives clears it.
extern KWndButton* g_pPressedButton;
