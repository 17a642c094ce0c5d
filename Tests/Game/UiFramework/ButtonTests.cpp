/*
 * Sends window messages straight to the button controls and compares what comes back: messages to
 * the recording parent, sound requests to the fake core shell, drawing calls to the fake renderer,
 * and the button's own frame and state. A test usually builds its buttons from layout text through
 * Make, and clears the logs between phases so that each comparison covers one phase. The pressed
 * button is a global shared by all buttons, so one button's release affects another's press.
 * Animation depends on a fake clock, whose time has to be sampled before a paint sees it.
 */
#include "ControlFixture.h"

#include <algorithm>

#include "CoreOperations.h"
#include "FakeClock.h"
#include "FakeCoreShell.h"
#include "FilePath.h"
#include "KWndButton.h"
#include "KWndImageTextButton.h"
#include "KWndEdit.h"
#include "KWndLabeledButton.h"
#include "SlotCall.h"
#include "UiClock.h"
#include "UiSound.h"

namespace
{
// Frames: 0 up, 1 down, 2 and 3 over, 4 disabled.
const char kButtons[] =
    "[Plain]\r\nImage=\\spr\\btn.spr\r\nLeft=10\r\nTop=10\r\n"
    "[Over]\r\nImage=\\spr\\btn.spr\r\nOver=1\r\nOverFrame=2\r\nDisableFrame=4\r\n"
    "[Check]\r\nImage=\\spr\\btn.spr\r\nCheckBox=1\r\n"
    "[CheckOver]\r\nImage=\\spr\\btn.spr\r\nCheckBox=1\r\nOver=1\r\nOverFrame=2\r\nCheckOver=3\r\n"
    "[Hold]\r\nImage=\\spr\\btn.spr\r\nSendHoldMsg=1\r\nNoOverSound=1\r\n"
    "[Tip]\r\nImage=\\spr\\btn.spr\r\nTip=Skills\r\n";

class ButtonTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The sprites must be known before a test builds a button on them. The five frames of
        // btn.spr are numbers 0 to 4, so DisableFrame=4 is its last one.
        m_Represent.AddSprite("\\spr\\btn.spr", 5, 40, 20);
        m_Represent.AddSprite("\\spr\\bar.spr", 1, 100, 60);
        g_pCoreShell = &m_Core;
        Layout(kButtons);
    }
    void TearDown() override
    {
        // Some tests end on a press without a release, and their buttons are locals that are gone
        // by now. Clearing the global keeps that address out of the next test.
        g_pPressedButton = nullptr;
        ControlTest::TearDown();
    }

    // A button of the layout, a child of the recording parent.
    void Make(KWndButton& button, const char* pszSection)
    {
        // ASSERT_EQ needs a void function and leaves only Make when it fails: the button is then
        // not added to the parent, and the test goes on.
        ASSERT_EQ(button.Init(Ini(), pszSection), 1);
        m_Parent.AddChild(&button);
    }
    // Counts the sound requests since the last Clear. Other operations go through the same slot,
    // so the first argument has to tell them apart; each comparison adds 0 or 1.
    int Sounds() const
    {
        int n = 0;
        for (const tq::RecordedCall& call : m_Core.Calls(tq::CoreShellSlot::OperationRequest))
            n += call.n[0] == COP_PLAY_UI_SOUND;
        return n;
    }
    // Empties both logs but leaves the buttons as they are, so a pressed or checked button stays
    // so in the next phase.
    void Clear()
    {
        m_Log.clear();
        m_Core.Clear();
    }

    tq::FakeCoreShell m_Core;
};

// Counts its clicks and gives a note for its tip.
class NotedButton : public KWndButton
{
public:
    const char* GetTipNote() override { return m_pszNote; }
    void        OnButtonClick() override { ++m_nClicks; }

    // Not owned: the text must outlive the button. Setting it to an empty string switches the note
    // off.
    const char* m_pszNote = "F1";
    int         m_nClicks = 0;
};

// Tests pass this point directly to WndProc, so no hit test picks the target. The labelled button
// at (100, 50) gets the same point and still counts as under the mouse.
const std::intptr_t kAt = UiMouseParam(15, 15);

TEST_F(ButtonTest, MovingOntoAButtonTellsTheParentAndPlaysTheSoundOnce)
{
    KWndButton button;
    Make(button, "Over");
    for (int n = 0; n < 3; ++n)
        button.WndProc(WM_MOUSEMOVE, 0, kAt);
    // Three moves give one message because the button remembers that the mouse is over it.
    EXPECT_EQ(Told(), (std::vector<tq::WindowEvent>{Tell(UIMSG_BUTTON_OVER, button)}));
    EXPECT_EQ(Sounds(), 1);
    EXPECT_EQ(button.GetFrame(), 2) << "the first over frame";
    EXPECT_NE(button.IsOver(), 0);

    button.WndProc(UIMSG_MOUSE_LEAVE, 0, 0);
    EXPECT_EQ(button.GetFrame(), 0);
    button.WndProc(UIMSG_MOUSE_ENTER, 0, 0);
    button.WndProc(WM_LBUTTONDOWN, MK_LBUTTON, kAt);
    button.WndProc(WM_LBUTTONUP, 0, kAt);
    button.WndProc(WM_MOUSEMOVE, 0, kAt);
    // The log was not cleared: 1 from the first moves, 1 for coming back after the leave and 1 for
    // the move after the click make 3.
    EXPECT_EQ(Sounds(), 3) << "again after leaving, and after a click";

    KWndButton quiet;
    Make(quiet, "Hold");
    // Drops the messages of the first button, so that the comparison below sees those of quiet
    // alone.
    Clear();
    quiet.WndProc(WM_MOUSEMOVE, 0, kAt);
    EXPECT_EQ(Told(), (std::vector<tq::WindowEvent>{Tell(UIMSG_BUTTON_OVER, quiet)}));
    EXPECT_EQ(Sounds(), 0) << "NoOverSound";
}

TEST_F(ButtonTest, AClickIsAPressAndAReleaseOnTheSameButton)
{
    KWndButton button, other;
    Make(button, "Plain");
    Make(other, "Plain");
    // Moves also send UIMSG_BUTTON_OVER; keeping only these ids leaves the press and click order
    // to compare.
    const std::vector<unsigned int> ids = {UIMSG_BUTTON_DOWN, UIMSG_BUTTON_CLICK, UIMSG_BUTTON_DBLCLK};

    button.WndProc(WM_LBUTTONDOWN, MK_LBUTTON, kAt);
    EXPECT_EQ(button.GetFrame(), 1);
    EXPECT_EQ(g_pPressedButton, &button);
    button.WndProc(WM_LBUTTONUP, 0, kAt);
    EXPECT_EQ(tq::MessagesOf(m_Log, ids),
              (std::vector<tq::WindowEvent>{Tell(UIMSG_BUTTON_DOWN, button), Tell(UIMSG_BUTTON_CLICK, button)}));
    EXPECT_EQ(button.GetFrame(), 0);
    EXPECT_EQ(g_pPressedButton, nullptr);

    // Pressed, moved off and released elsewhere: no click.
    Clear();
    button.WndProc(WM_LBUTTONDOWN, MK_LBUTTON, kAt);
    button.WndProc(UIMSG_MOUSE_LEAVE, 0, 0);
    EXPECT_EQ(button.GetFrame(), 0) << "up while the mouse is off it";
    // The release reaches other, which was not the pressed button, so neither button reports a
    // click.
    other.WndProc(WM_LBUTTONUP, 0, kAt);
    EXPECT_EQ(tq::MessagesOf(m_Log, ids), (std::vector<tq::WindowEvent>{Tell(UIMSG_BUTTON_DOWN, button)}));
    EXPECT_EQ(g_pPressedButton, nullptr) << "any button's release clears it";

    // Moved back on with the button held: down again, and the release clicks.
    Clear();
    button.WndProc(WM_LBUTTONDOWN, MK_LBUTTON, kAt);
    button.WndProc(UIMSG_MOUSE_LEAVE, 0, 0);
    // The leave lifted the frame but did not end the press. That is why moving back shows frame 1
    // again and the release below still clicks.
    button.WndProc(WM_MOUSEMOVE, MK_LBUTTON, kAt);
    EXPECT_EQ(button.GetFrame(), 1);
    button.WndProc(WM_LBUTTONUP, 0, kAt);
    EXPECT_EQ(tq::MessagesOf(m_Log, ids),
              (std::vector<tq::WindowEvent>{Tell(UIMSG_BUTTON_DOWN, button), Tell(UIMSG_BUTTON_CLICK, button)}));

    // A double click presses like a press.
    Clear();
    // Windows sends WM_LBUTTONDBLCLK in place of the second WM_LBUTTONDOWN. If it did not count as
    // a press, the second of two quick clicks would be lost.
    button.WndProc(WM_LBUTTONDBLCLK, MK_LBUTTON, kAt);
    button.WndProc(WM_LBUTTONUP, 0, kAt);
    EXPECT_EQ(tq::MessagesOf(m_Log, ids),
              (std::vector<tq::WindowEvent>{Tell(UIMSG_BUTTON_DBLCLK, button), Tell(UIMSG_BUTTON_CLICK, button)}));
}

TEST_F(ButtonTest, ACheckBoxTogglesOnThePressAndReportsItsState)
{
    KWndButton check, checkOver;
    Make(check, "Check");
    Make(checkOver, "CheckOver");
    const std::vector<unsigned int> ids = {UIMSG_BUTTON_DOWN, UIMSG_BUTTON_CLICK};
    check.WndProc(WM_LBUTTONDOWN, MK_LBUTTON, kAt);
    EXPECT_EQ(check.GetFrame(), 1);
    // A check box reports its click on the press already, so it does not register as the pressed
    // button and the release has nothing to send.
    EXPECT_EQ(g_pPressedButton, nullptr);
    check.WndProc(WM_LBUTTONUP, 0, kAt);
    check.WndProc(WM_LBUTTONDOWN, MK_LBUTTON, kAt);
    check.WndProc(WM_LBUTTONUP, 0, kAt);
    // The click carries the new state: 0x200 after the press that checks the box, 0 after the one
    // that unchecks it. Two presses and two releases give two messages, with no UIMSG_BUTTON_DOWN.
    EXPECT_EQ(tq::MessagesOf(m_Log, ids), (std::vector<tq::WindowEvent>{Tell(UIMSG_BUTTON_CLICK, check, 0x200),
                                                                         Tell(UIMSG_BUTTON_CLICK, check, 0)}));
    EXPECT_EQ(check.GetFrame(), 0);
    EXPECT_EQ(check.IsButtonChecked(), 0);

    // No move came first: the press itself counts as the mouse being over, so the frame is
    // CheckOver=3 and not the plain checked frame 1.
    checkOver.WndProc(WM_LBUTTONDOWN, MK_LBUTTON, kAt);
    EXPECT_EQ(checkOver.GetFrame(), 3) << "checked and over";
    checkOver.WndProc(WM_LBUTTONDOWN, MK_LBUTTON, kAt);
    EXPECT_EQ(checkOver.GetFrame(), 2) << "unchecked and over";
    // Setting the state from code shows the plain checked frame even under the mouse; the next
    // move brings back the checked over frame.
    checkOver.CheckButton(1);
    EXPECT_EQ(checkOver.GetFrame(), 1);
    EXPECT_EQ(checkOver.IsButtonChecked(), 1);
    checkOver.WndProc(WM_MOUSEMOVE, 0, kAt);
    EXPECT_EQ(checkOver.GetFrame(), 3);
}

TEST_F(ButtonTest, ARightClickReportsTheCheckedStateAfterTheClickHook)
{
    NotedButton plain;
    Make(plain, "Plain");
    plain.WndProc(WM_RBUTTONDOWN, MK_RBUTTON, kAt);
    EXPECT_EQ(plain.m_nClicks, 1) << "also a plain button";
    // CheckButton also works without CheckBox=1, and the second report then carries 0x200.
    plain.CheckButton(1);
    plain.WndProc(WM_RBUTTONDOWN, MK_RBUTTON, kAt);
    EXPECT_EQ(Told(), (std::vector<tq::WindowEvent>{Tell(UIMSG_BUTTON_RCLICK, plain, 0),
                                                    Tell(UIMSG_BUTTON_RCLICK, plain, 0x200)}));
}

TEST_F(ButtonTest, AHeldButtonReportsResting)
{
    KWndButton hold, plain;
    Make(hold, "Hold");
    Make(plain, "Plain");
    hold.WndProc(WM_LBUTTONDOWN, MK_LBUTTON, kAt);
    hold.WndProc(WM_MOUSEHOVER, MK_LBUTTON, kAt);
    plain.WndProc(WM_LBUTTONDOWN, MK_LBUTTON, kAt);
    plain.WndProc(WM_MOUSEHOVER, MK_LBUTTON, kAt);
    // Both buttons got the same press and hover. Only the section of hold has SendHoldMsg=1, so
    // only that one reports.
    EXPECT_EQ(tq::MessagesOf(m_Log, {UIMSG_BUTTON_HOLD}), (std::vector<tq::WindowEvent>{Tell(UIMSG_BUTTON_HOLD, hold)}));
}

TEST_F(ButtonTest, ADisabledButtonShowsItsDisabledFrameAndSendsNothing)
{
    KWndButton over, plain;
    Make(over, "Over");
    Make(plain, "Plain");
    over.Enable(0);
    EXPECT_EQ(over.GetFrame(), 4);
    over.WndProc(WM_LBUTTONDOWN, MK_LBUTTON, kAt);
    EXPECT_TRUE(tq::MessagesOf(m_Log, {UIMSG_BUTTON_DOWN}).empty());
    // Enabling picks the frame from the checked state: 0 here, and 1 further down once the button
    // is checked.
    over.Enable(1);
    EXPECT_EQ(over.GetFrame(), 0);
    over.CheckButton(1);
    over.Enable(0);
    over.Enable(1);
    EXPECT_EQ(over.GetFrame(), 1) << "checked";
    // Frame 3 is neither the up, the down nor the disabled frame, so finding it again proves that
    // Enable(0) left the frame alone.
    plain.SetFrame(3);
    plain.Enable(0);
    EXPECT_EQ(plain.GetFrame(), 3) << "no disabled frame";

    // With Disable=1, Init alone must bring up the disabled frame, without a call to Enable.
    Layout("[Off]\r\nImage=\\spr\\btn.spr\r\nDisable=1\r\nDisableFrame=4\r\n");
    KWndButton off;
    off.Init(Ini(), "Off");
    EXPECT_EQ(off.GetFrame(), 4);
}

TEST_F(ButtonTest, TheTipIsFollowedByTheNoteAndShownOnHover)
{
    NotedButton noted;
    Make(noted, "Tip");
    char tip[64];
    EXPECT_EQ(std::string(tip, noted.GetToolTipText(tip, sizeof(tip))), "Skills(F1)");
    // The tip with its note takes 6 + 4 = 10 characters, which would just fill the buffer, yet the
    // note needs more room than that. It is dropped whole, never cut.
    EXPECT_EQ(std::string(tip, noted.GetToolTipText(tip, 10)), "Skills") << "a note that does not fit is left out";
    noted.m_pszNote = "";
    EXPECT_EQ(std::string(tip, noted.GetToolTipText(tip, sizeof(tip))), "Skills");
    noted.WndProc(WM_MOUSEHOVER, 0, kAt);
    EXPECT_TRUE(KMouseOverWnd::IsOwner(&noted, 0));
    noted.WndProc(UIMSG_MOUSE_LEAVE, 0, 0);
    EXPECT_FALSE(KMouseOverWnd::IsOwner(&noted, 0));
    // The note was emptied above, and that matters here: with a note, a button without a tip still
    // has text to show.
    noted.ClearToolTipText();
    noted.WndProc(WM_MOUSEHOVER, 0, kAt);
    EXPECT_FALSE(KMouseOverWnd::IsOwner(&noted, 0)) << "no tip, nothing shown";

    const std::string longTip(600, 't');
    noted.SetToolTipText(longTip.c_str(), 600);
    // The count can equal the buffer size, which leaves no room for a closing zero. Callers must
    // go by the count, as the std::string calls above do.
    EXPECT_EQ(noted.GetToolTipText(tip, sizeof(tip)), 64);
    char whole[1024];
    // The tip is cut to 511 characters when it is stored: this buffer could have held all 600.
    EXPECT_EQ(noted.GetToolTipText(whole, sizeof(whole)), 511);
}

TEST_F(ButtonTest, OverFramesAnimateWhileTheMouseIsOver)
{
    tq::FakeClock<&g_pfnUiClock> clock(1000);
    // Samples the fake clock before the first move, so that the animation starts from its time.
    g_UpdateUiTickCount();
    KWndButton over;
    Make(over, "Over");
    over.WndProc(WM_MOUSEMOVE, 0, kAt);
    std::vector<int> frames;
    for (int n = 0; n < 8; ++n)
    {
        // The order matters: the clock moves, the tick count takes over its time, and only then
        // can the paint choose a new frame.
        clock.Advance(100);
        g_UpdateUiTickCount();
        over.PaintWindow();
        frames.push_back(over.GetFrame());
    }
    for (int frame : frames)
        EXPECT_GE(frame, 2) << "the over animation stays in frames 2 to 4";
    // A button stuck on frame 2 would pass the range check above, so frame 3 has to turn up as
    // well. The exact pace is left open.
    EXPECT_NE(std::count(frames.begin(), frames.end(), 3), 0) << "it moves";
}

TEST_F(ButtonTest, CloneCopiesFramesOptionsAndTipButNotTheState)
{
    KWndButton from, to;
    Make(from, "CheckOver");
    from.SetToolTipText("Tip", 3);
    from.CheckButton(1);
    from.WndProc(WM_MOUSEMOVE, 0, kAt);
    // The target was never initialised, so everything it shows below comes from Clone. The source
    // is checked and under the mouse; a copied state would show here as frame 3.
    from.Clone(&to);
    EXPECT_EQ(to.IsButtonChecked(), 0);
    EXPECT_EQ(to.IsOver(), 0);
    EXPECT_EQ(to.GetFrame(), 0);
    char tip[8];
    EXPECT_EQ(std::string(tip, to.GetToolTipText(tip, sizeof(tip))), "Tip");
    m_Parent.AddChild(&to);
    // The copied CheckBox option shows only in behaviour: a plain button would not become checked
    // by a press.
    to.WndProc(WM_LBUTTONDOWN, MK_LBUTTON, kAt);
    EXPECT_EQ(to.IsButtonChecked(), 1) << "still a check box";
}

TEST_F(ButtonTest, ALabelledButtonFitsItsLabelAndFollowsItsState)
{
    Layout("[Label]\r\nImage=\\spr\\btn.spr\r\nLeft=100\r\nTop=50\r\nWidth=60\r\nFont=12\r\nColor=1,1,1\r\n"
           "BorderColor=2,2,2\r\nOverColor=3,3,3\r\nDisableColor=4,4,4\r\nLabel=Eight ch\r\nLabelYOffset=3\r\n");
    KWndLabeledButton button;
    ASSERT_EQ(button.Init(Ini(), "Label"), 1);
    m_Parent.AddChild(&button);
    m_Represent.Clear();
    button.PaintWindow();
    button.SetLabel("Twelve chars");
    button.PaintWindow();
    button.WndProc(WM_MOUSEMOVE, 0, kAt);
    button.PaintWindow();
    button.Enable(0);
    button.PaintWindow();
    // A character is 6 pixels wide. Eight take 48 of the 60, so the text starts at 100 + 6 = 106;
    // twelve would take 72, so the label is cut to nine with dots, 54 wide, and starts at 103. The
    // height is Top 50 plus LabelYOffset 3.
    EXPECT_EQ(TextsDrawn(), (std::vector<Text>{{"Eight ch", 100 + (60 - 48) / 2, 53},
                                               {"Twelve ..", 100 + (60 - 54) / 2, 53},
                                               {"Twelve ..", 103, 53},
                                               {"Twelve ..", 103, 53}}));
    // One entry for each of the four paints, in order; argument 4 is the text colour and argument
    // 7 the border colour.
    const std::vector<tq::RecordedCall> calls = m_Represent.Log().OfSlot(4);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].n[4], 0xFF010101);
    EXPECT_EQ(calls[2].n[4], 0xFF030303) << "over";
    EXPECT_EQ(calls[3].n[4], 0xFF040404) << "disabled";
    EXPECT_EQ(calls[3].n[7], 0xFF020202) << "no disabled border colour: the border stays";
    button.Enable(1);
    // Sets the normal colour only. The button was still under the mouse when it was enabled again,
    // so OverColor wins.
    button.SetLabelColor(0xFF090909);
    m_Represent.Clear();
    button.PaintWindow();
    EXPECT_EQ(m_Represent.Log().OfSlot(4)[0].n[4], 0xFF030303) << "still under the mouse";

    char label[8];
    // Unlike a tip, a label is not cut to fit the caller's buffer: 12 characters in 8 bytes give 0
    // and an empty string.
    EXPECT_EQ(button.GetLabel(label, sizeof(label)), 0) << "too small";
    EXPECT_STREQ(label, "");
    char whole[32];
    EXPECT_EQ(button.GetLabel(whole, sizeof(whole)), 12);
    button.SetLabel(std::string(40, 'L').c_str());
    // As reading does not cut, 31 means that SetLabel kept only 31 of the 40 characters.
    EXPECT_EQ(button.GetLabel(whole, sizeof(whole)), 31);
}

TEST_F(ButtonTest, AnImageTextButtonDrivesItsBarAndLabel)
{
    // Init takes the button from its own section, and the bar and the label from the same name
    // with _Image and _Text.
    Layout("[Life]\r\nImage=\\spr\\btn.spr\r\nWidth=100\r\nHeight=60\r\n"
           "[Life_Image]\r\nImage=\\spr\\bar.spr\r\nPartType=3\r\nWidth=100\r\nHeight=60\r\n"
           "[Life_Text]\r\nWidth=100\r\nHeight=20\r\n"
           "[Exp]\r\nImage=\\spr\\btn.spr\r\nPart=0\r\n[Exp_Image]\r\nImage=\\spr\\bar.spr\r\nEndPos=200,0\r\n"
           "[Mana]\r\nImage=\\spr\\btn.spr\r\n[Mana_Image]\r\nImage=\\spr\\bar.spr\r\nWidth=100\r\nHeight=60\r\n");
    KWndImageTextButton life, exp, mana;
    ASSERT_EQ(life.Init(Ini(), "Life"), 1);
    exp.Init(Ini(), "Exp");
    mana.Init(Ini(), "Mana");

    // Paints the bar alone and returns the source top, source right and y of the first part drawn.
    // If nothing is drawn the result is empty, so the comparison fails without indexing an empty
    // list.
    auto part = [this](KWndImageTextButton& button) {
        m_Represent.Clear();
        button.GetFirstChild()->PaintWindow();
        const std::vector<KDrawPicturePart> parts = Drawn<KDrawPicturePart>(DRAW_GENRE_PICTURE_PART);
        return parts.empty() ? std::vector<int>{} : std::vector<int>{parts[0].srcTop, parts[0].srcRight, parts[0].y};
    };
    // 50 of 200 is a quarter of the 100 pixel width, so the source ends at 25.
    mana.SetPart(50, 200);
    EXPECT_EQ(part(mana), (std::vector<int>{0, 25, 0}));
    // The value times 100 does not fit in 32 bits, so the share must be worked out in a wider type
    // or another order to give 75.
    mana.SetPart(1500000000, 2000000000);
    EXPECT_EQ(part(mana), (std::vector<int>{0, 75, 0})) << "raw experience values";
    // A bar filling from the bottom is drawn lower by its empty height, from the first value on.
    life.SetPart(1, 3);
    // A third of the 60 pixel height is 20, so 40 are empty: the source starts at 40 and is drawn
    // 40 lower.
    EXPECT_EQ(part(life), (std::vector<int>{40, 100, 40}));
    life.SetPart(3, 3);
    EXPECT_EQ(part(life), (std::vector<int>{0, 100, 0}));
    life.SetPart(1, 0);
    EXPECT_EQ(part(life), (std::vector<int>{0, 100, 0})) << "a maximum of 0 changes nothing";

    // With Part=0 the bar moves instead of being cut: a quarter of the way to EndPos 200 is 50.
    exp.SetPart(1, 4);
    int x = 0, y = 0;
    exp.GetFirstChild()->GetPosition(&x, &y);
    EXPECT_EQ(x, 50) << "a quarter of the way";

    life.SetFractionText(120, 300, '/');
    // The bar is the first child and the label the second.
    KWndWindow* pLabel = life.GetFirstChild()->GetNextSibling();
    ASSERT_NE(pLabel, nullptr);
    EXPECT_FALSE(pLabel->IsEnabled()) << "the mouse reaches the button";
    EXPECT_FALSE(life.GetFirstChild()->IsEnabled());
    char sz[32];
    EXPECT_EQ(static_cast<KWndText*>(pLabel)->GetText(sz, sizeof(sz)), 7);
    EXPECT_STREQ(sz, "120/300");
    life.SetRankText(0);
    static_cast<KWndText*>(pLabel)->GetText(sz, sizeof(sz));
    EXPECT_STREQ(sz, "?");
}

TEST_F(ButtonTest, TheSoundListNamesTheSixSounds)
{
    tq::KeepPaths paths;
    tq::ScratchDir root;
    tq::WriteFileBelow(root.Path(), "Settings\\SoundList.txt", "[Ui]\r\n2=\\sound\\over.wav\r\n6=\\sound\\no.wav\r\n");
    g_SetRootPath(root.Path().c_str());
    ASSERT_EQ(UiLoadSoundList(), 1);
    KWndButton button;
    Make(button, "Plain");
    button.WndProc(WM_MOUSEMOVE, 0, kAt);
    // The file has a key 6, but the six sounds are 0 to 5, so neither this nor -1 sends a request.
    // The one request left is the over sound, number 2.
    UiPlaySoundByIndex(6);
    UiPlaySoundByIndex(-1);
    const std::vector<tq::RecordedCall> calls = m_Core.Calls(tq::CoreShellSlot::OperationRequest);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<std::intptr_t>(calls[0].n[1])), "\\sound\\over.wav");
    // Without a core shell the call must simply return.
    g_pCoreShell = nullptr;
    UiPlaySoundByIndex(2);
    tq::ScratchDir empty;
    g_SetRootPath(empty.Path().c_str());
    EXPECT_EQ(UiLoadSoundList(), 0);
}
// The table entry of a window's virtual slot: g++ gives the destructor (slot 0) two entries.
int Slot(int nSlot)
{
    // Slots are counted with the destructor as one. Its second entry moves all later ones up by
    // one, so slot 13 is table entry 14; this does not hold for slot 0 itself.
    return nSlot + 1;
}

TEST_F(ButtonTest, TheControlsKeepTheSlotsTheyAdd)
{
    NotedButton button;
    Make(button, "Tip");
    // Calls by position in the table, not by name, so a virtual method added or moved ahead of
    // these makes the test fail.
    EXPECT_STREQ(tq::CallSlot<decltype(&KWndButton::GetTipNote)>(&button, Slot(13)), "F1");
    tq::CallSlot<decltype(&KWndButton::OnButtonClick)>(&button, Slot(14));
    EXPECT_EQ(button.m_nClicks, 1);
    char tip[32];
    EXPECT_EQ(tq::CallSlot<decltype(&KWndButton::GetToolTipText)>(&button, Slot(15), tip, int(sizeof(tip))), 10);
    tq::CallSlot<decltype(&KWndButton::ClearToolTipText)>(&button, Slot(16));
    EXPECT_EQ(button.GetToolTipText(tip, sizeof(tip)), 4) << "the note alone";

    KWndText32 label;
    label.SetToolTipText("Gold", 4);
    EXPECT_EQ(tq::CallSlot<decltype(&KWndText::GetTipNote)>(&label, Slot(13)), nullptr);
    // A text control has no click hook between the two, so its tip getter sits at 14, where a
    // button has it at 15.
    EXPECT_EQ(tq::CallSlot<decltype(&KWndText::GetToolTipText)>(&label, Slot(14), tip, int(sizeof(tip))), 4);

    Layout("[Edit]\r\nTip=Name\r\n");
    KWndEdit32 edit;
    edit.Init(Ini(), "Edit");
    EXPECT_EQ(tq::CallSlot<decltype(&KWndEdit::GetTipNote)>(&edit, Slot(13)), nullptr);
    // The reserved hook takes up slot 14 and so keeps the edit's tip getter at 15, as on a button.
    tq::CallSlot<decltype(&KWndEdit::ReservedHook)>(&edit, Slot(14));
    EXPECT_EQ(tq::CallSlot<decltype(&KWndEdit::GetToolTipText)>(&edit, Slot(15), tip, int(sizeof(tip))), 4);
}
}
