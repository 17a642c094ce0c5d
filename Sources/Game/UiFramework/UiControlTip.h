#pragma once

// The tooltip texts that buttons, labels and edit boxes carry: kept encoded, shown in the
// mouse-over tip under the cursor, with an optional note after the text in parentheses.
#include <cstdint>

class KIniFile;
class KWndWindow;

// The colour and extra height of every control's tip.
const std::uint32_t CONTROL_TIP_COLOR = 0xFFFFFFFF;
const int CONTROL_TIP_EXTRA_HEIGHT = 12;

// At most nTipSize - 1 bytes of the text (stopping at a terminator; nLength < 0 means the whole
// string), terminated and encoded in place; returns the encoded length.
int  g_SetControlTip(char* pTip, int nTipSize, const char* pszText, int nLength);
// The same for a text read from the layout key "Tip".
int  g_ReadControlTip(KIniFile* pIni, const char* pszSection, char* pTip, int nTipSize);
// Up to nSize bytes of the tip, then "(", the note and ")" when there is a note and tip, note,
// parentheses and a terminator fit nSize. Returns the bytes written, without a terminator.
int  g_ComposeControlTip(const char* pTip, int nTipLen, const char* pszNote, char* pBuffer, int nSize);
// The mouse-over tip belongs to the control from now on and shows the text at (x, y), following
// the cursor.
void g_ShowControlTip(KWndWindow* pOwner, const char* pText, int nLength, int x, int y);
