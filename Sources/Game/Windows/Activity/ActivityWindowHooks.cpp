// Activity: the activity hub with its attendance, activity points, ranking, spending and quest-chain
// pages, and the view data of the game server that fill them.
#include "ActivityWindowHooks.h"

#include <cstring>

#include "CoreNotify.h"
#include "KUiHoatDong.h"
#include "KUiMocHoatDong.h"
#include "KUiMocNap.h"
#include "UiShellWindows.h"

namespace
{
const char kNotebookView[] = "tasknote_LoadViewData";

// Asks for the hub and not for the attendance page, so the data are taken on any of its tabs; with
// the hub closed they are dropped. The second parameter carries the address of the text.
void OnAttendance(intptr_t, intptr_t p2)
{
    if (KUiMocNap::GetIfVisible())
        KUiHoatDong::UpdateData(reinterpret_cast<const char*>(p2));
}

void OnMilestones(intptr_t, intptr_t p2)
{
    if (KUiMocNap::GetIfVisible())
        KUiMocHoatDong::UpdateMilestones(reinterpret_cast<const char*>(p2));
}

// The notebook's own view is not an activity list.
void OnActivityList(const char* pszKey, const char* pszText)
{
    // The null test comes first because strcmp must not get a null; a text without a key is passed
    // on as an activity list.
    if (!pszKey || std::strcmp(pszKey, kNotebookView) != 0)
        KUiMocHoatDong::UpdateActivityList(pszKey, pszText);
}
}

// Each window entry takes a visibility test, an opener and a closer, in that order.
void g_RegisterActivityWindows()
{
    g_UiShellWindows[UIW_HOAT_DONG] = {[] { return KUiHoatDong::GetIfVisible() ? 1 : 0; },
                                       [](int bShow) { KUiHoatDong::OpenWindow(bShow != 0); },
                                       [](int bDestroy) { KUiHoatDong::CloseWindow(bDestroy != 0); }};
    // The hub has no opener here: its pages open it through KUiMocNap::OpenWindow with their own
    // tab.
    g_UiShellWindows[UIW_MOC_NAP] = {[] { return KUiMocNap::GetIfVisible() ? 1 : 0; }, nullptr,
                                     [](int bDestroy) { KUiMocNap::CloseWindow(bDestroy != 0); }};
    g_UiShellWindows[UIW_MOC_HOAT_DONG] = {[] { return KUiMocHoatDong::GetIfVisible() ? 1 : 0; },
                                           [](int bShow) {
                                               // A zero bShow does nothing; hiding goes through the
                                               // closer.
                                               if (bShow)
                                                   KUiMocHoatDong::OpenWindow();
                                           },
                                           [](int bDestroy) { KUiMocHoatDong::CloseWindow(bDestroy != 0); }};
    g_UiActivityViewHooks.pfnUpdateActivityList = &OnActivityList;
    g_SetCoreNotifyHandler(CORENOTIFY_VIEW_DIEMDANH, &OnAttendance);
    g_SetCoreNotifyHandler(CORENOTIFY_VIEW_MOCHOATDONG, &OnMilestones);
}
