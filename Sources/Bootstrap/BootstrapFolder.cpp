/*
 * Finds the program's folder and derives a mutex name from it. The folder keeps its closing
 * separator, so callers append file names directly. Hashing gives a name of bounded length without
 * the folder's backslashes, which a mutex name may not hold after its prefix.
 */
#include "BootstrapFolder.h"

#include <windows.h>

#include <cwctype>

namespace
{
const unsigned long MODULE_NAME_UNITS = 32768;
const unsigned long long FNV_OFFSET_BASIS = 0xCBF29CE484222325ull;
const unsigned long long FNV_PRIME = 0x100000001B3ull;
}

std::wstring GetProgramFolder()
{
    std::wstring name(MODULE_NAME_UNITS, L'\0');
    unsigned long uLength = GetModuleFileNameW(NULL, &name[0], MODULE_NAME_UNITS);
    return ProgramFolderFromModuleName(name.c_str(), uLength);
}

std::wstring ProgramFolderFromModuleName(const wchar_t* pszName, unsigned long uLength)
{
    // A name that fills the buffer may have been cut short.
    if (uLength == 0 || uLength >= MODULE_NAME_UNITS)
        return std::wstring();
    std::wstring name(pszName, uLength);
    size_t last = name.find_last_of(L"\\/");
    if (last == std::wstring::npos)
        return std::wstring();
    // For "C:\Games\a.exe" the last separator is at 8, so 9 units remain: "C:\Games\".
    return name.substr(0, last + 1);
}

unsigned long long HashProgramFolder(const std::wstring& folder)
{
    // The program never sets a locale, so towlower folds only A to Z.
    unsigned long long state = FNV_OFFSET_BASIS;
    for (wchar_t unit : folder)
    {
        // FNV-1a needs the XOR before the multiplication; swapping them gives other names.
        state ^= static_cast<unsigned short>(towlower(unit));
        state *= FNV_PRIME;
    }
    return state;
}

std::wstring MakeBootstrapMutexName(const std::wstring& folder)
{
    return L"Local\\HRZN-Bootstrap-" + std::to_wstring(HashProgramFolder(folder));
}
