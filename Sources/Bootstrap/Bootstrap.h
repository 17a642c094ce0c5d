#pragma once

#include <string>

// The bootstrap's exit codes; in quiet mode a runtime check that ran gives its own code instead.
enum BOOTSTRAP_RESULT
{
    BOOTSTRAP_OK = 0,                  // launcher started, or another bootstrap of the folder runs
    BOOTSTRAP_NO_FOLDER = 10,
    BOOTSTRAP_NO_LAUNCHER = 11,        // missing, unreadable, not a PE image or another machine
    BOOTSTRAP_NO_SCRIPT = 12,
    BOOTSTRAP_NO_MUTEX = 13,
    BOOTSTRAP_CHECK_FAILED = 14,       // the first check did not run to its end
    BOOTSTRAP_RUNTIME_MISSING = 15,    // still missing, or the installation failed
    BOOTSTRAP_LAUNCH_FAILED = 16,
    BOOTSTRAP_RESTART_NEEDED = 3010,   // installed; Windows must be restarted
};

// The quiet check: no message box, no launcher, the check's own exit code.
#define BOOTSTRAP_QUIET_ARGUMENT L"--check-runtime"

// The whole run: checks the launcher and the script in folder, takes the folder's mutex, checks
// (and installs) the runtime and starts the launcher with pszArgs. Gives the exit code.
int RunBootstrap(const wchar_t* pszArgs, const std::wstring& folder);
