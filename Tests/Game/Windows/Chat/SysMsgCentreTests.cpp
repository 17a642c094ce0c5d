/*
 * Drives the system message centre from outside: records go in through AddSystemMessage, a fake
 * clock moves them, and window messages stand for the player's mouse and the boxes' answers. A
 * record waits in the queue while it slides, then joins a group of its category until it is
 * clicked, removed or expired. Plain chat texts and the return-to-town offer skip that path.
 * Output is caught in two places: hooks store pad texts and boxes in Shown, and the fake core logs
 * the operations sent.
 */
#include "Login/LoginScreenFixture.h"

#include "CoreOperations.h"
#include "KUiNpcRef.h"
#include "Chat/KUiSysMsgCentre.h"
#include "SysMsgHooks.h"

namespace
{
// What the centre handed to the chat pad and the boxes.
struct Shown
{
    std::vector<std::string> padTexts;
    struct Box { std::string text, accept, refuse, picture; int param; unsigned autoClose; };
    std::vector<Box> boxes;
};
// The hooks are lambdas without captures, so they reach the running test's record through this
// pointer; SetUp sets it before it installs them.
Shown* s_pShown = nullptr;

class SysMsgCentre : public tq::LoginScreenTest
{
protected:
    void SetUp() override
    {
        LoginScreenTest::SetUp();
        s_pShown = &shown;
        g_SysMsgHooks.pfnShowChatSystemText = [](const char* psz, int n) { s_pShown->padTexts.push_back({psz, size_t(n)}); };
        g_SysMsgHooks.pfnShowInfoBox = [](const char* text, KWndWindow*, const char* a, const char* r, int param,
                                          const char* pic, unsigned ms) {
            s_pShown->boxes.push_back({text, a, r, pic, param, ms});
        };
        g_SysMsgHooks.pfnShowMessageBox = [](const char* text, KWndWindow*, const char* a, int param, unsigned ms) {
            s_pShown->boxes.push_back({text, a, "", "", param, ms});
        };
        // Takes the fake clock's start value as the current tick; a message added before the first
        // Step is stamped with it.
        g_UpdateUiTickCount();
    }
    void TearDown() override
    {
        // Closed before the hooks are cleared and the base fixture is taken down.
        KUiSysMsgCentre::CloseWindow();
        g_SysMsgHooks = {};
        LoginScreenTest::TearDown();
    }

    // btDataLen stays 0, so such a message announces no data. The time 12345 differs from the
    // clock's start of 100000, so a time left untouched would show.
    static KUiSystemMessage Message(const char* text, int category, int kind, int priority = 0)
    {
        KUiSystemMessage msg = {};
        std::snprintf(msg.szText, sizeof msg.szText, "%s", text);
        msg.btCategory = static_cast<unsigned char>(category);
        msg.btKind = static_cast<unsigned char>(kind);
        msg.btPriority = static_cast<unsigned char>(priority);
        msg.uTime = 12345;   // the centre sets its own
        return msg;
    }
    // The inviter's record is a local that is gone when this returns, so a name read at the answer
    // comes from what the centre kept. The name goes into both the text and the record, so two
    // inviters differ in each.
    static bool Invite(const char* name, int category = 2, int kind = SMK_TEAM_INVITE)
    {
        KUiNpcRef who = {};
        std::snprintf(who.szName, sizeof who.szName, "%s", name);
        KUiSystemMessage msg = Message((std::string(name) + " invites").c_str(), category, kind);
        msg.btDataLen = sizeof who;
        return KUiSysMsgCentre::AddSystemMessage(&msg, &who);
    }
    // Ticks every move interval until nothing is queued; the ticks it took.
    int LandAll()
    {
        int ticks = 0;
        // The limit ends the loop if a message never lands. It also caps the time spent at 1000 *
        // 20 = 20000 ms, below the shortest life of an information, 30000 ms.
        while (centre()->GetQueueSize() && ticks < 1000)
        {
            Step(20);
            ++ticks;
        }
        return ticks;
    }
    void Step(unsigned uMs)
    {
        // The order matters: the clock moves first, the stored tick count follows, and only then
        // does the centre act on it. Step(0) still ticks once.
        clock.Advance(uMs);
        g_UpdateUiTickCount();
        centre()->Tick();
    }
    KUiSysMsgCentre* centre() { return KUiSysMsgCentre::GetIfOpen(); }
    void Tell(unsigned uMsg, int nPosition, std::intptr_t lParam = 0)
    {
        // The centre is told of an icon by its window pointer in wParam, so the position is turned
        // into that pointer first.
        centre()->WndProc(uMsg, reinterpret_cast<std::uintptr_t>(Icon(nPosition)), lParam);
    }
    KWndWindow* Icon(int nPosition)
    {
        KWndWindow* pChild = centre()->GetFirstChild();
        // Position 0 takes one step past the text control; too high a position ends in null.
        for (int i = 0; pChild && i <= nPosition; ++i)   // the text control, then the icons in order
            pChild = pChild->GetNextSibling();
        return pChild;
    }

    tq::FakeClock<&g_pfnUiClock> clock{100000};
    Shown shown;
};

TEST_F(SysMsgCentre, PlainTextsGoToTheChatPad)
{
    const KUiSystemMessage text = Message("Hello", SMC_CHAT_TEXT, SMK_NONE);
    EXPECT_FALSE(KUiSysMsgCentre::AddSystemMessage(&text, nullptr)) << "before the centre is open";
    ASSERT_NE(KUiSysMsgCentre::OpenWindow(), nullptr);
    EXPECT_TRUE(centre()->IsVisible());
    EXPECT_EQ(g_NetHooks.pfnAddSystemMessage, &KUiSysMsgCentre::AddSystemMessage) << "the agent's messages come here";
    EXPECT_TRUE(KUiSysMsgCentre::AddSystemMessage(&text, nullptr));
    EXPECT_EQ(std::vector<std::string>{"Hello"}, shown.padTexts);
    EXPECT_EQ(0, centre()->GetQueueSize());

    // Refused: no record, data announced without data, a category with no icon of its own.
    EXPECT_FALSE(KUiSysMsgCentre::AddSystemMessage(nullptr, nullptr));
    KUiSystemMessage withData = Message("x", 1, SMK_TEAM_INVITE);
    withData.btDataLen = 4;
    EXPECT_FALSE(KUiSysMsgCentre::AddSystemMessage(&withData, nullptr));
    for (int category : {9, 200, 255})
    {
        const KUiSystemMessage outside = Message("x", category, SMK_INFORMATION);
        EXPECT_FALSE(KUiSysMsgCentre::AddSystemMessage(&outside, nullptr)) << category;
    }
    EXPECT_EQ(0, centre()->GetQueueSize());
    // At 1024 x 768 the row stands at (180, 140) whatever the layout says.
    int x = 0, y = 0;
    centre()->GetPosition(&x, &y);
    EXPECT_EQ(180, x);
    EXPECT_EQ(140, y);
}

// An invitation slides in from the right edge 24 pixels a move interval and lands in the first
// group; its time is the centre's clock.
TEST_F(SysMsgCentre, AnInvitationSlidesInAndLands)
{
    KUiSysMsgCentre::OpenWindow();
    ASSERT_TRUE(Invite("Aranel"));
    ASSERT_EQ(1, centre()->GetQueueSize());
    EXPECT_EQ(1024, centre()->GetSlideX());
    Step(20);
    EXPECT_EQ(1000, centre()->GetSlideX());
    // 100 ms are five intervals, yet one tick moves one step: 1000 - 24 = 976. The rest stays
    // owed, so the next tick moves on to 952 though no time has passed.
    Step(100);
    EXPECT_EQ(976, centre()->GetSlideX()) << "one step a tick, the missed ones made up later";
    Step(0);
    EXPECT_EQ(952, centre()->GetSlideX());
    int x = 0, y = 0;
    // The icon's place in the row is where the slide ends, and it can be read before the message
    // lands.
    Icon(0)->GetAbsolutePos(&x, &y);
    const int ticks = LandAll();
    // Adding 23 rounds the division up: 25 pixels left would take (25 + 23) / 24 = 2 ticks.
    EXPECT_EQ((952 - x + 23) / 24, ticks);
    EXPECT_EQ(-1, centre()->GetSlideX());
    ASSERT_EQ(1, centre()->GetGroupCount());
    ASSERT_EQ(1, centre()->GetGroupSize(0));
    EXPECT_EQ(unsigned(100000), centre()->GetGroupMessage(0, 0)->uTime);
    EXPECT_EQ(1, centre()->PtInWindow(x + 1, y + 1));
    Icon(1)->GetAbsolutePos(&x, &y);
    EXPECT_EQ(0, centre()->PtInWindow(x + 1, y + 1)) << "an empty place lets the click through";
}

// A click asks the question; the first button accepts with team operation 16 and the inviter's
// record, a time-out refuses.
TEST_F(SysMsgCentre, AClickedTeamInvitationIsAnsweredThroughTheCore)
{
    KUiSysMsgCentre::OpenWindow();
    std::vector<std::pair<std::string, long long>> answers;
    core.SetAnswer(tq::CoreShellSlot::TeamOperation, [&](const tq::RecordedCall& call) {
        answers.push_back({reinterpret_cast<const KUiNpcRef*>(call.n[1])->szName, call.n[2]});
        EXPECT_EQ(TMO_ANSWER_INVITE, call.n[0]);
        return 1;
    });
    for (long long button : {0, 1})
    {
        ASSERT_TRUE(Invite("Aranel"));
        LandAll();
        // The click takes the message out of its group at once, while the question itself goes on
        // waiting for the box's result.
        Tell(UIMSG_BUTTON_CLICK, 0);
        EXPECT_EQ(0, centre()->GetGroupCount());
        ASSERT_EQ(1u, shown.boxes.size());
        EXPECT_EQ(tq::Tcvn3(u8"Aranel mời bạn gia nhập tổ đội."), shown.boxes[0].text);
        EXPECT_EQ(tq::Tcvn3(u8"Đồng ý!"), shown.boxes[0].accept);
        EXPECT_EQ(tq::Tcvn3(u8"Từ chối"), shown.boxes[0].refuse);
        EXPECT_EQ(SMK_TEAM_INVITE, shown.boxes[0].param);
        EXPECT_EQ("\\spr\\Ui3\\sysmsg\\icon2.spr", shown.boxes[0].picture);
        EXPECT_EQ(120000u, shown.boxes[0].autoClose);
        // A notice's box that closes answers no question.
        centre()->WndProc(UIMSG_REQUEST_RESULT, SMK_NOTICE, 0);
        EXPECT_TRUE(answers.empty());
        // wParam brings back the param given to the box, and lParam the button: 0 accepts and
        // reaches the core as 1, while 1 refuses and arrives as 0.
        centre()->WndProc(UIMSG_REQUEST_RESULT, SMK_TEAM_INVITE, button);
        ASSERT_EQ(1u, answers.size());
        EXPECT_EQ((std::pair<std::string, long long>{"Aranel", button == 0 ? 1 : 0}), answers[0]);
        EXPECT_FALSE(centre()->HasWaitingAnswer());
        centre()->WndProc(UIMSG_REQUEST_RESULT, SMK_TEAM_INVITE, 0);
        EXPECT_EQ(1u, answers.size()) << "no question waits any more";
        answers.clear();
        shown.boxes.clear();
    }
}

TEST_F(SysMsgCentre, ARepeatIsDroppedButANoticeNever)
{
    KUiSysMsgCentre::OpenWindow();
    ASSERT_TRUE(Invite("Aranel"));
    EXPECT_TRUE(Invite("Aranel")) << "a repeat still counts as taken";
    EXPECT_EQ(1, centre()->GetQueueSize());
    // The repeat is recognised in the queue above and, from here on, among the landed messages
    // too.
    LandAll();
    EXPECT_TRUE(Invite("Aranel"));
    EXPECT_EQ(0, centre()->GetQueueSize());
    EXPECT_TRUE(Invite("Belaris"));
    EXPECT_EQ(1, centre()->GetQueueSize()) << "another inviter";
    LandAll();
    EXPECT_EQ(2, centre()->GetGroupSize(0));

    const KUiSystemMessage notice = Message("Notice", 4, SMK_NOTICE);
    EXPECT_TRUE(KUiSysMsgCentre::AddSystemMessage(&notice, nullptr));
    EXPECT_TRUE(KUiSysMsgCentre::AddSystemMessage(&notice, nullptr));
    EXPECT_EQ(2, centre()->GetQueueSize());
}

// A new message dismisses none of those shown: both invitations wait for their answers.
TEST_F(SysMsgCentre, ANewMessageDismissesNothingElse)
{
    KUiSysMsgCentre::OpenWindow();
    ASSERT_TRUE(Invite("Aranel", 2, SMK_TEAM_INVITE));
    LandAll();
    ASSERT_TRUE(Invite("Belaris", 3, SMK_TRADE_INVITE));
    LandAll();
    const KUiSystemMessage info = Message("Info", 1, SMK_INFORMATION);
    ASSERT_TRUE(KUiSysMsgCentre::AddSystemMessage(&info, nullptr));
    LandAll();
    // Groups stand in order of arrival, not of category number: 2, 3, then 1.
    ASSERT_EQ(3, centre()->GetGroupCount());
    EXPECT_EQ(SMK_TEAM_INVITE, centre()->GetGroupMessage(0, 0)->btKind);
    EXPECT_EQ(SMK_TRADE_INVITE, centre()->GetGroupMessage(1, 0)->btKind);
    EXPECT_EQ(SMK_INFORMATION, centre()->GetGroupMessage(2, 0)->btKind);
}

// Messages of one category stack in one group by falling priority, the newest first among
// equals; hovering shows the first one's text.
TEST_F(SysMsgCentre, AGroupIsOrderedByPriority)
{
    KUiSysMsgCentre::OpenWindow();
    const KUiSystemMessage older = Message("older", 5, SMK_STATUS_HINT, 1), higher = Message("higher", 5, SMK_STATUS_HINT, 3),
                           newer = Message("newer", 5, SMK_STATUS_HINT, 1);
    // The middle one has the highest priority, so neither the order of arrival nor its reverse
    // would give the expected higher, newer, older.
    for (const KUiSystemMessage* pMsg : {&older, &higher, &newer})
        ASSERT_TRUE(KUiSysMsgCentre::AddSystemMessage(pMsg, nullptr));
    LandAll();
    ASSERT_EQ(1, centre()->GetGroupCount());
    ASSERT_EQ(3, centre()->GetGroupSize(0));
    EXPECT_STREQ("higher", centre()->GetGroupMessage(0, 0)->szText);
    EXPECT_STREQ("newer", centre()->GetGroupMessage(0, 1)->szText);
    EXPECT_STREQ("older", centre()->GetGroupMessage(0, 2)->szText);
    Tell(UIMSG_CHILD_MOUSE_ENTER, 0);
    // Drops what was drawn before, so only the paint after the mouse entered counts.
    represent.Clear();
    g_PaintAllWindows();
    bool bText = false;
    for (const tq::RecordedCall& call : represent.Log().OfSlot(5))
        bText |= call.s[0] == "higher";
    EXPECT_TRUE(bText) << "the hover text";
    EXPECT_FALSE(represent.Log().OfSlot(20).empty());
    Tell(UIMSG_CHILD_MOUSE_LEAVE, 0);
}

TEST_F(SysMsgCentre, InformationExpiresByItsPriority)
{
    KUiSysMsgCentre::OpenWindow();
    for (int priority : {0, 2})
    {
        const KUiSystemMessage info = Message("Info", 1, SMK_INFORMATION, priority);
        ASSERT_TRUE(KUiSysMsgCentre::AddSystemMessage(&info, nullptr));
        // Life runs from the adding, not from the landing.
        const unsigned added = clock.Now();
        LandAll();
        const unsigned life = (priority + 1) * 30000u;
        // Brings the clock to 1 ms before the end, allowing for the time the slide took. Priority
        // 0 added at 100000 is still there at 129999 and gone at 130000; priority 2 lives 3 *
        // 30000 = 90000 ms.
        Step(added + life - 1 - clock.Now());
        EXPECT_EQ(1, centre()->GetGroupCount()) << priority;
        Step(1);
        EXPECT_EQ(0, centre()->GetGroupCount()) << priority;
    }
    // Other kinds stay.
    ASSERT_TRUE(Invite("Aranel"));
    LandAll();
    Step(1000000);
    EXPECT_EQ(1, centre()->GetGroupCount());
}

// A right click removes the first message with no answer; the icons behind move up.
TEST_F(SysMsgCentre, ARightClickRemovesWithoutAnswer)
{
    KUiSysMsgCentre::OpenWindow();
    ASSERT_TRUE(Invite("Aranel", 2));
    LandAll();
    ASSERT_TRUE(Invite("Belaris", 3, SMK_TRADE_INVITE));
    LandAll();
    ASSERT_EQ(2, centre()->GetGroupCount());
    // Clears the calls made so far, so the empty log below speaks for the right click alone.
    core.Clear();
    Tell(UIMSG_BUTTON_RCLICK, 0);
    ASSERT_EQ(1, centre()->GetGroupCount());
    EXPECT_EQ(SMK_TRADE_INVITE, centre()->GetGroupMessage(0, 0)->btKind);
    EXPECT_TRUE(shown.boxes.empty());
    EXPECT_TRUE(core.Log().OfSlot(int(tq::CoreShellSlot::TeamOperation)).empty());
    EXPECT_EQ(1, centre()->GetPoolSize()) << "the buffer is kept for the next message";
    ASSERT_TRUE(Invite("Cerwyn", 2));
    EXPECT_EQ(0, centre()->GetPoolSize()) << "and taken again";
}

TEST_F(SysMsgCentre, AReturnToTownOfferIsShownAtOnce)
{
    KUiSysMsgCentre::OpenWindow();
    // It shares category 1 with the information messages; its kind is what makes it skip the
    // queue.
    const KUiSystemMessage offer = Message("Back?", 1, SMK_RETURN_TO_TOWN);
    ASSERT_TRUE(KUiSysMsgCentre::AddSystemMessage(&offer, nullptr));
    EXPECT_EQ(0, centre()->GetQueueSize());
    ASSERT_EQ(1u, shown.boxes.size());
    EXPECT_EQ(tq::Tcvn3(u8"Về thành dưỡng sức"), shown.boxes[0].accept);
    EXPECT_EQ(5000u, shown.boxes[0].autoClose);
    // The first button's result goes to the core as a single operation, whose whole argument list
    // is compared.
    centre()->WndProc(UIMSG_REQUEST_RESULT, SMK_RETURN_TO_TOWN, 0);
    const auto ops = core.Log().OfSlot(int(tq::CoreShellSlot::OperationRequest));
    ASSERT_EQ(1u, ops.size());
    EXPECT_EQ((std::vector<long long>{COP_NOTICE_ANSWER, 0, 0, 0}), ops[0].n);
}
}
