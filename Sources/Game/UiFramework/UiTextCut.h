#pragma once

// Where a text may be cut: never inside an encoded control with its operands (a colour or a
// picture), nor between the two bytes of a double-byte character of the process's code page.

// The length of the longest start of the text, at most nLimit bytes and stopping at a terminator
// (nLength < 0: the whole string), that ends on such a boundary.
int g_TextCutLength(const char* pText, int nLength, int nLimit);

// The code page whose lead bytes pair with the next byte (the ANSI code page unless a test sets
// another).
extern unsigned int g_uUiTextCodePage;

// The text fitted to nCells cells, one byte a cell: the text itself when it is shorter; else, in
// pBuffer (at least nCells bytes), its start cut on a boundary and followed by "..", or "." alone
// for 2 cells; null for fewer. *pnLength gets the length to draw.
const char* g_FitTextToCells(const char* pText, int nLength, char* pBuffer, int nCells, int* pnLength);
