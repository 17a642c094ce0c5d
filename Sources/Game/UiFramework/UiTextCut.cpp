/*
 * Finds places where encoded text can be cut and shortens text to a cell width. The fitting
 * function measures and cuts through g_TextCutLength, so both keep the same boundaries.
 */
#include "UiTextCut.h"

#include <windows.h>

#include <cstring>

#include "EncodedText.h"

unsigned int g_uUiTextCodePage = CP_ACP;

namespace
{
int ElementSize(const unsigned char* pText, int nPos, int nLength)
{
    switch (pText[nPos])
    {
    case TEC_COLOR:
    case TEC_BORDER_COLOR: return 4;
    case TEC_INLINE_PIC: return 3;
    default: break;
    }
    // A lead byte at the very end has no partner and counts as one byte.
    if (nPos + 1 < nLength && IsDBCSLeadByteEx(g_uUiTextCodePage, pText[nPos]))
        return 2;
    return 1;
}
}

int g_TextCutLength(const char* pText, int nLength, int nLimit)
{
    if (!pText || nLimit <= 0)
        return 0;
    const int nEnd = nLength < 0 ? static_cast<int>(std::strlen(pText))
                                 : static_cast<int>(strnlen(pText, static_cast<size_t>(nLength)));
    const unsigned char* pBytes = reinterpret_cast<const unsigned char*>(pText);
    int nPos = 0;
    while (nPos < nEnd)
    {
        const int nNext = nPos + ElementSize(pBytes, nPos, nEnd);
        // An element that would cross either limit is left out whole, operands included.
        if (nNext > nLimit || nNext > nEnd)
            break;
        nPos = nNext;
    }
    return nPos;
}

const char* g_FitTextToCells(const char* pText, int nLength, char* pBuffer, int nCells, int* pnLength)
{
    *pnLength = 0;
    if (!pText || !pBuffer || nCells < 2)
        return nullptr;
    const int nEnd = g_TextCutLength(pText, nLength, nLength < 0 ? 0x7FFFFFFF : nLength);
    if (nEnd < nCells)
    {
        *pnLength = nEnd;
        return pText;
    }
    if (nCells == 2)
    {
        pBuffer[0] = '.';
        *pnLength = 1;
        return pBuffer;
    }
    // With 10 cells at most 7 bytes are kept, and the dots make 9. No terminator is written, so
    // callers must use *pnLength.
    const int nKept = g_TextCutLength(pText, nEnd, nCells - 3);
    std::memcpy(pBuffer, pText, static_cast<size_t>(nKept));
    pBuffer[nKept] = pBuffer[nKept + 1] = '.';
    *pnLength = nKept + 2;
    return pBuffer;
}
