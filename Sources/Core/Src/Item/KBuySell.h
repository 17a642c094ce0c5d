#pragma once

// The goods of the NPC shops. Every goods item is made once from "\settings\goods.txt" and
// belongs to the shop code alone; "\settings\buysell.txt" lists which goods each shop offers.
// The server only says which shop rows make up the pages of an open shop.
#include "ShopRecords.h"

class KInventory;
class KItem;

enum
{
    SHOP_PAGE_GRID_WIDTH = 7,
    SHOP_PAGE_GRID_HEIGHT = 12,
    SHOP_SECOND_GRID_WIDTH = 12,
    SHOP_SECOND_GRID_HEIGHT = 10,
};

class KBuySell
{
public:
    KBuySell();
    ~KBuySell();

    // Loads both files and builds the tables; the goods count, 0 on any failure.
    int Init();
    void Release();
    // Null outside 0..goods count - 1.
    KItem* GetGoods(int nGoodsIndex) const;
    // The goods index of a shop's cell; -1 outside the table or for an empty cell.
    int GetGoodsIndex(int nShopRow, int nColumn) const;
    bool IsValidGoods(int nShopRow, int nColumn) const;
    // Server message 129: the shop record after the id byte.
    void OpenShop(const KUiShopRecord* pShop);
    // Server message 168: kind 0 (premium) or 1 (refining) and the shop record.
    void OpenSuperShop(int nKind, const KUiShopRecord* pShop);
    // The goods of a column of the current page, at (x, y).
    void PaintGoods(int nColumn, int nX, int nY, int nReserved);

    // The shop row of the open shop's current page, -1 for none.
    int GetCurrentShopRow() const;
    int GetGoodsCount() const { return m_nGoodsCount; }
    int GetShopCount() const { return m_nShopCount; }
    int GetColumnCount() const { return m_nColumnCount; }
    KInventory* GetPageGrid() const { return m_pPageGrid; }

private:
    int LoadGoods();
    void GenerateGoods(int nRow, KItem* pItem);
    int LoadShops();
    void CopyShop(const KUiShopRecord& shop);

    int** m_ppShops;         // per shop row the goods index of each column
    KItem* m_pGoods;
    int m_nColumnCount;
    int m_nShopCount;
    int m_nGoodsCount;
    KInventory* m_pPageGrid;
    KInventory* m_pSecondGrid;

    KBuySell(const KBuySell&) = delete;
    KBuySell& operator=(const KBuySell&) = delete;
};

// The open shop's state is the client player's (KPlayer::m_BuyInfo).
void g_ResetShopState(KUiShopRecord* pShop);

extern KBuySell g_BuySell;
