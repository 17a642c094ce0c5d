/*
 * Drives the message, information, notice, money and text dialogs through window messages and core
 * notifications, then checks what comes back. An answer leaves a dialog by one of two paths: as
 * UIMSG_REQUEST_RESULT to the requester, which records it in the log, or as an operation on the
 * core, read with Operations(). The dialogs are shared instances that outlive a single test, so
 * the fixture closes them before it lets the requester go. A test that does several things clears
 * the log or the core in between, so that an expected list holds just the answers of the last act.
 */
#include "Hud/HudFixture.h"

#include <cstring>

#include "CoreNotifyRecords.h"
#include "Dialogs/KUiGetMoney.h"
#include "Dialogs/KUiGetString.h"
#include "Dialogs/KUiInformation.h"
#include "Dialogs/KUiInformation1.h"
#include "Dialogs/KUiInformation2.h"
#include "Login/LoginWindowHooks.h"
#include "RecordingWindow.h"
#include "UiClipboard.h"

namespace
{
class Dialogs : public tq::HudTest
{
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        // The requester has to be visible before a dialog opens: the text dialog closes on its
        // tick once its requester is hidden, as the last test here shows.
        requester.Show();
        g_AddTopWindow(&requester, WL_NORMAL);
    }
    void TearDown() override
    {
        // The boxes go first, while the requester is still linked. The message box keeps its
        // requester's address until it has answered, and one left open would carry that address
        // into the next test.
        KUiGetMoney::CloseWindow(true);
        KUiGetString::CloseWindow(true);
        KUiInformation::Close();
        KUiInformation1::Close();
        KUiInformation2::Close();
        requester.Unlink();
        HudTest::TearDown();
    }
    // The answers the requester got: "parameter result".
    std::vector<std::string> Answers() const
    {
        // Only the request results are taken from the log. The first number is the parameter given
        // when the dialog was opened, the second its result, so "7 1" is the second button of a
        // box opened with 7. Where lParam carries a text's address this form is of no use; the
        // text dialog's test has its own requester for that.
        std::vector<std::string> answers;
        for (const tq::WindowEvent& event : tq::MessagesOf(log, {UIMSG_REQUEST_RESULT}))
            answers.push_back(std::to_string(event.wParam) + " " + std::to_string(event.lParam));
        return answers;
    }
    // Sends the box the message it gets from a clicked child. No mouse position is involved, so a
    // click works the same wherever the layout puts the button.
    static void Click(KWndWindow& box, KWndWindow& button)
    {
        box.WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&button), 0);
    }
    // The result is the dialog's own: non-zero means the key was consumed.
    static int Key(KWndWindow& box, int nKey) { return box.WndProc(WM_KEYDOWN, static_cast<std::uintptr_t>(nKey), 0); }
    // The text has to fit szText, as nLength is measured on the source and not on the copy.
    static KUiTextRecord Record(const char* pszText, int nParam = 0)
    {
        KUiTextRecord record = {};
        std::snprintf(record.szText, sizeof record.szText, "%s", pszText);
        record.nLength = static_cast<short>(std::strlen(pszText));
        record.nParam = nParam;
        return record;
    }

    // Declared before the requester because the requester is constructed with it, and members are
    // built in the order of their declaration.
    std::vector<tq::WindowEvent> log;
    tq::RecordingWindow requester{"R", log, 0, 0, 100, 100};
};

// Each row opens the box with parameter 7 and does one thing to it. A key answers only when there
// is at most one button: with "Yes" and "No" Enter is not consumed and the box stays. A box
// without buttons answers -1 to Enter but 0 when its time runs out.
TEST_F(Dialogs, TheMessageBoxAnswersItsRequester)
{
    KUiInformation& box = KUiInformation::Instance();
    struct Case
    {
        const char* first;
        const char* second;
        const char* event;   // "first", "second", "enter", "esc", "space", "time"
        const char* answer;  // "" for none
        bool consumed;
    };
    const Case kCases[] = {
        {"Yes", "No", "first", "7 0", false},  {"Yes", "No", "second", "7 1", false},
        {"Yes", "No", "enter", "", false},     {"Ok", nullptr, "enter", "7 0", true},
        {"Ok", nullptr, "esc", "7 0", true},   {nullptr, "Only", "space", "7 0", true},
        {nullptr, nullptr, "enter", "7 -1", true}, {nullptr, nullptr, "time", "7 0", false},
    };
    for (const Case& c : kCases)
    {
        log.clear();
        g_ShowMessageBox("Hello", &requester, c.first, c.second, 7, -1);
        SCOPED_TRACE(c.event);
        ASSERT_TRUE(box.IsVisible());
        // A single label lands on button 0 whichever of the two places it was given in, which is
        // why the row with only a second label answers "7 0". Button 1 needs both labels.
        EXPECT_EQ(c.first != nullptr || c.second != nullptr, box.GetButton(0).IsVisible() != 0);
        EXPECT_EQ(c.first != nullptr && c.second != nullptr, box.GetButton(1).IsVisible() != 0);
        const std::string event = c.event;
        int nConsumed = 0;
        if (event == "first")
            Click(box, box.GetButton(0));
        else if (event == "second")
            Click(box, box.GetButton(1));
        else if (event == "time")
        {
            // The box closes at 120000 exactly: one unit earlier a tick still leaves it up, and
            // the tick after the last unit closes it.
            Step(119999);
            box.Tick();
            EXPECT_TRUE(box.IsVisible()) << "not yet";
            Step(1);
            box.Tick();
        }
        else
            nConsumed = Key(box, event == "enter" ? VK_RETURN : event == "esc" ? VK_ESCAPE : VK_SPACE);
        EXPECT_EQ(c.consumed, nConsumed != 0);
        // An empty answer means that no message at all may reach the requester; otherwise exactly
        // one is expected, so a box that answers twice fails as well.
        EXPECT_EQ(c.answer[0] ? std::vector<std::string>{c.answer} : std::vector<std::string>{}, Answers());
        EXPECT_EQ(c.answer[0] != 0, !box.IsVisible());
        EXPECT_EQ(c.answer[0] ? nullptr : &requester, box.GetRequester()) << "forgotten once told";
        // The row that gets no answer leaves the box open with its requester set, so each round
        // ends with a close.
        KUiInformation::Close();
    }
}

TEST_F(Dialogs, TheLoginScreensMessagesGoToTheMessageBox)
{
    // The reconnect countdown and the login window show their texts through the login hooks.
    KUiInformation& box = KUiInformation::Instance();
    // Asserted before use, since the test calls through these pointers directly and a null one
    // would end the whole run.
    ASSERT_NE(nullptr, g_LoginWindowHooks.pfnShowInformation);
    ASSERT_NE(nullptr, g_LoginWindowHooks.pfnCloseInformation);
    g_LoginWindowHooks.pfnShowInformation("Again in 5 s", 5, "Retry", &requester);
    ASSERT_TRUE(box.IsVisible());
    EXPECT_TRUE(box.GetButton(0).IsVisible());
    EXPECT_FALSE(box.GetButton(1).IsVisible());
    // Five times the 120000 after which the ordinary message box closes itself.
    Step(600000);
    box.Tick();
    EXPECT_TRUE(box.IsVisible()) << "no auto-close";
    Click(box, box.GetButton(0));
    // The hook takes no parameter for the answer, so the requester sees parameter 0, then 0 for
    // the first button.
    EXPECT_EQ(std::vector<std::string>{"0 0"}, Answers());
    EXPECT_FALSE(box.IsVisible());

    log.clear();
    // Without a requester the box can still be shown, and closing it through the hook tells
    // nobody.
    g_LoginWindowHooks.pfnShowInformation("Wrong password", -1, "Close", nullptr);
    ASSERT_TRUE(box.IsVisible());
    g_LoginWindowHooks.pfnCloseInformation();
    EXPECT_FALSE(box.IsVisible());
    EXPECT_TRUE(Answers().empty());
}

TEST_F(Dialogs, TheTextIsCentredInBothBoxes)
{
    KUiInformation& box = KUiInformation::Instance();
    const std::string twenty(20, 'a');
    g_ShowMessageBox(twenty.c_str(), nullptr, "Ok", nullptr, 0, -1);
    EXPECT_EQ((std::vector<std::string>{" ", " ", " ", std::string(10, ' ') + twenty}), Lines(&box.GetContent(), false));
    // The code's four bytes form a string of their own: written in one literal, the letters b
    // after \x30 would be read as further hex digits. The whole is 20 bytes long like the plain
    // text above, yet gets 13 spaces instead of 10.
    const std::string coloured = std::string("\x02\x10\x20\x30", 4) + std::string(16, 'b');
    g_ShowMessageBox(coloured.c_str(), nullptr, "Ok", nullptr, 0, -1);
    EXPECT_EQ(std::string(13, ' ') + coloured, Lines(&box.GetContent(), false).back()) << "a colour code counts wide";
    g_ShowMessageBox((std::string(50, 'x') + "\n\n" + "y").c_str(), nullptr, "Ok", nullptr, 0, -1);
    const std::vector<std::string> lines = Lines(&box.GetContent(), false);
    ASSERT_EQ(2u + 3u, lines.size()) << "three lines of text, two blank lines in front";
    EXPECT_EQ(std::string(50, 'x'), lines[2]);
    EXPECT_EQ(std::string(20, ' '), lines[3]);

    struct Count
    {
        int lines, messageBox, noticeBox;
    };
    // The two boxes share the idea but not the numbers: two lines of text get two blank lines in
    // the message box and one in the notice box. At five lines both reach 0.
    for (const Count& c : {Count{0, 3, 2}, Count{1, 3, 3}, Count{2, 2, 1}, Count{3, 2, 2}, Count{4, 1, 0}, Count{5, 0, 0}})
    {
        EXPECT_EQ(c.messageBox, KUiInformation::BlankLinesOfMessageBox(c.lines)) << c.lines;
        EXPECT_EQ(c.noticeBox, KUiInformation2::BlankLines(c.lines)) << c.lines;
    }
}

// The same box serves both kinds of asker. A window gets its parameter with 0 for the first button
// and 1 for the second; the core gets operation 8 with 1 for the first and 0 for the second.
// Running out of time counts as the second button in both cases.
TEST_F(Dialogs, TheInformationBoxAnswersAWindowOrTheCore)
{
    KUiInformation1& box = KUiInformation1::Instance();
    struct Case
    {
        bool core;
        const char* event;
        const char* answer;
    };
    const Case kCases[] = {{false, "first", "3 0"}, {false, "second", "3 1"}, {false, "time", "3 1"},
                           {true, "first", "8 0 1 0"}, {true, "second", "8 0 0 0"}, {true, "time", "8 0 0 0"}};
    for (const Case& c : kCases)
    {
        log.clear();
        core.Clear();
        SCOPED_TRACE(c.event);
        if (c.core)
        {
            const KUiTextRecord records[3] = {Record("Join?"), Record("Yes"), Record("No")};
            // The low word holds the number of records and the high word the time, so 5000 << 16 |
            // 3 is 327680003. The first record is the question, the others are the button labels.
            g_DispatchCoreNotify(CORENOTIFY_MESSAGE_RECORDS, reinterpret_cast<intptr_t>(records), 5000 << 16 | 3);
        }
        else
            g_ShowInfoBox("Join?", -1, &requester, "Yes", "No", 3, nullptr, 5000);
        ASSERT_TRUE(box.IsVisible());
        int x = 0, y = 0;
        // The first button stands at 350 beside a second one and at 450 alone. As one instance
        // serves all the questions, its place has to be worked out again at each opening.
        box.GetButton(0).GetPosition(&x, &y);
        EXPECT_EQ(350, x) << "beside the second button";
        const std::string event = c.event;
        if (event == "time")
        {
            Step(5000);
            box.Tick();
        }
        else
            Click(box, box.GetButton(event == "first" ? 0 : 1));
        EXPECT_FALSE(box.IsVisible());
        if (c.core)
        {
            EXPECT_EQ(std::vector<std::string>{c.answer}, Operations());
            EXPECT_TRUE(Answers().empty());
        }
        else
        {
            EXPECT_EQ(std::vector<std::string>{c.answer}, Answers());
            EXPECT_TRUE(Operations().empty());
        }
    }
    // With no time in the high word the core's question stays; with nobody waiting a click only hides.
    const KUiTextRecord records[2] = {Record("Stay"), Record("Ok")};
    g_DispatchCoreNotify(CORENOTIFY_MESSAGE_RECORDS, reinterpret_cast<intptr_t>(records), 2);
    int x = 0, y = 0;
    box.GetButton(0).GetPosition(&x, &y);
    EXPECT_EQ(450, x) << "alone";
    Step(1000000);
    box.Tick();
    EXPECT_TRUE(box.IsVisible());
    // This opens over the core's question, which is still unanswered. The new question takes the
    // old one's place, so the click below must not send operation 8 for it.
    g_ShowInfoBox("Nobody", -1, nullptr, "Ok", nullptr, 0, "", -1);
    // Cleared after the opening, so that the check covers the click alone.
    core.Clear();
    Click(box, box.GetButton(0));
    EXPECT_FALSE(box.IsVisible());
    EXPECT_TRUE(Operations().empty());
    EXPECT_STREQ(tq::Gbk(u8"\\Spr\\Ui\\系统消息图标\\系统.spr").c_str(), box.GetIconFile());
}

// Three records come in at once: the first goes on screen and two wait. A record whose nParam is 1
// is answered with an operation, one with 0 is not, so Esc on four pending messages sends three
// operations.
TEST_F(Dialogs, EscOnTheNoticeBoxAnswersEveryQueuedQuestion)
{
    KUiInformation2& box = KUiInformation2::Instance();
    const KUiTextRecord records[3] = {Record("one", 1), Record("two", 1), Record("three", 1)};
    g_DispatchCoreNotify(CORENOTIFY_MESSAGE_QUEUE, reinterpret_cast<intptr_t>(records), 3);
    ASSERT_TRUE(box.IsVisible());
    // The box centres its text, so the leading spaces are cut off before the comparison.
    EXPECT_EQ("one", Lines(&box.GetContent(), false).back().substr(Lines(&box.GetContent(), false).back().find_first_not_of(' ')));
    EXPECT_EQ(2, box.GetQueuedCount());
    const KUiTextRecord more = Record("four", 0);
    g_DispatchCoreNotify(CORENOTIFY_MESSAGE_QUEUE, reinterpret_cast<intptr_t>(&more), 1);
    EXPECT_NE(std::string::npos, Lines(&box.GetContent(), false).back().find("one")) << "the message on screen stays";
    EXPECT_EQ(3, box.GetQueuedCount());
    core.Clear();
    EXPECT_EQ(1, Key(box, VK_ESCAPE));
    EXPECT_FALSE(box.IsVisible());
    EXPECT_EQ((std::vector<std::string>{"8 0 0 0", "8 0 0 0", "8 0 0 0"}), Operations());
    EXPECT_EQ(0, box.GetQueuedCount());

    // Enter shows the next; a notice text of the core stands alone and answers nothing.
    g_DispatchCoreNotify(CORENOTIFY_MESSAGE_QUEUE, reinterpret_cast<intptr_t>(records), 2);
    core.Clear();
    // Enter deals with the shown message alone: one operation for "one", and "two" takes its
    // place.
    Key(box, VK_RETURN);
    EXPECT_TRUE(box.IsVisible());
    EXPECT_EQ(std::vector<std::string>{"8 0 0 0"}, Operations());
    Step(120000);
    box.Tick();
    EXPECT_FALSE(box.IsVisible()) << "the auto-close time leaves the last message";
    const std::string text = "Hello <color=red>you";
    // The text travels in lParam here, while the records above travel in wParam. After the
    // conversion the tag begins with the byte \x02, as the colour code in the centring test does.
    g_DispatchCoreNotify(CORENOTIFY_INFO_TEXT, 0, reinterpret_cast<intptr_t>(text.c_str()));
    EXPECT_TRUE(box.IsVisible());
    EXPECT_NE(std::string::npos, Lines(&box.GetContent(), false).back().find("Hello \x02")) << "its tags converted";
    core.Clear();
    box.WndProc(WM_LBUTTONDOWN, 0, 0);
    EXPECT_FALSE(box.IsVisible());
    EXPECT_TRUE(Operations().empty());
    // The box names itself for a point instead of one of its children, so a click on its text
    // reaches the box's own handler.
    EXPECT_EQ(&box, box.TopChildFromPoint(0, 0));
}

TEST_F(Dialogs, TheMoneyDialogKeepsToItsBoundAndReadsTheAmount)
{
    KUiGetMoney* pDialog = KUiGetMoney::OpenWindow("Rút tiền", 0, 50000, &requester, 4, nullptr);
    ASSERT_NE(nullptr, pDialog);
    pDialog->GetInput().SetText("123456", -1);
    // The test reports the change by hand after SetText; handling this message cuts 123456 back to
    // the bound of 50000 and writes the amount in words.
    pDialog->WndProc(UIMSG_EDIT_CHANGED, reinterpret_cast<std::uintptr_t>(&pDialog->GetInput()), 0);
    char szText[80] = {};
    pDialog->GetInput().GetText(szText, sizeof szText, false);
    EXPECT_STREQ("50000", szText);
    pDialog->GetWords().GetText(szText, sizeof szText);
    EXPECT_EQ(tq::Tcvn3(u8"5 vạn"), szText);
    EXPECT_EQ(1, Key(*pDialog, VK_RETURN));
    EXPECT_EQ(std::vector<std::string>{"4 50000"}, Answers());
    EXPECT_EQ(nullptr, KUiGetMoney::GetIfVisible()) << "gone once it answered";

    struct Words
    {
        unsigned amount;
        const char* words;
    };
    // The amount is split at 10000 and a part that is zero is left out: 10005 gives 1 and 5, 10000
    // only the first part, 9999 only the second. The first part is grouped with a dot, so 12345678
    // becomes 1.234 and 5678.
    for (const Words& w : {Words{9999, u8"9999 lượng"}, Words{10000, u8"1 vạn"}, Words{10005, u8"1 vạn 5 lượng"},
                           Words{12345678, u8"1.234 vạn 5678 lượng"}, Words{100000000, u8"10.000 vạn"}})
    {
        KUiGetMoney::AmountInWords(w.amount, szText, sizeof szText);
        EXPECT_EQ(tq::Tcvn3(w.words), szText) << w.amount;
    }

    // A bound of 0 lets only 0 stand; Esc answers -1.
    log.clear();
    // The bound holds from the opening on: the starting amount 300 against a bound of -5 shows as
    // 0 without any change being reported.
    pDialog = KUiGetMoney::OpenWindow("Gửi tiền", 300, -5, &requester, 9, &requester);
    pDialog->GetInput().GetText(szText, sizeof szText, false);
    EXPECT_STREQ("0", szText);
    Click(*pDialog, pDialog->GetCancelButton());
    EXPECT_EQ(std::vector<std::string>{"9 -1"}, Answers()) << "the Cancel button";
}

// The sixth argument of OpenWindow bounds a number, and with 0 the input is plain text; the
// seventh is the shortest length allowed. A text is answered by its address, a number by its
// value.
TEST_F(Dialogs, TheTextDialogChecksLengthsAndKnowsItsKinds)
{
    // A requester that reads the text while the pointer is valid.
    class TextRequester : public KWndWindow
    {
    public:
        int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override
        {
            // The text is copied inside the handler. A cancelled dialog can put -1 in lParam,
            // which is no address, so this requester serves only the confirmed case.
            if (uMsg == UIMSG_REQUEST_RESULT)
                texts.push_back(std::to_string(wParam) + " " + reinterpret_cast<const char*>(lParam));
            return 0;
        }
        std::vector<std::string> texts;
    } reader;
    reader.Show();
    KUiGetString* pDialog = KUiGetString::OpenWindow(0, "Name", "", &reader, 5, 0, 4, 16);
    ASSERT_NE(nullptr, pDialog);
    // Three letters against a least length of 4. The refusal appears in the message box, and the
    // dialog keeps its requester for the next try.
    pDialog->GetInput().SetText("abc", -1);
    Key(*pDialog, VK_RETURN);
    EXPECT_TRUE(reader.texts.empty());
    EXPECT_TRUE(pDialog->IsVisible()) << "too short: it stays";
    EXPECT_TRUE(KUiInformation::Instance().IsVisible());
    EXPECT_NE(std::string::npos, Lines(&KUiInformation::Instance().GetContent()).back().find(tq::Tcvn3(u8"quá ngắn")));
    KUiInformation::Close();
    // The spaces at both ends are taken off before the answer, which leaves just the four letters
    // needed.
    pDialog->GetInput().SetText("  abcd  ", -1);
    Click(*pDialog, pDialog->GetOkButton());
    EXPECT_EQ(std::vector<std::string>{"5 abcd"}, reader.texts);
    EXPECT_EQ(nullptr, KUiGetString::GetIfVisible()) << "hidden, kept for the next use";

    // Static, so that the callback needs no capture and cannot outlive the string it writes to.
    // The text is copied during the call because only its address is passed.
    static std::string s_Sent;
    core.SetAnswer(tq::CoreShellSlot::OperationRequest, [](const tq::RecordedCall& c) {
        if (c.n[0] == COP_SEND_TEXT_130 || c.n[0] == COP_SEND_TEXT_129)
            s_Sent = reinterpret_cast<const char*>(c.n[1]);
        return 1;
    });

    // A number: cut back to the maximum as it is typed.
    log.clear();
    pDialog = KUiGetString::OpenWindow(0, "Count", "", &requester, 6, 9999, 0, 16);
    pDialog->GetInput().SetText("12345", -1);
    pDialog->WndProc(UIMSG_EDIT_CHANGED, reinterpret_cast<std::uintptr_t>(&pDialog->GetInput()), 0);
    Key(*pDialog, VK_RETURN);
    EXPECT_EQ(std::vector<std::string>{"6 9999"}, Answers());

    // Kind 2: the password goes to the core, nothing to the requester, and nothing of it stays.
    log.clear();
    core.Clear();
    pDialog = KUiGetString::OpenWindow(KUiGetString::KIND_PASSWORD, "Pass", "", &requester, 7, 0, 1, 16);
    pDialog->GetInput().SetText("secret", -1);
    Key(*pDialog, VK_RETURN);
    EXPECT_EQ("secret", s_Sent);
    EXPECT_EQ(COP_SEND_TEXT_130, core.Calls(tq::CoreShellSlot::OperationRequest).back().n[0]);
    EXPECT_TRUE(Answers().empty());
    char szLeft[80] = {};
    // The hidden dialog lives on for the next use, so its input can still be read here, and a
    // password left in it would turn up again.
    pDialog->GetInput().GetText(szLeft, sizeof szLeft, false);
    EXPECT_STREQ("", szLeft);
    // Esc of kind 2 sends nothing; Esc of kind 3 answers -1.
    pDialog = KUiGetString::OpenWindow(KUiGetString::KIND_PASSWORD, "Pass", "", &requester, 7, 0, 1, 16);
    core.Clear();
    Key(*pDialog, VK_ESCAPE);
    EXPECT_TRUE(Operations().empty());
    EXPECT_TRUE(Answers().empty());
    pDialog = KUiGetString::OpenWindow(KUiGetString::KIND_REPORT_CANCEL, "Ask", "", &requester, 8, 0, 0, 16);
    Key(*pDialog, VK_ESCAPE);
    // The log was last cleared before the password cases, so this single entry also shows that
    // neither of them told the requester anything.
    EXPECT_EQ(std::vector<std::string>{"8 -1"}, Answers());

    // The core's question (notification 52) answers through operation 43.
    const std::string title = "Question";
    g_DispatchCoreNotify(CORENOTIFY_INPUT_STRING, reinterpret_cast<intptr_t>(title.c_str()), 0);
    pDialog = KUiGetString::GetIfVisible();
    ASSERT_NE(nullptr, pDialog);
    EXPECT_EQ(KUiGetString::KIND_CORE_QUESTION, pDialog->GetKind());
    pDialog->GetInput().SetText("answer", -1);
    Key(*pDialog, VK_RETURN);
    EXPECT_EQ("answer", s_Sent);
    EXPECT_EQ(COP_SEND_TEXT_129, core.Calls(tq::CoreShellSlot::OperationRequest).back().n[0]);
}

TEST_F(Dialogs, TheClipboardFillsTheTextDialogButNeverConfirmsIt)
{
    // Built from the dialog's own constant to follow it if it changes; the length has to stay
    // below the 80 bytes of szText.
    const std::string code(KUiGetString::CLIPBOARD_CODE_LENGTH, 'k');
    if (!g_SetClipboardText(code.c_str(), static_cast<int>(code.size())))
        GTEST_SKIP() << "no clipboard";
    KUiGetString* pDialog = KUiGetString::OpenWindow(0, tq::Tcvn3(u8"Lấy trang bị").c_str(), "", &requester, 1, 0, 0, 79);
    ASSERT_NE(nullptr, pDialog);
    char szText[80] = {};
    pDialog->GetInput().GetText(szText, sizeof szText, false);
    EXPECT_EQ(code, szText);
    EXPECT_TRUE(pDialog->IsVisible());
    EXPECT_TRUE(Answers().empty()) << "the player confirms";
}

TEST_F(Dialogs, ARequesterThatGoesClosesTheTextDialog)
{
    // Kind 3 answers -1 to Esc, which makes it the telling case: closing because the requester
    // went is no cancel and sends nothing.
    KUiGetString* pDialog = KUiGetString::OpenWindow(3, "Ask", "", &requester, 1, 0, 0, 16);
    ASSERT_NE(nullptr, pDialog);
    requester.Hide();
    // Hiding the requester does not close the dialog by itself; the dialog notices on its next
    // tick.
    pDialog->Tick();
    EXPECT_EQ(nullptr, KUiGetString::GetIfVisible());
    EXPECT_TRUE(Answers().empty());
}
}
