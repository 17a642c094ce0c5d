#pragma once

// A reference to an NPC or another player as the core hands it to the user interface (52 bytes);
// also the extra data of invitation messages and the record of several notifications.
#include <cstddef>

struct KUiNpcRef
{
    char szName[32];
    unsigned uNpcId;      // the server's id of the NPC
    int nNpcIndex;        // slot 0..511 of the core's NPC table
    int nSpecialState;    // 1 team advert, 2 ready to trade
    int nTeamId;          // -1 none
    int nCurCamp;         // current camp (filled by the select-NPC search only)
};
static_assert(sizeof(KUiNpcRef) == 52, "KUiNpcRef");
static_assert(offsetof(KUiNpcRef, uNpcId) == 32 && offsetof(KUiNpcRef, nNpcIndex) == 36 &&
                  offsetof(KUiNpcRef, nSpecialState) == 40 && offsetof(KUiNpcRef, nTeamId) == 44 &&
                  offsetof(KUiNpcRef, nCurCamp) == 48,
              "KUiNpcRef");
