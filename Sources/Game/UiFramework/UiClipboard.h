#pragma once

// The system clipboard's plain text, as the edit boxes copy and paste it. The main window owns
// what is copied.
#include <string>

// False when the clipboard cannot be opened or the text not stored.
bool g_SetClipboardText(const char* pText, int nLength);
// False when the clipboard cannot be opened or holds no text.
bool g_GetClipboardText(std::string& text);
