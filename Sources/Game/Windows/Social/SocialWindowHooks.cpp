// Social: the windows of the players around the character and the player's ties to them.
#include "SocialWindowHooks.h"

#include "KUiSelPlayerNearby.h"
#include "ShellWindowEntry.h"
#include "UiShellWindows.h"

void g_RegisterSocialWindows()
{
    g_UiShellWindows[UIW_SEL_PLAYER_NEARBY] = ShellWindow<KUiSelPlayerNearby>();
    g_UiSchemeLoaders[USL_SEL_PLAYER_NEARBY] = &KUiSelPlayerNearby::LoadScheme;
}
