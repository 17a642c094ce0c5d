#pragma once

// The static text control: captions, values, names and amounts. It holds a short encoded text
// (colours and pictures inline) drawn in one aligned line or in wrapped lines, can carry a tip,
// and formats the numbers the game shows. Every setter leaves the label as it is when the new
// text equals the old one, so windows may call them on every data change. The class owns no
// buffer: windows use KWndText32, KWndText80, KWndText256 and KWndText512.
#include "KWndWindow.h"

// The label's own bits in m_uFlags.
enum WNDTEXT_STATE : unsigned int
{
    WNDTEXT_S_HCENTRE = 0x1,
    WNDTEXT_S_RIGHT = 0x2,
    WNDTEXT_S_VCENTRE = 0x4,
    WNDTEXT_S_BOTTOM = 0x8,
    WNDTEXT_S_MULTILINE = 0x10,
};

const int WNDTEXT_TIP_SIZE = 256;

class KWndText : public KWndWindow
{
public:
    KWndText();
    ~KWndText() override;

    // The window keys, then "Font", "HAlign", "VAlign", "Color", "BorderColor", "Text" (only into
    // an empty label), "MultiLine", "TipHover" and "Tip".
    int  Init(KIniFile* pIni, const char* pszSection) override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;
    virtual const char* GetTipNote();                                                     // 13
    // The tip, then the note in parentheses when it fits; the length written, unterminated.
    virtual int         GetToolTipText(char* pBuffer, int nSize);                         // 14

    // nLength < 0: the whole string; a null or empty text clears the label. A text longer than
    // the buffer is cut, never inside a colour or picture code or a double-byte character.
    // Returns the line count of a multi-line label.
    int  SetText(const char* pszText, int nLength);
    // The length copied with its terminator; the size needed (length + 1) when nSize is too small.
    int  GetText(char* pBuffer, int nSize) const;
    void Clear();
    void SetTextColor(unsigned int uColor) { m_uColor = uColor; }
    unsigned int GetTextColor() const { return m_uColor; }
    void SetBorderColor(unsigned int uColor) { m_uBorderColor = uColor; }
    // Only the sizes of the game's fonts: 8, 9, 10, 12, 13, 14 and 16.
    void SetFontSize(int nSize);
    int  GetFontSize() const { return m_nFontSize; }
    void SetToolTipText(const char* pszTip, int nLength);
    // The window fields, font, colours and tip; not the text.
    void Clone(KWndText* pTo);

    // The number formatters; "vạn" is ten thousand.
    void SetPlainIntText(int nValue);
    void SetIntText(int nValue, char cSuffix);
    // -1 without a suffix clears the label.
    void SetOptionalIntText(int nValue, char cSuffix);
    void SetFractionText(int nValue, int nMax, char cSeparator);
    // A side that is 0 shows cZero.
    void SetPairText(int a, int b, char cZero, char cSeparator);
    void SetTenThousandText(int nValue, bool bRound);
    void SetLargeNumberText(int nValue, bool bRound, const char* pszUnit);
    void SetMoneyText(int nValue);
    // Dots between groups of three digits.
    void SetGroupedIntText(int nValue);
    // Hundredths as a percentage without trailing zeros: 1250 is 12.5%.
    void SetHundredthsText(int nValue, char cPrefix);
    // 0 and 100 and above are unknown ranks.
    void SetRankText(int nRank, bool bWord);
    void SetCurrencyText(int nValue, int nType);
    void SetCurrencyName(int nType);

protected:
    // The sized labels hand in their buffer of nSize bytes.
    void AttachBuffer(char* pBuffer, int nSize);

    int          m_nFontSize;
    unsigned int m_uColor;
    unsigned int m_uBorderColor;
    char*        m_pText;
    int          m_nMaxLen;
    int          m_nTextLen;
    int          m_nFirstLine;
    int          m_nLineCount;
    char         m_szTip[WNDTEXT_TIP_SIZE];
    int          m_nTipLen;
    bool         m_bTipHover;

private:
    int  CountLines() const;
    void ShowTip(std::intptr_t lParam);
};

// The decimal digits of a value with a dot between groups of three from the right, cut to nSize.
void g_FormatGroupedDigits(int nValue, char* pOut, int nSize);

template <int N>
class KWndTextOf : public KWndText
{
public:
    KWndTextOf() : m_szBuffer() { AttachBuffer(m_szBuffer, N); }

private:
    char m_szBuffer[N];
};

class KWndText32 : public KWndTextOf<32>
{
};
class KWndText80 : public KWndTextOf<80>
{
};
class KWndText256 : public KWndTextOf<256>
{
};
class KWndText512 : public KWndTextOf<512>
{
};
