#pragma once

// A bar whose children a layout file alone decides: key "Button<n>" names a section, whose
// "ClassType" names the window class to create through the class registry. The bar owns the
// children it creates and passes their notifications on to its own parent.
#include <vector>

#include "KWndImage.h"

struct KToolBarItem
{
    KWndWindow* pWnd;
    char        szSection[32];
};

class KWndToolBar : public KWndImage
{
public:
    KWndToolBar();
    ~KWndToolBar() override;

    void Refresh() override;
    // The picture's keys, then the children "Button0", "Button1", ... up to the first missing key.
    int  Init(KIniFile* pIni, const char* pszSection) override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;

    int                 GetItemCount() const { return int(m_Items.size()); }
    const KToolBarItem* GetItem(int nIndex) const;

protected:
    // Destroys the children it created.
    void Clear();

private:
    std::vector<KToolBarItem> m_Items;
};
