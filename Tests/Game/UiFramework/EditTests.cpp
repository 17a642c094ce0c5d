/*
 * Drives the edit box with window messages and checks the text it holds, the messages it sends its
 * parent and what it draws. Make reads a box from a layout, attaches it, gives it the focus and
 * empties the log; Type and Key then send characters and key presses, and Held reads the text
 * back. Probe exposes the inherited caret and scroll position, so a test can tell a wrong view
 * from a wrong text. The log and the draw record both accumulate, so a test clears the one it is
 * about to check before the step under test.
 */
#include "ControlFixture.h"

#include "FakeKeyState.h"
#include "KWndEdit.h"

namespace
{
// An edit box with its view and caret in reach.
template <class Box>
class Probe : public Box
{
public:
    int FirstVisible() const { return this->m_nFirstVisible; }
    // The value -1 means that the rest of the text fits from the first visible byte on.
    int VisibleEnd() const { return this->m_nVisibleEnd; }
    int Caret() const { return this->m_nCaret; }
    int CaretLine() const { return this->m_nCaretLine; }
    unsigned int Background() const { return this->m_uFocusBkColor; }
    bool HasFocus() const { return (this->m_uEditFlags & WNDEDIT_S_FOCUS) != 0; }
};
using Edit32 = Probe<KWndEdit32>;
using Edit80 = Probe<KWndEdit80>;

class EditTest : public ControlTest
{
protected:
    // Attaching comes before the focus and the log is cleared last: focusing a second box makes
    // the first one report UIMSG_EDIT_KILL_FOCUS, which would otherwise sit among the messages a
    // test compares.
    void Make(KWndEdit& edit, const std::string& keys)
    {
        Layout("[Box]\r\n" + keys);
        ASSERT_EQ(edit.Init(Ini(), "Box"), 1);
        m_Parent.AddChild(&edit);
        g_SetFocusWindow(&edit);
        m_Log.clear();
    }
    static std::string Held(const KWndEdit& edit)
    {
        char sz[512];
        const int n = edit.GetText(sz, sizeof(sz), false);
        return n < 0 ? "?" : std::string(sz, n);
    }
    static void Type(KWndEdit& edit, const std::string& text)
    {
        // Through unsigned char the byte 0xE0 is sent as 0xE0; a signed char would be
        // sign-extended to a huge value.
        for (unsigned char c : text)
            edit.WndProc(WM_CHAR, c, 0);
    }
    static int Key(KWndEdit& edit, int nKey) { return edit.WndProc(WM_KEYDOWN, nKey, 0); }
    std::vector<std::string> Strings() const
    {
        std::vector<std::string> texts;
        for (const Text& text : TextsDrawn())
            texts.push_back(text.text);
        return texts;
    }

    tq::FakeKeyState<&g_pfnWndKeyState> m_Keys;
};

TEST_F(EditTest, EachClassAcceptsItsCharacters)
{
    struct Case
    {
        const char* type;
        unsigned int ch;
        bool accepted;
    };
    // Without a Type key the digit passes and letters and the minus sign are refused. Type=1 takes
    // ASCII characters such as the blank and '~' but not 0xE0. Type=2 also takes high bytes such
    // as 0x81 and 0xE0, while 0x80, 127, tab and carriage return are refused.
    const Case cases[] = {
        {"", 'a', false},     {"", 'b', false},      {"", '-', false},     {"", '5', true},
        {"Type=0", '-', false}, {"Type=7", 'a', false}, {"Type=1", 'a', true}, {"Type=1", '~', true},
        {"Type=1", ' ', true}, {"Type=1", 0xE0, false}, {"Type=2", 0xE0, true}, {"Type=2", 0x81, true},
        {"Type=2", 0x80, false}, {"Type=2", 127, false}, {"Type=2", 9, false},   {"Type=2", 13, false},
    };
    for (const Case& c : cases)
    {
        Edit32 edit;
        Make(edit, std::string(c.type) + "\r\n");
        EXPECT_EQ(edit.WndProc(WM_CHAR, c.ch, 0), 1);
        EXPECT_EQ(Held(edit).size(), c.accepted ? 1u : 0u) << c.type << " " << c.ch;
        EXPECT_EQ(Told().size(), c.accepted ? 1u : 0u) << "UIMSG_EDIT_CHANGED only for a change";
    }
    Edit32 ime;
    Make(ime, "Type=2\r\n");
    ime.WndProc(WM_IME_CHAR, 0xB0A1, 0);
    EXPECT_EQ(Held(ime), "\xB0\xA1") << "a double-byte character, lead byte first";
}

TEST_F(EditTest, AFullTextDropsItsEndForWhatIsTypedInTheMiddle)
{
    Edit32 edit;
    Make(edit, "MaxLen=5\r\n");
    Type(edit, "12345");
    Key(edit, VK_LEFT);
    Key(edit, VK_LEFT);
    Key(edit, VK_LEFT);
    // Three steps left put the caret at 2. The 9 goes between "12" and "345", and the 5 falls off
    // because five bytes are the limit; the caret ends behind the 9, at 3.
    Type(edit, "9");
    EXPECT_EQ(Held(edit), "12934");
    EXPECT_EQ(edit.Caret(), 3);
    Key(edit, VK_END);
    m_Log.clear();
    Type(edit, "9");
    EXPECT_EQ(Held(edit), "12934") << "no room after the caret";
    EXPECT_TRUE(Told().empty());
}

TEST_F(EditTest, MaxLenStaysInsideTheBuffer)
{
    struct Case
    {
        const char* keys;
        size_t kept;
    };
    // A KWndEdit32 keeps 31 bytes at most. A missing MaxLen, -1 and 100 give that limit, -5 leaves
    // room for nothing, and 8 is used as it stands.
    const Case cases[] = {{"MaxLen=100\r\n", 31}, {"", 31}, {"MaxLen=-1\r\n", 31}, {"MaxLen=-5\r\n", 0},
                          {"MaxLen=8\r\n", 8}};
    for (const Case& c : cases)
    {
        Edit32 edit;
        Make(edit, c.keys);
        edit.SetText(std::string(40, '7').c_str(), -1);
        EXPECT_EQ(Held(edit).size(), c.kept) << c.keys;
        EXPECT_EQ(edit.Caret(), int(c.kept)) << "the caret at the end";
    }
}

TEST_F(EditTest, TheViewOfOneLineFollowsTheCaret)
{
    Edit32 edit;
    Make(edit, "Type=1\r\nLeft=20\r\nTop=30\r\nWidth=60\r\nFont=12\r\n");
    Type(edit, "abcdefghi");
    EXPECT_EQ(edit.FirstVisible(), 0);
    // Font 12 gives 6 pixels a byte, so 60 pixels hold 10 columns. With nine bytes the caret
    // stands in the last column; the tenth would push it out, so the view jumps to 4, leaving the
    // caret at column 10 - 4 = 6, which is 36 pixels.
    Type(edit, "j");
    EXPECT_EQ(edit.FirstVisible(), 4) << "the caret lands 4 columns inside";
    int x = 0, y = 0;
    edit.GetCaretPosition(&x, &y);
    EXPECT_EQ(x, 36);
    m_Represent.Clear();
    edit.PaintWindow();
    EXPECT_EQ(TextsDrawn(), (std::vector<Text>{{"efghij", 20, 30}, {"|", 20 + 2 + 36 - 6, 30}}));
    Key(edit, VK_HOME);
    EXPECT_EQ(edit.FirstVisible(), 0);
    EXPECT_EQ(edit.VisibleEnd(), -1) << "the rest fits";
    m_Represent.Clear();
    edit.PaintWindow();
    EXPECT_EQ(Strings(), (std::vector<std::string>{"abcdefghij", "|"}));
    Type(edit, "klmno");
    EXPECT_EQ(Held(edit), "klmnoabcdefghij");

    Edit32 narrow;
    Make(narrow, "Width=30\r\n");
    Type(narrow, "123456");
    EXPECT_EQ(narrow.FirstVisible(), 2) << "fewer than 6 columns step by 1";
}

TEST_F(EditTest, EnterGoesToTheParentUnlessCtrlMakesANewLine)
{
    Edit80 line, lines;
    Make(line, "Type=1\r\n");
    Type(line, "ab");
    m_Log.clear();
    Key(line, VK_RETURN);
    EXPECT_EQ(Held(line), "ab");
    EXPECT_EQ(Told(), (std::vector<tq::WindowEvent>{Tell(UIMSG_EDIT_SPECIAL_KEY, line, VK_RETURN)}));

    Make(lines, "Type=1\r\nMultiLine=1\r\nWidth=120\r\nHeight=52\r\n");
    Type(lines, "ab");
    m_Log.clear();
    Key(lines, VK_RETURN);
    EXPECT_EQ(Told(), (std::vector<tq::WindowEvent>{Tell(UIMSG_EDIT_SPECIAL_KEY, lines, VK_RETURN)}));
    m_Log.clear();
    m_Keys.Press(VK_CONTROL);
    Key(lines, VK_RETURN);
    m_Keys.Lift(VK_CONTROL);
    m_Keys.Press(VK_SHIFT);
    Key(lines, VK_RETURN);
    EXPECT_EQ(Held(lines), "ab\n\n");
    EXPECT_EQ(Told(), (std::vector<tq::WindowEvent>{Tell(UIMSG_EDIT_CHANGED, lines), Tell(UIMSG_EDIT_CHANGED, lines)}));
    EXPECT_EQ(lines.CaretLine(), 2);
}

TEST_F(EditTest, KeysTheBoxDoesNotUseGoToTheParent)
{
    Edit32 edit;
    Make(edit, "Type=1\r\n");
    m_Parent.Answer(UIMSG_EDIT_SPECIAL_KEY, 7);
    for (int nKey : {VK_TAB, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN})
        EXPECT_EQ(Key(edit, nKey), 7) << "the parent's answer for " << nKey;
    std::vector<tq::WindowEvent> expected;
    for (int nKey : {VK_TAB, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN})
        expected.push_back(Tell(UIMSG_EDIT_SPECIAL_KEY, edit, nKey));
    EXPECT_EQ(Told(), expected);

    m_Log.clear();
    for (int nKey : {int('A'), int('5'), VK_NUMPAD3, VK_BACK, VK_SPACE, VK_HOME, int('C'), int('V')})
        EXPECT_EQ(Key(edit, nKey), 1) << nKey;
    EXPECT_EQ(Key(edit, VK_F5), 0) << "not handled";
    EXPECT_TRUE(Told().empty());

    // The wheel turns into Up and Down.
    edit.WndProc(WM_MOUSEWHEEL, static_cast<std::uintptr_t>(120) << 16, 0);
    // The high word is a signed 16-bit distance: 0xFF88 is -120, so this one is Down, and a
    // distance of 0 sends nothing.
    edit.WndProc(WM_MOUSEWHEEL, static_cast<std::uintptr_t>(0xFF88) << 16, 0);
    edit.WndProc(WM_MOUSEWHEEL, 0, 0);
    EXPECT_EQ(Told(), (std::vector<tq::WindowEvent>{Tell(UIMSG_EDIT_SPECIAL_KEY, edit, VK_UP),
                                                    Tell(UIMSG_EDIT_SPECIAL_KEY, edit, VK_DOWN)}));
    m_Log.clear();
    edit.WndProc(WM_SYSKEYDOWN, VK_F4, 0);
    EXPECT_EQ(Told(), (std::vector<tq::WindowEvent>{tq::Message("P", WM_SYSKEYDOWN, VK_F4)}));
}

TEST_F(EditTest, TheCaretMovesAndTheKeysDelete)
{
    Edit32 edit;
    Make(edit, "Type=1\r\n");
    Type(edit, "abcd");
    Key(edit, VK_HOME);
    Key(edit, VK_LEFT);
    EXPECT_EQ(edit.Caret(), 0);
    Key(edit, VK_RIGHT);
    Key(edit, VK_DELETE);
    EXPECT_EQ(Held(edit), "acd");
    Type(edit, "\b");
    EXPECT_EQ(Held(edit), "cd");
    Type(edit, "\b");
    EXPECT_EQ(Held(edit), "cd") << "nothing before the caret";
    Key(edit, VK_END);
    Key(edit, VK_RIGHT);
    Key(edit, VK_DELETE);
    EXPECT_EQ(edit.Caret(), 2);
    EXPECT_EQ(Held(edit), "cd");

    edit.Enable(0);
    EXPECT_EQ(g_GetFocusWindow(), nullptr) << "disabling drops the focus";
    EXPECT_EQ(Key(edit, VK_HOME), 0);
    EXPECT_EQ(edit.WndProc(WM_CHAR, 'x', 0), 0);
    EXPECT_EQ(Held(edit), "cd");
}

TEST_F(EditTest, LinesMoveTheCaretUpAndDown)
{
    // 10 columns, 3 rows: "abcdefghij" "klm\n" "nopqrstuvw" "xy"
    Edit80 edit;
    Make(edit, "Type=1\r\nMultiLine=1\r\nWidth=60\r\nHeight=39\r\n");
    edit.SetText("abcdefghijklm\nnopqrstuvwxy", -1);
    EXPECT_EQ(edit.CaretLine(), 3);
    EXPECT_EQ(edit.FirstVisible(), 10) << "the caret's line in view";
    struct Step
    {
        int key, caret, line;
    };
    const Step steps[] = {
        {VK_UP, 16, 2},  {VK_UP, 12, 1},  {VK_UP, 2, 0},   {VK_DOWN, 12, 1}, {VK_DOWN, 16, 2},
        {VK_DOWN, 26, 3}, {VK_DOWN, 26, 3}, {VK_HOME, 0, 0}, {VK_DOWN, 10, 0}, {VK_DOWN, 13, 1}, {VK_END, 26, 3},
    };
    for (const Step& s : steps)
    {
        const int nKey = s.key;
        EXPECT_EQ(Key(edit, nKey), 1);
        EXPECT_EQ(edit.Caret(), s.caret) << "key " << s.key;
        EXPECT_EQ(edit.CaretLine(), s.line) << "key " << s.key;
    }
    Key(edit, VK_HOME);
    EXPECT_EQ(edit.FirstVisible(), 0);
    m_Log.clear();
    Key(edit, VK_UP);
    EXPECT_EQ(Told(), (std::vector<tq::WindowEvent>{Tell(UIMSG_EDIT_SPECIAL_KEY, edit, VK_UP)}))
        << "Up in the first line";

    // Down on the empty line after a final line feed stays at the end.
    edit.SetText("ab\n", -1);
    EXPECT_EQ(edit.CaretLine(), 1);
    // The line feed ends row 0, so position 3 is the start of an empty row 1; there is no row
    // below, and Up goes to column 0 of row 0.
    Key(edit, VK_DOWN);
    EXPECT_EQ(edit.Caret(), 3);
    Key(edit, VK_UP);
    EXPECT_EQ(edit.Caret(), 0);
}

TEST_F(EditTest, ABoxOfLinesDrawsItsRowsAndTheCaret)
{
    Edit80 edit;
    Make(edit, "Type=1\r\nMultiLine=1\r\nLeft=10\r\nTop=20\r\nWidth=60\r\nHeight=26\r\n");
    // Two rows of 13 pixels fit. The text fills rows starting at 0 and 10, and the caret at 14
    // needs a third, so the view begins at 10 and the caret is drawn at 20 + 13 = 33.
    edit.SetText("abcdefghijklm\n", -1);
    EXPECT_EQ(edit.FirstVisible(), 10) << "a full box scrolls to show the line after the line feed";
    m_Represent.Clear();
    edit.PaintWindow();
    EXPECT_EQ(TextsDrawn(), (std::vector<Text>{{"klm\n", 10, 20}, {"|", 10 - 6 + 2, 33}}));
    EXPECT_EQ(m_Represent.Log().OfSlot(4)[0].n[5], 60) << "the box's width as line width";
    Key(edit, VK_LEFT);
    EXPECT_EQ(edit.FirstVisible(), 10);
    m_Represent.Clear();
    edit.PaintWindow();
    EXPECT_EQ(TextsDrawn(), (std::vector<Text>{{"klm\n", 10, 20}, {"|", 10 + 2 * 6 + 2, 20}}));
    Key(edit, VK_HOME);
    m_Represent.Clear();
    edit.PaintWindow();
    EXPECT_EQ(TextsDrawn(),
              (std::vector<Text>{{"abcdefghij", 10, 20}, {"|", 10 - 6 + 2, 20}, {"klm\n", 10, 33}}));
}

TEST_F(EditTest, ThePasswordIsShownAsStars)
{
    Edit32 edit;
    // Password overrides MultiLine, so the stars stay on one line. Five bytes are drawn in pieces
    // of at most two, each 12 pixels further on: 5, 17, 29.
    Make(edit, "Type=1\r\nPassword=1\r\nMultiLine=1\r\nLeft=5\r\nTop=7\r\nWidth=120\r\n");
    Type(edit, "s3cr3");
    m_Represent.Clear();
    edit.PaintWindow();
    EXPECT_EQ(TextsDrawn(), (std::vector<Text>{{"**", 5, 7}, {"**", 17, 7}, {"*", 29, 7}, {"|", 5 + 2 + 30 - 6, 7}}))
        << "one line, one star a byte";
    for (const tq::RecordedCall& call : m_Represent.Log().All())
        for (const std::string& s : call.s)
            EXPECT_EQ(s.find("s3cr3"), std::string::npos) << "the password reaches the renderer";
}

TEST_F(EditTest, TheBackgroundNeedsAColourOrAnAlpha)
{
    struct Case
    {
        const char* keys;
        unsigned int colour;
    };
    // The alpha ends up in the top byte, as 0 for 255 and 0x0F for 128. A colour of 0 stands for
    // no background, which is why plain black draws nothing and black with alpha 128 does.
    const Case cases[] = {
        {"", 0},
        {"FocusBKColor=0,0,0\r\n", 0},
        {"FocusBKColor=0,0,0\r\nFocusBKColorAlpha=128\r\n", 0x0F000000},
        {"FocusBKColor=1,2,3\r\n", 0x00010203},
        {"FocusBKColor=1,2,3\r\nFocusBKColorAlpha=255\r\n", 0x00010203},
        {"FocusBKColor=1,2,3\r\nFocusBKColorAlpha=300\r\n", 0x16010203},
    };
    for (const Case& c : cases)
    {
        Edit32 edit;
        Make(edit, std::string("Left=10\r\nTop=20\r\nWidth=60\r\nHeight=13\r\n") + c.keys);
        EXPECT_EQ(edit.Background(), c.colour) << c.keys;
        m_Represent.Clear();
        edit.PaintWindow();
        const std::vector<KDrawLine> boxes = Drawn<KDrawLine>(DRAW_GENRE_FILL_RECT);
        ASSERT_EQ(boxes.size(), c.colour ? 1u : 0u) << c.keys;
        if (!boxes.empty())
        {
            // The fill begins 2 pixels left of the box, 10 - 2 = 8, and ends at 10 + 60 = 70 and
            // 20 + 13 = 33.
            EXPECT_EQ((std::vector<int>{boxes[0].x1, boxes[0].y1, boxes[0].x2, boxes[0].y2}),
                      (std::vector<int>{8, 20, 70, 33}));
        }
    }
    Edit32 shadow, plain;
    Make(shadow, "FocusBKColor=1,2,3\r\nShadow=1\r\n");
    Make(plain, "FocusBKColor=1,2,3\r\n");
    g_SetFocusWindow(nullptr);
    m_Represent.Clear();
    shadow.PaintWindow();
    plain.PaintWindow();
    EXPECT_EQ(Drawn<KDrawLine>(DRAW_GENRE_FILL_RECT).size(), 1u) << "without the focus only a shadowed box";
}

TEST_F(EditTest, TheCaretBlinksOverSeventeenPaints)
{
    Edit32 edit;
    Make(edit, "");
    std::string shown;
    // The blink counts paints, not time: 10 with the caret, then 7 without, so 34 paints are two
    // full rounds. The box is empty, so a text drawn can only be the caret.
    for (int n = 0; n < 34; ++n)
    {
        m_Represent.Clear();
        edit.PaintWindow();
        shown += TextsDrawn().empty() ? '.' : '|';
    }
    EXPECT_EQ(shown, "||||||||||.......||||||||||.......");
    g_SetFocusWindow(nullptr);
    m_Represent.Clear();
    edit.PaintWindow();
    EXPECT_TRUE(TextsDrawn().empty()) << "no caret without the focus";
}

TEST_F(EditTest, GetTextTrimsBlanksAndNeedsRoomForTheTerminator)
{
    Edit32 edit;
    Make(edit, "Type=1\r\n");
    edit.SetText("  abc ", -1);
    char sz[8];
    // Trimmed, the text is 3 bytes and needs 4; untrimmed it is 6 and needs 7. Too little room
    // gives -1 instead of a cut text, and a null buffer gives 0.
    EXPECT_EQ(edit.GetText(sz, 4, true), 3);
    EXPECT_STREQ(sz, "abc");
    EXPECT_EQ(edit.GetText(sz, 3, true), -1);
    EXPECT_EQ(edit.GetText(sz, 6, false), -1);
    EXPECT_EQ(edit.GetText(sz, 7, false), 6);
    EXPECT_EQ(edit.GetText(nullptr, 7, false), 0);
    edit.SetText("   ", -1);
    EXPECT_EQ(edit.GetText(sz, 1, true), 0);

    edit.SetIntText(-1234);
    EXPECT_EQ(edit.GetIntNumber(), -1234);
    m_Log.clear();
    edit.ClearText(true);
    EXPECT_EQ(Held(edit), "");
    EXPECT_EQ(Told(), (std::vector<tq::WindowEvent>{Tell(UIMSG_EDIT_CHANGED, edit)}));
    // KWndEdit on its own holds no text: what is set is dropped and both calls return 0.
    KWndEdit bare;
    bare.SetText("x", -1);
    EXPECT_EQ(bare.GetText(sz, 8, false), 0);
    EXPECT_EQ(bare.InsertString("x", -1), 0);
}

TEST_F(EditTest, InsertStringTypesAtTheCaretWithoutTellingTheParent)
{
    Edit32 digits, text;
    Make(digits, "MaxLen=5\r\n");
    // Of the five bytes the first four are taken, "1a2b", and the letters are dropped. The return
    // value is 1 when something changed and 0 when no byte was accepted.
    EXPECT_EQ(digits.InsertString("1a2b3", -1), 1);
    EXPECT_EQ(Held(digits), "12") << "at most MaxLen - 1 bytes taken, wrong classes dropped";
    EXPECT_EQ(digits.InsertString("\b9x", 2), 1);
    EXPECT_EQ(Held(digits), "19") << "a backspace byte deletes";
    EXPECT_EQ(digits.InsertString("\xE0", -1), 0);
    Make(text, "Type=2\r\n");
    EXPECT_EQ(text.InsertString("\xE0\x80x", -1), 1);
    EXPECT_EQ(Held(text), "\xE0x");
    EXPECT_TRUE(Told().empty());
}

TEST_F(EditTest, AClickTakesTheFocusAndIsReported)
{
    Edit32 a, b;
    Make(a, "Width=60\r\n");
    Make(b, "Width=60\r\n");
    EXPECT_EQ(g_GetFocusWindow(), &b);
    EXPECT_EQ(a.WndProc(WM_LBUTTONDOWN, MK_LBUTTON, UiMouseParam(3, 4)), 0);
    EXPECT_EQ(g_GetFocusWindow(), &a);
    EXPECT_TRUE(a.HasFocus());
    EXPECT_FALSE(b.HasFocus());
    b.WndProc(WM_RBUTTONDOWN, MK_RBUTTON, UiMouseParam(5, 6));
    // The old box reports losing the focus before the new one reports the click, and a right click
    // moves the focus too.
    EXPECT_EQ(Told(), (std::vector<tq::WindowEvent>{Tell(UIMSG_EDIT_KILL_FOCUS, b), Tell(UIMSG_EDIT_LCLICK, a, UiMouseParam(3, 4)),
                                                    Tell(UIMSG_EDIT_KILL_FOCUS, a),
                                                    Tell(UIMSG_EDIT_RCLICK, b, UiMouseParam(5, 6))}));
    b.Hide();
    EXPECT_EQ(g_GetFocusWindow(), nullptr);
    EXPECT_FALSE(b.HasFocus());
}

TEST_F(EditTest, AShortOrNarrowBoxHoldsOneCharacter)
{
    struct Case
    {
        const char* keys;
        int w, h;
    };
    // The least size is one character: 6 pixels wide for a single byte, 12 with Type=2, whose
    // characters may take two bytes, and 13 high. A box that is larger already keeps its size.
    const Case cases[] = {
        {"Width=4\r\nHeight=4\r\n", 6, 13},
        {"Width=4\r\nType=2\r\n", 12, 13},
        {"Width=4\r\nFont=7\r\n", 6, 13},
        {"Width=100\r\nHeight=40\r\nFont=16\r\n", 100, 40},
    };
    for (const Case& c : cases)
    {
        Edit32 edit;
        Make(edit, c.keys);
        int w = 0, h = 0;
        edit.GetSize(&w, &h);
        EXPECT_EQ((std::vector<int>{w, h}), (std::vector<int>{c.w, c.h})) << c.keys;
    }
    Edit32 large;
    Make(large, "Width=100\r\nFont=16\r\n");
    Type(large, "12");
    int x = 0;
    large.GetCaretPosition(&x, nullptr);
    EXPECT_EQ(x, 16) << "half the font a byte";
}
}
