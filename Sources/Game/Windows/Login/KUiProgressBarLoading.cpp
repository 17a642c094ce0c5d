/*
 * Shows a loading window whose percentage is counted in ticks, not measured from any work being
 * done. OpenWindow creates the single instance or reuses the one still running. From there Tick
 * does the rest: it moves the effect through its states, advances the step and the percentage,
 * tests for the end and closes the window. Only in mode 1 does it then report to the core.
 */
#include "KUiProgressBarLoading.h"

#include <windows.h>

#include <cstdio>

#include "AppShells.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "KUiSession.h"
#include "RoleScreens.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WndManager.h"
#include "iRepresentShell.h"
#include "iCoreShell.h"

namespace
{
KUiProgressBarLoading* s_pSelf = nullptr;

const char* const kBoxSections[8] = {"Item", "GemGold", "GemWood", "GemWater", "GemFire", "GemEarth", "GemLevel", "GemSpirit"};
const auto kProgressText = KTcvn3Text(u8"Đang tiến trình...");
}

KUiProgressBarLoading::KUiProgressBarLoading()
    : m_nStep(0), m_nPercent(0), m_nEffectState(0), m_nCycle(0), m_nMode(0)
{
}

KUiProgressBarLoading::~KUiProgressBarLoading()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiProgressBarLoading* KUiProgressBarLoading::OpenWindow(int nMode)
{
    // A call during a run resets the effect state and the tick counter but not m_nStep, so the
    // percentage carries on from where it was.
    if (!s_pSelf)
    {
        s_pSelf = new KUiProgressBarLoading;
        s_pSelf->LoadScheme();
        s_pSelf->Start();
        g_AddTopWindow(s_pSelf, WL_NORMAL);
    }
    UiPlaySoundByIndex(0);
    s_pSelf->m_nEffectState = 1;
    s_pSelf->m_nCycle = 0;
    s_pSelf->BringToTop();
    s_pSelf->Show();
    s_pSelf->m_nMode = nMode;
    return s_pSelf;
}

KUiProgressBarLoading* KUiProgressBarLoading::GetIfVisible()
{
    return s_pSelf && s_pSelf->IsVisible() ? s_pSelf : nullptr;
}

void KUiProgressBarLoading::CloseWindow()
{
    if (!s_pSelf)
        return;
    s_pSelf->Hide();
    s_pSelf->Destroy();
    s_pSelf = nullptr;
}

void KUiProgressBarLoading::LoadScheme()
{
    AddChild(&m_Progress);
    AddChild(&m_Percent);
    for (KWndImage& box : m_Boxes)
        AddChild(&box);
    AddChild(&m_Effect);
    AddChild(&m_Assemble);
    AddChild(&m_Border);
    KIniFile ini;
    // A layout that cannot be loaded does not stop the opening: the frame count and the texts
    // below are set either way.
    if (g_LoadSchemeFile(&ini, "UiProgressBarLoading.ini"))
    {
        Init(&ini, "Main");
        m_Progress.Init(&ini, "LoadingProgress");
        m_Percent.Init(&ini, "LoadingProgressPercent");
        for (int i = 0; i < 8; ++i)
            m_Boxes[i].Init(&ini, kBoxSections[i]);
        m_Effect.Init(&ini, "Effect");
        m_Assemble.Init(&ini, "Assemble");
        m_Border.Init(&ini, "MainBoder");
    }
    // The effect's frame count sets the run's length: asked of the renderer now, not at its first
    // frame step.
    KImageInfo info = {};
    const char* pszEffect = m_Effect.GetImageFile();
    if (g_pRepresentShell && pszEffect && pszEffect[0] && g_pRepresentShell->GetImageInfo(pszEffect, &info, IMAGE_TYPE_SPRITE))
        m_Effect.SetFrameCount(info.frameCount);
    m_Progress.SetText(kProgressText.c_str(), -1);
    m_Percent.SetText("0%", -1);
}

void KUiProgressBarLoading::Start()
{
    // A new object has step 0 and skips this rewind. The run starts at 1 because Tick advances
    // only a step that is not zero.
    if (m_nStep)
        m_Effect.SetFrame(-1);
    m_nStep = 1;
    m_Effect.Show();
}

void KUiProgressBarLoading::Tick()
{
    switch (m_nEffectState)
    {
    case 1:
        m_Effect.Show();
        m_Effect.SetFrame(0);
        m_nEffectState = 2;
        break;
    case 2:
        if (m_Effect.GetFrameCount() != 0 && m_Effect.GetFrameCount() < m_Effect.GetFrame() - 1)
            m_Effect.NextFrame();
        else
        {
            m_Effect.SetFrame(0);
            m_nEffectState = 3;
            m_Effect.Hide();
        }
        break;
    case 3:
        m_nEffectState = 4;
        break;
    default:
        break;
    }
    // Two ticks in three move the step: it advances with the counter at 1 and 2 and rests at 3.
    // Without effect frames, a run from step 1 to 130 therefore ends on tick 193.
    if (++m_nCycle % 3 != 0)
    {
        if (m_Effect.IsVisible())
            m_Effect.NextFrame();
        if (m_nStep)
            ++m_nStep;
        // The division rounds down, so step 1 reads 0% and step 65 reads 50%.
        m_nPercent = m_nStep * 100 / LOADING_STEPS;
        char text[16];
        std::snprintf(text, sizeof text, "%d%%", m_nPercent);
        m_Percent.SetText(text, -1);
    }
    // Without frames (a missing or empty effect sprite) the run ends at full length, and a count
    // already passed ends it too, so that the window never stays to swallow the clicks and the
    // core always hears that loading finished.
    const int frames = m_Effect.GetFrameCount();
    const bool done = m_nMode == 2 || m_nStep >= (frames > 0 ? frames : LOADING_STEPS);
    if (!done)
        return;
    m_Effect.Hide();
    m_nStep = 0;
    m_Effect.SetFrame(-1);
    // The mode is copied because CloseWindow destroys this object, whose fields must not be read
    // afterwards. The core is called last, when s_pSelf is already null, so an OpenWindow made
    // from that call would get a new window instead of this one.
    const int mode = m_nMode;
    CloseWindow();
    if (mode == 1 && g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_LOADING_FINISHED, 1, 0, 0);
}

// Button clicks are consumed too, so pressing m_Assemble or m_Border does nothing here. Other
// messages, keys included, reach the base class.
int KUiProgressBarLoading::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case UIMSG_BUTTON_CLICK:
        return 1;
    default:
        return KWndImage::WndProc(uMsg, wParam, lParam);
    }
}
