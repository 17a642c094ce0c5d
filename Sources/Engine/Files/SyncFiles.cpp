/*
 * Brings the files of two folders into line by name and last write time. Each function lists
 * folderA and looks up every name in folderB, but they change different sides: deletion happens in
 * folderA, copying goes into folderB. Mirroring a source into a target thus takes
 * g_DeleteFiles(target, source) and g_UpdateFiles(source, target).
 */
#include "SyncFiles.h"

#include <windows.h>

#include <string>

namespace
{
// Calls visit with the name and find data of every file directly in the folder. Folder entries,
// "." and ".." among them, are passed over by what they are, not by their place in the listing.
template <typename Visit>
void ForEachFile(const char* folder, Visit visit)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((std::string(folder) + "*.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            visit(found);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}
}

void g_DeleteFiles(const char* folderA, const char* folderB)
{
    if (!folderA || !folderB)
        return;
    ForEachFile(folderA, [&](const WIN32_FIND_DATAA& found) {
        // A folder of the same name in folderB also counts as present and keeps the file.
        if (GetFileAttributesA((std::string(folderB) + found.cFileName).c_str()) != INVALID_FILE_ATTRIBUTES)
            return;
        const std::string path = std::string(folderA) + found.cFileName;
        // DeleteFileA refuses read-only files, so the attributes are reset first.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
    });
}

void g_UpdateFiles(const char* folderA, const char* folderB)
{
    if (!folderA || !folderB)
        return;
    ForEachFile(folderA, [&](const WIN32_FIND_DATAA& found) {
        const std::string source = std::string(folderA) + found.cFileName;
        const std::string target = std::string(folderB) + found.cFileName;
        WIN32_FILE_ATTRIBUTE_DATA existing;
        if (GetFileAttributesExA(target.c_str(), GetFileExInfoStandard, &existing))
        {
            // Any difference in time leads to a copy, even when the target is newer. CopyFileA
            // carries the write time over, so an unchanged file is skipped on the next run.
            if (CompareFileTime(&existing.ftLastWriteTime, &found.ftLastWriteTime) == 0)
                return;
            // CopyFileA cannot overwrite a hidden or read-only target.
            SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        if (CopyFileA(source.c_str(), target.c_str(), FALSE))
            SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    });
}
