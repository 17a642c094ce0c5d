#include "PrivilegedAccount.h"

#include <cstring>

#include "AppShells.h"
#include "KIniFile.h"
#include "LaunchGlobals.h"
#include "iCoreShell.h"

namespace
{
const char kSettingsFile[] = "\\Ui\\Setting.ini";
}

bool g_IsPrivilegedAccount()
{
    if (!g_pCoreShell || !g_AccountName[0])
        return false;
    KIniFile ini;
    // Longer than any account name, so that a cut setting never matches.
    char szName[2 * sizeof g_AccountName] = {};
    if (!ini.Load(kSettingsFile))
        return false;
    ini.GetString("Main", "PrivilegedAccountName", "", szName, sizeof szName);
    return szName[0] && std::strcmp(szName, g_AccountName) == 0;
}
