/*
 * Keeps a fixed table of Lua states and an index from file-name id to slot. g_IniScriptEngine
 * resets both and walks the script folder with LoadFolder, which hands script files to
 * g_LoadScript; that reuses the slot of the same name or takes the next one, and LoadIntoSlot
 * fills it. Slot names are compared with case, so LoadFolder and g_ReloadScript lower the path
 * first. The walk moves the process's current directory, which g_IniScriptEngine puts back at the
 * end.
 */
#include "ScriptEngine.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "FileNameId.h"
#include "FilePath.h"
#include "KLuaScript.h"
#include "ScriptFunctions.h"
#include "StringFunctions.h"

namespace
{
struct KScriptSlot
{
    std::unique_ptr<KLuaScript> pScript;
    char szName[MAX_SCRIPT_NAME + 1];
};

// States are opened on a slot's first use and kept: a reload initialises the slot's state again.
KScriptSlot s_Slots[MAX_SCRIPT_SLOTS];
// Grows only after a new slot has loaded, so a slot whose load failed is offered to the next file.
int s_nUsedSlots = 0;
std::map<std::uint32_t, int> s_Index;

bool EndsWithNoCase(const char* pszName, const char* pszEnding)
{
    size_t length = strlen(pszName);
    if (length < 4)
        return false;
    // Room for four characters and the terminating zero; the ending compared with must be four
    // upper-case characters, such as ".LUA".
    char szTail[5];
    memcpy(szTail, pszName + length - 4, 5);
    g_StrUpper(szTail);
    return strcmp(szTail, pszEnding) == 0;
}

// Initialises the slot's state, registers the world's functions and runs the file in it.
int LoadIntoSlot(int nSlot, const char* pszPath)
{
    KScriptSlot& slot = s_Slots[nSlot];
    if (!slot.pScript)
        slot.pScript.reset(new KLuaScript());
    KLuaScript& script = *slot.pScript;
    script.Init();
    // Must come before Load, because the file's top-level code runs there and may already call
    // these functions.
    script.RegisterFunctions(g_CoreScriptFunctions, g_GetScriptFunctionCount());
    script.SetScriptName(pszPath);
    snprintf(slot.szName, sizeof(slot.szName), "%s", pszPath);
    return script.Load(pszPath);
}

// Loads every .lua and .txt file of the folder dir\sub and of the folders below it. The current
// directory is the folder being loaded, so that a script's relative Include finds its neighbours;
// relative is the folder's path from the game root.
void LoadFolder(const std::string& dir, const std::string& sub, const std::string& relative)
{
    const std::string folder = dir + "\\" + sub;
    if (!SetCurrentDirectoryA(folder.c_str()))
        return;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA("*.*", &entry);
    if (find != INVALID_HANDLE_VALUE)
    {
        do
        {
            const char* pszName = entry.cFileName;
            if (strcmp(pszName, ".") == 0 || strcmp(pszName, "..") == 0)
                continue;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            {
                // The nested call gets this folder's full path as its dir and returns to it when
                // done, so the search goes on in the right directory.
                char szHere[MAX_PATH + 1];
                DWORD length = GetCurrentDirectoryA(sizeof(szHere), szHere);
                if (length > 0 && length < sizeof(szHere))
                    LoadFolder(szHere, pszName, relative + "\\" + pszName);
                continue;
            }
            if (!EndsWithNoCase(pszName, ".LUA") && !EndsWithNoCase(pszName, ".TXT"))
                continue;
            // With a full table the walk goes on, but further files are passed over.
            if (s_nUsedSlots >= MAX_SCRIPT_SLOTS)
                continue;
            std::string path = relative + "\\" + pszName;
            g_StrLower(&path[0]);
            g_LoadScript(path.c_str());
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    SetCurrentDirectoryA(dir.c_str());
}
}

void g_IniScriptEngine()
{
    printf("Init g_IniScriptEngine\n");
    // The old names stay in the slots, but g_LoadScript searches only below this count and so no
    // longer matches them.
    s_nUsedSlots = 0;
    s_Index.clear();
    g_SetFilePath("\\");
    char szSaved[MAX_PATH + 1];
    DWORD saved = GetCurrentDirectoryA(sizeof(szSaved), szSaved);
    char szScriptFolder[MAX_PATH];
    g_GetFullPath(szScriptFolder, "\\script");
    if (szScriptFolder[0])
        LoadFolder(szScriptFolder, "", "\\script");
    if (saved > 0 && saved < sizeof(szSaved))
        SetCurrentDirectoryA(szSaved);
    printf("LoadAllScript\t\t: %d files \n", s_nUsedSlots);
}

void g_ReloadAllScript()
{
    g_IniScriptEngine();
}

void g_ReloadScript(const char* pszPath, int bVerbose)
{
    if (!pszPath)
        return;
    if (bVerbose)
        printf("ReLoadScript: %s\n", pszPath);
    std::string path = pszPath;
    g_StrLower(&path[0]);
    // Erased first, so that after a failed load the id finds null and not a state that was already
    // initialised again.
    s_Index.erase(g_FileName2Id(path.c_str()));
    g_LoadScript(path.c_str());
}

KLuaScript* g_GetScript(std::uint32_t dwScriptId)
{
    auto found = s_Index.find(dwScriptId);
    if (found == s_Index.end() || found->second >= MAX_SCRIPT_SLOTS)
        return nullptr;
    // The slot still owns the state; the caller only borrows the pointer.
    return s_Slots[found->second].pScript.get();
}

int g_LoadScript(const char* pszPath)
{
    if (!pszPath || !pszPath[0])
        return 0;
    // A cut name would be another file's.
    if (strlen(pszPath) > MAX_SCRIPT_NAME)
    {
        printf("- [ERROR 1] LoadScript: %d - %s \n", s_nUsedSlots, pszPath);
        return 0;
    }
    for (int i = 0; i < s_nUsedSlots; ++i)
    {
        if (strcmp(s_Slots[i].szName, pszPath) != 0)
            continue;
        if (!LoadIntoSlot(i, pszPath))
        {
            printf("- [ERROR 3] LoadScript: %d - %s \n", i, pszPath);
            return 0;
        }
        s_Index[g_FileName2Id(pszPath)] = i;
        return 1;
    }
    if (s_nUsedSlots >= MAX_SCRIPT_SLOTS)
    {
        printf("- [ERROR 2] LoadScript: %d - %s \n", s_nUsedSlots, pszPath);
        return 0;
    }
    const int nSlot = s_nUsedSlots;
    if (!LoadIntoSlot(nSlot, pszPath))
    {
        // LoadIntoSlot stored the name before loading, so it is taken back here; the slot is not
        // counted as used.
        s_Slots[nSlot].szName[0] = 0;
        printf("- [ERROR 1] LoadScript: %d - %s \n", nSlot, pszPath);
        return 0;
    }
    ++s_nUsedSlots;
    s_Index[g_FileName2Id(pszPath)] = nSlot;
    return 1;
}

int g_GetScriptCount()
{
    return s_nUsedSlots;
}
