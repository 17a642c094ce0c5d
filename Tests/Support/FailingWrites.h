#pragma once

// The engine's safe writer (g_WriteFileViaTemp) fails while this lives: every write comes back short.
#include "WriteFileViaTemp.h"

namespace tq
{
class FailingWrites
{
public:
    FailingWrites() : m_previous(g_SetWriteFileViaTempHook(&Fail)) {}
    ~FailingWrites() { g_SetWriteFileViaTempHook(m_previous); }
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

private:
    static unsigned long Fail(KFile*, const void*, unsigned long) { return 0; }

    KFileWriteHook m_previous;
};
}
