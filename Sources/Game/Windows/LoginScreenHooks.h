#pragma once

// What the role and home-town screens ask of the login window and the login background, which
// live with the start screen: their owner fills the entries when it starts; an entry still empty
// is not called.
struct KLoginScreenHooks
{
    // The login window opens (KUiLogin::OpenWindow).
    void (*pfnOpenLoginWindow)();
    // The login background shows a section of its layout (KUiLoginBackGround::SetSection).
    void (*pfnSetLoginBackground)(const char* pszSection);
};

extern KLoginScreenHooks g_LoginScreenHooks;

// The calls through the table, nothing when the entry is empty.
void g_OpenLoginWindow();
void g_SetLoginBackground(const char* pszSection);
// The connect dialog (g_NetHooks.pfnOpenConnectInfo): a text of "\Ui\Setting.ini" [InfoString],
// the login status or ending it waits for and the value its ending passes on.
void g_OpenConnectInfo(int nText, int nWait, int nValue);

// The connect dialog's endings that lead back to these screens.
const int CONNECT_END_ROLE_SELECTION = 1003;
const int CONNECT_END_NEW_ROLE = 1004;
