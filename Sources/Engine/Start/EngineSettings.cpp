/*
 * Fetches settings from the process environment and answers the two presentation switches from
 * results kept after their first call.
 */
#include "EngineSettings.h"

#include <windows.h>

#include <cstring>

namespace
{
// The short switches are read into 8 bytes: a longer value is none of theirs.
bool SettingIs(const char* name, const char* text)
{
    char value[8];
    return g_ReadEngineSetting(name, value, sizeof(value)) > 0 && strcmp(value, text) == 0;
}
}

unsigned long g_ReadEngineSetting(const char* name, char* value, unsigned long size)
{
    if (!value || size == 0)
        return 0;
    const DWORD length = GetEnvironmentVariableA(name, value, size);
    // For a buffer that is too small the call returns the size needed, terminator included, so a
    // length of size or more means no usable value arrived.
    if (length == 0 || length >= size)
    {
        value[0] = 0;
        return 0;
    }
    return length;
}

int g_RenderProbeSetting()
{
    static const bool s_bProbe = SettingIs(kSettingRenderProbe, "1");
    return s_bProbe;
}

int g_GdiPresentSetting()
{
    static const bool s_bGdi = !SettingIs(kSettingGdiPresent, "0");
    return s_bGdi;
}
