/*
 * Checks the ways the program reports trouble: the log file, message boxes, assertions, the debug
 * log and the render log. Message boxes and debug lines are captured by the test kit and compared
 * as text. The render log is tested from outside: a child process runs with the switch in its
 * environment, and the parent opens the log named after the child's process id.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Diagnostics.h"
#include "RenderDiag.h"
#include "TestSupport.h"
#include "ZNT_LogFile.h"

namespace
{
// The process id in the name lets a parent find the log of a child it started. GetTempPathA
// returns a path that ends in a backslash, so no separator is added.
std::string RenderLogPath(unsigned long processId)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    return std::string(temp) + "TQ-render-" + std::to_string(processId) + ".log";
}

// Counts newline characters, so a last line without one would not be counted.
int CountLines(const std::string& text)
{
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}
}

TEST(LogFile, LogEndsEachLineAndPutsAddsNothing)
{
    tq::ScratchDir dir;
    const std::string path = dir.File("log.txt");
    {
        ZNT_LogFile log(path.c_str());
        log.Log("a=%d", 1);
        log.puts("raw");
        log.printf("%s", "b");
    }
    // Only Log adds a newline: "raw" from puts and "b" from printf run together, and the newline
    // after them is the one the test expects at the end of the file.
    EXPECT_EQ(tq::ReadWholeFile(path), "a=1\nrawb\n");
}

TEST(LogFile, AppendsAndIgnoresWritesWithoutFile)
{
    tq::ScratchDir dir;
    const std::string path = dir.File("log.txt");
    tq::WriteWholeFile(path, "old\n");
    ZNT_LogFile log;
    log.Log("dropped");
    EXPECT_EQ(log.Init(nullptr), 0);
    EXPECT_EQ(log.Init(path.c_str()), 1);
    log.Log("new");
    EXPECT_EQ(tq::ReadWholeFile(path), "old\nnew\n");
    // A failed Init leaves nothing to write to. The Log call after it only has to return, as
    // nothing is checked afterwards.
    EXPECT_EQ(log.Init(dir.File("missing\\folder\\log.txt").c_str()), 0);
    log.Log("dropped too");
}

TEST(LogFile, CutsLongLinesAt1022Characters)
{
    tq::ScratchDir dir;
    const std::string path = dir.File("log.txt");
    {
        ZNT_LogFile log(path.c_str());
        log.Log("%s", std::string(2000, 'x').c_str());
    }
    // Of 2000 characters 1022 are kept, and the newline is added after the cut, so the file holds
    // 1023 bytes.
    EXPECT_EQ(tq::ReadWholeFile(path), std::string(1022, 'x') + "\n");
}

TEST(MessageBox, ShowsFormattedTextCaptionedError)
{
    // Empties the list of boxes first, so that the count below covers just the two calls of this
    // test.
    tq::TakeShownBoxes();
    g_MessageBox("value %d of %s", 7, "x");
    g_MessageBox("%s", std::string(400, 'y').c_str());
    auto boxes = tq::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "ERROR");
    EXPECT_EQ(boxes[0].text, "value 7 of x");
    EXPECT_EQ(boxes[0].style, static_cast<unsigned>(MB_OK));
    EXPECT_EQ(boxes[1].text, std::string(255, 'y'));
}

TEST(MessageBox, ErrorTablesNameCodesOrSayUnknown)
{
    // The codes are unsigned because values such as 0x88760232 do not fit a positive int; they are
    // cast at the call. One code can mean different things to different tables: 0x88760232 has a
    // name in DirectDraw and is unknown to DirectSound.
    struct Case
    {
        void (*show)(int);
        unsigned code;
        const char* text;
    } cases[] = {
        {g_DDError, 0x88760232, "DDERR_DIRECTDRAWALREADYCREATED"},
        {g_DDError, 0x80004005, "DDERR_GENERIC"},
        {g_DDError, 0x80004001, "DDERR_UNSUPPORTED"},
        {g_DDError, 0x12345678, "Unknown DirectDraw Errors !"},
        {g_DSError, 0x80004005, "DSERR_GENERIC"},
        {g_DSError, 0x887800AA, "DSERR_UNINITIALIZED"},
        {g_DSError, 0x88760232, "Unknown DirectSound Errors !"},
        {g_DIError, 0x80070057, "DIERR_INVALIDPARAM"},
        {g_DIError, 0x8007000E, "DIERR_OUTOFMEMORY"},
        {g_DIError, 0, "Unknown DirectInput Errors !"},
    };
    tq::TakeShownBoxes();
    for (const Case& c : cases)
    {
        c.show(static_cast<int>(c.code));
        auto boxes = tq::TakeShownBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text) << std::hex << c.code;
    }
}

TEST(AssertFailed, ShowsTheSiteAndEndsWithCodeOne)
{
    // EXPECT_EXIT runs the call in a separate process, since it ends the program, and matches the
    // pattern against its error output.
    EXPECT_EXIT(g_AssertFailed("Canvas.cpp", 42), testing::ExitedWithCode(1),
                "ERROR: Assert failed in Canvas\\.cpp, line = 42");
}

TEST(DebugLog, IsDroppedUnlessASinkListens)
{
    g_DebugLog("nobody hears %d", 1);
    tq::DebugLogCapture capture;
    g_DebugLog("heard %d", 2);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0], "heard 2");
}

TEST(RenderDiag, OnlyTheValueOneSwitchesTheLogOn)
{
    const struct
    {
        const char* value;
        int on;
    } cases[] = {{"1", 1}, {nullptr, 0}, {"", 0}, {"0", 0}, {"true", 0}, {"1 ", 0}, {" 1", 0}, {"11", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(g_RenderDiagSwitchValue(c.value), c.on) << (c.value ? c.value : "(unset)");
}

// Runs only in a child started by the tests below, with TQ_CLIENT_DIAG set there.
TQ_CHILD_TEST(RenderDiagChild, TwoReportsFromOneSite)
{
    // The loop makes both reports come from one place in the source, which is what the limit goes
    // by.
    for (int i = 0; i < 2; ++i)
        TQ_RENDER_DIAG("site report %d", i);
    TQ_RENDER_DIAG("another site");
}

TEST(RenderDiag, OneLinePerSiteWithinFiveSeconds)
{
    tq::ChildResult child = tq::RunChild("RenderDiagChild.TwoReportsFromOneSite", {{"TQ_CLIENT_DIAG", "1"}});
    ASSERT_FALSE(child.timedOut);
    ASSERT_EQ(child.exitCode, 0u);
    const std::string path = RenderLogPath(child.processId);
    const std::string log = tq::ReadWholeFile(path);
    // Deleted before the checks, so a failed one leaves no log behind.
    DeleteFileA(path.c_str());
    EXPECT_EQ(CountLines(log), 2) << log;
    // rfind from position 0 can match only at the very start, so this checks the prefix of the
    // first line.
    EXPECT_EQ(log.rfind("[TQ-RENDER ", 0), 0u) << log;
    EXPECT_NE(log.find("] site report 0\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("site report 1"), std::string::npos) << log;
    EXPECT_NE(log.find("] another site\n"), std::string::npos) << log;
}

TEST(RenderDiag, NothingIsWrittenForOtherValues)
{
    for (const char* value : {"true", "1 ", "0"})
    {
        tq::ChildResult child = tq::RunChild("RenderDiagChild.TwoReportsFromOneSite", {{"TQ_CLIENT_DIAG", value}});
        // The exit code shows that the child did run its reports, so a missing log means they were
        // dropped.
        ASSERT_EQ(child.exitCode, 0u);
        EXPECT_EQ(GetFileAttributesA(RenderLogPath(child.processId).c_str()), INVALID_FILE_ATTRIBUTES) << value;
    }
}

TEST(RenderDiag, WriteKeepsTheCallersLastError)
{
    SetLastError(1234);
    g_RenderDiagWrite("%s", "probe");
    // Checked before DeleteFileA, which may set the last error itself.
    EXPECT_EQ(GetLastError(), 1234u);
    DeleteFileA(RenderLogPath(GetCurrentProcessId()).c_str());
}
