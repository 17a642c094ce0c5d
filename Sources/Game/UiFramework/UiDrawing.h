#pragma once

// Drawing services the controls share: property texts in two columns, and the animated quality
// frame around items.
#include <cstdint>

struct KTextOutParam;

// Encoded text line by line; a tab splits a line into a left part drawn at x and a right part that
// ends at x + nRightOffset. The param's x, y and line limit say where and how many lines; x and y
// come back unchanged, the first line 0 and the line limit 1. Returns the lines drawn, 0 for a
// null text or param, a negative length, no renderer or a font size below 1.
int  g_DrawTabbedEncodedText(const char* pText, int nLength, int nRightOffset, int nFontSize, KTextOutParam* pParam);

// One paint of the quality frame of kind 1..8 around the item area (x, y, w, h): two outlines whose
// colour pulses, and a light with a fading trail that runs clockwise round the border. The five
// pointers are the item's animation state, which the caller keeps. Other kinds draw nothing.
void g_DrawItemFrameEffect(std::uint8_t* pPhase, std::uint8_t* pSubPhase, int* pPos, std::uint8_t* pSide,
                           std::uint8_t* pAccumulator, int x, int y, int w, int h, int nKind);
