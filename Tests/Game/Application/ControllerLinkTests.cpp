/*
 * Checks both directions of the link between the client and its controller window. Reports leave
 * as text "account:state:process" in global atoms, which ControllerStandIn collects; commands come
 * in as numbers through Command() and end in core operations that m_Ops records or in calls to the
 * auto-play hooks. The fixture gives each test a fake core, the account "abc" and a fake UI clock
 * that moves only through At(), so delays are exact to the millisecond without sleeping.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AppShells.h"
#include "ControllerStandIn.h"
#include "CoreOps.h"
#include "FakeClock.h"
#include "KControllerLink.h"
#include "LaunchGlobals.h"
#include "TestSupport.h"
#include "TextBytes.h"
#include "UiClock.h"
#include "UiShellWindows.h"

namespace
{
class ControllerLink : public ::testing::Test
{
protected:
    // The declaration order matters: m_Ops needs m_Core, and m_KeepCore and m_SavedAccount take
    // the old globals before the body overwrites them. At the end m_KeepCore puts g_pCoreShell
    // back before m_Core is destroyed.
    ControllerLink() : m_Ops(m_Core), m_Clock(100000), m_KeepCore(g_pCoreShell), m_SavedAccount(g_AccountName)
    {
        g_pCoreShell = &m_Core;
        std::strcpy(g_AccountName, "abc");
        m_Core.SetResult(tq::CoreShellSlot::GetAutoPlayState, 42);
        // The fake time must be taken into the UI clock before Start reads it; the waits then
        // count from 100000.
        g_UpdateUiTickCount();
        m_Link.Start(g_GetUiTickCount());
    }
    ~ControllerLink() override
    {
        // Hooks would outlive the test, and the auto-play test begins by expecting none.
        g_UiAutoPlayHooks = {};
        std::strcpy(g_AccountName, m_SavedAccount.c_str());
    }

    // The UI clock this many milliseconds after the start.
    void At(unsigned uMs)
    {
        m_Clock.Set(100000 + uMs);
        g_UpdateUiTickCount();
    }
    std::string Report() const { return "abc:42:" + std::to_string(GetCurrentProcessId()); }
    static std::string Echo(const char* pszUtf8) { return tq::Tcvn3(pszUtf8); }

    tq::FakeCoreShell m_Core;
    app::CoreOps m_Ops;
    tq::FakeClock<&g_pfnUiClock> m_Clock;
    tq::Restore<iCoreShell*> m_KeepCore;
    std::string m_SavedAccount;
    KControllerLink m_Link;
};
}

TEST_F(ControllerLink, ReportsAboutTwoSecondsAfterTheStartAndThenEveryTenSeconds)
{
    app::ControllerStandIn controller;
    At(1999);
    m_Link.Report(true);
    EXPECT_TRUE(controller.Reports().empty());
    At(2001);
    m_Link.Report(true);
    EXPECT_EQ(std::vector<std::string>{Report()}, controller.Reports());
    // Exactly 10000 ms after the report at 2001 is still too early; 10001 ms, at 12002, is enough.
    // The wait runs from the last report, not from the start.
    At(12001);
    m_Link.Report(true);
    EXPECT_EQ(1u, controller.Reports().size()) << "10 s have not passed yet";
    At(12002);
    m_Link.Report(true);
    EXPECT_EQ(2u, controller.Reports().size());
}

TEST_F(ControllerLink, ReportsOnlyWhileAGameServerIsConnectedAndAnAccountIsKnown)
{
    app::ControllerStandIn controller;
    At(5000);
    m_Link.Report(false);
    EXPECT_TRUE(controller.Reports().empty()) << "no game server";
    g_AccountName[0] = 0;
    m_Link.Report(true);
    m_Link.ReportLeaving();
    EXPECT_TRUE(controller.Reports().empty()) << "a client without an account sends no report at all";
    std::strcpy(g_AccountName, "abc");
    // Only 9000 ms after the calls at 5000: one of them restarted the wait although it sent
    // nothing. Counted from the start, a report would be due by now.
    At(14000);
    m_Link.Report(true);
    EXPECT_TRUE(controller.Reports().empty()) << "the period without an account still counted";
}

// Zeros take the place of state and process id, so leaving needs no core. The clock still stands
// at the start, so it waits for no period either.
TEST_F(ControllerLink, LeavesWithZerosConnectedOrNotAndWithoutACore)
{
    app::ControllerStandIn controller;
    g_pCoreShell = nullptr;
    m_Link.ReportLeaving();
    EXPECT_EQ(std::vector<std::string>{"abc:0:0"}, controller.Reports());
}

TEST_F(ControllerLink, WithoutTheControllerWindowTheReportIsDropped)
{
    // The first wait is over, so a report is due and only the window is lacking. Global atoms
    // outlive the code that adds them, hence the search for both texts.
    At(3000);
    m_Link.Report(true);
    m_Link.ReportLeaving();
    EXPECT_EQ(0, GlobalFindAtomA(Report().c_str())) << "no atom is left behind";
    EXPECT_EQ(0, GlobalFindAtomA("abc:0:0"));
}

TEST_F(ControllerLink, CommandsBecomeCoreOperationsWithTheirEcho)
{
    struct
    {
        int nCommand;
        int nOp;
        long long p1, p2;
        const char* pszEcho;
    } cases[] = {
        {2, COP_AUTOPLAY_USE_KIND_6, 0, 0, u8"Nhận lệnh <color=green>[Mở túi máu]<color>"},
        {5, COP_AUTOPLAY_USE_KIND_2, 0, 0, u8"Nhận lệnh <color=green>[Thổ Địa Phù]<color>"},
        {8, COP_EXCHANGE_MONEY, 0, 1000000, u8"Nhận lệnh <color=green>[Rút Tiền]<color>"},
        {10, COP_AUTOPLAY_USE_STATE_ITEMS, 0, 0, u8"Nhận lệnh <color=green>[Cắn Lag Tẩu]<color>"},
        {11, COP_FEATURE_COMMAND, 1, 1, u8"Nhận lệnh <color=green>[Điểm Danh]<color>"},
        {12, COP_SET_OPTION, 11, 1, u8"Nhận lệnh <color=green>[ẩn tất cả]<color>"},
        {13, COP_OFFLINE_TRAINING, 0, 0, u8"Nhận lệnh <color=green>[ủy thác luyện công]<color>"},
        {14, COP_AUTOPLAY_USE_DETAIL_71, 1, 1, u8"Nhận lệnh <color=green>[sử dụng TTL]<color>"},
    };
    // Each command makes exactly two calls, the operation first and its echo second. Command 8
    // gives COP_EXCHANGE_MONEY with 0 and 1000000, then COP_AUTOPLAY_MESSAGE with the text and its
    // length, which counts the bytes after Echo() converted them, not those of the UTF-8 literal.
    for (const auto& c : cases)
    {
        m_Ops.All().clear();
        m_Link.Command(c.nCommand, 0);
        const auto& ops = m_Ops.All();
        ASSERT_EQ(2u, ops.size()) << c.nCommand;
        EXPECT_EQ(c.nOp, ops[0].n[0]) << c.nCommand;
        EXPECT_EQ(c.p1, ops[0].n[1]) << c.nCommand;
        EXPECT_EQ(c.p2, ops[0].n[2]) << c.nCommand;
        EXPECT_EQ(0, ops[0].n[3]) << c.nCommand;
        EXPECT_EQ(COP_AUTOPLAY_MESSAGE, ops[1].n[0]) << c.nCommand;
        EXPECT_EQ(Echo(c.pszEcho), ops[1].text) << c.nCommand;
        EXPECT_EQ(static_cast<long long>(Echo(c.pszEcho).size()), ops[1].n[1]) << c.nCommand;
    }
}

TEST_F(ControllerLink, UnknownCommandsAndCommandsBeforeTheCoreDoNothing)
{
    for (int nCommand : {0, 15, 16, 26, 1224})
        m_Link.Command(nCommand, 0);
    EXPECT_TRUE(m_Ops.All().empty());
    // Command 8 works with a core, as the table above shows; without one not even the echo is
    // recorded.
    g_pCoreShell = nullptr;
    m_Link.Command(8, 0);
    EXPECT_TRUE(m_Ops.All().empty());
}

namespace
{
// Static, so that the hook lambdas need no capture. Entries stay until cleared, so a test clears
// it first.
std::vector<std::string>& AutoPlayCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}
}

TEST_F(ControllerLink, TheAutoPlayCommandsGoToTheAutoPlayWindow)
{
    // Without the window only the echo goes.
    m_Link.Command(17, 4321);
    ASSERT_EQ(1u, m_Ops.All().size());
    EXPECT_EQ(Echo(u8"Nhận lệnh <color=green>[đồng bộ auto]<color>"), m_Ops.All()[0].text);

    AutoPlayCalls().clear();
    g_UiAutoPlayHooks.pfnSetAutoState = [](int bOn) { AutoPlayCalls().push_back("auto " + std::to_string(bOn)); };
    g_UiAutoPlayHooks.pfnSetAutoDaTauState = [](int bOn) { AutoPlayCalls().push_back("escort " + std::to_string(bOn)); };
    g_UiAutoPlayHooks.pfnCopySettingsFromClient = [](int nPage, unsigned long uProcess) {
        AutoPlayCalls().push_back("copy " + std::to_string(nPage) + " " + std::to_string(uProcess));
    };
    m_Ops.All().clear();
    // 25 is the activities page's own copy.
    for (int nCommand : {3, 4, 6, 7, 17, 24, 25})
        m_Link.Command(nCommand, 4321);
    // 3 and 4 switch the first state on and off, 6 and 7 the second. The copies pass the command
    // number itself as the page and the command's second argument as the process.
    EXPECT_EQ((std::vector<std::string>{"auto 1", "auto 0", "escort 1", "escort 0", "copy 17 4321", "copy 24 4321",
                                        "copy 25 4321"}),
              AutoPlayCalls());
    std::vector<std::string> echoes;
    for (const app::Op& op : m_Ops.All())
        echoes.push_back(op.text);
    EXPECT_EQ((std::vector<std::string>{Echo(u8"Nhận lệnh <color=green>[Bật Auto]<color>"),
                                        Echo(u8"Nhận lệnh <color=green>[Tắt Auto]<color>"),
                                        Echo(u8"Nhận lệnh <color=green>[Bật Auto Dã Tẩu]<color>"),
                                        Echo(u8"Nhận lệnh <color=green>[Tắt Auto Dã Tẩu]<color>"),
                                        Echo(u8"Nhận lệnh <color=green>[đồng bộ auto]<color>"),
                                        Echo(u8"Nhận lệnh <color=green>[đồng bộ auto]<color>"),
                                        Echo(u8"Nhận lệnh <color=green>[đồng bộ auto]<color>")}),
              echoes);
}

TEST_F(ControllerLink, SummonsReadTheRecordThatTheSendingClientShared)
{
    const std::string summon = Echo(u8"Nhận lệnh <color=green>[Triệu Tập]<color>");
    // No shared record yet: only the echo.
    m_Link.Command(1, 0);
    m_Link.Command(9, 0);
    ASSERT_EQ(2u, m_Ops.All().size());
    EXPECT_EQ(summon, m_Ops.All()[0].text);
    EXPECT_EQ(summon, m_Ops.All()[1].text);

    // Plays the sending client. The named mapping lasts only while a handle or view is open, so
    // both stay open until the two commands have run.
    HANDLE hMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(KUiPlayerBaseInfo),
                                         "MySharedMemory");
    ASSERT_NE(nullptr, hMapping);
    auto* pShared = static_cast<KUiPlayerBaseInfo*>(MapViewOfFile(hMapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(nullptr, pShared);
    KUiPlayerBaseInfo record = {};
    std::strcpy(record.szAccount, "other");
    std::strcpy(record.szRoleName, "hero");
    record.nMapId = 11;
    record.nX = 1600;
    record.nY = 3200;
    *pShared = record;

    m_Ops.All().clear();
    m_Link.Command(1, 0);
    // A role name that fills its field is still read as a terminated text.
    std::memset(pShared->szRoleName, 'x', sizeof pShared->szRoleName);
    m_Link.Command(9, 0);
    UnmapViewOfFile(pShared);
    CloseHandle(hMapping);

    const auto travel = m_Ops.Of(COP_TRAVEL);
    ASSERT_EQ(1u, travel.size());
    KUiPlayerBaseInfo copied;
    std::memcpy(&copied, travel[0].text.data(), sizeof copied);
    EXPECT_EQ(11, copied.nMapId);
    EXPECT_EQ(1600, copied.nX);
    EXPECT_EQ(3200, copied.nY);
    EXPECT_STREQ("hero", copied.szRoleName);
    const auto target = m_Ops.Of(COP_TARGET_PLAYER_BY_NAME);
    ASSERT_EQ(1u, target.size());
    // The memset left no terminator in the field; the name must end after 31 characters instead of
    // running on past the field.
    EXPECT_EQ(std::string(31, 'x'), target[0].text);
    EXPECT_EQ(2u, m_Ops.Of(COP_AUTOPLAY_MESSAGE).size());
}
