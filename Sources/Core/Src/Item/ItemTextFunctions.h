#pragma once

// Small functions of the item texts and icons.

// The upgrade materials that show a success rate: genre 6 with a detail type in 238..394,
// 446..495 or 1412..1419.
bool g_IsRateItem(int nGenre, int nDetailType);

// Whether the renderer can show the image. The renderer is asked once per image type and file
// name for as long as the library stays loaded, a failure included; an empty name, or no
// renderer, is never ready.
bool g_IsImageReady(const char* pszFile, int nImageType);

// The number in decimal with a '.' before every further group of three digits ("1.234.567",
// "-1.234"), in at most nSize - 1 characters; when the groups do not fit the plain digits are
// written, and when those do not fit either the text stays empty. Nothing for a null text or a
// size of 0 or less.
void g_FormatNumber(int n, char* pszText, int nSize);
