#pragma once

// What the windows that keep their one instance in a pointer share.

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
