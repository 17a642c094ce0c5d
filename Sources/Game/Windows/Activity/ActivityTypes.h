#pragma once

// The game's activities as the activity points page lists them, by the type number the server
// sends: the name, where the player's own counters of it lie in the core's task-value block, the
// item whose picture is its icon and how its second line reads while it is open.
#include "Tcvn3Text.h"

enum ACTIVITY_LINE
{
    AL_EMPTY,        // nothing
    AL_WORD_COUNT,   // "%s %d/%d": the word, the counter and the limit
    AL_ROUNDS,       // "Lượt %d/%d": the counter and the limit
    AL_FIXED,        // the text as it is
    AL_LIMIT,        // the text as a format of the limit
};

struct KActivityType
{
    int            nType;
    KTcvn3Text<32> Name;
    int            nCounter;   // index into the task-value block, -1 none
    int            nExtra;     // index of the extra (reset) counter, -1 none
    int            nIcon;      // detail type of the icon item, -1 none
    ACTIVITY_LINE  eLine;
    KTcvn3Text<80> Text;       // the word, the fixed text or the format
};

// Null for a type the table does not know.
const KActivityType* g_FindActivityType(int nType);
// Weekly activities renew once a week, the others every day.
bool g_IsWeeklyActivity(int nType);
