/*
 * Reads the label's layout section and shows the current server's title on it. Init does all the
 * work: the base class comes first, then the link quality settings, then the names from the login.
 */
#include "GameWorld_DateTime.h"

#include <cstring>

#include "KIniFile.h"
#include "KLogin.h"
#include "UiLayout.h"

GameWorld_DateTime::GameWorld_DateTime()
    : m_anPing(), m_aszMsg(), m_auColor(), m_szRegionName(), m_szServerTitle(), m_bInitialised(false)
{
}

GameWorld_DateTime::~GameWorld_DateTime() = default;

int GameWorld_DateTime::Init(KIniFile* pIni, const char* pszSection)
{
    // If the base class fails, nothing below is read and the label keeps its empty defaults.
    if (!KWndLabeledButton::Init(pIni, pszSection))
        return 0;
    static const char* const kPings[3] = {"SmoothPing", "CrowdPing", "BlockPing"};
    static const char* const kMsgs[3] = {"SmoothMsg", "CrowdMsg", "BlockMsg"};
    static const char* const kColors[4] = {"Color", "SmoothColor", "CrowdColor", "BlockColor"};
    for (int i = 0; i < 3; ++i)
    {
        pIni->GetInteger(pszSection, kPings[i], 0, &m_anPing[i]);
        pIni->GetString(pszSection, kMsgs[i], "", m_aszMsg[i], sizeof m_aszMsg[i]);
    }
    // There is one colour more than there are qualities: index 0 is the general colour, so quality
    // i has its colour at i + 1.
    for (int i = 0; i < 4; ++i)
    {
        char szColor[32];
        pIni->GetString(pszSection, kColors[i], "0,0,0", szColor, sizeof szColor);
        m_auColor[i] = g_ParseColorString(szColor);
    }
    char szRegion[256] = {}, szServer[256] = {};
    g_Login.GetServerNames(szRegion, szServer);
    // At most 63 bytes are copied; the last byte stays the zero set by the constructor, so a
    // longer name is cut but still terminated.
    std::strncpy(m_szRegionName, szRegion, sizeof m_szRegionName - 1);
    std::strncpy(m_szServerTitle, szServer, sizeof m_szServerTitle - 1);
    m_bInitialised = true;
    SetLabel(m_szServerTitle);
    return 1;
}

void GameWorld_DateTime::Refresh()
{
}

void GameWorld_DateTime::OnButtonClick()
{
}
