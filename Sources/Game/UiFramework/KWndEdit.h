#pragma once

// The text input control: chat input, names, amounts, passwords and the login's account boxes.
// It edits a short 8-bit text in place in a buffer of fixed size, every byte half the font wide,
// with a blinking caret that only the keys move (there is no selection). It accepts digits only,
// printable ASCII, or printable ASCII and the upper half of the code page with the IME; it can
// mask the text with stars (a password is never copied and never goes through the IME, whose
// composition window would show it) or wrap it into lines. Keys it does not consume itself (Enter, Escape,
// Tab, Page Up and Down, Up and Down at the edges) go to the parent as UIMSG_EDIT_SPECIAL_KEY.
// The class owns no buffer: windows use KWndEdit32, KWndEdit80 and KWndEdit512.
#include "KWndWindow.h"

// Bits of m_uEditFlags.
enum WNDEDIT_FLAG : unsigned int
{
    WNDEDIT_F_CLASS = 0x0003,      // 0 digits, 1 printable ASCII, 2 also 0x81..0xFF and the IME
    WNDEDIT_F_PASSWORD = 0x0010,   // shown as stars, always one line
    WNDEDIT_F_MULTILINE = 0x0020,
    WNDEDIT_S_FOCUS = 0x0100,
    WNDEDIT_F_SHADOW = 0x0200,     // the background also without the focus
};

enum WNDEDIT_CLASS
{
    WNDEDIT_DIGITS = 0,
    WNDEDIT_ASCII = 1,
    WNDEDIT_TEXT = 2,
};

const int WNDEDIT_TIP_SIZE = 256;

class KWndEdit : public KWndWindow
{
public:
    KWndEdit();
    ~KWndEdit() override;

    // Brings the view up to date and tells the parent the text changed.
    void Refresh() override;
    // The window keys, then "MultiLine", "Password", "Type", "MaxLen", "Color", "BorderColor",
    // "Font", "FocusBKColor", "FocusBKColorAlpha", "Shadow", "TipHover" and "Tip".
    int  Init(KIniFile* pIni, const char* pszSection) override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;
    // Disabling drops the keyboard focus first.
    void Enable(int bEnable) override;
    virtual const char* GetTipNote();                                                     // 13
    virtual void        ReservedHook();                                                   // 14
    virtual int         GetToolTipText(char* pBuffer, int nSize);                         // 15

    // nLength < 0: the whole string; at most MaxLen bytes, the caret at the end.
    void SetText(const char* pszText, int nLength);
    void SetIntText(int nValue);
    // With bTrim, the blanks at both ends are left out. The length copied; -1 when the text and
    // its terminator do not fit nSize.
    int  GetText(char* pBuffer, int nSize, bool bTrim) const;
    int  GetIntNumber() const;
    // bWipe zeroes the whole buffer.
    void ClearText(bool bWipe);
    // Types the string at the caret as the keyboard would (a backspace byte deletes, bytes of
    // the wrong class are dropped); the parent is not told. 1 when the text changed.
    int  InsertString(const char* pszText, int nLength);
    // The caret's offset from the box's top-left; either pointer may be null.
    void GetCaretPosition(int* px, int* py) const;
    // The password and multi-line switches, and the longest text (at most the buffer's size - 1;
    // a longer text is cut).
    void SetPassword(bool bOn);
    void SetMultiLine(bool bOn);
    void SetMaxLength(int nMaxLength);

protected:
    // The sized boxes hand in their buffer of nSize bytes.
    void AttachBuffer(char* pBuffer, int nSize);

    unsigned int m_uEditFlags;
    int          m_nFontSize;
    char*        m_pText;
    int          m_nBufferSize;
    int          m_nMaxLen;
    int          m_nTextLen;
    int          m_nFirstVisible;
    int          m_nVisibleEnd;     // -1: a single line whose rest fits
    int          m_nCaretLine;
    int          m_nCaret;
    int          m_nBlinkCount;
    int          m_nCaretX;
    int          m_nCaretY;
    unsigned int m_uColor;
    unsigned int m_uBorderColor;
    unsigned int m_uFocusBkColor;   // the top byte a transparency level; 0: no background
    char         m_szTip[WNDEDIT_TIP_SIZE];
    int          m_nTipLen;
    bool         m_bTipHover;

private:
    int  CharClass() const { return static_cast<int>(m_uEditFlags & WNDEDIT_F_CLASS); }
    bool IsMultiLine() const { return (m_uEditFlags & WNDEDIT_F_MULTILINE) != 0; }
    bool UsesIme() const;
    void InitFont(KIniFile* pIni, const char* pszSection);
    void InitBackground(KIniFile* pIni, const char* pszSection);

    // Lines of a multi-line box: Columns() bytes wide, a line feed ends a line and belongs to it.
    int  Columns() const;
    int  Rows() const;
    int  LineLength(int nStart) const;
    int  NextLine(int nStart) const { return nStart + LineLength(nStart); }
    int  LineStart(int nLine) const;
    int  ViewEnd(int nFirst, int nRows) const;
    bool AfterLineFeed(int nPos) const;

    bool InsertChar(unsigned char c, unsigned char cLead, bool bLead);
    bool InputChar(unsigned int uChar);
    // At most MaxLen - 1 bytes; bytes above 0x80 only in class 2, the rest as typed characters.
    bool TypeBytes(const char* pBytes, int nLength);
    void RemoveAt(int nPos);

    int  OnKeyDown(int nKey);
    int  OnEnter();
    int  NotifySpecialKey(int nKey);
    void Notify(unsigned int uMsg, std::intptr_t lParam);
    void MoveCaret(int nCaret);
    void LineUp();
    void LineDown();
    void Copy();
    void Paste();

    void UpdateView();
    void UpdateSingleLineView();
    void UpdateLinesView();

    void DrawBytes(const char* pBytes, int nCount, int x, int y, int nLineWidth);
    void PaintSingleLine(bool bCaret);
    void PaintLines(bool bCaret);
    void PlaceCaret(int x, int y);
    void MoveSystemCaret();

    void ShowTip(std::intptr_t lParam);
    int  OnClick(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam, unsigned int uNotify);
    void OnSetFocus();
    void OnKillFocus();
};

// Whether the IME was open when a box of class 2 last lost the focus: the next such box opens it
// again.
extern int g_bImeWasOpen;

template <int N>
class KWndEditOf : public KWndEdit
{
public:
    KWndEditOf() : m_szBuffer() { AttachBuffer(m_szBuffer, N); }

private:
    char m_szBuffer[N];
};

class KWndEdit32 : public KWndEditOf<32>
{
};
class KWndEdit80 : public KWndEditOf<80>
{
};
class KWndEdit512 : public KWndEditOf<512>
{
};
