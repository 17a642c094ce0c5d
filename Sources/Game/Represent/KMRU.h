#pragma once

// The cells of a font's glyph atlas, handed to codes by use: a code keeps its cell while it is
// drawn, and a new code takes a free cell, or once none is free the cell of the code unused for
// longest. Ages count the passes of a whole atlas of look-ups since a code was last drawn.
#include <cstdint>

struct KMRUEntry
{
    std::uint16_t code;
    std::uint16_t cell;
    std::uint8_t age;            // 0 to 255
};

// A cell newly given to a code, whose glyph must be written into it.
struct KMRUPair
{
    std::uint16_t cell;
    std::uint16_t code;
};

class KMRU
{
public:
    KMRU();
    virtual ~KMRU();

    // nCapacity cells, entry i holding cell i, none in use; false for a capacity below 1 or when
    // memory runs out.
    bool Init(int nCapacity);
    void Clear();
    // The cells of nCount codes into pCells; the codes that took a cell are listed in pNew
    // (nCount entries at most), their number in *pNewCount.
    void Map(const unsigned char* pCodes, int nCount, std::uint16_t* pCells, KMRUPair* pNew, int* pNewCount);

    int GetCapacity() const { return m_nCapacity; }
    int GetUsed() const { return m_nUsed; }

private:
    // Whether the code is in use; *pIndex is its entry, or where it would go.
    bool Search(std::uint16_t uCode, int* pIndex) const;
    int CellAt(int nIndex) const;
    // The greatest age, the lowest index among equals; 0 when fewer than 2 are in use.
    int OldestIndex() const;
    void Age();
    // The entry at nFrom goes to nTo, the ones between shift by one toward nFrom.
    void Move(int nFrom, int nTo);

    KMRUEntry* m_pEntries;
    int m_nCapacity;
    int m_nUsed;
    int m_nLookups;          // since the last ageing

    KMRU(const KMRU&) = delete;
    KMRU& operator=(const KMRU&) = delete;
};
