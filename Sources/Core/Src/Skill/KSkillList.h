#pragma once

#include <cstdint>

// One slot of a skill list. The current level is the level a skill is used at.
struct KSkillListEntry
{
    int          nSkillId;         // 0: an empty slot; skills are 1..2000
    std::uint8_t btLevel;          // learned: what the server granted
    std::uint8_t btAddLevel;       // added by equipment and states
    std::uint8_t btCurrentLevel;   // learned plus added
    std::uint8_t btPrevAddLevel;   // kept while the player rebuilds its attributes
    int          nExp;
    int          nNextLevelExp;
    int          nServerFlag;      // non-zero: the server holds the skill's level
    int          nReserved[2];
    int          nNextCastTime;    // game loop of the sub-world from which it may be cast again
    int          nReserved2;
    int          nCoolDown;
    int          nCoolDownShown;
};
static_assert(sizeof(KSkillListEntry) == 44, "a skill-list slot is eleven 32-bit words");

// The skills one NPC knows, in slots 1..79 (slot 0 is never used).
class KSkillList
{
public:
    enum
    {
        MAX_NPCSKILL = 80,
        MAX_LEARNED_LEVEL = 60,   // a known skill is not raised to it
    };

    KSkillList();

    // Empties every slot and the list-wide bonus, for the next NPC of the slot; the owner stays.
    void Clear();

    // The first slot 1..79 holding the skill; 0 for none or skill id 0.
    int FindSkill(int nSkillId) const;
    // 0 when the skill is not in the list.
    int GetLevel(int nSkillId) const;
    int GetCurrentLevel(int nSkillId) const;
    // The first empty slot 1..79; 0 when the list is full.
    int FindFreeSlot() const;
    // The level the server gives a skill: a known skill is raised to it (never lowered, never to 60
    // or more, and not while the server holds its level), a new one takes a free slot.
    void SetLevel(int nSkillId, int nLevel);
    // The skill may be cast again from game loop nNext; its cool-down is nNext - nNow loops long.
    void SetNextCastTime(int nSkillId, int nNow, int nNext);

    KSkillListEntry m_Skills[MAX_NPCSKILL];
    int             m_nAllSkillAddLevel;   // the all-skills bonuses now in force
    int             m_nNpcIndex;           // the NPC that owns the list
};
