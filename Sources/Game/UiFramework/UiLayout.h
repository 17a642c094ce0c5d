#pragma once

// The layout services that windows and controls share: colours as layout files write them, the
// screen-size variants of layouts, and the placement of pop-ups near a point.

// "r,g,b" in decimal as 0xFFRRGGBB (each part cut to 8 bits). A text without a comma is read
// whole as one number, without alpha; a part longer than 15 characters ends what is read. Null
// gives 0.
unsigned int g_ParseColorString(const char* psz);
// "r,g,b" of bits 16-23, 8-15 and 0-7, in one static buffer that the next call overwrites.
const char*  g_ColorToString(unsigned int uColor);

// The transparency level 0..31 of the translucent rectangles for an opacity 0..255 (255 opaque,
// level 0); any other value gives level 22.
unsigned int g_AlphaToLevel(int nAlpha);
// A colour string's 24 colour bits with the level of the opacity in the top byte.
unsigned int g_LevelledColor(const char* pszColor, int nAlpha);
// The colour key (at most nMaxLen characters) levelled by its opacity key (default 128); uNone
// when the colour key is absent or empty.
class KIniFile;
unsigned int g_ReadLevelledColor(KIniFile* pIni, const char* pszSection, const char* pszKey,
                                 const char* pszAlphaKey, int nMaxLen, unsigned int uNone);
// A plain colour key of up to 15 characters, parsed by g_ParseColorString; missing or empty gives
// the colour of the default text.
unsigned int g_ReadColor(KIniFile* pIni, const char* pszSection, const char* pszKey, const char* pszDefault = "");

// The display size the application chose: 1024 by 768 (or 1014 by 758), 800 by 600 (or 790 by 590).
bool g_IsScreen1024x768();
bool g_IsScreen800x600();

// Places a pop-up of the size near the point, or near the cursor unless bAtGivenPoint: centred
// on it across, above it in the lower half of the screen and below it (clear of the cursor, unless
// bNoGap) in the upper half, kept on the screen.
void g_AdjustPopupPosition(int* px, int* py, int nWidth, int nHeight, bool bAtGivenPoint, bool bNoGap);
