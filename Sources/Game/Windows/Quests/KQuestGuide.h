#pragma once

#include <string>
#include <vector>

#include "KQuestGuideEntry.h"

// What one evaluation of the guide changed, for the notebook to refresh.
struct KQuestGuideUpdate
{
    int  nDoneQuests;
    int  nQuests;
    bool bCollapsed;                     // a group that became done was closed: the tree is rebuilt
    std::vector<unsigned char> Changed;  // by entry: its status, or a step's status or visibility
};

// The quest guide of the notebook: groups and quests read from "\settings\QuestGuide.ini" and one
// file per quest, their statuses computed from the character's task values and items.
class KQuestGuide
{
public:
    enum { ROOT_ICON_COUNT = 2, MISSION_ICON_COUNT = 69 };

    // Empties the guide and reads it; false when the index cannot be loaded (the guide stays
    // empty). Entries with a bad name, an unknown or nested parent, or a name taken are skipped;
    // so is a quest whose file is missing or names another quest.
    bool Load();
    void Clear();
    // Every quest, step and group status anew; false (and nothing done) without a core.
    bool UpdateStatus(KQuestGuideUpdate* pUpdate);

    std::vector<KQuestGuideEntry>& GetEntries() { return m_Entries; }
    // The activities' (0) and the journal's (1) tree node icons.
    const std::string& GetRootIcon(int nIndex) const { return m_RootIcons[nIndex]; }
    // The icon shown with mission id 0..68.
    const std::string& GetMissionIcon(int nMissionId) const { return m_MissionIcons[nMissionId]; }

private:
    // Groups first, then quests, each in file order.
    std::vector<KQuestGuideEntry> m_Entries;
    std::string m_RootIcons[ROOT_ICON_COUNT];
    std::string m_MissionIcons[MISSION_ICON_COUNT];
};
