#pragma once

class KIniFile;

// The statuses of the quest guide's quests, steps and groups.
enum QUEST_STATUS
{
    QS_OPEN = 0,
    QS_ACTIVE = 1,
    QS_DONE = 2,
    QS_NOT_YET_OPEN = 3,   // steps only
    QS_NOT_ELIGIBLE = 4,   // quests and their steps
};

// The rule that turns one of the character's task values into a status: the first three fields
// pick the value (a digit field of it when TaskDigits is 1..9), the others classify it.
struct KQuestTaskCond
{
    int nTaskId;         // 0..511, -1 for none
    int nTaskDigits;     // 0 the whole value
    int nTaskPosition;   // 1-based from the most significant of 9 digits
    int nActiveMin;
    int nActiveMax;
    int nDoneMin;
    int nDoneMax;
    int nAvailableMin;
    int nAvailableMax;
    int nActiveMask;     // bit v: the value v means that
    int nDoneMask;
    int nAvailableMask;

    // The value, or a negative number without a core, a task or a valid digit field.
    int GetValue() const;
    // QS_OPEN for a negative value and for an open one, QS_DONE, QS_ACTIVE, or QS_NOT_YET_OPEN
    // when nothing matches.
    int Classify(int nValue) const;
};

// The rule of a group: no task, every range empty.
inline constexpr KQuestTaskCond kDefaultQuestTaskCond = {-1, 0, 1, -1, -1, -1, -1, -1, -1, 0, 0, 0};

// The twelve keys "<prefix>TaskId" .. "<prefix>AvailableMask" of the section; each Max defaults to
// its Min.
void g_ReadQuestTaskCond(KIniFile* pIni, const char* pszSection, const char* pszPrefix, KQuestTaskCond* pCond);

// The character's task value (-1 without a core or for an index outside 0..511).
int g_GetQuestTaskValue(int nTaskId);
