/*
 * Checks the tooltip text of a skill, both the normal view and the technical one shown while Alt
 * is held, and the attribute lines the shell appends to a text. Each tooltip test replaces the
 * keyboard query with a fake first, so the view depends on the test and not on the keys really
 * held. Desc() then builds the text for the placed player, and the tests compare it whole, by its
 * beginning or by the lines it must or must not contain. Expected text is converted to TCVN3, the
 * encoding the table and settings are written in.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <utility>

#include "Start/CoreKeyState.h"
#include "FakeKeyState.h"
#include "Item/MagicAttribName.h"
#include "Shell/KCoreShell.h"
#include "OutputCapture.h"
#include "Skill/KSkillDesc.h"
#include "SkillsTest.h"
#include "TextBytes.h"

namespace
{
const char kColumns[] = "SkillId\tSkillName\tSkillStyle\tEqtLimit\tIsPhysical\tSeries\tIsMelee\tReqLevel\tAttrib\t"
                        "MaxLevel\tSkillCostType\tCostValue\tTimePerCast\tTimePerCastOnHorse\tAttackRadius\t"
                        "ShowAddition\tBaseSkill\tChildSkillId\tCollideEvent\tCollidSkillId\tEventSkillLevel\t"
                        "SkillDesc\tLvlSetScript\tLvlSetting1\tLvlData1\tLvlSetting2\tLvlData2\r\n";

// A row of the table: the columns above, tab-separated.
std::string Row(const std::string& cells)
{
    // The cells come as UTF-8 and are converted here in one go, so a caller must not convert them
    // beforehand.
    return tq::Tcvn3(cells) + "\r\n";
}

class SkillDesc : public SkillsTest
{
protected:
    void SetUp() override
    {
        SkillsTest::SetUp();
        OpenSmallMap();
        m_nPlayer = PlacePlayer(5800, 21800);
        // Below the level of 10 that skill 100 requires, so its requirement line starts out red.
        Npc[m_nPlayer].m_nLevel = 5;
        Npc[m_nPlayer].m_nCurLifeMax = 100;
        WriteGameFile("\\settings\\GameSetting.ini",
                      tq::Tcvn3(u8"[WeaponLimit]\r\n0=Kiếm\r\nF1=Tay không\r\n[SkillAttrib]\r\n2=Kỹ năng chủ động\r\n"));
        ASSERT_TRUE(g_GameSetting.Load("\\settings\\GameSetting.ini"));
        WriteGameFile("\\script\\skill\\fire.lua", "function GetSkillLevelData(setting, data, level) return data end\n");
        // Begins with a tab because it is appended to the SkillDesc cell. The script returns its
        // data unchanged for any level, so a level and the next one have equal figures.
        const std::string script = "\t\\script\\skill\\fire.lua\tfiredamage_v\t100,0,200\tseriesdamage_p\t70,0,0";
        // Twenty words, enough to show the description being broken after every eighth word.
        const std::string words = "w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12 w13 w14 w15 w16 w17 w18 w19 w20";
        OutputCapture quiet(1);
        // Skill 100 is the plain fire skill, 101 names itself as the skill set off on collision,
        // and 102 has series -1, a weapon limit of 0 and no level script.
        LoadSkills(std::string(kColumns) +
                   Row(u8"100\tHỏa cầu\t0\t-2\t0\t3\t0\t10\t2\t20\t0\t30\t36\t36\t300\t1\t1\t5\t0\t0\t0\t" + words +
                       script) +
                   Row(u8"101\tVòng lửa\t0\t-2\t0\t5\t1\t0\t2\t20\t9\t30\t0\t0\t0\t1\t1\t5\t1\t101\t1\tx" + script) +
                   Row(u8"102\tKhông hệ\t0\t0\t1\t-1\t1\t0\t2\t20\t0\t0\t0\t0\t0\t0\t1\t5\t0\t0\t0\tx"));
        // Only skill 100 is learned; 101 and 102 are described without being in the player's list.
        Npc[m_nPlayer].m_SkillList.Add(100, 3, 0, 0);
    }

    // No size is passed on, so the buffer has to be GDC_TIP_TEXT_SIZE long; the calls with smaller
    // buffers give their size themselves.
    std::string Desc(int nSkill, int nLevel, int bShowNext)
    {
        char szText[GDC_TIP_TEXT_SIZE] = "";
        g_GetSkillDesc(nSkill, nLevel, szText, m_nPlayer, bShowNext);
        return szText;
    }

    int m_nPlayer = 0;
};

TEST_F(SkillDesc, TheNormalViewListsRequirementsDescriptionLevelAndBothLevelBlocks)
{
    tq::FakeKeyState<&g_pfnAsyncKeyState> keys;
    // The cast time of 36 reads as 2.0 seconds, 18 to the second, and the total is the middle of
    // the damage range, (100 + 200) / 2 = 150.
    const std::string levelBlock = tq::Tcvn3(u8"Ngũ hành tương khắc: <color=Pink>50% <color>\n"
                                             u8"Thời gian hồi chiêu: 2.0 giây\n"
                                             u8"Tiêu hao nội lực: 30\n"
                                             u8"Tầm đánh: 300\n"
                                             u8"Hỏa sát - nội công: <color=fire>100<color> đến <color=fire>200<color> điểm\n"
                                             u8"Tổng sát thương: <color=Yellow>150<color> điểm\n");
    // The same block appears twice, once for level 3 and once under the heading of the next level,
    // because the script's figures do not change with the level.
    EXPECT_EQ(Desc(100, 3, 1),
              tq::Tcvn3(u8"<color=255,255,0>Hỏa cầu"
                        u8"\n<color=red>Đẳng cấp yêu cầu: 10"
                        u8"<color=255,255,255>\n"
                        u8"w1 w2 w3 w4 w5 w6 w7 w8\nw9 w10 w11 w12 w13 w14 w15 w16\nw17 w18 w19 w20"
                        u8"\nKỹ năng chủ động"
                        u8"\nĐẳng cấp hiện tại: 3/20"
                        u8"\n") +
                  levelBlock + tq::Tcvn3(u8"\n<color=255,0,0>[ Đẳng cấp kế tiếp ]\n") + levelBlock);

    // Exactly the required level already turns the line white, so the bound is inclusive.
    Npc[m_nPlayer].m_nLevel = 10;
    const std::string reached = Desc(100, 3, 0);
    EXPECT_NE(reached.find(tq::Tcvn3(u8"\n<color=255,255,255>Đẳng cấp yêu cầu: 10")), std::string::npos);
    EXPECT_EQ(reached.find(tq::Tcvn3(u8"kế tiếp")), std::string::npos) << "no next level unless asked";
}

TEST_F(SkillDesc, TheTotalDamageCarriesTheNpcsBonusesToTheSkill)
{
    tq::FakeKeyState<&g_pfnAsyncKeyState> keys;
    Npc[m_nPlayer].SetMagicAttribValue(magic_skill_enhance, 50);
    const std::string text = Desc(100, 3, 0);
    // Put back before the checks, since the text is already built and the NPC is a global.
    Npc[m_nPlayer].SetMagicAttribValue(magic_skill_enhance, 0);
    EXPECT_NE(text.find(tq::Tcvn3(u8"Hỏa sát - nội công: <color=fire>100<color> đến <color=fire>200<color> điểm\n")),
              std::string::npos)
        << "the level's own line";
    EXPECT_NE(text.find(tq::Tcvn3(u8"Tổng sát thương: <color=Yellow>225<color> điểm\n")), std::string::npos)
        << "150 to 300 with half as much again";
}

TEST_F(SkillDesc, ASkillNotLearnedShowsZeroOutOfItsMaximumAndOnlyTheFirstLevelAsNext)
{
    tq::FakeKeyState<&g_pfnAsyncKeyState> keys;
    const std::string text = Desc(100, 0, 1);
    const size_t line = text.find(tq::Tcvn3(u8"\nĐẳng cấp hiện tại: 0/20"));
    const size_t next = text.find(tq::Tcvn3(u8"\n<color=255,0,0>[ Đẳng cấp kế tiếp ]\n"));
    ASSERT_NE(line, std::string::npos);
    ASSERT_NE(next, std::string::npos);
    // Both searches finding the same place means that no cost line stands before the heading, so
    // level 0 has no block of its own.
    EXPECT_EQ(text.find(tq::Tcvn3(u8"Tiêu hao")), text.find(tq::Tcvn3(u8"Tiêu hao"), next))
        << "the only level block is the next level's";
    EXPECT_EQ(Desc(100, 0, 0).find(tq::Tcvn3(u8"Tiêu hao")), std::string::npos);
}

TEST_F(SkillDesc, AltGivesTheTechnicalViewWithItsTree)
{
    tq::FakeKeyState<&g_pfnAsyncKeyState> keys;
    keys.Press(VK_MENU);
    const std::string text = Desc(100, 3, 0);
    // A reverse search limited to position 0 matches only at the start, so this compares the
    // beginning of the text and leaves the rest open.
    EXPECT_EQ(text.rfind(tq::Tcvn3(u8"<color=255,255,0>Hỏa cầu #100<color=255,255,255>"
                                   u8"\nNgũ hành kỹ năng: <color=fire>Hỏa<color> | <color=Pink>Tầm Xa<color>"
                                   u8"\nNội công vẫn có thể: <color=green>hút nội lực / sinh lực<color>"
                                   u8"\n\n<color=255,219,74>[ Tầng 1 ] Hỏa cầu<color>\n"
                                   u8"Tổng sát thương: <color=Yellow>150<color> điểm\n"
                                   u8"Loại: tác động trong 1 vùng\n"),
                        0),
              0u);
    EXPECT_EQ(text.find(tq::Tcvn3(u8"Đẳng cấp yêu cầu")), std::string::npos);
    EXPECT_NE(text.find(tq::Tcvn3(u8"\nĐẳng cấp hiện tại: 3/20")), std::string::npos);
    const size_t totals = text.find(tq::Tcvn3(u8"Tổng sát thương"));
    EXPECT_EQ(text.find(tq::Tcvn3(u8"Tổng sát thương"), totals + 1), std::string::npos)
        << "with Alt the level block leaves the total to the tree";
}

TEST_F(SkillDesc, ASkillThatSetsItselfOffIsListedOnceAndDescribedToABoundedDepth)
{
    tq::FakeKeyState<&g_pfnAsyncKeyState> keys;
    keys.Press(VK_MENU);
    const std::string tree = Desc(101, 1, 0);
    EXPECT_NE(tree.find(tq::Tcvn3(u8"\n<color=255,219,74>[ Tầng 1 ] Vòng lửa<color>\n")), std::string::npos);
    // The second time the skill comes up, the tree refers back to its tier instead of entering it
    // again, which is what ends the circle.
    EXPECT_NE(tree.find(tq::Tcvn3(u8"  Khi <color=255,219,74>[ Vòng lửa ]<color> trúng mục tiêu -> [ Tầng 1 - đã có ]\n")),
              std::string::npos);
    EXPECT_EQ(tree.find(tq::Tcvn3(u8"[ Tầng 2 ]")), std::string::npos);
    EXPECT_EQ(tree.find(tq::Tcvn3(u8"Ngũ hành kỹ năng")), std::string::npos) << "series 5 has no series line";
    // The row does set IsMelee, but the melee word belongs to the series line, which is left out
    // here.
    EXPECT_EQ(tree.find(tq::Tcvn3(u8"Cận Chiến")), std::string::npos);

    // Without Alt the same skill is listed by stages, and there it does appear again as stage 2.
    keys.Lift(VK_MENU);
    const std::string stages = Desc(101, 1, 0);
    EXPECT_NE(stages.find(tq::Tcvn3(u8"\n<color=100,100,255>Tầng 2:<color><color=255,255,0> Vòng lửa<color>\n")),
              std::string::npos);
    EXPECT_EQ(stages.find(tq::Tcvn3(u8"Tiêu hao")), std::string::npos) << "cost type 9 writes no cost line";
    EXPECT_LT(stages.size(), size_t(GDC_TIP_TEXT_SIZE));
}

TEST_F(SkillDesc, SeriesMinusOneStillMarksMeleeAndAnEquipmentLimitIsNamed)
{
    tq::FakeKeyState<&g_pfnAsyncKeyState> keys;
    keys.Press(VK_MENU);
    // The bar before the melee word has nothing in front of it, because series -1 gives no element
    // name while the line itself is still written.
    EXPECT_EQ(Desc(102, 1, 0).rfind(tq::Tcvn3(u8"<color=255,255,0>Không hệ #102<color=255,255,255>"
                                             u8"\nHạn chế vũ khí: Kiếm\n | <color=Pink>Cận Chiến<color>\n"),
                                    0),
              0u);
}

TEST_F(SkillDesc, ADeepChainOfChildSkillsEndsTheTreeWithTheFullSizeMarker)
{
    // Skills 300 to 319 each name the next id as their child, a chain of twenty. The tree stops
    // after tier 16 and closes with the marker.
    std::string table = kColumns;
    for (int i = 0; i < 20; ++i)
        table += Row(std::to_string(300 + i) + u8"\tChuỗi\t0\t-2\t0\t5\t0\t0\t2\t20\t0\t0\t0\t0\t0\t1\t0\t" +
                     std::to_string(301 + i) + "\t0\t0\t0\tx");
    OutputCapture quiet(1);
    LoadSkills(table);
    tq::FakeKeyState<&g_pfnAsyncKeyState> keys;
    keys.Press(VK_MENU);
    const std::string text = Desc(300, 1, 0);
    EXPECT_NE(text.find(tq::Tcvn3(u8"[ Tầng 16 ]")), std::string::npos);
    EXPECT_EQ(text.find(tq::Tcvn3(u8"[ Tầng 17 ]")), std::string::npos);
    EXPECT_NE(text.find("\n<color>... [ full size tooltip ]\n"), std::string::npos);
}

TEST_F(SkillDesc, NothingForANullTextOrAnNpcNotInUseAndNeverPastTheText)
{
    tq::FakeKeyState<&g_pfnAsyncKeyState> keys;
    g_GetSkillDesc(100, 3, nullptr, m_nPlayer, 1);
    char szText[64] = "";
    g_GetSkillDesc(100, 3, szText, 0, 1, sizeof szText);
    // Slot 400 holds no NPC, and like slot 0 it leaves the text empty.
    g_GetSkillDesc(100, 3, szText, 400, 1, sizeof szText);
    EXPECT_STREQ(szText, "");
    char szSmall[40];
    // The filler makes a write past the stated size visible: the buffer has 40 bytes but the call
    // is told 32, so 31 characters and the terminator are the most it may use.
    std::memset(szSmall, 'x', sizeof szSmall);
    szSmall[0] = 0;
    g_GetSkillDesc(100, 3, szSmall, m_nPlayer, 1, 32);
    EXPECT_EQ(std::strlen(szSmall), 31u);
    EXPECT_EQ(szSmall[33], 'x') << "the text's size is kept";
}

TEST_F(SkillDesc, TheShellAppendsALevelsAttributeLinesOnlyForSkillsAndLevelsInRange)
{
    // The text passed in is kept and added to, which is why it must hold a terminated string
    // before the call.
    char szText[CORE_SKILL_MAGIC_DESC_SIZE] = "A\n";
    g_CoreShell.GetSkillMagicDesc(100, szText, 3);
    // The level's two attributes in the slots' order, worded by the attribute names (this world
    // has no wording table); the empty slots give nothing.
    EXPECT_EQ(std::string(szText), "A\nseriesdamage_p: 70 \nfiredamage_v: 100 \n");
    const std::string kept = szText;
    // In turn: a skill id below the range, one above it, one the table does not have, level 0, and
    // a level above 60. Each must leave the text as it was.
    for (const auto& c : {std::pair<int, int>{0, 3}, {2001, 3}, {555, 3}, {100, 0}, {100, 61}})
        g_CoreShell.GetSkillMagicDesc(c.first, szText, c.second);
    g_CoreShell.GetSkillMagicDesc(100, nullptr, 3);
    EXPECT_EQ(std::string(szText), kept);

    // Eight bytes longer than the size the shell assumes, so the byte just past that size can be
    // checked. The 240 letters leave too little room for both lines, and the text is cut at the
    // size less one.
    char szFull[CORE_SKILL_MAGIC_DESC_SIZE + 8];
    std::memset(szFull, 'x', sizeof szFull);
    std::memset(szFull, 'a', 240);
    szFull[240] = 0;
    g_CoreShell.GetSkillMagicDesc(100, szFull, 3);
    EXPECT_EQ(std::strlen(szFull), size_t(CORE_SKILL_MAGIC_DESC_SIZE - 1));
    EXPECT_EQ(szFull[CORE_SKILL_MAGIC_DESC_SIZE], 'x');
}
}
