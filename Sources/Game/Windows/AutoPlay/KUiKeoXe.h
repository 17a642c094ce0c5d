#pragma once

// The clone page of the automatic-play window: sixteen commands for the other game clients on
// this computer and the switch that turns automatic play on again after a map change, the page's
// only setting.
#include "KUiAutoPlayPage.h"
#include "KWndText.h"

class KUiKeoXe : public KUiAutoPlayPage
{
public:
    enum
    {
        COMMANDS = 16,
    };
    static const CheckBox kAutoChangeMap;

    void Initialize();
    void LoadScheme(KIniFile* pIni);
    // The page's one key; the page set runs them in its load and save.
    void LoadSettings(KIniFile* pFile);
    int  SaveSettings(KIniFile* pFile);

    KWndLabeledButton* GetAutoChangeMap() { return &m_AutoChangeMap; }
    KWndLabeledButton* GetCommand(int nCommand) { return &m_Commands[nCommand]; }

private:
    KWndLabeledButton m_AutoChangeMap;
    KWndText32        m_Guide;
    KWndLabeledButton m_Commands[COMMANDS];
};
