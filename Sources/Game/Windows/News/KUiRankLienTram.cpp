/*
 * Keeps a single window of digit sprites and drives it from a count and a tick. OpenWindow builds
 * the window on first use, notes where the layout put the digits and hands the count to SetCount,
 * which picks the sprites, refills the timer and rewinds the bounce. Tick then runs the timer
 * down, steps the sprite frames and lets Bounce place the digits from the noted positions, so
 * those are read after the layout is loaded and before a bounce moves anything.
 */
#include "KUiRankLienTram.h"

#include <cstdio>
#include <new>

#include "KIniFile.h"
#include "SchemeLayout.h"
#include "LaunchGlobals.h"
#include "WndManager.h"
#include "iRepresentShell.h"

namespace
{
const char kLayoutFile[] = "UiRankLienTram.ini";
const char kDigitSprite[] = "\\spr\\pxkw\\lientram\\%d.spr";
const int kPhases = 3;

void ShowDigit(KWndImage& image, int nDigit)
{
    char szPath[64];
    std::snprintf(szPath, sizeof szPath, kDigitSprite, nDigit);
    image.SetImage(IMAGE_TYPE_SPRITE, szPath, true);
}
}

KUiRankLienTram* KUiRankLienTram::s_pSelf = nullptr;

KUiRankLienTram::KUiRankLienTram()
    : m_nTimer(0), m_nCount(0), m_nBounce(0), m_nPhase(0), m_nLeftX(0), m_nLeftY(0), m_nRightX(0), m_nRightY(0)
{
}

KUiRankLienTram* KUiRankLienTram::OpenWindow(int nCount)
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiRankLienTram;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->AddChild(&s_pSelf->m_LeftDigit);
        s_pSelf->AddChild(&s_pSelf->m_RightDigit);
        g_AddTopWindow(s_pSelf, WL_NORMAL);
        s_pSelf->LoadScheme();
        s_pSelf->m_LeftDigit.GetPosition(&s_pSelf->m_nLeftX, &s_pSelf->m_nLeftY);
        s_pSelf->m_RightDigit.GetPosition(&s_pSelf->m_nRightX, &s_pSelf->m_nRightY);
    }
    s_pSelf->Show();
    s_pSelf->BringToTop();
    s_pSelf->SetCount(nCount);
    return s_pSelf;
}

KUiRankLienTram* KUiRankLienTram::GetIfVisible()
{
    return s_pSelf && s_pSelf->IsVisible() ? s_pSelf : nullptr;
}

void KUiRankLienTram::CloseWindow(int bDestroy)
{
    if (!s_pSelf)
        return;
    s_pSelf->Hide();
    if (bDestroy)
    {
        s_pSelf->Destroy();
        s_pSelf = nullptr;
    }
}

void KUiRankLienTram::LoadScheme()
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, kLayoutFile))
        return;
    // The override has to be in ini before Init reads Main, or it would have no effect.
    if (g_nScreenWidth != 1024)
        ini.WriteString("Main", "Left", "600");
    Init(&ini, "Main");
    m_LeftDigit.Init(&ini, "ImageLienTram1");
    m_RightDigit.Init(&ini, "ImageLienTram2");
}

void KUiRankLienTram::SetCount(int nCount)
{
    m_nBounce = 0;
    if (nCount <= 0)
    {
        m_nTimer = 0;
        m_nCount = 0;
        Hide();
        return;
    }
    m_nCount = nCount;
    m_nTimer = SHOW_TICKS;
    // A single digit uses the left sprite alone. 42 shows as 4 and 2; 150 shows as 9 and 9, though
    // m_nCount keeps 150.
    if (nCount < 10)
    {
        m_RightDigit.Hide();
        ShowDigit(m_LeftDigit, nCount);
    }
    else
    {
        const int nShown = nCount > MAX_COUNT ? MAX_COUNT : nCount;
        m_RightDigit.Show();
        ShowDigit(m_LeftDigit, nShown / 10);
        ShowDigit(m_RightDigit, nShown % 10);
    }
    if (!IsVisible())
    {
        Show();
        BringToTop();
    }
}

void KUiRankLienTram::Tick()
{
    // A timer already at 0 stays there, so the hide happens once per count.
    if (m_nTimer > 0 && --m_nTimer == 0)
    {
        Hide();
        return;
    }
    // Frames step on one tick in three, while the bounce below moves on each tick.
    m_nPhase = (m_nPhase + 1) % kPhases;
    if (m_nPhase == 0 && IsVisible())
    {
        NextFrame();
        m_LeftDigit.NextFrame();
        if (m_RightDigit.IsVisible())
            m_RightDigit.NextFrame();
    }
    Bounce();
}

// A rise that slows to a stop in 9 ticks.
void KUiRankLienTram::Bounce()
{
    if (m_nBounce < BOUNCE_LIMIT)
        ++m_nBounce;
    int y = m_nLeftY;
    if (m_nBounce <= BOUNCE_TICKS)
    {
        // At bounce 3, fLeft is 2/3 and 10 * (1 - 4/9) truncates to 5, so y is base + 5. At bounce
        // 9, fLeft is 0 and y is the base itself.
        const float fLeft = 1.0f - static_cast<float>(m_nBounce) / BOUNCE_TICKS;
        y = m_nLeftY + BOUNCE_HEIGHT - static_cast<int>(BOUNCE_HEIGHT * (1.0f - fLeft * fLeft));
    }
    m_RightDigit.SetPosition(m_nRightX, y);
    // The left digit moves only when it stands alone or the count ends in 0: at 20 both digits
    // bounce, at 21 just the right one.
    const bool bLeftBounces = !m_RightDigit.IsVisible() || m_nCount % 10 == 0;
    m_LeftDigit.SetPosition(m_nLeftX, bLeftBounces ? y : m_nLeftY);
}

int KUiRankLienTram::WndProc(unsigned int, std::uintptr_t, std::intptr_t)
{
    return 0;
}

void KUiRankLienTram::PaintWindow()
{
    KWndImage::PaintWindow();
}
