#pragma once

// The status window's hidden-property page on three tabs: luck and experience bonuses, the
// activity counters, and the books read. Refilled from every sheet that changes one of its
// figures, and from a fresh one when a tab is clicked.
#include "KUiSheetPage.h"
#include "PlayerSheetRecords.h"

class KUiPageHideProp : public KUiSheetPage
{
public:
    enum
    {
        TAB_ENHANCE,
        TAB_ACTIVITY,
        TAB_BOOKS,
        TAB_COUNT
    };

    KUiPageHideProp();
    ~KUiPageHideProp() override;
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    // Refilled only when one of its figures differs from the previous sheet.
    void UpdateData(const KUiPlayerAttribute& sheet, const KUiPlayerAttribute& previous);

private:
    void Fill(const KUiPlayerAttribute& sheet);
};
