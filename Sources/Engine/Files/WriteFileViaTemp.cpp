/*
 * Replaces a file by writing a temporary one beside it, checking its size and moving it over the
 * target. g_WriteFileViaTemp forms the names and does the move, WriteTempFile does the writing and
 * the check, and WritePart sends each part through the hook if one is set. The hook is one
 * unguarded static shared by all callers.
 */
#include "WriteFileViaTemp.h"

#include <windows.h>

#include <cstdio>

#include "FilePath.h"
#include "KFile.h"

namespace
{
const int kMoveAttempts = 5;

KFileWriteHook s_writeHook = nullptr;

bool WritePart(KFile& file, const void* part, unsigned long length)
{
    // An empty part succeeds without reaching the hook or the file, so its pointer may be null.
    if (length == 0)
        return true;
    const unsigned long done = s_writeHook ? s_writeHook(&file, part, length) : file.Write(part, length);
    return done == length;
}

bool WriteTempFile(const char* tempName, const void* part1, unsigned long length1, const void* part2,
                   unsigned long length2)
{
    KFile file;
    if (!file.Create(tempName))
        return false;
    const bool complete = WritePart(file, part1, length1) && WritePart(file, part2, length2);
    file.Close();
    if (!complete)
        return false;
    // The stream keeps small writes until it is closed, so a full disk shows only in what arrived.
    if (!file.Open(tempName))
        return false;
    // The sum is made in 64 bits because unsigned long has 32 on Windows: 4294967295 + 1 would
    // wrap to 0 and match an empty file.
    return static_cast<unsigned long long>(file.Size()) ==
           static_cast<unsigned long long>(length1) + length2;
}
}

int g_WriteFileViaTemp(const char* fileName, const void* part1, unsigned long length1, const void* part2,
                       unsigned long length2)
{
    if (!fileName || !fileName[0])
        return 0;
    char tempName[260];
    const int formed = snprintf(tempName, sizeof(tempName), "%s.%lu.tmp", fileName, GetCurrentProcessId());
    // snprintf gives the length it wanted, so 260 or more means the name was cut.
    if (formed < 0 || formed >= static_cast<int>(sizeof(tempName)))
        return 0;
    char tempPath[260];
    char targetPath[260];
    g_GetFullPath(tempPath, tempName);
    g_GetFullPath(targetPath, fileName);
    if (!tempPath[0] || !targetPath[0])
        return 0;

    // Whatever fails, the target is never written in place: the old file is worth more than a half new one.
    if (WriteTempFile(tempName, part1, length1, part2, length2))
    {
        // A move can fail while another process briefly holds the target open, hence five tries
        // with a short pause after each.
        for (int attempt = 0; attempt < kMoveAttempts; ++attempt)
        {
            if (MoveFileExA(tempPath, targetPath, MOVEFILE_REPLACE_EXISTING))
                return 1;
            Sleep(2);
        }
    }
    // Reached after a failed write as well as after the last failed move.
    DeleteFileA(tempPath);
    return 0;
}

KFileWriteHook g_SetWriteFileViaTempHook(KFileWriteHook hook)
{
    KFileWriteHook previous = s_writeHook;
    s_writeHook = hook;
    return previous;
}
