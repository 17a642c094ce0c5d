/*
 * Shows one shared login backdrop, a picture with three animated butterflies and a version line,
 * and restyles it by section name. OpenWindow creates the window on first use and reuses it
 * afterwards, while SetSection only affects one that exists. Both go through ApplySection, which
 * reloads the layout when the name changes. The load sets the pause ranges that Tick then uses to
 * let each butterfly rest after its animation wraps.
 */
#include "KUiLoginBackGround.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "KIniFile.h"
#include "KUiSession.h"
#include "RoleScreens.h"
#include "UiClock.h"
#include "UiLayout.h"
#include "WndManager.h"

namespace
{
KUiLoginBackGround* s_pSelf = nullptr;

// " <M-d >H:mm" of a file's last-write time; false when it cannot be read.
bool FileDate(const char* pszFile, char* pszDate, int nSize)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    FILETIME local;
    SYSTEMTIME time;
    if (!GetFileAttributesExA(pszFile, GetFileExInfoStandard, &data) || !FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) ||
        !FileTimeToSystemTime(&local, &time))
        return false;
    char date[32] = {}, clock[32] = {};
    if (!GetDateFormatA(LOCALE_USER_DEFAULT, 0, &time, "M-d ", date, sizeof date) ||
        !GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &time, "H:mm", clock, sizeof clock))
        return false;
    std::snprintf(pszDate, static_cast<size_t>(nSize), "%s%s", date, clock);
    return true;
}
}

KUiLoginBackGround::KUiLoginBackGround() : m_szSection(), m_uPauseMin(), m_uPauseMax(), m_uPause(), m_uPauseStart()
{
    AddChild(&m_Version);
    for (KWndImage& image : m_Butterflies)
        AddChild(&image);
}

// The comparison keeps an old object, should it die after a newer one was opened, from clearing
// the newer one's pointer.
KUiLoginBackGround::~KUiLoginBackGround()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiLoginBackGround* KUiLoginBackGround::GetInstance()
{
    return s_pSelf;
}

KUiLoginBackGround* KUiLoginBackGround::OpenWindow(const char* pszSection)
{
    if (!s_pSelf)
    {
        s_pSelf = new KUiLoginBackGround;
        g_AddTopWindow(s_pSelf, WL_BOTTOM);
    }
    // The section is applied before Show, so a new window already has its layout when it appears.
    s_pSelf->ApplySection(pszSection);
    s_pSelf->Show();
    return s_pSelf;
}

void KUiLoginBackGround::SetSection(const char* pszSection)
{
    if (s_pSelf)
        s_pSelf->ApplySection(pszSection);
}

// Without bDestroy the object stays hidden with its section, so reopening with the same name skips
// the reload.
void KUiLoginBackGround::CloseWindow(bool bDestroy)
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

void KUiLoginBackGround::ApplySection(const char* pszSection)
{
    // Comparing only the 31 characters that m_szSection can hold makes a longer name match its own
    // truncated copy instead of reloading on each call.
    if (!pszSection || !pszSection[0] || std::strncmp(pszSection, m_szSection, sizeof m_szSection - 1) == 0)
        return;
    std::snprintf(m_szSection, sizeof m_szSection, "%s", pszSection);
    LoadScheme();
}

void KUiLoginBackGround::LoadScheme()
{
    KIniFile ini;
    if (!g_LoadSchemeFile(&ini, "UiLoginBg.ini"))
        return;
    Init(&ini, m_szSection);
    m_Version.Init(&ini, "VersionText");
    int width = 0, height = 0;
    g_GetScreenSize(&width, &height);
    if (g_IsScreen800x600())
    {
        // -168 is 600 - 768, which lines the bottom edges up, whereas -112 is (800 - 1024) / 2 and
        // centres the width.
        SetPosition(-112, -168);
        m_Version.SetPosition(720, 180);
    }
    else if (!g_IsScreen1024x768())
        SetPosition((width - 1024) / 2, (height - 768) / 2);
    for (int k = 0; k < 3; ++k)
    {
        char section[64];
        std::snprintf(section, sizeof section, "%s_Butterfly_%d", m_szSection, k);
        m_Butterflies[k].Init(&ini, section);
        int low = 0, high = 0;
        ini.GetInteger2(section, "Interval", &low, &high);
        m_uPauseMin[k] = low > 0 ? static_cast<unsigned>(low) : 0;
        // A high value not above low gives a fixed pause: 3000,2000 becomes 3000 to 3000. With 0,0
        // the maximum is 0, which Tick takes as no pauses.
        m_uPauseMax[k] = high > low ? static_cast<unsigned>(high) : m_uPauseMin[k];
        m_uPause[k] = 0;
    }
    char program[MAX_PATH], logic[MAX_PATH], line[96];
    const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
    // GetModuleFileNameA returns 0 on failure and the buffer size on truncation; both leave the
    // version text alone.
    if (length && length < sizeof program)
    {
        std::snprintf(logic, sizeof logic, "%s", program);
        char* slash = std::strrchr(logic, '\\');
        // Overwrites what follows the last backslash, limited to the space left: C:\Game\App.exe
        // becomes C:\Game\Logic.dll.
        std::snprintf(slash ? slash + 1 : logic, sizeof logic - (slash ? slash + 1 - logic : 0), "%s", "Logic.dll");
        MakeVersionLine(program, logic, line, sizeof line);
        m_Version.SetText(line, -1);
    }
}

void KUiLoginBackGround::MakeVersionLine(const char* pszProgram, const char* pszLogic, char* pszLine, int nSize)
{
    const char* name = std::strrchr(pszProgram, '\\');
    name = name ? name + 1 : pszProgram;
    // Searched in the bare name, so a dot in a folder name cannot cut it short; App.exe gives
    // length 3.
    const char* dot = std::strrchr(name, '.');
    const int nameLength = dot ? static_cast<int>(dot - name) : static_cast<int>(std::strlen(name));
    char programDate[32] = {}, logicDate[32] = {};
    if (!FileDate(pszProgram, programDate, sizeof programDate))
        programDate[0] = 0;
    if (!FileDate(pszLogic, logicDate, sizeof logicDate))
        logicDate[0] = 0;
    std::snprintf(pszLine, static_cast<size_t>(nSize), "%.*s:%s Core:%s", nameLength, name, programDate, logicDate);
}

void KUiLoginBackGround::GetPauseRange(int k, unsigned* puMin, unsigned* puMax) const
{
    *puMin = k >= 0 && k < 3 ? m_uPauseMin[k] : 0;
    *puMax = k >= 0 && k < 3 ? m_uPauseMax[k] : 0;
}

void KUiLoginBackGround::Tick()
{
    KWndImage::Tick();
    const unsigned now = g_GetUiTickCount();
    for (int k = 0; k < 3; ++k)
    {
        KWndImage& image = m_Butterflies[k];
        if (!m_uPauseMax[k])
        {
            image.NextFrame();
            continue;
        }
        if (m_uPause[k])
        {
            // Unsigned subtraction stays right when the tick count wraps: start 0xFFFFFF00 and now
            // 0x100 give 512.
            if (now - m_uPauseStart[k] < m_uPause[k])
                continue;
            m_uPause[k] = 0;
            image.RestartFrameTimer();
        }
        if (image.NextFrame())
        {
            // The animation wrapped: a rest on the last frame before the next flight.
            const unsigned span = m_uPauseMax[k] - m_uPauseMin[k];
            // The maximum is exclusive: 2000 to 5000 yields 2000 to 4999. A zero span must skip
            // the modulo, which would divide by zero.
            m_uPause[k] = m_uPauseMin[k] + (span ? static_cast<unsigned>(std::rand()) % span : 0);
            m_uPauseStart[k] = now;
            image.SetFrame(image.GetFrameCount() > 0 ? image.GetFrameCount() - 1 : 0);
        }
    }
}
