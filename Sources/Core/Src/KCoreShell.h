#pragma once

#include <cstdint>

// The logic library's side of the shell the game program drives (iCoreShell.h gives the slots).
class KCoreShell
{
public:
    // 1 when automatic play may put the skill into its skill slots: a skill of 1..1999 with a
    // level-1 object that is no aura, no passive state and none of the basic attacks.
    int IsSkillCastable(int nSkillId);                                           // 33
    // Writes one automatic-play setting of the client's player (AutoPlaySettingIds.h).
    int AutoPlaySetting(int nId, intptr_t nValue, int nIndex, int nExtra);      // 34
};
