#pragma once

// What the windows that keep their one instance in a pointer share.
#include "WndManager.h"

// The instance when it exists and is visible, else null.
template <class T>
T* g_VisibleInstance(T* pSelf)
{
    return pSelf && pSelf->IsVisible() ? pSelf : nullptr;
}

// Hides the instance; with bDestroy also marks it for deletion and forgets it.
template <class T>
void g_CloseInstance(T*& pSelf, bool bDestroy)
{
    if (!pSelf)
        return;
    pSelf->Hide();
    if (bDestroy)
    {
        pSelf->Destroy();
        pSelf = nullptr;
    }
}

// Takes a modal instance off the modal stack; with bDestroy marks it for deletion and forgets it,
// otherwise hides it.
template <class T>
void g_CloseModalInstance(T*& pSelf, bool bDestroy)
{
    if (!pSelf)
        return;
    g_RemoveModalWindow(pSelf);
    if (bDestroy)
    {
        pSelf->Destroy();
        pSelf = nullptr;
    }
    else
        pSelf->Hide();
}
