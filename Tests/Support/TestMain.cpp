#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "ChildTest.h"
#include "Diagnostics.h"

namespace tq
{
void RecordShownBox(const char* caption, const char* text, unsigned int style);
}

namespace
{
// A crash ends the program with the crash's code, so that it never counts as a pass.
LONG WINAPI EndOnCrash(EXCEPTION_POINTERS* pInfo)
{
    fprintf(stderr, "crash: exception 0x%08lX at %p\n", pInfo->ExceptionRecord->ExceptionCode,
            pInfo->ExceptionRecord->ExceptionAddress);
    fflush(stderr);
    TerminateProcess(GetCurrentProcess(), pInfo->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}
}

int main(int argc, char** argv)
{
    // Nothing may wait for a person: no crash boxes, no message boxes.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(&EndOnCrash);
    g_SetMessageBoxHook(&tq::RecordShownBox);
    testing::InitGoogleTest(&argc, argv);
    const int childResult = tq::RunChildTestIfAsked();
    if (childResult >= 0)
        return childResult;
    return RUN_ALL_TESTS();
}
