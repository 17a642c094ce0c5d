#pragma once

// The status window's defence page on five tabs: control effects and their times, resistances,
// recovery, rates and the other defences. Rebuilt from every sheet, and from a fresh one when a
// tab is clicked; rewritten in place, so the scroll position stays unless another tab is chosen.
#include "KUiSheetPage.h"
#include "PlayerSheetRecords.h"

class KUiPageDefnce : public KUiSheetPage
{
public:
    enum
    {
        TAB_EFFECTS,
        TAB_RESISTANCES,
        TAB_RECOVERY,
        TAB_RATES,
        TAB_OTHER,
        TAB_COUNT
    };

    KUiPageDefnce();
    ~KUiPageDefnce() override;
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    void UpdateData(const KUiPlayerAttribute& sheet);

private:
    void OnTab(int nTab);
};
