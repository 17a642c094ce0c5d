/*
 * Checks when g_RenderDiagPrint writes and what. The switch is the environment variable
 * TQ_CLIENT_DIAG, so the parent test starts child processes with different values, and their exit
 * codes tell whether the child tests passed. Inside a child, Capture collects what one print sends
 * to standard output and to the log file.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "OutputCapture.h"
#include "RenderLog.h"
#include "TestSupport.h"

namespace
{
// The process id in the name keeps parent and child from sharing a log.
std::string LogPath()
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    return std::string(temp) + "TQ-render-" + std::to_string(GetCurrentProcessId()) + ".log";
}

// What one print of the process writes: standard output and the log file, which is removed.
struct Printed
{
    std::string output;
    std::string file;
};

template <class Print>
Printed Capture(Print print)
{
    // An old log with the same process id would otherwise mix into the result.
    DeleteFileA(LogPath().c_str());
    OutputCapture capture(1);
    print();
    Printed printed = {capture.Text(), tq::ReadWholeFile(LogPath())};
    DeleteFileA(LogPath().c_str());
    return printed;
}

// The children run with TQ_CLIENT_DIAG as the tests below set it.
TQ_CHILD_TEST(RenderLogChild, SwitchedOn)
{
    EXPECT_TRUE(g_IsRenderDiagEnabled());
    const Printed printed = Capture([] { g_RenderDiagPrint("genre=%u count=%d", 3u, 12); });
    EXPECT_EQ(printed.output.rfind("[TQ-RENDER ", 0), 0u) << printed.output;
    EXPECT_NE(printed.output.find("] genre=3 count=12\n"), std::string::npos) << printed.output;
    EXPECT_EQ(printed.file, printed.output);

    // A long message is cut at 1023 characters; the caller's last error survives.
    const std::string text(1500, 'x');
    DWORD uLastError = 0;
    const Printed cut = Capture([&] {
        // Set right before the print and read right after it, so no other call can change the
        // value between.
        SetLastError(4321);
        g_RenderDiagPrint("%s", text.c_str());
        uLastError = GetLastError();
    });
    EXPECT_EQ(uLastError, 4321u);
    // The prefix and newline around the run prove that exactly 1023 characters were kept.
    EXPECT_NE(cut.output.find("] " + std::string(1023, 'x') + "\n"), std::string::npos);
    EXPECT_EQ(cut.output.find(std::string(1024, 'x')), std::string::npos);
}

TQ_CHILD_TEST(RenderLogChild, SwitchedOff)
{
    EXPECT_FALSE(g_IsRenderDiagEnabled());
    DWORD uLastError = 0;
    const Printed printed = Capture([&] {
        SetLastError(4321);
        g_RenderDiagPrint("genre=%u count=%d", 3u, 12);
        uLastError = GetLastError();
    });
    EXPECT_EQ(uLastError, 4321u);
    EXPECT_EQ(printed.output, "");
    EXPECT_EQ(printed.file, "");
}

TEST(RenderLog, OnlyTheValueOneSwitchesItOn)
{
    EXPECT_EQ(tq::RunChild("RenderLogChild.SwitchedOn", {{"TQ_CLIENT_DIAG", "1"}}).exitCode, 0u);
    // Values that merely begin with 1 must not count, so "1 " and "11" are tried too.
    for (const char* value : {"1 ", "0", "", "11"})
        EXPECT_EQ(tq::RunChild("RenderLogChild.SwitchedOff", {{"TQ_CLIENT_DIAG", value}}).exitCode, 0u)
            << "'" << value << "'";
}
}
