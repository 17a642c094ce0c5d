/*
 * Tests how a session picks a theme folder from Ui\Setting.ini and how it passes script lines to
 * registered event windows. A failed theme choice keeps the previous one, and -1 from a send means
 * that no window got the line.
 */
#include <windows.h>

#include <string>
#include <vector>

#include "EventWindow.h"
#include "UiSessionFixture.h"

namespace
{
std::string Scheme(KUiSession& session)
{
    char path[64];
    return session.GetSchemePath(path, sizeof(path)) ? path : "<none>";
}

// A number names a theme and the same number with _Path gives its folder. "Blue" appears twice,
// first without a folder.
const char kThemes[] = "[Theme]\r\nCount=3\r\n0=Main\r\n0_Path=Ui3\r\n1=Blue\r\n1_Path=\r\n2=Blue\r\n2_Path=Blue2\r\n";
}

TEST_F(UiSessionTest, ThemesSelectTheirFolderAndFallBackToTheFirst)
{
    EXPECT_EQ(0, session.SelectTheme("Main"));   // no theme list
    EXPECT_EQ("", Scheme(session));
    Write("Ui\\Setting.ini", kThemes);
    EXPECT_EQ(1, session.SelectTheme("Blue"));   // the first "Blue" has no folder: the search goes on
    EXPECT_EQ("\\Ui\\Blue2", Scheme(session));
    EXPECT_STREQ("Blue", session.GetThemeName());
    // An unknown name still succeeds, but with the first theme, so GetThemeName() gives "Main" and
    // not the name asked for.
    EXPECT_EQ(1, session.SelectTheme("Red"));
    EXPECT_EQ("\\Ui\\Ui3", Scheme(session));
    EXPECT_STREQ("Main", session.GetThemeName());
    // "\Ui\Ui3" needs eight bytes with its zero, so six are too few.
    char small[6];
    EXPECT_EQ(0, session.GetSchemePath(small, sizeof(small)));

    // Without a first theme with a folder nothing changes.
    Write("Ui\\Setting.ini", "[Theme]\r\nCount=1\r\n0=Main\r\n");
    // The rewritten list is read again here; with the old one "Red" would have fallen back to Main
    // and returned 1.
    EXPECT_EQ(0, session.SelectTheme("Red"));
    EXPECT_EQ("\\Ui\\Ui3", Scheme(session));
    EXPECT_STREQ("Main", session.GetThemeName());
}

TEST_F(UiSessionTest, EventWindowsGetTheirLinesInNameOrderUntilOneAnswersZero)
{
    EventWindow first(0), second(7), third(5);
    ASSERT_TRUE(first.Handle() && second.Handle() && third.Handle());
    EXPECT_EQ(-1, session.SendToEventWindows("Start()"));   // nobody registered

    session.RegisterEvent("b", second.Handle());
    session.RegisterEvent("c", third.Handle());
    session.RegisterEvent("c", first.Handle());             // the first registration stays
    session.RegisterEvent("d", nullptr);
    // "b" answers 7 and then "c" answers 5; the last answer is the result. Had "c" been replaced
    // by the later registration, it would be 0.
    EXPECT_EQ(5, session.SendToEventWindows("Start()"));
    EXPECT_EQ(std::vector<std::string>{"Start()"}, second.lines);
    EXPECT_EQ(std::vector<std::string>{"Start()"}, third.lines);
    EXPECT_TRUE(first.lines.empty());

    // "a" sorts before the others and answers 0, which ends the round before "b" and "c".
    session.RegisterEvent("a", first.Handle());
    EXPECT_EQ(0, session.SendToEventWindows("Exit()"));
    EXPECT_EQ(std::vector<std::string>{"Exit()"}, first.lines);
    EXPECT_EQ(1u, second.lines.size()) << "a window after the one that answered 0 got the line";

    EXPECT_EQ(-1, session.SendToEventWindows(""));
    EXPECT_EQ(7, session.SendEvent("b", "StartGame(\"bob\")"));
    EXPECT_EQ("StartGame(\"bob\")", second.lines.back());
    EXPECT_EQ(-1, session.SendEvent("b", ""));
    EXPECT_EQ(-1, session.SendEvent("x", "Start()"));

    // Name and window must both match, so "b" stays registered and still answers 7.
    session.UnregisterEvent("b", first.Handle());   // not its window
    EXPECT_EQ(7, session.SendEvent("b", "Start()"));
    session.UnregisterEvent("b", second.Handle());
    EXPECT_EQ(-1, session.SendEvent("b", "Start()"));
}
