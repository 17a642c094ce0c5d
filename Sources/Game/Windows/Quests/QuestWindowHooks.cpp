// Quests: the quest notebook's mission memory and quest guide, and the notes that feed them.
#include "QuestWindowHooks.h"

#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "KUiTaskNote.h"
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
    if (pNote && IsNotebookMission(g_TaskNoteKeyValue(*pNote)))
        KUiTaskNote::UpdateMissionRecord(pNote);
}
}

void g_RegisterQuestWindows()
{
    g_SetCoreNotifyHandler(CORENOTIFY_QUEST_TARGET, &OnQuestTarget);
}
