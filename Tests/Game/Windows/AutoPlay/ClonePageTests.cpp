// The clone page's commands with the sender's own operations and their one-a-second pace, its
// check box, a page's sync button saving first, and automatic play's lines in the chat.
#include "AutoPlayFixture.h"

#include "KClientCallback.h"
#include "UiChatHooks.h"

namespace tq
{
namespace
{
// Returns the arguments of each recorded operation request in call order; callers clear the core
// first so that only their own click is seen.
std::vector<std::vector<long long>> Operations(FakeCoreShell& core)
{
    std::vector<std::vector<long long>> ops;
    for (const RecordedCall& call : core.Calls(CoreShellSlot::OperationRequest))
        ops.push_back(call.n);
    return ops;
}

struct ChatLine
{
    int         nChannelId;
    std::string sender;
    std::string text;
};
// The chat hook below is a lambda without captures, so it can reach the lines only through a
// variable at file level.
std::vector<ChatLine> s_ChatLines;
}

TEST_F(AutoPlayTest, ClonePageCommandsRunTheSendersOwnOperationsAtMostOnceASecond)
{
    KUiKeoXe* pPage = Loaded()->GetKeoXe();
    // Drops the calls made while the window loaded, which would otherwise be compared with the
    // click's.
    core.Clear();
    Click(pPage, pPage->GetCommand(10));   // "DiemDanhClone", command 11
    // No time is stepped between the two clicks. The same button is the first case below, where it
    // does send its operation, so the pace alone stops it here.
    Click(pPage, pPage->GetCommand(9));    // within the second: dropped
    EXPECT_EQ((std::vector<std::vector<long long>>{{COP_FEATURE_COMMAND, 1, 1, 0}}), Operations(core));

    struct Case
    {
        int nButton;
        std::vector<std::vector<long long>> ops;
    };
    // Each button is paired with the operations it must send; 2 and 13 are clicked like the others
    // but must send none.
    const Case cases[] = {{9, {{COP_AUTOPLAY_USE_STATE_ITEMS, 0, 0, 0}}},
                          {12, {{COP_OFFLINE_TRAINING, 0, 0, 0}}},
                          {14, {{COP_AUTOPLAY_COMMAND, 0, 0, 0}}},
                          {15, {{COP_REPAIR_ALL, 0, 0, 0}}},
                          {2, {}},
                          {13, {}}};
    for (const Case& c : cases)
    {
        // One whole interval is enough for the next command to be accepted.
        Step(KUiKeoXe::COMMAND_INTERVAL_MS);
        core.Clear();
        Click(pPage, pPage->GetCommand(c.nButton));
        EXPECT_EQ(c.ops, Operations(core)) << c.nButton;
    }

    // The summons share the player's record first.
    for (int nButton : {0, 8})
    {
        Step(KUiKeoXe::COMMAND_INTERVAL_MS);
        core.Clear();
        Click(pPage, pPage->GetCommand(nButton));
        const auto scene = core.Calls(CoreShellSlot::SceneOperation);
        ASSERT_EQ(1u, scene.size()) << nButton;
        EXPECT_EQ(SOP_PLAYER_BASE_INFO, scene[0].n[0]);
    }

    // A click on no command keeps the last command's time.
    Step(KUiKeoXe::COMMAND_INTERVAL_MS);
    // The page itself is passed as the clicked object. Had this click set the last command's time,
    // the command after it, sent without a step between, would be dropped.
    Click(pPage, pPage);
    core.Clear();
    Click(pPage, pPage->GetCommand(10));
    EXPECT_EQ(1u, Operations(core).size());

    // The check box follows a command with no step between and still sends its setting: the pace
    // holds for the commands only.
    Toggle(pPage, pPage->GetAutoChangeMap());
    EXPECT_EQ(std::vector<std::string>{"137 1 0 0"}, TakeSettings());
}

TEST_F(AutoPlayTest, ASyncButtonSavesThePagesFirst)
{
    WriteConfig("[AutoPlay]\r\nLifeCK=0\r\n");
    KUiAutoPlay* pWindow = Loaded();
    // CheckButton changes the box without a click, so the file keeps 0 until the sync button saves
    // it.
    pWindow->GetRecovery()->GetCheck(KUiRecovery::C_LIFE)->CheckButton(1);
    Click(pWindow->GetHoatDong(), pWindow->GetHoatDong()->GetSyncButton());
    EXPECT_EQ("1", ReadIni("AutoPlay", "LifeCK"));
    // The value is turned back so that the second button has to save by itself; with the same
    // value the first save would satisfy the check.
    pWindow->GetRecovery()->GetCheck(KUiRecovery::C_LIFE)->CheckButton(0);
    KUiKeoXe* pKeoXe = pWindow->GetKeoXe();
    Click(pKeoXe, pKeoXe->GetSyncButton());
    EXPECT_EQ("0", ReadIni("AutoPlay", "LifeCK"));
}

TEST_F(AutoPlayTest, AutoPlayLinesGoToTheFourthChannelFromAuto)
{
    Restore<KUiChatHooks> saved{g_UiChatHooks};
    // The id is derived from the index, so 103 below proves that index 3, the fourth channel
    // counted from 0, was asked for.
    g_UiChatHooks.pfnGetChannelId = [](int nIndex) { return 100 + nIndex; };
    g_UiChatHooks.pfnAddChannelMessage = [](int nId, const char* pszSender, const char* pszText, int nLength,
                                            const char* pItem, unsigned char) {
        EXPECT_EQ(nullptr, pItem);
        // The text comes with a length and is copied by it, without relying on a terminator.
        s_ChatLines.push_back({nId, pszSender, std::string(pszText, size_t(nLength))});
        return 0;
    };
    s_ChatLines.clear();
    const char szText[] = "Auto on";
    // The length 4 cuts "Auto on" to "Auto", which shows that the length decides and not the end
    // of the string.
    g_DispatchCoreNotify(CORENOTIFY_AUTOPLAY_MESSAGE, 4, reinterpret_cast<intptr_t>(szText));
    // A length of 0 must add no line, hence the single entry expected below.
    g_DispatchCoreNotify(CORENOTIFY_AUTOPLAY_MESSAGE, 0, reinterpret_cast<intptr_t>(szText));
    ASSERT_EQ(1u, s_ChatLines.size());
    EXPECT_EQ(103, s_ChatLines[0].nChannelId);
    EXPECT_EQ("Auto", s_ChatLines[0].sender);
    EXPECT_EQ("Auto", s_ChatLines[0].text);
}
}
