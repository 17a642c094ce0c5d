/*
 * Covers the numbered settings of automatic play: where each id stores its value, what the call
 * returns, which positions and values are refused, and what a reset leaves behind. Settings are
 * written through the shell as id, value, index and extra, and are read back from the KAutoPlay
 * object of the client's player. Ids are divided between a set of plain ones, which keep their
 * value unchanged, and a table of special ones with a reader each; the write test and the reset
 * test go through both. The object is part of a global player, so the fixture replaces it before
 * and after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../Skill/Skills/SkillsTest.h"
#include "AutoPlay/KAutoPlay.h"
#include "AutoPlaySettingIds.h"
#include "CoreNotify.h"
#include "Item/MagicAttribName.h"
#include "Shell/KCoreShell.h"
#include "Player/KPlayer.h"

namespace
{
// Ordinary skills 10 and 11, an aura 20, a self skill 21, a passive 23 and the basic attack 53.
const char kSkills[] =
    "SkillId\tSkillName\tSkillStyle\tMaxLevel\tAttrib\tReqLevel\tIsExpSkill\tSeries\tIsAura\tTargetEnemy\t"
    "TargetSelf\tTimePerCast\tLRSkill\r\n"
    "10\tten\t0\t20\t10\t1\t0\t1\t0\t1\t0\t0\t0\r\n"
    "11\televen\t0\t20\t10\t1\t0\t1\t0\t1\t0\t0\t0\r\n"
    "20\taura\t0\t20\t10\t1\t0\t2\t1\t0\t0\t0\t0\r\n"
    "21\tself\t2\t20\t10\t1\t0\t2\t0\t0\t1\t0\t0\r\n"
    "23\tpassive\t3\t20\t10\t1\t0\t2\t0\t0\t1\t0\t0\r\n"
    "53\tbasic\t0\t1\t1\t1\t0\t1\t0\t1\t0\t0\t0\r\n";

const int kLearned = 10;     // the player's NPC knows it
const int kUnlearned = 11;   // exists, not known

// Text settings take the address of their text in the integer value. The text must stay alive for
// as long as that number is used.
intptr_t Text(const char* pszText) { return reinterpret_cast<intptr_t>(pszText); }

class AutoPlaySetting : public SkillsTest
{
protected:
    void SetUp() override
    {
        SkillsTest::SetUp();
        OpenSmallMap();
        const int nPlayer = PlacePlayer(5800, 21800);
        // The skill table is loaded before the NPC learns from it, and the NPC has to be placed
        // first. The tests of the skill slots rest on kLearned being the one skill added here.
        LoadSkills(kSkills);
        ASSERT_GT(Npc[nPlayer].m_SkillList.Add(kLearned, 1, 0, 0), 0);
        AutoPlay() = KAutoPlay();
    }
    void TearDown() override
    {
        AutoPlay() = KAutoPlay();
        SkillsTest::TearDown();
    }

    static KAutoPlay& AutoPlay() { return Player[CLIENT_PLAYER_INDEX].m_cAutoPlay; }
    int Set(int nId, intptr_t nValue, int nIndex = 0, int nExtra = 0)
    {
        return m_Shell.AutoPlaySetting(nId, nValue, nIndex, nExtra);
    }
    // The switch notifications so far, as their (p1, p2).
    std::vector<std::vector<long long>> Switches() const
    {
        std::vector<std::vector<long long>> calls;
        for (const tq::RecordedCall& call : m_Callback.Notices(CORENOTIFY_AUTOPLAY_SWITCH))
            calls.push_back({call.n[1], call.n[2]});
        return calls;
    }
    // Compares the whole object byte by byte, so a stray write into a neighbouring table is
    // noticed too, which reading back a single slot would not show.
    bool Unchanged(const KAutoPlay& before) const
    {
        return std::memcmp(&before, &AutoPlay(), sizeof(KAutoPlay)) == 0;
    }

    KCoreShell m_Shell;
};

// The ids that store their value as it comes (every one not in the table below).
const std::set<int> kPlainIds = [] {
    // Single ids stand here and runs follow below as first and last, both included. A new setting
    // id belongs either here or in SpecialCases(); the write test fails if it is in neither or in
    // both.
    std::set<int> ids = {3,  4,  6,  7,  8,  9,  10, 11, 13, 14,  15,  16,  18,  21,  24, 25,
                         26, 28, 29, 30, 31, 32, 33, 68, 69, 71, 72, 86, 87, 88, 111, 112, 133};
    for (const auto& [nFirst, nLast] :
         {std::pair{36, 66}, {76, 84}, {92, 97}, {100, 109}, {114, 125}, {127, 130}, {135, 140}})
        for (int nId = nFirst; nId <= nLast; ++nId)
            ids.insert(nId);
    return ids;
}();

// One write and the way to check it. The reader is a function because it must look at the object
// after the write, not when the table is built.
struct SettingCase
{
    int nId;
    intptr_t nValue;
    int nIndex;
    int nExtra;
    int nResult;
    std::function<int()> read;   // what the setting holds afterwards
    int nRead;
};

std::vector<SettingCase> SpecialCases()
{
    // The readers below keep this reference beyond the end of the function. That works because it
    // names the global player's object and not a local one.
    KAutoPlay& ap = Player[CLIENT_PLAYER_INDEX].m_cAutoPlay;
    // The texts are static because the rows hold only their addresses and are used after this
    // function has returned.
    static const char kLeader[] = "Leader";
    static const char kParty[] = "Party";
    static const char kKey[] = "lifemax_v";
    auto slot = [&ap](int nId, int nSlot) { return [&ap, nId, nSlot] { return ap.Slot(nId, nSlot); }; };
    auto value = [&ap](int nId) { return [&ap, nId] { return ap.Value(nId); }; };
    // Some readers pack several fields into one number. Pause gives 1 * 10 + 3 wait frames = 13,
    // and the sign-up gives time 750, activity 2 and team code 304 as 7502304. Reward 640 is
    // stored less 636 as 4, series key 1392 less 1390 as 2. The row order counts: APS_GET_SWITCH
    // returns 0 because the row before it switched off. APS_FIND_ATTRIB stores nothing and returns
    // the attribute's number.
    return {
        {APS_SWITCH, 0, 0, 0, 0, value(APS_SWITCH), 0},
        {APS_GET_SWITCH, 0, 0, 0, 0, value(APS_SWITCH), 0},
        {APS_PAUSE, 1, 0, 0, 0, [&ap] { return ap.m_Work.bPaused * 10 + ap.m_Work.m_nActWaitFrames; }, 13},
        {APS_LEADER_NAME, Text(kLeader), 0, 0, 0, [&ap] { return int(ap.LeaderName() == std::string(kLeader)); }, 1},
        {APS_PARTY_NAME, Text(kParty), 34, 0, 0, [&ap] { return int(ap.PartyName(34) == std::string(kParty)); }, 1},
        {APS_BUY_COUNT, 7, 2, 0, 0, slot(APS_BUY_COUNT, 2), 7},
        {APS_FIELD_STATE_ITEM, 4, 71, 0, 1, slot(APS_FIELD_STATE_ITEM, 4), 71},
        {APS_BATTLE_STATE_ITEM, 4, 1175, 0, 1, slot(APS_BATTLE_STATE_ITEM, 4), 1175},
        {APS_BUY_POTION, 2, 1714, 0, 1, slot(APS_BUY_POTION, 2), 1714},
        {APS_SELF_BUFF_SKILL, 2, kLearned, 0, 1, slot(APS_SELF_BUFF_SKILL, 2), kLearned},
        {APS_AURA_SKILL, 1, kLearned, 0, 1, slot(APS_AURA_SKILL, 1), kLearned},
        {APS_KEEP_RULE, Text(kKey), 50, 62, 0,
         [&ap] { return ap.KeepRule(62).nAttrib * 1000 + ap.KeepRule(62).nMin; }, magic_lifemax_v * 1000 + 50},
        {APS_SIGN_UP, 12 * 60 + 30, 2, 3 * APS_SIGN_UP_TEAM_FACTOR + 1, 0,
         [&ap] { return ap.SignUp(0).nTime * 10000 + ap.SignUp(0).nActivity * 1000 + ap.SignUp(0).nTeamCode; },
         750 * 10000 + 2000 + 304},
        {67, 5, 5, 5, 0, value(67), 0},
        {APS_CHEST_KEY, 2, 1491, 0, 1, slot(APS_CHEST_KEY, 2), 1491},
        {APS_ROUTE_MAP, APS_RETURN_POINT, 78, 0, 0, slot(APS_ROUTE_MAP, APS_RETURN_POINT), 78},
        {APS_ROUTE_X, 34, 50464, 0, 0, slot(APS_ROUTE_X, 34), 50464},
        {APS_ROUTE_Y, 0, 103616, 0, 0, slot(APS_ROUTE_Y, 0), 103616},
        {85, 5, 5, 5, 0, value(85), 0},
        {APS_DEBUFF_TARGET, 3, 1999, 0, 0, slot(APS_DEBUFF_TARGET, 3), 1999},
        {APS_DEBUFF_SKILL, 4, kLearned, 0, 1, slot(APS_DEBUFF_SKILL, 4), kLearned},
        {APS_FIGHT_SKILL, 1, kLearned, 0, 1, slot(APS_FIGHT_SKILL, 1), kLearned},
        {APS_SWITCH_FIGHT_SKILL, 0, 0, 0, 0, value(APS_SWITCH_FIGHT_SKILL), 0},
        {APS_SKIP_TARGET, 32, 0, 0, 0, value(APS_SKIP_TARGET), 0},
        {APS_QUEST_CHAIN, 1, 0, 0, 0, value(APS_QUEST_CHAIN), 0},
        {113, 5, 5, 5, 0, value(113), 0},
        {APS_REWARD_CHOICE, 640, 3, 0, 1, slot(APS_REWARD_CHOICE, 3), 4},
        {APS_SERIES, 5, 1392, 0, 0, slot(APS_SERIES, 5), 2},
        {APS_PK_SKILL, 3, kLearned, 0, 1, slot(APS_PK_SKILL, 3), kLearned},
        {APS_KEEP_TARGET, 1, 0, 0, 0, [&ap] { return ap.Value(APS_KEEP_TARGET) * 10 + ap.m_Work.nKeptTarget; }, 10},
        {APS_SECRET_REALM_POINT, 2, 103616, 0, 0, slot(APS_SECRET_REALM_POINT, 2), 103616},
        {APS_TOWN_POINT, 0, 78, 0, 0, slot(APS_TOWN_POINT, 0), 78},
        {143, 5, 5, 5, 0, value(143), 0},
        {144, 5, 5, 5, 0, value(144), 0},
        {145, 5, 5, 5, 0, value(145), 0},
        {APS_FIND_ATTRIB, Text(kKey), 0, 0, magic_lifemax_v, value(APS_FIND_ATTRIB), 0},
    };
}
}   // namespace

TEST_F(AutoPlaySetting, EverySettingIdWritesAndReadsBack)
{
    std::set<int> covered;
    for (int nId : kPlainIds)
    {
        covered.insert(nId);
        // The value differs from id to id, so one left behind by the id before cannot pass for
        // this one: id 3 holds 12348, id 4 has to hold 12349.
        EXPECT_EQ(Set(nId, 12345 + nId), 0) << "plain setting " << nId;
        EXPECT_EQ(AutoPlay().Value(nId), 12345 + nId) << "plain setting " << nId;
    }
    for (const SettingCase& c : SpecialCases())
    {
        // insert() reports false for an id that is already present, be it a plain one or an
        // earlier row.
        EXPECT_TRUE(covered.insert(c.nId).second) << "setting " << c.nId << " twice";
        EXPECT_EQ(Set(c.nId, c.nValue, c.nIndex, c.nExtra), c.nResult) << "setting " << c.nId;
        EXPECT_EQ(c.read(), c.nRead) << "setting " << c.nId;
    }
    // The three checks together leave no gap: APS_LAST_ID + 1 different whole numbers from 0 to
    // APS_LAST_ID must be all of them.
    EXPECT_EQ(covered.size(), static_cast<size_t>(APS_LAST_ID + 1));
    EXPECT_EQ(*covered.begin(), 0);
    EXPECT_EQ(*covered.rbegin(), APS_LAST_ID);
}

TEST_F(AutoPlaySetting, IdsOutsideTheTableAndTheEmptyIdsChangeNothing)
{
    // Moves one setting away from its start value, so that a call which wrongly put the object
    // back to its start would show as well.
    Set(APS_FIGHT_RADIUS, 5);
    const KAutoPlay before = AutoPlay();
    // 67, 85, 113 and 143 to 145 lie inside the table but have no setting behind them; the others
    // lie outside. Both kinds answer 0, as a successful write often does, so only the comparison
    // proves that nothing was stored.
    for (int nId : {-1, 67, 85, 113, 143, 144, 145, 147, 151, 1000})
    {
        EXPECT_EQ(Set(nId, 1, 1, 1), 0) << "id " << nId;
        EXPECT_TRUE(Unchanged(before)) << "id " << nId;
    }
    EXPECT_EQ(AutoPlay().Value(147), 0);
    EXPECT_EQ(AutoPlay().Slot(147, 0), 0);
}

TEST_F(AutoPlaySetting, ResetGivesTheStartValuesAndKeepsTheKeptOnes)
{
    // Each plain setting is moved to 777, which is no start value, so whatever Reset() leaves
    // alone can be recognised afterwards.
    for (int nId : kPlainIds)
        Set(nId, 777);
    for (const SettingCase& c : SpecialCases())
        Set(c.nId, c.nValue, c.nIndex, c.nExtra);
    // The table of special cases fills series slot 5; this adds slot 0, as Reset() treats the two
    // ends of that table differently.
    Set(APS_SERIES, 0, 1391);
    AutoPlay().m_Work.nKeptTarget = 9;

    AutoPlay().Reset();

    // Start values by id. The last three, 13, 14 and 137, are not start values but the 777 written
    // above, which Reset() keeps.
    const std::vector<std::pair<int, int>> starts = {
        {0, 1},    {8, 1},     {9, 1},    {15, 800}, {16, 90},  {30, 1},   {31, 1},   {32, 1},   {44, 75},
        {45, 1000}, {46, 1},   {48, 75},  {49, 1000}, {50, 1},  {59, 3},   {72, 1},   {76, 1},   {102, 1},
        {103, 1},  {104, 1},   {105, 1},  {106, 1},  {107, 1},  {108, 1},  {109, 1},  {129, 1},  {130, 1},
        {135, 1},  {13, 777},  {14, 777}, {137, 777}};
    // Remembers the listed ids, so that the next loop can demand 0 from each plain id not named
    // here.
    std::set<int> named;
    for (const auto& [nId, nStart] : starts)
    {
        named.insert(nId);
        EXPECT_EQ(AutoPlay().Value(nId), nStart) << "setting " << nId;
    }
    for (int nId : kPlainIds)
    {
        if (!named.count(nId))
            EXPECT_EQ(AutoPlay().Value(nId), 0) << "setting " << nId;
    }
    EXPECT_EQ(AutoPlay().Value(APS_KEEP_TARGET), 0);
    // One upper bound serves for all these tables, although some are shorter: a slot beyond the
    // end of a table reads as 0.
    for (int nId : {17, 19, 20, 23, 27, 70, 73, 74, 75, 89, 90, 91, 126, 132, 141, 142})
        for (int nSlot = 0; nSlot <= APS_RETURN_POINT; ++nSlot)
            EXPECT_EQ(AutoPlay().Slot(nId, nSlot), 0) << "setting " << nId << " slot " << nSlot;
    EXPECT_EQ(AutoPlay().Slot(APS_BUY_POTION, 2), 1714) << "the potion keys are kept";
    EXPECT_EQ(AutoPlay().Slot(APS_SERIES, 0), 0) << "the preferred series start empty";
    EXPECT_EQ(AutoPlay().Slot(APS_SERIES, 5), 2) << "the ignored series are kept";
    EXPECT_STREQ(AutoPlay().LeaderName(), "");
    EXPECT_STREQ(AutoPlay().PartyName(34), "");
    EXPECT_EQ(AutoPlay().KeepRule(62).nAttrib, 0);
    EXPECT_EQ(AutoPlay().SignUp(0).nActivity, 0);
    EXPECT_EQ(AutoPlay().m_Work.bPaused, 0);
    EXPECT_EQ(AutoPlay().m_Work.m_nActWaitFrames, 0);
    EXPECT_EQ(AutoPlay().m_Work.nKeptTarget, 0);
    EXPECT_EQ(AutoPlay().m_Work.m_nSupportWaitFrames, 9);
    EXPECT_EQ(AutoPlay().m_Work.nQuestPeriod, 18);
}

TEST_F(AutoPlaySetting, TheSwitchReportsOnlyAChange)
{
    // A fresh object starts switched on, so writing 1 changes nothing and must not be reported.
    EXPECT_EQ(Set(APS_SWITCH, 1), 0);
    EXPECT_TRUE(Switches().empty()) << "already on";
    EXPECT_EQ(Set(APS_SWITCH, 5, 1), 0);   // index 1 toggles whatever the value
    EXPECT_EQ(Set(APS_GET_SWITCH, 0), 0);
    EXPECT_EQ(Set(APS_SWITCH, 0, 1), 0);
    EXPECT_EQ(Set(APS_GET_SWITCH, 0), 1);
    // The second toggle has already switched it on again, so this write adds no third report. The
    // two expected ones carry the new state first: 0 for off, then 1 for on.
    EXPECT_EQ(Set(APS_SWITCH, 1), 0);
    EXPECT_EQ(Switches(), (std::vector<std::vector<long long>>{{0, 0}, {1, 0}}));
    Set(APS_PAUSE, 2);
    EXPECT_EQ(AutoPlay().m_Work.bPaused, 0) << "only 1 pauses";
}

TEST_F(AutoPlaySetting, SkillSlotsTakeLearnedSkillsOrZero)
{
    struct Case
    {
        int nId, nSlot, nSkill, nResult, nHeld;
    };
    // The rows build on each other. The first one fills slot 0, the next three are refused and
    // must leave kLearned in it, and the row with skill 0 empties it again. For a slot outside its
    // table the held value is the 0 that Slot() answers there.
    const Case cases[] = {
        {APS_SELF_BUFF_SKILL, 0, kLearned, 1, kLearned},
        {APS_SELF_BUFF_SKILL, 0, kUnlearned, 0, kLearned},   // refused: the slot keeps its skill
        {APS_SELF_BUFF_SKILL, 0, 2000, 0, kLearned},
        {APS_SELF_BUFF_SKILL, 0, -kLearned, 0, kLearned},
        {APS_SELF_BUFF_SKILL, 3, kLearned, 0, 0},
        {APS_SELF_BUFF_SKILL, -1, kLearned, 0, 0},
        {APS_SELF_BUFF_SKILL, 0, 0, 1, 0},                   // 0 clears
        {APS_AURA_SKILL, 2, kLearned, 0, 0},
        {APS_DEBUFF_SKILL, 5, kLearned, 0, 0},
        {APS_FIGHT_SKILL, 2, kLearned, 0, 0},
        {APS_PK_SKILL, 4, kLearned, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Set(c.nId, c.nSlot, c.nSkill), c.nResult) << c.nId << " slot " << c.nSlot << " skill " << c.nSkill;
        EXPECT_EQ(AutoPlay().Slot(c.nId, c.nSlot), c.nHeld) << c.nId << " slot " << c.nSlot << " skill " << c.nSkill;
    }
    // Index 0 means that the player has no NPC, and with it goes the list of learned skills, so
    // even kLearned is refused.
    Player[CLIENT_PLAYER_INDEX].m_nIndex = 0;
    EXPECT_EQ(Set(APS_PK_SKILL, 0, kLearned), 0) << "without an NPC the player knows no skill";
}

TEST_F(AutoPlaySetting, SlotTablesKeepToTheirRanges)
{
    struct Case
    {
        int nId;
        intptr_t nValue;
        // The slot to read is given separately because the ids do not agree on where it stands:
        // APS_BUY_COUNT and APS_REWARD_CHOICE take it from the index, APS_SERIES and the item
        // tables from the value.
        int nIndex, nResult, nSlot, nHeld;
    };
    // The rows sit at the edges of the ranges. Reward 644 is stored as 8, while 645 and 700 are
    // answered with 1 but leave 0. Series key 1390 gives 0, and its neighbour 1389 gives
    // APS_SERIES_NONE, as does 1396. A debuff target is bounded only from above, so -3 is kept as
    // it is.
    const Case cases[] = {
        {APS_FIELD_STATE_ITEM, 5, 71, 0, 5, 0},
        {APS_BATTLE_STATE_ITEM, -1, 71, 0, -1, 0},
        {APS_BUY_POTION, 3, 1700, 0, 3, 0},
        {APS_CHEST_KEY, 3, 1474, 0, 3, 0},
        {APS_BUY_COUNT, 5, 3, 0, 3, 0},
        {APS_DEBUFF_TARGET, 4, 1, 0, 4, 0},
        {APS_DEBUFF_TARGET, 0, 2000, 0, 0, 0},   // only values below 2000
        {APS_DEBUFF_TARGET, 0, -3, 0, 0, -3},
        {APS_REWARD_CHOICE, 644, 0, 1, 0, 8},
        {APS_REWARD_CHOICE, 645, 1, 1, 1, 0},
        {APS_REWARD_CHOICE, 700, 2, 1, 2, 0},
        {APS_REWARD_CHOICE, 636, 4, 0, 4, 0},
        {APS_SERIES, 2, 1388, 0, 2, APS_SERIES_NONE},
        {APS_SERIES, 0, 1389, 0, 0, APS_SERIES_NONE},
        {APS_SERIES, 1, 1396, 0, 1, APS_SERIES_NONE},
        {APS_SERIES, 3, 1390, 0, 3, 0},
        {APS_SERIES, 6, 1391, 0, 6, 0},
        {APS_SECRET_REALM_POINT, 3, 78, 0, 3, 0},
        {APS_ROUTE_MAP, 36, 78, 0, 36, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Set(c.nId, c.nValue, c.nIndex), c.nResult) << c.nId << " (" << c.nValue << ", " << c.nIndex << ")";
        EXPECT_EQ(AutoPlay().Slot(c.nId, c.nSlot), c.nHeld) << c.nId << " (" << c.nValue << ", " << c.nIndex << ")";
    }
}

TEST_F(AutoPlaySetting, TheRouteCountsItsPointsAndNeverOutgrowsItsTable)
{
    // The count follows the writes of a point's map: point 0 sets it to 1 and each later point
    // adds one.
    Set(APS_ROUTE_MAP, 0, 53);
    EXPECT_EQ(AutoPlay().m_Work.nRouteCount, 1);
    for (int nPoint = 1; nPoint < APS_ROUTE_POINTS; ++nPoint)
        Set(APS_ROUTE_MAP, nPoint, 53);
    EXPECT_EQ(AutoPlay().m_Work.nRouteCount, APS_ROUTE_POINTS);
    Set(APS_ROUTE_MAP, APS_RETURN_POINT, 78);
    Set(APS_ROUTE_X, 3, 100);
    Set(APS_ROUTE_Y, 3, 200);
    EXPECT_EQ(AutoPlay().m_Work.nRouteCount, APS_ROUTE_POINTS) << "the return point and x, y do not count";
    // Repeating a point would add to the count each time, so forty repeats on a full route show
    // that it stops at APS_ROUTE_POINTS and cannot lead a reader past the table.
    for (int i = 0; i < 40; ++i)
        Set(APS_ROUTE_MAP, 5, 53);
    EXPECT_EQ(AutoPlay().m_Work.nRouteCount, APS_ROUTE_POINTS) << "a point sent again and again";
    Set(APS_ROUTE_MAP, 0, 11);
    EXPECT_EQ(AutoPlay().m_Work.nRouteCount, 1) << "point 0 starts the route anew";
    // Starting anew resets the count only. The coordinates of the old points stay in their slots
    // until they are written again.
    EXPECT_EQ(AutoPlay().Slot(APS_ROUTE_X, 3), 100);
}

TEST_F(AutoPlaySetting, TextsAreCutAndKeysLookedUp)
{
    // 40 characters are more than a name can hold; 31 remain, which with the closing zero makes 32
    // bytes.
    const std::string longName(40, 'a');
    Set(APS_LEADER_NAME, Text(longName.c_str()));
    EXPECT_EQ(std::string(AutoPlay().LeaderName()), std::string(31, 'a'));
    Set(APS_PARTY_NAME, Text(longName.c_str()), 0);
    EXPECT_EQ(std::string(AutoPlay().PartyName(0)), std::string(31, 'a'));
    // Place 34 is the last one for a party name, so 35 is ignored and reads as an empty text.
    Set(APS_PARTY_NAME, Text("x"), 35);
    EXPECT_STREQ(AutoPlay().PartyName(35), "");
    Set(APS_LEADER_NAME, 0);
    EXPECT_STREQ(AutoPlay().LeaderName(), "") << "a null text empties";

    // A valid rule is stored in slot 0 before each unusable key, because such a key has to erase
    // the old rule together with its minimum of 9, not just fail to write. normal_end is a known
    // name, as the last check of this test shows, but it does not count as a rule.
    for (const char* pszKey : {"", "no such key", "normal_end"})
    {
        Set(APS_KEEP_RULE, Text("lifemax_v"), 9, 0);
        Set(APS_KEEP_RULE, Text(pszKey), 9, 0);
        EXPECT_EQ(AutoPlay().KeepRule(0).nAttrib, 0) << pszKey;
        EXPECT_EQ(AutoPlay().KeepRule(0).nMin, 0) << pszKey;
    }
    Set(APS_KEEP_RULE, 0, 9, 1);
    EXPECT_EQ(AutoPlay().KeepRule(1).nMin, 0) << "a null key clears";
    // Taken only now, after the writes above, so that the comparison covers just the two places
    // outside the table.
    const KAutoPlay before = AutoPlay();
    Set(APS_KEEP_RULE, Text("lifemax_v"), 9, APS_KEEP_RULE_SLOTS);
    Set(APS_KEEP_RULE, Text("lifemax_v"), 9, -1);
    EXPECT_TRUE(Unchanged(before)) << "places outside 0..62";

    // -1 means not found, which keeps it apart from any attribute number. Upper and lower case
    // count, so Lifemax_v is unknown.
    EXPECT_EQ(Set(APS_FIND_ATTRIB, Text("")), -1);
    EXPECT_EQ(Set(APS_FIND_ATTRIB, 0), -1);
    EXPECT_EQ(Set(APS_FIND_ATTRIB, Text("Lifemax_v")), -1);
    EXPECT_EQ(Set(APS_FIND_ATTRIB, Text("normal_end")), magic_normal_end);
}

TEST_F(AutoPlaySetting, SignUpsFillTwentyEntriesAndThreeZerosClearThem)
{
    // Sends one entry more than there is room for. With 20 slots the last try, time 80, is
    // dropped: the last slot still holds 79 and the first 60, so a full table neither wraps round
    // nor overwrites.
    for (int i = 0; i <= APS_SIGN_UP_SLOTS; ++i)
        Set(APS_SIGN_UP, 60 + i, 1 + i % 3, i);
    EXPECT_EQ(AutoPlay().SignUp(APS_SIGN_UP_SLOTS - 1).nTime, 60 + APS_SIGN_UP_SLOTS - 1);
    EXPECT_EQ(AutoPlay().SignUp(0).nTime, 60);
    Set(APS_SIGN_UP, 0, 0, 0);
    for (int i = 0; i < APS_SIGN_UP_SLOTS; ++i)
        EXPECT_EQ(AutoPlay().SignUp(i).nActivity, 0) << i;
    // After the clearing the next entry goes into slot 0 again. Time 0 alone does not clear, since
    // only three zeros together do.
    Set(APS_SIGN_UP, 0, 2, 0);
    EXPECT_EQ(AutoPlay().SignUp(0).nActivity, 2) << "midnight is a time like any other";
}

TEST_F(AutoPlaySetting, IsSkillCastableLeavesOutWhatAutomaticPlayCannotChoose)
{
    // 10 and 21 pass although the NPC has learned only 10, so the answer depends on the skill and
    // not on who knows it. The basic attack 53, the aura 20 and the passive 23 are left out by
    // their nature, 1, 2 and 30 because the loaded table has no such row, and 0, -5 and 2000 are
    // no usable ids.
    const std::pair<int, int> cases[] = {{10, 1}, {21, 1}, {0, 0},  {-5, 0}, {2000, 0}, {1, 0},
                                         {2, 0},  {53, 0}, {20, 0}, {23, 0}, {30, 0}};
    for (const auto& [nSkill, nCastable] : cases)
        EXPECT_EQ(m_Shell.IsSkillCastable(nSkill), nCastable) << "skill " << nSkill;
}
