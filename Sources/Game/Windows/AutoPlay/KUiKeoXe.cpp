/*
 * Turns clicks on this page into numbered commands for the other game clients, and keeps one check
 * box in step with the settings file and the core. A click on a command button passes the
 * one-second limit in WndProc and reaches SendCommand, which runs the core operations paired with
 * that code and then posts the code to the others. The position in the section table fixes both a
 * button's layout and its code, so the two change together.
 */
#include "KUiKeoXe.h"

#include "AppShells.h"
#include "AutoPlaySettingIds.h"
#include "ClientLink.h"
#include "CoreOperations.h"
#include "KUiAutoPlay.h"
#include "UiClock.h"
#include "UiMessages.h"
#include "iCoreShell.h"

namespace
{
// The command buttons in the order of their codes, 1 on.
const char* const kCommandSections[KUiKeoXe::COMMANDS] = {
    "TapTrungClone",  "MoMauClone",     "BatAutoClone", "TatAutoClone", "TDPClone",       "BatAutoDaTauClone",
    "TatAutoDaTauClone", "RutTienClone", "TheoSauClone", "CanLagTauClone", "DiemDanhClone", "AnTatCaClone",
    "UyThacLCClone",  "CanTTLClone",    "Share50vTeam", "SuaDoClone"};

// The commands that the sender runs too, with its own operation.
struct KOwnOperation
{
    // Counts from 1, so code 10 belongs to kCommandSections[9].
    int      nCode;
    int      nOperation;
    intptr_t p1;
    intptr_t p2;
};
const KOwnOperation kOwnOperations[] = {{10, COP_AUTOPLAY_USE_STATE_ITEMS, 0, 0},
                                        {11, COP_FEATURE_COMMAND, 1, 1},
                                        {13, COP_OFFLINE_TRAINING, 0, 0},
                                        {15, COP_AUTOPLAY_COMMAND, 0, 0},
                                        {16, COP_REPAIR_ALL, 0, 0}};
const int kSummon = 1;
const int kFollow = 9;
}

const KUiAutoPlayPage::CheckBox KUiKeoXe::kAutoChangeMap = {"TurnOnAutoChangeMap", "TurnOnAutoChangeMap", 0,
                                                            APS_ON_AFTER_MAP_CHANGE};

void KUiKeoXe::Initialize()
{
    AddSyncButton(CSK_KEO_XE);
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

int KUiKeoXe::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == UIMSG_MENU_SELECT)
        return 0;
    if (uMsg != UIMSG_BUTTON_CLICK)
        return KUiAutoPlayPage::WndProc(uMsg, wParam, lParam);
    if (wParam == reinterpret_cast<std::uintptr_t>(&m_AutoChangeMap))
    {
        Setting(kAutoChangeMap.nSetting, m_AutoChangeMap.IsButtonChecked() ? 1 : 0);
        return 0;
    }
    // The check box and the sync button are handled before the time limit, so a recent command
    // does not block them.
    if (ClickSync(uMsg, wParam))
        return 0;
    // After a command at tick 5000 a click at 5999 is dropped and one at 6000 goes through.
    if (g_GetUiTickCount() - m_uLastCommand < COMMAND_INTERVAL_MS)
        return 0;
    for (int i = 0; i < COMMANDS; ++i)
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Commands[i]))
            SendCommand(i + 1);
    return 0;
}

// A failed write still sends the command: the others then use the record they have.
void KUiKeoXe::SendCommand(int nCode)
{
    // The write has to come before the post below, since a client may act on the code as soon as
    // it arrives.
    if (nCode == kSummon || nCode == kFollow)
        KUiAutoPlay::WriteSharedMemory();
    // Without a core this client skips its own part, but the code is still posted to the others.
    for (const KOwnOperation& own : kOwnOperations)
        if (own.nCode == nCode && g_pCoreShell)
            g_pCoreShell->OperationRequest(own.nOperation, own.p1, own.p2, 0);
    m_uLastCommand = g_GetUiTickCount();
    KUiAutoPlay::PostToOtherClients(nCode, 0);
}
