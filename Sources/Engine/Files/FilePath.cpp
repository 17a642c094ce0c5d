/*
 * Forms file names as text from two process-wide settings, the root path and the file path. The
 * setters normalise these, and the other functions join them with a name for disk access, package
 * lookup or display of a partial path. Joined results go through Store, so callers detect a
 * refused name by its empty output. The settings have no lock, so they must not be changed while
 * another thread forms names.
 */
#include "FilePath.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "KPakList.h"

namespace
{
const size_t kMaxPathText = 259;

char s_szRootPath[kMaxPathText + 1] = "C:";
char s_szFilePath[kMaxPathText + 1] = "\\";

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool HasDrive(const char* text)
{
    return text[0] && text[1] == ':';
}

// Copies a formed text into a 260-character buffer; a longer one is refused rather than cut,
// since a cut name may well name another file.
bool Store(char* out, const std::string& text)
{
    if (text.size() > kMaxPathText)
    {
        out[0] = 0;
        return false;
    }
    memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

// "a\b\..\c" -> "a\c", "b\..\c" -> "\c", "a\.\b" -> "a\b".
void Fold(std::string& text)
{
    // Erases from the separator before the folder up to the two dots and keeps the separator after
    // them. In "a\b\..\c" at is 3, from stops at 1 and 5 characters go. Each search restarts at
    // the front, so chains of ".." fold too.
    for (size_t at; (at = text.find("\\..\\")) != std::string::npos;)
    {
        size_t from = at;
        while (from > 0 && !IsSeparator(text[--from]))
            ;
        text.erase(from, at + 3 - from);
    }
    for (size_t at; (at = text.find("\\.\\")) != std::string::npos;)
        text.erase(at, 2);
}

// Package paths and the file path never start with a separator; a fold that walked back to the
// start of the text leaves one there, and the package lookup would then form "\\ui\x.ini".
void FoldRelative(std::string& text)
{
    // A separator that was there before the fold is kept; just one that the fold exposed is
    // dropped.
    const bool hadSeparator = !text.empty() && IsSeparator(text[0]);
    Fold(text);
    if (!hadSeparator && !text.empty() && IsSeparator(text[0]))
        text.erase(0, 1);
}

void LowerAscii(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
}

void CreateFolder(const std::string& path)
{
    CreateDirectoryA(path.c_str(), nullptr);
}

const char* LastSeparator(const char* path)
{
    const char* last = nullptr;
    for (const char* p = path; *p; ++p)
        if (IsSeparator(*p))
            last = p;
    return last;
}
}

void g_SetRootPath(const char* path)
{
    std::string root;
    if (path)
        root = path;
    else
    {
        char folder[MAX_PATH + 1];
        DWORD length = GetCurrentDirectoryA(sizeof(folder), folder);
        // For a buffer that is too small the call returns the size it needs, so a length not below
        // the buffer size is a failure and leaves the root empty.
        if (length > 0 && length < sizeof(folder))
            root.assign(folder, length);
    }
    // "C:\" is kept as "C:", because the joins put their own separator after the root.
    if (!root.empty() && IsSeparator(root.back()))
        root.pop_back();
    // Store would empty the setting for a text that is too long; this test keeps the old root
    // instead.
    if (root.size() <= kMaxPathText)
        Store(s_szRootPath, root);
}

void g_GetRootPath(char* out)
{
    strcpy(out, s_szRootPath);
}

void g_SetFilePath(const char* path)
{
    std::string text = path ? path : "";
    if (!text.empty() && IsSeparator(text[0]))
        text.erase(0, 1);
    // Names are appended directly to the file path, so it must end with a separator. Adding it
    // before the fold also lets a final ".." fold: "a\b\.." becomes "a\".
    if (!text.empty() && !IsSeparator(text.back()))
        text += '\\';
    FoldRelative(text);
    if (text.size() <= kMaxPathText)
        Store(s_szFilePath, text);
}

void g_GetFilePath(char* out)
{
    strcpy(out, s_szFilePath);
}

void g_GetFullPath(char* out, const char* name)
{
    if (!name)
        name = "";
    std::string full;
    if (HasDrive(name))
        full = name;
    else if (IsSeparator(name[0]))
        full = std::string(s_szRootPath) + name;
    else if (HasDrive(s_szFilePath))
        full = std::string(s_szFilePath) + name;
    else
    {
        if (name[0] == '.' && IsSeparator(name[1]))
            name += 2;
        full = s_szRootPath;
        // The initial file path is itself a separator and needs none before it.
        if (!IsSeparator(s_szFilePath[0]))
            full += '\\';
        full += s_szFilePath;
        full += name;
    }
    Store(out, full);
}

void g_GetHalfPath(char* out, const char* name)
{
    if (!name)
        name = "";
    if (IsSeparator(name[0]))
        Store(out, name);
    else
        Store(out, std::string("\\") + s_szFilePath + name);
}

void g_GetPackPath(char* out, const char* name)
{
    if (!name)
        name = "";
    // Folding and lower case give one text for spellings that differ in case or backslashed dot
    // segments. With file path "ui\", "..\Maps\A.map" becomes "maps\a.map".
    std::string pack = IsSeparator(name[0]) ? std::string(name + 1) : std::string(s_szFilePath) + name;
    FoldRelative(pack);
    LowerAscii(pack);
    Store(out, pack);
}

// The drive of the root path, or C: when the root has none.
void g_GetDiskPath(char* out, const char* name)
{
    if (!name)
        name = "";
    std::string disk(1, HasDrive(s_szRootPath) ? s_szRootPath[0] : 'C');
    disk += ':';
    // The root's folders are left out: with root "D:\game", "\x.ini" gives "D:\x.ini". A leading
    // "/" does not count here, so such a name goes behind the file path.
    if (name[0] != '\\')
        disk += std::string("\\") + s_szFilePath;
    disk += name;
    Store(out, disk);
}

void g_UnitePathAndName(const char* folder, const char* name, char* out)
{
    if (!folder || !name || !out)
        return;
    // The join adds its own backslash, so the folder should come without a trailing one.
    if (name[0] == '\\')
        ++name;
    Store(out, std::string(folder) + "\\" + name);
}

void g_CreatePath(const char* path)
{
    if (!path || !path[0])
        return;
    std::string text;
    size_t scanFrom;
    if (path[1] == ':')
    {
        text = path;
        if (text.size() < 4)
            return;
        // Index 4 lies past the drive, its separator and the first folder character. "C:\a\b" thus
        // creates "C:\a" in the loop and "C:\a\b" after it.
        scanFrom = 4;
    }
    else
    {
        text = s_szRootPath;
        // Starts past the separator behind the root, so the root folder itself is not created.
        scanFrom = text.size() + 1;
        if (!IsSeparator(path[0]))
            text += '\\';
        text += path;
    }
    if (text.size() > kMaxPathText)
        return;
    // Failures, also for folders that already exist, are of no interest: the last call tells.
    for (size_t i = scanFrom; i < text.size(); ++i)
        if (text[i] == '\\')
            CreateFolder(text.substr(0, i));
    CreateFolder(text);
}

void g_ExtractFileName(char* out, const char* path)
{
    // A path under five characters leaves out untouched, so the caller should set it beforehand.
    if (!out || !path || strlen(path) < 5)
        return;
    const char* last = LastSeparator(path);
    Store(out, last ? last + 1 : path);
}

void g_ExtractFilePath(char* out, const char* path)
{
    if (!out || !path || strlen(path) < 5)
        return;
    const char* last = LastSeparator(path);
    // The folder comes without its final separator, and is empty if the path has none.
    Store(out, last ? std::string(path, last) : std::string());
}

void g_ChangeFileExt(char* path, const char* ext)
{
    if (!path || !ext)
        return;
    std::string text = path;
    // The cut is at the first dot of the whole text, folders included: "a.b.txt" with "ini"
    // becomes "a.ini". The extension is passed without a dot.
    const size_t dot = text.find('.');
    if (dot == std::string::npos)
        text += '.';
    else
        text.erase(dot + 1);
    text += ext;
    if (text.size() <= kMaxPathText)
        Store(path, text);
}

int g_FileExists(const char* name)
{
    if (!name || !name[0])
        return 0;
    XPackElemFileRef ref = {};
    // Open packages are asked first, and the disk just on a miss.
    if (g_pPakList && g_pPakList->FindElemFile(name, ref))
        return 1;
    char path[260];
    g_GetFullPath(path, name);
    // An empty path means that the full name was too long, which counts as missing.
    const DWORD attributes = path[0] ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
