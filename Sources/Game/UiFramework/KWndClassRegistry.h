#pragma once

// The classes of windows that layout files name: a class name and the function that makes a
// window of it. The tool bar makes its buttons this way; the UI shell registers its classes at UI
// start. Entries are kept in registration order and never removed.
class KWndWindow;

struct KWndClassInfo
{
    char szClassName[32];              // compared byte for byte
    KWndWindow* (*pfnCreate)();        // null: the class makes nothing
};

class KWndClassRegistry
{
public:
    enum
    {
        MAX_CLASSES = 99
    };

    KWndClassRegistry() : m_nCount(0), m_Classes() {}

    // 0 for a name registered already or a full registry; else the new number of entries.
    int         Register(const KWndClassInfo& info);
    // A new window of the first class of that name, owned by the caller; null for none.
    KWndWindow* Create(const char* pszClassName) const;

private:
    int           m_nCount;
    KWndClassInfo m_Classes[MAX_CLASSES];
};

// The user interface's registry, one for the process.
KWndClassRegistry* g_GetWindowClassRegistry();
int                g_RegisterWindowClass(KWndClassRegistry* pRegistry, const KWndClassInfo* pInfo);
KWndWindow*        g_CreateWindowByClass(KWndClassRegistry* pRegistry, const char* pszClassName);
