// The Windows headers first, so that every header after them sees the same names.
#include <windows.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Start/CoreDisplayOptions.h"
#include "Scene/CoreDrawGameObject.h"
#include "Start/CoreGlobals.h"
#include "CoreOperations.h"
#include "EncodedText.h"
#include "GameFolder.h"
#include "KSprite.h"
#include "RecordingRepresentShell.h"
#include "TextBytes.h"
#include "WorldTest.h"

namespace
{
// One filled rectangle of a bar as a test reads it.
struct Piece
{
    // Filled from one KDrawLine: x1 and x2 are its ends, zTop is its z1 and zBottom its z2. A
    // single y is enough because Pieces() checks that both ends share it.
    int x1, x2, y, zTop, zBottom;
    std::uint32_t colour;
    bool operator==(const Piece& o) const
    {
        return x1 == o.x1 && x2 == o.x2 && y == o.y && zTop == o.zTop && zBottom == o.zBottom && colour == o.colour;
    }
};

// Lets a failed comparison print readable pieces. The stream goes back to decimal at the end, or
// the coordinates of the next piece in the same vector would come out in hexadecimal.
std::ostream& operator<<(std::ostream& out, const Piece& p)
{
    return out << "{" << p.x1 << ".." << p.x2 << " y " << p.y << " z " << p.zTop << "/" << p.zBottom << " #"
               << std::hex << p.colour << std::dec << "}";
}

// One plain text call from slot 4 of the recorder, holding only the arguments that the tests
// compare.
struct Text
{
    std::string text;
    int font, x, y, z;
    std::uint32_t colour, border;
};

// The local player at the middle region's centre, another NPC 100 pixels right of it, and a
// recording renderer; the game loop at 0.
class NpcPaint : public WorldTest
{
protected:
    // The guard takes g_pRepresent in the constructor, which runs before SetUp() points that
    // global at m_Renderer.
    NpcPaint() : m_Represent(g_pRepresent) {}

    // The world, the map and both NPCs must exist before the tests can index Npc[]. The renderer
    // is swapped in last, so the preparation above runs with the previous g_pRepresent.
    void SetUp() override
    {
        WorldTest::SetUp();
        OpenSmallMap();
        m_nPlayer = PlacePlayer(kX, kY);
        m_nNpc = AddNpcAt(kX + 100, kY);
        // A failed assertion here ends SetUp(), and the test body then does not run with an
        // unusable index.
        ASSERT_GT(m_nNpc, 0);
        g_pRepresent = &m_Renderer;
        // Dots, sign frames and batched numbers depend on the game loop, so each test starts from
        // a known value and sets later ones by hand.
        SubWorld[0].m_nFrameCounter = 0;
    }

    KNpc& Other() { return Npc[m_nNpc]; }
    KNpc& Me() { return Npc[m_nPlayer]; }

    // Decodes the filled rectangles in drawing order. In a slot 20 call n[0] is the number of
    // primitives, n[1] their genre and s[0] the raw bytes of the array. Reading empties the whole
    // log, so a second call without a new paint returns nothing.
    std::vector<Piece> Pieces()
    {
        std::vector<Piece> pieces;
        for (const tq::RecordedCall& call : m_Renderer.Log().OfSlot(20))
        {
            if (call.n[1] != DRAW_GENRE_FILL_RECT)
                continue;
            for (long long i = 0; i < call.n[0]; ++i)
            {
                KDrawLine line;
                // The recorded bytes are copied into a real KDrawLine, so their alignment in the
                // string does not matter.
                std::memcpy(&line, call.s[0].data() + i * sizeof(line), sizeof(line));
                EXPECT_EQ(line.y1, line.y2);
                pieces.push_back({line.x1, line.x2, line.y1, line.z1, line.z2, line.colour});
            }
        }
        // This drops the texts and pictures of the same paint too. A test that needs two sorts of
        // output paints twice or reads the log before calling this.
        m_Renderer.Clear();
        return pieces;
    }

    // Decodes the slot 4 calls in drawing order, so index 0 is the line drawn first. Like
    // Pieces(), it clears the whole log.
    std::vector<Text> Texts()
    {
        std::vector<Text> texts;
        for (const tq::RecordedCall& call : m_Renderer.Log().OfSlot(4))
            texts.push_back({call.s[0], int(call.n[0]), int(call.n[2]), int(call.n[3]), int(call.n[6]),
                             std::uint32_t(call.n[4]), std::uint32_t(call.n[7])});
        m_Renderer.Clear();
        return texts;
    }

    // The same decoding as Pieces(), but for sprites. The genre must be checked before the bytes
    // are read, since the array's element type depends on it. It clears the log as well.
    std::vector<KDrawPicture> Pictures()
    {
        std::vector<KDrawPicture> pictures;
        for (const tq::RecordedCall& call : m_Renderer.Log().OfSlot(20))
        {
            if (call.n[1] != DRAW_GENRE_PICTURE)
                continue;
            for (long long i = 0; i < call.n[0]; ++i)
            {
                KDrawPicture picture;
                std::memcpy(&picture, call.s[0].data() + i * sizeof(picture), sizeof(picture));
                pictures.push_back(picture);
            }
        }
        m_Renderer.Clear();
        return pictures;
    }

    // Half a region is added to the corner of region 11, 21, with regions 512 wide and 1024 high:
    // x is 5632 + 256 = 5888 and y is 21504 + 512 = 22016.
    static constexpr int kX = 11 * 512 + 256;
    static constexpr int kY = 21 * 1024 + 512;

    // Declared before m_Represent on purpose of lifetime: members are destroyed in reverse order,
    // so the guard goes first, while the recorder still exists.
    tq::RecordingRepresentShell m_Renderer;
    tq::Restore<iRepresentShell*> m_Represent;
    int m_nPlayer = 0;
    int m_nNpc = 0;
};

// The bar is 40 pixels wide, centred on the NPC and 3 high. The filled part is 40 * life / maximum
// rounded down, and a grey piece covers the rest. A drawn bar raises the returned height by 5,
// while a bar that is not drawn returns the height it was given.
TEST_F(NpcPaint, LifeBarRectanglesAndColours)
{
    const int x = kX + 100, y = kY;
    struct Case
    {
        const char* what;
        int kind, life, max;
        bool dead;
        int answer;                       // the height after the bar, from 50
        std::vector<Piece> pieces;
    };
    // The rows sit on the edges of the colour levels: 50 % is still green, 25 % still yellow and
    // 24 % red. For 24 of 100 the filled width is 9.6, cut to 9, so the pieces meet at x - 11.
    // Life above the maximum fills 40 pixels and no more, and a dying NPC gets a wholly grey bar
    // whatever life it has left.
    const std::vector<Case> cases = {
        {"full", kind_player, 100, 100, false, 55, {{x - 20, x + 20, y, 53, 50, 0x00FF00}}},
        {"half", kind_hostile, 50, 100, false, 55, {{x - 20, x, y, 53, 50, 0x00FF00}, {x, x + 20, y, 53, 50, 0x808080}}},
        {"a quarter", kind_partner, 25, 100, false, 55,
         {{x - 20, x - 10, y, 53, 50, 0xFFFF00}, {x - 10, x + 20, y, 53, 50, 0x808080}}},
        {"low", kind_player, 24, 100, false, 55,
         {{x - 20, x - 11, y, 53, 50, 0xFF0000}, {x - 11, x + 20, y, 53, 50, 0x808080}}},
        {"dying", kind_player, 80, 100, true, 55, {{x - 20, x + 20, y, 53, 50, 0x808080}}},
        {"a big maximum", kind_player, 2500000, 5000000, false, 55,
         {{x - 20, x, y, 53, 50, 0x00FF00}, {x, x + 20, y, 53, 50, 0x808080}}},
        {"above the maximum", kind_player, 300, 100, false, 55, {{x - 20, x + 20, y, 53, 50, 0x00FF00}}},
        {"negative life", kind_player, -5, 100, false, 50, {}},
        {"no maximum", kind_player, 5, 0, false, 50, {}},
        {"an ordinary NPC unforced", kind_normal, 100, 100, false, 50, {}},
        {"a dialog NPC unforced", kind_dialoger, 100, 100, false, 50, {}},
    };
    for (const Case& c : cases)
    {
        KNpc& npc = Other();
        npc.m_nKind = c.kind;
        npc.m_nCurLife = c.life;
        npc.m_nCurLifeMax = c.max;
        npc.m_nAction = c.dead ? NPC_ACTION_DEATH : NPC_ACTION_STAND;
        EXPECT_EQ(npc.PaintLifeBar(50, false), c.answer) << c.what;
        // Reading the pieces also empties the log, so each case sees only its own paint.
        EXPECT_EQ(Pieces(), c.pieces) << c.what;
    }
    // Life is still 100 of 100 from the last row, so the forced bar is one green piece with no
    // grey one.
    Other().m_nKind = kind_normal;
    EXPECT_EQ(Other().PaintLifeBar(50, true), 55) << "forced";
    EXPECT_EQ(Pieces().size(), 1u);
}

// Life stays at 10 of 100, which gives red by level, so any other colour must come from one of the
// overriding states. The filled part is 4 pixels wide and the grey rest 36.
TEST_F(NpcPaint, LifeBarColoursThatReplaceTheLevel)
{
    KNpc& npc = Other();
    npc.m_nKind = kind_player;
    npc.m_nCurLife = 10;
    npc.m_nCurLifeMax = 100;
    // The local player's m_dwExercisePartner is compared with this id: 77 makes the NPC an enemy
    // and 0 does not.
    npc.m_dwServerId = 77;
    struct Case
    {
        const char* what;
        bool enemy;
        int pkFight;
        int thirdValue;
        std::uint32_t colour;
    };
    // The rows show which state wins: the fight value 2 beats the enemy colour, and a third value
    // of 10 beats both. A third value of 9 changes nothing, so the limit lies between 9 and 10.
    const Case cases[] = {
        {"plain", false, 0, 0, 0xFF0000},        {"an enemy", true, 0, 0, 0xE7C200},
        {"a killing fight", true, 2, 0, 0xEE1289}, {"a third value above 9", true, 2, 10, 0xFF0042},
        {"a third value of 9", false, 0, 9, 0xFF0000},
    };
    for (const Case& c : cases)
    {
        Player[CLIENT_PLAYER_INDEX].m_cPK.m_dwExercisePartner = c.enemy ? 77 : 0;
        npc.m_btPKFight = static_cast<std::uint8_t>(c.pkFight);
        npc.m_nPlayerData[2] = c.thirdValue;
        npc.PaintLifeBar(50, false);
        const std::vector<Piece> pieces = Pieces();
        // Fatal, because the next line indexes the vector.
        ASSERT_EQ(pieces.size(), 2u) << c.what;
        EXPECT_EQ(pieces[0].colour, c.colour) << c.what;
    }
    // The local player in a vendetta that runs.
    Me().m_nCurLife = Me().m_nCurLifeMax = 100;
    // The bar is full and would be green by level, so the expected colour can come only from the
    // vendetta state.
    Player[CLIENT_PLAYER_INDEX].m_cPK.m_nEnmityState = 2;
    Me().PaintLifeBar(50, false);
    EXPECT_EQ(Pieces()[0].colour, 0xEE1289u);
}

// The second bar has the same height as the first but a y smaller by 8. It raises the returned
// height by 2 more, to 57 instead of 55.
TEST_F(NpcPaint, TheSecondBarLiesEightAboveAndTheHiddenShowNone)
{
    KNpc& npc = Other();
    npc.m_nKind = kind_player;
    npc.m_nCurLife = npc.m_nCurLifeMax = 100;
    // A percentage: 40 * 30 / 100 = 12 white pixels, so white meets grey at x - 20 + 12 = x - 8.
    npc.m_btSecondBar = 30;
    const int x = kX + 100;
    EXPECT_EQ(npc.PaintLifeBar(50, false), 57);
    EXPECT_EQ(Pieces(), (std::vector<Piece>{{x - 20, x + 20, kY, 53, 50, 0x00FF00},
                                            {x - 20, x - 8, kY - 8, 53, 50, 0xFFFFFF},
                                            {x - 8, x + 20, kY - 8, 53, 50, 0x808080}}));
    // While the hide time runs, another player's bars are both skipped and the height comes back
    // unchanged.
    npc.m_HideState.nTime = 5;
    EXPECT_EQ(npc.PaintLifeBar(50, false), 50);
    EXPECT_TRUE(Pieces().empty());
    Me().m_HideState.nTime = 5;
    Me().m_nCurLife = Me().m_nCurLifeMax = 100;
    EXPECT_EQ(Me().PaintLifeBar(50, false), 55) << "the local player sees its own bar";
}

// The first paint changes the NPC itself: the name after the dash moves to m_szAltName and the
// template name replaces m_szName. Later paints find no dash and draw the two lines from the
// stored names.
TEST_F(NpcPaint, AnOrdinaryNpcsDashNameIsDrawnAsTwoLinesFromThenOn)
{
    KNpc& npc = Other();
    npc.m_nKind = kind_normal;
    npc.m_nSeries = 2;
    npc.m_btNameColor = 1;
    std::strcpy(npc.m_szName, "-Old Smith");
    std::strcpy(npc.m_szTemplateName, "Blacksmith");
    // The second pass proves that the result does not depend on the dash, which the first pass has
    // removed.
    for (int frame = 0; frame < 2; ++frame)
    {
        EXPECT_EQ(npc.PaintHeadInfo(60, 12, 0xFF000000), 60 + 28 + 13) << "frame " << frame;
        const std::vector<Text> texts = Texts();
        ASSERT_EQ(texts.size(), 2u) << "frame " << frame;
        EXPECT_EQ(texts[0].text, "Old Smith");
        EXPECT_EQ(texts[0].colour, 0x40B62Fu);
        EXPECT_EQ(texts[0].z, 60 + 28);
        // Text is centred by taking a quarter of the font size per character off x: 12 * 9 / 4 =
        // 27 pixels for the nine characters of "Old Smith".
        EXPECT_EQ(texts[0].x, kX + 100 - 12 * 9 / 4);
        EXPECT_EQ(texts[1].text, "Blacksmith");
        EXPECT_EQ(texts[1].colour, 0x6569D7u);
        EXPECT_EQ(texts[1].z, 60);
        EXPECT_EQ(texts[1].border, 0xFF000000u);
    }
    EXPECT_STREQ(npc.m_szName, "Blacksmith");
    EXPECT_STREQ(npc.m_szAltName, "Old Smith");

    // The series icon stands right of the name, except for the game masters' camp and name colours
    // above 2.
    npc.PaintHeadInfo(60, 12, 0xFF000000);
    // The digit in the icon's file name is m_nSeries, set to 2 above.
    std::vector<KDrawPicture> icons = Pictures();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_STREQ(icons[0].name, "\\Spr\\Ui3\\Npc\\kt_series2.spr");
    npc.m_btNameColor = 3;
    npc.PaintHeadInfo(60, 12, 0xFF000000);
    EXPECT_TRUE(Pictures().empty());
    // Painting the head lines also leaves the distance to the local player in the NPC. Both stand
    // on the same y, 100 pixels apart.
    EXPECT_NEAR(npc.m_nPlayerDistance, 100, 1);
}

// For ordinary NPCs m_btNameColor picks the colour unless the camp overrides it; for players and
// hostile NPCs the camp picks it. Only the first text, the name, is compared.
TEST_F(NpcPaint, NameColoursOfOrdinaryNpcsAndCamps)
{
    KNpc& npc = Other();
    std::strcpy(npc.m_szName, "Guard");
    struct Case
    {
        int kind, camp, nameColor;
        std::uint32_t colour;
    };
    // Camp 6 wins over name colour 1. Some colours carry a top byte of 0xFF and others have 0
    // there, and the comparison covers that byte too.
    const Case cases[] = {
        {kind_normal, 0, 0, 0xFFFFFFFF}, {kind_normal, 0, 2, 0xFFD94E},     {kind_normal, 0, 3, 0xEB8500},
        {kind_normal, 0, 7, 0xFF000000}, {kind_normal, 6, 1, 0xFFEE1289},   {kind_player, 1, 0, 0xFFFFA85E},
        {kind_player, 4, 0, 0xFFFF0000}, {kind_player, 8, 0, 0xFF6826AE},   {kind_player, 5, 0, 0xFFFFFFFF},
        {kind_hostile, 3, 0, 0xFF55FF91}, {kind_hostile, 2, 0, 0xFFFF92FF},
    };
    for (const Case& c : cases)
    {
        npc.m_nKind = c.kind;
        npc.m_nCurCamp = c.camp;
        npc.m_btNameColor = static_cast<std::uint8_t>(c.nameColor);
        npc.PaintHeadInfo(60, 12, 0xFF000000);
        const std::vector<Text> texts = Texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0].colour, c.colour) << "kind " << c.kind << " camp " << c.camp;
    }
    // These kinds get no head lines, and the unchanged height lets whatever is stacked above them
    // start at 60.
    for (int kind : {kind_partner, kind_notimeout4, kind_notimeout5})
    {
        npc.m_nKind = kind;
        EXPECT_EQ(npc.PaintHeadInfo(60, 12, 0xFF000000), 60);
        EXPECT_TRUE(Texts().empty());
    }
}

// Each line takes 13 pixels. The name is drawn first, the guild line second at 60 + 13 = 73 and
// the title or rank third, so three lines return 60 + 39 = 99.
TEST_F(NpcPaint, PlayersShowGuildTitleAndRankLines)
{
    KNpc& npc = Other();
    npc.m_nKind = kind_player;
    std::strcpy(npc.m_szName, "Lan");
    npc.m_nTongId = 9;
    std::strcpy(npc.m_szTongName, "Hoa Son");
    npc.m_nTongRank = 3;
    npc.m_nRank = 4;
    EXPECT_EQ(npc.PaintHeadInfo(60, 12, 0xFF000000), 60 + 3 * 13);
    std::vector<Text> texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "Lan");
    // Guild rank 3 has a fixed word of its own when the member has no title. The expected text
    // goes through Tcvn3() because the comparison is byte for byte.
    EXPECT_EQ(texts[1].text, "Hoa Son " + tq::Tcvn3(u8"Bang chủ"));
    EXPECT_EQ(texts[1].z, 73);
    EXPECT_EQ(texts[2].text, tq::Tcvn3(u8"Hạng 4"));
    EXPECT_EQ(texts[2].colour, 0xFFCE42F5u);

    std::strcpy(npc.m_szTongTitle, "Elder");
    std::strcpy(npc.m_szTitle, "Hero");
    // With a guild title set, the title is shown and the number 7 is not. Only after the title is
    // emptied below does the rank appear, as "[7]".
    npc.m_nTongRank = 7;
    npc.PaintHeadInfo(60, 12, 0xFF000000);
    texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].text, "Hoa Son Elder");
    EXPECT_EQ(texts[2].text, "Hero") << "a title instead of the rank";
    npc.m_szTongTitle[0] = 0;
    npc.PaintHeadInfo(60, 12, 0xFF000000);
    EXPECT_EQ(Texts()[1].text, "Hoa Son [7]");

    // Plain names hide other players' names, not the local player's.
    g_SetDisplayOption(COPT_PLAIN_PLAYER_NAMES, 1);
    npc.PaintHeadInfo(60, 12, 0xFF000000);
    EXPECT_EQ(Texts()[0].text, tq::Tcvn3(u8"Cư Dân Tharnel"));
    std::strcpy(Me().m_szName, "Me");
    Me().PaintHeadInfo(60, 12, 0xFF000000);
    EXPECT_EQ(Texts()[0].text, "Me");
    // The option must be off again before the next check, whose x is worked out from the three
    // letters of "Lan".
    g_SetDisplayOption(COPT_PLAIN_PLAYER_NAMES, 0);

    // The third decoration moves the name right.
    npc.m_btDecoration[2] = 1;
    npc.PaintHeadInfo(60, 12, 0xFF000000);
    // Centring takes off 12 * 3 / 4 = 9 pixels and the decoration adds 40, so the name starts at
    // kX + 131.
    EXPECT_EQ(Texts()[0].x, kX + 100 - 12 * 3 / 4 + 40);
}

// A bubble line holds at most 36 characters, and the speaker's name and colon count as part of the
// text. The kind decides how many lines are kept, and the rest is dropped.
TEST_F(NpcPaint, ChatBubblesOfPlayersHaveTwoLinesAndOfNpcsSix)
{
    const std::string line100(100, 'a');
    const std::string line300 = line100 + " " + line100 + " " + line100;
    struct Case
    {
        int kind;
        const std::string* text;
        int lines;
    };
    // "Lan:" and 100 letters make 104 characters, which need three lines: an ordinary NPC gets all
    // three and a player two. The long text has 306 characters and would need nine, so the limits
    // of 6 and 2 apply.
    const Case cases[] = {{kind_player, &line100, 2}, {kind_normal, &line100, 3},
                          {kind_dialoger, &line300, 6}, {kind_player, &line300, 2}};
    for (const Case& c : cases)
    {
        KNpc& npc = Other();
        npc.m_nKind = c.kind;
        ASSERT_TRUE(npc.SetChatBubble("Lan", c.text->c_str(), static_cast<int>(c.text->size()), false));
        EXPECT_EQ(npc.m_nChatLines, c.lines) << "kind " << c.kind << ", " << c.text->size() << " characters";
        EXPECT_LE(npc.m_nChatWidth, 36);
        EXPECT_LT(npc.m_nChatLen, 512);
        // Built with the explicit length because the text holds a zero byte near its start, where
        // a C string would end.
        const std::string shown(npc.m_szChat, npc.m_nChatLen);
        // The literal needs its length of 9 for the same zero byte. Only the first 8 bytes are
        // compared: four control bytes and "Lan:".
        EXPECT_EQ(shown.substr(0, 8), std::string("\x02\xFF\xFF\x00Lan:\x03", 9).substr(0, 8)) << "the speaker first";
    }
}

// A leading tab means the text is shown without the speaker, and the tab itself is removed. If
// nothing remains, the call returns false.
TEST_F(NpcPaint, ChatBubbleTextsWithoutSpeakerAndEncoded)
{
    KNpc& npc = Other();
    npc.m_nKind = kind_normal;
    EXPECT_FALSE(npc.SetChatBubble("Lan", "x", 0, false));
    EXPECT_FALSE(npc.SetChatBubble("Lan", "\t", 1, false));
    ASSERT_TRUE(npc.SetChatBubble("Lan", "\tHello", 6, false));
    EXPECT_EQ(std::string(npc.m_szChat, npc.m_nChatLen), "Hello");
    // "Hello" alone is 5 wide, which shows that neither the tab nor "Lan:" was counted.
    EXPECT_EQ(npc.m_nChatLines, 1);
    EXPECT_EQ(npc.m_nChatWidth, 5);
    const std::string tagged = "<color=red>Hot";
    // The last argument asks for the tags to be encoded, and the length passed in is that of the
    // text before encoding.
    ASSERT_TRUE(npc.SetChatBubble(std::string(40, 'n').c_str(), tagged.c_str(), int(tagged.size()), true));
    const std::string shown(npc.m_szChat, npc.m_nChatLen);
    EXPECT_EQ(shown.find("<color"), std::string::npos) << "tags become control bytes";
    // Four control bytes come before the name, so the comparison starts at 4 and takes 33 bytes:
    // 32 letters and the colon.
    EXPECT_EQ(shown.substr(4, 33), std::string(32, 'n') + ":") << "the name is cut to 32 bytes";

    // Drawn centred over the NPC, above its head, at font 12.
    npc.PaintChatBubble(80);
    const std::vector<tq::RecordedCall> calls = m_Renderer.Log().OfSlot(5);
    // The whole bubble goes out as one slot 5 call, whatever its number of lines.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].n[0], 12);
    const KTextOutParam param = calls[0].As<KTextOutParam>(1);
    // Each line adds 13 pixels and 10 more keep the bubble off the head: one line over a height of
    // 80 starts at 103.
    EXPECT_EQ(param.z, 80 + npc.m_nChatLines * 13 + 10);
    // A character is 6 pixels wide at this font, with 6 pixels added to the whole before halving.
    // A width of 36 gives 222 / 2 = 111 pixels left of the NPC.
    EXPECT_EQ(param.x, kX + 100 - (npc.m_nChatWidth * 6 + 6) / 2);
    npc.ClearChatBubble();
    m_Renderer.Clear();
    // With no bubble the height passes through unchanged.
    EXPECT_EQ(npc.PaintChatBubble(80), 80);
    EXPECT_TRUE(m_Renderer.Log().All().empty());
}

// With both options on, the numbers are added up and held back until the game loop reaches the
// release point, then shown as one number.
TEST_F(NpcPaint, BatchedNumbersShowTheirSumOncePerHalfCycle)
{
    g_SetDisplayOption(COPT_STYLED_NUMBERS, 1);
    g_SetDisplayOption(COPT_BATCHED_NUMBERS, 1);
    KNpc& npc = Other();
    for (int i = 0; i < 50; ++i)
        npc.AddFloatingNumber(10, 0);
    // Loops 0 to 16 must draw nothing. The counter is set by hand because nothing in the test
    // advances it.
    for (int loop = 0; loop < 17; ++loop)
    {
        SubWorld[0].m_nFrameCounter = loop;
        npc.PaintFloatingNumbers(40);
        ASSERT_TRUE(Pictures().empty()) << "loop " << loop;
    }
    SubWorld[0].m_nFrameCounter = 17;
    npc.PaintFloatingNumbers(40);
    const std::vector<KDrawPicture> digits = Pictures();
    // 50 numbers of 10 add up to 500, so three digit sprites are drawn and not a hundred.
    ASSERT_EQ(digits.size(), 3u) << "one number: 500";
    const int frames[3] = {5, 0, 0};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_STREQ(digits[i].name, "\\spr\\text\\red-20.spr");
        EXPECT_EQ(digits[i].frame, frames[i]);
        EXPECT_EQ(digits[i].x, digits[0].x + 16 * i) << "one advance apart";
    }
    // Centred on the first path, 5 * 56 / 14 pixels left a frame after it started.
    EXPECT_EQ((digits[0].x + digits[2].x) / 2, kX + 100 - 20);
    // The top byte of the colour is the opacity, still full at the start.
    EXPECT_EQ(digits[0].colour >> 24, 255u);
}

// Every digit is a sprite whose frame is the digit itself, so 42 gives frames 4 and 2. A label
// before the number comes first in the list and one after it comes last.
TEST_F(NpcPaint, StyledNumbersCarryTheirKindsLabels)
{
    g_SetDisplayOption(COPT_STYLED_NUMBERS, 1);
    KNpc& npc = Other();
    struct Case
    {
        int kind;
        const char* file;
        int advance;
        int before;   // pixels from the first digit to the label before it, 0 none
        bool after;   // a label after the last digit
    };
    // Kind 6 is the only row with both labels, so it makes four sprites, and its first digit is at
    // index 1.
    const Case cases[] = {
        {1, "\\spr\\text\\yellow-23.spr", 20, 0, false}, {5, "\\spr\\text\\exp.spr", 16, 0, false},
        {6, "\\spr\\text\\violet-20.spr", 16, 16, true}, {7, "\\spr\\text\\ne.spr", 16, 20, false},
        {9, "\\spr\\text\\thu.spr", 16, 30, false},      {10, "\\spr\\text\\hoagiai.spr", 16, 60, false},
        {11, "\\spr\\text\\green-14.spr", 16, 0, true},
    };
    for (const Case& c : cases)
    {
        // Empties the slots, or the number of the previous kind would still be floating and add
        // its own sprites to the count.
        npc.m_FloatNum = KNpcFloatNumbers{};
        npc.AddFloatingNumber(42, c.kind);
        npc.PaintFloatingNumbers(40);
        const std::vector<KDrawPicture> sprites = Pictures();
        const size_t nLabels = (c.before ? 1 : 0) + (c.after ? 1 : 0);
        // Fatal, since the checks below index up to the second digit.
        ASSERT_EQ(sprites.size(), 2 + nLabels) << "kind " << c.kind;
        const size_t first = c.before ? 1 : 0;
        EXPECT_STREQ(sprites[first].name, c.file) << "kind " << c.kind;
        EXPECT_EQ(sprites[first].frame, 4);
        EXPECT_EQ(sprites[first + 1].frame, 2);
        EXPECT_EQ(sprites[first + 1].x - sprites[first].x, c.advance) << "kind " << c.kind;
        if (c.before)
            EXPECT_EQ(sprites[first].x - sprites[0].x, c.before) << "kind " << c.kind;
        if (c.after)
            EXPECT_EQ(sprites.back().x - sprites[first + 1].x, c.advance) << "kind " << c.kind;
    }

    // Kind 6 starts twice its frames higher than the others and comes down onto their path.
    npc.m_FloatNum = KNpcFloatNumbers{};
    npc.AddFloatingNumber(42, 5);
    npc.PaintFloatingNumbers(40);
    const int nPlainY = Pictures()[0].y;
    npc.m_FloatNum = KNpcFloatNumbers{};
    npc.AddFloatingNumber(42, 6);
    npc.PaintFloatingNumbers(40);
    // Index 1 skips the label in front of kind 6. A smaller y is higher on the screen, here by 2 *
    // 89 = 178 pixels.
    EXPECT_EQ(Pictures()[1].y, nPlainY - 2 * 89);

    // Ten numbers of nine digits make ninety digits: fifty are drawn.
    npc.m_FloatNum = KNpcFloatNumbers{};
    for (int i = 0; i < 10; ++i)
        npc.AddFloatingNumber(999999999, 3);
    npc.PaintFloatingNumbers(40);
    const std::vector<tq::RecordedCall> calls = m_Renderer.Log().OfSlot(20);
    // All digits of the NPC's numbers go out in a single call, and n[0] counts the sprites in it.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].n[0], 50);
}

// Each call in the first part is refused for a different reason: a value above the limit, a value
// of zero, kind 12, a partner NPC, and an NPC other than the local player under the own-player
// option.
TEST_F(NpcPaint, FloatingNumbersThatAreNotShown)
{
    KNpc& npc = Other();
    npc.AddFloatingNumber(1000000001, 0);
    npc.AddFloatingNumber(0, 0);
    npc.AddFloatingNumber(5, 12);
    npc.m_nKind = kind_partner;
    npc.AddFloatingNumber(5, 0);
    // The kind goes back to normal so that the next refusal can come only from the option.
    npc.m_nKind = kind_normal;
    g_SetDisplayOption(COPT_ONLY_OWN_PLAYER, 1);
    npc.AddFloatingNumber(5, 0);
    // Must be off before the batching below, because it would refuse those numbers as well.
    g_SetDisplayOption(COPT_ONLY_OWN_PLAYER, 0);
    // A slot with no frames left is a free one, so zero everywhere means that nothing was
    // accepted.
    for (const KNpcFloatNumber& slot : npc.m_FloatNum.Slot)
        EXPECT_EQ(slot.nFrames, 0);

    // A batch that would pass the limit shows what it holds first.
    g_SetDisplayOption(COPT_STYLED_NUMBERS, 1);
    g_SetDisplayOption(COPT_BATCHED_NUMBERS, 1);
    // The second call would bring the sum to 1200000000, past the limit. The first 600000000 is
    // therefore moved to a slot with its full 90 frames, and the second stays waiting in the
    // batch.
    npc.AddFloatingNumber(600000000, 1);
    npc.AddFloatingNumber(600000000, 1);
    EXPECT_EQ(npc.m_FloatNum.Slot[0].nValue, 600000000);
    EXPECT_EQ(npc.m_FloatNum.Slot[0].nFrames, 90);
    EXPECT_EQ(npc.m_FloatNum.anBatch[0][1], 600000000);
}

// Without the styled option a number is drawn as ordinary text. The number of kind 3 still takes a
// slot and hurries the first one, but is never drawn, so the two texts are "123" from each of the
// two paints.
TEST_F(NpcPaint, PlainNumbersRiseAsRedText)
{
    KNpc& npc = Other();
    npc.AddFloatingNumber(123, 0);
    npc.AddFloatingNumber(7, 3);   // only damage shows without the styled numbers
    npc.PaintFloatingNumbers(40);
    npc.PaintFloatingNumbers(40);
    const std::vector<Text> texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "123");
    EXPECT_EQ(texts[0].font, 16);
    EXPECT_EQ(texts[0].colour, 0xFF0000u);
    // Three characters at font 16 are centred by 16 * 3 / 4 = 12 pixels.
    EXPECT_EQ(texts[0].x, kX + 100 - 12);
    // Damage lost 6 frames as the second number came: from 40 + 6 up by a frame each time.
    EXPECT_EQ(texts[0].z, 46);
    EXPECT_EQ(texts[1].z, 47);
}

// A new number goes into slot 0 and pushes the older ones back, so the slots read 3, 2, 1. Each
// push also takes frames off the older numbers.
TEST_F(NpcPaint, NewNumbersHurryTheOldOnes)
{
    KNpc& npc = Other();
    npc.AddFloatingNumber(1, 0);
    npc.AddFloatingNumber(2, 5);
    npc.AddFloatingNumber(3, 0);
    const KNpcFloatNumber* slots = npc.m_FloatNum.Slot;
    // Each number hurries by its own kind: 6 frames for damage, 2 for experience.
    EXPECT_EQ(slots[0].nValue, 3);
    EXPECT_EQ(slots[1].nValue, 2);
    // The experience number was pushed once: 90 - 2 = 88. The oldest damage number was pushed
    // twice and has 78 left.
    EXPECT_EQ(slots[1].nFrames, 88);
    EXPECT_EQ(slots[2].nValue, 1);
    EXPECT_EQ(slots[2].nFrames, 90 - 6 - 6);
    EXPECT_EQ(slots[0].nVariant, 2);
}

// An ordinary NPC's height is its stature plus m_nHeight, 20 + 5. A player has its own height,
// which riding raises by 38.
TEST_F(NpcPaint, HeadHeights)
{
    KNpc& npc = Other();
    npc.m_nStature = 20;
    npc.m_nHeight = 5;
    EXPECT_EQ(npc.GetHeadHeight(), 25);
    npc.m_nKind = kind_player;
    EXPECT_EQ(npc.GetHeadHeight(), 109);
    npc.m_bRideHorse = 1;
    EXPECT_EQ(npc.GetHeadHeight(), 147);
    npc.m_bRideHorse = 0;
    npc.m_nAction = NPC_ACTION_SIT;
    npc.m_nActionFrames = 10;
    npc.m_nActionFrame = 7;
    // Sitting down does not lower the head at frame 7 of 10 yet; at frame 9 it is 27 lower.
    EXPECT_EQ(npc.GetHeadHeight(), 109) << "seven tenths down";
    npc.m_nActionFrame = 9;
    EXPECT_EQ(npc.GetHeadHeight(), 109 - 27);
    // A player shown as an NPC gets another height, and the sitting action, still set at frame 9,
    // no longer lowers it.
    npc.m_nFeatureNpc = 12;
    EXPECT_EQ(npc.GetHeadHeight(), 125);
}

// Directions run from 0 to 63 and wrap around. Each Paint() moves the shown direction half of the
// shorter way towards m_nDir.
TEST_F(NpcPaint, TheFigureTurnsHalfTheWayAndAtLeastOneStep)
{
    KNpc& npc = Other();
    struct Case
    {
        int shown, dir, next;
    };
    // From 60 to 4 the short way is 8 steps across the wrap, so half of it lands on 64, which is
    // 0. From 11 to 12 half a step would be none, so it moves one whole step, or the figure would
    // never arrive. At exactly 32 steps both ways are equal and the direction goes up, to 16.
    const Case cases[] = {{0, 16, 8}, {8, 16, 12}, {60, 4, 0}, {4, 60, 0}, {11, 12, 12}, {12, 11, 11}, {0, 63, 63},
                          {20, 20, 20}, {0, 32, 16}};
    for (const Case& c : cases)
    {
        npc.m_nShownDir = c.shown;
        npc.m_nDir = c.dir;
        npc.Paint();
        EXPECT_EQ(npc.m_nShownDir, c.next) << c.shown << " to " << c.dir;
    }
}

// The circle's radius is m_nAttackRadius less 64, so 164 gives 100. A radius below 64 leaves
// nothing to draw.
TEST_F(NpcPaint, TheAttackRangeIsACircleOfPoints)
{
    g_SetDisplayOption(COPT_ATTACK_RANGE, 1);
    Me().m_nAttackRadius = 64 + 100;
    Me().Paint();
    std::vector<KDrawPoint> points;
    for (const tq::RecordedCall& call : m_Renderer.Log().OfSlot(20))
    {
        // The genre must be checked before the bytes are read as KDrawPoint.
        ASSERT_EQ(call.n[1], DRAW_GENRE_POINT);
        EXPECT_LE(call.n[0], 500);
        for (long long i = 0; i < call.n[0]; ++i)
            points.push_back(reinterpret_cast<const KDrawPoint*>(call.s[0].data())[i]);
    }
    ASSERT_GT(points.size(), 500u) << "in batches of 500";
    for (const KDrawPoint& p : points)
    {
        // The centre lies one pixel off the player on both axes, and the tolerance of 1 covers
        // rounding to whole pixels.
        const double r = std::hypot(p.x - (kX + 1), p.y - (kY + 1));
        EXPECT_NEAR(r, 100, 1.0);
        EXPECT_EQ(p.colour, 0xFFB3B3B3u);
    }
    m_Renderer.Clear();
    Me().m_nAttackRadius = 63;
    Me().Paint();
    EXPECT_TRUE(m_Renderer.Log().OfSlot(20).empty());
    Other().m_nAttackRadius = 200;
    Other().Paint();
    EXPECT_TRUE(m_Renderer.Log().OfSlot(20).empty()) << "only the local player's";
}

// PaintHead() stacks upwards from the head height: the bar first, then the names or the bubble
// above it.
TEST_F(NpcPaint, TheHeadLayerStacksBarAndNamesOrShowsTheBubble)
{
    KNpc& npc = Other();
    npc.m_nKind = kind_player;
    npc.m_nCurLife = npc.m_nCurLifeMax = 100;
    std::strcpy(npc.m_szName, "Lan");
    const int h = npc.GetHeadHeight();
    npc.PaintHead();
    std::vector<Piece> pieces = Pieces();
    // Pieces() cleared the log: paint again for the texts.
    npc.PaintHead();
    std::vector<Text> texts = Texts();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].zBottom, h);
    ASSERT_EQ(texts.size(), 1u);
    // The bar starts at h and returns h + 5, and the names stand 5 above that, at h + 10.
    EXPECT_EQ(texts[0].z, h + 5 + 5) << "the bar's answer and 5 more";
    EXPECT_EQ(texts[0].font, 12);

    Player[CLIENT_PLAYER_INDEX].m_nSelectedNpc = m_nNpc;
    npc.PaintHead();
    EXPECT_EQ(Texts()[0].font, 14) << "the target's name is larger";

    ASSERT_TRUE(npc.SetChatBubble("Lan", "hi", 2, false));
    npc.PaintHead();
    // Slots 4 and 5 are read straight from the log here, before Pieces() empties it.
    EXPECT_TRUE(m_Renderer.Log().OfSlot(4).empty()) << "no names under a bubble";
    EXPECT_EQ(m_Renderer.Log().OfSlot(5).size(), 1u);
    pieces = Pieces();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].zBottom, h) << "the bar under the bubble";

    npc.ClearChatBubble();
    // Nothing may be drawn once both flags are off, the bubble is cleared and the NPC is no longer
    // the selected one.
    NpcSet.SetShowNameFlag(false);
    NpcSet.SetShowLifeFlag(false);
    Player[CLIENT_PLAYER_INDEX].m_nSelectedNpc = 0;
    npc.PaintHead();
    EXPECT_TRUE(m_Renderer.Log().All().empty());
    // NpcSet is shared and outlives the fixture, so its flags are switched on again.
    NpcSet.SetShowNameFlag(true);
    NpcSet.SetShowLifeFlag(true);
}

// PaintStallBar() draws one of several things above a player: the stall sign, the gathering bar or
// the vendetta banner. The states are cleared one by one so that each is seen alone.
TEST_F(NpcPaint, StallSignGatheringAndVendetta)
{
    KNpc& npc = Other();
    npc.m_nKind = kind_player;
    std::strcpy(npc.m_szName, "Lan");
    npc.m_bStall = 1;
    // The recorder is given sprite sizes because the number of middle pieces follows from their
    // width: 28 pixels over pieces of 8 are 3.5, rounded up to 4.
    m_Renderer.AddSprite(tq::Gbk(u8"\\spr\\Ui3\\摆摊\\摆摊头顶条－中.spr"), 1, 8, 16);
    m_Renderer.AddSprite(tq::Gbk(u8"\\spr\\Ui3\\摆摊\\摆摊头顶条－左.spr"), 1, 6, 16);
    npc.PaintStallBar(90, 80, 12, 0xFF000000);
    std::vector<KDrawPicture> pieces = Pictures();
    // The text is 12 * 3 / 2 + 10 = 28 pixels wide: four middle pieces of 8.
    ASSERT_EQ(pieces.size(), 6u);
    EXPECT_EQ(pieces[0].name, tq::Gbk(u8"\\spr\\Ui3\\摆摊\\摆摊头顶条－左.spr"));
    EXPECT_EQ(pieces[5].name, tq::Gbk(u8"\\spr\\Ui3\\摆摊\\摆摊头顶条－右.spr"));
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(pieces[i].x, pieces[1].x + 8 * (i - 1));
    npc.PaintStallBar(90, 80, 12, 0xFF000000);
    std::vector<Text> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].colour, 0xEED66Au);

    npc.m_bStall = 0;
    // The value is counted down: 35 is shown as 100 - 35 = 65 %, and the bar's fill uses the same
    // 65.
    npc.m_btGatherPercent = 35;
    // The dots change every ten game loops, and 15 falls in the second ten.
    SubWorld[0].m_nFrameCounter = 15;
    npc.PaintStallBar(90, 80, 12, 0xFF000000);
    pieces = Pictures();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_STREQ(pieces[1].name, "\\spr\\Ui3\\loading\\loading.spr");
    EXPECT_EQ(pieces[1].frame, 84) << "65 * 1.3 = 84.5: the even frame below it";
    npc.PaintStallBar(90, 80, 12, 0xFF000000);
    texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "65%");
    EXPECT_EQ(texts[1].text, tq::Tcvn3(u8"Đang thu thập ..")) << "two dots in the second ten loops";

    npc.m_btGatherPercent = 0;
    // The name belongs to the local player's own state, so painting another player must ignore it.
    std::strcpy(Player[CLIENT_PLAYER_INDEX].m_cPK.m_szEnmityName, "Foe");
    npc.PaintStallBar(90, 80, 12, 0xFF000000);
    EXPECT_TRUE(m_Renderer.Log().All().empty()) << "the banner stands over the local player only";
    Me().PaintStallBar(90, 80, 12, 0xFF000000);
    texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, tq::Tcvn3(u8"[Foe] đang cừu sát đại hiệp"));
    EXPECT_EQ(texts[0].x, kX - 95);
    Other().m_nKind = kind_normal;
    Other().m_bStall = 1;
    Other().PaintStallBar(90, 80, 12, 0xFF000000);
    EXPECT_TRUE(m_Renderer.Log().All().empty()) << "players only";
}

// The sign needs three things at once: the local player, automatic play switched on, and no pause.
// The test takes them away one at a time.
TEST_F(NpcPaint, TheAutoFightSignStandsOverTheLocalPlayerWhileAutomaticPlayRuns)
{
    KAutoPlay& autoPlay = Player[CLIENT_PLAYER_INDEX].m_cAutoPlay;
    autoPlay.Reset();   // on, as after every reset
    // 25 / 2 is 12 in whole numbers, and 12 mod 10 gives frame 2.
    SubWorld[0].m_nFrameCounter = 25;
    Me().PaintStallBar(90, 80, 12, 0xFF000000);
    std::vector<KDrawPicture> pictures = Pictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_STREQ(pictures[0].name, "\\spr\\effect\\autofight.spr");
    EXPECT_EQ(pictures[0].frame, 2) << "(game loop / 2) mod 10";
    EXPECT_EQ(pictures[0].x, kX);
    EXPECT_EQ(pictures[0].z, 200);

    Other().m_nKind = kind_player;
    Other().PaintStallBar(90, 80, 12, 0xFF000000);
    EXPECT_TRUE(Pictures().empty()) << "only over the local player";
    autoPlay.SetPause(true);
    Me().PaintStallBar(90, 80, 12, 0xFF000000);
    EXPECT_TRUE(Pictures().empty()) << "paused";
    // The pause is lifted first, so that only the switch can explain the missing sign below.
    autoPlay.SetPause(false);
    autoPlay.Setting(APS_SWITCH, 0, 0, 0);
    Me().PaintStallBar(90, 80, 12, 0xFF000000);
    EXPECT_TRUE(Pictures().empty()) << "switched off";
    // Leaves the shared player's automatic play as Reset() sets it, neither paused nor switched
    // off.
    autoPlay.Reset();
}

// Hiding removes everything over another player, while the own-player option leaves its name.
TEST_F(NpcPaint, WhoIsNotPainted)
{
    KNpc& npc = Other();
    npc.m_nKind = kind_player;
    npc.m_nCurLife = npc.m_nCurLifeMax = 100;
    std::strcpy(npc.m_szName, "Lan");
    npc.m_HideState.nTime = 3;
    npc.PaintHead();
    EXPECT_TRUE(m_Renderer.Log().All().empty()) << "hidden";
    // The hide time must be over, or the missing output below would say nothing about the option.
    npc.m_HideState.nTime = 0;

    g_SetDisplayOption(COPT_ONLY_OWN_PLAYER, 1);
    npc.PaintHead();
    std::vector<Text> texts = Texts();
    ASSERT_EQ(texts.size(), 1u) << "only the name lines";
    Me().m_nCurLife = Me().m_nCurLifeMax = 100;
    Me().PaintHead();
    size_t uBars = 0;
    // Counts only the calls that fill rectangles, since slot 20 carries sprites and points as
    // well.
    for (const tq::RecordedCall& call : m_Renderer.Log().OfSlot(20))
        uBars += call.n[1] == DRAW_GENRE_FILL_RECT;
    EXPECT_EQ(uBars, 1u) << "the local player keeps its bar";
}
}

namespace
{
// Adds nothing to its base; it gives these checks a suite name of their own. They load sprites
// from the generated game folder and do not use the recorder.
class GeneratedPaintSprites : public tq::GeneratedGameFolder
{
};

TEST_F(GeneratedPaintSprites, TheGameFolderHasEverySpriteOverTheHeads)
{
    struct Case
    {
        std::string name;
        int frames;   // at least
    };
    // Ten frames cover the digits 0 to 9. The files with 11 or 12 frames belong to the kinds that
    // also show one or two labels. For the loading fill, 99 % left gives 99 * 1.3 = 128.7, cut to
    // the even frame 128, which needs 129 frames counted from 0.
    std::vector<Case> cases = {
        {"\\spr\\text\\red-20.spr", 10},     {"\\spr\\text\\yellow-23.spr", 10}, {"\\spr\\text\\orange-23.spr", 10},
        {"\\spr\\text\\green-23.spr", 10},   {"\\spr\\text\\exp.spr", 10},       {"\\spr\\text\\violet-20.spr", 12},
        {"\\spr\\text\\ne.spr", 11},         {"\\spr\\text\\thu.spr", 11},       {"\\spr\\text\\hoagiai.spr", 11},
        {"\\spr\\text\\green-14.spr", 11},   {"\\spr\\Ui3\\loading\\mainBar.spr", 1},
        {"\\spr\\Ui3\\loading\\loading.spr", 129},   // the fill's frame reaches 128 at 1 %
        {"\\spr\\Ui3\\auto\\pk.spr", 1},
        {"\\spr\\effect\\autofight.spr", 10},
    };
    for (int series = 0; series < 5; ++series)
        cases.push_back({"\\Spr\\Ui3\\Npc\\kt_series" + std::to_string(series) + ".spr", 1});
    // The whole path is put together in UTF-8 and converted once, so that the folder and file
    // names end up in the same encoding.
    for (const char* piece : {u8"中", u8"左", u8"右"})
        cases.push_back({tq::Gbk(std::string(u8"\\spr\\Ui3\\摆摊\\摆摊头顶条－") + piece + ".spr"), 1});
    for (const Case& c : cases)
    {
        KSprite sprite;
        // Fatal, because the frame count of a sprite that did not load means nothing.
        ASSERT_TRUE(sprite.Load(c.name.c_str())) << c.name;
        EXPECT_GE(sprite.GetFrames(), c.frames) << c.name;
    }
}
}

// Checks that the scene's entry point passes an NPC on to the same painting methods that the tests
// above call directly, chosen by the kind of object and the layer flags.
TEST_F(NpcPaint, TheScenesPaintOfAnNpcByLayerAndItsLight)
{
    KNpc& npc = Other();
    npc.m_nKind = kind_player;
    npc.m_nCurLife = npc.m_nCurLifeMax = 100;
    std::strcpy(npc.m_szName, "Lan");
    // Clears the log before the call, to drop the output of a direct paint, and again after it.
    // The result is therefore only what g_DrawGameObject() drew.
    auto drawn = [&](int kind, int flags) {
        m_Renderer.Clear();
        g_DrawGameObject(kind, m_nNpc, kX + 100, kY, 0, 0, flags);
        const auto calls = m_Renderer.Log().Slots();
        m_Renderer.Clear();
        return calls;
    };
    npc.PaintHead();
    const auto head = m_Renderer.Log().Slots();
    EXPECT_FALSE(head.empty());
    EXPECT_EQ(drawn(5, 4), head) << "flag 4: the head layer";
    npc.Paint();
    EXPECT_EQ(drawn(5, 2), m_Renderer.Log().Slots()) << "flag 2: the body";
    // The id is that of a valid NPC, so it is the object kind alone that makes these draw nothing.
    for (int kind : {8, 13})
        EXPECT_TRUE(drawn(kind, 4).empty()) << "kind " << kind;
    npc.SetCurrentCamp(7);
    EXPECT_TRUE(drawn(5, 4).empty()) << "camp 7 draws nothing";

    // The fields start at -1 so that a call that leaves them alone can be told from one that fills
    // them in.
    KLightInfo light = {-1, -1, -1, 0, -1};
    // A result other than 0 means no light, and 0 means that the structure was filled, here with
    // the local player's position.
    EXPECT_NE(g_GetObjectLightInfo(5, m_nNpc, &light), 0);
    EXPECT_EQ(light.nX, -1) << "another NPC has no light";
    EXPECT_EQ(g_GetObjectLightInfo(5, m_nPlayer, &light), 0);
    EXPECT_EQ(std::make_pair(light.nX, light.nY), std::make_pair(kX, kY));
}
