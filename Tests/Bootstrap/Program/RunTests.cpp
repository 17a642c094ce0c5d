#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Bootstrap.h"
#include "BootstrapFolder.h"
#include "BootstrapHarness.h"
#include "RuntimeScript.h"

using namespace bootstrap_test;

namespace
{
// These must equal the box texts character for character, line breaks included. The tests pair
// them with exit codes: no folder 10, no launcher 11, no script 12, no mutex 13, check failed 14,
// runtime missing 15, launch failed 16, restart 3010.
const wchar_t* const TEXT_NO_FOLDER = L"Không xác định được thư mục launcher.";
const wchar_t* const TEXT_NO_LAUNCHER = L"Thiếu hoặc không đọc được TQLauncher.exe. Hãy giải nén đầy đủ bộ launcher.";
const wchar_t* const TEXT_NO_SCRIPT = L"Thiếu Install-DotNet8.bat. Hãy giải nén đầy đủ bộ launcher.";
const wchar_t* const TEXT_NO_MUTEX = L"Không khởi tạo được launcher.";
const wchar_t* const TEXT_CHECK_FAILED = L"Không kiểm tra được .NET. Hãy chạy Install-DotNet8.bat để xem lỗi.";
const wchar_t* const TEXT_RUNTIME_MISSING =
    L"Chưa có .NET 8 Desktop Runtime phù hợp hoặc cài đặt chưa thành công.\n"
    L"Hãy chạy Install-DotNet8.bat với kiến trúc của launcher và thử lại.";
const wchar_t* const TEXT_LAUNCH_FAILED = L"Không mở được TQLauncher.exe. Hãy kiểm tra bộ file launcher.";
const wchar_t* const TEXT_RESTART = L"Đã cài .NET. Hãy khởi động lại Windows rồi mở Zuzo Vivari.";

// Quiet mode needs exactly this argument string. Another letter case, a trailing space or a
// further word makes it an ordinary argument for the launcher, as the first test shows.
const std::wstring QUIET = L"--check-runtime";

// One entry stands for one call of the script: the launcher's architecture, then the mode, where
// "auto" is the installation. The order and number of entries matter, since whole vectors are
// compared.
const std::vector<std::string> CHECK = {"x86 check"};
const std::vector<std::string> CHECK_INSTALL = {"x86 check", "x86 auto"};
const std::vector<std::string> CHECK_INSTALL_CHECK = {"x86 check", "x86 auto", "x86 check"};
const std::vector<std::string> NO_CALLS = {};

// What the stand-in launcher notes for one start from the folder with the arguments.
std::vector<std::string> LaunchedWith(const ProgramFolder& folder, const std::wstring& args)
{
    // The log is expected to hold two entries, the command line and the current folder, the latter
    // without the separator that ends Path(). For the arguments "account" the first entry is the
    // quoted launcher path, a space and account; without arguments there is no trailing space
    // either.
    std::wstring current = folder.Path();
    current.pop_back();
    return {Utf8(L"\"" + folder.File(L"TQLauncher.exe") + L"\"" + (args.empty() ? L"" : L" " + args)), Utf8(current)};
}

// The ASSERT guards boxes[0] against an empty list, but it leaves only this helper: the calling
// test goes on with its next line after a failure.
void ExpectOnlyBox(const BootstrapRun& run, const wchar_t* text, BoxIcon icon)
{
    ASSERT_EQ(run.boxes.size(), 1u);
    const SeenBox& box = run.boxes[0];
    EXPECT_EQ(box.caption, L"Quillhaven");
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.icon, icon);
    EXPECT_FALSE(box.bOwned);
    EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
}

// A folder that gets as far as the runtime check: an x86 launcher and a script with the plan.
std::unique_ptr<ProgramFolder> ReadyFolder(const std::vector<ScriptStep>& steps, const std::wstring& name = L"game")
{
    std::unique_ptr<ProgramFolder> folder(new ProgramFolder(name));
    folder->PutLauncher();
    folder->PutScript(steps);
    return folder;
}

// Runs RunBootstrap in this process, answering its boxes.
BootstrapRun RunHere(const std::wstring& args, const std::wstring& folder)
{
    // The watcher has to run before RunBootstrap is called, because a message box blocks the
    // caller until it is answered. It watches this very process, since the box belongs to it here.
    MessageBoxWatcher watcher(GetCurrentProcessId());
    BootstrapRun run = {};
    run.exitCode = static_cast<unsigned long>(RunBootstrap(args.c_str(), folder));
    run.boxes = watcher.Stop();
    return run;
}
}

// Besides plain arguments, the cases hold near misses of the quiet argument and characters that
// the command interpreter would expand or split on. All of them must reach the launcher exactly as
// given.
TEST(Run, StartsTheLauncherWithItsArgumentsUnchanged)
{
    const wchar_t* const cases[] = {
        L"",
        L"account password third 0 1024 768 0",
        L"--check-runtime now",
        L"--CHECK-RUNTIME",
        L"--check-runtime ",
        L"\"two words\" x^y & z %PATH% !PATH!",
    };
    auto folder = ReadyFolder({Exit(0)});
    for (const wchar_t* args : cases)
    {
        // The folder is shared by all cases, so the logs are emptied to let each case see its own
        // run only.
        folder->ClearLogs();
        BootstrapRun run = RunProgram(folder->Bootstrap(), args);
        EXPECT_EQ(run.exitCode, 0u) << Utf8(args);
        EXPECT_TRUE(run.boxes.empty()) << Utf8(args);
        EXPECT_EQ(folder->ScriptCalls(), CHECK) << Utf8(args);
        EXPECT_EQ(folder->LauncherLog(), LaunchedWith(*folder, args)) << Utf8(args);
    }
}

// The architecture in the script call must follow the launcher file: the same folder layout with a
// 64-bit launcher gives "x64 check" instead of "x86 check".
TEST(Run, ChecksTheRuntimeOfA64BitLauncherAndStartsIt)
{
    ProgramFolder folder;
    folder.PutLauncher(L"BootstrapLauncherStandIn64.exe");
    folder.PutScript({Exit(0)});
    BootstrapRun run = RunProgram(folder.Bootstrap(), L"account");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(folder.ScriptCalls(), std::vector<std::string>{"x64 check"});
    EXPECT_EQ(folder.LauncherLog(), LaunchedWith(folder, L"account"));
}

// A quiet run makes one check and passes its code on. Even code 2, which starts an installation in
// a normal run, must lead to no second call and no launch here.
TEST(Run, QuietCheckGivesTheScriptsOwnCodeAndStartsNothing)
{
    // 16 and 3010 are bootstrap codes too: in quiet mode they are the script's.
    for (unsigned long code : {0ul, 2ul, 7ul, 16ul, 3010ul})
    {
        auto folder = ReadyFolder({Exit(code)});
        BootstrapRun run = RunProgram(folder->Bootstrap(), QUIET);
        EXPECT_EQ(run.exitCode, code);
        EXPECT_TRUE(run.boxes.empty()) << code;
        EXPECT_EQ(folder->ScriptCalls(), CHECK) << code;
        EXPECT_FALSE(folder->Has(L"launcher.log")) << code;
    }
}

// Only code 2 from the first check leads to an installation, only code 0 from the installation
// leads to a second check, and only code 0 from a check starts the launcher. So 2, 0, 0 launches,
// while 2, 0, 3010 ends with 15: the restart code counts only when the installation itself returns
// it.
TEST(Run, InstallsAMissingRuntimeAndChecksAgain)
{
    const struct
    {
        const char* what;
        std::vector<ScriptStep> steps;
        unsigned long exitCode;
        const wchar_t* text;   // null: no box
        BoxIcon icon;
        std::vector<std::string> calls;
    } cases[] = {
        {"installed, then present", {Exit(2), Exit(0), Exit(0)}, 0, nullptr, BOX_ICON_UNKNOWN, CHECK_INSTALL_CHECK},
        {"installed, still missing", {Exit(2), Exit(0), Exit(2)}, 15, TEXT_RUNTIME_MISSING, BOX_ICON_ERROR, CHECK_INSTALL_CHECK},
        {"installed, second check fails", {Exit(2), Exit(0), Exit(3010)}, 15, TEXT_RUNTIME_MISSING, BOX_ICON_ERROR, CHECK_INSTALL_CHECK},
        {"installed, restart", {Exit(2), Exit(3010)}, 3010, TEXT_RESTART, BOX_ICON_INFORMATION, CHECK_INSTALL},
        {"installation fails", {Exit(2), Exit(1)}, 15, TEXT_RUNTIME_MISSING, BOX_ICON_ERROR, CHECK_INSTALL},
        {"installation says missing", {Exit(2), Exit(2)}, 15, TEXT_RUNTIME_MISSING, BOX_ICON_ERROR, CHECK_INSTALL},
        {"first check says restart", {Exit(3010)}, 15, TEXT_RUNTIME_MISSING, BOX_ICON_ERROR, CHECK},
        {"first check fails", {Exit(1)}, 15, TEXT_RUNTIME_MISSING, BOX_ICON_ERROR, CHECK},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto folder = ReadyFolder(c.steps);
        BootstrapRun run = RunProgram(folder->Bootstrap(), L"account");
        EXPECT_EQ(run.exitCode, c.exitCode);
        if (c.text)
            ExpectOnlyBox(run, c.text, c.icon);
        else
            EXPECT_TRUE(run.boxes.empty());
        EXPECT_EQ(folder->ScriptCalls(), c.calls);
        // The launcher leaves its log only when it was started, so the file must exist for exit
        // code 0 and for no other code in the table.
        EXPECT_EQ(folder->Has(L"launcher.log"), c.exitCode == 0);
    }
}

// Each case puts something different in the launcher's place: nothing, a directory, a header for
// another machine type, or a header cut to its first 87 bytes. All must give the same message, and
// code 11 in quiet mode.
TEST(Run, ReportsAMissingOrDamagedLauncherBeforeAnyCheck)
{
    const struct
    {
        const char* what;
        void (*put)(ProgramFolder&);
    } cases[] = {
        {"missing", [](ProgramFolder&) {}},
        {"a directory", [](ProgramFolder& f) { CreateDirectoryW(f.File(L"TQLauncher.exe").c_str(), NULL); }},
        {"ARM64", [](ProgramFolder& f) { f.PutLauncherBytes(PeHeaders(0xAA64)); }},
        {"shorter than its headers", [](ProgramFolder& f) { f.PutLauncherBytes(PeHeaders(0x014C).substr(0, 87)); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        c.put(folder);
        // The script is in place and would report success, so an empty call log shows that the
        // launcher file was judged first.
        folder.PutScript({Exit(0)});
        ExpectOnlyBox(RunProgram(folder.Bootstrap(), L""), TEXT_NO_LAUNCHER, BOX_ICON_ERROR);
        BootstrapRun quiet = RunProgram(folder.Bootstrap(), QUIET);
        EXPECT_EQ(quiet.exitCode, 11u);
        EXPECT_TRUE(quiet.boxes.empty());
        EXPECT_EQ(folder.ScriptCalls(), NO_CALLS);
    }
}

TEST(Run, ReportsALauncherThatPassesTheHeaderButCannotStart)
{
    for (unsigned short machine : {0x014C, 0x8664})
    {
        ProgramFolder folder;
        // The headers name an accepted machine and are followed by 512 zero bytes, so the file
        // gets through the header check but Windows cannot run it. The failure therefore shows
        // only at the launch, after the runtime check was made.
        folder.PutLauncherBytes(PeHeaders(machine) + std::string(512, '\0'));
        folder.PutScript({Exit(0)});
        BootstrapRun run = RunProgram(folder.Bootstrap(), L"account");
        EXPECT_EQ(run.exitCode, 16u);
        ExpectOnlyBox(run, TEXT_LAUNCH_FAILED, BOX_ICON_ERROR);
        // The check still asks for the architecture found in the header: 0x8664 gives x64 and
        // 0x014C gives x86.
        EXPECT_EQ(folder.ScriptCalls(), std::vector<std::string>{machine == 0x8664 ? "x64 check" : "x86 check"});
    }
}

// The normal and the quiet run must agree on the exit code; they differ only in the box.
TEST(Run, ReportsAMissingScript)
{
    ProgramFolder folder;
    folder.PutLauncher();
    BootstrapRun run = RunProgram(folder.Bootstrap(), L"");
    EXPECT_EQ(run.exitCode, 12u);
    ExpectOnlyBox(run, TEXT_NO_SCRIPT, BOX_ICON_ERROR);
    BootstrapRun quiet = RunProgram(folder.Bootstrap(), QUIET);
    EXPECT_EQ(quiet.exitCode, 12u);
    EXPECT_TRUE(quiet.boxes.empty());
}

TEST(Run, TakesADirectoryNamedLikeTheScriptAndLeavesItToTheInterpreter)
{
    ProgramFolder folder;
    folder.PutLauncher();
    // A directory satisfies a test for the name's existence, so the bootstrap must go on and start
    // the interpreter with it.
    CreateDirectoryW(folder.File(L"Install-DotNet8.bat").c_str(), NULL);
    // The check runs; what the interpreter makes of a directory is its own affair.
    BootstrapRun quiet = RunProgram(folder.Bootstrap(), QUIET);
    // 12 would mean that the script was taken as missing, 14 that the check could not be
    // completed. Any other code is accepted.
    EXPECT_NE(quiet.exitCode, 12u);
    EXPECT_NE(quiet.exitCode, 14u);
    EXPECT_TRUE(quiet.boxes.empty());
    BootstrapRun run = RunProgram(folder.Bootstrap(), L"");
    // The quiet run has told what the interpreter returns for a directory, and that decides what
    // the normal run has to do: launch after 0, otherwise report the missing runtime.
    if (quiet.exitCode == 0)
    {
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(folder.LauncherLog(), LaunchedWith(folder, L""));
    }
    else
    {
        EXPECT_EQ(run.exitCode, 15u);
        ExpectOnlyBox(run, TEXT_RUNTIME_MISSING, BOX_ICON_ERROR);
    }
}

TEST(Run, ReportsAMutexNameTakenByAnotherKindOfObject)
{
    auto folder = ReadyFolder({Exit(0)});
    // Events and mutexes share one namespace in Windows, so creating a mutex under the name of an
    // existing event fails. The event must stay open until both runs are over, because the name is
    // freed with its last handle.
    HANDLE squatter = CreateEventW(NULL, TRUE, FALSE, MakeBootstrapMutexName(folder->Path()).c_str());
    ASSERT_NE(squatter, nullptr);
    BootstrapRun run = RunProgram(folder->Bootstrap(), L"");
    EXPECT_EQ(run.exitCode, 13u);
    ExpectOnlyBox(run, TEXT_NO_MUTEX, BOX_ICON_ERROR);
    BootstrapRun quiet = RunProgram(folder->Bootstrap(), QUIET);
    EXPECT_EQ(quiet.exitCode, 13u);
    EXPECT_TRUE(quiet.boxes.empty());
    EXPECT_EQ(folder->ScriptCalls(), NO_CALLS);
    CloseHandle(squatter);
}

// Losing the folder to another bootstrap is no error: the run ends with 0 and shows nothing, in
// quiet mode too. This 0 does not come from the script, so only the empty call log tells it from a
// successful check.
TEST(Run, LeavesEverythingToTheBootstrapThatHoldsTheFolder)
{
    auto folder = ReadyFolder({Exit(0)});
    // The test plays the first bootstrap by owning the mutex under the name worked out from the
    // same folder path.
    HANDLE holder = CreateMutexW(NULL, TRUE, MakeBootstrapMutexName(folder->Path()).c_str());
    ASSERT_NE(holder, nullptr);
    for (const std::wstring& args : {std::wstring(), QUIET})
    {
        BootstrapRun run = RunProgram(folder->Bootstrap(), args);
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_TRUE(run.boxes.empty());
    }
    EXPECT_EQ(folder->ScriptCalls(), NO_CALLS);
    EXPECT_FALSE(folder->Has(L"launcher.log"));
    CloseHandle(holder);
}

TEST(Run, SharesTheFolderMutexAcrossLetterCaseButNotAcrossSeparators)
{
    auto folder = ReadyFolder({Exit(0)});
    std::wstring upper = folder->Bootstrap();
    CharUpperBuffW(&upper[0], static_cast<DWORD>(upper.size()));
    // Without a lower-case letter in the path both spellings would be equal and the test would
    // prove nothing.
    ASSERT_NE(upper, folder->Bootstrap());

    // The same folder started through upper-case letters finds the folder taken.
    HANDLE holder = CreateMutexW(NULL, TRUE, MakeBootstrapMutexName(folder->Path()).c_str());
    BootstrapRun run = RunProgram(upper, QUIET);
    EXPECT_EQ(run.exitCode, 0u);
    // The exit code is 0 whether the folder was taken or the check succeeded, so the call log
    // decides: no calls here, one check in the second half.
    EXPECT_EQ(folder->ScriptCalls(), NO_CALLS);
    // The real name must be free again before the second half, or the next run would find the
    // folder taken whatever the separators do.
    CloseHandle(holder);

    // A name taken for the folder written with forward slashes is another folder's.
    std::wstring slashed = folder->Path();
    for (wchar_t& unit : slashed)
        if (unit == L'\\')
            unit = L'/';
    holder = CreateMutexW(NULL, TRUE, MakeBootstrapMutexName(slashed).c_str());
    run = RunProgram(folder->Bootstrap(), QUIET);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(folder->ScriptCalls(), CHECK);
    CloseHandle(holder);
}

// The script holds in its installation step, which keeps the first bootstrap inside its work while
// two others try the same folder. Releasing the script then lets the first one finish normally.
TEST(Run, ASecondBootstrapOfTheFolderExitsAtOnceWhileTheFirstInstalls)
{
    auto folder = ReadyFolder({Exit(2), HoldThenExit(0), Exit(0)});
    RunningBootstrap first(folder->Bootstrap(), L"account");
    // The flag shows that the script has reached the held step. Starting the others earlier could
    // let one of them take the folder first.
    ASSERT_TRUE(WaitForFile(folder->File(L"holding.flag")));
    for (const std::wstring& args : {QUIET, std::wstring(L"account")})
    {
        BootstrapRun second = RunProgram(folder->Bootstrap(), args);
        EXPECT_EQ(second.exitCode, 0u);
        EXPECT_TRUE(second.boxes.empty());
    }
    // Still the first bootstrap's two calls and no more: neither of the later ones reached the
    // script.
    EXPECT_EQ(folder->ScriptCalls(), CHECK_INSTALL);
    EXPECT_FALSE(first.HasExited());

    folder->Touch(L"release.flag");
    BootstrapRun run = first.Finish();
    // The bootstrap does not wait for the launcher it starts, so the launcher's log may be
    // incomplete until the launcher has ended as well.
    WaitForLaunchers(first.ProcessId());
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(folder->ScriptCalls(), CHECK_INSTALL_CHECK);
    EXPECT_EQ(folder->LauncherLog(), LaunchedWith(*folder, L"account"));
}

TEST(Run, NeitherWaitsForTheLauncherNorHoldsTheFolderWhileItRuns)
{
    // Two steps, because two runs make a check: the one that starts the launcher and the quiet one
    // made while the launcher is still running.
    auto folder = ReadyFolder({Exit(0), Exit(0)});
    folder->Touch(L"hold.flag");
    RunningBootstrap bootstrap(folder->Bootstrap(), L"");
    const DWORD bootstrapId = bootstrap.ProcessId();
    BootstrapRun run = bootstrap.Finish();
    EXPECT_EQ(run.exitCode, 0u);
    std::vector<DWORD> launchers = ChildProcesses(bootstrapId, L"TQLauncher.exe");
    ASSERT_EQ(launchers.size(), 1u) << "the launcher still runs";
    // Opened while the launcher still runs, so that its end can be awaited later through the
    // handle and not through an id that Windows may reuse.
    HANDLE launcher = OpenProcess(SYNCHRONIZE, FALSE, launchers[0]);

    BootstrapRun quiet = RunProgram(folder->Bootstrap(), QUIET);
    EXPECT_EQ(quiet.exitCode, 0u);
    // A folder still held would also give exit code 0, but only one check in the log. The second
    // entry proves that the mutex was free.
    EXPECT_EQ(folder->ScriptCalls(), (std::vector<std::string>{"x86 check", "x86 check"}));

    folder->Touch(L"release.flag");
    EXPECT_EQ(WaitForSingleObject(launcher, 60000), WAIT_OBJECT_0);
    CloseHandle(launcher);
    EXPECT_TRUE(folder->Has(L"launcher.done"));
}

// The names are full of characters that cmd.exe treats specially, such as %, ^, & and !, or that
// lie outside ASCII. The plan goes through check, installation and second check, so the path has
// to survive each kind of script call and the launch.
TEST(Run, WorksFromFolderNamesTheInterpreterWouldParse)
{
    const wchar_t* const names[] = {
        L"Zuzo Vivari & (x86) ^ 100% %PATH% !PATH! \u00E9",
        L"%~dp0 ^& ; , = ' ` @ # $ [x] {y} +",
        L"Tr\u00F2 ch\u01A1i \u0110\u1EA1i Vi\u1EC7t",
    };
    for (const wchar_t* name : names)
    {
        SCOPED_TRACE(Utf8(name));
        auto folder = ReadyFolder({Exit(2), Exit(0), Exit(0)}, name);
        BootstrapRun run = RunProgram(folder->Bootstrap(), L"account password");
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_EQ(folder->ScriptCalls(), CHECK_INSTALL_CHECK);
        EXPECT_EQ(folder->LauncherLog(), LaunchedWith(*folder, L"account password"));
    }
}

// An empty folder string stands for a folder that could not be found out. It is handed straight to
// RunBootstrap, and no folder has to be prepared, as the run ends before it needs one.
TEST(RunHere, ReportsAFolderThatCannotBeTold)
{
    BootstrapRun run = RunHere(L"", L"");
    EXPECT_EQ(run.exitCode, 10u);
    ExpectOnlyBox(run, TEXT_NO_FOLDER, BOX_ICON_ERROR);
    BootstrapRun quiet = RunHere(QUIET, L"");
    EXPECT_EQ(quiet.exitCode, 10u);
    EXPECT_TRUE(quiet.boxes.empty());
}

TEST(RunHere, EndsACheckThatRunsTooLongWithCodeOne)
{
    const unsigned long savedWait = g_ulRuntimeCheckWaitMs;
    // The wait is a global variable of this process, so only a run through RunHere is affected by
    // it. Three seconds keep the test short but must leave the script time to start and write its
    // flag.
    g_ulRuntimeCheckWaitMs = 3000;
    for (const std::wstring& args : {std::wstring(), QUIET})
    {
        auto folder = ReadyFolder({Spin()});
        // Catch the interpreter as soon as it starts, to read how it ended.
        std::atomic<bool> stop(false);
        HANDLE script = NULL;
        // An open handle keeps the process object alive after its end, so the exit code can still
        // be read below. The loop looks every 5 ms, and stop ends it if no interpreter ever
        // appears.
        std::thread catcher([&] {
            while (!stop && !script)
            {
                for (DWORD id : ChildProcesses(GetCurrentProcessId(), L"cmd.exe"))
                    script = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
                Sleep(5);
            }
        });
        BootstrapRun run = RunHere(args, folder->Path());
        stop = true;
        // The join comes before the handle is used, so the catcher can no longer change it.
        catcher.join();

        EXPECT_EQ(run.exitCode, 14u);
        if (args.empty())
            ExpectOnlyBox(run, TEXT_CHECK_FAILED, BOX_ICON_ERROR);
        else
            EXPECT_TRUE(run.boxes.empty());
        // The flag rules out that code 14 came from a script that was never started.
        EXPECT_TRUE(folder->Has(L"holding.flag")) << "the check ran";
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(WaitForSingleObject(script, 60000), WAIT_OBJECT_0);
        DWORD code = 0;
        GetExitCodeProcess(script, &code);
        // The interpreter must have ended, and with code 1, the code given to a check that ran out
        // of time.
        EXPECT_EQ(code, 1u);
        CloseHandle(script);
        EXPECT_EQ(folder->ScriptCalls(), CHECK);
        EXPECT_FALSE(folder->Has(L"launcher.log"));
    }
    g_ulRuntimeCheckWaitMs = savedWait;
}
