#pragma once

// What the mouse-over tip and the pop-up description share: their layout files, the object
// texts and pictures they ask the core for, and the encoded lines they draw.
#include <cstdint>

class KIniFile;
struct KImageDrawRecord;
struct KImageInfo;

const int TIP_TITLE_SIZE = 2048;
const int TIP_PROPERTY_SIZE = 1024;
const int TIP_DESCRIPTION_SIZE = 2048;
const int TIP_PICTURE_INTERVAL = 80;   // milliseconds per frame of an object's picture

// The font ("Font", at least 8) and indent of section "MouseOverWnd", and the border picture of
// section "Main" ("ImgType" 1: a bitmap drawn by copy; otherwise a sprite).
void          g_ReadTipLayout(KIniFile& ini, int& nFont, int& nIndent, KImageDrawRecord& border);
// A background colour of section "Main" at the transparency level of the tips' boxes.
std::uint32_t g_ReadTipBackground(KIniFile& ini, const char* pszKey);

// The tip texts of an object (title, properties and description, one buffer of the three parts)
// with the query code that the UI status selects; false without a core.
bool g_QueryObjectTexts(int nCode, unsigned int uGenre, int nId, int nParam, char* pBuffer);
// Makes the record show the object's picture from frame 0, animated every 80 ms; false when the
// core names no picture or the renderer does not know it.
bool g_QueryObjectPicture(unsigned int uGenre, int nId, int nParam, KImageDrawRecord& picture, KImageInfo& info);
// The object reference the core's queries take: genre, id and the parameter in the first extra word.
int  g_QueryObject(unsigned int uCode, unsigned int uGenre, int nId, int nParam, std::intptr_t p1);

// A zero-terminated tagged text of at most nSourceSize bytes, encoded into pOut; its encoded
// length when that is 1 to nMax, else 0 (the text is dropped, never cut).
int  g_EncodeTipText(const char* pSource, int nSourceSize, char* pOut, int nMax);

// Measures an encoded text without wrapping: its lines, and its widest line in half-font units.
int  g_MeasureTipText(const char* pText, int nLength, int nFont, int* pnWidest);
// The length of the line that starts at nPos (without its line break), and where the next starts.
int  g_TipLineAt(const char* pText, int nLength, int nPos, int* pnNext);

// The box of a tip at x: to the left of the point when it would pass the display's right edge by
// more than nMargin; never left of the screen.
struct KTipBox
{
    int  nLeft, nRight;
    bool bFlipped;
    bool bAtScreenEdge;   // flipped, but stopped at the left edge of the screen
};
KTipBox g_TipBox(int x, int nWidth, int nMargin);

// One filled rectangle (its colour's top byte a transparency level), one picture record.
void g_FillTipRect(int nLeft, int nTop, int nRight, int nBottom, std::uint32_t uColour);
void g_DrawTipPicture(KImageDrawRecord& record, int x, int y);
