#pragma once

// The status window's offence page: the damage of the two hand skills and, per element, the outer
// and inner damage with their percentages and the added damage. Rewritten in place, so the
// selection and the scroll position stay; the only page that shows its scroll bar.
#include "KUiSheetPage.h"
#include "PlayerSheetRecords.h"

class KUiPageOffence : public KUiSheetPage
{
public:
    KUiPageOffence();
    ~KUiPageOffence() override;

    // Rebuilt only when one of the figures it shows differs from the previous sheet.
    void UpdateData(const KUiPlayerAttribute& sheet, const KUiPlayerAttribute& previous);
};
