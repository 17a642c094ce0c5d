/*
 * Checks how DrawEncodedTextLines and LocateEncodedTextPos lay out text that carries colour,
 * border and picture codes. A test builds a byte string with the code helpers, and the fixture
 * puts it in a cursor and passes it on with m_Param. The recording font and sink log the calls
 * they get, which Runs, Borders and Pictures turn into lists to compare. m_Param and the logs last
 * for a whole test, so a later case has to clear the font and set again what it depends on. At
 * size 12 a character is 6 pixels wide and a row 12 high, which the expected coordinates rest on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EncodedTextLines.h"
#include "RecordingFont.h"
#include "RecordingInlinePicSink.h"
#include "TestSupport.h"
#include "iRepresentShell.h"

namespace
{
std::string Colour(unsigned char r, unsigned char g, unsigned char b)
{
    // Built from a list of characters, so a zero component stays in the string; a literal read up
    // to its terminator would end there.
    return std::string{'\x02', static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
}
std::string Border(unsigned char r, unsigned char g, unsigned char b)
{
    return std::string{'\x04', static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
}
const std::string kRestore = "\x03";
const std::string kBorderRestore = "\x05";
std::string Picture(unsigned short number)
{
    // The number follows the code low byte first: 7 becomes 06 07 00 and 300 becomes 06 2C 01.
    return std::string{'\x06', static_cast<char>(number & 0xFF), static_cast<char>(number >> 8)};
}

// One run the font was asked to draw.
struct TextRun
{
    std::string text;
    long long x, y;
    unsigned colour;
    bool operator==(const TextRun& other) const
    {
        return text == other.text && x == other.x && y == other.y && colour == other.colour;
    }
};

// Lets a failed comparison print the runs readably. The stream goes back to decimal at the end, or
// the coordinates of the next run would come out in hex.
std::ostream& operator<<(std::ostream& out, const TextRun& run)
{
    return out << '"' << run.text << "\" at " << run.x << "," << run.y << " colour " << std::hex << run.colour
               << std::dec;
}

// The alpha is 80 and not FF, so a test can tell whether a colour code keeps the alpha of the base
// colour.
const unsigned kText = 0x80112233;
const unsigned kBorder = 0xFF445566;

class TextLayout : public ::testing::Test
{
protected:
    // m_Sink is built from the global before the body points it at m_Picture. It is declared after
    // m_Picture and so destroyed before it.
    TextLayout() : m_Sink(g_pInlinePicSink)
    {
        g_pInlinePicSink = &m_Picture;
        m_Param.z = TEXT_Z_SCREEN;
        m_Param.lineLimit = 100;
        m_Param.colour = kText;
        m_Param.borderColour = kBorder;
    }

    // Draws the text with a line limit in half-font units (0: none) at font size 12.
    int Draw(const std::string& text, int limit = 0)
    {
        // A fresh cursor for each call, so every drawing starts at the first byte of the text.
        KTextCursor cursor;
        cursor.Init(text.data(), static_cast<int>(text.size()), limit);
        return DrawEncodedTextLines(cursor, &m_Font, 12, m_Param);
    }
    // Returns the byte position for the point, using the same size and m_Param as Draw, so both
    // work on the same layout.
    int Locate(const std::string& text, int x, int y, int limit = 0)
    {
        KTextCursor cursor;
        cursor.Init(text.data(), static_cast<int>(text.size()), limit);
        return LocateEncodedTextPos(cursor, x, y, &m_Font, 12, m_Param);
    }
    std::vector<TextRun> Runs() const
    {
        std::vector<TextRun> runs;
        // Argument 0 of the string list is the text; x, y and colour are the numbers 1 to 3 of the
        // recorded call.
        for (const tq::RecordedCall& call : m_Font.Log().OfSlot(tq::RecordingFont::SLOT_DRAW_TEXT))
            runs.push_back({call.s[0], call.n[1], call.n[2], static_cast<unsigned>(call.n[3])});
        return runs;
    }
    std::vector<unsigned> Borders() const
    {
        std::vector<unsigned> colours;
        for (const tq::RecordedCall& call : m_Font.Log().OfSlot(tq::RecordingFont::SLOT_SET_BORDER_COLOR))
            colours.push_back(static_cast<unsigned>(call.n[0]));
        return colours;
    }
    // The pictures drawn: number, x, y.
    std::vector<std::vector<long long>> Pictures() const
    {
        std::vector<std::vector<long long>> pictures;
        for (const tq::RecordedCall& call : m_Picture.Drawn())
            pictures.push_back(call.n);
        return pictures;
    }
    // Empties the font only. Pictures drawn earlier stay in m_Picture, so a test that compares
    // Pictures() again needs a new sink.
    void Clear() { m_Font.Clear(); }

    tq::RecordingFont m_Font{12, 13};
    tq::RecordingInlinePicSink m_Picture;
    tq::Restore<IInlinePicEngineSink*> m_Sink;
    KTextOutParam m_Param = {};
};

TEST_F(TextLayout, CodesAloneDrawNothing)
{
    // The line count is 0 here too, so codes without a character do not make a line.
    EXPECT_EQ(Draw(Colour(1, 2, 3) + kRestore + Border(4, 5, 6) + kBorderRestore), 0);
    EXPECT_TRUE(Runs().empty());
    EXPECT_EQ(Draw(""), 0);
    EXPECT_TRUE(Runs().empty());
}

TEST_F(TextLayout, ColourCodesSplitRunsAndRestoresGoBackOneColour)
{
    // The second restore has no colour left to go back to, and the text stays in the base colour.
    // The colour code gives only red, green and blue: FF0000 becomes 80FF0000 with the alpha of
    // kText.
    EXPECT_EQ(Draw("ab" + Colour(255, 0, 0) + "cd" + kRestore + "ef" + kRestore + "gh"), 1);
    const std::vector<TextRun> expected = {
        {"ab", 0, 0, kText}, {"cd", 12, 0, 0x80FF0000}, {"ef", 24, 0, kText}, {"gh", 36, 0, kText}};
    EXPECT_EQ(Runs(), expected);
    // Border codes go to the font as they come; a restore gives back the one before.
    Clear();
    Draw("a" + Border(0, 255, 0) + "b" + kBorderRestore + "c");
    EXPECT_EQ(Borders(), (std::vector<unsigned>{0xFF00FF00, kBorder}));
    EXPECT_EQ(Runs().size(), 3u);
}

TEST_F(TextLayout, LinesBreakAtTheLimitAndBeforeACharacterThatMayNotStartOne)
{
    // Limit 10 is ten characters of 6 pixels, so the eleventh starts the next row at y 12.
    EXPECT_EQ(Draw("aaaaaaaaaaa", 10), 2);
    EXPECT_EQ(Runs(), (std::vector<TextRun>{{"aaaaaaaaaa", 0, 0, kText}, {"a", 0, 12, kText}}));
    Clear();
    // The bracket may not begin a line, so the a in front of it moves down as well.
    EXPECT_EQ(Draw("aaaaaaaa)b", 10), 2);
    EXPECT_EQ(Runs(), (std::vector<TextRun>{{"aaaaaaa", 0, 0, kText}, {"a)b", 0, 12, kText}}));
    // A line feed breaks a line; one that ends the text adds none.
    Clear();
    EXPECT_EQ(Draw("ab\ncd\n"), 2);
    EXPECT_EQ(Runs(), (std::vector<TextRun>{{"ab", 0, 0, kText}, {"cd", 0, 12, kText}}));
}

TEST_F(TextLayout, TallPicturesMakeTallLinesAlignedAsAsked)
{
    m_Picture.Add(7, 20, 40);
    // The picture is 40 high, so its line takes four rows, 48. Align 0 centres both: picture (48 -
    // 40) / 2 = 4, text (48 - 12) / 2 = 18. Align 1 puts the picture at the top, align 2 at the
    // bottom, 48 - 40 = 8; the text then sits (40 - 12) / 2 = 14 below the picture's top. With a
    // fixed height the line stays 12 high and the picture begins at (12 - 40) / 2 = -14.
    const struct
    {
        short align;
        int fixed;
        long long text, picture, next;
        int lines;
    } cases[] = {
        {0, 0, 18, 4, 48, 5},
        {1, 0, 14, 0, 48, 5},
        {2, 0, 22, 8, 48, 5},
        {0, 1, 0, -14, 12, 2},
    };
    for (const auto& c : cases)
    {
        Clear();
        // Assigned in place, so the global still points at this object; the pictures drawn for the
        // previous case are gone.
        m_Picture = tq::RecordingInlinePicSink();
        m_Picture.Add(7, 20, 40);
        m_Param.pictureAlign = c.align;
        m_Param.fixedLineHeight = c.fixed;
        EXPECT_EQ(Draw("ab" + Picture(7) + "cd\nef"), c.lines) << c.align;
        const std::vector<TextRun> expected = {
            {"ab", 0, c.text, kText}, {"cd", 32, c.text, kText}, {"ef", 0, c.next, kText}};
        EXPECT_EQ(Runs(), expected) << c.align;
        EXPECT_EQ(Pictures(), (std::vector<std::vector<long long>>{{7, 12, c.picture}})) << c.align;
    }
}

TEST_F(TextLayout, SkippingIntoATallLineDrawsItsRest)
{
    m_Picture.Add(9, 12, 36);
    m_Param.firstLine = 1;
    // The picture is 36 high, and at y -24 only its last 12 pixels are left, one row. "ab" stands
    // on that row and "cd" follows at 12, which makes two lines.
    EXPECT_EQ(Draw(Picture(9) + "ab\ncd"), 2);
    EXPECT_EQ(Runs(), (std::vector<TextRun>{{"ab", 12, 0, kText}, {"cd", 0, 12, kText}}));
    EXPECT_EQ(Pictures(), (std::vector<std::vector<long long>>{{9, 0, -24}}));
    // Colours of the skipped lines are in force on the first line drawn.
    Clear();
    m_Param.firstLine = 2;
    // Blue is set on the first line and green comes and goes on the second, so "e" starts in blue
    // and the last restore returns "f" to the base colour.
    EXPECT_EQ(Draw("a" + Colour(0, 0, 255) + "b\nc" + Colour(0, 255, 0) + "d" + kRestore + "\ne" + kRestore + "f"), 1);
    EXPECT_EQ(Runs(), (std::vector<TextRun>{{"e", 0, 0, 0x800000FF}, {"f", 6, 0, kText}}));
    // Skipping past the end draws nothing.
    Clear();
    m_Param.firstLine = 3;
    EXPECT_EQ(Draw("ab\ncd"), 0);
    EXPECT_TRUE(Runs().empty());
}

TEST_F(TextLayout, APictureTooWideForTheLineStartsTheNextOneOnce)
{
    m_Picture.Add(3, 80, 12);
    // The limit is 60 pixels and the picture 80 wide. It moves down once and then stays, since
    // another break would not make it fit; "c" still follows it at 80 and "d" takes a third line.
    EXPECT_EQ(Draw("ab" + Picture(3) + "cd", 10), 3);
    EXPECT_EQ(Runs(), (std::vector<TextRun>{{"ab", 0, 0, kText}, {"c", 80, 12, kText}, {"d", 0, 24, kText}}));
    EXPECT_EQ(Pictures(), (std::vector<std::vector<long long>>{{3, 0, 12}}));
}

TEST_F(TextLayout, LineLimitAndMissingPieces)
{
    m_Param.lineLimit = 1;
    EXPECT_EQ(Draw("ab\ncd\nef"), 1);
    EXPECT_EQ(Runs(), (std::vector<TextRun>{{"ab", 0, 0, kText}}));
    // A limit of 0 means no lines at all, not an unlimited number.
    m_Param.lineLimit = 0;
    EXPECT_EQ(Draw("ab"), 0);
    m_Param.lineLimit = 5;
    KTextCursor cursor;
    cursor.Init("ab", 2, 0);
    EXPECT_EQ(DrawEncodedTextLines(cursor, nullptr, 12, m_Param), 0);
    EXPECT_EQ(LocateEncodedTextPos(cursor, 0, 0, nullptr, 12, m_Param), 0);
    // An unknown picture takes no room and is not drawn; a failed drawing does not move the pen.
    Clear();
    m_Picture.Add(4, 30, 12);
    m_Picture.FailDrawing(true);
    // "ef" stands at 24, right behind "cd"; had the failed picture moved the pen, it would be at
    // 54.
    EXPECT_EQ(Draw("ab" + Picture(99) + "cd" + Picture(4) + "ef"), 1);
    EXPECT_EQ(Runs(), (std::vector<TextRun>{{"ab", 0, 0, kText}, {"cd", 12, 0, kText}, {"ef", 24, 0, kText}}));
    // Without a sink pictures are stepped over.
    Clear();
    g_pInlinePicSink = nullptr;
    EXPECT_EQ(Draw("ab" + Picture(4) + "cd"), 1);
    EXPECT_EQ(Runs(), (std::vector<TextRun>{{"ab", 0, 0, kText}, {"cd", 12, 0, kText}}));
}

TEST_F(TextLayout, ACodeCutOffByTheEndEndsTheText)
{
    for (const std::string& cut : {std::string("\x02\x10", 2), std::string("\x04\x10\x20\x30", 3),
                                   std::string("\x06\x01", 2)})
    {
        Clear();
        // Exactly as long as the text: nothing past it is read.
        const std::string text = "ab" + cut;
        // A vector holds no terminating zero behind its last byte, as a std::string would, so the
        // cursor has only the length to stop it.
        std::vector<char> exact(text.begin(), text.end());
        KTextCursor cursor;
        cursor.Init(exact.data(), static_cast<int>(exact.size()), 0);
        EXPECT_EQ(DrawEncodedTextLines(cursor, &m_Font, 12, m_Param), 1);
        EXPECT_EQ(Runs(), (std::vector<TextRun>{{"ab", 0, 0, kText}}));
    }
}

TEST_F(TextLayout, LocateFindsTheByteUnderAPoint)
{
    m_Picture.Add(7, 20, 12);
    const std::string plain = "abcd\nefgh";
    const std::string coloured = Colour(1, 2, 3) + "abcd";
    const std::string pictured = "ab" + Picture(7) + "cd";
    // Positions count bytes, codes included: a colour code takes 4 and a picture 3. The picture
    // spans x 12 to 32, so 14 lies in its left half and gives its first byte, 2, and 28 gives the
    // byte after it, 5.
    const struct
    {
        const char* what;
        const std::string& text;
        int x, y, position;
    } cases[] = {
        {"left of the first character", plain, -5, 3, 0},
        {"on the third character", plain, 13, 3, 2},
        {"right of the first line", plain, 100, 3, 5},
        {"on the second line", plain, 7, 15, 6},
        {"below the last line, on it", plain, 2, 40, 5},
        {"below and right of the last line", plain, 100, 40, 0},
        {"left of a run after a code", coloured, -1, 3, 0},
        {"in a run after a code", coloured, 13, 3, 6},
        {"on a picture's left half", pictured, 14, 3, 2},
        {"on a picture's right half", pictured, 28, 3, 5},
        {"on the character after the picture", pictured, 40, 3, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Locate(c.text, c.x, c.y), c.position) << c.what;
    m_Param.lineLimit = 0;
    // With no lines allowed nothing can be found, and the answer is 0, the same as for the start
    // of the text.
    EXPECT_EQ(Locate(plain, 13, 3), 0);
}
}
