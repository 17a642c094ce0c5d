#include "KUiKeoXe.h"

#include "AutoPlaySettingIds.h"

namespace
{
// The command buttons in the order of their codes, 1 on.
const char* const kCommandSections[KUiKeoXe::COMMANDS] = {
    "TapTrungClone",  "MoMauClone",     "BatAutoClone", "TatAutoClone", "TDPClone",       "BatAutoDaTauClone",
    "TatAutoDaTauClone", "RutTienClone", "TheoSauClone", "CanLagTauClone", "DiemDanhClone", "AnTatCaClone",
    "UyThacLCClone",  "CanTTLClone",    "Share50vTeam", "SuaDoClone"};
}

const KUiAutoPlayPage::CheckBox KUiKeoXe::kAutoChangeMap = {"TurnOnAutoChangeMap", "TurnOnAutoChangeMap", 0,
                                                            APS_ON_AFTER_MAP_CHANGE};

void KUiKeoXe::Initialize()
{
    AddSyncButton();
    AddChild(&m_AutoChangeMap);
    AddChild(&m_Guide);
    for (KWndLabeledButton& command : m_Commands)
        AddChild(&command);
}

void KUiKeoXe::LoadScheme(KIniFile* pIni)
{
    LayoutPage(pIni);
    m_AutoChangeMap.Init(pIni, kAutoChangeMap.pszSection);
    m_Guide.Init(pIni, "CloneGuide");
    for (int i = 0; i < COMMANDS; ++i)
        m_Commands[i].Init(pIni, kCommandSections[i]);
}

void KUiKeoXe::LoadSettings(KIniFile* pFile)
{
    if (pFile)
        LoadCheck(pFile, kAutoChangeMap, m_AutoChangeMap);
}

int KUiKeoXe::SaveSettings(KIniFile* pFile)
{
    return pFile ? SaveCheck(pFile, kAutoChangeMap, m_AutoChangeMap) : 1;
}
