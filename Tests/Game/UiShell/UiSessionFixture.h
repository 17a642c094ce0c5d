#pragma once

#include "AppShells.h"
#include "FakeCoreShell.h"
#include "KUiSession.h"
#include "ScratchGameFolder.h"
#include "TextBytes.h"

// A scratch game folder, a session of the test's own, and a core shell while the test wants one.
class UiSessionTest : public tq::ScratchGameFolder
{
protected:
    void TearDown() override
    {
        g_pCoreShell = nullptr;
        ScratchGameFolder::TearDown();
    }
    void UseCore() { g_pCoreShell = &m_Core; }

    KUiSession        session;
    tq::FakeCoreShell m_Core;
};
