#pragma once

// Screenshots: the screen written by the renderer into the screenshot folder under the local date
// and time, and the path told in the chat area.

// A null or empty folder, or one of 260 characters or more, selects the desktop's screenshot
// folder (false when the desktop folder cannot be found); any other is kept with a backslash at its
// end. Start-up sets ".\".
bool g_SetScreenShotDir(const char* pszFolder);
// The folder kept now, empty until set.
const char* g_GetScreenShotDir();
// One screenshot, JPEG or BMP: "<folder><%Y-%m-%d_%H-%M-%S>.jpg", with "_2", "_3", ... after the
// time when a shot of that second exists already. The chat area is told the path, or that the file
// could not be written. The path written, empty when nothing was.
const char* g_SaveScreenShot(bool bJpeg, int nQuality);

// The local time of the file names (localtime of time()).
extern void (*g_pfnScreenShotTime)(struct tm* pTime);
