#pragma once

// How the status window's read-only pages write the character sheet: cells of a table and rows
// whose value stands at the right end of a line of 40 characters. The texts are TCVN3 bytes, one
// byte a character, so widths count bytes.
#include <string>

const int SHEET_ROW_WIDTH = 40;

// printf into a string of at most 255 characters.
std::string g_SheetFormat(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// The decimal digits with "." between groups of three, a minus sign kept: -12345 is "-12.345".
std::string g_SheetGroupedDigits(int nValue);

// A table cell: empty for 0 without a unit; with hundredths "0" and the unit for 0, else the
// value / 100 with two decimals; otherwise the integer. bPlus puts "+" before a value above 0.
std::string g_SheetCell(int nValue, const char* pszUnit, bool bPlus, bool bHundredths);

// A row's value: "%d", "+%d" when signed and above 0, and grouped without sign from 1000 on.
std::string g_SheetRowValue(int nValue, bool bSigned);

// The label, then spaces, then the value and the suffix, so that the line is 40 characters long
// (no spaces when it is already that long).
std::string g_SheetAlignedRow(const char* pszLabel, const std::string& value, const char* pszSuffix = "");
// The same row cut at 40 characters when it is longer.
std::string g_SheetCutRow(const char* pszLabel, const std::string& value, const char* pszSuffix = "");
