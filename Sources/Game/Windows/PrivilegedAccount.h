#pragma once

// The client setting PrivilegedAccountName ("\Ui\Setting.ini", section "Main"): the one account
// whose player sees the windows' detailed figures. It has no value of its own; empty, nobody. The
// figures themselves are the server's to guard.
bool g_IsPrivilegedAccount();
