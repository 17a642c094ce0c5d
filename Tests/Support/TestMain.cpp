#include <windows.h>

#include <gtest/gtest.h>

#include "ChildTest.h"
#include "Diagnostics.h"

namespace tq
{
void RecordShownBox(const char* caption, const char* text, unsigned int style);
}

int main(int argc, char** argv)
{
    // Nothing may wait for a person: no crash boxes, no message boxes.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    g_SetMessageBoxHook(&tq::RecordShownBox);
    testing::InitGoogleTest(&argc, argv);
    const int childResult = tq::RunChildTestIfAsked();
    if (childResult >= 0)
        return childResult;
    return RUN_ALL_TESTS();
}
