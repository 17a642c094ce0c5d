/*
 * Exchanges short messages with a controller program's window. Report and ReportLeaving build a
 * text that Post hands over as a global atom; Command goes the other way, turning a number into a
 * core operation or a call to a window hook and then echoing it. Start must run before Report,
 * since it sets the time from which the interval counts. The shared-record handle is the other
 * state kept between calls.
 */
#include "KControllerLink.h"

#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "ClientLink.h"
#include "CoreOperations.h"
#include "KUiPlayerBaseInfo.h"
#include "LaunchGlobals.h"
#include "Tcvn3Text.h"
#include "UiClock.h"
#include "UiShellWindows.h"
#include "iCoreShell.h"

#undef PostMessage

KControllerLink g_ControllerLink;

namespace
{
const wchar_t kControllerTitle[] = L"Quillhaven";
const int     kReportSize = 128;
const int     kEchoSize = 1024;
const intptr_t kWithdrawnMoney = 1000000;

// ReadSharedRecord copies SHARED_RECORD_SIZE bytes into a KUiPlayerBaseInfo, so a change to that
// struct must stop the build rather than overrun or cut short the copy.
static_assert(KControllerLink::SHARED_RECORD_SIZE == sizeof(KUiPlayerBaseInfo) &&
                  CLIENT_SHARED_RECORD_SIZE == sizeof(KUiPlayerBaseInfo),
              "the shared record");

// The values index kEchoTexts, so both lists must keep the same order. ECHO_NONE means that
// nothing is echoed.
enum ECHO
{
    ECHO_NONE,
    ECHO_SUMMON,
    ECHO_BLOOD_BAG,
    ECHO_AUTO_ON,
    ECHO_AUTO_OFF,
    ECHO_TOWN_PORTAL,
    ECHO_ESCORT_ON,
    ECHO_ESCORT_OFF,
    ECHO_WITHDRAW,
    ECHO_STATE_ITEMS,
    ECHO_ATTENDANCE,
    ECHO_HIDE_ALL,
    ECHO_OFFLINE_TRAINING,
    ECHO_DETAIL_71,
    ECHO_SYNC_AUTO,
    ECHO_COUNT,
};
constexpr KTcvn3Text<96> kEchoTexts[ECHO_COUNT] = {
    u8"",
    u8"Nhận lệnh <color=green>[Triệu Tập]<color>",
    u8"Nhận lệnh <color=green>[Mở túi máu]<color>",
    u8"Nhận lệnh <color=green>[Bật Auto]<color>",
    u8"Nhận lệnh <color=green>[Tắt Auto]<color>",
    u8"Nhận lệnh <color=green>[Thổ Địa Phù]<color>",
    u8"Nhận lệnh <color=green>[Bật Auto Dã Tẩu]<color>",
    u8"Nhận lệnh <color=green>[Tắt Auto Dã Tẩu]<color>",
    u8"Nhận lệnh <color=green>[Rút Tiền]<color>",
    u8"Nhận lệnh <color=green>[Cắn Lag Tẩu]<color>",
    u8"Nhận lệnh <color=green>[Điểm Danh]<color>",
    u8"Nhận lệnh <color=green>[ẩn tất cả]<color>",
    u8"Nhận lệnh <color=green>[ủy thác luyện công]<color>",
    u8"Nhận lệnh <color=green>[sử dụng TTL]<color>",
    u8"Nhận lệnh <color=green>[đồng bộ auto]<color>",
};

// The commands that are one core operation.
struct KOperationCommand
{
    int nCommand;
    int nOperation;
    intptr_t p1;
    intptr_t p2;
    ECHO eEcho;
};
// Command 8, for example, requests COP_EXCHANGE_MONEY with 0 and 1000000 and echoes ECHO_WITHDRAW.
// A new row must not use a number that Command's switch or the CSK range handles, because those
// are tested first.
const KOperationCommand kOperationCommands[] = {
    {2, COP_AUTOPLAY_USE_KIND_6, 0, 0, ECHO_BLOOD_BAG},
    {5, COP_AUTOPLAY_USE_KIND_2, 0, 0, ECHO_TOWN_PORTAL},
    {8, COP_EXCHANGE_MONEY, 0, kWithdrawnMoney, ECHO_WITHDRAW},
    {10, COP_AUTOPLAY_USE_STATE_ITEMS, 0, 0, ECHO_STATE_ITEMS},
    {11, COP_FEATURE_COMMAND, 1, 1, ECHO_ATTENDANCE},
    {12, COP_SET_OPTION, 11, 1, ECHO_HIDE_ALL},
    {13, COP_OFFLINE_TRAINING, 0, 0, ECHO_OFFLINE_TRAINING},
    {14, COP_AUTOPLAY_USE_DETAIL_71, 1, 1, ECHO_DETAIL_71},
};

void SetAutoState(int bOn)
{
    // The hook may be unset; the state then stays as it is, though Command still echoes.
    if (g_UiAutoPlayHooks.pfnSetAutoState)
        g_UiAutoPlayHooks.pfnSetAutoState(bOn);
}

void SetEscortState(int bOn)
{
    if (g_UiAutoPlayHooks.pfnSetAutoDaTauState)
        g_UiAutoPlayHooks.pfnSetAutoDaTauState(bOn);
}
}

void KControllerLink::Start(unsigned uNow)
{
    // The subtraction may wrap, which the unsigned difference in Report undoes. A start at 5000
    // stores 4294964296, and at 7001 the difference is 10001, enough for the first report.
    m_uLastReport = uNow - FIRST_REPORT_LEAD_MS;
}

void KControllerLink::Post(const char* pszText)
{
    if (!pszText[0])
        return;
    // The window is looked up for each text, so the controller may start or restart at any time.
    HWND hController = FindWindowW(nullptr, kControllerTitle);
    if (!hController)
        return;
    const ATOM atom = GlobalAddAtomA(pszText);
    if (!atom)
        return;
    // Global atoms outlive the process that adds them. If posting fails, no receiver will delete
    // this one, so it is deleted here.
    if (!PostMessageA(hController, CONTROLLER_MESSAGE, atom, 0))
        GlobalDeleteAtom(atom);
}

void KControllerLink::Report(bool bGameServerConnected)
{
    if (!bGameServerConnected)
        return;
    const unsigned uNow = g_GetUiTickCount();
    if (uNow - m_uLastReport <= REPORT_INTERVAL_MS)
        return;
    // The time is stored before the account and shell checks, so a client that lacks either tries
    // again after a full interval, not on the next step.
    m_uLastReport = uNow;
    if (!g_AccountName[0] || !g_pCoreShell)
        return;
    char szReport[kReportSize];
    // The name is cut at 31 characters, so the whole report stays well below the buffer size.
    std::snprintf(szReport, sizeof szReport, "%.31s:%d:%lu", g_AccountName, g_pCoreShell->GetAutoPlayState(),
                  GetCurrentProcessId());
    Post(szReport);
}

void KControllerLink::ReportLeaving()
{
    // No core shell is needed here, so this also works once the shell has been released.
    if (!g_AccountName[0])
        return;
    char szReport[kReportSize];
    std::snprintf(szReport, sizeof szReport, "%.31s:0:0", g_AccountName);
    Post(szReport);
}

bool KControllerLink::ReadSharedRecord(KUiPlayerBaseInfo* pRecord)
{
    // Only the sending client makes the mapping; a missing one leaves the command without effect.
    if (!m_hSharedRecord)
        m_hSharedRecord = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, CLIENT_SHARED_RECORD);
    // If the mapping cannot be opened the handle stays null, and the next command that needs it
    // tries again.
    if (!m_hSharedRecord)
        return false;
    void* pView = MapViewOfFile(m_hSharedRecord, FILE_MAP_ALL_ACCESS, 0, 0, SHARED_RECORD_SIZE);
    if (!pView)
        return false;
    // The record is copied out so that the view can be closed at once and later writes by the
    // sender do not change it.
    std::memcpy(pRecord, pView, SHARED_RECORD_SIZE);
    UnmapViewOfFile(pView);
    return true;
}

void KControllerLink::Command(std::uintptr_t uCommand, std::intptr_t lParam)
{
    if (!g_pCoreShell)
        return;
    ECHO eEcho = ECHO_NONE;
    switch (uCommand)
    {
    case 1:
    case 9:
    {
        KUiPlayerBaseInfo record;
        if (ReadSharedRecord(&record))
        {
            // The bytes come from another process and may lack a terminator, so one is forced
            // before the name is used as a string.
            record.szRoleName[sizeof record.szRoleName - 1] = 0;
            // Command 1 passes the whole record and command 9 just the name. Both pointers lead
            // into this block's local record, so they are valid only during the call.
            if (uCommand == 1)
                g_pCoreShell->OperationRequest(COP_TRAVEL, reinterpret_cast<intptr_t>(&record), 0, 0);
            else
                g_pCoreShell->OperationRequest(COP_TARGET_PLAYER_BY_NAME, reinterpret_cast<intptr_t>(record.szRoleName),
                                               0, 0);
        }
        // The echo confirms that the command arrived; it is sent even when no record could be
        // read.
        eEcho = ECHO_SUMMON;
        break;
    }
    case 3:
    case 4:
        SetAutoState(uCommand == 3);
        eEcho = uCommand == 3 ? ECHO_AUTO_ON : ECHO_AUTO_OFF;
        break;
    case 6:
    case 7:
        SetEscortState(uCommand == 6);
        eEcho = uCommand == 6 ? ECHO_ESCORT_ON : ECHO_ESCORT_OFF;
        break;
    default:
        // The hook gets the command number itself to tell the settings apart, and lParam is used
        // by this range alone.
        if (uCommand >= CSK_FIRST && uCommand <= CSK_LAST)
        {
            if (g_UiAutoPlayHooks.pfnCopySettingsFromClient)
                g_UiAutoPlayHooks.pfnCopySettingsFromClient(int(uCommand), static_cast<unsigned long>(lParam));
            eEcho = ECHO_SYNC_AUTO;
            break;
        }
        for (const KOperationCommand& command : kOperationCommands)
        {
            // The numbers in the table differ, so at most one row runs although the loop does not
            // stop. An unknown number matches none, leaves ECHO_NONE and is dropped without an
            // echo.
            if (std::uintptr_t(command.nCommand) != uCommand)
                continue;
            g_pCoreShell->OperationRequest(command.nOperation, command.p1, command.p2, 0);
            eEcho = command.eEcho;
        }
        break;
    }
    if (eEcho == ECHO_NONE)
        return;
    char szEcho[kEchoSize];
    std::snprintf(szEcho, sizeof szEcho, "%s", kEchoTexts[eEcho].c_str());
    // The length goes first, without the terminator, then the address of the local buffer.
    g_pCoreShell->OperationRequest(COP_AUTOPLAY_MESSAGE, intptr_t(std::strlen(szEcho)), reinterpret_cast<intptr_t>(szEcho),
                                   0);
}
