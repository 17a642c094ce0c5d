#pragma once

#include <cstdint>

struct KUiSkillData;
class KSkill;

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

// The listed skills (781..890, 901..1026) and the skill sets 1800..1832 and 1850..1857: no
// all-skills bonus, and the windows show them in layouts of their own.
bool g_IsSpecialSkill(int nSkillId);

// The skills one NPC knows, in slots 1..79 (slot 0 is never used).
class KSkillList
{
public:
    enum
    {
        MAX_NPCSKILL = 80,
        MAX_LEARNED_LEVEL = 60,   // a known skill is not raised to it
        MAX_FIGHT_SKILLS_UI = 28,
        MAX_LISTED_SKILLS_UI = 10,
    };

    KSkillList();

    // Empties every slot and the list-wide bonus, for the next NPC of the slot; the owner stays.
    void Clear();

    // Entry maintenance. Slots are 1..79.
    // A skill the server grants: a known one is raised to the level, a new one takes a free slot.
    // A state skill then puts its state on the owner. The slot; 0 when refused, the list is full
    // or the skill cannot be made at its level.
    int  Add(int nSkillId, int nLevel, int nExp, int nServerFlag);
    // The level the server gives a skill: a known skill is raised to it (never lowered, never to 60
    // or more, and not while the server holds its level), a new one is added.
    void SetLevel(int nSkillId, int nLevel);
    int  SetLevelByIndex(int nSlot, int nLevel);
    void SetAddLevel(int nSkillId, int nValue);
    void SetCurrentLevel(int nSkillId, int nValue);
    int  SetExpByIndex(int nSlot, int nExp);
    int  SetServerValueByIndex(int nSlot, int nValue);
    // Raises the learned and current level by n > 0, unless the server holds the skill.
    int  IncreaseLevel(int nSlot, int n);
    // The first slot 1..79 holding the skill; 0 for none or skill id 0.
    int FindSkill(int nSkillId) const;
    // The first empty slot 1..79; 0 when the list is full.
    int FindFreeSlot() const;
    // 0 when the skill is not in the list.
    int GetLevel(int nSkillId) const;
    int GetCurrentLevel(int nSkillId) const;
    int GetExp(int nSkillId) const;
    int GetNextLevelExp(int nSkillId) const;
    int GetServerFlag(int nSkillId) const;
    // The all-skills bonus a skill gets: none for the special skills.
    int GetAllSkillAddLevel(int nSkillId) const;

    // The attribute handlers: skill id 0 is the all-skills bonus, another id one skill's bonus (a
    // skill not known yet is lent by the item or state); series 0..4 the skills of a series.
    void ModifyAddLevel(int nSkillId, int nDelta);
    void AddSeriesSkillLevel(int nSeries, int nDelta);

    // Cast delays, in game loops of the owner's sub-world.
    bool CanCastNow(int nSkillId, int nNow) const;
    // The skill may be cast again from game loop nNext; its cool-down is nNext - nNow loops long.
    void SetNextCastTime(int nSkillId, int nNow, int nNext);
    // What the known skills add to the damage of skill nSkillId.
    int  GetAddSkillDamage(int nSkillId) const;

    // The skill windows' queries: each fills pData (which must hold the query's most records)
    // and gives the number of records written.
    int GetFightSkillsForUi(KUiSkillData* pData) const;
    int GetListedSkillsForUi(KUiSkillData* pData) const;
    int GetEightSkillSetForUi(KUiSkillData* pData) const;
    int GetThirtySkillSetForUi(KUiSkillData* pData) const;
    int GetThreeSkillSetForUi(KUiSkillData* pData) const;
    int GetSkillsByKindForUi(KUiSkillData* pData, int nKind) const;
    // The skills a mouse button may take (at most 24): the weapon's basic attack first, then every
    // learned skill for either hand or for that hand alone.
    int GetLeftSkillsForUi(KUiSkillData* pData) const { return GetHandSkillsForUi(pData, 1); }
    int GetRightSkillsForUi(KUiSkillData* pData) const { return GetHandSkillsForUi(pData, 2); }

    // The automatic-play pickers: with n >= 1 the id of the n-th skill that qualifies (0 when
    // fewer do), with n <= 0 how many qualify.
    int GetSelfSkill(int n) const;
    int GetSelfSkillAlt(int n) const;
    int GetEnemySkill(int n) const;
    int GetAuraSkill(int n) const;
    int GetMarkedAttribSkill(int n) const;
    // The first skill whose level data replenishes life; 0 for none.
    int GetLifeReplenishSkill() const;
    int GetHighLevelSelfSkill(int n) const;

    // How many ordinary skills stand before the skill (all of them when it is not one); -1 for
    // an id of 0 or less.
    int GetSkillUiPosition(int nSkillId) const;
    // Whether the skill's level-1 object is a basic skill; false for an unknown one.
    static bool IsBasicSkillId(int nSkillId);

    KSkillListEntry m_Skills[MAX_NPCSKILL];
    int             m_nAllSkillAddLevel;   // the all-skills bonuses now in force
    int             m_nNpcIndex;           // the NPC that owns the list

private:
    KSkill* SkillOf(const KSkillListEntry& entry) const;
    // The skill of a learned slot that the skill pickers may offer the player; null for none.
    KSkill* PickerSkill(const KSkillListEntry& entry) const;
    // nHand: the LRSkill value of the hand, 1 left, 2 right.
    int GetHandSkillsForUi(KUiSkillData* pData, int nHand) const;
    bool IsOrdinary(const KSkillListEntry& entry) const;
    // A state skill's state on the owner, when the skill is one.
    void CastStateOnOwner(KSkill& skill, int bApply) const;
    void EmptyEntry(KSkillListEntry& entry);
    int  PickSkill(int n, bool (*pfnQualifies)(const KSkill&, int)) const;
    int  WriteSet(KUiSkillData* pData, int nFirst, int nCount) const;
    void StartCoolDown(KSkillListEntry& entry, const KSkill& skill) const;
};
