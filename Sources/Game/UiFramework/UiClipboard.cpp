/*
 * Copies plain text to and from the Windows clipboard. Each operation holds a KClipboard on the
 * stack, so the clipboard is closed again on every return, including the early failures.
 */
#include "UiClipboard.h"

#include <windows.h>

#include <cstring>

#include "EngineStart.h"

namespace
{
// Open for one operation, closed on every way out.
class KClipboard
{
public:
    KClipboard() : m_bOpen(OpenClipboard(g_GetMainHWnd()) != FALSE) {}
    ~KClipboard()
    {
        if (m_bOpen)
            CloseClipboard();
    }
    bool IsOpen() const { return m_bOpen; }

private:
    bool m_bOpen;

    KClipboard(const KClipboard&) = delete;
    KClipboard& operator=(const KClipboard&) = delete;
};
}

bool g_SetClipboardText(const char* pText, int nLength)
{
    if (!pText || nLength < 0)
        return false;
    KClipboard clipboard;
    // Emptying must come before storing: it frees the old contents and makes the window that
    // opened the clipboard its owner.
    if (!clipboard.IsOpen() || !EmptyClipboard())
        return false;
    // SetClipboardData requires movable memory; the extra byte holds the terminator that CF_TEXT
    // needs.
    HGLOBAL hText = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(nLength) + 1);
    if (!hText)
        return false;
    char* pCopy = static_cast<char*>(GlobalLock(hText));
    if (!pCopy)
    {
        GlobalFree(hText);
        return false;
    }
    std::memcpy(pCopy, pText, static_cast<size_t>(nLength));
    pCopy[nLength] = 0;
    GlobalUnlock(hText);
    if (SetClipboardData(CF_TEXT, hText))
        return true;   // the clipboard owns the memory now
    // Ownership passes only on success, so after a failure the block must be freed here.
    GlobalFree(hText);
    return false;
}

bool g_GetClipboardText(std::string& text)
{
    text.clear();
    KClipboard clipboard;
    if (!clipboard.IsOpen())
        return false;
    HANDLE hText = GetClipboardData(CF_TEXT);
    if (!hText)
        return false;
    const char* pText = static_cast<const char*>(GlobalLock(hText));
    if (!pText)
        return false;
    // The block's size bounds the search in case the text has no terminator. The handle stays the
    // clipboard's, so it is unlocked but not freed.
    text.assign(pText, strnlen(pText, GlobalSize(hText)));
    GlobalUnlock(hText);
    return true;
}
