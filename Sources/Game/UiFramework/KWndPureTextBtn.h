#pragma once

// A button made only of a one-line label in one of three colour pairs: normal, mouse over, and
// pressed or checked. It shows a tip on hover and tells its parent when clicked. A button that
// carries an item link (the name buttons over chat lines) opens the linked item's pop-up instead.
#include "KWndWindow.h"
#include "UiWindowHooks.h"

enum WNDPTB_STATE : unsigned int
{
    WNDPTB_S_PRESSED = 0x1,
    WNDPTB_S_OVER = 0x2,
    WNDPTB_S_CHECKED = 0x4,
    WNDPTB_S_CENTRE_ALIGN = 0x8000,   // in m_uFlags: SizeToText keeps the centre
};

const int WNDPTB_LABEL_SIZE = 64;
const int WNDPTB_TIP_SIZE = 256;

class KWndPureTextBtn : public KWndWindow
{
public:
    KWndPureTextBtn();
    ~KWndPureTextBtn() override;

    // The window keys, then "Font", "CentreAlign", the colours, "Text" (only into an empty label)
    // and "Tip".
    int  Init(KIniFile* pIni, const char* pszSection) override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;
    // The tip, then "(note)" when it fits; the length written, unterminated.
    virtual int         GetToolTipText(char* pBuffer, int nSize);                         // 13
    virtual const char* GetTipNote();                                                     // 14

    // The first min(length, 64) bytes, cut back to a character boundary; null empties it.
    void SetText(const char* pszText, int nLength);
    void SetIntText(int nValue, char cSuffix);
    void SetFormattedText(int nValue, char c, int nValue2, const char* pszText);
    int  GetText(char* pBuffer, int nSize) const;
    void SetTip(const char* pszTip, int nLength);
    void CheckButton(int bChecked);
    int  IsChecked() const { return (m_uBtnFlags & WNDPTB_S_CHECKED) ? 1 : 0; }
    void SizeToText();
    // The label's colours: normal, under the mouse, pressed or checked.
    void SetTextColors(unsigned int uColor, unsigned int uOverColor, unsigned int uSelColor)
    {
        m_uColor = uColor;
        m_uOverColor = uOverColor;
        m_uSelColor = uSelColor;
    }
    unsigned int GetTextColor() const { return m_uColor; }
    // The name-button bar's link; a null record removes it.
    void SetLink(const KUiLinkRecord* pLink);
    bool HasLink() const { return m_bHasLink; }
    void Clone(KWndPureTextBtn* pTo);

private:
    void OnRelease();
    void ShowTip(std::intptr_t lParam);

    unsigned int  m_uBtnFlags;
    char          m_szLabel[WNDPTB_LABEL_SIZE];
    int           m_nLabelLen;
    unsigned int  m_uColor;
    unsigned int  m_uOverColor;
    unsigned int  m_uSelColor;
    unsigned int  m_uBorderColor;
    unsigned int  m_uOverBorderColor;
    unsigned int  m_uSelBorderColor;
    int           m_nFont;
    char          m_szTip[WNDPTB_TIP_SIZE];
    int           m_nTipLen;
    KUiLinkRecord m_Link;
    bool          m_bHasLink;
};
