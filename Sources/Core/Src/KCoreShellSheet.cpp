// The player's figures as whole records: the character sheet, the block of task values and digit
// groups, and the counters split from task values.
#include <cstring>

#include "CoreSettings.h"
#include "GameDataCodes.h"
#include "GameDataQueries.h"
#include "GameTime.h"
#include "Item/MagicAttribName.h"
#include "KNpc.h"
#include "KPlayer.h"
#include "KTeam.h"
#include "PlayerSheetRecords.h"
#include "StringValues.h"

namespace
{
const int RESISTANCE_CAP = 75;

KPlayer& Me()
{
    return Player[CLIENT_PLAYER_INDEX];
}

int Task(int nId)
{
    return Me().m_cTask.GetTaskValue(nId);
}

// The n-digit group k of a task value (counted from 1, the value as nine digits).
int Group(int nDigits, int nTask, int k)
{
    return ZNT_StringGetValue(nDigits, Task(nTask), k);
}

void FillTaskValues(KUiTaskValueBlock& block)
{
    int* an = block.an;
    an[0] = Task(88);
    an[1] = Task(89);
    an[2] = Group(3, 31, 1);
    an[3] = Group(1, 44, 7);
    an[4] = Group(2, 29, 4);
    an[5] = Group(1, 44, 2);
    an[6] = Group(1, 44, 3);
    an[7] = Group(1, 44, 6);
    an[8] = Group(1, 44, 1);
    an[9] = Task(107);
    an[10] = Task(60);
    an[11] = Group(1, 44, 8);
    an[12] = Group(1, 44, 4);
    an[13] = Group(1, 44, 5);
    an[14] = Group(1, 83, 1);
    an[15] = 0;
    an[16] = Group(2, 29, 2);
    an[17] = Group(1, 83, 2);
    an[18] = Task(59);
    an[19] = Task(58);
    an[20] = Group(2, 29, 6);
    for (int k = 1; k <= 5; ++k)
        an[20 + k] = Group(1, 69, k);
    // Task value 8 was read here to no use; the field carries the first group of task 22.
    an[26] = Group(2, 22, 1);
    for (int k = 1; k <= 4; ++k)
        an[26 + k] = Group(2, 22, k);
    an[31] = Group(2, 128, 2);
    an[32] = Group(2, 128, 1);
    const int nNpc = Me().m_nIndex;
    an[33] = nNpc > 0 && nNpc < MAX_NPC ? Npc[nNpc].m_btTransLife : 0;
    const int kGroups71[] = {2, 4, 7, 1, 5, 6, 3};
    for (int i = 0; i < 7; ++i)
        an[34 + i] = Group(1, 71, kGroups71[i]);
    an[42] = Group(1, 71, 8);
}

void FillCounters(KUiPlayerCounters& counters)
{
    int* an = counters.an;
    an[0] = Task(64) / 10000;
    an[1] = Task(64) % 10000;
    an[2] = Task(63) / 10000;
    an[3] = Task(63) % 10000;
    an[4] = Task(66) / 10000000;
    an[5] = Task(66) % 10000000;
    an[6] = Task(65) % 10000;
    an[7] = Task(65) / 10000;
    an[8] = Task(67) / 10000;
    an[9] = Task(67) % 10000;
    an[10] = Task(68) / 10000;
    an[11] = Task(68) % 10000;
}
}

int g_QuerySheetData(unsigned uCode, void* pOut, intptr_t)
{
    if (!pOut)
        return 0;
    switch (uCode)
    {
    case GDC_TASK_VALUES:
        FillTaskValues(*static_cast<KUiTaskValueBlock*>(pOut));
        return 0;
    case GDC_PLAYER_COUNTERS:
        FillCounters(*static_cast<KUiPlayerCounters*>(pOut));
        return 0;
    default:
        return 0;
    }
}
