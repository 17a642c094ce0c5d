// Dialogs: the windows that ask or tell the player something on top of the world (the NPC dialog,
// the message, information, text and money boxes, notices, the reward choice, the help windows).
#include "DialogWindowHooks.h"

#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "KUiDaTau.h"
#include "KUiHelper.h"
#include "KUiHelper2.h"
#include "KUiMgsPing.h"
#include "KUiMsgSel.h"
#include "KUiNotiInfo.h"
#include "KUiSelMap.h"
#include "News/KUiNewsSysMsg.h"
#include "ShellWindowEntry.h"
#include "UiShellWindows.h"

namespace
{
void OnNpcDialog(intptr_t p1, intptr_t p2)
{
    KUiMsgSel::OpenWindow(reinterpret_cast<const KUiNpcDialogData*>(p1), reinterpret_cast<const KUiNpcPicture*>(p2));
}

// A map was loaded: a battle map opens the battle-status panel and any other destroys it; the
// dialog and the quest notebook close, and the mission note hides until its next note.
void OnBattlePanel(intptr_t p1, intptr_t)
{
    const int nMapId = static_cast<int>(p1);
    if (KUiNewsSysMsg::IsBattleMap(nMapId))
        KUiNewsSysMsg::OpenWindow(nMapId);
    else
        KUiNewsSysMsg::CloseWindow(1);
    if (KUiMsgSel::GetIfVisible())
        KUiMsgSel::CloseWindow(false);
    for (UI_WINDOW eWindow : {UIW_TASK_NOTE, UIW_MISSION_NOTE})
        if (UiIsWindowVisible(eWindow))
            UiCloseWindow(eWindow, false);
}

void OnRewardChoice(intptr_t p1, intptr_t)
{
    KUiDaTau::OpenWindow(static_cast<int>(p1));
}

// The text, or the first of the core's text records, which starts with its text.
void OnNotice(intptr_t p1, intptr_t p2)
{
    KUiNotiInfo::OpenWindow(reinterpret_cast<const char*>(p1), p2 == 1);
}

void RegisterNpcDialog()
{
    g_UiShellWindows[UIW_MSG_SEL] = {[] { return KUiMsgSel::GetIfVisible() ? 1 : 0; },
                                     [](int bShow) {
                                         if (bShow)
                                             KUiMsgSel::OpenWindow(nullptr, nullptr);
                                         else
                                             KUiMsgSel::CloseWindow(false);
                                     },
                                     [](int bDestroy) { KUiMsgSel::CloseWindow(bDestroy != 0); }};
    g_UiSchemeLoaders[USL_MSG_SEL] = &KUiMsgSel::LoadScheme;
    g_SetCoreNotifyHandler(CORENOTIFY_NPC_DIALOG, &OnNpcDialog);
    g_SetCoreNotifyHandler(CORENOTIFY_BATTLE_PANEL, &OnBattlePanel);
}

void RegisterNotices()
{
    g_UiShellWindows[UIW_DA_TAU] = {[] { return KUiDaTau::GetIfVisible() ? 1 : 0; },
                                    [](int bShow) {
                                        if (KUiDaTau* pWnd = KUiDaTau::OpenWindow(0); pWnd && !bShow)
                                            pWnd->Hide();
                                    },
                                    [](int) { KUiDaTau::CloseWindow(); }};
    g_pfnUiChooseReward = &KUiDaTau::ChooseReward;
    g_SetCoreNotifyHandler(CORENOTIFY_REWARD_CHOICE, &OnRewardChoice);
    g_SetCoreNotifyHandler(CORENOTIFY_NOTICE, &OnNotice);
    g_UiShellWindows[UIW_MGS_PING] = ShellWindow<KUiMgsPing>();
}

void RegisterGuides()
{
    g_UiShellWindows[UIW_HELPER] = {[] { return KUiHelper::GetIfVisible() ? 1 : 0; },
                                    [](int bShow) { KUiHelper::OpenWindow(bShow != 0); },
                                    [](int bDestroy) { KUiHelper::CloseWindow(bDestroy != 0); }};
    g_UiShellWindows[UIW_HELPER2] = ShellWindow<KUiHelper2>();
    g_UiShellWindows[UIW_SEL_MAP] = ShellWindow<KUiSelMap>();
}
}

void g_RegisterDialogWindows()
{
    RegisterNpcDialog();
    RegisterNotices();
    RegisterGuides();
}
