#pragma once

// The client's diagnostics, on exactly when TQ_CLIENT_DIAG is "1" (decided once, first thing at
// start): a console and the client log "%TEMP%\TQ-client-<process id>.log", and on both a line
// "[TQ <tick count>] <text>" for every trace. g_InitDiagnostics and g_CloseClientLog run on the
// main thread; traces come from any thread.
extern bool g_bDiagnostics;

void g_InitDiagnostics();
// printf-style, at most 2047 characters; nothing while diagnostics are off. The thread's
// last-error value is kept, so that a trace between a call and its GetLastError changes nothing.
void g_DiagPrint(const char* pszFormat, ...);
void g_CloseClientLog();
// The time of one logic frame, from its begin to its end, for the log: the milliseconds of fifty
// frames make one line "LogicFrameMs 0.81 0.77 ...". Nothing while diagnostics are off.
void g_DiagLogicFrameBegin();
void g_DiagLogicFrameEnd();
