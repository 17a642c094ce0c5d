#pragma once

// How the role and home-town screens reach the other login screens: the login window through the
// UI shell's window table, the login background through the login screens' hooks, the connect
// dialog through the network's hooks.

// The entries of the UI shell's window table for the role screens and the message centre, and the
// login's and the login screens' hooks of the role screens, filled when the program starts.
void g_RegisterRoleScreens();

// The calls through the tables, nothing when an entry is empty.
void g_OpenLoginWindow();
void g_SetLoginBackground(const char* pszSection);
// The connect dialog (g_NetHooks.pfnOpenConnectInfo): a text of "\Ui\Setting.ini" [InfoString],
// the login status or ending it waits for and the value its ending passes on.
void g_OpenConnectInfo(int nText, int nWait, int nValue);

// The connect dialog's endings that lead back to these screens.
const int CONNECT_END_ROLE_SELECTION = 1003;
const int CONNECT_END_NEW_ROLE = 1004;
