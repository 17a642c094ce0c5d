// The news tickers on a strip of the test's own: 100 pixels of text between the inner edges 450
// and 550, a font of 10 (a column of 5 pixels), a scroll step every 100 ms.
#include "NewsFixture.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "EncodedText.h"
#include "IInlinePicEngineSink.h"
#include "RecordingInlinePicSink.h"
#include "TextBytes.h"

namespace
{
// Drives the two news tickers through their whole path: a record goes in by core notification,
// waits in the ticker's list, crosses the strip and is dropped when its count, duration or end
// time is used up. News sends the record, Run moves the clock a scroll step at a time and collects
// the displays that start, and Shown, Display and Drawn read the stored text, the formatted text
// and what is painted. The kind decides how the time record is read: 0 takes its second as a
// number of displays, 1 as a duration, and 2 takes the whole as a UTC end time. Two clocks are
// involved: the stepped one for scrolling and intervals, and the calendar, which stands still
// until a test changes it.
const int kInnerLeft = 450, kInnerRight = 550;
const unsigned kStepMs = 100;

// The width of 300 becomes 600 on the test's screen, so the inner edges are 200 + 250 = 450 and
// 200 + 600 - 250 = 550.
const std::string kLayout = "[Main]\r\nLeft=200\r\nTop=30\r\nWidth=300\r\nHeight=20\r\nIndentH=250\r\nIndentV=4\r\n"
                            "Font=10\r\nTextColor=255,255,255\r\nShowInterval=5000\r\nScrollInterval=100\r\n";

class NewsTickers : public tq::NewsTest
{
protected:
    // The files are written before the ticker opens so that it loads these values. A failed
    // assertion here keeps the test body from running.
    void SetUp() override
    {
        NewsTest::SetUp();
        WriteLooseFile("\\Ui\\Ui3\\UiNewsMessage.ini", kLayout);
        WriteLooseFile("\\Ui\\Ui3\\UiNewsMessage2.ini", kLayout + "MaxIdleTime=600000\r\n");
        WriteLooseFile("\\Ui\\DefaultMessage.ini", "[Main]\r\nCount=1\r\n0=<color=255,0,0>Xin chao\r\n");
        UiOpenWindow(UIW_NEWS_MESSAGE, true);
        ASSERT_NE(KUiNewsMessage::GetIfVisible(), nullptr);
    }

    // A news record of the kind, with the time record's second (or none) as the server sends it.
    static void News(unsigned uId, int nKind, const std::string& text, const SYSTEMTIME* pTime)
    {
        // Zeroed first, as the copy below brings no terminator; the text has to fit into szText.
        KUiNewsRecord record = {};
        record.nKind = nKind;
        std::memcpy(record.szText, text.data(), text.size());
        record.nLength = static_cast<int>(text.size());
        // The record lives on this stack frame, so whatever is shown in later steps has to be the
        // ticker's own copy. A null pTime reaches it as "no time record".
        g_DispatchCoreNotify(uId, reinterpret_cast<intptr_t>(&record), reinterpret_cast<intptr_t>(pTime));
    }
    // Shorthand for records where just the second matters, such as the display count of kind 0.
    static void News(int nKind, const std::string& text, int nSecond)
    {
        SYSTEMTIME time = {};
        time.wSecond = static_cast<WORD>(nSecond);
        News(CORENOTIFY_NEWS, nKind, text, &time);
    }
    // Gives the text as it was sent, so a countdown still reads "Con %d giay" here. The default
    // argument is evaluated at each call and so follows a ticker that was closed and reopened.
    static std::string Shown(const KUiNewsTicker* pTicker = KUiNewsMessage::GetIfVisible())
    {
        const KUiNewsNode* pNode = pTicker ? pTicker->GetCurrent() : nullptr;
        return pNode ? std::string(pNode->Record.szText, pNode->Record.nLength) : "";
    }
    // Gives the text with the number filled in. Unlike Shown it needs an existing ticker.
    static std::string Display(const KUiNewsTicker* pTicker = KUiNewsMessage::GetIfVisible())
    {
        int n = 0;
        const char* p = pTicker->GetDisplayText(&n);
        return std::string(p, n);
    }
    // Scroll steps of the ticker; each display that starts in them gives its text.
    std::vector<std::string> Run(int nSteps, const KUiNewsTicker* pTicker = KUiNewsMessage::GetIfVisible())
    {
        std::vector<std::string> starts;
        for (int i = 0; i < nSteps; ++i)
        {
            Step(kStepMs);
            g_TickAllWindows();
            // A display stands at the right inner edge for one step and is at 545 on the next, so
            // each start is counted once.
            if (pTicker->GetCurrent() && pTicker->IsEntering() && pTicker->GetTextX() == kInnerRight)
                starts.push_back(Shown(pTicker));
        }
        return starts;
    }
    // What the strip draws now: its text and x.
    std::pair<std::string, int> Drawn()
    {
        represent.Clear();
        g_PaintAllWindows();
        // The placeholder tells "no text call at all" from an empty text; with several calls the
        // last one wins.
        std::pair<std::string, int> drawn("(nothing)", 0);
        for (const tq::RecordedCall& call : represent.Log().OfSlot(5))
        {
            KTextOutParam param = {};
            std::memcpy(&param, call.s[1].data(), sizeof param);
            drawn = {call.s[0], param.x};
        }
        return drawn;
    }
};

TEST_F(NewsTickers, ACountedMessageShowsItsCountAndAMessageOfCountZeroNever)
{
    News(0, "never", 0);
    News(0, "three", 3);
    // A display of "three" needs about 25 steps, 20 for the strip and 5 for its columns, so 400
    // steps would leave ample room for a fourth.
    EXPECT_EQ(Run(400), (std::vector<std::string>{"three", "three", "three"}));
    EXPECT_EQ(0, KUiNewsMessage::GetIfVisible()->GetMessageCount()) << "both are spent";
    EXPECT_EQ("", Shown());
}

TEST_F(NewsTickers, TheLatestMessageIsShownNextAndAllTakeTurns)
{
    News(0, "third", 2);
    // Puts "third" on the strip first, using one of its two displays; the newer messages then go
    // ahead of its second one.
    ASSERT_EQ(Run(1), std::vector<std::string>{"third"});
    News(0, "earlier", 1);
    News(0, "later", 1);
    EXPECT_EQ(Run(400), (std::vector<std::string>{"later", "earlier", "third"}));
}

TEST_F(NewsTickers, ATextShorterThanTheStripCrossesItColumnByColumn)
{
    News(0, "ab", 1);
    g_TickAllWindows();
    std::vector<int> xs = {KUiNewsMessage::GetIfVisible()->GetTextX()};
    // The bound of 25 ends the loop should the text not leave; 20 steps of 5 pixels and 2 columns
    // need 22.
    for (int i = 0; i < 25 && Shown() == "ab"; ++i)
    {
        Run(1);
        xs.push_back(KUiNewsMessage::GetIfVisible()->GetTextX());
    }
    // The checks below read up to index 21.
    ASSERT_GE(xs.size(), 22u);
    EXPECT_EQ(kInnerRight, xs[0]) << "a display starts at the right inner edge";
    EXPECT_EQ(kInnerRight - 5, xs[1]);
    EXPECT_EQ(kInnerLeft, xs[20]) << "and its head reaches the left inner edge";
    EXPECT_EQ(kInnerLeft, xs[21]) << "where it stays while its columns leave";
    EXPECT_FALSE(KUiNewsMessage::GetIfVisible()->GetCurrent()) << "then both columns leave";
}

TEST_F(NewsTickers, ACountdownShowsTheSecondsLeftInFiveColumnsAndEndsOnTime)
{
    SYSTEMTIME ten = {};
    ten.wSecond = 10;
    News(CORENOTIFY_NEWS, 1, "Con %d giay", &ten);
    g_TickAllWindows();
    std::vector<std::string> seconds;
    // Stops at 9900 ms, the last step at which the message must still be there.
    for (unsigned uMs = kStepMs; uMs < 10000; uMs += kStepMs)
    {
        Run(1);
        ASSERT_EQ("Con %d giay", Shown()) << uMs << " ms: still shown before its time is up";
        const std::string display = Display();
        if (display.empty())
            continue;   // a display starting again: its text comes with its first step
        // The number starts after the four characters of "Con " and runs to the next space.
        const std::string number = display.substr(4, display.find(' ', 4) - 4);
        // Rounds up to whole seconds: at 100 ms (9900 + 999) / 1000 is 10, at 1000 ms it is 9, and
        // at 9900 ms it is 1.
        EXPECT_EQ(std::to_string((10000 - uMs + 999) / 1000), number) << uMs << " ms";
        // The number's unused columns are made up with zero bytes at the end, so the text keeps
        // its length of 14 when 10 turns into 9 and the scrolling does not jump.
        EXPECT_EQ("Con " + number + " giay" + std::string(5 - number.size(), '\0'), display) << uMs << " ms";
        if (seconds.empty() || seconds.back() != number)
            seconds.push_back(number);
    }
    EXPECT_EQ(seconds, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
    Run(1);
    EXPECT_EQ("", Shown()) << "taken off the moment its time is up";
    EXPECT_EQ(0, KUiNewsMessage::GetIfVisible()->GetMessageCount());
}

TEST_F(NewsTickers, ADurationWithoutTimeLastsThreeSeconds)
{
    // A missing time record and one with second 0 must behave alike.
    for (bool bRecord : {false, true})
    {
        SYSTEMTIME zero = {};
        News(CORENOTIFY_NEWS, 1, "ab", bRecord ? &zero : nullptr);
        int nShownAt = 0;
        // Keeps the last step on which a display started. A crossing of "ab" takes 22 steps, so a
        // second one can begin before 3000 ms, but a third cannot.
        for (int nStep = 1; nStep <= 60; ++nStep)
            if (!Run(1).empty())
                nShownAt = nStep;
        EXPECT_EQ(0, KUiNewsMessage::GetIfVisible()->GetMessageCount()) << bRecord;
        EXPECT_LT(nShownAt * kStepMs, 3000u) << bRecord << ": last shown before its 3000 ms were up";
        EXPECT_GT(nShownAt * kStepMs, 2000u) << bRecord << ": and shown again until then";
    }
}

// The server's end time is UTC; in a zone with daylight saving it once came out an hour late.
TEST_F(NewsTickers, AnEndTimeHoldsInEveryTimeZone)
{
    struct Case
    {
        const char* pszZone;
        int nMinutes;   // the end time after the calendar time now
        bool bShown;
    };
    // Half an hour is less than the hour daylight saving shifts, so an hour's error either way
    // would flip one case of each pair. Both named zones are on daylight time in July.
    const Case cases[] = {{"UTC0", -30, false}, {"UTC0", 30, true},
                          {"CET-1CEST,M3.5.0,M10.5.0/3", -30, false}, {"CET-1CEST,M3.5.0,M10.5.0/3", 30, true},
                          {"EST5EDT", -30, false}, {"EST5EDT", 30, true}};
    const char* pszZone = std::getenv("TZ");
    // Copied at once, because the pointer from getenv may not survive the change of the variable.
    const std::string savedZone = pszZone ? pszZone : "";
    for (const Case& c : cases)
    {
        _putenv_s("TZ", c.pszZone);
        // The C runtime takes over the new TZ value with this call.
        _tzset();
        SYSTEMTIME end = {2026, 7, 3, 1, 12, 0, 0, 0};   // 1 July 2026, 12:00 UTC
        end.wHour = static_cast<WORD>(c.nMinutes < 0 ? 11 : 12);
        // Minus 30 becomes 11:30 and plus 30 becomes 12:30, around the calendar's 12:00.
        end.wMinute = static_cast<WORD>(c.nMinutes < 0 ? 60 + c.nMinutes : c.nMinutes);
        News(CORENOTIFY_NEWS, 2, "until", &end);
        EXPECT_EQ(c.bShown ? std::vector<std::string>{"until"} : std::vector<std::string>{}, Run(30))
            << c.pszZone << " " << c.nMinutes;
        // A message that ends half an hour later would still be waiting, so each case gets a newly
        // opened ticker.
        KUiNewsMessage::CloseWindow(1);
        g_TickAllWindows();
        KUiNewsMessage::OpenWindow();
    }
    _putenv_s("TZ", savedZone.c_str());
    _tzset();
}

TEST_F(NewsTickers, AnEndTimeShowsAtMostEveryShowIntervalAndNotAfterTheEnd)
{
    SYSTEMTIME end = {2026, 7, 3, 1, 13, 0, 0, 0};
    // Keeps the strip busy between the displays of "until"; its 100 displays outlast the test.
    News(0, "rotating message", 100);
    News(CORENOTIFY_NEWS, 2, "until", &end);
    std::vector<int> untilAt;
    for (int nStep = 0; nStep < 400; ++nStep)
        for (const std::string& start : Run(1))
            if (start == "until")
                untilAt.push_back(nStep);
    ASSERT_GE(untilAt.size(), 3u);
    for (size_t i = 1; i < untilAt.size(); ++i)
        EXPECT_GT((untilAt[i] - untilAt[i - 1]) * kStepMs, 5000u) << "showing " << i;
    // The stepped clock does not move the calendar, so the end is reached by hand. The step after
    // it lets the show interval pass, leaving the end time as what holds the message back.
    s_nCalendar += 3600;   // 13:00 UTC
    Step(5000);
    const std::vector<std::string> after = Run(400);
    EXPECT_EQ(after, std::vector<std::string>(after.size(), "rotating message"));
    EXPECT_EQ(1, KUiNewsMessage::GetIfVisible()->GetMessageCount()) << "the ended message is gone";
}

TEST_F(NewsTickers, AnEndTimeThatIsNoTimeIsDroppedUnshown)
{
    SYSTEMTIME bad = {2026, 13, 0, 1, 0, 0, 0, 0};
    News(CORENOTIFY_NEWS, 2, "bad month", &bad);
    News(CORENOTIFY_NEWS, 2, "no time", nullptr);
    News(0, "", 1);
    // The two bad end times are stored and dropped when their turn comes, whereas the empty text
    // is refused on arrival.
    EXPECT_EQ(2, KUiNewsMessage::GetIfVisible()->GetMessageCount()) << "an empty text is not stored";
    EXPECT_EQ(Run(30), std::vector<std::string>{});
    EXPECT_EQ(0, KUiNewsMessage::GetIfVisible()->GetMessageCount());
}

TEST_F(NewsTickers, ADefaultLineComesOnceMaxIdleTimeAfterTheLastDisplay)
{
    UiOpenWindow(UIW_NEWS_MESSAGE2, true);
    KUiNewsMessage2* pTicker = KUiNewsMessage2::GetIfVisible();
    ASSERT_NE(pTicker, nullptr);
    // Run adds the missing 100 ms, so its tick falls on exactly 600000 ms, which is not yet
    // enough; the next step starts the line.
    Step(600000 - kStepMs);
    EXPECT_EQ(Run(1, pTicker), std::vector<std::string>{}) << "not before MaxIdleTime has passed";
    const std::vector<std::string> first = Run(1, pTicker);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(tq::Bytes("\x02\xff\x00\x00Xin chao"), first[0]) << "the line is encoded";
    EXPECT_EQ(Run(500, pTicker), std::vector<std::string>{}) << "shown once";
    EXPECT_EQ(0, pTicker->GetMessageCount());
    // The 500 steps just run count as 50000 ms of the wait, which is measured from the start of
    // the display and not from its end.
    Step(600000 - 500 * kStepMs);
    EXPECT_EQ(Run(1, pTicker).size(), 1u) << "the next MaxIdleTime after the last display start";

    KUiNewsMessage2::EnableDefaultMessages(0);
    Step(600000);
    // Lets the line started above leave the strip: 20 steps and 8 columns fit into 40.
    Run(40, pTicker);
    EXPECT_EQ(Run(1, pTicker), std::vector<std::string>{}) << "switched off";
}

TEST_F(NewsTickers, APictureOfSixColumnsEntersAndLeavesInSixSteps)
{
    tq::RecordingInlinePicSink sink;
    sink.Add(7, 30, 10);   // 6 columns of a 10-pixel font
    // The sink is a local object and has to be unadvised before the test returns.
    AdviseEngine(&sink);
    const std::string picture = tq::Bytes("\x06\x07\x00");
    News(0, "a" + picture + "b", 1);
    g_TickAllWindows();
    std::vector<std::pair<std::string, int>> drawn;
    for (int i = 0; i < 40 && Shown() != ""; ++i)
    {
        Run(1);
        drawn.push_back(Drawn());
    }
    UnAdviseEngine(&sink);
    // The picture is drawn whole while its six columns come in, one step each, before "b" follows.
    EXPECT_EQ(6, std::count_if(drawn.begin(), drawn.end(), [&](const auto& d) { return d.first == "a" + picture; }))
        << "entering";
    std::vector<int> leaving;
    for (const auto& d : drawn)
        if (d.first == "b")
            leaving.push_back(d.second);
    // The picture is not drawn once its first column has left. Five of its columns remain, so "b"
    // stands at 450 + 5 * 5 = 475 and closes up from there.
    EXPECT_EQ(leaving, (std::vector<int>{475, 470, 465, 460, 455, 450}))
        << "the last column moves on a column a step after the picture has left";
}

TEST_F(NewsTickers, TheCutTextKeepsItsColour)
{
    unsigned char text[64] = "<color=255,0,0>abc";
    // 18 is the length of the tagged text, 15 for the tag and 3 for the letters; it is encoded in
    // place into a shorter one.
    const int nLength = TEncodeText(text, 18, nullptr);
    News(0, std::string(reinterpret_cast<char*>(text), nLength), 1);
    g_TickAllWindows();
    std::pair<std::string, int> drawn;
    // Entering ends on the step that cuts off the "a", so the last drawing has the colour bytes
    // put before "bc".
    for (int i = 0; i < 30 && KUiNewsMessage::GetIfVisible()->IsEntering(); ++i)
    {
        Run(1);
        drawn = Drawn();
    }
    EXPECT_EQ(tq::Bytes("\x02\xff\x00\x00") + "bc", drawn.first);
    EXPECT_EQ(kInnerLeft, drawn.second);
}

TEST_F(NewsTickers, TheStripIsSixHundredWideAndLetsClicksThrough)
{
    KUiNewsMessage* pTicker = KUiNewsMessage::GetIfVisible();
    int nWidth = 0, nHeight = 0;
    pTicker->GetSize(&nWidth, &nHeight);
    EXPECT_EQ(600, nWidth) << "on a 1024 x 768 screen";
    // The point lies inside the strip, which covers x from 200 to 800 and y from 30 to 50.
    EXPECT_NE(g_TopWindowFromPoint(300, 40, false), pTicker);
}

TEST_F(NewsTickers, HidingKeepsTheMessagesAndTheCloseAllForGoodDestroysBoth)
{
    UiOpenWindow(UIW_NEWS_MESSAGE2, true);
    News(0, "kept", 2);
    // The false hides the window and keeps its list, while the true further down destroys both.
    UiCloseWindow(UIW_NEWS_MESSAGE, false);
    EXPECT_FALSE(UiIsWindowVisible(UIW_NEWS_MESSAGE));
    UiOpenWindow(UIW_NEWS_MESSAGE, true);
    EXPECT_EQ(1, KUiNewsMessage::GetIfVisible()->GetMessageCount());
    UiCloseWindow(UIW_NEWS_MESSAGE, true);
    UiCloseWindow(UIW_NEWS_MESSAGE2, true);
    EXPECT_FALSE(UiIsWindowVisible(UIW_NEWS_MESSAGE));
    EXPECT_FALSE(UiIsWindowVisible(UIW_NEWS_MESSAGE2));
    News(0, "nobody", 1);   // no ticker: dropped
    UiOpenWindow(UIW_NEWS_MESSAGE, true);
    EXPECT_EQ(0, KUiNewsMessage::GetIfVisible()->GetMessageCount());
}
}
