#pragma once

// What the connection agent and the login ask of the rest of the game program: the user
// interface's shell and windows and the web-transaction tracker, which live in libraries of their
// own. Each owner fills its entries when it starts; an entry still empty is not called.
struct KUiSystemMessage;
class KIniFile;

struct KNetHooks
{
    // The world view takes input, or not (g_EnableGameSpaceInput).
    void (*pfnEnableGameSpaceInput)(int bEnable);
    // A system message with its extra data for the message centre (KUiSysMsgCentre::AddSystemMessage).
    bool (*pfnAddSystemMessage)(const KUiSystemMessage* pMsg, const void* pData);
    // The game-server link moved to another server (UiOnServerSwitched).
    void (*pfnServerSwitched)();
    // The player entered the game, by an automatic login or not (UiOnEnterGame).
    void (*pfnEnterGame)(int bAutoLogin);
    // The account whose user folder the interface uses (KUiSession::SetUserName).
    void (*pfnSetUserName)(const char* pszAccount);
    // The connect dialog: opened with a text, the status it waits for and a value for its ending
    // (KUiConnectInfo::OpenWindow); the status it waits for (SetWaitStatus); hidden or destroyed
    // (CloseWindow).
    void (*pfnOpenConnectInfo)(int nText, int nWaitStatus, int nValue);
    void (*pfnSetConnectWaitStatus)(int nStatus);
    void (*pfnCloseConnectInfo)(int bDestroy);
    // The role-selection window opens (KUiSelPlayer::OpenWindow).
    void (*pfnOpenRoleSelection)();
    // The tracker: a 163 reply of sub-code 22352 with its size and the tick it came
    // (g_OnTransactionReply), and the reset when the game link goes (g_ResetTransactionTracker).
    void (*pfnTransactionReply)(const unsigned char* pMsg, unsigned uSize, unsigned uTick);
    void (*pfnResetTransactionTracker)();
    // The tracker's steps of each main-loop pass: its requests with the tick count
    // (g_UpdateTransactionTracker) and, after the logic frames, the notice of a result.
    void (*pfnUpdateTransactionTracker)(unsigned uTick);
    void (*pfnShowTransactionNotice)();
    // The tracker's session of the player who entered the game (g_SetTransactionSession).
    void (*pfnSetTransactionSession)(const char* pszAccount, const char* pszRole, unsigned uKey);
    // The UI session's cached "\UserData\UiCommon.ini" (KUiSession::GetCommonFile), closed with or
    // without saving (CloseCommonFile); whether a user folder is selected, so that the per-user
    // settings can be written.
    KIniFile* (*pfnGetCommonFile)();
    int (*pfnCloseCommonFile)(int bSave);
    int (*pfnHasUserFolder)();
};

extern KNetHooks g_NetHooks;
