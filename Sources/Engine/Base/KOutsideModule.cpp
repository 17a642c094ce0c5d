/*
 * Loads a DLL by full path and fills the caller's function pointers with its exports. Load does
 * nothing more once a module is held; Free releases it and zeroes the pointers, so a later Load
 * can bind them again.
 */
#include "KOutsideModule.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "Diagnostics.h"
#include "FilePath.h"

// Entry points are copied into the caller's pointers byte for byte, whatever their function type.
static_assert(sizeof(FARPROC) == sizeof(void (*)()), "entry points fit a function pointer");

KOutsideModule::KOutsideModule(const char* fileName, const KModuleEntry* entries, int count,
                               const KModuleTexts& texts)
    : m_pFileName(fileName), m_pEntries(entries), m_nEntries(count), m_Texts(texts), m_hModule(nullptr)
{
}

int KOutsideModule::Load()
{
    if (m_hModule)
        return 1;
    char path[MAX_PATH];
    g_GetFullPath(path, m_pFileName);
    HMODULE module = LoadLibraryA(path);
    if (!module)
    {
        g_DebugLog("%s", m_Texts.notLoaded);
        return 0;
    }
    // Addresses are gathered here and copied only once all are found, so no slot is filled from a
    // partly matching library.
    std::vector<FARPROC> found(static_cast<size_t>(m_nEntries));
    for (int i = 0; i < m_nEntries; ++i)
    {
        found[i] = GetProcAddress(module, m_pEntries[i].name);
        if (!found[i])
        {
            g_DebugLog("%s", m_Texts.badEntries);
            FreeLibrary(module);
            ClearEntries();
            return 0;
        }
    }
    for (int i = 0; i < m_nEntries; ++i)
        memcpy(m_pEntries[i].slot, &found[i], sizeof(FARPROC));
    g_DebugLog("%s", m_Texts.loaded);
    // Set last, so IsLoaded is true only when the slots are filled.
    m_hModule = module;
    return 1;
}

void KOutsideModule::Free()
{
    if (m_hModule)
        FreeLibrary(static_cast<HMODULE>(m_hModule));
    m_hModule = nullptr;
    // Runs even with no module held.
    ClearEntries();
}

void KOutsideModule::ClearEntries()
{
    for (int i = 0; i < m_nEntries; ++i)
        memset(m_pEntries[i].slot, 0, sizeof(FARPROC));
}
