/*
 * Looks up a time limit in an ini file on each call and answers 5000 ms when the path or the value
 * is unusable. A path that has been set replaces the one built from the program's own location.
 */
#include "NetworkTimeouts.h"

#include <windows.h>

#include <cstring>

namespace Tessnet::Win32
{
namespace
{
const unsigned long kDefaultTimeoutMs = 5000;

std::string g_timeoutsFile;

// "NetworkTimeouts.ini" in the program's folder; empty when the path would not fit.
std::string TimeoutsFile()
{
    if (!g_timeoutsFile.empty())
        return g_timeoutsFile;
    char path[MAX_PATH];
    // A result of MAX_PATH means the path was cut, so it is refused like a failure.
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::string();
    char* slash = std::strrchr(path, '\\');
    if (!slash)
        return std::string();
    std::string file(path, slash + 1);
    file += "NetworkTimeouts.ini";
    return file.size() < MAX_PATH ? file : std::string();
}
}

unsigned long GetNetworkTimeout(NetworkTimeout which)
{
    // Indexed by the NetworkTimeout value, so the order must match the enum.
    static const char* const keys[] = {"ConnectTimeoutMs", "HandshakeTimeoutMs", "SendTimeoutMs"};
    std::string file = TimeoutsFile();
    if (file.empty())
        return kDefaultTimeoutMs;
    UINT value = GetPrivateProfileIntA("Network", keys[static_cast<int>(which)], kDefaultTimeoutMs, file.c_str());
    return value >= kShortestNetworkTimeoutMs && value <= kLongestNetworkTimeoutMs ? value : kDefaultTimeoutMs;
}

void SetNetworkTimeoutsFile(const std::string& path)
{
    g_timeoutsFile = path;
}
}
