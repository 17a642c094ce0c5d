#pragma once

// What the role and home-town screens ask of the login background, which lives with the start
// screen: its owner fills the entry when it starts; an entry still empty is not called. The
// login window and the connect dialog they reach through the UI shell's window table and the
// network's hooks.
struct KLoginScreenHooks
{
    // The login background shows a section of its layout (KUiLoginBackGround::SetSection).
    void (*pfnSetLoginBackground)(const char* pszSection);
};

extern KLoginScreenHooks g_LoginScreenHooks;

// The role screens' entries of the UI shell's window table and the login's role-selection hook,
// filled when the program starts.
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
