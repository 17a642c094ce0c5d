#pragma once

// The Windows rectangle. The build machine's tools compile the engine's portable code as well, and
// get a rectangle of the same fields there.
#if defined(_WIN32)
#include <windows.h>
#else
struct tagRECT
{
    long left;
    long top;
    long right;
    long bottom;
};
typedef tagRECT RECT;
#endif
