#include "KEicScript.h"

#include <windows.h>

#include <cstring>

#include "KOutsideModule.h"

namespace
{
typedef void (*EicInit)();
typedef int (*EicRun)(int argumentCount, char** arguments);

EicInit s_pInitEiC = nullptr;
EicInit s_pStdCLib = nullptr;
EicRun  s_pRun = nullptr;

const KModuleEntry kEicLibEntries[] = {
    g_ModuleEntry("EiC_init_EiC", s_pInitEiC),
    g_ModuleEntry("EiC_run", s_pRun),
    g_ModuleEntry("EiC_stdCLib", s_pStdCLib),
};
KOutsideModule s_EicLib("\\eiclib.dll", kEicLibEntries, 3,
                        {"Can't load Eiclib.dll!", "There are errors in Eiclib.dll!", "Eiclib.dll load Ok!"});
}

KEicScript::KEicScript()
{
    m_szScriptFile[0] = 0;
}

KEicScript::~KEicScript() {}

int KEicScript::Init()
{
    if (!s_EicLib.Load())
        return 0;
    s_pInitEiC();
    s_pStdCLib();
    return 1;
}

void KEicScript::Exit()
{
    s_EicLib.Free();
}

// A name longer than the field is refused: a cut name could name another file.
int KEicScript::Load(const char* fileName)
{
    if (!s_EicLib.IsLoaded() || !fileName || strlen(fileName) >= FILE_NAME_SIZE)
        return 0;
    strcpy(m_szScriptFile, fileName);
    return 1;
}

int KEicScript::Compile(const char*)
{
    return s_EicLib.IsLoaded();
}

int KEicScript::RegisterFunction(const char*, void*)
{
    return s_EicLib.IsLoaded();
}

// 1 only when the interpreter ran the file: one it could not read, compile or finish is a failure.
int KEicScript::Execute(int, char**)
{
    if (!s_EicLib.IsLoaded())
        return 0;
    char* arguments[] = {m_szScriptFile, nullptr};
    return s_pRun(1, arguments) == 0;
}
