#pragma once

#include <string>

// The script that checks and installs the launcher's runtime, run from the program folder.
#define RUNTIME_SCRIPT_NAME L"Install-DotNet8.bat"

// How long a check may run before it is ended (milliseconds); tests shorten it.
extern unsigned long g_ulRuntimeCheckWaitMs;

// Runs the script through the system's command interpreter with the architecture word and
// "check" or "auto" (bInstall). True when it ran to its end; its exit code is then in exitCode.
bool RunRuntimeScript(const std::wstring& folder, const std::wstring& arch, bool bInstall, unsigned long& exitCode);

// The interpreter's command line. The script goes by its bare name, found in the current
// folder, so that no character of the program folder reaches the interpreter's parser.
std::wstring MakeRuntimeScriptCommandLine(const std::wstring& interpreter, const std::wstring& arch, bool bInstall);
