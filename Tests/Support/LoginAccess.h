#pragma once

// The login object's inner state for the tests of the windows that follow it and of its remembered
// logins (programs that link GameNetwork): a status and result as the gateway would have left
// them, the accepted-account flag, a role of the role list taken as the one selected, and the
// password block it keeps.
//
//   KLoginTestAccess::SetStatus(g_Login, LOGIN_STATUS_ACCOUNT_SENT);
#include <cstdio>

#include "KLogin.h"

class KLoginTestAccess
{
public:
    static void SetStatus(KLogin& login, int nStatus) { login.m_nStatus = nStatus; }
    static void SetResult(KLogin& login, int nResult) { login.m_nResult = nResult; }
    static void Accept(KLogin& login) { login.m_bAccountAccepted = 1; }
    static void SelectRole(KLogin& login, const char* pszName, int nFaction, int nLevel)
    {
        KLoginRoleInfo& role = login.m_Roles[0];
        role = KLoginRoleInfo();
        std::snprintf(role.Name, sizeof role.Name, "%s", pszName);
        role.nFaction = nFaction;
        role.nLevel = static_cast<short>(nLevel);
        login.m_nRoleCount = 1;
        std::snprintf(login.m_szSelectedRole, sizeof login.m_szSelectedRole, "%s", pszName);
    }
    static void Password(const KLogin& login, char* pPassword) { login.DecodePassword(pPassword); }
};
