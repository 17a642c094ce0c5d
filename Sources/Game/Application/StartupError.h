#pragma once

// What made start-up fail, for the error box at exit: a code (0 none; 7 the chat filter) and the
// step or file that failed.
extern int  g_nErrorCode;
extern char g_szErrorSource[32];

void Error_SetCode(int nCode);
// Keeps at most 31 characters.
void Error_SetSource(const char* pszSource);
