#pragma once

// The staff's account: the client setting "PrivilegedAccountName" of section "Staff" in
// "config.ini" beside the program, which unlocks the staff's windows and figures. It has no
// built-in value: an empty or missing setting matches nobody.
bool g_IsPrivilegedAccount(const char* pszAccount);
