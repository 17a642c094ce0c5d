#pragma once

// The renderers' diagnostic lines, "[TQ-RENDER <tick>] <text>", to standard output and to
// "TQ-render-<process id>.log" in the temporary folder, the file the engine writes its own lines
// to. Only while TQ_CLIENT_DIAG is exactly "1", read once per process. The log itself writes every
// line; sites that report a repeated event limit themselves.

bool g_IsRenderDiagEnabled();
// The text is cut at 1023 characters; the caller's last-error code is kept.
void g_RenderDiagPrint(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
