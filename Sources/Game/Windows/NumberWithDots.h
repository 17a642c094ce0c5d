#pragma once

// A number as the activity windows show it: decimal digits in groups of three split by "."
// (1.234.567, -1.234). The text is cut to fit nSize and always ends with a zero byte; nothing is
// written for a null buffer or a size of 0 or less.
void g_FormatNumberWithDots(int nValue, char* pszOut, int nSize);
