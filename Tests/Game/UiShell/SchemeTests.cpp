/*
 * Checks how choosing a theme changes fonts, cursors, colours and window layouts. A theme name is
 * looked up in Setting.ini, which gives a folder, and that folder's UiPubLicSetting.ini names what
 * to load. The fixture writes two such themes, records font calls in its own renderer and reads
 * cursors back from the system. Later tests cover the cursor that follows the session status and
 * the choice of theme at start-up and on entering the game. The loader table and the object
 * colours are global, so tests that replace them restore them.
 */
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "CursorFile.h"
#include "GameFolder.h"
#include "KWndShowAnimate.h"
#include "PopupMenu.h"
#include "UiObjectServices.h"
#include "RecordingRepresentShell.h"
#include "UiSessionFixture.h"
#include "UiShellWindows.h"
#include "WndManager.h"

namespace
{
// A numbered entry gives the theme's name and its _Path the folder under Ui, so Main leads to
// \Ui\Ui3.
const char kThemes[] = "[Theme]\r\nCount=2\r\n0=Main\r\n0_Path=Ui3\r\n1=Blue\r\n1_Path=Blue\r\n";

const char kMainScheme[] =
    "[FontList]\r\nCount=2\r\n0=12\r\n0_File=\\font\\12.asf\r\n1=14\r\n1_File=\\font\\14.asf\r\n"
    "[CursorList]\r\n0=\\Ui\\Ui3\\normal.cur\r\n5=\\Ui\\Ui3\\sell.cur\r\n6=\\Ui\\Ui3\\buy.cur\r\n"
    "[CursorList98]\r\n0=\\Ui\\Ui3\\other.cur\r\n";

// Entry 2 has no id and entry 3 no file: neither loads.
const char kBlueScheme[] =
    "[FontList]\r\nCount=4\r\n0=12\r\n0_File=\\font\\b12.asf\r\n1=16\r\n1_File=\\font\\b16.asf\r\n"
    "2_File=\\font\\none.asf\r\n3=20\r\n"
    "[CursorList]\r\n0=\\Ui\\Blue\\normal.cur\r\n9=\\Ui\\Blue\\missing.cur\r\n"
    "[ObjContColor]\r\nAlpha=16\r\nNormalColor=0,0,200\r\n";

struct FontCall
{
    bool        load;
    int         id;
    std::string file;
    bool operator==(const FontCall& o) const { return load == o.load && id == o.id && file == o.file; }
};

std::ostream& operator<<(std::ostream& out, const FontCall& call)
{
    return out << (call.load ? "LoadFont(" + call.file + ", " : std::string("UnloadFont(")) << call.id << ")";
}

// The schemes' fonts go to the recording renderer; cursors to the cursor slots.
class SchemeTest : public UiSessionTest
{
protected:
    void SetUp() override
    {
        UiSessionTest::SetUp();
        g_pRepresentShell = &m_Renderer;
        Write("Ui\\Setting.ini", kThemes);
        Write("Ui\\Ui3\\UiPubLicSetting.ini", kMainScheme);
        Write("Ui\\Blue\\UiPubLicSetting.ini", kBlueScheme);
        // Raised before each use, so the five files get different bytes, from 0x33 to 0xBB.
        unsigned char pattern = 0x11;
        for (const char* cursor : {"Ui\\Ui3\\normal.cur", "Ui\\Ui3\\sell.cur", "Ui\\Ui3\\buy.cur", "Ui\\Ui3\\other.cur",
                                   "Ui\\Blue\\normal.cur"})
            Write(cursor, tq::CursorFileBytes(3, 4, pattern += 0x22));
    }
    void TearDown() override
    {
        // The renderer is a member of this fixture, so the global pointer is cleared before the
        // base class tears down and the member is destroyed.
        g_pRepresentShell = nullptr;
        UiSessionTest::TearDown();
    }

    // Reading also empties the log, so each call returns the font calls made since the last one.
    // Tests use it to discard earlier calls too.
    std::vector<FontCall> FontCalls()
    {
        std::vector<FontCall> calls;
        for (const tq::RecordedCall& call : m_Renderer.Log().All())
        {
            if (call.nSlot == 3)
                calls.push_back({true, int(call.n[1]), call.s[0]});
            else if (call.nSlot == 9)
                calls.push_back({false, int(call.n[0]), ""});
        }
        m_Renderer.Clear();
        return calls;
    }

    // The system cursor that a slot shows.
    static HCURSOR SlotCursor(int nSlot)
    {
        g_SwitchCursor(15);   // never loaded: a switch away first, so that the next one applies
        g_SwitchCursor(nSlot);
        return GetCursor();
    }
    static HCURSOR Arrow() { return LoadCursor(nullptr, IDC_ARROW); }

    tq::RecordingRepresentShell m_Renderer;
};
}

TEST_F(SchemeTest, ASchemeChangeReloadsFontsAndCursors)
{
    tq::Restore<KUiObjectColors> colours(g_ObjectColors);
    ASSERT_EQ(1, session.LoadScheme("Main"));
    EXPECT_EQ((std::vector<FontCall>{{true, 12, "\\font\\12.asf"}, {true, 14, "\\font\\14.asf"}}), FontCalls());
    const HCURSOR mainNormal = SlotCursor(0);
    const HCURSOR mainSell = SlotCursor(5);
    EXPECT_NE(Arrow(), mainNormal);
    EXPECT_NE(Arrow(), mainSell);
    EXPECT_NE(mainNormal, mainSell);
    EXPECT_EQ(Arrow(), SlotCursor(9));
    char path[64];
    ASSERT_EQ(1, session.GetSchemePath(path, sizeof(path)));
    EXPECT_STREQ("\\Ui\\Ui3", path);

    // The same theme again changes nothing.
    EXPECT_EQ(1, session.LoadScheme("Main"));
    EXPECT_TRUE(FontCalls().empty());
    EXPECT_EQ(mainSell, SlotCursor(5));

    ASSERT_EQ(1, session.LoadScheme("Blue"));
    // All old fonts go before the new ones come. Id 12 is in both schemes, so unloading it after
    // the new load would remove the new font.
    EXPECT_EQ((std::vector<FontCall>{{false, 12, ""},
                                     {false, 14, ""},
                                     {true, 12, "\\font\\b12.asf"},
                                     {true, 16, "\\font\\b16.asf"}}),
              FontCalls());
    const HCURSOR blueNormal = SlotCursor(0);
    EXPECT_NE(Arrow(), blueNormal);
    EXPECT_NE(mainNormal, blueNormal);
    EXPECT_EQ(mainSell, SlotCursor(5));       // a slot the new scheme does not name keeps its cursor
    EXPECT_EQ(Arrow(), SlotCursor(9));        // a missing file leaves its slot empty
    EXPECT_STREQ("Blue", session.GetThemeName());
    // The Alpha of 16 arrives as 2 in the top byte, and the blue of 200 is 0xC8 in the lowest.
    EXPECT_EQ(0x020000C8u, g_ObjectColors.uNormal);   // the object boxes' colours of the scheme
}

TEST_F(SchemeTest, ANewSchemeGivesTheSkinsAndTheWindowsLayoutsItsFolder)
{
    Write("Ui\\Blue\\" + std::string(g_szPopupSkinFile), "[Menu]\r\nTextColor=1,2,3\r\n");
    // The loaders are plain function pointers, so their lambdas cannot capture anything; a static
    // vector can be used without a capture. It outlives the test, which is why it is cleared
    // first.
    static std::vector<std::string> s_Loads;
    s_Loads.clear();
    fnUiSchemeLoader saved[USL_COUNT];
    std::copy(std::begin(g_UiSchemeLoaders), std::end(g_UiSchemeLoaders), saved);
    g_UiSchemeLoaders[USL_PLAYER_BAR] = [](const char* pszFolder) { s_Loads.push_back(std::string("bar ") + pszFolder); };
    g_UiSchemeLoaders[USL_SEL_COLOR] = [](const char* pszFolder) { s_Loads.push_back(std::string("colours ") + pszFolder); };
    EXPECT_EQ(1, session.LoadScheme("Main"));
    EXPECT_EQ(1, session.LoadScheme("Blue"));
    EXPECT_EQ((std::vector<std::string>{"bar \\Ui\\Ui3", "colours \\Ui\\Ui3", "bar \\Ui\\Blue", "colours \\Ui\\Blue"}),
              s_Loads);
    KPopupMenuData menu = {};
    g_InitPopupMenuData(&menu, 1);
    EXPECT_EQ(0xFF010203u, menu.uTextColor) << "the pop-up menu's skin of the new scheme";
    EXPECT_EQ(1, session.LoadScheme("Blue"));
    EXPECT_EQ(4u, s_Loads.size()) << "the same theme again loads no layout";
    // The checks above are EXPECT and not ASSERT, so a failed one does not return early and the
    // real loaders are put back.
    std::copy(std::begin(saved), std::end(saved), g_UiSchemeLoaders);
}

TEST_F(SchemeTest, ASchemeThatCannotBeSelectedChangesNothing)
{
    EXPECT_EQ(0, session.LoadScheme(""));
    EXPECT_EQ(0, session.LoadScheme(nullptr));
    ASSERT_EQ(1, session.LoadScheme("Main"));
    FontCalls();
    // Without the theme list the name Blue has no folder, so the load fails and Main stays
    // selected.
    DeleteFileA(Path("Ui\\Setting.ini").c_str());
    EXPECT_EQ(0, session.LoadScheme("Blue"));
    EXPECT_TRUE(FontCalls().empty());
    EXPECT_STREQ("Main", session.GetThemeName());

    // Without a renderer only the cursors follow the scheme.
    Write("Ui\\Setting.ini", kThemes);
    g_pRepresentShell = nullptr;
    const HCURSOR before = SlotCursor(0);
    EXPECT_EQ(1, session.LoadScheme("Blue"));
    EXPECT_TRUE(FontCalls().empty());
    EXPECT_NE(before, SlotCursor(0));
}

TEST_F(SchemeTest, TheStatusSelectsItsCursorAndRemembersThePreviousOne)
{
    ASSERT_EQ(1, session.LoadScheme("Main"));
    const HCURSOR normal = SlotCursor(0), sell = SlotCursor(5), buy = SlotCursor(6);
    struct
    {
        int     status;
        HCURSOR cursor;
    } cases[] = {{4, sell}, {3, buy}, {6, buy}, {1, normal}, {7, Arrow()} /* slot 9 is empty */, {0, normal}};
    // A new session starts in status 0, which the first change has to report as the previous one.
    int previous = 0;
    for (const auto& c : cases)
    {
        // Switching to an empty slot first makes SetStatus set the cursor itself. Statuses 3 and 6
        // both show the buy cursor, so without this the second would pass even if nothing was
        // switched.
        g_SwitchCursor(15);
        session.SetStatus(c.status);
        EXPECT_EQ(c.cursor, GetCursor()) << "status " << c.status;
        EXPECT_EQ(c.status, session.GetStatus());
        EXPECT_EQ(previous, session.GetPreviousStatus());
        previous = c.status;
    }
    // The same status again touches neither the previous status nor the cursor.
    g_SwitchCursor(15);
    session.SetStatus(0);
    EXPECT_EQ(7, session.GetPreviousStatus());
    EXPECT_EQ(Arrow(), GetCursor());

    // Each row lists the answers of CheckStatus for kinds 0 to 4. Status 0 satisfies two kinds,
    // status 5 none, and a kind outside the range, such as 5, is false for the statuses tried.
    const struct
    {
        int  status;
        bool kinds[5];
    } kinds[] = {{0, {true, false, true, false, false}}, {1, {false, true, false, false, false}},
                 {4, {false, true, false, false, false}}, {5, {false, false, false, false, false}},
                 {7, {false, false, false, true, false}}, {8, {false, false, false, false, true}}};
    for (const auto& k : kinds)
    {
        session.SetStatus(k.status);
        for (int kind = 0; kind < 5; ++kind)
            EXPECT_EQ(k.kinds[kind], session.CheckStatus(kind)) << "status " << k.status << ", kind " << kind;
        EXPECT_FALSE(session.CheckStatus(5));
    }
}

TEST_F(SchemeTest, StartUpAndTheGameEntryLoadTheirSchemes)
{
    Write("UserData\\UiCommon.ini", "[Main]\r\nLastUsedScheme=Blue\r\nWndMoveInterval=5\r\n");
    EXPECT_EQ(1, session.Initialize());
    EXPECT_STREQ("Blue", session.GetThemeName());
    EXPECT_EQ(10u, g_nShowAnimateInterval);   // at least 10 ms a step
    EXPECT_TRUE(Exists("UserData\\Temp"));

    // The user's saved scheme; without one the default theme, which falls back to the first.
    session.SetUserName("bob");
    Write("UserData\\bob\\UiConfig.ini", "[Main]\r\nScheme=Main\r\n");
    session.LoadUserSettings();
    EXPECT_STREQ("Main", session.GetThemeName());
    session.SetUserName("ann");
    // Blue is selected first so that the fall back to Main shows as a change; bob's scheme had
    // already left Main selected.
    session.LoadScheme("Blue");
    session.LoadUserSettings();
    EXPECT_STREQ("Main", session.GetThemeName());
    EXPECT_FALSE(Exists("UserData\\ann\\UiConfig.ini"));   // read, not written

    Write("UserData\\UiCommon.ini", "[Main]\r\n");
    // A new session is needed because the old one already has a theme. The rewritten file has no
    // WndMoveInterval either, so the interval goes to its default of 20.
    KUiSession fresh;
    EXPECT_EQ(1, fresh.Initialize());
    EXPECT_EQ(20u, g_nShowAnimateInterval);
    EXPECT_STREQ("Main", fresh.GetThemeName());   // no last-used scheme: the default theme
}

class GeneratedScheme : public tq::GeneratedGameFolder
{
};

TEST_F(GeneratedScheme, TheGameFoldersDefaultThemeIsSelected)
{
    tq::Restore<KUiObjectColors> colours(g_ObjectColors);
    KUiSession session;
    // The name is converted to TCVN3 because it is compared with the bytes in the game folder's
    // theme list.
    ASSERT_EQ(1, session.LoadScheme(tq::Tcvn3(u8"Mặc định").c_str()));
    EXPECT_EQ(0x0A785A00u, g_ObjectColors.uPriceMarked);
    char path[64];
    ASSERT_EQ(1, session.GetSchemePath(path, sizeof(path)));
    EXPECT_STREQ("\\Ui\\ui3", path);
    // An unknown name still succeeds by taking the first theme, unlike an empty or null name,
    // which returns 0 and selects nothing.
    EXPECT_EQ(1, session.LoadScheme("Unknown"));   // falls back to the first theme
    EXPECT_EQ(tq::Tcvn3(u8"Mặc định"), session.GetThemeName());
}
