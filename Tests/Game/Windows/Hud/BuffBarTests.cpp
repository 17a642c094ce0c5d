/*
 * Checks the bar of effect icons: which effects it shows and in which slot, how their remaining
 * time is written and what their tips say. Effects sets what the core answers to the state query,
 * Poll moves the clock and ticks the windows so that the bar asks again, and Shown, TimeText and
 * Tip read the outcome from the KUiMiniSkill instance. A new list therefore has no effect on the
 * bar until the next Poll. The time format is tested on its own, without a window.
 */
#include "HudFixture.h"

#include <cstdio>
#include <string>
#include <vector>

#include "EncodedText.h"
#include "Hud/KUiMiniSkill.h"

namespace
{
// The state skill of the generated skill table, an ordinary effect.
const int kShield = 190;

// What query 61 fills: the core's three arrays, and the special states' ids that only this kit
// reports.
struct KStates
{
    KUiStateList list;
    // The answer is written through a cast of the bar's output pointer, so these ids have to lie
    // right behind the list, just as the bar lays out its buffer.
    int nStateId[UI_STATE_LIST_SIZE];
};

class BuffBar : public tq::HudTest
{
protected:
    void TearDown() override
    {
        UiCloseWindow(UIW_MINI_SKILL, true);
        HudTest::TearDown();
    }
    // Effects as {effect id, state id, level, time}, in order.
    void Effects(std::vector<std::vector<int>> effects)
    {
        // The list is captured by value because the answer is called on later polls, after the
        // parameter is gone. Entries past its end are left as the caller passed them, so an empty
        // list writes nothing.
        core.AnswerGameData(GDC_STATE_LIST, [effects](void* pOut, intptr_t, int) {
            KStates& states = *static_cast<KStates*>(pOut);
            for (size_t i = 0; i < effects.size(); ++i)
            {
                states.list.nId[i] = effects[i][0];
                // An ordinary effect comes with an effect id and state id 0. A special state has
                // effect id 0 and is known by this one: {0, 100, 0, 90} is shown as 100.
                states.nStateId[i] = effects[i][1];
                states.list.nLevel[i] = effects[i][2];
                states.list.nRemaining[i] = effects[i][3];
            }
            return 0;
        });
    }
    void Poll()
    {
        Step(100);
        g_TickAllWindows();
    }
    std::vector<int> Shown() const
    {
        std::vector<int> ids;
        // Empty slots are skipped, so a gap would not show in the result. Where the position
        // matters, the tests read the slot's own time or tip.
        for (int j = 0; j < KUiMiniSkill::SLOT_COUNT; ++j)
            if (KUiMiniSkill::GetInstance()->GetShownId(j))
                ids.push_back(KUiMiniSkill::GetInstance()->GetShownId(j));
        return ids;
    }
    std::string TimeText(int nSlot) const
    {
        char sz[32] = {};
        KUiMiniSkill::GetInstance()->GetTime(nSlot).GetText(sz, sizeof sz);
        return sz;
    }
    std::string Tip(int nSlot) const
    {
        char sz[600] = {};
        const int n = KUiMiniSkill::GetInstance()->GetIcon(nSlot).GetToolTipText(sz, sizeof sz - 1);
        return std::string(sz, n > 0 ? n : 0);
    }
    // A tip as the button keeps it, its colours and lines encoded.
    static std::string Encoded(const char* pszUtf8)
    {
        std::string text = tq::Tcvn3(pszUtf8);
        // The encoding is done in place and returns the new length; the rest of the string is left
        // over from the tagged text and is cut off.
        const int n = TEncodeText(reinterpret_cast<unsigned char*>(&text[0]), static_cast<int>(text.size()), nullptr);
        return text.substr(0, n);
    }
    int TextQueries() const
    {
        int n = 0;
        // Counts from the last core.Clear, since the recorded calls pile up until then.
        for (const tq::RecordedCall& call : core.Calls(tq::CoreShellSlot::GetGameData))
            n += call.n[0] == GDC_SKILL_STATE_TEXT;
        return n;
    }
};
}

TEST(BuffBarTime, FramesAreWrittenInSecondsMinutesHoursAndDays)
{
    // There are 18 frames to a second. Below 180 frames the seconds are rounded up, so 19 gives
    // 2s; from there on they are rounded down, so 181 is still 10s. The units change at 1080
    // frames (60 seconds), 64800 (an hour) and 1555200 (a day). Kind 2 writes N/A for 100 but 11s
    // for 200.
    const struct
    {
        // The ids 1976 and 1883 carry an amount instead of a time: 7 and 3 are written undivided,
        // followed by a word.
        int nId, nKind, t;
        std::string text;
    } cases[] = {
        {5, 0, 17, "1s"},         {5, 0, 18, "1s"},         {5, 0, 19, "2s"},      {5, 0, 180, "10s"},
        {5, 0, 181, "10s"},       {5, 0, 1080, "1m"},       {5, 0, 64800, "1.0h"}, {5, 0, 10800, "10m"},
        {5, 0, 1555200, "1.0d"},  {5, 2, 100, "N/A"},       {5, 0, -1, "N/A"},     {5, 2, 200, "11s"},
        {1976, 0, 7, tq::Tcvn3(u8"7 Nộ")}, {1883, 1, 3, tq::Tcvn3(u8"3 Âm")},
    };
    for (const auto& c : cases)
    {
        char sz[32] = {};
        KUiMiniSkill::FormatTime(c.nId, c.nKind, c.t, sz, sizeof sz);
        EXPECT_EQ(c.text, sz) << "t = " << c.t << ", kind " << c.nKind;
    }
}

TEST_F(BuffBar, AnEndedEffectMakesRoomForTheNextOnTheSamePoll)
{
    // 10800 frames are 600 seconds, shown as 10m, and 90 frames are 5s.
    Effects({{kShield, 0, 1, 10800}, {0, 100, 0, 90}, {0, 101, 0, 360}});
    UiOpenWindow(UIW_MINI_SKILL, true);
    ASSERT_NE(nullptr, KUiMiniSkill::GetIfVisible());
    Poll();
    EXPECT_EQ((std::vector<int>{kShield, 100, 101}), Shown());
    EXPECT_EQ("10m", TimeText(0));
    EXPECT_EQ("5s", TimeText(1));
    EXPECT_EQ(0xFF37E73F, KUiMiniSkill::GetInstance()->GetTime(0).GetTextColor());
    EXPECT_EQ(0xFFFF0000, KUiMiniSkill::GetInstance()->GetTime(1).GetTextColor()) << "poison is harmful";
    EXPECT_EQ(Encoded(u8"<color=yellow>Trúng độc<color>\nĐộc sát nhận sát thương mỗi giây"), Tip(1));

    // State 100 has ended, so 101 has to take over its slot together with its tip and time. 340
    // frames are 18.9 seconds, rounded down to 18s.
    Effects({{kShield, 0, 1, 10790}, {0, 101, 0, 340}});
    Poll();
    EXPECT_EQ((std::vector<int>{kShield, 101}), Shown()) << "the third effect moved up to the second slot";
    EXPECT_EQ(Encoded(u8"<color=yellow>Làm chậm<color>\nGiảm tốc độ đánh và tốc độ chạy,\ntối đa lên đến 60%"),
              Tip(1)) << "every eighth blank starts a line";
    EXPECT_EQ("18s", TimeText(1));
    EXPECT_FALSE(KUiMiniSkill::GetInstance()->GetIcon(2).IsVisible());

    Effects({});
    Poll();
    EXPECT_TRUE(Shown().empty());
    Step(50);
    g_TickAllWindows();
    // The clock stands still between the two ticks and the calls of the first are cleared, so a
    // query seen here would come from a tick with no poll due.
    core.Clear();
    g_TickAllWindows();
    EXPECT_TRUE(core.Calls(tq::CoreShellSlot::GetGameData).empty()) << "ten polls a second";
}

TEST_F(BuffBar, TheTipOfAnEffectIsBuiltOncePerLevel)
{
    KUiSkillStateText text = {};
    std::snprintf(text.szName, sizeof text.szName, "Shield");
    std::snprintf(text.szText, sizeof text.szText, "Guards");
    std::snprintf(text.szStateDesc, sizeof text.szStateDesc, "Defence +10");
    // The text is captured by reference, so renaming the skill further down reaches the next query
    // without setting a new answer.
    core.AnswerGameData(GDC_SKILL_STATE_TEXT, [&text](void* pOut, intptr_t, int) {
        KUiSkillStateText& out = *static_cast<KUiSkillStateText*>(pOut);
        EXPECT_EQ(kShield, out.nSkillId);
        std::snprintf(out.szName, sizeof out.szName, "%s", text.szName);
        std::snprintf(out.szText, sizeof out.szText, "%s", text.szText);
        std::snprintf(out.szStateDesc, sizeof out.szStateDesc, "%s", text.szStateDesc);
        return 0;
    });
    Effects({{kShield, 0, 2, 400}, {1500, 0, 1, 400}});
    UiOpenWindow(UIW_MINI_SKILL, true);
    Poll();
    EXPECT_EQ((std::vector<int>{kShield}), Shown()) << "an effect without an icon row is left out";
    EXPECT_EQ(Encoded(u8"<color=yellow>Shield<color> [cấp 2]\nGuards\nDefence +10"), Tip(0));
    EXPECT_EQ(1, TextQueries());

    // The effect is taken away for one poll and then given back, so the bar has to set up its slot
    // and tip anew.
    const auto Again = [this](int nLevel) {
        Effects({});
        Poll();
        Effects({{kShield, 0, nLevel, 400}});
        Poll();
    };
    std::snprintf(text.szName, sizeof text.szName, "Renamed");
    Again(2);
    EXPECT_EQ(1, TextQueries()) << "the same level takes the cached tip";
    // The core would already answer "Renamed"; the old name proves that the tip came from the
    // cache. Level 3 has no cached tip, asks again and gets the new name.
    EXPECT_EQ(Encoded(u8"<color=yellow>Shield<color> [cấp 2]\nGuards\nDefence +10"), Tip(0));
    Again(3);
    EXPECT_EQ(2, TextQueries());
    EXPECT_EQ(Encoded(u8"<color=yellow>Renamed<color> [cấp 3]\nGuards\nDefence +10"), Tip(0));
}
