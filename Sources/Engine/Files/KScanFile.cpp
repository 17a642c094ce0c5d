/*
 * Walks a folder tree and writes the files it finds to a text list, headed by the root text.
 * RunSearch opens the list, works out how many leading characters to cut from each path, and
 * starts the recursive ListFolder, which asks CheckFileExt about each file. The open stream and
 * the cut length are members shared by the whole walk, so DiscardFileExt has to be called before
 * the search.
 */
#include "KScanFile.h"

#include <windows.h>

#include <cstring>

#include "StringFunctions.h"

KScanFile::KScanFile() : m_hFile(nullptr), m_nPathLen(0), m_szExt()
{
}

KScanFile::~KScanFile()
{
    if (m_hFile)
        fclose(m_hFile);
}

void KScanFile::DiscardFileExt(const char* ext)
{
    g_StrCpyLen(m_szExt, ext ? ext : "", sizeof(m_szExt));
}

// Gives 0 for a name to leave out. The last three bytes are compared, case and all, with no look
// for a dot: "tmp" drops both a.tmp and footmp. Names under three characters are kept.
int KScanFile::CheckFileExt(const char* name)
{
    const size_t length = name ? strlen(name) : 0;
    if (length < 3)
        return 1;
    return memcmp(name + length - 3, m_szExt, 3) != 0;
}

namespace
{
// The folder's absolute form, as the working folder would read after entering it; empty when it
// is no folder. The walk uses absolute paths so that the working folder, and with it the
// default root path, never moves.
std::string AbsoluteFolder(const char* folder)
{
    char full[MAX_PATH + 1];
    DWORD length = GetFullPathNameA(folder, sizeof(full), full, nullptr);
    if (length == 0 || length >= sizeof(full))
        return std::string();
    DWORD attributes = GetFileAttributesA(full);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::string();
    std::string text(full, length);
    while (text.size() > 2 && (text.back() == '\\' || text.back() == '/'))
        text.pop_back();
    return text;
}
}

int KScanFile::RunSearch(const char* rootText, const char* folder, const char* listPath)
{
    if (!rootText || !folder || !listPath)
        return 0;
    if (m_hFile)
        fclose(m_hFile);
    // Binary mode keeps the written \r\n from becoming \r\r\n.
    m_hFile = fopen(listPath, "wb");
    if (!m_hFile)
        return 0;
    const size_t rootLength = strlen(rootText);
    m_nPathLen = static_cast<int>(rootLength);
    if (rootLength == 0 || rootText[rootLength - 1] != '\\')
        ++m_nPathLen;
    fprintf(m_hFile, "%s\r\n", rootText);

    const std::string start = AbsoluteFolder(folder);
    if (!start.empty())
        ListFolder(start);
    fclose(m_hFile);
    m_hFile = nullptr;
    return !start.empty();
}

void KScanFile::ListFolder(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const std::string path = folder + "\\" + found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            // Skips "." and "..", which would recurse without end, and with them every folder
            // whose name starts with a dot.
            if (found.cFileName[0] != '.')
                ListFolder(path);
        }
        else if (CheckFileExt(found.cFileName))
        {
            const size_t drop = static_cast<size_t>(m_nPathLen) < path.size() ? m_nPathLen : path.size();
            fprintf(m_hFile, "%s\r\n", path.c_str() + drop);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}
