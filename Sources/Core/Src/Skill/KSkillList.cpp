/*
 * Keeps the skills one NPC knows in fixed slots, together with their learned level, bonus level,
 * experience and cool-down, and turns them into records for the skill windows and picks for
 * automatic play. Changes find a slot by skill id, adjust its bytes, then fetch the skill object
 * from g_SkillManager for the new current level, so levels must be written before the object is
 * fetched. Slot 0 doubles as the "not found" answer. The all-skills bonus is held list-wide and
 * also copied into entries, and the two must move together. State casts and cool-downs need
 * m_nNpcIndex set first; until then they do nothing.
 */
#include "KSkillList.h"

#include <cstring>

#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "Player/KPlayerSet.h"
#include "World/KSubWorld.h"
#include "KUiObject.h"
#include "KUiSkillData.h"
#include "KSkill.h"
#include "KSkillManager.h"

namespace
{
// Both ends belong to the range: {1830, 1832} holds three ids.
struct KIdRange
{
    int nFirst, nLast;
};

// The listed skills, in the order their window shows them.
const KIdRange kListedSkills[] = {{781, 890}, {901, 1026}};
// The three sets must agree with the first ids and counts that the set queries pass to WriteSet:
// 1800 with 30, 1830 with 3 and 1850 with 8. A set grown in one place only would either get the
// all-skills bonus or be shown incompletely.
const KIdRange kSkillSets[] = {{1800, 1829}, {1830, 1832}, {1850, 1857}};

// nCount is passed by hand because the array arrives as a pointer, so a range added to a table
// must also be counted in g_IsSpecialSkill.
bool InRanges(int nSkillId, const KIdRange* pRanges, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        if (nSkillId >= pRanges[i].nFirst && nSkillId <= pRanges[i].nLast)
            return true;
    return false;
}

// A current level is learned plus bonus, so it can leave the range a skill object exists for; the
// pickers and the damage sum test it here before asking for the object.
bool IsSkillLevel(int nLevel)
{
    return nLevel >= 1 && nLevel <= KSkillManager::MAX_SKILL_LEVEL;
}

// The sum is cut to eight bits, so a negative delta takes levels away (5 with -2 gives 3) and a
// result outside 0..255 wraps (250 with 10 gives 4). Nothing is clamped here.
std::uint8_t AddToByte(std::uint8_t btValue, int nDelta)
{
    return static_cast<std::uint8_t>(btValue + nDelta);
}

// The attribute classes whose skills the marked-attribute lists take.
bool IsMarkedAttrib(const KSkill& skill, int nSkillId)
{
    const int a = skill.m_nAttrib;
    return a == 403 || a == 803 || a == 1003 || a == 1010 || a == 1015 || nSkillId == 1924;
}

// The unnamed id parameter keeps the signature PickSkill expects of its filters.
bool IsSelfSkill(const KSkill& skill, int)
{
    const int s = skill.m_nStyle;
    return !skill.IsAura() && (s == 0 || s == 2) && skill.IsTargetSelf();
}

bool IsEnemySkill(const KSkill& skill, int nSkillId)
{
    const int s = skill.m_nStyle;
    // Basic skills are turned away except ids 2 and 53, which still have to pass the style and
    // target tests below.
    if (skill.IsBasicSkill() && nSkillId != 2 && nSkillId != 53)
        return false;
    return !skill.IsAura() && (s == 0 || s == 1) && skill.IsTargetEnemy();
}

bool IsAuraSkill(const KSkill& skill, int)
{
    return skill.IsAura() != 0;
}

bool IsMarkedAttribSkill(const KSkill& skill, int nSkillId)
{
    const int s = skill.m_nStyle;
    return !skill.IsAura() && (s == 0 || s == 2) && IsMarkedAttrib(skill, nSkillId);
}

bool IsLifeReplenishSkill(const KSkill& skill, int)
{
    return skill.HasLifeReplenish() != 0;
}

// Narrows IsSelfSkill to a required level of exactly 90; a self skill requiring 80 or 100 does not
// qualify.
bool IsHighLevelSelfSkill(const KSkill& skill, int nSkillId)
{
    return IsSelfSkill(skill, nSkillId) && skill.GetReqLevel() == 90;
}

// The kind filters of the kind lists without a fixed layout.
bool QualifiesForKind(const KSkill& skill, int nSkillId, int nKind)
{
    const int s = skill.m_nStyle;
    // Basic skills and those with an LRSkill of 3 are already gone when GetSkillsByKindForUi calls
    // this. A kind without a case qualifies nothing, which leaves that list with its lead record
    // alone.
    switch (nKind)
    {
    case 3: return !skill.IsAura() && skill.IsTargetSelf() && (s == 0 || s == 2);
    case 4: return skill.IsAura() != 0;
    case 5: return (s == 0 || s == 2) && IsMarkedAttrib(skill, nSkillId);
    case 6: return !skill.IsAura() && (s == 0 || s == 1) && skill.IsTargetEnemy();
    case 7: return skill.m_nTimePerCast >= 1 && (s == 0 || s == 1) && skill.IsTargetEnemy();
    default: return false;
    }
}

// Unused runs are zero-filled by the initializer, and a first id of 0 marks them as empty. A kind
// with more than nine runs needs a larger array.
struct KKindLayout
{
    int nKind;
    // Runs of consecutive ids (first, last, row).
    struct
    {
        int nFirst, nLast, nRow;
    } Run[9];
};

// The kinds the windows lay out with fixed skills.
const KKindLayout kKindLayouts[] = {
    {2,
     {{440, 440, 0},
      {892, 893, 0},
      {450, 450, 0},
      {894, 895, 0},
      {441, 442, 0},
      {1530, 1532, 1},
      {1555, 1555, 1},
      {1566, 1566, 1},
      {1400, 1400, 3}}},
    {8, {{1390, 1394, 0}, {1400, 1400, 1}}},
    {9, {{1700, 1704, 0}, {1705, 1709, 1}, {1710, 1714, 2}, {1400, 1400, 2}}},
    {10, {{636, 638, 0}, {639, 641, 1}, {642, 644, 2}}},
    {11,
     {{1474, 1476, 0},
      {1477, 1479, 1},
      {1480, 1482, 2},
      {1483, 1485, 3},
      {1486, 1488, 4},
      {1489, 1491, 5},
      {1400, 1400, 6}}},
    {12, {{1175, 1177, 0}, {1401, 1401, 1}}},
};
// Takes the first record of those lists, so a list of 8 has room for 7 learned skills and one of
// 24 for 23.
const int kKindListLead = 1401;   // every other kind list starts with it

void WriteRecord(KUiSkillData& record, int nGenre, int nSkillId, int nLevel, int nAttrib, int nMaxLevel,
                 int nAddLevel)
{
    record.nGenre = nGenre;
    record.nSkillId = nSkillId;
    record.nLevel = nLevel;
    record.nAttrib = nAttrib;
    record.nMaxLevel = nMaxLevel;
    record.nAddLevel = nAddLevel;
}

// The row travels in the record's nLevel field, so a reader of these records must not take that
// number for a skill level.
void WriteRowRecord(KUiSkillData& record, int nSkillId, int nRow)
{
    WriteRecord(record, UOG_SKILL_HAND, nSkillId, nRow, 0, 0, 0);
}

// This is the NPC of the client's own player, which need not be the owner of the list at hand.
// Index 0 counts as no NPC, so callers must handle null.
const KNpc* LocalPlayerNpc()
{
    const int nIndex = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    return nIndex > 0 && nIndex < MAX_NPC ? &Npc[nIndex] : nullptr;
}
}

// The literal counts 2 and 3 are the lengths of the two tables above and must follow them.
bool g_IsSpecialSkill(int nSkillId)
{
    return InRanges(nSkillId, kListedSkills, 2) || InRanges(nSkillId, kSkillSets, 3);
}

// Clear leaves the owner alone, so the index gets its start value here; 0 means no owner, and both
// the state casts and StartCoolDown then return without effect.
KSkillList::KSkillList() : m_nNpcIndex(0)
{
    Clear();
}

// Zero bytes are a valid empty entry, because skill id 0 marks a free slot. The bonus has to go as
// well, or the next skills added would start with the former NPC's bonus.
void KSkillList::Clear()
{
    std::memset(m_Skills, 0, sizeof(m_Skills));
    m_nAllSkillAddLevel = 0;
}

// The object is looked up by id and current level, so a pointer fetched before a level change
// belongs to the old level. The result may be null and callers test it.
KSkill* KSkillList::SkillOf(const KSkillListEntry& entry) const
{
    return g_SkillManager.GetCachedSkill(entry.nSkillId, entry.btCurrentLevel);
}

// Only style 3 skills on a list with an owner reach the cast. Add passes 1 for bApply, while
// IncreaseLevel and ModifyAddLevel pass 0.
void KSkillList::CastStateOnOwner(KSkill& skill, int bApply) const
{
    if (skill.GetSkillStyle() == 3 && m_nNpcIndex > 0)
        skill.Cast(m_nNpcIndex, -1, m_nNpcIndex, 0, 0, bApply, 1);
}

// Resets the cool-down fields along with the id, so the next skill in this slot does not inherit a
// cast delay.
void KSkillList::EmptyEntry(KSkillListEntry& entry)
{
    entry = KSkillListEntry{};
}

// For a known skill only the level counts: nExp and nServerFlag are ignored, and a lower or equal
// level changes nothing. A level of 0 is accepted and takes a slot without casting a state. When
// the skill object cannot be fetched the result is 0, yet the entry stays in the list.
int KSkillList::Add(int nSkillId, int nLevel, int nExp, int nServerFlag)
{
    if (nSkillId <= 0 || nLevel < 0)
        return 0;
    int nSlot = FindSkill(nSkillId);
    if (nSlot)
    {
        KSkillListEntry& entry = m_Skills[nSlot];
        if (entry.btLevel < nLevel)
            IncreaseLevel(nSlot, nLevel - entry.btLevel);
        entry.nReserved[0] = entry.nReserved[1] = 0;
    }
    else
    {
        nSlot = FindFreeSlot();
        if (!nSlot)
            return 0;
        KSkillListEntry& entry = m_Skills[nSlot];
        EmptyEntry(entry);
        entry.nSkillId = nSkillId;
        entry.btLevel = static_cast<std::uint8_t>(nLevel);
        // The bonus already in force is given at once, since ModifyAddLevel only passes on later
        // changes. With a bonus of 2, a skill added at level 5 gets current level 7; a special
        // skill stays at 5.
        entry.btAddLevel = static_cast<std::uint8_t>(g_IsSpecialSkill(nSkillId) ? 0 : m_nAllSkillAddLevel);
        entry.btCurrentLevel = AddToByte(entry.btAddLevel, nLevel);
        entry.nExp = nExp;
        entry.nNextLevelExp = g_PlayerSet.GetMagicLevelExp(nSkillId, nLevel);
        entry.nServerFlag = nServerFlag;
    }
    if (nLevel > 0)
    {
        KSkill* pSkill = SkillOf(m_Skills[nSlot]);
        if (!pSkill)
            return 0;
        CastStateOnOwner(*pSkill, 1);
    }
    return nSlot;
}

// The difference is handed to IncreaseLevel, which refuses n <= 0, and that is what keeps a level
// from dropping: from 5 to 3 gives -2 and nothing happens. The limit of 60 is tested for known
// skills only; a new one goes to Add as it is.
void KSkillList::SetLevel(int nSkillId, int nLevel)
{
    if (const int nSlot = FindSkill(nSkillId))
    {
        if (nLevel < MAX_LEARNED_LEVEL)
            IncreaseLevel(nSlot, nLevel - m_Skills[nSlot].btLevel);
        return;
    }
    Add(nSkillId, nLevel, 0, 0);
}

// A result of 1 says that slot and level passed the checks, not that the level rose: IncreaseLevel
// may still refuse a lower level or a skill the server holds.
int KSkillList::SetLevelByIndex(int nSlot, int nLevel)
{
    if (nSlot < 1 || nSlot >= MAX_NPCSKILL || nLevel >= MAX_LEARNED_LEVEL)
        return 0;
    IncreaseLevel(nSlot, nLevel - m_Skills[nSlot].btLevel);
    return 1;
}

// Writes the bonus byte alone. The current level is not recomputed, so the caller must bring it in
// line through SetCurrentLevel, or skill objects keep being fetched for the old sum.
void KSkillList::SetAddLevel(int nSkillId, int nValue)
{
    if (const int nSlot = FindSkill(nSkillId))
        m_Skills[nSlot].btAddLevel = static_cast<std::uint8_t>(nValue);
}

void KSkillList::SetCurrentLevel(int nSkillId, int nValue)
{
    if (const int nSlot = FindSkill(nSkillId))
        m_Skills[nSlot].btCurrentLevel = static_cast<std::uint8_t>(nValue);
}

// Stores the number without comparing it with nNextLevelExp; reaching the next level's experience
// does not raise the level here.
int KSkillList::SetExpByIndex(int nSlot, int nExp)
{
    if (nSlot < 1 || nSlot >= MAX_NPCSKILL)
        return 0;
    m_Skills[nSlot].nExp = nExp;
    return 1;
}

// The flag decides how later changes work: non-zero makes IncreaseLevel refuse the slot and makes
// ModifyAddLevel shift the learned level instead of the bonus.
int KSkillList::SetServerValueByIndex(int nSlot, int nValue)
{
    if (nSlot < 1 || nSlot >= MAX_NPCSKILL)
        return 0;
    m_Skills[nSlot].nServerFlag = nValue;
    return 1;
}

// Both bytes rise by the same n, so the bonus between them is kept: 5 learned and 7 current become
// 6 and 8 for n = 1. Experience restarts at 0 and the next threshold is read for the new level.
// With no object for the new level the result is 0 although the levels have already risen, and the
// attributes are not recalculated.
int KSkillList::IncreaseLevel(int nSlot, int n)
{
    if (nSlot < 1 || nSlot >= MAX_NPCSKILL || n <= 0)
        return 0;
    KSkillListEntry& entry = m_Skills[nSlot];
    if (entry.nServerFlag)
        return 0;
    entry.btLevel = AddToByte(entry.btLevel, n);
    entry.btCurrentLevel = AddToByte(entry.btCurrentLevel, n);
    entry.nExp = 0;
    entry.nNextLevelExp = g_PlayerSet.GetMagicLevelExp(entry.nSkillId, entry.btLevel);
    entry.nServerFlag = 0;
    KSkill* pSkill = SkillOf(entry);
    if (!pSkill)
        return 0;
    CastStateOnOwner(*pSkill, 0);
    Player[CLIENT_PLAYER_INDEX].RecalcAllAttributes();
    return 1;
}

// Id 0 must be refused before the scan, since it would match the first empty slot.
int KSkillList::FindSkill(int nSkillId) const
{
    if (nSkillId == 0)
        return 0;
    for (int i = 1; i < MAX_NPCSKILL; ++i)
        if (m_Skills[i].nSkillId == nSkillId)
            return i;
    return 0;
}

int KSkillList::FindFreeSlot() const
{
    for (int i = 1; i < MAX_NPCSKILL; ++i)
        if (m_Skills[i].nSkillId == 0)
            return i;
    return 0;
}

// 0 can mean an unknown skill or one listed but not yet learned; FindSkill tells them apart.
int KSkillList::GetLevel(int nSkillId) const
{
    const int nSlot = FindSkill(nSkillId);
    return nSlot ? m_Skills[nSlot].btLevel : 0;
}

// May be above 0 while the learned level is 0, because Add puts the all-skills bonus on a skill
// added at level 0.
int KSkillList::GetCurrentLevel(int nSkillId) const
{
    const int nSlot = FindSkill(nSkillId);
    return nSlot ? m_Skills[nSlot].btCurrentLevel : 0;
}

int KSkillList::GetExp(int nSkillId) const
{
    const int nSlot = FindSkill(nSkillId);
    return nSlot ? m_Skills[nSlot].nExp : 0;
}

int KSkillList::GetNextLevelExp(int nSkillId) const
{
    const int nSlot = FindSkill(nSkillId);
    return nSlot ? m_Skills[nSlot].nNextLevelExp : 0;
}

int KSkillList::GetServerFlag(int nSkillId) const
{
    const int nSlot = FindSkill(nSkillId);
    return nSlot ? m_Skills[nSlot].nServerFlag : 0;
}

int KSkillList::GetAllSkillAddLevel(int nSkillId) const
{
    return g_IsSpecialSkill(nSkillId) ? 0 : m_nAllSkillAddLevel;
}

bool KSkillList::IsBasicSkillId(int nSkillId)
{
    const KSkill* pSkill = g_SkillManager.GetCachedSkill(nSkillId, 1);
    return pSkill && pSkill->IsBasicSkill();
}

// Every change of the all-skills bonus reaches the entries, its removal too: the bonus an entry
// carries is always the one in force.
void KSkillList::ModifyAddLevel(int nSkillId, int nDelta)
{
    // 1.
    if (nSkillId < 0)
        return;
    // 2.
    if (nSkillId == 0)
    {
        // The total is kept for skills that enter the list later; the loop below brings the
        // present entries up to date.
        m_nAllSkillAddLevel += nDelta;
        for (KSkillListEntry& entry : m_Skills)
        {
            // The id is checked before the lookup so that the manager is asked for ids in its
            // range only. Empty slots, slot 0 among them, pass this test and are dropped by the
            // learned-level test that follows.
            if (entry.nSkillId >= 1 && entry.nSkillId <= KSkillManager::MAX_SKILL && IsBasicSkillId(entry.nSkillId))
                continue;
            if (entry.btLevel > 0 && !g_IsSpecialSkill(entry.nSkillId))
            {
                entry.btAddLevel = AddToByte(entry.btAddLevel, nDelta);
                entry.btCurrentLevel = AddToByte(entry.btCurrentLevel, nDelta);
            }
        }
        return;
    }
    const int nSlot = FindSkill(nSkillId);
    if (nSlot)
    {
        // 3.
        KSkillListEntry& entry = m_Skills[nSlot];
        if (entry.btLevel == 0)
            return;
        // A skill whose level the server does not hold keeps its learned level and takes the delta
        // as bonus, so removing an item is the same call with the opposite sign.
        if (!entry.nServerFlag)
        {
            entry.btAddLevel = AddToByte(entry.btAddLevel, nDelta);
            entry.btCurrentLevel = AddToByte(entry.btCurrentLevel, nDelta);
            return;
        }
        // For a held or lent skill the delta is the learned level itself. Lent at 3 with an
        // all-skills bonus of 1 it stands at current level 4; a delta of -3 brings the learned
        // level to 0 and frees the slot.
        entry.btLevel = AddToByte(entry.btLevel, nDelta);
        entry.btAddLevel = static_cast<std::uint8_t>(GetAllSkillAddLevel(nSkillId));
        entry.btCurrentLevel = AddToByte(entry.btAddLevel, entry.btLevel);
        if (entry.btLevel == 0)
            EmptyEntry(entry);
        return;
    }
    // 4. A skill lent by an item or a state.
    const int nFree = FindFreeSlot();
    if (!nFree)
        return;
    KSkillListEntry& entry = m_Skills[nFree];
    EmptyEntry(entry);
    entry.nSkillId = nSkillId;
    entry.btLevel = static_cast<std::uint8_t>(nDelta);
    entry.btAddLevel = static_cast<std::uint8_t>(GetAllSkillAddLevel(nSkillId));
    entry.btCurrentLevel = AddToByte(entry.btAddLevel, entry.btLevel);
    entry.nNextLevelExp = g_PlayerSet.GetMagicLevelExp(nSkillId, nDelta);
    // Marks the level as held, so that the next delta for this skill takes the learned-level
    // branch above and can empty the slot again, and IncreaseLevel leaves it alone.
    entry.nServerFlag = 1;
    if (entry.btLevel == 0)
        return;
    KSkill* pSkill = SkillOf(entry);
    if (!pSkill)
        return;
    CastStateOnOwner(*pSkill, 0);
    // Auras get no cool-down. Other lent skills start with a full one, so they cannot be cast the
    // moment they appear.
    if (pSkill->IsAura())
        return;
    StartCoolDown(entry, *pSkill);
}

// The delay depends on whether the owner rides, and styles above 3 have none. At frame 1000 with a
// delay of 18 the next cast time is 1018: CanCastNow refuses at 1017 and allows at 1018.
void KSkillList::StartCoolDown(KSkillListEntry& entry, const KSkill& skill) const
{
    if (m_nNpcIndex <= 0 || m_nNpcIndex >= MAX_NPC)
        return;
    const KNpc& owner = Npc[m_nNpcIndex];
    const int nTime = skill.m_nStyle > 3 ? 0 : skill.GetTimePerCast(owner.m_bRideHorse);
    const int nNow = SubWorld[owner.m_nSubWorldIndex].m_nFrameCounter;
    entry.nNextCastTime = nNow + nTime;
    entry.nCoolDown = entry.nCoolDownShown = nTime;
}

// The bonus goes straight into the entries present now, whatever their learned level, and no
// list-wide total is kept as for the all-skills bonus. Taking it back is a call with the negated
// delta.
void KSkillList::AddSeriesSkillLevel(int nSeries, int nDelta)
{
    if (nSeries > 4)
        return;
    for (KSkillListEntry& entry : m_Skills)
    {
        if (entry.nSkillId < 1 || entry.nSkillId > KSkillManager::MAX_SKILL)
            continue;
        // Series and basic flag are read from the level 1 object, so entries not learned yet can
        // be judged too.
        const KSkill* pSkill = g_SkillManager.GetCachedSkill(entry.nSkillId, 1);
        if (!pSkill || pSkill->IsBasicSkill() || pSkill->GetSeries() != nSeries)
            continue;
        entry.btAddLevel = AddToByte(entry.btAddLevel, nDelta);
        entry.btCurrentLevel = AddToByte(entry.btCurrentLevel, nDelta);
    }
}

bool KSkillList::CanCastNow(int nSkillId, int nNow) const
{
    const int nSlot = FindSkill(nSkillId);
    if (!nSlot)
        return false;
    const KSkillListEntry& entry = m_Skills[nSlot];
    if (entry.btLevel == 0 || nNow < entry.nNextCastTime)
        return false;
    const KSkill* pSkill = g_SkillManager.GetCachedSkill(nSkillId, 1);
    // Without a level 1 object there is no series to test, and the learned level and the delay
    // alone decide.
    return !pSkill || pSkill->GetSeries() != KSkill::NEVER_CAST_SERIES;
}

void KSkillList::SetNextCastTime(int nSkillId, int nNow, int nNext)
{
    const int nSlot = FindSkill(nSkillId);
    if (!nSlot)
        return;
    KSkillListEntry& entry = m_Skills[nSlot];
    entry.nNextCastTime = nNext;
    // The length wraps like the loop counter rather than overflowing.
    entry.nCoolDown = entry.nCoolDownShown =
        static_cast<int>(static_cast<unsigned>(nNext) - static_cast<unsigned>(nNow));
}

// Each learned skill contributes through the object of its current level, so bonus levels raise
// the sum too. A slot whose current level is out of range, or that has no object, adds nothing.
int KSkillList::GetAddSkillDamage(int nSkillId) const
{
    if (nSkillId < 1 || nSkillId >= KSkillManager::MAX_SKILL)
        return 0;
    int nSum = 0;
    for (int i = 1; i < MAX_NPCSKILL; ++i)
    {
        const KSkillListEntry& entry = m_Skills[i];
        if (entry.btLevel == 0 || !IsSkillLevel(entry.btCurrentLevel))
            continue;
        if (const KSkill* pSkill = SkillOf(entry))
            nSum += pSkill->GetAddSkillDamage(nSkillId);
    }
    return nSum;
}

// Not special, with a skill object (at level 1 while not learned), style 0..3 and not basic.
bool KSkillList::IsOrdinary(const KSkillListEntry& entry) const
{
    if (!entry.nSkillId || g_IsSpecialSkill(entry.nSkillId))
        return false;
    // An unlearned entry may carry a bonus as its current level, so level 1 is asked for
    // explicitly.
    const int nLevel = entry.btLevel ? entry.btCurrentLevel : 1;
    const KSkill* pSkill = g_SkillManager.GetCachedSkill(entry.nSkillId, nLevel);
    return pSkill && pSkill->m_nStyle >= 0 && pSkill->m_nStyle <= 3 && !pSkill->IsBasicSkill();
}

// An insertion sort into pData, with keys[] moved in step: non-experience skills come first, then
// lower required levels. Keys (0,10), (1,5), (0,3) end as (0,3), (0,10), (1,5). The cap applies
// before sorting: the first 28 ordinary skills in slot order are taken, and later ones are left
// out whatever their key.
int KSkillList::GetFightSkillsForUi(KUiSkillData* pData) const
{
    if (!pData)
        return 0;
    std::memset(pData, 0, sizeof(KUiSkillData) * MAX_FIGHT_SKILLS_UI);
    struct KSortKey
    {
        int nExpSkill, nReqLevel;
        bool operator>(const KSortKey& o) const
        {
            return nExpSkill != o.nExpSkill ? nExpSkill > o.nExpSkill : nReqLevel > o.nReqLevel;
        }
    } keys[MAX_FIGHT_SKILLS_UI];
    int nCount = 0;
    for (int i = 1; i < MAX_NPCSKILL && nCount < MAX_FIGHT_SKILLS_UI; ++i)
    {
        const KSkillListEntry& entry = m_Skills[i];
        if (!IsOrdinary(entry))
            continue;
        // Must choose the level exactly as IsOrdinary does; that check has proved this object
        // exists, which is why the pointer is used without a test.
        const KSkill* pSkill = g_SkillManager.GetCachedSkill(entry.nSkillId, entry.btLevel ? entry.btCurrentLevel : 1);
        const KSortKey key = {pSkill->IsExpSkill(), pSkill->GetReqLevel()};
        // Equal keys keep slot order: earlier records move up only past greater ones.
        int nAt = nCount;
        while (nAt > 0 && keys[nAt - 1] > key)
        {
            keys[nAt] = keys[nAt - 1];
            pData[nAt] = pData[nAt - 1];
            --nAt;
        }
        keys[nAt] = key;
        WriteRecord(pData[nAt], UOG_SKILL_LISTED, entry.nSkillId, entry.btLevel,
                    g_SkillManager.GetAttrib(entry.nSkillId), 0, 0);
        ++nCount;
    }
    return nCount;
}

// Walks ids rather than slots, so the records come out in id order whatever slots the skills sit
// in. A listed skill appears even at learned level 0.
int KSkillList::GetListedSkillsForUi(KUiSkillData* pData) const
{
    if (!pData)
        return 0;
    std::memset(pData, 0, sizeof(KUiSkillData) * MAX_LISTED_SKILLS_UI);
    int nCount = 0;
    for (const KIdRange& range : kListedSkills)
        for (int nId = range.nFirst; nId <= range.nLast; ++nId)
        {
            const int nSlot = FindSkill(nId);
            if (!nSlot)
                continue;
            const KSkillListEntry& entry = m_Skills[nSlot];
            WriteRecord(pData[nCount], UOG_SKILL_LISTED, nId, entry.btCurrentLevel, g_SkillManager.GetAttrib(nId),
                        g_SkillManager.GetMaxLevel(nId), entry.btAddLevel);
            // Leaves as soon as the tenth record is written, before another could go past the
            // caller's buffer.
            if (++nCount == MAX_LISTED_SKILLS_UI)
                return nCount;
        }
    return nCount;
}

// Each id of the set gets a record, known or not, so a position in pData always stands for the
// same skill. An id that is unknown or at learned level 0 is written with level and bonus 0. pData
// must hold nCount records.
int KSkillList::WriteSet(KUiSkillData* pData, int nFirst, int nCount) const
{
    if (!pData)
        return 0;
    for (int i = 0; i < nCount; ++i)
    {
        const int nId = nFirst + i;
        const int nSlot = FindSkill(nId);
        const KSkillListEntry* pEntry = nSlot && m_Skills[nSlot].btLevel ? &m_Skills[nSlot] : nullptr;
        WriteRecord(pData[i], UOG_SKILL_LISTED, nId, pEntry ? pEntry->btCurrentLevel : 0,
                    g_SkillManager.GetAttrib(nId), g_SkillManager.GetMaxLevel(nId), pEntry ? pEntry->btAddLevel : 0);
    }
    return nCount;
}

int KSkillList::GetEightSkillSetForUi(KUiSkillData* pData) const
{
    return WriteSet(pData, 1850, 8);
}

int KSkillList::GetThirtySkillSetForUi(KUiSkillData* pData) const
{
    return WriteSet(pData, 1800, 30);
}

int KSkillList::GetThreeSkillSetForUi(KUiSkillData* pData) const
{
    return WriteSet(pData, 1830, 3);
}

// Fixed kinds are written whole, without looking at what the NPC knows and without clearing pData
// first; the longest, kind 11, fills 19 records. Other kinds clear 8 records for kinds 3 to 5 and
// 24 otherwise, then add qualifying skills in slot order after the lead.
int KSkillList::GetSkillsByKindForUi(KUiSkillData* pData, int nKind) const
{
    if (!pData)
        return 0;
    for (const KKindLayout& layout : kKindLayouts)
    {
        if (layout.nKind != nKind)
            continue;
        int nCount = 0;
        for (const auto& run : layout.Run)
            for (int nId = run.nFirst; run.nFirst && nId <= run.nLast; ++nId)
                WriteRowRecord(pData[nCount++], nId, run.nRow);
        return nCount;
    }
    const int nMost = nKind >= 3 && nKind <= 5 ? 8 : 24;
    std::memset(pData, 0, sizeof(KUiSkillData) * nMost);
    int nCount = 0;
    WriteRowRecord(pData[nCount++], kKindListLead, 0);
    for (int i = 1; i < MAX_NPCSKILL && nCount < nMost; ++i)
    {
        const KSkillListEntry& entry = m_Skills[i];
        const KSkill* pSkill = PickerSkill(entry);
        if (!pSkill || pSkill->IsBasicSkill() || pSkill->GetLRSkill() == 3)
            continue;
        if (!QualifiesForKind(*pSkill, entry.nSkillId, nKind))
            continue;
        // Eight records make a row, the lead included: records 0 to 7 are row 0 and record 8 opens
        // row 1.
        WriteRowRecord(pData[nCount], entry.nSkillId, nCount / 8);
        ++nCount;
    }
    return nCount;
}

KSkill* KSkillList::PickerSkill(const KSkillListEntry& entry) const
{
    if (!entry.nSkillId || g_IsSpecialSkill(entry.nSkillId) || entry.btLevel == 0 ||
        !IsSkillLevel(entry.btCurrentLevel))
        return nullptr;
    KSkill* pSkill = SkillOf(entry);
    // A player born again (the first decoration) takes skills above its level.
    const KNpc* pPlayerNpc = LocalPlayerNpc();
    // The required level is compared with the client player's level, not the list owner's; without
    // a player NPC the comparison is skipped.
    if (pSkill && pPlayerNpc && pPlayerNpc->m_nLevel < pSkill->GetReqLevel() && !pPlayerNpc->m_btDecoration[0])
        return nullptr;
    return pSkill;
}

int KSkillList::GetHandSkillsForUi(KUiSkillData* pData, int nHand) const
{
    if (!pData)
        return 0;
    const int nMost = 24;
    std::memset(pData, 0, sizeof(KUiSkillData) * nMost);
    const KNpc* pPlayerNpc = LocalPlayerNpc();
    int nCount = 0;
    // Without a player NPC the first record carries skill id 0, but it is still counted, so the
    // result is at least 1 for a non-null pData.
    WriteRowRecord(pData[nCount++], pPlayerNpc ? pPlayerNpc->GetWeaponBasicSkill() : 0, 0);
    for (int i = 1; i < MAX_NPCSKILL && nCount < nMost; ++i)
    {
        const KSkillListEntry& entry = m_Skills[i];
        const KSkill* pSkill = PickerSkill(entry);
        if (!pSkill)
            continue;
        const int nLR = pSkill->GetLRSkill();
        // A basic skill for either hand (0) is left out, while one bound to the asked hand is
        // taken.
        if (!((nLR == 0 && !pSkill->IsBasicSkill()) || nLR == nHand))
            continue;
        WriteRowRecord(pData[nCount], entry.nSkillId, nCount / 8);
        ++nCount;
    }
    return nCount;
}

// One scan serves both uses: nFound is at least 1 when compared, so n <= 0 never matches and the
// scan runs on to the full count. With three qualifying skills, n = 2 gives the second one's id, n
// = 0 gives 3 and n = 4 gives 0. Order is slot order, and unlike PickerSkill it does not test
// special ids or the required level.
int KSkillList::PickSkill(int n, bool (*pfnQualifies)(const KSkill&, int)) const
{
    int nFound = 0;
    for (int i = 1; i < MAX_NPCSKILL; ++i)
    {
        const KSkillListEntry& entry = m_Skills[i];
        if (!entry.nSkillId || entry.btLevel == 0 || !IsSkillLevel(entry.btCurrentLevel))
            continue;
        const KSkill* pSkill = SkillOf(entry);
        if (!pSkill || !pfnQualifies(*pSkill, entry.nSkillId))
            continue;
        if (++nFound == n)
            return entry.nSkillId;
    }
    return n <= 0 ? nFound : 0;
}

int KSkillList::GetSelfSkill(int n) const
{
    return PickSkill(n, IsSelfSkill);
}

int KSkillList::GetSelfSkillAlt(int n) const
{
    return PickSkill(n, IsSelfSkill);
}

int KSkillList::GetEnemySkill(int n) const
{
    return PickSkill(n, IsEnemySkill);
}

int KSkillList::GetAuraSkill(int n) const
{
    return PickSkill(n, IsAuraSkill);
}

int KSkillList::GetMarkedAttribSkill(int n) const
{
    return PickSkill(n, IsMarkedAttribSkill);
}

// Asks for the first match, so the result is a skill id or 0, never a count.
int KSkillList::GetLifeReplenishSkill() const
{
    return PickSkill(1, IsLifeReplenishSkill);
}

int KSkillList::GetHighLevelSelfSkill(int n) const
{
    return PickSkill(n, IsHighLevelSelfSkill);
}

// Counts in slot order, without the sorting and the cap of 28 that GetFightSkillsForUi applies.
// With ordinary skills in slots 1, 4 and 6, the one in slot 6 is at position 2, and an id that is
// not among them gives 3.
int KSkillList::GetSkillUiPosition(int nSkillId) const
{
    if (nSkillId <= 0)
        return -1;
    int nBefore = 0;
    for (int i = 1; i < MAX_NPCSKILL; ++i)
    {
        if (!IsOrdinary(m_Skills[i]))
            continue;
        if (m_Skills[i].nSkillId == nSkillId)
            return nBefore;
        ++nBefore;
    }
    return nBefore;
}
