#pragma once

// The launch globals from what the launcher hands over: the command line and the version file
// beside the program.

// The launcher's command line (the program's name not included), "account password role renderer
// width height delay": fills the account, the password's MD5 hex text, the role, the automatic
// login, the renderer flag and the game-area size, and answers the delay number (non-zero: wait
// 3 s before the window is made). A null line counts as an empty one. Only the hash of the
// password stays in memory. An account that the automatic login cannot use is announced in a
// message box, and the program starts without the automatic login.
int g_ReadLaunchCommandLine(const char* pszCommandLine);

// Overwrites the password word with stars once it is hashed: in the arguments the program was
// given and in the process's own command line, ANSI and wide. The launcher has to hand it over
// there, but nothing needs it afterwards.
void g_WipeLaunchPassword(char* pszArguments);
// The same in a full command line ("program account password ..."), the program's name quoted or
// not.
void g_StarLaunchPassword(char* pszCommandLine);
void g_StarLaunchPassword(wchar_t* pszCommandLine);

// g_ClientVersion from the first line of "_version.json" beside the program (pszProgramPath is the
// program's own path); empty without the file.
void g_LoadClientVersion(const char* pszProgramPath);
