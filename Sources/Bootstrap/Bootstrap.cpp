/*
 * Turns one start of the program into an exit code. The tests of folder, launcher and script only
 * read, so they come before the mutex; the architecture read from the launcher is what the script
 * is later asked about. The mutex then covers the script runs and the launcher's start, so two
 * starts from one folder in a session cannot install at once. Failures leave through Report, which
 * keeps quiet runs free of message boxes.
 */
#include "Bootstrap.h"

#include <windows.h>

#include <cwchar>

#include "BootstrapFolder.h"
#include "LauncherImage.h"
#include "LauncherStart.h"
#include "RuntimeScript.h"

namespace
{
const unsigned long SCRIPT_CHECK_MISSING = 2;       // may be installed
const unsigned long SCRIPT_INSTALL_RESTART = 3010;

struct KBootstrapMessage
{
    int nResult;
    unsigned int uIcon;
    const wchar_t* pszText;
};

// A result without a row here, such as BOOTSTRAP_OK, is returned by Report without a box.
const KBootstrapMessage s_Messages[] = {
    {BOOTSTRAP_NO_FOLDER, MB_ICONERROR, L"Không xác định được thư mục launcher."},
    {BOOTSTRAP_NO_LAUNCHER, MB_ICONERROR, L"Thiếu hoặc không đọc được TQLauncher.exe. Hãy giải nén đầy đủ bộ launcher."},
    {BOOTSTRAP_NO_SCRIPT, MB_ICONERROR, L"Thiếu Install-DotNet8.bat. Hãy giải nén đầy đủ bộ launcher."},
    {BOOTSTRAP_NO_MUTEX, MB_ICONERROR, L"Không khởi tạo được launcher."},
    {BOOTSTRAP_CHECK_FAILED, MB_ICONERROR, L"Không kiểm tra được .NET. Hãy chạy Install-DotNet8.bat để xem lỗi."},
    {BOOTSTRAP_RUNTIME_MISSING, MB_ICONERROR,
     L"Chưa có .NET 8 Desktop Runtime phù hợp hoặc cài đặt chưa thành công.\n"
     L"Hãy chạy Install-DotNet8.bat với kiến trúc của launcher và thử lại."},
    {BOOTSTRAP_LAUNCH_FAILED, MB_ICONERROR, L"Không mở được TQLauncher.exe. Hãy kiểm tra bộ file launcher."},
    {BOOTSTRAP_RESTART_NEEDED, MB_ICONINFORMATION, L"Đã cài .NET. Hãy khởi động lại Windows rồi mở Zuzo Vivari."},
};

enum RUNTIME_OUTCOME
{
    RUNTIME_READY,
    RUNTIME_FAILED,
    RUNTIME_RESTART,
};

// Shows the result's message unless the run is quiet, and gives the result back.
int Report(int nResult, bool bQuiet)
{
    if (bQuiet)
        return nResult;
    for (const KBootstrapMessage& message : s_Messages)
    {
        if (message.nResult == nResult)
            MessageBoxW(NULL, message.pszText, L"Quillhaven", MB_OK | message.uIcon);
    }
    return nResult;
}

// After an interactive first check: installs a missing runtime and checks again.
RUNTIME_OUTCOME EnsureRuntime(const std::wstring& folder, const std::wstring& arch, unsigned long uFirstCheck)
{
    // Only code 2 leads to an installation: 0 is ready at once, and any other code, say 1, counts
    // as a failed check and installs nothing.
    if (uFirstCheck != SCRIPT_CHECK_MISSING)
        return uFirstCheck == 0 ? RUNTIME_READY : RUNTIME_FAILED;
    unsigned long uInstall = 0;
    if (!RunRuntimeScript(folder, arch, true, uInstall))
        return RUNTIME_FAILED;
    // Must be tested before the general non-zero test below, which would turn 3010 into a failure.
    if (uInstall == SCRIPT_INSTALL_RESTART)
        return RUNTIME_RESTART;
    if (uInstall != 0)
        return RUNTIME_FAILED;
    // An install code of 0 is not taken as proof. The check runs once more, and a second 2 is now
    // a failure, so there is no install loop.
    unsigned long uSecondCheck = 0;
    if (!RunRuntimeScript(folder, arch, false, uSecondCheck))
        return RUNTIME_FAILED;
    return uSecondCheck == 0 ? RUNTIME_READY : RUNTIME_FAILED;
}

// Everything the folder's mutex covers: the checks, an installation and the launcher's start.
int CheckAndLaunch(const wchar_t* pszArgs, const std::wstring& folder, const std::wstring& arch, bool bQuiet)
{
    unsigned long uCheck = 0;
    if (!RunRuntimeScript(folder, arch, false, uCheck))
        return Report(BOOTSTRAP_CHECK_FAILED, bQuiet);
    // A quiet run ends here with the script's code, so a missing runtime gives 2 and nothing is
    // installed or started.
    if (bQuiet)
        return static_cast<int>(uCheck);

    switch (EnsureRuntime(folder, arch, uCheck))
    {
    case RUNTIME_RESTART:
        return Report(BOOTSTRAP_RESTART_NEEDED, bQuiet);
    case RUNTIME_FAILED:
        return Report(BOOTSTRAP_RUNTIME_MISSING, bQuiet);
    case RUNTIME_READY:
        break;
    }
    if (!StartLauncher(folder, pszArgs))
        return Report(BOOTSTRAP_LAUNCH_FAILED, bQuiet);
    return BOOTSTRAP_OK;
}
}

int RunBootstrap(const wchar_t* pszArgs, const std::wstring& folder)
{
    // The comparison below and the launcher's command line both read the first character, so null
    // becomes an empty text.
    if (!pszArgs)
        pszArgs = L"";
    // The whole argument text must match; with anything added to it the run is interactive and the
    // text goes on to the launcher.
    const bool bQuiet = wcscmp(pszArgs, BOOTSTRAP_QUIET_ARGUMENT) == 0;
    if (folder.empty())
        return Report(BOOTSTRAP_NO_FOLDER, bQuiet);

    std::wstring arch;
    if (!ReadLauncherArchitecture(folder + LAUNCHER_NAME, arch))
        return Report(BOOTSTRAP_NO_LAUNCHER, bQuiet);
    // Any entry of that name will do; the interpreter reports what it cannot run.
    if (GetFileAttributesW((folder + RUNTIME_SCRIPT_NAME).c_str()) == INVALID_FILE_ATTRIBUTES)
        return Report(BOOTSTRAP_NO_SCRIPT, bQuiet);

    // Asks for ownership at creation, which is granted only if this call creates the mutex.
    HANDLE hMutex = CreateMutexW(NULL, TRUE, MakeBootstrapMutexName(folder).c_str());
    if (!hMutex)
        return Report(BOOTSTRAP_NO_MUTEX, bQuiet);
    // Opening an existing mutex also succeeds, so only the last error tells the two apart; it has
    // to be read before other API calls can change it. This run does not own the mutex then, and
    // closes the handle without a release.
    if (GetLastError() == ERROR_ALREADY_EXISTS)
    {
        // Another bootstrap of this folder is at work; it does everything this one would.
        CloseHandle(hMutex);
        return BOOTSTRAP_OK;
    }

    int nResult = CheckAndLaunch(pszArgs, folder, arch, bQuiet);
    // The launcher is not waited for, so a later start while it is still open goes through all the
    // checks again.
    ReleaseMutex(hMutex);
    CloseHandle(hMutex);
    return nResult;
}
