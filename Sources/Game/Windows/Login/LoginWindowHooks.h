#pragma once

// What the login screens' windows ask of the rest of the user interface (the UI shell, the message
// box, the role windows), and of each other, through one table: each owner fills its entries when
// it starts; an empty entry is not called.
class KWndWindow;

struct KLoginWindowHooks
{
    // The UI shell: into the game world (UiStartGame), the end of the session (UiEndSession),
    // leaving the game (UiLeaveGame) and the return after a reconnect (UiResumeAfterReconnect).
    void (*pfnStartGame)();
    void (*pfnEndSession)();
    void (*pfnLeaveGame)();
    void (*pfnResumeAfterReconnect)();
    // The login screens: the start screen with or without its title music and sound
    // (KUiInit::OpenWindow), the login window (KUiLogin::OpenWindow), role selection
    // (KUiSelPlayer::OpenWindow), the new-role window with its home town (KUiNewPlayer), and the
    // login background's section (KUiLoginBackGround::SetSection).
    void (*pfnOpenStartScreen)(int bPlayTitleMusic, int bPlaySound);
    void (*pfnOpenLoginWindow)();
    void (*pfnOpenRoleSelection)();
    void (*pfnCloseRoleSelection)();
    void (*pfnOpenNewRole)(int nNativePlace);
    void (*pfnSetLoginBackground)(const char* pszSection);
    int  (*pfnIsStartScreenVisible)();
    int  (*pfnIsLoginWindowVisible)();
    int  (*pfnIsRoleSelectionVisible)();
    // The options window (KUiOptions::OpenWindow): whether it opened.
    int  (*pfnOpenOptions)();
    // The message box with one button whose answer goes to the requester as UIMSG_REQUEST_RESULT,
    // lParam 0 for the button and anything else when the box was closed (KUiInformation::Show),
    // and its closing (KUiInformation::Close).
    void (*pfnShowInformation)(const char* pszText, int nLength, const char* pszButton, KWndWindow* pRequester);
    void (*pfnCloseInformation)();
    // The team side bar hidden when it is shown (KUiTeamManageBar), as the start screen opens.
    void (*pfnHideTeamBar)();
};

extern KLoginWindowHooks g_LoginWindowHooks;

// Fills the login's hooks (g_NetHooks) with the connect dialog and the UI session's common file,
// this table's entries of the UI shell (the role screens fill theirs, g_RegisterRoleScreens), and
// the UI shell's window table with the start screen, the login window, the connect dialog, the
// login background and the reconnect window; the program calls it at start-up, before UiInit.
void LoginWindowsStart();
