/*
 * Checks when a skill may be cast, what a cast sets off and how its sound is placed. The fixture
 * writes a table of ten small skills, most of them differing in the one cell a test is about, and
 * puts the local player at a known point. CanCast is asked for a verdict and its refusal messages
 * are compared in order; Cast is judged by its return value and by the calls recorded in
 * SkillCastCalls(), which pile up within a test unless cleared. The weapon is a slot of the global
 * item array, so the teardown resets it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Start/CoreSoundCache.h"
#include "Item/KItem.h"
#include "Item/KItemList.h"
#include "Start/KOption.h"
#include "OutputCapture.h"
#include "RecordingSound.h"
#include "Scene/KScenePlaceC.h"
#include "SkillsTest.h"
#include "TextBytes.h"

namespace
{
// The rows give their cells in this order and may stop early: skill 1 ends at AttackRadius, the
// eleventh column, while skill 5 goes on to its script and level data.
const char kColumns[] = "SkillId\tSkillName\tSkillStyle\tEqtLimit\tHorseLimit\tTargetOnly\tTargetEnemy\t"
                        "TargetAlly\tTargetSelf\tMisslesForm\tAttackRadius\tStartEvent\tStartSkillId\t"
                        "EventSkillLevel\tLvlSetScript\tLvlSetting1\tLvlData1\r\n";

// Casts at the player standing at (5800, 21800) of the small map.
class Casting : public SkillsTest
{
protected:
    // The player is placed after the map is open, and the settings are loaded before the skills,
    // since the refusal messages take their weapon names from [WeaponLimit].
    void SetUp() override
    {
        SkillsTest::SetUp();
        OpenSmallMap();
        m_nPlayer = PlacePlayer(5800, 21800);
        WriteGameFile("\\settings\\GameSetting.ini", tq::Tcvn3(u8"[WeaponLimit]\r\n0=Kiếm\r\n100=Phi tiêu\r\n"
                                                             u8"F1=Tay không\r\n"));
        ASSERT_TRUE(g_GameSetting.Load("\\settings\\GameSetting.ini"));
        // The script hands its data back unchanged, so the LvlData1 cell is exactly what a level
        // gets, here 10,180,0 for skill 5.
        WriteGameFile("\\script\\skill\\state.lua",
                      "function GetSkillLevelData(setting, data, level) return data end\n");
        // Skills 2 and 3 differ in HorseLimit, 4 has the wider radius of 100, 6 takes only a
        // target, 7 starts skill 4 at level 2, 8 starts itself, and 1, 9 and 10 differ in
        // EqtLimit. The value -2 lets the other skills be cast with bare hands.
        LoadSkills(std::string(kColumns) +
                   tq::Tcvn3(u8"1\tKiếm pháp\t0\t0\t0\t0\t1\t0\t0\t0\t50\r\n"
                             u8"2\tKhông ngựa\t0\t-2\t1\t0\t1\t0\t0\t0\t50\r\n"
                             u8"3\tTrên ngựa\t0\t-2\t2\t0\t1\t0\t0\t0\t50\r\n"
                             u8"4\tChưởng xa\t0\t-2\t0\t0\t1\t0\t0\t6\t100\r\n"
                             u8"5\tTự thân\t3\t-2\t0\t0\t0\t0\t1\t0\t50\t0\t0\t0\t\\script\\skill\\state.lua"
                             u8"\tfireres_p\t10,180,0\r\n"
                             u8"6\tChỉ mục tiêu\t0\t-2\t0\t1\t1\t0\t0\t0\t50\r\n"
                             u8"7\tKhởi đầu\t1\t-2\t0\t0\t1\t0\t0\t0\t50\t1\t4\t2\r\n"
                             u8"8\tVòng lặp\t0\t-2\t0\t0\t1\t0\t0\t0\t50\t1\t8\t1\r\n"
                             u8"9\tTay không\t0\t-1\t0\t0\t1\t0\t0\t0\t50\r\n"
                             u8"10\tCung\t0\t100\t0\t0\t1\t0\t0\t0\t50\r\n"));
    }
    void TearDown() override
    {
        Player[CLIENT_PLAYER_INDEX].m_ItemList.m_anEquip[EP_WEAPON] = 0;
        Item[kWeapon].m_nDetailType = Item[kWeapon].m_nParticularType = 0;
        SkillsTest::TearDown();
    }

    // The point is passed by value, so what the skill writes back to it is lost here; a test that
    // needs it calls the skill directly. The result -1 means that the skill did not load, which
    // keeps it apart from a refusal, 0.
    int CanCast(int nSkill, int nNpc, int p1, int p2)
    {
        KSkill* pSkill = g_SkillManager.GetCachedSkill(nSkill, 1);
        return pSkill ? pSkill->CanCast(nNpc, &p1, &p2) : -1;
    }

    // The kind is compared with EqtLimit: detail 0 counts as the particular type itself, detail 1
    // as 100 plus it, so (0, 0) suits skill 1 and (1, 0) suits skill 10.
    void HoldWeapon(int nDetail, int nParticular)
    {
        Item[kWeapon].m_nDetailType = nDetail;
        Item[kWeapon].m_nParticularType = nParticular;
        Player[CLIENT_PLAYER_INDEX].m_ItemList.m_anEquip[EP_WEAPON] = kWeapon;
    }

    // Must not be 0, because an index of 0 in the weapon slot stands for bare hands.
    static const int kWeapon = 7;
    int m_nPlayer = 0;
};
}

TEST_F(Casting, TheWeaponInHandMustBeTheSkillsWeapon)
{
    // No weapon is held yet, so skill 1 with limit 0 is refused and skill 9 with limit -1 passes.
    EXPECT_EQ(CanCast(1, m_nPlayer, 5810, 21810), 0);
    EXPECT_EQ(CanCast(9, m_nPlayer, 5810, 21810), 1) << "bare hands";
    HoldWeapon(0, 0);
    EXPECT_EQ(CanCast(1, m_nPlayer, 5810, 21810), 1) << "a sword, melee kind 0";
    EXPECT_EQ(CanCast(10, m_nPlayer, 5810, 21810), 0);
    EXPECT_EQ(CanCast(9, m_nPlayer, 5810, 21810), 0);
    HoldWeapon(1, 0);
    EXPECT_EQ(CanCast(10, m_nPlayer, 5810, 21810), 1) << "darts, ranged kind 0 + 100";
    // One message for each of the three refusals, in the order of the calls. The name for limit -1
    // is read from the key F1.
    EXPECT_EQ(Messages(),
              std::vector<std::string>(
                  {tq::Tcvn3(u8"[ Kiếm ] mới có thể thi triển\nchiêu thức <color=yellow>[ Kiếm pháp ]<color>"),
                   tq::Tcvn3(u8"[ Phi tiêu ] mới có thể thi triển\nchiêu thức <color=yellow>[ Cung ]<color>"),
                   tq::Tcvn3(u8"[ Tay không ] mới có thể thi triển\nchiêu thức <color=yellow>[ Tay không ]<color>")}));
    // With the settings gone the refusal stays and only the weapon's name falls back to N/A.
    g_GameSetting.Clear();
    EXPECT_EQ(CanCast(1, m_nPlayer, 5810, 21810), 0);
    EXPECT_EQ(Messages().back(), tq::Tcvn3(u8"[ N/A ] mới có thể thi triển\nchiêu thức <color=yellow>[ Kiếm pháp ]<color>"));
}

TEST_F(Casting, TheHorseAndTheReachOfAPointAreCheckedForTheLocalPlayerOnly)
{
    EXPECT_EQ(CanCast(2, m_nPlayer, 5810, 21810), 1);
    EXPECT_EQ(CanCast(3, m_nPlayer, 5810, 21810), 0);
    Npc[m_nPlayer].m_bRideHorse = 1;
    EXPECT_EQ(CanCast(2, m_nPlayer, 5810, 21810), 0);
    EXPECT_EQ(CanCast(3, m_nPlayer, 5810, 21810), 1);
    // From (5800, 21800) the point is 60 and 80 away, which makes exactly 100. One step further in
    // x gives 61 and 80, about 100.6, so a distance cut to a whole number before the comparison
    // would wrongly pass.
    EXPECT_EQ(CanCast(4, m_nPlayer, 5860, 21880), 1) << "exactly at the attack radius, 100";
    EXPECT_EQ(CanCast(4, m_nPlayer, 5861, 21880), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>({tq::Tcvn3(u8"Kỹ năng chỉ có thể dùng khi trên ngựa"),
                                                    tq::Tcvn3(u8"Không thể sử dụng kỹ năng này khi cưỡi ngựa"),
                                                    tq::Tcvn3(u8"Bạn đứng cách tiêu điểm quá xa, trước mắt sử dụng "
                                                              u8"võ công này sẽ không đủ hiệu nghiệm")}));
    // This NPC rides, holds no weapon and aims far beyond a radius of 50, yet both skills pass,
    // since these checks are made for the local player's NPC alone.
    const int nOther = AddNpcAt(5700, 21700);
    Npc[nOther].m_bRideHorse = 1;
    EXPECT_EQ(CanCast(2, nOther, 5810, 21810), 1);
    EXPECT_EQ(CanCast(1, nOther, 9000, 29000), 1);
    EXPECT_EQ(Messages().size(), 3u) << "another NPC is told nothing";
}

TEST_F(Casting, TheTargetMustSuitTheSkill)
{
    // Called without the helper, because the test has to see p1 and p2 rewritten to the form (-1,
    // NPC index).
    KSkill* pSelf = g_SkillManager.GetCachedSkill(5, 1);
    int p1 = 5810, p2 = 21810;
    EXPECT_EQ(pSelf->CanCast(m_nPlayer, &p1, &p2), 1);
    EXPECT_EQ(p1, -1) << "a self skill aimed at a point is cast on the caster";
    EXPECT_EQ(p2, m_nPlayer);
    EXPECT_EQ(CanCast(5, m_nPlayer, -1, m_nPlayer), 1);
    EXPECT_EQ(CanCast(6, m_nPlayer, 5810, 21810), 0) << "needs an NPC";
    EXPECT_EQ(CanCast(2, m_nPlayer, -1, m_nPlayer), 0) << "the caster is no enemy of itself";
    // The target indices 0 and 512 are refused like the caster itself, and, as the last check
    // shows, none of these refusals tells the player anything.
    EXPECT_EQ(CanCast(2, m_nPlayer, -1, 0), 0);
    EXPECT_EQ(CanCast(2, m_nPlayer, -1, 512), 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Casting, AStateSkillPutsItsStateOnTheCasterAndAMissileSkillLaunches)
{
    KSkill* pSelf = g_SkillManager.GetCachedSkill(5, 1);
    // Both casts return 1, but only the first, whose sixth argument is 1, leaves a record. The
    // return value alone therefore does not tell that a state was applied.
    EXPECT_EQ(pSelf->Cast(m_nPlayer, -1, m_nPlayer, 3, 0, 1, 0), 1);
    EXPECT_EQ(pSelf->Cast(m_nPlayer, -1, m_nPlayer, 3, 0, 0, 0), 1) << "without applying, nothing";
    EXPECT_EQ(g_SkillManager.GetCachedSkill(1, 2)->Cast(m_nPlayer, 5900, 21900, -4, 0, 0, 0), 1);
    EXPECT_EQ(SkillCastCalls(), std::vector<std::string>({"state " + std::to_string(m_nPlayer) + " 5 1 1 -1 0 1",
                                                          "missles 1 " + std::to_string(m_nPlayer) +
                                                              " 5900 21900 0 0"}));
    // Each row spoils one part of a cast that would otherwise launch. With p1 at -1, p2 is an NPC
    // index: 300 is within the slots but unused, 512 is past them. A p1 of -2 is neither a target
    // nor a point.
    struct Case
    {
        const char* what;
        int launcher, p1, p2, kind;
    } refused[] = {{"no launcher", -1, 5900, 21900, 0},       {"launcher 512", 512, 5900, 21900, 0},
                   {"an unused target", m_nPlayer, -1, 300, 0}, {"a target beyond the slots", m_nPlayer, -1, 512, 0},
                   {"no point", m_nPlayer, -2, -3, 0},           {"another launcher kind", m_nPlayer, 5900, 21900, 1}};
    for (const Case& c : refused)
        EXPECT_EQ(g_SkillManager.GetCachedSkill(1, 1)->Cast(c.launcher, c.p1, c.p2, 0, c.kind, 0, 0), 0) << c.what;
    // Still the two calls from above, so no refused cast launched anything before it returned 0.
    EXPECT_EQ(SkillCastCalls().size(), 2u);
}

TEST_F(Casting, AStartSkillIsCastAtTheEventLevelAndACircleOfStartSkillsStops)
{
    // The last argument of 1 lets the start event run: skill 7 launches nothing of its own, so the
    // only record is that of its start skill 4.
    EXPECT_EQ(g_SkillManager.GetCachedSkill(7, 1)->Cast(m_nPlayer, 5900, 21900, 0, 0, 0, 1), 1);
    EXPECT_EQ(SkillCastCalls(), std::vector<std::string>({"missles 4 " + std::to_string(m_nPlayer) + " 5900 21900 0 0"}));
    EXPECT_EQ(g_SkillManager.GetCachedSkill(4, 2)->m_nLevel, 2);
    // SkillCastCalls() gives the record itself and not a copy, so clearing it here leaves the next
    // cast to be judged alone.
    SkillCastCalls().clear();
    EXPECT_EQ(g_SkillManager.GetCachedSkill(7, 1)->Cast(m_nPlayer, 5900, 21900, 0, 0, 0, 0), 1);
    EXPECT_TRUE(SkillCastCalls().empty()) << "without the start event, the skill's style 1 does nothing";

    OutputCapture output(1);
    EXPECT_EQ(g_SkillManager.GetCachedSkill(8, 1)->Cast(m_nPlayer, 5900, 21900, 0, 0, 0, 1), 1);
    // Taken before the second run below, so it holds the message of the first chain only.
    const std::string text = output.Text();
    // One call for the cast made here, plus one for each started cast until the limit is reached.
    EXPECT_EQ(SkillCastCalls().size(), 1u + KSkill::MAX_START_EVENT_DEPTH) << "the skill that starts itself";
    EXPECT_EQ(text, "[Error!] Skill 8: start skill 8 cast 8 deep, the chain stops here\n");
    EXPECT_EQ(g_SkillManager.GetCachedSkill(8, 1)->Cast(m_nPlayer, 5900, 21900, 0, 0, 0, 1), 1) << "and again";
    // The second run adds the same number again, which shows that the depth count returns to its
    // start after a chain was cut off.
    EXPECT_EQ(SkillCastCalls().size(), 2u * (1 + KSkill::MAX_START_EVENT_DEPTH));
}

TEST_F(Casting, TheCastSoundIsPannedAndLevelledFromTheViewsFocus)
{
    tq::RecordingSound male(g_SoundCache, "\\sound\\cast_m.wav");
    tq::RecordingSound female(g_SoundCache, "\\sound\\cast_f.wav");
    // Set up before the volume is raised, so the volume goes back to 0 even when an ASSERT leaves
    // the test early.
    tq::AtScopeEnd volume([] { g_Option.SetSoundVolume(0); });
    g_Option.SetSoundVolume(100);
    KSkill* pSkill = g_SkillManager.GetCachedSkill(9, 1);
    // The table has no sound columns, so the names are written straight into the cached skill;
    // they must match the paths the recording sounds are registered under.
    std::snprintf(pSkill->m_szManCastSnd, sizeof pSkill->m_szManCastSnd, "\\sound\\cast_m.wav");
    std::snprintf(pSkill->m_szFMCastSnd, sizeof pSkill->m_szFMCastSnd, "\\sound\\cast_f.wav");
    int x, y, z;
    g_ScenePlace.GetFocusPosition(&x, &y, &z);
    // The first argument picks the sound, 0 the man's and 1 the woman's.
    pSkill->PlayCastSound(0, x + 200, y - 100);
    pSkill->PlayCastSound(1, x - 40, y);
    ASSERT_EQ(male.Plays().size(), 1u);
    // The pan is five times the x distance, 200 * 5 = 1000, and the volume drops by the x and y
    // distances together, 200 + 100 = 300. The second sound, 40 to the left, gives -200 and -40 in
    // the same way.
    EXPECT_EQ(std::vector<long>({male.Plays()[0].nPan, male.Plays()[0].nVolume}), std::vector<long>({1000, -300}));
    EXPECT_FALSE(male.Plays()[0].bLoop);
    ASSERT_EQ(female.Plays().size(), 1u);
    EXPECT_EQ(std::vector<long>({female.Plays()[0].nPan, female.Plays()[0].nVolume}), std::vector<long>({-200, -40}));
}
