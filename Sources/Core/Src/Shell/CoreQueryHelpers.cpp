/*
 * Stateless helpers that grade an item, read a flagged value and print formatted text, treating a
 * null record as 0.
 */
#include "CoreQueryHelpers.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

#include "Item/KItem.h"

int g_GetItemLuckTier(const KItem* pItem)
{
    if (!pItem)
        return 0;
    const int nSum = pItem->m_wLuck[0] + pItem->m_wLuck[1];
    if (nSum < 10)
        return 0;
    if (nSum < 14)
        return 6;
    return nSum < 20 ? 7 : 8;
}

int g_GetFlaggedValue(const KFlaggedValue* pRecord)
{
    return pRecord && pRecord->bFlag ? pRecord->nValue : 0;
}

void g_ConsolePrint(const char* pszFormat, ...)
{
    char szText[2048];
    va_list args;
    va_start(args, pszFormat);
    const int nLength = std::vsnprintf(szText, sizeof(szText), pszFormat, args);
    va_end(args);
    if (nLength <= 0)
        return;
    const HANDLE hConsole = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!hConsole || hConsole == INVALID_HANDLE_VALUE)
        return;
    // vsnprintf returns the length the whole text would have had, so a longer text is cut to the
    // 2047 characters that fit.
    const DWORD dwLength = nLength < static_cast<int>(sizeof(szText)) ? nLength : sizeof(szText) - 1;
    DWORD dwWritten = 0;
    WriteConsoleA(hConsole, szText, dwLength, &dwWritten, nullptr);
}
