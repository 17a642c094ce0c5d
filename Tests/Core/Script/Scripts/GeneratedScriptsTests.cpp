/*
 * Runs the scripts of a generated game folder through the script engine and checks what the
 * interface is told. The fixture binds the client player to an NPC slot and installs a recording
 * callback, so dialogs, boxes and news arrive as recorded notices. A choice goes back through
 * SelectFromUI, which lets a test follow a conversation from one notice to the next. Player, Npc
 * and the callback pointer are globals that outlive a test, so TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <string>

#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "FileNameId.h"
#include "GameFolder.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "OutputCapture.h"
#include "RecordingClientCallback.h"
#include "Script/ScriptEngine.h"
#include "Script/ScriptRecords.h"
#include "TextBytes.h"

namespace
{
const char kOldWoman[] = "\\script\\npc\\balao.lua";

// The game folder's own scripts, run for a player who stands in the world as NPC 5.
class GeneratedScripts : public tq::GeneratedGameFolder
{
protected:
    void SetUp() override
    {
        GeneratedGameFolder::SetUp();
        g_pClientCallback = &m_Callback;
        m_Player.SetPlayerIndex(CLIENT_PLAYER_INDEX);
        m_Player.m_nIndex = 5;
        Npc[5].Reset();
        Npc[5].m_nIndex = 5;
    }
    void TearDown() override
    {
        // The slot and the player are reset before the base class takes the folder away; the
        // callback pointer must go too, because m_Callback dies with the fixture.
        Npc[5].Reset();
        m_Player.m_nIndex = 0;
        m_Player.SetPlayerIndex(0);
        g_pClientCallback = nullptr;
        GeneratedGameFolder::TearDown();
    }
    void Answer(int number, int kind, int from)
    {
        KPlayerSelectAnswer answer = {0, number, kind};
        m_Player.SelectFromUI(&answer, from);
    }

    KPlayer& m_Player = Player[CLIENT_PLAYER_INDEX];
    tq::RecordingClientCallback m_Callback;
};

TEST_F(GeneratedScripts, EveryScriptOfTheGameFolderLoads)
{
    // Capturing has to start before the load, since the engine's report is printed while it runs.
    OutputCapture output(1);
    g_IniScriptEngine();
    const std::string text = output.Text();
    EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
    EXPECT_EQ(text.find("Can't"), std::string::npos) << text;
    EXPECT_NE(text.find("LoadAllScript\t\t: 3 files \n"), std::string::npos) << text;
    EXPECT_NE(g_GetScript(g_FileName2Id("\\script\\gmscript.lua")), nullptr);
}

TEST_F(GeneratedScripts, TheOldWomanOfVanKheTalksAndTellsHerStory)
{
    g_IniScriptEngine();
    ASSERT_EQ(m_Player.ExecuteScriptById("test", g_FileName2Id(kOldWoman), "main", 9), 1);
    const auto dialogs = m_Callback.Notices(CORENOTIFY_NPC_DIALOG);
    ASSERT_EQ(dialogs.size(), 1u);
    const auto* dialog = reinterpret_cast<const KUiNpcDialogData*>(dialogs[0].s[0].data());
    EXPECT_EQ(std::string(dialog->szQuestion),
              tq::Tcvn3(u8"Bà Lão: Chào cháu, đường xa có mệt không? Cháu cần gì?"));
    ASSERT_EQ(dialog->nAnswerCount, 3);
    EXPECT_EQ(std::string(dialog->Answers[2].szText), tq::Tcvn3(u8"Không có gì"));

    // Answers count from zero, so 1 is the second of the three choices.
    Answer(1, SELECT_KIND_DIALOG, SELECT_FROM_DIALOG);
    const auto boxes = m_Callback.Notices(CORENOTIFY_MESSAGE_RECORDS);
    ASSERT_EQ(boxes.size(), 1u);
    // The mask compares the low 16 bits alone, whatever the upper half holds.
    EXPECT_EQ(boxes[0].n[2] & 0xFFFF, 3);
    Answer(0, SELECT_KIND_BOX, SELECT_FROM_BOX);
    const auto news = m_Callback.Notices(CORENOTIFY_NEWS);
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(std::string(news[0].As<KUiNewsRecord>(0).szText),
              tq::Tcvn3(u8"Ngôi miếu bên hồ Vân Khê đã đứng đó hơn 1.000 năm."));
}

TEST_F(GeneratedScripts, TheConsoleHasItsHelpers)
{
    // The test loads no scripts itself, so Tin has to be there for console text without that step.
    EXPECT_EQ(m_Player.ExecuteScriptBuffer("Tin(\"Xin chao\")"), 1);
    const auto news = m_Callback.Notices(CORENOTIFY_NEWS);
    ASSERT_EQ(news.size(), 1u);
    EXPECT_STREQ(news[0].As<KUiNewsRecord>(0).szText, "Xin chao");
}
}
