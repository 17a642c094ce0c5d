#pragma once

#include <type_traits>

#include "EngineApi.h"

// One entry point of an outside module: its exported name, and the function pointer it is bound to.
struct KModuleEntry
{
    const char* name;
    void*       slot;   // the address of a function pointer
};

template <typename Function>
KModuleEntry g_ModuleEntry(const char* name, Function*& slot)
{
    static_assert(std::is_function<Function>::value, "an entry point is bound to a function pointer");
    return {name, &slot};
}

// What a loader writes to the debug log, word for word that module's own texts.
struct KModuleTexts
{
    const char* notLoaded;    // the library cannot be loaded
    const char* badEntries;   // it lacks an entry point
    const char* loaded;
};

// An outside library in the game folder (below the root path), bound once for the process: loaded by
// its full path, every entry point looked up, each step logged. A library without all its entry
// points is let go again, and every entry stays null.
class ENGINE_API KOutsideModule
{
public:
    // fileName is below the root path ("\\mpglib.dll"); the entries and texts outlive the object.
    KOutsideModule(const char* fileName, const KModuleEntry* entries, int count, const KModuleTexts& texts);

    // 1 when the library is bound, now or before; a failed load is tried again on the next call.
    int  Load();
    // Lets the library go; every entry becomes null.
    void Free();
    bool IsLoaded() const { return m_hModule != nullptr; }

private:
    void ClearEntries();

    const char*         m_pFileName;
    const KModuleEntry* m_pEntries;
    int                 m_nEntries;
    KModuleTexts        m_Texts;
    void*               m_hModule;

    KOutsideModule(const KOutsideModule&) = delete;
    KOutsideModule& operator=(const KOutsideModule&) = delete;
};
