// Stands in for the outside launcher in the bootstrap's tests. It appends its command line and
// current folder (UTF-8, one line each) to "launcher.log" beside itself and exits. While
// "hold.flag" lies beside it, it first stays until "release.flag" appears (a minute at most),
// then writes "launcher.done".
#include <windows.h>

#include <string>

namespace
{
std::wstring OwnFolder()
{
    wchar_t name[MAX_PATH];
    DWORD length = GetModuleFileNameW(NULL, name, MAX_PATH);
    std::wstring path(name, length);
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::string Utf8(const std::wstring& text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), NULL, 0, NULL, NULL);
    std::string bytes(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], size, NULL, NULL);
    return bytes;
}

void Append(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS, 0, NULL);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, NULL);
    CloseHandle(file);
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const std::wstring folder = OwnFolder();
    wchar_t current[MAX_PATH];
    DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
    Append(folder + L"launcher.log", Utf8(GetCommandLineW()) + "\n" + Utf8(std::wstring(current, length)) + "\n");
    if (Exists(folder + L"hold.flag"))
    {
        for (int i = 0; i < 3000 && !Exists(folder + L"release.flag"); ++i)
            Sleep(20);
        Append(folder + L"launcher.done", "done\n");
    }
    return 0;
}
