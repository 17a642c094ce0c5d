/*
 * Turns numbers and labels into the texts of the character sheet. g_SheetCell writes table cells,
 * while g_SheetRowValue prepares a value that g_SheetAlignedRow or g_SheetCutRow sets at the right
 * end of a row. The functions share no state.
 */
#include "StatusSheetText.h"

#include <cstdarg>
#include <cstdio>

std::string g_SheetFormat(const char* pszFormat, ...)
{
    char sz[256];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(sz, sizeof sz, pszFormat, args);
    va_end(args);
    return sz;
}

std::string g_SheetGroupedDigits(int nValue)
{
    char szDigits[16];
    // The magnitude as unsigned, so that the smallest int keeps its digits.
    const unsigned uMagnitude = nValue < 0 ? 0u - static_cast<unsigned>(nValue) : static_cast<unsigned>(nValue);
    const int nDigits = std::snprintf(szDigits, sizeof szDigits, "%u", uMagnitude);
    std::string text = nValue < 0 ? "-" : "";
    for (int i = 0; i < nDigits; ++i)
    {
        // A dot goes in where a multiple of three digits remains: 12345 gets one before index 2.
        if (i > 0 && (nDigits - i) % 3 == 0)
            text += '.';
        text += szDigits[i];
    }
    return text;
}

std::string g_SheetCell(int nValue, const char* pszUnit, bool bPlus, bool bHundredths)
{
    if (nValue == 0 && !pszUnit[0])
        return std::string();
    // A negative value brings its own minus. With hundredths, plus and "%", 250 becomes "+2.50%".
    const char* pszSign = bPlus && nValue > 0 ? "+" : "";
    char sz[64];
    if (bHundredths && nValue == 0)
        std::snprintf(sz, sizeof sz, "0%s", pszUnit);
    else if (bHundredths)
        std::snprintf(sz, sizeof sz, "%s%.2f%s", pszSign, nValue / 100.0, pszUnit);
    else
        std::snprintf(sz, sizeof sz, "%s%d%s", pszSign, nValue, pszUnit);
    return sz;
}

std::string g_SheetRowValue(int nValue, bool bSigned)
{
    // Negative values are not grouped: 1500 gives "1.500", -1500 gives "-1500".
    if (nValue >= 1000)
        return g_SheetGroupedDigits(nValue);
    char sz[16];
    std::snprintf(sz, sizeof sz, bSigned && nValue > 0 ? "+%d" : "%d", nValue);
    return sz;
}

std::string g_SheetAlignedRow(const char* pszLabel, const std::string& value, const char* pszSuffix)
{
    std::string row = pszLabel;
    const std::string tail = value + pszSuffix;
    const int nSpaces = SHEET_ROW_WIDTH - static_cast<int>(row.size() + tail.size());
    if (nSpaces > 0)
        row.append(static_cast<size_t>(nSpaces), ' ');
    return row + tail;
}

std::string g_SheetCutRow(const char* pszLabel, const std::string& value, const char* pszSuffix)
{
    // The cut takes the end of the row, so a long label costs the suffix and value first.
    return g_SheetAlignedRow(pszLabel, value, pszSuffix).substr(0, SHEET_ROW_WIDTH);
}
