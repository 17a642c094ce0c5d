// The core's start-up through CoreGetShell, each case in a process of its own: the start-up runs
// once per process.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "ChildTest.h"
#include "EnterWorld.h"
#include "Start/CoreAdjustColor.h"
#include "Start/CoreGlobals.h"
#include "CoreOperations.h"
#include "Start/CoreSettings.h"
#include "FakeNetClient.h"
#include "FilePath.h"
#include "GameFolder.h"
#include "Shell/KCoreShell.h"
#include "Missile/KMissle.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "World/KSubWorld.h"
#include "LooseGameFolder.h"
#include "OutputCapture.h"
#include "RecordingClientCallback.h"
#include "RecordingRepresentShell.h"
#include "ShopRecords.h"
#include "KUiObject.h"
#include "TextBytes.h"
#include "iCoreShell.h"

namespace
{
// Each text must follow the one before it in the output.
void ExpectInOrder(const std::string& output, const std::vector<std::string>& texts)
{
    // The search goes on behind each match, so a text listed twice would have to be printed twice.
    size_t at = 0;
    for (const std::string& text : texts)
    {
        const size_t found = output.find(text, at);
        // The assertion leaves just this function on a miss; the test that called it goes on with
        // its next check.
        ASSERT_NE(found, std::string::npos) << "\"" << text << "\" after offset " << at << " in:\n" << output;
        at = found + text.size();
    }
}

// The texts must match the output byte for byte, odd spellings included. The missile line stops
// before its number, which depends on the folder; the empty-folder case below spells out its 0.
const std::vector<std::string> kStartupLines = {
    "Stasting Core.... ",
    "init g_InitProtocol\n",
    "init g_InitMath\n",
    "Load Skills.txt\n",
    "Load Missles.txt\n",
    "Init MissleSetting \tnMissleNum: ",
    "Load NpcS.txt\n",
    "Init MapTraffic.ini\n",
    "Init MaskRes.txt\n",
    "Init GoldToken.txt\n",
    "Init GameSetting.ini\n",
    "Init SkillSetting\n",
    "Init NpcSetting\n",
    "Init KTongData\n",
    "Init WorldSet.ini\n",
    "Init ClientWeaponSkill.txt\n",
};

class StartupOnGeneratedFolder : public tq::GeneratedGameFolder {};
class StartupOnEmptyFolder : public tq::LooseGameFolder {};
}

TEST(CoreStartup, RunsOnceOnTheGeneratedFolderAndEntersTheWorld)
{
    // The string names the fixture and the child test below, so renaming either means changing it
    // too. Failures in the child come back through its exit code.
    EXPECT_EQ(tq::RunChild("StartupOnGeneratedFolder.Child").exitCode, 0u);
}

TEST(CoreStartup, GoesOnWithEveryFileMissing)
{
    EXPECT_EQ(tq::RunChild("StartupOnEmptyFolder.Child").exitCode, 0u);
}

TQ_CHILD_TEST_F(StartupOnGeneratedFolder, Child)
{
    // The capture has to begin before CoreGetShell, because the start-up prints its lines during
    // that call.
    OutputCapture output(1);
    iCoreShell* pShell = CoreGetShell(0);
    const std::string text = output.Text();
    ASSERT_EQ(pShell, static_cast<iCoreShell*>(&g_CoreShell));
    ExpectInOrder(text, kStartupLines);
    // The search is case-sensitive, so each spelling used by the failure messages is listed. The
    // empty-folder case expects these same words.
    for (const char* failure : {"Can not", "Can Not", "Can't", "CAN NOT", "Error!!!!"})
        EXPECT_EQ(text.find(failure), std::string::npos) << failure << " in:\n" << text;

    // The tables of the generated folder.
    EXPECT_GT(g_OrdinSkillsSetting.GetHeight(), 1);
    EXPECT_GT(g_NpcKindSetting.GetHeight(), 1);
    EXPECT_EQ(g_MisslesLib[1].m_nMissleId, 1);
    ASSERT_EQ(g_AdjustColorCount, 4);
    EXPECT_EQ(g_AdjustColorList[0], 0xFFFF4040u);
    EXPECT_EQ(g_MeleeWeaponSkill[0], 2);
    EXPECT_EQ(g_RangeWeaponSkill[0], 53);
    EXPECT_EQ(g_DefaultWeaponSkill, 1);

    // A second call only hands out the shell.
    std::uint32_t* pColours = g_AdjustColorList;
    OutputCapture again(1);
    // The unchanged list pointer and the empty output show that the second call runs no step of
    // the start-up again.
    EXPECT_EQ(CoreGetShell(0), pShell);
    EXPECT_EQ(again.Text(), "");
    EXPECT_EQ(g_AdjustColorList, pColours);

    // The game program's start: renderer, callback, screen, link.
    tq::RecordingRepresentShell represent;
    tq::RecordingClientCallback callback;
    tq::FakeNetClient link;
    // The colours were loaded by the start-up, so the renderer receives all four as soon as it is
    // set.
    pShell->SetRepresentShell(&represent);
    EXPECT_EQ(represent.AdjustColours(), std::vector<std::uint32_t>(pColours, pColours + 4));
    pShell->SetClientCallback(&callback);
    pShell->SetScreenSize(800, 600);
    pShell->SetNetClient(&link);

    // Entering the town: the map, the player's own NPC, then the player data that binds it.
    enterworld::EnterTown(*pShell);
    ASSERT_EQ(SubWorld[0].m_SubWorldID, 1);
    const int nIndex = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    // An index of 0 would mean that the player has no NPC yet, and the lookups below need one.
    ASSERT_GT(nIndex, 0);
    EXPECT_EQ(Npc[nIndex].m_dwServerId, enterworld::kPlayerId);
    EXPECT_EQ(pShell->FindNpcId(0), static_cast<int>(enterworld::kPlayerId));
    EXPECT_EQ(pShell->GetPlayerCurrency(CUR_MONEY), 1234);

    // The generated tables through the shell's queries.
    char szText[CORE_SKILL_LEVEL_DESC_SIZE];
    pShell->GetSkillName(1, szText);
    EXPECT_EQ(std::string(szText), tq::Tcvn3(u8"Quyền cước"));
    // An unknown skill empties the buffer, unlike an unknown map, which leaves the text in it as
    // it was.
    pShell->GetSkillName(1999, szText);
    EXPECT_STREQ(szText, "") << "no such skill";
    EXPECT_EQ(pShell->GetSkillEquipLimit(1, 1), -1);
    EXPECT_EQ(pShell->GetSkillEquipLimit(1, 61), -2);
    EXPECT_EQ(pShell->GetSkillEquipLimit(2001, 1), -2);
    EXPECT_EQ(pShell->GetSkillHand(1, 0), 3);
    pShell->GetMapName(1, szText);
    EXPECT_EQ(std::string(szText), tq::Tcvn3(u8"Vân Khê"));
    std::strcpy(szText, "kept");
    pShell->GetMapName(1000, szText);
    EXPECT_STREQ(szText, "kept");

    // A shop of two pages: shop row 0 has goods in columns 0, 1, 2 and 4, row 1 in 0..2.
    KUiShopRecord& shop = Player[CLIENT_PLAYER_INDEX].m_BuyInfo;
    // -1 marks a page without a shop row. Page 2 keeps it and is expected to have no goods.
    for (int& row : shop.nPageRow)
        row = -1;
    shop.nPageRow[0] = 0;
    shop.nPageRow[1] = 1;
    // With no entry buffer the call returns the number of goods on the page. With one it fills the
    // buffer and returns 0.
    EXPECT_EQ(pShell->GetShopPageItems(0, nullptr, 0), 4);
    KUiShopPageEntry entries[8] = {};
    EXPECT_EQ(pShell->GetShopPageItems(0, entries, 0), 0) << "one page of entries";
    EXPECT_EQ(entries[3].nGenre, UOG_GOODS);
    // Column 3 of the row is empty, so the fourth entry holds column 4: the id is the column and
    // not the position in the list.
    EXPECT_EQ(entries[3].nId, 4) << "the entry's column";
    EXPECT_EQ(pShell->GetShopPageLayout(1, nullptr, 0), 3);
    EXPECT_EQ(pShell->GetShopPageLayout(1, entries, 0), 0);
    // Asking for the layout of page 1 also made it the current page. The goods lookup by index 0
    // below depends on that and must come after it.
    EXPECT_EQ(shop.nCurrentPage, 1);
    EXPECT_EQ(entries[0].nX, 0);
    EXPECT_EQ(entries[0].nY, 0);
    EXPECT_TRUE(entries[1].nX > 0 || entries[1].nY > 0) << "the second goods beside the first";
    EXPECT_EQ(pShell->GetItemNature(0, UOG_GOODS), 2) << "goods 5 on page 1";
    EXPECT_EQ(pShell->GetShopPageItems(2, entries, 0), 0) << "a page without a row";
    EXPECT_EQ(pShell->GetShopPageItems(-1, nullptr, 0), 0);

    for (int frame = 0; frame < 100; ++frame)
    {
        EXPECT_EQ(pShell->Breathe(1), 1);
        pShell->PaintScene();
    }
    EXPECT_GT(pShell->AddMoveMarker(400, 300), 0) << "the marker of template 483";

    // The renderer, callback and link are locals of this test, so the shell gives them up before
    // they are destroyed, and before the close.
    pShell->SetRepresentShell(nullptr);
    pShell->SetNetClient(nullptr);
    pShell->SetMusic(nullptr);
    pShell->SetClientCallback(nullptr);
    callback.Clear();
    EXPECT_EQ(pShell->Release(), 1);
    // Release also frees the colour list, so the pointer taken from it earlier must not be read
    // from here on.
    EXPECT_EQ(g_AdjustColorList, nullptr);
    EXPECT_EQ(g_AdjustColorCount, 0);
}

TQ_CHILD_TEST_F(StartupOnEmptyFolder, Child)
{
    // The working folder moved after the game root was set: the root stays.
    char szRoot[MAX_PATH];
    // The root is noted before the working folder moves, to be compared with the root after the
    // start-up.
    g_GetRootPath(szRoot);
    tq::ScratchDir elsewhere;
    char szWorking[MAX_PATH];
    GetCurrentDirectoryA(sizeof(szWorking), szWorking);
    ASSERT_TRUE(SetCurrentDirectoryA(elsewhere.Path().c_str()));

    OutputCapture output(1);
    iCoreShell* pShell = CoreGetShell(1);
    const std::string text = output.Text();
    // Put back before the first assertion that could leave the test. Windows does not remove a
    // folder that is still the working folder of a process.
    SetCurrentDirectoryA(szWorking);
    ASSERT_NE(pShell, nullptr);
    char szAfter[MAX_PATH];
    g_GetRootPath(szAfter);
    EXPECT_STREQ(szAfter, szRoot);

    // Each missing file is reported at its own step and the later steps still follow, down to the
    // last one. With no missile file the count is 0.
    ExpectInOrder(text, {
        "Stasting Core.... ",
        "init g_InitProtocol\n",
        "init g_InitMath\n",
        "Can't load \\settings\\AdjustColor.txt",
        "Load Skills.txt\n",
        "Load Missles.txt\n",
        "Init MissleSetting \tnMissleNum: 0\n",
        "Load NpcS.txt\n",
        "Init MapTraffic.ini\n",
        "Can not load g_MapTraffic: \\settings\\MapTraffic.ini",
        "Init MaskRes.txt\n",
        "Can not load g_MaskChangeRes: \\settings\\item\\MaskRes.txt",
        "Init GoldToken.txt\n",
        "Can not load g_GoldTokens: \\settings\\item\\GoldToken.txt",
        "Init GameSetting.ini\n",
        "Can not load g_GameSetting: \\settings\\GameSetting.ini",
        "Init SkillSetting\n",
        "Can Not Load \\settings\\ClientWeaponSkill.txt",
        "Init NpcSetting\n",
        "Can not load: \\settings\\npcres\\NpcKinds.txt",
        "[TASK]CAN NOT LOAD \\settings\\StringResource.txt",
        "[TASK]CAN NOT LOAD \\settings\\RankSetting.txt",
        "\t***Init PlayerSet Error!!!!\n",
        "Init KTongData\n",
        "\t***Init TongData Error!!!!\n",
        "Init WorldSet.ini\n",
        "\t***Init Faction Error!!!!\n",
        "Init ClientWeaponSkill.txt\n",
        "\t***Init BuySell Error!!!!\n",
    });
    EXPECT_EQ(g_AdjustColorList, nullptr);
    EXPECT_EQ(g_AdjustColorCount, 0);

    // An empty world still runs its frames and takes its objects.
    tq::RecordingRepresentShell represent;
    EXPECT_EQ(pShell->SetRepresentShell(&represent), 1);
    // No colour file was found, so the renderer is accepted with an empty list.
    EXPECT_TRUE(represent.AdjustColours().empty());
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(pShell->Breathe(1), 1);
    pShell->PaintScene();
    pShell->SetRepresentShell(nullptr);
    EXPECT_EQ(pShell->Release(), 1);
}
