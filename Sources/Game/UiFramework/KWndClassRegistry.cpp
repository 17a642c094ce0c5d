/*
 * Keeps a fixed table of window class names and creation functions. Register appends a name that
 * is not there yet, and Create finds a name and calls its function. The free functions add null
 * checks and give access to one static table.
 */
#include "KWndClassRegistry.h"

#include <cstring>

int KWndClassRegistry::Register(const KWndClassInfo& info)
{
    if (m_nCount >= MAX_CLASSES)
        return 0;
    // Works on a copy whose name is cut to 31 characters and terminated, so the comparison cannot
    // run past the array.
    KWndClassInfo entry = info;
    entry.szClassName[sizeof(entry.szClassName) - 1] = 0;
    for (int n = 0; n < m_nCount; ++n)
        if (std::strcmp(m_Classes[n].szClassName, entry.szClassName) == 0)
            return 0;
    m_Classes[m_nCount] = entry;
    return ++m_nCount;
}

KWndWindow* KWndClassRegistry::Create(const char* pszClassName) const
{
    if (!pszClassName)
        return nullptr;
    for (int n = 0; n < m_nCount; ++n)
        if (std::strcmp(m_Classes[n].szClassName, pszClassName) == 0)
            return m_Classes[n].pfnCreate ? m_Classes[n].pfnCreate() : nullptr;
    return nullptr;
}

KWndClassRegistry* g_GetWindowClassRegistry()
{
    // Built on the first call, so it is ready even for a caller that runs during static
    // initialisation.
    static KWndClassRegistry s_Registry;
    return &s_Registry;
}

int g_RegisterWindowClass(KWndClassRegistry* pRegistry, const KWndClassInfo* pInfo)
{
    return pRegistry && pInfo ? pRegistry->Register(*pInfo) : 0;
}

KWndWindow* g_CreateWindowByClass(KWndClassRegistry* pRegistry, const char* pszClassName)
{
    return pRegistry ? pRegistry->Create(pszClassName) : nullptr;
}
