/*
 * Turns two tab files into the tables behind every NPC shop and keeps track of the shop the client
 * has open. Each goods row becomes one KItem, first filled by the item generator and then overlaid
 * with the shop's own columns; each shop row becomes an array of indexes into those items. Opening
 * a shop copies the server's record into the client player's m_BuyInfo and notifies the core.
 * Painting then goes from the current page to a shop row, to a goods index, to the item. Until
 * Init has loaded the tables the counts are 0, so look-ups find nothing.
 */
#include "KBuySell.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "GameTime.h"
#include "KInventory.h"
#include "KItem.h"
#include "KItemGenerator.h"
#include "Player/KPlayer.h"
#include "World/KSubWorldSet.h"
#include "KTabFile.h"

KBuySell g_BuySell;

namespace
{
const char kGoodsFile[] = "\\settings\\goods.txt";
const char kShopFile[] = "\\settings\\buysell.txt";

// Columns of goods.txt.
enum
{
    // The values count up from 2 in file order, so a new column has to be inserted at its place in
    // the file. Column 1 is not read.
    GOODS_NATURE = 2,
    GOODS_GENRE,
    GOODS_DETAIL,
    GOODS_PARTICULAR,
    GOODS_LEVEL,
    GOODS_SERIES,
    GOODS_PRICE,
    GOODS_PARAM,
    GOODS_RESERVED2,
    GOODS_LOCK,
    GOODS_PRICE_BYTE,
};

struct KGoodsRow
{
    // ReadGoodsRow fills these by position, so their order must stay that of its braced list.
    int nNature, nGenre, nDetail, nParticular, nLevel, nSeries, nPrice, nParam, nReserved2, nLock, nPriceByte;
};

int ReadCell(KTabFile& file, int nRow, int nColumn, int nDefault)
{
    // Preset, so that the default also stands if the read leaves the output untouched.
    int nValue = nDefault;
    file.GetInteger(nRow, nColumn, nDefault, &nValue);
    return nValue;
}

KGoodsRow ReadGoodsRow(KTabFile& file, int nRow)
{
    // The defaults steer later steps: genre -1 reaches no generator, and a price, reserved value
    // or lock of 0 leaves the generated item's own value alone.
    return {ReadCell(file, nRow, GOODS_NATURE, -1),     ReadCell(file, nRow, GOODS_GENRE, -1),
            ReadCell(file, nRow, GOODS_DETAIL, -1),     ReadCell(file, nRow, GOODS_PARTICULAR, -1),
            ReadCell(file, nRow, GOODS_LEVEL, 0),       ReadCell(file, nRow, GOODS_SERIES, 5),
            ReadCell(file, nRow, GOODS_PRICE, 0),       ReadCell(file, nRow, GOODS_PARAM, -1),
            ReadCell(file, nRow, GOODS_RESERVED2, 0),   ReadCell(file, nRow, GOODS_LOCK, 0),
            ReadCell(file, nRow, GOODS_PRICE_BYTE, 0)};
}

void Generate(const KGoodsRow& row, KItem* pItem)
{
    const int nVersion = g_SubWorldSet.GetGameVersion();
    switch (row.nGenre)
    {
    case item_equip:
    {
        // From gold nature upward the series and level travel packed in one number, series in the
        // high 16 bits: series 3 and level 5 give 3 * 65536 + 5 = 196613. The unsigned casts keep
        // the shift defined for a negative series.
        const int nLuck = row.nNature >= NATURE_GOLD
                              ? static_cast<int>((static_cast<unsigned>(row.nSeries) << 16) |
                                                 (static_cast<unsigned>(row.nLevel) & 0xFFFF))
                              : 0;
        g_ItemGenerator.GenEquipment(row.nNature, row.nDetail, row.nParticular, row.nSeries, row.nLevel, nullptr,
                                     nLuck, nVersion, pItem);
        break;
    }
    case item_medicine:
        g_ItemGenerator.GenMedicine(row.nDetail, row.nLevel, nVersion, pItem);
        break;
    case item_event:
        g_ItemGenerator.GenEvent(row.nDetail, pItem);
        break;
    case item_quest:
        g_ItemGenerator.GenQuest(row.nDetail, pItem);
        break;
    case item_townportal:
        g_ItemGenerator.GenTownPortal(row.nDetail, pItem);
        break;
    case item_magicscript:
        g_ItemGenerator.GenMagicScript(row.nDetail, pItem, row.nLevel, row.nSeries, 0);
        break;
    default:   // no generator: the goods is listed without data
        break;
    }
}

// The columns the generator leaves to the shop.
void ApplyShopColumns(const KGoodsRow& row, KItem* pItem)
{
    if (row.nPrice != 0)
        pItem->m_nCurPrice = row.nPrice;
    // Unlike price and reserved value, this is written unconditionally, so the default -1 replaces
    // whatever the generator set.
    pItem->m_nParam = row.nParam;
    if (row.nReserved2 != 0)
        pItem->m_nReserved2 = row.nReserved2;
    // Three cases: a negative value is itself the lock state and has no unlock time, a positive
    // one is a duration, and 0 keeps the generated lock.
    if (row.nLock < 0)
    {
        pItem->m_sLockState = static_cast<std::int16_t>(row.nLock);
        pItem->m_nUnlockTime = 0;
    }
    else if (row.nLock > 0)
    {
        pItem->m_sLockState = 1;
        // The duration counts from the moment the table is loaded: 3600 gives the current second
        // plus 3600. The sum is made unsigned to avoid signed overflow.
        pItem->m_nUnlockTime = static_cast<int>(static_cast<unsigned>(ZNT_GetCurSec()) + static_cast<unsigned>(row.nLock));
    }
    pItem->m_btReserved = row.nPriceByte > 0 ? 1 : 0;
    memset(pItem->m_SavedPos, 0, sizeof pItem->m_SavedPos);
}
}

void g_ResetShopState(KUiShopRecord* pShop)
{
    if (!pShop)
        return;
    // Row -1 makes GetCurrentShopRow answer -1, which the look-ups reject. The current page is not
    // reset here; CopyShop sets it.
    for (int& nRow : pShop->nPageRow)
        nRow = -1;
    pShop->nShopMode = 0;
    pShop->nValue[0] = -1;
    pShop->nValue[1] = 0;
    pShop->nValue[2] = 0;
}

KBuySell::KBuySell()
    : m_ppShops(nullptr), m_pGoods(nullptr), m_nColumnCount(0), m_nShopCount(0), m_nGoodsCount(0),
      m_pPageGrid(nullptr), m_pSecondGrid(nullptr)
{
}

KBuySell::~KBuySell()
{
    Release();
}

int KBuySell::Init()
{
    printf("Init buysell.txt, goods.txt\n");
    // Lets Init run again: the old tables are freed, and the goods count, which LoadGoods only
    // increments, starts from 0.
    Release();
    if (!LoadGoods() || !LoadShops())
    {
        Release();
        return 0;
    }
    if (!m_pPageGrid)
        m_pPageGrid = new (std::nothrow) KInventory;
    if (!m_pSecondGrid)
        m_pSecondGrid = new (std::nothrow) KInventory;
    // The null tests come first, so neither grid is sized unless both exist.
    if (!m_pPageGrid || !m_pSecondGrid || !m_pPageGrid->Init(SHOP_PAGE_GRID_WIDTH, SHOP_PAGE_GRID_HEIGHT) ||
        !m_pSecondGrid->Init(SHOP_SECOND_GRID_WIDTH, SHOP_SECOND_GRID_HEIGHT))
    {
        Release();
        return 0;
    }
    return m_nGoodsCount;
}

int KBuySell::LoadGoods()
{
    KTabFile file;
    if (!file.Load(kGoodsFile))
        return 0;
    // Row 1 is the heading: a file of 11 rows holds 10 goods, and goods index 0 is file row 2.
    const int nCount = file.GetHeight() - 1;
    if (nCount <= 0 || file.GetWidth() < GOODS_NATURE)
        return 0;
    m_pGoods = new (std::nothrow) KItem[nCount];
    if (!m_pGoods)
        return 0;
    for (int i = 0; i < nCount; ++i)
    {
        const KGoodsRow row = ReadGoodsRow(file, i + 2);
        Generate(row, &m_pGoods[i]);
        ApplyShopColumns(row, &m_pGoods[i]);
        // Counted for unknown genres too, which keeps index i tied to file row i + 2; skipping a
        // row would shift every goods index after it.
        ++m_nGoodsCount;
    }
    return 1;
}

int KBuySell::LoadShops()
{
    KTabFile file;
    if (!file.Load(kShopFile))
        return 0;
    const int nShops = file.GetHeight() - 1;
    const int nColumns = file.GetWidth();
    if (nShops <= 0 || nColumns <= 0)
        return 1;   // a shop table without shops: the goods stay, every look-up finds nothing
    // Zeroed pointers and a count set before the loop let Release clean up after a row allocation
    // fails halfway.
    m_ppShops = new (std::nothrow) int*[nShops]();
    if (!m_ppShops)
        return 0;
    m_nShopCount = nShops;
    m_nColumnCount = nColumns;
    for (int s = 0; s < nShops; ++s)
    {
        m_ppShops[s] = new (std::nothrow) int[nColumns];
        if (!m_ppShops[s])
            return 0;
        for (int c = 0; c < nColumns; ++c)
        {
            const int nValue = ReadCell(file, s + 2, c + 2, -1);
            // Positive cells number the goods from 1, so 5 becomes index 4. Negative cells stay
            // negative and fail IsValidGoods.
            m_ppShops[s][c] = nValue > 0 ? nValue - 1 : nValue;
        }
    }
    return 1;
}

void KBuySell::Release()
{
    delete m_pPageGrid;
    delete m_pSecondGrid;
    m_pPageGrid = nullptr;
    m_pSecondGrid = nullptr;
    delete[] m_pGoods;
    m_pGoods = nullptr;
    // Needs the shop count, so the counts are cleared last.
    if (m_ppShops)
        for (int s = 0; s < m_nShopCount; ++s)
            delete[] m_ppShops[s];
    delete[] m_ppShops;
    m_ppShops = nullptr;
    m_nColumnCount = 0;
    m_nShopCount = 0;
    m_nGoodsCount = 0;
}

// The item stays owned by the shop tables; the pointer dies with the next Release or Init.
KItem* KBuySell::GetGoods(int nGoodsIndex) const
{
    if (!m_pGoods || nGoodsIndex < 0 || nGoodsIndex >= m_nGoodsCount)
        return nullptr;
    return &m_pGoods[nGoodsIndex];
}

int KBuySell::GetGoodsIndex(int nShopRow, int nColumn) const
{
    if (!m_ppShops || nShopRow < 0 || nShopRow >= m_nShopCount || nColumn < 0 || nColumn >= m_nColumnCount ||
        !m_ppShops[nShopRow])
        return -1;
    return m_ppShops[nShopRow][nColumn];
}

// GetGoodsIndex checks the cell's position only; this also checks its content against the loaded
// goods.
bool KBuySell::IsValidGoods(int nShopRow, int nColumn) const
{
    const int nIndex = GetGoodsIndex(nShopRow, nColumn);
    return nIndex >= 0 && nIndex < m_nGoodsCount;
}

void KBuySell::CopyShop(const KUiShopRecord& shop)
{
    KUiShopRecord& state = Player[CLIENT_PLAYER_INDEX].m_BuyInfo;
    // The reset comes before the copy, so the argument must not be the player's own m_BuyInfo, or
    // the cleared values would be copied.
    g_ResetShopState(&state);
    state = shop;
    state.nCurrentPage = 0;
}

void KBuySell::OpenShop(const KUiShopRecord* pShop)
{
    // Only the first page is checked here; a bad row on a later page is caught when its goods are
    // looked up.
    if (!pShop || pShop->nPageRow[0] < 0 || pShop->nPageRow[0] >= m_nShopCount)
        return;
    CopyShop(*pShop);
    g_NotifyCoreDataChanged(CORENOTIFY_NPC_SHOP, 0, 1);
}

void KBuySell::OpenSuperShop(int nKind, const KUiShopRecord* pShop)
{
    if (!pShop || nKind < 0 || nKind > 1)
        return;
    CopyShop(*pShop);
    // Passes the address of the player's copy rather than the caller's record, so the receiver
    // does not depend on how long pShop lives.
    g_NotifyCoreDataChanged(CORENOTIFY_SUPER_SHOP, reinterpret_cast<intptr_t>(&Player[CLIENT_PLAYER_INDEX].m_BuyInfo),
                            nKind);
}

int KBuySell::GetCurrentShopRow() const
{
    const KUiShopRecord& state = Player[CLIENT_PLAYER_INDEX].m_BuyInfo;
    if (state.nCurrentPage < 0 || state.nCurrentPage >= UI_SHOP_PAGE_COUNT)
        return -1;
    return state.nPageRow[state.nCurrentPage];
}

void KBuySell::PaintGoods(int nColumn, int nX, int nY, int)
{
    const int nRow = GetCurrentShopRow();
    // Covers a missing page, a bad row and an unusable cell at once, so the indexing below stays
    // in range.
    if (!IsValidGoods(nRow, nColumn))
        return;
    m_pGoods[GetGoodsIndex(nRow, nColumn)].Paint(nX, nY, false, -1);
}
