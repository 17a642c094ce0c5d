/*
 * Maps window class names to factories for the shortcut bars and buttons. Registration hands over
 * the kClasses rows one by one, each holding a name and a function without parameters. What a
 * control is gets fixed at compile time, as a bar kind or a row number of kButtons.
 */
#include "PlayerShortcuts.h"

#include <cstdio>
#include <new>

#include "KUiShortcutBar.h"
#include "KUiShortcutButton.h"
#include "KWndClassRegistry.h"

namespace
{
// One function is instantiated per kind, because the class table holds plain function pointers
// that cannot carry an argument.
template <SHORTCUT_BAR_KIND K>
KWndWindow* CreateBar()
{
    return new (std::nothrow) KUiShortcutBar(K);
}

struct ButtonLine
{
    SHORTCUT_BUTTON_KIND eKind;
    const char*          pszLine;
    const char*          pszKeyLine;
};

// CreateButton picks rows by position, so a row inserted in the middle shifts the later ones and
// the numbers in kClasses must follow. The PK row is the one whose key line differs from its click
// line.
const ButtonLine kButtons[] = {
    {SBN_PLAIN, "Open([[status]])", "Open([[status]])"},
    {SBN_PLAIN, "Open([[items]])", "Open([[items]])"},
    {SBN_PLAIN, "Open([[itemex]])", "Open([[itemex]])"},
    {SBN_PLAIN, "Open([[skills]])", "Open([[skills]])"},
    {SBN_PLAIN, "Open([[team]])", "Open([[team]])"},
    {SBN_SIT, "Switch([[sit]])", "Switch([[sit]])"},
    {SBN_RUN, "Switch([[run]])", "Switch([[run]])"},
    {SBN_HORSE, "Switch([[horse]])", "Switch([[horse]])"},
    {SBN_EXCHANGE, "Switch([[trade]])", "Switch([[trade]])"},
    {SBN_PK, "Switch([[pk]])", "Switch([[fastpk]])"},
    {SBN_PLAIN, "Open([[tong]])", "Open([[tong]])"},
    {SBN_PLAIN, "Switch([[chatroom]])", "Switch([[chatroom]])"},
    {SBN_PLAIN, nullptr, nullptr},
    {SBN_PLAIN, "Switch([[openauto]])", "Switch([[openauto]])"},
};

template <int N>
KWndWindow* CreateButton()
{
    return new (std::nothrow) KUiShortcutButton(kButtons[N].eKind, kButtons[N].pszLine, kButtons[N].pszKeyLine);
}

// Registration passes the addresses of these rows, so the table has static storage. Row 12 of
// kButtons, used by Player_Recorder, has null lines and therefore neither click action nor key.
const KWndClassInfo kClasses[] = {
    {"Player_Life", &CreateBar<SBK_LIFE>},
    {"Player_Mana", &CreateBar<SBK_MANA>},
    {"Player_Stamina", &CreateBar<SBK_STAMINA>},
    {"Player_Exp", &CreateBar<SBK_EXP>},
    {"Player_Level", &CreateBar<SBK_LEVEL>},
    {"Player_SectSort", &CreateBar<SBK_FACTION_RANK>},
    {"Player_WorldSort", &CreateBar<SBK_WORLD_RANK>},
    {"Player_Status", &CreateButton<0>},
    {"Player_Items", &CreateButton<1>},
    {"Player_ItemEx", &CreateButton<2>},
    {"Player_Skills", &CreateButton<3>},
    {"Player_Team", &CreateButton<4>},
    {"Player_Sit", &CreateButton<5>},
    {"Player_Run", &CreateButton<6>},
    {"Player_Horse", &CreateButton<7>},
    {"Player_Exchange", &CreateButton<8>},
    {"Player_PK", &CreateButton<9>},
    {"Player_Faction", &CreateButton<10>},
    {"Player_ChatRoom", &CreateButton<11>},
    {"Player_Recorder", &CreateButton<12>},
    {"Player_Auto", &CreateButton<13>},
};
static_assert(sizeof kClasses / sizeof kClasses[0] == 21, "the shortcut classes");
}

void g_RegisterShortcutClasses()
{
    for (const KWndClassInfo& info : kClasses)
        g_RegisterWindowClass(g_GetWindowClassRegistry(), &info);
}
