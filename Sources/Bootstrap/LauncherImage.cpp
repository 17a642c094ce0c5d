/*
 * Tells the launcher's architecture from a few header bytes. The DOS header gives the offset of
 * the PE headers, whose machine word is looked up in a small table. Each step checks its input
 * before the next one uses it, and a failure at any point ends in false with arch unchanged.
 */
#include "LauncherImage.h"

#include <windows.h>

namespace
{
const unsigned short DOS_SIGNATURE = 0x5A4D;    // "MZ"
const unsigned long PE_SIGNATURE = 0x00004550;  // "PE\0\0"
const unsigned long DOS_HEADER_SIZE = 64;
const unsigned long NEW_HEADER_OFFSET_AT = 60;
const unsigned long PE_HEADERS_SIZE = 24;       // signature and COFF file header

struct KMachineWord
{
    unsigned short uMachine;
    const wchar_t* pszArch;
};

const KMachineWord s_MachineWords[] = {
    {0x8664, L"x64"},
    {0x014C, L"x86"},
};

unsigned long ReadLittle32(const unsigned char* pBytes)
{
    // The top byte is made unsigned first, since 0x80 or more shifted by 24 would not fit a signed
    // int.
    return pBytes[0] | (pBytes[1] << 8) | (pBytes[2] << 16) | (static_cast<unsigned long>(pBytes[3]) << 24);
}

bool ReadExactly(HANDLE hFile, void* pBuffer, unsigned long uSize)
{
    DWORD uRead = 0;
    // At the end of a file ReadFile succeeds with fewer bytes, so the count is compared too.
    return ReadFile(hFile, pBuffer, uSize, &uRead, NULL) && uRead == uSize;
}

bool ReadMachine(HANDLE hFile, unsigned short& uMachine)
{
    LARGE_INTEGER fileSize;
    if (!GetFileSizeEx(hFile, &fileSize))
        return false;

    unsigned char dosHeader[DOS_HEADER_SIZE];
    if (!ReadExactly(hFile, dosHeader, DOS_HEADER_SIZE) || (dosHeader[0] | (dosHeader[1] << 8)) != DOS_SIGNATURE)
        return false;

    // Taken unsigned throughout: a huge offset is simply past the end of the file.
    unsigned long uOffset = ReadLittle32(dosHeader + NEW_HEADER_OFFSET_AT);
    // The sum is made in 64 bits and cannot wrap. An offset of 128 needs a file of at least 152
    // bytes.
    if (uOffset < DOS_HEADER_SIZE || static_cast<long long>(uOffset) + PE_HEADERS_SIZE > fileSize.QuadPart)
        return false;

    LARGE_INTEGER seekTo;
    seekTo.QuadPart = uOffset;
    unsigned char headers[PE_HEADERS_SIZE];
    // The second read carries on where the first stopped, so headers holds 24 consecutive bytes.
    if (!SetFilePointerEx(hFile, seekTo, NULL, FILE_BEGIN) || !ReadExactly(hFile, headers, 4) ||
        ReadLittle32(headers) != PE_SIGNATURE || !ReadExactly(hFile, headers + 4, PE_HEADERS_SIZE - 4))
        return false;

    // The machine word follows the 4 signature bytes; 64 86 in the file becomes 0x8664, "x64".
    uMachine = static_cast<unsigned short>(headers[4] | (headers[5] << 8));
    return true;
}
}

bool ReadLauncherArchitecture(const std::wstring& path, std::wstring& arch)
{
    HANDLE hFile = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    unsigned short uMachine = 0;
    bool bRead = ReadMachine(hFile, uMachine);
    CloseHandle(hFile);
    if (!bRead)
        return false;
    for (const KMachineWord& word : s_MachineWords)
    {
        if (word.uMachine == uMachine)
        {
            arch = word.pszArch;
            return true;
        }
    }
    return false;
}
