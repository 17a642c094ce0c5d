#include "KEicScript.h"

#include <windows.h>

#include <cstring>

#include "Diagnostics.h"
#include "FilePath.h"

namespace
{
typedef void (*EicInit)();
typedef int (*EicRun)(int argumentCount, char** arguments);

HMODULE s_hEicLib = nullptr;
EicInit s_pInitEiC = nullptr;
EicInit s_pStdCLib = nullptr;
EicRun  s_pRun = nullptr;

int BindEicLib()
{
    char path[MAX_PATH];
    g_GetFullPath(path, "\\eiclib.dll");
    HMODULE module = LoadLibraryA(path);
    if (!module)
    {
        g_DebugLog("Can't load Eiclib.dll!");
        return 0;
    }
    EicInit initEiC = reinterpret_cast<EicInit>(GetProcAddress(module, "EiC_init_EiC"));
    EicRun run = reinterpret_cast<EicRun>(GetProcAddress(module, "EiC_run"));
    EicInit stdCLib = reinterpret_cast<EicInit>(GetProcAddress(module, "EiC_stdCLib"));
    if (!initEiC || !run || !stdCLib)
    {
        g_DebugLog("There are errors in Eiclib.dll!");
        FreeLibrary(module);
        return 0;
    }
    g_DebugLog("Eiclib.dll load Ok!");
    s_hEicLib = module;
    s_pInitEiC = initEiC;
    s_pStdCLib = stdCLib;
    s_pRun = run;
    return 1;
}
}

KEicScript::KEicScript()
{
    m_szScriptFile[0] = 0;
}

KEicScript::~KEicScript() {}

int KEicScript::Init()
{
    if (!s_hEicLib && !BindEicLib())
        return 0;
    s_pInitEiC();
    s_pStdCLib();
    return 1;
}

void KEicScript::Exit()
{
    if (s_hEicLib)
        FreeLibrary(s_hEicLib);
    s_hEicLib = nullptr;
    s_pInitEiC = nullptr;
    s_pStdCLib = nullptr;
    s_pRun = nullptr;
}

// A name longer than the field is refused: a cut name could name another file.
int KEicScript::Load(const char* fileName)
{
    if (!s_hEicLib || !fileName || strlen(fileName) >= FILE_NAME_SIZE)
        return 0;
    strcpy(m_szScriptFile, fileName);
    return 1;
}

int KEicScript::Compile(const char*)
{
    return s_hEicLib != nullptr;
}

int KEicScript::RegisterFunction(const char*, void*)
{
    return s_hEicLib != nullptr;
}

// 1 only when the interpreter ran the file: one it could not read, compile or finish is a failure.
int KEicScript::Execute(int, char**)
{
    if (!s_hEicLib)
        return 0;
    char* arguments[] = {m_szScriptFile, nullptr};
    return s_pRun(1, arguments) == 0;
}
