/*
 * Keeps the automatic-play settings and applies the rule that each has when it is set. Setting
 * looks the id up in a rule table built at compile time, which sends the value to the single
 * values, to a slot in one array shared by all tables, or to SpecialSetting. Reset takes the start
 * values from the same rules, and Value and Slot read the stored numbers back. Some settings also
 * change m_Work, the state of the running loop, which a reset replaces as a whole.
 */
#include "KAutoPlay.h"

#include <array>
#include <cstring>

#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "Item/KItem.h"
#include "Item/MagicAttribName.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "KUiObject.h"

namespace
{
enum KSettingKind : std::uint8_t
{
    KIND_NONE,         // accepted, stores nothing
    KIND_PLAIN,        // the field = value
    KIND_SLOT,         // slot in value, the stored value in index
    KIND_SKILL_SLOT,   // as a slot, and index a skill the player has learned, or 0
    KIND_SPECIAL,      // a rule of its own
};

struct KSettingRule
{
    KSettingKind  nKind;
    std::uint8_t  nSlots;        // of a table; 0 for a single value
    std::uint8_t  nResetSlots;   // a table's slots from 0 that the reset empties
    bool          bKept;         // a single value the reset leaves alone
    // Read only for KIND_SLOT: whether a stored slot returns 1. A skill slot returns 1 when
    // stored, whatever stands here.
    bool          bReportsStored;
    int           nStart;
};

using KSettingRules = std::array<KSettingRule, APS_LAST_ID + 1>;

constexpr KSettingRule Plain(int nStart) { return {KIND_PLAIN, 0, 0, false, false, nStart}; }
constexpr KSettingRule Kept() { return {KIND_PLAIN, 0, 0, true, false, 0}; }
constexpr KSettingRule Special() { return {KIND_SPECIAL, 0, 0, false, false, 0}; }
constexpr KSettingRule Table(KSettingKind nKind, int nSlots, bool bReports)
{
    // The reset empties every slot of a table unless the caller lowers nResetSlots afterwards.
    return {nKind, static_cast<std::uint8_t>(nSlots), static_cast<std::uint8_t>(nSlots), false, bReports, 0};
}

constexpr KSettingRules MakeRules()
{
    // Every id first becomes a plain value starting at 0, and the assignments below replace that.
    // Where an id is named twice, the later one counts, so their order matters.
    KSettingRules rules{};
    for (KSettingRule& rule : rules)
        rule = Plain(0);
    for (int nId : {67, 85, 113, 143, 144, 145})
        rules[nId] = {KIND_NONE, 0, 0, false, false, 0};
    // The ones that start switched on or at a number.
    for (int nId : {8, 9, 30, 31, 32, 72, 76, 102, 103, 104, 105, 106, 107, 108, 109, 129, 130, 135})
        rules[nId] = Plain(1);
    rules[APS_FIGHT_RADIUS] = Plain(800);
    rules[APS_CLOSE_IN_DISTANCE] = Plain(90);
    rules[APS_LIFE_BELOW_PCT] = Plain(75);
    rules[APS_LIFE_POTION_MS] = Plain(1000);
    rules[APS_LIFE_POTION_COUNT] = Plain(1);
    rules[APS_MANA_BELOW_PCT] = Plain(75);
    rules[APS_MANA_POTION_MS] = Plain(1000);
    rules[APS_MANA_POTION_COUNT] = Plain(1);
    rules[APS_DAMAGED_DURABILITY] = Plain(3);
    rules[APS_ACCEPT_ALL] = Kept();
    rules[APS_ACCEPT_LISTED] = Kept();
    rules[APS_ON_AFTER_MAP_CHANGE] = Kept();

    rules[APS_FIELD_STATE_ITEM] = Table(KIND_SLOT, APS_STATE_ITEM_SLOTS, true);
    rules[APS_BATTLE_STATE_ITEM] = Table(KIND_SLOT, APS_STATE_ITEM_SLOTS, true);
    rules[APS_BUY_POTION] = Table(KIND_SLOT, APS_BUY_SLOTS, true);
    // These slots keep their contents through a reset, while those of APS_BUY_COUNT are emptied.
    rules[APS_BUY_POTION].nResetSlots = 0;
    rules[APS_CHEST_KEY] = Table(KIND_SLOT, APS_CHEST_KEY_SLOTS, true);
    rules[APS_SECRET_REALM_POINT] = Table(KIND_SLOT, APS_POINT_PARTS, false);
    rules[APS_TOWN_POINT] = Table(KIND_SLOT, APS_POINT_PARTS, false);
    rules[APS_SELF_BUFF_SKILL] = Table(KIND_SKILL_SLOT, APS_SELF_BUFF_SLOTS, true);
    rules[APS_AURA_SKILL] = Table(KIND_SKILL_SLOT, APS_AURA_SKILL_SLOTS, true);
    rules[APS_DEBUFF_SKILL] = Table(KIND_SKILL_SLOT, APS_DEBUFF_SKILL_SLOTS, true);
    rules[APS_FIGHT_SKILL] = Table(KIND_SKILL_SLOT, APS_FIGHT_SKILL_SLOTS, true);
    rules[APS_PK_SKILL] = Table(KIND_SKILL_SLOT, APS_PK_SKILL_SLOTS, true);

    rules[APS_BUY_COUNT] = Table(KIND_SPECIAL, APS_BUY_SLOTS, false);
    rules[APS_DEBUFF_TARGET] = Table(KIND_SPECIAL, APS_DEBUFF_TARGET_SLOTS, false);
    rules[APS_REWARD_CHOICE] = Table(KIND_SPECIAL, APS_REWARD_CHOICE_SLOTS, true);
    rules[APS_SERIES] = Table(KIND_SPECIAL, APS_SERIES_SLOTS, false);
    rules[APS_SERIES].nResetSlots = 3;   // the ignored series survive a reset
    // The tables have one slot more than a route can have points.
    for (int nId : {APS_ROUTE_MAP, APS_ROUTE_X, APS_ROUTE_Y})
        rules[nId] = Table(KIND_SPECIAL, APS_ROUTE_POINTS + 1, false);

    for (int nId : {APS_GET_SWITCH, APS_PAUSE, APS_LEADER_NAME, APS_PARTY_NAME, APS_KEEP_RULE, APS_SIGN_UP,
                    APS_SWITCH_FIGHT_SKILL, APS_SKIP_TARGET, APS_QUEST_CHAIN, APS_KEEP_TARGET, APS_FIND_ATTRIB})
        rules[nId] = Special();
    rules[APS_SWITCH] = Special();
    rules[APS_SWITCH].nStart = 1;
    return rules;
}

constexpr KSettingRules s_Rules = MakeRules();

// Where each table starts in the slot store.
constexpr std::array<int, APS_LAST_ID + 2> MakeSlotOffsets()
{
    std::array<int, APS_LAST_ID + 2> offsets{};
    // Each table starts where the one before it ends: tables of 3, 0 and 2 slots start at 0, 3 and
    // 3, and the last element, 5, is the total that the assertion below compares.
    for (int nId = 0; nId <= APS_LAST_ID; ++nId)
        offsets[nId + 1] = offsets[nId] + s_Rules[nId].nSlots;
    return offsets;
}

constexpr std::array<int, APS_LAST_ID + 2> s_SlotOffset = MakeSlotOffsets();
static_assert(s_SlotOffset[APS_LAST_ID + 1] == KAutoPlay::SLOT_VALUES, "the slot store holds every table");

// nText is the address of a text carried as a number. Null gives an empty text, a longer one is
// cut to APS_TEXT_SIZE - 1 characters, and the end is always written, so pszTo needs APS_TEXT_SIZE
// characters.
void CopySettingText(char* pszTo, intptr_t nText)
{
    const char* pszText = reinterpret_cast<const char*>(nText);
    std::size_t uLength = 0;
    if (pszText)
        while (uLength < APS_TEXT_SIZE - 1 && pszText[uLength])
            ++uLength;
    if (uLength)
        std::memcpy(pszTo, pszText, uLength);
    pszTo[uLength] = 0;
}
}   // namespace

// The zeroing is needed besides Reset, which leaves the kept values and some slots as they are.
KAutoPlay::KAutoPlay() : m_nValue{}, m_nSlot{}, m_szLeaderName{}, m_szPartyName{}, m_KeepRule{}, m_SignUp{}
{
    Reset();
}

void KAutoPlay::Reset()
{
    for (int nId = 0; nId <= APS_LAST_ID; ++nId)
    {
        const KSettingRule& rule = s_Rules[nId];
        // The switch is written directly here, without SetSwitch, so a reset sends no notification
        // of it.
        if (rule.nSlots == 0 && !rule.bKept)
            m_nValue[nId] = rule.nStart;
        for (int nSlot = 0; nSlot < rule.nResetSlots; ++nSlot)
            m_nSlot[s_SlotOffset[nId] + nSlot] = 0;
    }
    m_szLeaderName[0] = 0;
    for (char* pszName : m_szPartyName)
        pszName[0] = 0;
    for (KKeepRule& rule : m_KeepRule)
        rule = KKeepRule{};
    for (KSignUp& signUp : m_SignUp)
        signUp = KSignUp{};
    // This also ends a pause and forgets the route's length and the kept target.
    m_Work = KAutoPlayWork{};
}

int KAutoPlay::Setting(int nId, intptr_t nValue, int nIndex, int nExtra)
{
    if (nId < 0 || nId > APS_LAST_ID)
        return 0;
    const KSettingRule& rule = s_Rules[nId];
    // Some ids carry a pointer in nValue, which this narrower copy may cut off; those must use
    // nValue itself.
    const int nNumber = static_cast<int>(nValue);
    switch (rule.nKind)
    {
    case KIND_PLAIN:
        m_nValue[nId] = nNumber;
        return 0;
    case KIND_SLOT:
        return SetSlot(nId, nNumber, nIndex) && rule.bReportsStored;
    case KIND_SKILL_SLOT:
        // Index 0 empties the slot and needs no skill. A refused skill leaves the slot's old
        // content in place.
        if (nIndex != 0 && (nIndex >= APS_SKILL_ID_LIMIT || !IsLearnedSkill(nIndex)))
            return 0;
        return SetSlot(nId, nNumber, nIndex);
    case KIND_SPECIAL:
        return SpecialSetting(nId, nValue, nIndex, nExtra);
    default:
        return 0;
    }
}

int KAutoPlay::SpecialSetting(int nId, intptr_t nValue, int nIndex, int nExtra)
{
    const int nNumber = static_cast<int>(nValue);
    switch (nId)
    {
    case APS_SWITCH:
        // Index 1 toggles: state 1 becomes 0 and any other becomes 1. With another index, nValue
        // is the wanted state.
        SetSwitch(nIndex == 1 ? (m_nValue[APS_SWITCH] != 1 ? 1 : 0) : nNumber);
        return 0;
    case APS_GET_SWITCH:
        return m_nValue[APS_SWITCH];
    case APS_PAUSE:
        SetPause(nNumber == 1);
        return 0;
    case APS_LEADER_NAME:
        CopySettingText(m_szLeaderName, nValue);
        return 0;
    case APS_PARTY_NAME:
        if (nIndex >= 0 && nIndex < APS_PARTY_NAME_SLOTS)
            CopySettingText(m_szPartyName[nIndex], nValue);
        return 0;
    case APS_BUY_COUNT:
        // The slot comes in nIndex and the number in nValue, the other way round from the
        // KIND_SLOT tables.
        SetSlot(nId, nIndex, nNumber);
        return 0;
    case APS_KEEP_RULE:
        SetKeepRule(reinterpret_cast<const char*>(nValue), nIndex, nExtra);
        return 0;
    case APS_SIGN_UP:
        AddSignUp(nNumber, nIndex, nExtra);
        return 0;
    case APS_ROUTE_MAP:
    case APS_ROUTE_X:
    case APS_ROUTE_Y:
        SetRoutePoint(nId, nNumber, nIndex);
        return 0;
    case APS_DEBUFF_TARGET:
        // A skill id at or over the limit is ignored, and the slot keeps its old content.
        if (nIndex < APS_SKILL_ID_LIMIT)
            SetSlot(nId, nNumber, nIndex);
        return 0;
    case APS_REWARD_CHOICE:
    {
        // Stored as the distance from the first key: APS_REWARD_KEY_FIRST + 2 is kept as 2. An
        // unknown key is kept as 0, just like the first key, and still returns 1 if the slot
        // exists.
        const bool bKnown = nNumber >= APS_REWARD_KEY_FIRST && nNumber <= APS_REWARD_KEY_LAST;
        return SetSlot(nId, nIndex, bKnown ? nNumber - APS_REWARD_KEY_FIRST : 0);
    }
    case APS_SERIES:
    {
        const int nSeries = nIndex - APS_SERIES_KEY_FIRST;
        // A key outside the known range is stored as APS_SERIES_NONE instead of being refused.
        SetSlot(nId, nNumber, nSeries < 0 || nSeries > APS_SERIES_NONE ? APS_SERIES_NONE : nSeries);
        return 0;
    }
    case APS_KEEP_TARGET:
        m_nValue[nId] = nNumber;
        // The kept target is dropped at every call, even when the value stays the same.
        m_Work.nKeptTarget = 0;
        return 0;
    case APS_FIND_ATTRIB:
        return g_FindMagicAttribId(reinterpret_cast<const char*>(nValue));
    case APS_SWITCH_FIGHT_SKILL:
        SwitchFightSkill(nNumber == 1);
        return 0;
    case APS_SKIP_TARGET:
        SkipTarget();
        return 0;
    default:   // the actions of the loop
        return 0;
    }
}

void KAutoPlay::SetSwitch(int nState)
{
    // Switch runs while the old state is still stored, and can refuse the change. The new state is
    // stored before the notification, so a listener that asks for it gets the new one.
    if (nState == m_nValue[APS_SWITCH] || !Switch(nState))
        return;
    m_nValue[APS_SWITCH] = nState;
    g_NotifyCoreDataChanged(CORENOTIFY_AUTOPLAY_SWITCH, nState, 0);
}

void KAutoPlay::SetPause(bool bPaused)
{
    m_Work.bPaused = bPaused;
    m_Work.m_nActWaitFrames = 3;
}

// The id must already be in range. Ids without a table have 0 slots, so every slot fails for them.
bool KAutoPlay::SetSlot(int nId, int nSlot, int nValue)
{
    if (nSlot < 0 || nSlot >= s_Rules[nId].nSlots)
        return false;
    m_nSlot[s_SlotOffset[nId] + nSlot] = nValue;
    return true;
}

bool KAutoPlay::IsLearnedSkill(int nSkillId) const
{
    const int nNpc = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    // The index range is checked first because index 0 means that there is no NPC whose skills
    // could be searched.
    return nNpc > 0 && nNpc < MAX_NPC && Npc[nNpc].m_SkillList.FindSkill(nSkillId) > 0;
}

// The map of point 0 starts the route anew; every further point lengthens it, never past the
// table, however often the windows send a point.
void KAutoPlay::SetRoutePoint(int nId, int nPoint, int nValue)
{
    // Coordinates and the return point are stored but do not lengthen the route.
    if (!SetSlot(nId, nPoint, nValue) || nId != APS_ROUTE_MAP || nPoint == APS_RETURN_POINT)
        return;
    int& nCount = m_Work.nRouteCount;
    // The count follows the calls, not the point number: maps sent for points 0, 1 and 2 give 1, 2
    // and 3, and point 0 sent again gives 1. A route must therefore begin with point 0 and send
    // each map once.
    nCount = nPoint == 0 ? 1 : (nCount < APS_ROUTE_POINTS ? nCount + 1 : APS_ROUTE_POINTS);
}

void KAutoPlay::SetKeepRule(const char* pszKey, int nMin, int nSlot)
{
    if (nSlot < 0 || nSlot >= APS_KEEP_RULE_SLOTS)
        return;
    const int nAttrib = g_FindMagicAttribId(pszKey);
    const bool bKnown = nAttrib >= 0 && nAttrib < magic_normal_end;
    // A key that is unknown, or whose id is not below magic_normal_end, empties the slot, so it
    // also serves to remove a rule.
    m_KeepRule[nSlot] = bKnown ? KKeepRule{nAttrib, nMin} : KKeepRule{};
}

void KAutoPlay::AddSignUp(int nTime, int nActivity, int nTeamCode)
{
    // Three zeros empty the whole list.
    if (nTime == 0 && nActivity == 0 && nTeamCode == 0)
    {
        for (KSignUp& signUp : m_SignUp)
            signUp = KSignUp{};
        return;
    }
    for (KSignUp& signUp : m_SignUp)
        if (signUp.nActivity == 0)
        {
            signUp = KSignUp{nTime, nActivity, nTeamCode};
            return;
        }
}

int KAutoPlay::Value(int nId) const
{
    return nId >= 0 && nId <= APS_LAST_ID ? m_nValue[nId] : 0;
}

// An id or slot out of range gives 0, which cannot be told from a stored 0.
int KAutoPlay::Slot(int nId, int nSlot) const
{
    if (nId < 0 || nId > APS_LAST_ID || nSlot < 0 || nSlot >= s_Rules[nId].nSlots)
        return 0;
    return m_nSlot[s_SlotOffset[nId] + nSlot];
}

// Never null: a slot out of range gives an empty text.
const char* KAutoPlay::PartyName(int nSlot) const
{
    return nSlot >= 0 && nSlot < APS_PARTY_NAME_SLOTS ? m_szPartyName[nSlot] : "";
}

int KAutoPlay::TakeItemFromStorage(int nGenre, int nDetail)
{
    KPlayer& player = Player[CLIENT_PLAYER_INDEX];
    const KItemList& list = player.m_ItemList;
    // Walks the player's used entries, where index 0 is both the start and the end of the chain.
    // Every place but the equipment is searched.
    for (int i = list.m_UsedEntries.GetNext(0); i > 0; i = list.m_UsedEntries.GetNext(i))
    {
        const PlayerItem& entry = list.m_aEntries[i];
        if (entry.nIdx <= 0 || entry.nIdx >= MAX_ITEM || entry.nPlace == IP_EQUIP)
            continue;
        const KItem& item = Item[entry.nIdx];
        if (item.m_nNature == 0 && item.m_nGenre == nGenre && item.m_nDetailType == nDetail)
        {
            // The search stops at the first match, so the walk does not go on over a list that the
            // move may have changed. The result 1 says that a match was found and handed on.
            player.MoveItemToBox(entry.nIdx, -1);
            return 1;
        }
    }
    return 0;
}
