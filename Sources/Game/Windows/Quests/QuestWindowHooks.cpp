// Quests: the quest notebook with its mission memory and quest guide, the mission note and the quest
// notice panel, and the notes of the game server that feed them.
#include "QuestWindowHooks.h"

#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "KUiMissionNote.h"
#include "KUiTaskNote.h"
#include "ShellWindowEntry.h"
#include "UiNotiQuest.h"
#include "UiShellWindows.h"

namespace
{
// The notebook keeps the activities 5 to 7 and 11 to 68; the others are the notice panel's alone.
// The recorder itself refuses an empty text and "-1".
bool IsNotebookMission(int nId)
{
    return (nId >= 5 && nId <= 7) || (nId >= 11 && nId <= 68);
}

void OnQuestTarget(intptr_t p1, intptr_t)
{
    const KUiTaskNoteData* pNote = reinterpret_cast<const KUiTaskNoteData*>(p1);
    if (!pNote)
        return;
    if (IsNotebookMission(g_TaskNoteKeyValue(*pNote)))
        KUiTaskNote::UpdateMissionRecord(pNote);
    UiNotiQuest::UpdateQuestEntry(pNote);
}

void OnTaskNote(intptr_t p1, intptr_t)
{
    if (const KUiTaskNoteData* pNote = reinterpret_cast<const KUiTaskNoteData*>(p1))
        KUiMissionNote::OpenWindow(pNote);
}
}

void g_RegisterQuestWindows()
{
    g_UiShellWindows[UIW_TASK_NOTE] = ShellWindow<KUiTaskNote>();
    g_UiShellWindows[UIW_MISSION_NOTE] = {[] { return KUiMissionNote::GetIfVisible() ? 1 : 0; },
                                          [](int bShow) {
                                              if (KUiMissionNote* pWnd = KUiMissionNote::OpenWindow(nullptr); pWnd && !bShow)
                                                  pWnd->Hide();
                                          },
                                          [](int bDestroy) { KUiMissionNote::CloseWindow(bDestroy != 0); }};
    g_UiShellWindows[UIW_NOTI_QUEST] = ShellWindow<UiNotiQuest>();
    g_pfnUiShowNewbieGuide = &UiNotiQuest::ShowNewbieGuide;
    g_UiActivityViewHooks.pfnUpdateTaskValues = &KUiTaskNote::UpdateTaskValues;
    g_SetCoreNotifyHandler(CORENOTIFY_QUEST_TARGET, &OnQuestTarget);
    g_SetCoreNotifyHandler(CORENOTIFY_TASK_NOTE, &OnTaskNote);
}
