/*
 * Mirrors player state on a HUD button and runs its script line on a click. Refresh polls the core
 * for the state of the button's kind, while the click leaves the display to the next Refresh.
 */
#include "KUiShortcutButton.h"

#include "AppShells.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "UiHotKeys.h"
#include "UiScript.h"
#include "iCoreShell.h"

namespace
{
const int kPkFrames = 4;
}

KUiShortcutButton::~KUiShortcutButton() = default;

void KUiShortcutButton::Refresh()
{
    if (!g_pCoreShell || m_eKind == SBN_PLAIN)
        return;
    if (m_eKind == SBN_EXCHANGE)
    {
        CheckButton(g_pCoreShell->GetGameData(GDC_TRADE_STATE, nullptr, 0, 0) != 0);
        return;
    }
    if (m_eKind == SBN_PK)
    {
        const int nMode = g_pCoreShell->GetGameData(GDC_PK_MODE, nullptr, 0, 0);
        // A mode outside 0..3 has no frame, so the last one stays.
        if (nMode >= 0 && nMode < kPkFrames)
            SetFrame(nMode);
        return;
    }
    KUiPlayerRuntimeInfo info = {};
    g_pCoreShell->GetGameData(GDC_PLAYER_RUNTIME, &info, 0, 0);
    const int nFlag = m_eKind == SBN_SIT ? URS_SITTING : m_eKind == SBN_RUN ? URS_RUNNING : URS_RIDING;
    CheckButton((info.btStateFlags & nFlag) != 0);
}

void KUiShortcutButton::OnButtonClick()
{
    if (m_pszLine)
        g_ExecuteUiScript(m_pszLine);
}

const char* KUiShortcutButton::GetTipNote()
{
    if (!m_pszKeyLine)
        return nullptr;
    // A line without a command gives index -1, then key 0, then an empty name, which becomes null
    // here.
    const char* pszName = g_GetHotKeyName(g_GetCommandKey(g_FindCommandByScript(m_pszKeyLine)));
    return pszName[0] ? pszName : nullptr;
}
