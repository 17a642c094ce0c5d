#pragma once

// One rectangular grid of cells holding item indexes, and an amount of money. An item of w x h
// cells fills a block with its index, its position being the top-left cell; 0 marks an empty cell.
// Every room of an item list is one, and so are the shop pages and the data queries' grids.
#include <windows.h>

#include "CoreApi.h"

class CORE_API KInventory
{
public:
    KInventory();
    ~KInventory();

    void Release();
    // Width x height zeroed cells in place of the old ones; 0 when they cannot be had (2^30 cells
    // or more count as too many).
    int  Init(int nWidth, int nHeight);
    void Clear();
    void ClearItem();

    int GetMoney() const { return m_nMoney; }
    int SetMoney(int nMoney);
    // Refused when it would carry the money above the int range or below 0.
    int AddMoney(int nMoney);

    int PlaceItem(int nX, int nY, int nIdx, int nWidth, int nHeight);
    int PickUpItem(int nIdx, int nX, int nY, int nWidth, int nHeight);
    // Places the item in the first free block in column order.
    int HoldItem(int nIdx, int nWidth, int nHeight);
    int CheckRoom(int nX, int nY, int nWidth, int nHeight) const;
    // The item whose top-left cell this is; 0 for an empty cell, -1 outside or for another cell.
    int FindItem(int nX, int nY) const;
    // From (x, y) on in row order, the top-left row of the next item other than nSkip.
    int GetNextItem(int nSkip, int nX, int nY, int* pnX, int* pnY) const;

    // The free-block searches, each in its own scan order; a failed one writes (0, 0).
    int FindRoom(int nWidth, int nHeight, POINT* pPos) const;
    int FindRoomTop2Bottom(int nWidth, int nHeight, POINT* pPos) const;
    int FindRoomBottom2Top(int nWidth, int nHeight, POINT* pPos) const;
    int FindRoomEnd(int nWidth, int nHeight, POINT* pPos) const;
    int FindRoomOtp(int nWidth, int nHeight, POINT* pPos, bool bBottom2Top) const;
    int FindEmptyPlace(int nWidth, int nHeight, POINT* pPos) const;
    // How many w x h blocks a greedy column-by-column packing finds.
    int FindFreeCell(int nWidth, int nHeight) const;

    // Like items, a stack counting its stack count.
    int CalcSameDetailType(int nNature, int nGenre, int nDetail, int nLevel, int nSeries) const;
    // A negative detail type, level or series matches any.
    int FindSameToRemove(int nNature, int nGenre, int nDetail, int nLevel, int nSeries, int* pnIdx) const;
    int FindSameItem(int nGenre, int nDetail, int nParticular, int nLevel, int* pnIdx, int* pnX, int* pnY) const;
    int CheckSameImmediacyItem(int nIdx) const;
    int FindSameItemToStack(int nIdx, int* pnIdx, int* pnX, int* pnY, bool bSkipSelf) const;
    int FindSameItemToMove(int nIdx, int* pnIdx, int* pnX, int* pnY) const;

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // Cells row after row, for copying one grid into another of the same size.
    const int* GetCells() const { return m_pnCells; }
    int* GetCells() { return m_pnCells; }

private:
    bool HasCells() const { return m_pnCells != nullptr; }
    bool BlockInside(int nX, int nY, int nWidth, int nHeight) const;
    int  Cell(int nX, int nY) const { return m_pnCells[nX + nY * m_nWidth]; }
    // The cell holds the top-left row of its item: in row order, the cell above holds another.
    bool IsItemTop(int nX, int nY) const;
    template <typename Match>
    int FindFirst(Match match, int nSkip, int* pnIdx, int* pnX, int* pnY) const;

    int* m_pnCells;
    int  m_nMoney;
    int  m_nWidth;
    int  m_nHeight;

    KInventory(const KInventory&) = delete;
    KInventory& operator=(const KInventory&) = delete;
};
