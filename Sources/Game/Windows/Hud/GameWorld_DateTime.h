#pragma once

// The player bar's label of the game server the player is on. Its layout section also names link
// qualities (ping thresholds with their texts and colours), which are kept for a later display;
// the label shows only the server's title, and a click does nothing.
#include "KWndLabeledButton.h"

class GameWorld_DateTime : public KWndLabeledButton
{
public:
    GameWorld_DateTime();
    ~GameWorld_DateTime() override;
    // The labelled button's keys, then "SmoothPing", "CrowdPing", "BlockPing", "SmoothMsg",
    // "CrowdMsg", "BlockMsg", "Color", "SmoothColor", "CrowdColor" and "BlockColor"; the label
    // becomes the login's current server title.
    int  Init(KIniFile* pIni, const char* pszSection) override;
    void Refresh() override;
    void OnButtonClick() override;

    const char* GetServerTitle() const { return m_szServerTitle; }

private:
    int          m_anPing[3];
    char         m_aszMsg[3][64];
    unsigned int m_auColor[4];
    char         m_szRegionName[64];
    char         m_szServerTitle[64];
    bool         m_bInitialised;
};
