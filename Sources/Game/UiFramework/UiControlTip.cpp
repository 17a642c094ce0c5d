/*
 * Prepares the tip texts of controls and hands them to the shared mouse-over window. A tip is cut
 * to its buffer and encoded once when set; after that it is handled by the encoded length returned
 * here, which the caller must keep for composing and showing.
 */
#include "UiControlTip.h"

#include <cstring>

#include "EncodedText.h"
#include "KIniFile.h"
#include "KMouseOverWnd.h"

int g_SetControlTip(char* pTip, int nTipSize, const char* pszText, int nLength)
{
    int n = 0;
    if (pszText)
    {
        const size_t uMax = static_cast<size_t>(nTipSize - 1);
        // One byte is kept for the terminator, so nTipSize must be at least 1. With a size of 64,
        // a wish for 100 bytes or a negative length becomes 63.
        const size_t uWanted = nLength < 0 ? uMax : static_cast<size_t>(nLength) < uMax ? nLength : uMax;
        n = static_cast<int>(strnlen(pszText, uWanted));
        std::memmove(pTip, pszText, static_cast<size_t>(n));   // the layout reader passes the tip itself
    }
    pTip[n] = 0;
    return TEncodeText(reinterpret_cast<unsigned char*>(pTip), n, nullptr);
}

int g_ReadControlTip(KIniFile* pIni, const char* pszSection, char* pTip, int nTipSize)
{
    pIni->GetString(pszSection, "Tip", "", pTip, nTipSize);
    return g_SetControlTip(pTip, nTipSize, pTip, -1);
}

int g_ComposeControlTip(const char* pTip, int nTipLen, const char* pszNote, char* pBuffer, int nSize)
{
    if (!pBuffer || nSize <= 0)
        return 0;
    int n = nTipLen < nSize ? nTipLen : nSize;
    n = n < 0 ? 0 : n;
    std::memcpy(pBuffer, pTip, static_cast<size_t>(n));
    const int nNote = pszNote ? static_cast<int>(std::strlen(pszNote)) : 0;
    // The 3 counts both parentheses and room for a terminator that is not written. A tip of 5
    // bytes and a note of 2 need nSize 10 and return 9; with less room the whole note is left out,
    // never cut.
    if (nNote > 0 && n + nNote + 3 <= nSize)
    {
        pBuffer[n++] = '(';
        std::memcpy(pBuffer + n, pszNote, static_cast<size_t>(nNote));
        n += nNote;
        pBuffer[n++] = ')';
    }
    return n;
}

void g_ShowControlTip(KWndWindow* pOwner, const char* pText, int nLength, int x, int y)
{
    KMouseOverWnd::Setup(pOwner, 0, x, y, false, true, false);
    KMouseOverWnd::SetTitleText(pText, nLength, CONTROL_TIP_COLOR, CONTROL_TIP_EXTRA_HEIGHT);
}
