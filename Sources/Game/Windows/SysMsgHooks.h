#pragma once

// What the system message centre asks of windows that live elsewhere: the chat pad, the message
// and question boxes, and the windows a hint opens. Each owner fills its entries when it starts;
// an entry still empty is not called.
class KWndWindow;

struct KSysMsgHooks
{
    // A plain text for the chat pad's system lines (KUiMsgCentrePad::ShowSystemMessage).
    void (*pfnShowChatSystemText)(const char* pszText, int nLength);
    // A message box of one button (g_ShowMessageBox); its result comes to the requester as
    // UIMSG_REQUEST_RESULT with the parameter as wParam and the button (0) as lParam.
    void (*pfnShowMessageBox)(const char* pszText, KWndWindow* pRequester, const char* pszButton, int nParam,
                              unsigned uAutoCloseMs);
    // The question box of two buttons with a picture (g_ShowInfoBox); lParam 0 the first button,
    // 1 the second or the time-out.
    void (*pfnShowInfoBox)(const char* pszText, KWndWindow* pRequester, const char* pszAccept,
                           const char* pszRefuse, int nParam, const char* pszPicture, unsigned uAutoCloseMs);
    // The hint windows: status (KUiStatus::OpenWindow), skills (KUiSkills::OpenWindow) and team
    // (KUiTeamManage::OpenWindow).
    void (*pfnOpenStatusWindow)();
    void (*pfnOpenSkillWindow)();
    void (*pfnOpenTeamWindow)();
    // The chat input whispers to the name and takes the focus (KUiPlayerBar::SetWhisperTarget).
    void (*pfnSetWhisperTarget)(const char* pszName);
    // An accepted friend: out of the unit that held the name, into unit 0's unnamed group, online
    // (KUiChatCentre).
    void (*pfnAddFriend)(const char* pszName);
};

extern KSysMsgHooks g_SysMsgHooks;
