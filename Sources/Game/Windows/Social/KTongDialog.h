#pragma once

// What the guild's dialogs share: one instance each, created on first use, modal while shown,
// destroyed once it has answered, and the window that asked (shown again at the end by the
// dialogs that hid it). T has a private Initialize and befriends this class.
#include <new>

#include "KWndImage.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"

template <class T>
class KTongDialog : public KWndImage
{
public:
    static T* GetIfVisible() { return g_VisibleInstance(s_pSelf); }
    static void CloseWindow(bool bDestroy)
    {
        if (s_pSelf)
            g_RemoveModalWindow(s_pSelf);
        g_CloseInstance(s_pSelf, bDestroy);
    }

    void SetRequester(KWndWindow* pRequester) { m_pRequester = pRequester; }

    ~KTongDialog() override
    {
        if (s_pSelf == this)
            s_pSelf = nullptr;
    }
    void Hide() override
    {
        g_RemoveModalWindow(this);
        KWndImage::Hide();
    }

protected:
    // Created when missing, brought to the top and shown, modal; null when it cannot be made.
    static T* OpenInstance()
    {
        if (!s_pSelf)
        {
            s_pSelf = new (std::nothrow) T;
            if (!s_pSelf)
                return nullptr;
            s_pSelf->Initialize();
        }
        UiPlaySoundByIndex(0);
        s_pSelf->BringToTop();
        s_pSelf->Show();
        g_PushModalWindow(s_pSelf);
        return s_pSelf;
    }
    // Destroys the dialog and hands back the requester, forgotten; bShowRequester shows it again.
    KWndWindow* EndDialog(bool bShowRequester)
    {
        KWndWindow* pRequester = m_pRequester;
        m_pRequester = nullptr;
        CloseWindow(true);
        if (pRequester && bShowRequester)
            pRequester->Show();
        return pRequester;
    }

    KWndWindow* m_pRequester = nullptr;

private:
    static inline T* s_pSelf = nullptr;
};
