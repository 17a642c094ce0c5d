/*
 * Keeps a grid of item indexes in one row-by-row array, together with a sum of money. Placing and
 * picking up check the whole block before they write, so a refused call changes nothing. The
 * free-block searches share CheckRoom and differ in scan order, while the item searches share
 * FindFirst, which visits each item at its top-left cell. Sizes are passed in by the caller; the
 * global Item array is read only to compare items, count stacks or skip over an occupied width.
 */
#include "KInventory.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "ItemKindRules.h"
#include "KItem.h"

namespace
{
// Keeps every cell number x + y * width within int.
const long long kMaxCells = 1LL << 30;

bool Fail(POINT* pPos)
{
    if (pPos)
        pPos->x = pPos->y = 0;
    return false;
}

// Does not test pPos, unlike Fail; the searches reject null before they scan.
bool Found(POINT* pPos, int nX, int nY)
{
    pPos->x = nX;
    pPos->y = nY;
    return true;
}

// PlaceItem accepts any positive index, so a cell's value has to pass this before it is used on
// the Item array.
bool ValidItem(int nIdx)
{
    return nIdx > 0 && nIdx < MAX_ITEM;
}

// Both locked or both free, the same gold or platina row, both stacking, and the same kind.
bool CanStackOnto(const KItem& item, const KItem& target)
{
    // Not symmetric: a full target is refused, while the fullness of the item being moved is not
    // asked here.
    return g_ItemLocked(item) == g_ItemLocked(target) && item.m_nGoldRow == target.m_nGoldRow &&
           item.m_nMaxStack >= 2 && target.m_nMaxStack >= 2 && !g_StackFull(target) && g_ItemsAlike(item, target);
}
}

KInventory::KInventory() : m_pnCells(nullptr), m_nMoney(0), m_nWidth(0), m_nHeight(0)
{
}

KInventory::~KInventory()
{
    Release();
}

// Clears the money too, unlike Init.
void KInventory::Release()
{
    delete[] m_pnCells;
    m_pnCells = nullptr;
    m_nWidth = m_nHeight = m_nMoney = 0;
}

// The money stays: an item list sizes its rooms again without touching what they hold in money.
int KInventory::Init(int nWidth, int nHeight)
{
    // The old cells go before the new size is checked, so a refused size leaves a grid without
    // cells, not the former one.
    delete[] m_pnCells;
    m_pnCells = nullptr;
    m_nWidth = m_nHeight = 0;
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the test.
    if (nWidth <= 0 || nHeight <= 0 || static_cast<long long>(nWidth) * nHeight >= kMaxCells)
        return 0;
    m_pnCells = new (std::nothrow) int[static_cast<size_t>(nWidth) * nHeight]();
    if (!m_pnCells)
        return 0;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    return 1;
}

void KInventory::Clear()
{
    ClearItem();
    m_nMoney = 0;
}

void KInventory::ClearItem()
{
    if (HasCells())
        std::memset(m_pnCells, 0, sizeof(int) * static_cast<size_t>(m_nWidth) * m_nHeight);
}

int KInventory::SetMoney(int nMoney)
{
    if (nMoney < 0)
        return 0;
    m_nMoney = nMoney;
    return 1;
}

int KInventory::AddMoney(int nMoney)
{
    // A negative amount takes money away. With 100 held, -150 gives -50 and is refused, and the
    // 100 stay.
    const long long llSum = static_cast<long long>(m_nMoney) + nMoney;
    if (llSum > INT_MAX || llSum < 0)
        return 0;
    m_nMoney = static_cast<int>(llSum);
    return 1;
}

bool KInventory::BlockInside(int nX, int nY, int nWidth, int nHeight) const
{
    // Compares with the space left instead of adding position and size, which could overflow. In a
    // grid 7 wide, x = 5 leaves 2 cells: width 2 fits, width 3 does not.
    return HasCells() && nX >= 0 && nY >= 0 && nWidth > 0 && nHeight > 0 && nWidth <= m_nWidth - nX &&
           nHeight <= m_nHeight - nY;
}

int KInventory::CheckRoom(int nX, int nY, int nWidth, int nHeight) const
{
    // Also answers 0 for a grid without cells, which is why most searches need no test of their
    // own.
    if (!BlockInside(nX, nY, nWidth, nHeight))
        return 0;
    for (int y = nY; y < nY + nHeight; ++y)
        for (int x = nX; x < nX + nWidth; ++x)
            if (Cell(x, y))
                return 0;
    return 1;
}

int KInventory::PlaceItem(int nX, int nY, int nIdx, int nWidth, int nHeight)
{
    if (nIdx <= 0 || !CheckRoom(nX, nY, nWidth, nHeight))
        return 0;
    for (int y = nY; y < nY + nHeight; ++y)
        for (int x = nX; x < nX + nWidth; ++x)
            m_pnCells[x + y * m_nWidth] = nIdx;
    return 1;
}

// The size must be the one used for placing. A smaller block inside the item would pass the check
// and leave the item's other cells filled.
int KInventory::PickUpItem(int nIdx, int nX, int nY, int nWidth, int nHeight)
{
    if (!BlockInside(nX, nY, nWidth, nHeight))
        return 0;
    for (int y = nY; y < nY + nHeight; ++y)
        for (int x = nX; x < nX + nWidth; ++x)
            if (Cell(x, y) != nIdx)
            {
                std::printf("[ERROR!] PickUpItem Invalid nIdx: %d, m_nWidth: %d, ij [%d,%d]\n", nIdx, m_nWidth, x, y);
                return 0;
            }
    // Clearing waits until every cell has matched, so a mismatch leaves the grid untouched.
    for (int y = nY; y < nY + nHeight; ++y)
        for (int x = nX; x < nX + nWidth; ++x)
            m_pnCells[x + y * m_nWidth] = 0;
    return 1;
}

int KInventory::HoldItem(int nIdx, int nWidth, int nHeight)
{
    POINT pos;
    if (nIdx <= 0 || !FindRoom(nWidth, nHeight, &pos))
        return 0;
    return PlaceItem(pos.x, pos.y, nIdx, nWidth, nHeight);
}

int KInventory::FindItem(int nX, int nY) const
{
    if (!HasCells() || nX < 0 || nY < 0 || nX >= m_nWidth || nY >= m_nHeight)
        return -1;
    const int nIdx = Cell(nX, nY);
    if (nIdx == 0)
        return 0;
    // A neighbour to the left or above with the same index means this is not the top-left cell.
    // For item 9 of 2 x 2 at (3, 1), that cell gives 9 and its other three give -1.
    if ((nX > 0 && Cell(nX - 1, nY) == nIdx) || (nY > 0 && Cell(nX, nY - 1) == nIdx))
        return -1;
    return nIdx;
}

// True for every cell along an item's top edge, not just the left one. The caller checks the
// coordinates.
bool KInventory::IsItemTop(int nX, int nY) const
{
    return nY == 0 || Cell(nX, nY - 1) != Cell(nX, nY);
}

int KInventory::GetNextItem(int nSkip, int nX, int nY, int* pnX, int* pnY) const
{
    if (!HasCells() || !pnX || !pnY || nX < 0 || nY < 0 || nX >= m_nWidth || nY >= m_nHeight)
        return 0;
    // The start cell itself is included, so a walk continues by passing the last item as nSkip
    // with its position. Starting on the second cell of a wide item's top edge reports that cell's
    // x. Cell number 10 in a grid 7 wide is (3, 1).
    for (int n = nX + nY * m_nWidth; n < m_nWidth * m_nHeight; ++n)
    {
        const int x = n % m_nWidth;
        const int y = n / m_nWidth;
        const int nIdx = Cell(x, y);
        if (nIdx > 0 && nIdx != nSkip && IsItemTop(x, y))
        {
            *pnX = x;
            *pnY = y;
            return nIdx;
        }
    }
    return 0;
}

int KInventory::FindRoom(int nWidth, int nHeight, POINT* pPos) const
{
    if (!pPos)
        return 0;
    // Goes down each column before moving right. A 2 x 3 block in a 7 x 12 grid tries x 0 to 5 and
    // y 0 to 9; a block larger than the grid never enters the loops.
    for (int x = 0; x <= m_nWidth - nWidth; ++x)
        for (int y = 0; y <= m_nHeight - nHeight; ++y)
            if (CheckRoom(x, y, nWidth, nHeight))
                return Found(pPos, x, y);
    return Fail(pPos);
}

int KInventory::FindRoomTop2Bottom(int nWidth, int nHeight, POINT* pPos) const
{
    if (!pPos)
        return 0;
    for (int y = 0; y <= m_nHeight - nHeight; ++y)
        for (int x = 0; x <= m_nWidth - nWidth; ++x)
            if (CheckRoom(x, y, nWidth, nHeight))
                return Found(pPos, x, y);
    return Fail(pPos);
}

int KInventory::FindRoomBottom2Top(int nWidth, int nHeight, POINT* pPos) const
{
    if (!pPos)
        return 0;
    // Starts with the lowest row the block fits in, but still goes left to right within a row.
    for (int y = m_nHeight - nHeight; y >= 0; --y)
        for (int x = 0; x <= m_nWidth - nWidth; ++x)
            if (CheckRoom(x, y, nWidth, nHeight))
                return Found(pPos, x, y);
    return Fail(pPos);
}

int KInventory::FindRoomEnd(int nWidth, int nHeight, POINT* pPos) const
{
    if (!pPos)
        return 0;
    // The reverse of FindRoom: from the bottom-right corner up each column, then leftward.
    for (int x = m_nWidth - nWidth; x >= 0; --x)
        for (int y = m_nHeight - nHeight; y >= 0; --y)
            if (CheckRoom(x, y, nWidth, nHeight))
                return Found(pPos, x, y);
    return Fail(pPos);
}

int KInventory::FindRoomOtp(int nWidth, int nHeight, POINT* pPos, bool bBottom2Top) const
{
    return bBottom2Top ? FindRoomBottom2Top(nWidth, nHeight, pPos) : FindRoomTop2Bottom(nWidth, nHeight, pPos);
}

// An occupied cell skips the item stored there; an occupied cell inside a tested block moves on
// by one.
int KInventory::FindEmptyPlace(int nWidth, int nHeight, POINT* pPos) const
{
    if (!pPos)
        return 0;
    // Needed here because the loop reads cells before CheckRoom does; a width of 0 would also let
    // x run past the row's end.
    if (!HasCells() || nWidth <= 0 || nHeight <= 0)
        return Fail(pPos);
    for (int y = 0; y <= m_nHeight - nHeight; ++y)
    {
        int x = 0;
        while (x <= m_nWidth - nWidth)
        {
            const int nIdx = Cell(x, y);
            if (nIdx)
            {
                // An item 3 wide met at x = 2 moves the scan to x = 5. The fallback of 1 keeps the
                // loop advancing for an unusable index or width.
                x += ValidItem(nIdx) && Item[nIdx].m_nWidth > 0 ? Item[nIdx].m_nWidth : 1;
                continue;
            }
            if (CheckRoom(x, y, nWidth, nHeight))
                return Found(pPos, x, y);
            ++x;
        }
    }
    return Fail(pPos);
}

// Nothing is marked; the steps alone keep counted blocks apart. An empty 7 x 12 grid with 2 x 3
// blocks gives 4 each at x = 0, 2 and 4 and none at x = 6, so 12. Being greedy, it can find fewer
// than the best packing would.
int KInventory::FindFreeCell(int nWidth, int nHeight) const
{
    if (!HasCells() || nWidth <= 0 || nHeight <= 0 || nWidth > m_nWidth || nHeight > m_nHeight)
        return 0;
    int nCount = 0;
    int x = 0;
    while (x < m_nWidth)
    {
        bool bCounted = false;
        int y = 0;
        while (y < m_nHeight)
        {
            if (CheckRoom(x, y, nWidth, nHeight))
            {
                ++nCount;
                bCounted = true;
                y += nHeight;
            }
            else
            {
                ++y;
            }
        }
        // One hit anywhere in the column moves on by the full block width, since a block at x + 1
        // could overlap one already counted.
        x += bCounted ? nWidth : 1;
    }
    return nCount;
}

int KInventory::CalcSameDetailType(int nNature, int nGenre, int nDetail, int nLevel, int nSeries) const
{
    if (!HasCells())
        return 0;
    int nCount = 0;
    int nPrevious = 0;
    for (int y = 0; y < m_nHeight; ++y)
        for (int x = 0; x < m_nWidth; ++x)
        {
            const int nIdx = Cell(x, y);
            // Counts an item once: cells further along its top edge repeat the previous index, and
            // its lower rows fail IsItemTop.
            const bool bSkip = nIdx <= 0 || nIdx == nPrevious || !IsItemTop(x, y);
            nPrevious = nIdx;
            if (bSkip || !ValidItem(nIdx))
                continue;
            const KItem& item = Item[nIdx];
            if (item.m_nNature == nNature && item.m_nGenre == nGenre && item.m_nDetailType == nDetail &&
                item.m_nLevel == nLevel && item.m_nSeries == nSeries)
                nCount += g_ItemStacks(item) ? item.m_nStackCount : 1;
        }
    return nCount;
}

// The first item in row order (at its top-left cell) that the match accepts.
template <typename Match>
int KInventory::FindFirst(Match match, int nSkip, int* pnIdx, int* pnX, int* pnY) const
{
    if (!HasCells() || !pnIdx)
        return 0;
    for (int y = 0; y < m_nHeight; ++y)
        for (int x = 0; x < m_nWidth; ++x)
        {
            const int nIdx = Cell(x, y);
            // The index is validated before Item is read. An nSkip of 0 skips no item, because
            // empty cells fail FindItem anyway. Without a match the outputs keep their values.
            if (nIdx != nSkip && FindItem(x, y) > 0 && ValidItem(nIdx) && match(Item[nIdx]))
            {
                *pnIdx = nIdx;
                if (pnX)
                    *pnX = x;
                if (pnY)
                    *pnY = y;
                return 1;
            }
        }
    return 0;
}

int KInventory::FindSameToRemove(int nNature, int nGenre, int nDetail, int nLevel, int nSeries, int* pnIdx) const
{
    auto match = [=](const KItem& item) {
        return item.m_nNature == nNature && item.m_nGenre == nGenre &&
               (nDetail < 0 || item.m_nDetailType == nDetail) && (nLevel < 0 || item.m_nLevel == nLevel) &&
               (nSeries < 0 || item.m_nSeries == nSeries);
    };
    return FindFirst(match, 0, pnIdx, nullptr, nullptr);
}

int KInventory::FindSameItem(int nGenre, int nDetail, int nParticular, int nLevel, int* pnIdx, int* pnX,
                             int* pnY) const
{
    // FindFirst would accept null positions; this search insists on both. Nature is not compared.
    if (!pnX || !pnY)
        return 0;
    auto match = [=](const KItem& item) {
        return item.m_nGenre == nGenre && item.m_nDetailType == nDetail && item.m_nParticularType == nParticular &&
               item.m_nLevel == nLevel;
    };
    return FindFirst(match, 0, pnIdx, pnX, pnY);
}

// The given item is not skipped, so if it lies in this grid it matches itself and the answer is 1.
// Events compare particular type and level, other genres the detail type.
int KInventory::CheckSameImmediacyItem(int nIdx) const
{
    if (!ValidItem(nIdx))
        return 0;
    const KItem& given = Item[nIdx];
    auto match = [&given](const KItem& item) {
        if (item.m_nGenre != given.m_nGenre)
            return false;
        if (given.m_nGenre == item_event)
            return item.m_nParticularType == given.m_nParticularType && item.m_nLevel == given.m_nLevel;
        return item.m_nDetailType == given.m_nDetailType;
    };
    int nFound = 0;
    return FindFirst(match, 0, &nFound, nullptr, nullptr);
}

int KInventory::FindSameItemToStack(int nIdx, int* pnIdx, int* pnX, int* pnY, bool bSkipSelf) const
{
    if (!ValidItem(nIdx) || !pnX || !pnY)
        return 0;
    const KItem& given = Item[nIdx];
    auto match = [&given](const KItem& item) { return CanStackOnto(given, item); };
    // Without the skip, a part-filled stack lying in this grid could be offered itself as the
    // target.
    return FindFirst(match, bSkipSelf ? nIdx : 0, pnIdx, pnX, pnY);
}

int KInventory::FindSameItemToMove(int nIdx, int* pnIdx, int* pnX, int* pnY) const
{
    if (!ValidItem(nIdx) || !pnX || !pnY)
        return 0;
    const KItem& given = Item[nIdx];
    // Looser than CanStackOnto: lock state, stack limit and fullness do not matter, and the given
    // item is not skipped.
    auto match = [&given](const KItem& item) {
        return item.m_nGoldRow == given.m_nGoldRow && g_ItemsAlike(given, item);
    };
    return FindFirst(match, 0, pnIdx, pnX, pnY);
}
