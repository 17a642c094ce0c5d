/*
 * Sends NPC dialog records through the notification the core uses and checks what the dialog
 * window shows, selects and sends back. A test builds a DialogRecord, Open dispatches it and drops
 * the operations recorded up to then, and keys, mouse messages, ticks or further notifications
 * then act on the window. TakeOperations returns what went to the core as strings of numbers,
 * where the third number of an answered choice is its position counted from 0. The window is
 * reached through KUiMsgSel::GetIfVisible, which gives null once the dialog is closed.
 */
#include "DialogFixture.h"

#include <cstring>
#include <utility>
#include <vector>

#include "AutoPlayQuery.h"
#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "KClientCallback.h"
#include "Dialogs/KUiMsgSel.h"
#include "TextBytes.h"

namespace
{
// A dialog record with its answers, laid out as the core hands it over.
class DialogRecord
{
public:
    // Even without answers the memory holds one answer slot, so the record is never shorter than
    // its head and one entry.
    DialogRecord(const std::string& speaker, const std::string& question, const std::vector<std::string>& answers,
                 int nAutoClose = 0)
        : m_Memory(UI_NPC_DIALOG_HEAD_SIZE + (answers.empty() ? 1 : answers.size()) * sizeof(KUiNpcDialogAnswer))
    {
        KUiNpcDialogData* p = Get();
        p->nParam = nAutoClose;
        std::strncpy(p->szSpeaker, speaker.c_str(), sizeof p->szSpeaker - 1);
        // The question travels by its length, not by a terminator. Nothing bounds this copy, so a
        // test's question has to fit szQuestion.
        std::memcpy(p->szQuestion, question.data(), question.size());
        p->nQuestionLength = static_cast<int>(question.size());
        p->nAnswerCount = static_cast<int>(answers.size());
        for (size_t i = 0; i < answers.size(); ++i)
        {
            // The vector starts zeroed and the copy stops one byte short of the field, so an
            // over-long answer is cut and still ends in a zero.
            std::strncpy(p->Answers[i].szText, answers[i].c_str(), sizeof p->Answers[i].szText - 1);
            // The replies expected below carry the position 0, 1 or 2, so a reply built from this
            // value would show up as -1.
            p->Answers[i].nValue = -1;
        }
    }
    KUiNpcDialogData* Get() { return reinterpret_cast<KUiNpcDialogData*>(m_Memory.data()); }

private:
    // Owns the bytes that Get casts to the record. It is not resized after construction, so
    // pointers from Get hold for as long as the DialogRecord lives.
    std::vector<unsigned char> m_Memory;
};

class NpcDialog : public tq::DialogTest
{
protected:
    // Returns null after a failed expectation when no dialog came up, so callers assert the result
    // before using it. Taking the operations here leaves a test with only those that follow the
    // opening.
    KUiMsgSel* Open(DialogRecord& record, const KUiNpcPicture* pPicture = nullptr)
    {
        // The picture goes in the second parameter; without one it is 0, which is how a dialog
        // without a portrait arrives.
        g_DispatchCoreNotify(CORENOTIFY_NPC_DIALOG, reinterpret_cast<intptr_t>(record.Get()),
                             reinterpret_cast<intptr_t>(pPicture));
        KUiMsgSel* pDialog = KUiMsgSel::GetIfVisible();
        EXPECT_NE(nullptr, pDialog) << "the notification shows the dialog";
        TakeOperations();
        return pDialog;
    }
};

TEST_F(NpcDialog, TheDialogNumbersTheChoicesItself)
{
    DialogRecord record(tq::Tcvn3(u8"Bà Lão"), tq::Tcvn3(u8"Ngươi cần gì?"),
                        {"3) foo", "12. bar", "7 baz", "  4.  qux", "  plain", "5)", "x. y", std::string(600, 'a')});
    KUiMsgSel* pDialog = Open(record);
    ASSERT_NE(nullptr, pDialog);
    // The script's own number is removed and the position put in its place: "12. bar" is the
    // second answer and becomes "2. bar". The marks ")" and "." both count, while "x. y" has no
    // digits in front and keeps its text whole.
    const std::vector<std::string> expected = {
        "1. foo", "2. bar",
        "3. 7 baz",        // a number without its mark stays
        "4. qux",          // leading spaces, the number, its mark and the spaces after it go
        "5.   plain",      // without a number the leading spaces stay
        "6. ",
        "7. x. y",
        "8. " + std::string(508, 'a'),   // cut to 511 bytes
    };
    EXPECT_EQ(expected, Lines(pDialog->GetChoiceList()));
    EXPECT_EQ(std::vector<std::string>{tq::Tcvn3(u8"Ngươi cần gì?")}, Lines(pDialog->GetTextList()));
    char szName[80] = {};
    pDialog->GetNameLabel()->GetText(szName, sizeof szName);
    EXPECT_EQ(tq::Tcvn3(u8"Bà Lão"), std::string(szName));
}

TEST_F(NpcDialog, KeysMoveTheChoiceAndEnterAnswersIt)
{
    DialogRecord record("Npc", "Hello", {"3) foo", "12. bar"});
    KUiMsgSel* pDialog = Open(record);
    ASSERT_NE(nullptr, pDialog);
    KWndMessageListBox* pChoices = pDialog->GetChoiceList();
    Key(VK_RETURN);
    EXPECT_TRUE(TakeOperations().empty()) << "Enter without a choice answers nothing";
    EXPECT_NE(nullptr, KUiMsgSel::GetIfVisible());

    // With nothing selected, Up leaves the selection at -1, and the first Down goes to choice 0.
    Key(VK_UP);
    EXPECT_EQ(-1, pChoices->GetCurSel());
    Key(VK_DOWN);
    EXPECT_EQ(0, pChoices->GetCurSel());
    Key(VK_UP);
    EXPECT_EQ(0, pChoices->GetCurSel()) << "Up at the first choice does nothing";
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(1, pChoices->GetCurSel()) << "Down at the last choice does nothing";
    Key(VK_RETURN);
    // The 1 is the position of "12. bar" in the record; the 12 from its text plays no part.
    EXPECT_EQ(std::vector<std::string>{"9 0 1 0"}, TakeOperations());
    EXPECT_EQ(nullptr, KUiMsgSel::GetIfVisible());
    // The list pointers were taken before the answer, so this also relies on the window staying
    // alive while it is hidden, with its lists emptied.
    EXPECT_EQ(0, pChoices->GetMessageCount());
    EXPECT_EQ(0, pDialog->GetTextList()->GetMessageCount());
}

TEST_F(NpcDialog, AClickAnswersTheChoiceUnderTheMouse)
{
    DialogRecord record("Npc", "Hello", {"one", "two", "three"});
    KUiMsgSel* pDialog = Open(record);
    ASSERT_NE(nullptr, pDialog);
    Ticks(1);
    int x = 0, y = 0, w = 0, h = 0;
    KWndMessageListBox* pChoices = pDialog->GetChoiceList();
    pChoices->GetAbsolutePos(&x, &y);
    pChoices->GetSize(&w, &h);
    const int nLine = pChoices->GetLineHeight();
    g_DispatchWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x + 10, y + nLine / 2));
    EXPECT_EQ(0, pChoices->GetCurSel()) << "hovering selects";
    Click(x + 10, y + nLine * 2 + nLine / 2);
    EXPECT_EQ(std::vector<std::string>{"9 0 2 0"}, TakeOperations());
    EXPECT_EQ(nullptr, KUiMsgSel::GetIfVisible());
}

TEST_F(NpcDialog, ADialogTheAnswerOpensStartsWithoutTheClickedChoice)
{
    DialogRecord record("Npc", "Hello", {"one", "two", "three"});
    KUiMsgSel* pDialog = Open(record);
    ASSERT_NE(nullptr, pDialog);
    Ticks(1);
    // The core answers the choice with the next dialog at once, as a local script does.
    static DialogRecord* s_pNext = nullptr;
    DialogRecord next("Npc", "And then?", {"four", "five", "six"});
    s_pNext = &next;
    // The next dialog is dispatched from inside the operation request, while the window is still
    // busy with the click that answered the first one.
    core.SetAnswer(tq::CoreShellSlot::OperationRequest, [](const tq::RecordedCall& call) {
        // The pointer is emptied before the dispatch runs, so the second record is delivered once,
        // however many choices are sent.
        if (call.n[0] == COP_DIALOG_CHOICE && s_pNext)
            g_DispatchCoreNotify(CORENOTIFY_NPC_DIALOG, reinterpret_cast<intptr_t>(std::exchange(s_pNext, nullptr)->Get()), 0);
        return 0;
    });
    int x = 0, y = 0;
    KWndMessageListBox* pChoices = pDialog->GetChoiceList();
    pChoices->GetAbsolutePos(&x, &y);
    const int nLine = pChoices->GetLineHeight();
    g_DispatchWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x + 10, y + nLine * 2 + nLine / 2));
    Click(x + 10, y + nLine * 2 + nLine / 2);
    EXPECT_EQ(std::vector<std::string>{"9 0 2 0"}, TakeOperations());
    // The same window serves both dialogs. The closing that belongs to the first answer must not
    // take down the dialog that arrived during it.
    ASSERT_EQ(pDialog, KUiMsgSel::GetIfVisible()) << "the next dialog is up";
    EXPECT_EQ((std::vector<std::string>{"1. four", "2. five", "3. six"}), Lines(pChoices));
    // Both dialogs have three lines in the same place, so a selection carried over would read 2
    // here.
    EXPECT_EQ(-1, pChoices->GetCurSel()) << "the choice clicked in the first dialog";
    core.SetResult(tq::CoreShellSlot::OperationRequest, 0);
}

TEST_F(NpcDialog, ClosingNeverAnswers)
{
    DialogRecord record("Npc", "Hello", {"one", "two"});
    ASSERT_NE(nullptr, Open(record));
    // A choice is selected first, so that Escape closes a dialog with an answer at hand.
    Key(VK_DOWN);
    Key(VK_ESCAPE);
    EXPECT_EQ(nullptr, KUiMsgSel::GetIfVisible());

    Open(record);
    UiCloseWindow(UIW_MSG_SEL, false);
    EXPECT_EQ(nullptr, KUiMsgSel::GetIfVisible());

    Open(record);
    // This notification is not about the dialog at all, yet it takes the dialog down.
    g_DispatchCoreNotify(CORENOTIFY_BATTLE_PANEL, 397, 0);
    EXPECT_EQ(nullptr, KUiMsgSel::GetIfVisible());
    EXPECT_TRUE(TakeOperations().empty());

    // Reopened without a record, the dialog shows empty lists.
    UiOpenWindow(UIW_MSG_SEL, true);
    KUiMsgSel* pDialog = KUiMsgSel::GetIfVisible();
    ASSERT_NE(nullptr, pDialog);
    EXPECT_EQ(0, pDialog->GetChoiceList()->GetMessageCount());
    EXPECT_EQ(0, pDialog->GetTextList()->GetMessageCount());
}

TEST_F(NpcDialog, AnAutoCloseCountClosesWithoutAnAnswer)
{
    DialogRecord record("Npc", "Hello", {"one"}, 36);
    ASSERT_NE(nullptr, Open(record));
    Key(VK_DOWN);
    // The count of 36 comes from the record's nParam. After 35 ticks one is left and the dialog is
    // still up; the next tick closes it, although a choice is selected.
    Ticks(35);
    EXPECT_NE(nullptr, KUiMsgSel::GetIfVisible());
    Ticks(1);
    EXPECT_EQ(nullptr, KUiMsgSel::GetIfVisible()) << "36 ticks, two seconds";
    EXPECT_TRUE(TakeOperations().empty());

    DialogRecord lasting("Npc", "Hello", {"one"}, 0);
    ASSERT_NE(nullptr, Open(lasting));
    Ticks(100);
    EXPECT_NE(nullptr, KUiMsgSel::GetIfVisible()) << "0 never closes";
}

TEST_F(NpcDialog, ANegativeChoiceCountShowsNeitherTextNorChoices)
{
    DialogRecord record("Npc", "Hello", {"one"});
    // Only the count is spoiled; the question and the answer are still in the record. The empty
    // text list shows that a negative count drops the question too.
    record.Get()->nAnswerCount = -1;
    KUiMsgSel* pDialog = Open(record);
    ASSERT_NE(nullptr, pDialog);
    EXPECT_EQ(0, pDialog->GetChoiceList()->GetMessageCount());
    EXPECT_EQ(0, pDialog->GetTextList()->GetMessageCount());

    // A count of 0 is different from a negative one: the question is shown, just without choices.
    DialogRecord none("Npc", "Only text", {});
    pDialog = Open(none);
    EXPECT_EQ(std::vector<std::string>{"Only text"}, Lines(pDialog->GetTextList()));
}

TEST_F(NpcDialog, PlacesOnTheLargeScreenAndCentresThePortrait)
{
    represent.AddSprite("\\spr\\npc\\face.spr", 4, 100, 80);
    KUiNpcPicture picture = {};
    std::strcpy(picture.szSprite, "\\spr\\npc\\face.spr");
    picture.nFrameCount = 4;
    DialogRecord record("Npc", "Hello", {"one"});
    KUiMsgSel* pDialog = Open(record, &picture);
    ASSERT_NE(nullptr, pDialog);
    Ticks(1);
    int x = 0, y = 0;
    pDialog->GetPosition(&x, &y);
    EXPECT_EQ(210, x);
    EXPECT_EQ(400, y);
    pDialog->GetPortrait()->GetPosition(&x, &y);
    // The portrait is centred on the point 310, 210 of the dialog. Half of the 100 by 80 sprite is
    // taken off, which puts its corner at 260, 170.
    EXPECT_EQ(310 - 50, x);
    EXPECT_EQ(210 - 40, y);
    EXPECT_EQ(4, pDialog->GetPortrait()->GetFrameCount());
    EXPECT_STREQ("\\spr\\npc\\face.spr", pDialog->GetPortrait()->GetImageFile());

    // A later dialog without a portrait keeps the picture where it was.
    DialogRecord next("Npc", "Again", {"one"});
    pDialog = Open(next);
    EXPECT_STREQ("\\spr\\npc\\face.spr", pDialog->GetPortrait()->GetImageFile());
}

TEST_F(NpcDialog, TheAutomaticPlaySeesAndClosesTheDialog)
{
    DialogRecord record("Npc", "Hello", {"one"});
    ASSERT_NE(nullptr, Open(record));
    g_DispatchCoreNotify(CORENOTIFY_AUTOPLAY_QUERY, 0, APQ_NPC_DIALOG_OPEN);
    // The query is answered by an operation sent to the core, here with 1 for a dialog that is
    // open, and the dialog itself stays up.
    EXPECT_EQ(std::vector<std::string>{"69 1 " + std::to_string(APA_DIALOG_OPEN) + " 0"}, TakeOperations());
    g_DispatchCoreNotify(CORENOTIFY_AUTOPLAY_QUERY, 0, APQ_CLOSE_NPC_DIALOG);
    EXPECT_EQ(nullptr, KUiMsgSel::GetIfVisible());
    EXPECT_EQ(std::vector<std::string>{"69 0 " + std::to_string(APA_STEP_RESET_B) + " 0"}, TakeOperations());
}
}
