/*
 * Feeds marked-up guide texts to the guide text window and checks the wrapped lines, the map links
 * and the travel requests they give. The fixture fixes font and size, so that columns and pixels
 * can be worked out by hand. Texts go in through AddGuideText; Lines and GetLinks show the
 * outcome, while clicks go through WndProc and end up in the recorded travels.
 */
#include "NotebookFixture.h"

#include "Quests/KWndQuestGuideText.h"

namespace
{
const unsigned int kWhite = 0xFFFFFFFF;

// A guide text of its own, 12-pixel font: 100 pixels give the least line width, 16 columns.
class GuideText : public tq::NotebookTest
{
protected:
    void SetUp() override
    {
        NotebookTest::SetUp();
        RecordTravels();
        text.SetFontSize(12);
        text.SetCapacity(64);
        text.SetPosition(0, 0);
        text.SetSize(100, 60);
    }
    std::string Link(size_t i) const
    {
        const KQuestGuideLink& l = text.GetLinks()[i];
        return std::to_string(l.nMessage) + ":" + std::to_string(l.nStart) + "+" + std::to_string(l.nLength) + " " +
               std::to_string(l.nMapId) + " " + std::to_string(l.nX) + "/" + std::to_string(l.nY);
    }
    // A left click at a column of a line.
    void Click(int nLine, int nColumn)
    {
        text.WndProc(WM_LBUTTONDOWN, 0, MAKELPARAM(nColumn * 6 + 1, nLine * 13 + 2));
    }

    KWndQuestGuideText text;
};
}

TEST_F(GuideText, AnNpcWithItsPositionIsOneLinkThatTakesThePlayerThere)
{
    text.AddGuideText("<npc>X</npc> (120/85)", 53, kWhite);
    EXPECT_EQ((std::vector<std::string>{"X (120/85)"}), Lines(&text));
    ASSERT_EQ(1u, text.GetLinks().size());
    EXPECT_EQ("0:0+10 53 120/85", Link(0));
    Click(0, 9);
    // The request scales x by 256 and y by 512: 120 * 256 = 30720 and 85 * 512 = 43520.
    EXPECT_EQ((std::vector<std::string>{"@53 30720 43520 1"}), travels);
    Click(0, 10);
    EXPECT_EQ(1u, travels.size()) << "past the link";

    text.Clear();
    text.ClearLinks();
    text.AddGuideText("<npc>X</npc> (120/85)", 0, kWhite);
    EXPECT_EQ((std::vector<std::string>{"X (120/85)"}), Lines(&text));
    EXPECT_TRUE(text.GetLinks().empty()) << "map 0 has no links";
}

TEST_F(GuideText, LinesAreWrappedByWordsPositionsAndLineFeeds)
{
    // The limit of 16 columns decides the breaks: "(0/5) (123456/1)" fills it exactly, while
    // "Longername " with its 11 columns leaves no room for the 7 of "(12/34)".
    const struct
    {
        const char* pszText;
        std::vector<std::string> lines;
        size_t nLinks;
    } cases[] = {
        {"", {" "}, 0},
        {"end\n", {"end", " "}, 0},
        {"abcdefghijklmnopqrstu", {"abcdefghijklmnop", "qrstu"}, 0},
        {"one two three four five", {"one two three ", "four five"}, 0},
        {"<npc>Ba</npc>", {"Ba"}, 0},
        {"(0/5) (123456/1) (1a/2)", {"(0/5) (123456/1)", "(1a/2)"}, 0},
        {"go to (7/8)", {"go to (7/8)"}, 1},
        {"<npc>Longername</npc> (12/34)", {"Longername ", "(12/34)"}, 2},
    };
    for (const auto& c : cases)
    {
        text.Clear();
        text.ClearLinks();
        text.AddGuideText(c.pszText, 1, kWhite);
        EXPECT_EQ(c.lines, Lines(&text)) << c.pszText;
        EXPECT_EQ(c.nLinks, text.GetLinks().size()) << c.pszText;
    }
    // The wrapped NPC link: its name on the first line, its position on the second.
    EXPECT_EQ("0:0+11 1 12/34", Link(0));
    EXPECT_EQ("1:0+7 1 12/34", Link(1));
}

TEST_F(GuideText, ALinkScrolledAwayIsNeitherUnderlinedNorClickable)
{
    text.AddGuideText("(1/1)\n(5/6)\n(7/8)", 2, kWhite);
    text.SetFirstShowLine(1);
    represent.Clear();
    text.PaintWindow();
    // The underlines, "x1-x2@y": a line's underline lies a font size below its top, 13 pixels apart.
    std::vector<std::string> underlines;
    for (const tq::RecordedCall& call : represent.Log().OfSlot(20))
        if (call.n[1] == DRAW_GENRE_LINE)
        {
            const KDrawLine& line = *reinterpret_cast<const KDrawLine*>(call.s[0].data());
            underlines.push_back(std::to_string(line.x1) + "-" + std::to_string(line.x2) + "@" + std::to_string(line.y1));
        }
    // Five columns of 6 pixels end at pixel 29; the two shown lines are underlined at 12 and 13 +
    // 12 = 25.
    EXPECT_EQ((std::vector<std::string>{"0-29@12", "0-29@25"}), underlines);
    Click(0, 1);
    EXPECT_EQ((std::vector<std::string>{"@2 1280 3072 1"}), travels) << "the first shown line is (5/6)";
}
