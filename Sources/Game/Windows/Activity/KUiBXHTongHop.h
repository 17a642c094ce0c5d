#pragma once

// Tab 2 of the activity hub, the ranking rewards page, and the player bar's way into the hub.
#include "KWndPage.h"

class KUiBXHTongHop : public KWndPage
{
public:
    // Opens the hub on this page; the page when it is then visible.
    static KUiBXHTongHop* OpenWindow();
    static void           CloseWindow(bool bDestroy);
    static KUiBXHTongHop* GetIfVisible();

    ~KUiBXHTongHop() override;
    void Refresh() override;

    void Initialize();

private:
    static KUiBXHTongHop* s_pSelf;
};
