/*
 * Connects the ranking page to the hub that contains it: opening and closing go to KUiMocNap with
 * this page's tab, and Refresh asks the server for the data. Initialize must run first, because
 * GetIfVisible relies on the s_pSelf it sets.
 */
#include "KUiBXHTongHop.h"

#include "AppShells.h"
#include "CoreOperations.h"
#include "KUiMocNap.h"
#include "iCoreShell.h"

KUiBXHTongHop* KUiBXHTongHop::s_pSelf = nullptr;

KUiBXHTongHop::~KUiBXHTongHop()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiBXHTongHop* KUiBXHTongHop::OpenWindow()
{
    KUiMocNap::OpenWindow(KUiMocNap::TAB_XEP_HANG);
    return GetIfVisible();
}

void KUiBXHTongHop::CloseWindow(bool bDestroy)
{
    // Closes the hub only while this page is showing, so another tab is left open.
    if (GetIfVisible())
        KUiMocNap::CloseWindow(bDestroy);
}

KUiBXHTongHop* KUiBXHTongHop::GetIfVisible()
{
    return s_pSelf && KUiMocNap::GetIfVisibleOn(KUiMocNap::TAB_XEP_HANG) && s_pSelf->IsVisible() ? s_pSelf
                                                                                                 : nullptr;
}

void KUiBXHTongHop::Initialize()
{
    s_pSelf = this;
}

void KUiBXHTongHop::Refresh()
{
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, 7, 0, 0);
}
