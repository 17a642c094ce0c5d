/*
 * Compares an account name, case included, with the one set in the client's settings; a null or
 * empty name never matches.
 */
#include "PrivilegedAccount.h"

#include <cstring>

#include "KIniFile.h"

namespace
{
const char kConfigFile[] = "\\config.ini";
}

bool g_IsPrivilegedAccount(const char* pszAccount)
{
    if (!pszAccount || !pszAccount[0])
        return false;
    KIniFile ini;
    char szName[32] = {};
    if (!ini.Load(kConfigFile))
        return false;
    ini.GetString("Staff", "PrivilegedAccountName", "", szName, sizeof szName);
    return szName[0] && std::strcmp(szName, pszAccount) == 0;
}
