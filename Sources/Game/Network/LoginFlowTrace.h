#pragma once

// One line of the login's trace, when the environment variable TQ_LOGIN_TRACE is "1": appended to
// "logs\ClientLogin_<date>_<process id>.log" beside the program, with the time, process and
// thread. The caller's last-error value is kept.
void LoginFlowTrace(const char* pszFormat, ...);
