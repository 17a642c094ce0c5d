#pragma once

// The status window's point page: the balances of the point currencies and the subscriptions the
// character holds, rows of 40 characters.
#include "KUiSheetPage.h"
#include "PlayerSheetRecords.h"

class KUiPagePoint : public KUiSheetPage
{
public:
    KUiPagePoint();
    ~KUiPagePoint() override;

    // Rebuilt while it is empty or when one of its figures differs from the previous sheet.
    void UpdateData(const KUiPlayerAttribute& sheet, const KUiPlayerAttribute& previous);
};
