#pragma once

// What the launcher hands over on the command line for an automatic login, and what the login and
// the reconnect write back into it: account, the password's MD5 hex text, the role to select and
// whether an automatic login is wanted.
extern char          g_AccountName[32];
extern char          g_PasswordMD5[64];
extern char          g_RoleName[32];
extern unsigned char g_bAutoLogin;

// An account name of the game's accounts: lower-case letters and digits, of which the first 31
// characters count; an empty text passes.
bool g_IsAccountNameText(const char* pszText);

// The launcher's renderer flag (the fourth number of the command line): the 3D mode the options
// window shows, not a choice of renderer; cleared when the start falls back to the 2D renderer.
extern int g_b3DMode;
// Whether the renderer in use is the Direct3D one (set by g_IsRepresent3D); the options window
// disables the toggles and the brightness that only Direct3D has.
extern bool g_bRepresent3D;

// The size of the game area in pixels, from the command line: the windows lay themselves out
// against it and the tips flip at its right edge.
extern int g_nScreenWidth;
extern int g_nScreenHeight;

// The tick of the core's last link-alive notification, 0 for none since the game link was made;
// the main loop's watch of a silent link reads it.
extern unsigned g_nLinkAliveTick;

// The client's version text (the first line of "_version.json", empty without it), shown after the
// clock of the paint overlay.
extern char g_ClientVersion[32];
