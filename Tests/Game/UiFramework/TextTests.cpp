/*
 * Checks KWndText labels: the number formatters, cutting to the buffer, loading from a layout,
 * painting, line counting, tips and mouse handling. Stored text is read back through Held, and
 * painted text through EncodedDrawn, which takes the recorded draw calls of slot 5 with their
 * parameters. The positions rest on the 12-point font that SetUp loads, with 6 pixels a byte and
 * rows of 13 pixels. Texts are encoded bytes that can contain zeros, so they are compared by
 * length and not as C strings.
 */
#include "ControlFixture.h"

#include <functional>

#include "EncodedText.h"
#include "KWndText.h"
#include "TextBytes.h"
#include "UiTextCut.h"

namespace
{
class TextTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_Represent.LoadFont("font", 1, 12);
    }

    // The text the label holds now.
    static std::string Held(const KWndText& label)
    {
        // Must stay larger than the text of the labels tested, because GetText returns the size
        // needed when the buffer is too small, and that number would then be taken as a length.
        char sz[512];
        const int n = label.GetText(sz, sizeof(sz));
        return std::string(sz, n);
    }
    struct Encoded
    {
        std::string text;
        KTextOutParam param;
    };
    std::vector<Encoded> EncodedDrawn() const
    {
        std::vector<Encoded> drawn;
        // The text and its parameters are copied out of the log, so the result stays good after
        // the log is cleared.
        for (const tq::RecordedCall& call : m_Represent.Log().OfSlot(5))
            drawn.push_back({call.s[0], call.As<KTextOutParam>(1)});
        return drawn;
    }
};

// A label with its line position in reach.
class ScrolledLabel : public KWndText256
{
public:
    int  FirstLine() const { return m_nFirstLine; }
    void SetFirstLine(int n) { m_nFirstLine = n; }
};

TEST_F(TextTest, TheFormattersWriteTheGamesNumbers)
{
    using Format = std::function<void(KWndText&)>;
    // Static, so that the lambdas in the table can use it without a capture.
    static const std::string s_Points = tq::Tcvn3(u8"điểm");
    struct Case
    {
        Format format;
        const char* expected;   // readable; the label holds TCVN3
    };
    // Amounts split at 10000: 250003 is 25 vạn and 3. Much larger money is grouped with dots and
    // its rest padded to four digits, or left out when zero, so 12340056 ends in 0056.
    // SetHundredthsText drops trailing zeros, 1250 giving 12.5%, and puts the given sign in front.
    // SetPairText writes its first character in place of a zero. A rank of 0 or 100 shows a
    // question mark, and currency numbers outside the known ones fall back to lượng.
    const Case cases[] = {
        {[](KWndText& t) { t.SetMoneyText(9999); }, u8"9999 lượng"},
        {[](KWndText& t) { t.SetMoneyText(10000); }, u8"1 vạn 0"},
        {[](KWndText& t) { t.SetMoneyText(250003); }, u8"25 vạn 3"},
        {[](KWndText& t) { t.SetMoneyText(10000000); }, u8"1000 vạn 0"},
        {[](KWndText& t) { t.SetMoneyText(12340000); }, u8"1.234 vạn"},
        {[](KWndText& t) { t.SetMoneyText(12340056); }, u8"1.234 vạn 0056"},
        {[](KWndText& t) { t.SetMoneyText(2147483647); }, u8"214.748 vạn 3647"},
        {[](KWndText& t) { t.SetTenThousandText(123456, false); }, u8"12 vạn 3456"},
        {[](KWndText& t) { t.SetTenThousandText(123456, true); }, u8"12 vạn"},
        {[](KWndText& t) { t.SetTenThousandText(120000, false); }, u8"12 vạn"},
        {[](KWndText& t) { t.SetTenThousandText(9999, false); }, "9999"},
        {[](KWndText& t) { t.SetLargeNumberText(123456, false, s_Points.c_str()); }, u8"12 vạn 3456 điểm"},
        {[](KWndText& t) { t.SetLargeNumberText(123456, true, s_Points.c_str()); }, u8"12 vạn điểm"},
        {[](KWndText& t) { t.SetLargeNumberText(120000, false, s_Points.c_str()); }, u8"12 vạn"},
        {[](KWndText& t) { t.SetLargeNumberText(55, false, s_Points.c_str()); }, u8"55 điểm"},
        {[](KWndText& t) { t.SetGroupedIntText(999); }, "999"},
        {[](KWndText& t) { t.SetGroupedIntText(1000); }, "1.000"},
        {[](KWndText& t) { t.SetGroupedIntText(1234567); }, "1.234.567"},
        {[](KWndText& t) { t.SetGroupedIntText(123456); }, " 123.456"},
        {[](KWndText& t) { t.SetHundredthsText(1250, 0); }, "12.5%"},
        {[](KWndText& t) { t.SetHundredthsText(1200, 0); }, "12%"},
        {[](KWndText& t) { t.SetHundredthsText(5, 0); }, "0.05%"},
        {[](KWndText& t) { t.SetHundredthsText(50, '+'); }, "+0.5%"},
        {[](KWndText& t) { t.SetHundredthsText(1000, '+'); }, "+10%"},
        {[](KWndText& t) { t.SetHundredthsText(0, 0); }, "0%"},
        {[](KWndText& t) { t.SetRankText(0, false); }, "?"},
        {[](KWndText& t) { t.SetRankText(100, false); }, "?"},
        {[](KWndText& t) { t.SetRankText(100, true); }, "?"},
        {[](KWndText& t) { t.SetRankText(0, true); }, u8"Hạng ?"},
        {[](KWndText& t) { t.SetRankText(5, true); }, u8"Hạng 5"},
        {[](KWndText& t) { t.SetRankText(5, false); }, "5"},
        {[](KWndText& t) { t.SetPlainIntText(-12); }, "-12"},
        {[](KWndText& t) { t.SetIntText(7, '%'); }, "7%"},
        {[](KWndText& t) { t.SetIntText(7, 0); }, "7"},
        {[](KWndText& t) { t.SetOptionalIntText(-1, 0); }, ""},
        {[](KWndText& t) { t.SetOptionalIntText(-1, '%'); }, "-1%"},
        {[](KWndText& t) { t.SetOptionalIntText(3, 0); }, "3"},
        {[](KWndText& t) { t.SetFractionText(120, 300, '/'); }, "120/300"},
        {[](KWndText& t) { t.SetPairText(3, 4, '-', ':'); }, "3:4"},
        {[](KWndText& t) { t.SetPairText(0, 4, '-', ':'); }, "-:4"},
        {[](KWndText& t) { t.SetPairText(3, 0, '-', ':'); }, "3:-"},
        {[](KWndText& t) { t.SetPairText(0, 0, '-', ':'); }, "-:-"},
        {[](KWndText& t) { t.SetCurrencyText(5, 1); }, "5 xu"},
        {[](KWndText& t) { t.SetCurrencyText(5, 2); }, u8"5 p.duyên"},
        {[](KWndText& t) { t.SetCurrencyText(5, 3); }, u8"5 d.vọng"},
        {[](KWndText& t) { t.SetCurrencyText(5, 4); }, u8"5 t.lũy"},
        {[](KWndText& t) { t.SetCurrencyText(5, 5); }, u8"5 vinh dự"},
        {[](KWndText& t) { t.SetCurrencyText(5, 6); }, u8"5 c.hiến"},
        {[](KWndText& t) { t.SetCurrencyText(5, 7); }, u8"5 điểm hoạt động"},
        {[](KWndText& t) { t.SetCurrencyText(5, 0); }, u8"5 lượng"},
        {[](KWndText& t) { t.SetCurrencyText(5, 8); }, u8"5 lượng"},
        {[](KWndText& t) { t.SetCurrencyName(1); }, "Xu"},
        {[](KWndText& t) { t.SetCurrencyName(7); }, u8"đ.h.động"},
        {[](KWndText& t) { t.SetCurrencyName(8); }, u8"vạn"},
        {[](KWndText& t) { t.SetCurrencyName(9); }, u8"Xu khóa"},
        {[](KWndText& t) { t.SetCurrencyName(10); }, u8"lượng"},
        {[](KWndText& t) { t.SetCurrencyName(-1); }, u8"lượng"},
    };
    for (const Case& c : cases)
    {
        KWndText80 label;
        // The old text proves that each formatter replaces what was there, above all the one
        // expected to leave an empty label.
        label.SetText("old", -1);
        c.format(label);
        // The table is readable UTF-8, so it is converted to the label's encoding before
        // comparing.
        EXPECT_EQ(Held(label), tq::Tcvn3(c.expected)) << c.expected;
    }
}

TEST_F(TextTest, ATextLongerThanTheBufferIsCutOnABoundary)
{
    KWndText32 label;
    EXPECT_EQ(label.SetText(std::string(40, 'x').c_str(), -1), 0);
    // The buffer of 32 holds 31 characters and the terminator, yet a text that has to be cut is
    // cut at 30, so 40 characters keep fewer than 31 do.
    EXPECT_EQ(Held(label), std::string(30, 'x'));
    label.SetText(std::string(31, 'y').c_str(), -1);
    EXPECT_EQ(Held(label), std::string(31, 'y')) << "31 characters fit whole";
    label.SetText("abcdef", 3);
    EXPECT_EQ(Held(label), "abc");

    // A colour code (4 bytes) that the cut would split goes whole, with its operands.
    const std::string coloured = std::string(28, 'a') + "\x02\x10\x20\x30" + "bbbbbbbb";
    label.SetText(coloured.c_str(), -1);
    // The code fills bytes 28 to 31 and the cut falls at 30, inside it, so the text ends at 28.
    EXPECT_EQ(Held(label), std::string(28, 'a'));
    label.SetText(coloured.c_str(), 30);
    EXPECT_EQ(Held(label), std::string(28, 'a')) << "a length that ends inside the code";
    // So does a double-byte character of the code page.
    tq::Restore<unsigned int> page(g_uUiTextCodePage);
    g_uUiTextCodePage = 936;
    // The pair sits at bytes 29 and 30, across the cut. The "cc" is a literal of its own because c
    // is a hex digit and would be read as part of the \xFB escape.
    const std::string wide = std::string(29, 'a') + "\xC3\xFB" + "cc";
    label.SetText(wide.c_str(), -1);
    EXPECT_EQ(Held(label), std::string(29, 'a'));

    char small[4];
    // 29 bytes are held, and the terminator makes 30.
    EXPECT_EQ(label.GetText(small, sizeof(small)), 30) << "the size needed";
    EXPECT_EQ(label.GetText(nullptr, 10), 0);
    label.SetText(nullptr, 0);
    EXPECT_EQ(Held(label), "");
}

TEST_F(TextTest, WithoutARendererOrBufferTheSettersDoNothing)
{
    KWndText32 label;
    label.SetText("kept", -1);
    // The renderer is removed after "kept" is stored, since storing a text needs it.
    g_pRepresentShell = nullptr;
    label.SetMoneyText(5);
    label.SetText("other", -1);
    EXPECT_EQ(Held(label), "kept");
    // The base class brings no buffer of its own, so there is nothing to read back.
    KWndText bare;
    bare.SetText("x", -1);
    char sz[8];
    EXPECT_EQ(bare.GetText(sz, sizeof(sz)), 0);
}

TEST_F(TextTest, TheLayoutSetsAlignmentColoursTextAndTip)
{
    Layout("[Label]\r\nLeft=10\r\nTop=20\r\nWidth=100\r\nHeight=30\r\nHAlign=2\r\nVAlign=1\r\nFont=12\r\n"
           "Color=1,2,3\r\nText=Ten bytes!\r\nTip=<color=Red>Hi\r\n"
           "[Plain]\r\nWidth=100\r\nHeight=30\r\nText=" + std::string(40, 'z') + "\r\n"
           "[Centre]\r\nWidth=100\r\nHeight=31\r\nHAlign=1\r\nVAlign=2\r\nText=abcd\r\n"
           "[Wide]\r\nWidth=50\r\nHAlign=2\r\nText=" + std::string(20, 'w') + "\r\n");
    KWndText32 label, plain, centre, wide;
    ASSERT_EQ(label.Init(Ini(), "Label"), 1);
    plain.Init(Ini(), "Plain");
    centre.Init(Ini(), "Centre");
    wide.Init(Ini(), "Wide");
    // A text from the layout is cut by the same rule as one from SetText, from 40 characters to
    // 30.
    EXPECT_EQ(Held(plain), std::string(30, 'z'));

    m_Represent.Clear();
    for (KWndText* p : {static_cast<KWndText*>(&label), static_cast<KWndText*>(&centre), static_cast<KWndText*>(&wide)})
        p->PaintWindow();
    const std::vector<Encoded> drawn = EncodedDrawn();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].text, "Ten bytes!");
    // The text is 60 wide, which leaves 40 of the width of 100, added to the label's left of 10.
    EXPECT_EQ(drawn[0].param.x, 10 + 40) << "right-aligned: width - 10 bytes of 6 pixels";
    EXPECT_EQ(drawn[0].param.y, 20 + (30 - 13) / 2);
    EXPECT_EQ(drawn[0].param.colour, 0xFF010203u);
    EXPECT_EQ(drawn[0].param.borderColour, 0xFF000000u);
    EXPECT_EQ(drawn[0].param.z, TEXT_Z_SCREEN);
    EXPECT_EQ(drawn[0].param.lineLimit, 1);
    EXPECT_EQ(drawn[0].param.pictureAlign, 1);
    // Four bytes are 24 pixels wide, so centring starts the text at 38; VAlign=2 then sets the
    // 13-pixel row against the bottom of 31, at 18.
    EXPECT_EQ(drawn[1].param.x, (100 - 24) / 2);
    EXPECT_EQ(drawn[1].param.y, 31 - 13);
    // 20 bytes take 120 pixels, and 50 - 120 would start the text at -70, outside the label.
    EXPECT_EQ(drawn[2].param.x, 0) << "a right-aligned text wider than the label starts at its left";
    EXPECT_EQ(m_Represent.Log().OfSlot(5)[0].n[2], 100) << "the line width";

    char tip[64];
    const int n = label.GetToolTipText(tip, sizeof(tip));
    // The colour tag becomes the byte 2 and three colour bytes. Two of these are zero, so the
    // expected value has to be built with its full length.
    EXPECT_EQ(std::string(tip, n), tq::Bytes("\x02\xFF\x00\x00Hi")) << "the tip is kept encoded";
}

TEST_F(TextTest, AMultiLineLabelCountsItsLinesAndKeepsItsFirstLineForTheSameText)
{
    Layout("[Lines]\r\nWidth=60\r\nHeight=39\r\nMultiLine=1\r\n");
    ScrolledLabel label;
    label.Init(Ini(), "Lines");
    // A width of 60 at 6 pixels a byte gives 10 bytes a line, so 20 bytes make 2 lines; SetText
    // returns that count.
    EXPECT_EQ(label.SetText("0123456789abcdefghij", -1), 2) << "10 bytes a line";
    label.SetFirstLine(1);
    // Setting an equal text again keeps the scroll position, so a label refreshed with unchanged
    // text does not jump back to the top.
    EXPECT_EQ(label.SetText("0123456789abcdefghij", -1), 2);
    EXPECT_EQ(label.FirstLine(), 1) << "the same text again";
    m_Represent.Clear();
    label.PaintWindow();
    ASSERT_EQ(EncodedDrawn().size(), 1u);
    EXPECT_EQ(EncodedDrawn()[0].param.firstLine, 1);
    EXPECT_EQ(EncodedDrawn()[0].param.lineLimit, 3) << "39 / 13 rows";
    EXPECT_EQ(label.SetText("short", -1), 1);
    EXPECT_EQ(label.FirstLine(), 0) << "a different text starts at the top";
}

TEST_F(TextTest, OnlyTheGamesFontSizesAreTaken)
{
    KWndText32 label;
    // A refused size leaves the current one in place, here the starting size of 12.
    for (int n : {11, 15, 0, 7})
    {
        label.SetFontSize(n);
        EXPECT_EQ(label.GetFontSize(), 12) << n;
    }
    label.SetFontSize(16);
    EXPECT_EQ(label.GetFontSize(), 16);
}

TEST_F(TextTest, ALabelSwallowsClicksAndShowsItsTip)
{
    KWndText32 label;
    m_Parent.AddChild(&label);
    // The length of 4 keeps "Gold" out of the longer string, which the clone's tip shows at the
    // end.
    label.SetToolTipText("Gold of the bag", 4);
    // Both presses are handled in the label itself: they return 0 and nothing is reported.
    EXPECT_EQ(label.WndProc(WM_LBUTTONDOWN, 0, UiMouseParam(5, 5)), 0);
    EXPECT_EQ(label.WndProc(WM_RBUTTONDOWN, 0, UiMouseParam(5, 5)), 0);
    EXPECT_TRUE(Told().empty()) << "no drag, no right-button note";
    label.WndProc(WM_MOUSEHOVER, 0, UiMouseParam(5, 5));
    EXPECT_TRUE(KMouseOverWnd::IsOwner(&label, 0));
    label.WndProc(UIMSG_MOUSE_LEAVE, 0, 0);
    EXPECT_FALSE(KMouseOverWnd::IsOwner(&label, 0));

    KWndText32 copy;
    label.SetTextColor(0xFF112233);
    // The copy takes over the tip, so it can be read from a label that was never given one.
    label.Clone(&copy);
    char tip[16];
    EXPECT_EQ(std::string(tip, copy.GetToolTipText(tip, sizeof(tip))), "Gold");
}
}
