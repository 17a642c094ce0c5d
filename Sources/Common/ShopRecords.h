#pragma once

// The state of the open premium or refining shop: the record of the super-shop notification and the
// body of the shop messages (68 bytes).
#include <cstddef>

const int UI_SHOP_PAGE_COUNT = 10;

struct KUiShopRecord
{
    int nCurrentPage;
    int nPageRow[UI_SHOP_PAGE_COUNT];   // the goods-table row of each page, -1 none
    int nTypeCount;
    int nShopMode;                      // CURRENCY_KIND
    int nValue[4];
};
static_assert(sizeof(KUiShopRecord) == 68, "KUiShopRecord");
static_assert(offsetof(KUiShopRecord, nPageRow) == 4 && offsetof(KUiShopRecord, nTypeCount) == 44 &&
                  offsetof(KUiShopRecord, nShopMode) == 48 && offsetof(KUiShopRecord, nValue) == 52,
              "KUiShopRecord");
