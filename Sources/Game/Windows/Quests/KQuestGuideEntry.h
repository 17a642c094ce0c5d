#pragma once

#include <string>
#include <vector>

#include "KQuestTaskCond.h"

// One step of a quest.
struct KQuestGuideStep
{
    std::string    Text;          // tag form with the guide's NPC and position marks
    int            nMapId;        // the map of the text's positions
    KQuestTaskCond Cond;          // TaskId -1: the quest's own value
    int            nStatus;       // QUEST_STATUS, computed
    int            nVisibleMask;  // -1 always visible
    int            nItemGenre;    // -1 none: holding nItemRequired of these finishes the step
    int            nItemDetail;
    int            nItemRequired;
    unsigned char  bVisible;      // computed
};

// A group (no name) or a quest of the guide; an entry is known by its index in the guide.
struct KQuestGuideEntry
{
    std::string  Icon;            // groups only
    std::string  Name;            // quests only: its file's name
    std::string  Title;
    int          nParent;         // -1 for a top-level group
    int          nDepth;          // 0 and 1 for groups, the group's + 1 for quests
    int          nMapId;
    int          nEligibilityTaskId;   // -1 none; else that value must be 1 before the quest is taken
    std::vector<int> RewardSkills;
    unsigned char bExpanded;
    KQuestTaskCond Cond;
    int          nStatus;         // QUEST_STATUS, computed
    std::vector<KQuestGuideStep> Steps;

    bool IsQuest() const { return !Name.empty(); }
};
