#pragma once

// The report of a failed start at the very end of the program: one message box whose text comes
// from "\UI\ErrorMsg.ini" [Strings] by the error code.

// The caption of the program's own message boxes.
extern const char APP_BOX_CAPTION[];

// Where the program's message boxes go (MessageBoxA without an owner); tests record them instead.
extern int (*g_pfnAppMessageBox)(const char* pszText, const char* pszCaption, unsigned uStyle);

// The box's text from a text of the settings file: every '~' becomes a line break, the first "%d"
// the code and the first "%s" the source; everything else, other '%' signs included, stands as it
// is. At most nSize - 1 characters.
void Error_FormatText(const char* pszText, int nCode, const char* pszSource, char* pszOut, int nSize);

// Shows the error and clears it. Code 0 shows nothing; code 5 (no renderer could be made) shows no
// box either, and goes to the client log only.
void Error_Box();
