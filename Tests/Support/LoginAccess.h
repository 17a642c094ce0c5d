#pragma once

// The login object's inner state for the tests of the windows that follow it and of its remembered
// logins (programs that link GameNetwork): a status and result as the gateway would have left
// them, the accepted-account flag, and the password block it keeps.
//
//   KLoginTestAccess::SetStatus(g_Login, LOGIN_STATUS_ACCOUNT_SENT);
#include "KLogin.h"

class KLoginTestAccess
{
public:
    static void SetStatus(KLogin& login, int nStatus) { login.m_nStatus = nStatus; }
    static void SetResult(KLogin& login, int nResult) { login.m_nResult = nResult; }
    static void Accept(KLogin& login) { login.m_bAccountAccepted = 1; }
    static void Password(const KLogin& login, char* pPassword) { login.DecodePassword(pPassword); }
};
