#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ChildTest.h"
#include "ClientDiagnostics.h"
#include "TestSupport.h"

namespace
{
std::string ClientLog(const tq::ScratchDir& folder, unsigned long uProcess)
{
    return folder.File("TQ-client-" + std::to_string(uProcess) + ".log");
}
}

TQ_CHILD_TEST(ClientDiagnosticsChild, StartsAndTraces)
{
    g_InitDiagnostics();
    SetLastError(1234);
    g_DiagPrint("probe %d %s", 7, "seven");
    EXPECT_EQ(1234u, GetLastError()) << "a trace keeps the last error";
    g_CloseClientLog();
}

// The diagnostics are decided once per process, so each setting gets a process of its own.
TEST(ClientDiagnostics, TheClientLogStartsWithItsStartLineOnlyWhenSwitchedOn)
{
    tq::ScratchDir folder;
    const std::string temp = folder.Path() + "\\";
    const tq::ChildResult on = tq::RunChild("ClientDiagnosticsChild.StartsAndTraces",
                                            {{"TQ_CLIENT_DIAG", "1"}, {"TMP", temp}, {"TEMP", temp}});
    ASSERT_EQ(0u, on.exitCode);
    const std::string log = tq::ReadWholeFile(ClientLog(folder, on.processId));
    const std::string start = "START architecture=" + std::to_string(sizeof(void*) * 8) +
                              "-bit PID=" + std::to_string(on.processId) + "; log=%TEMP%\\TQ-client-" +
                              std::to_string(on.processId) + ".log; fileOpened=1\r\n";
    ASSERT_EQ(0u, log.rfind("[TQ ", 0)) << log;
    const std::size_t uText = log.find("] ");
    ASSERT_NE(std::string::npos, uText) << log;
    EXPECT_EQ(start, log.substr(uText + 2, start.size())) << log;
    EXPECT_NE(std::string::npos, log.find("] Working directory: ")) << log;
    EXPECT_NE(std::string::npos, log.find("] probe 7 seven\r\n")) << log;

    for (const char* pszValue : {"10", "0"})
    {
        const tq::ChildResult off = tq::RunChild("ClientDiagnosticsChild.StartsAndTraces",
                                                 {{"TQ_CLIENT_DIAG", pszValue}, {"TMP", temp}, {"TEMP", temp}});
        ASSERT_EQ(0u, off.exitCode);
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(ClientLog(folder, off.processId).c_str()))
            << "TQ_CLIENT_DIAG=" << pszValue << " writes no log";
    }
}
