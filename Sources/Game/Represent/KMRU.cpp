/*
 * Gives character codes cells from a fixed set, using an array whose used part is sorted by code
 * for binary search. Init must succeed before Map hands out anything. Map refreshes the age of
 * codes it finds and gives the others a free or the oldest entry, reporting those so that the
 * caller can write their glyphs.
 */
#include "KMRU.h"

#include <cstring>
#include <new>

namespace
{
const std::uint8_t kOldest = 255;
}

KMRU::KMRU() : m_pEntries(nullptr), m_nCapacity(0), m_nUsed(0), m_nLookups(0)
{
}

KMRU::~KMRU()
{
    Clear();
}

void KMRU::Clear()
{
    delete[] m_pEntries;
    m_pEntries = nullptr;
    m_nCapacity = 0;
    m_nUsed = 0;
    m_nLookups = 0;
}

bool KMRU::Init(int nCapacity)
{
    Clear();
    if (nCapacity <= 0)
        return false;
    m_pEntries = new (std::nothrow) KMRUEntry[nCapacity]();
    if (!m_pEntries)
        return false;
    for (int i = 0; i < nCapacity; ++i)
        m_pEntries[i].cell = static_cast<std::uint16_t>(i);
    m_nCapacity = nCapacity;
    return true;
}

bool KMRU::Search(std::uint16_t uCode, int* pIndex) const
{
    int nLow = 0, nHigh = m_nUsed;
    while (nLow < nHigh)
    {
        const int nMiddle = (nLow + nHigh) / 2;
        if (m_pEntries[nMiddle].code == uCode)
        {
            *pIndex = nMiddle;
            return true;
        }
        if (m_pEntries[nMiddle].code < uCode)
            nLow = nMiddle + 1;
        else
            nHigh = nMiddle;
    }
    *pIndex = nLow;
    return false;
}

int KMRU::CellAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_nUsed ? m_pEntries[nIndex].cell : 0;
}

int KMRU::OldestIndex() const
{
    int nOldest = 0;
    for (int i = 1; i < m_nUsed; ++i)
        if (m_pEntries[i].age > m_pEntries[nOldest].age)
            nOldest = i;
    return nOldest;
}

void KMRU::Age()
{
    for (int i = 0; i < m_nUsed; ++i)
        if (m_pEntries[i].age < kOldest)
            ++m_pEntries[i].age;
}

void KMRU::Move(int nFrom, int nTo)
{
    if (nFrom == nTo)
        return;
    const KMRUEntry moved = m_pEntries[nFrom];
    if (nFrom < nTo)
        std::memmove(m_pEntries + nFrom, m_pEntries + nFrom + 1, sizeof(KMRUEntry) * (nTo - nFrom));
    else
        std::memmove(m_pEntries + nTo + 1, m_pEntries + nTo, sizeof(KMRUEntry) * (nFrom - nTo));
    m_pEntries[nTo] = moved;
}

void KMRU::Map(const unsigned char* pCodes, int nCount, std::uint16_t* pCells, KMRUPair* pNew, int* pNewCount)
{
    *pNewCount = 0;
    if (!m_pEntries)
        return;
    // With 256 cells and 250 look-ups so far, a text of 10 codes would pass 256, so every used
    // entry ages by one and the count restarts at 10.
    if (m_nCapacity < nCount + m_nLookups)
    {
        m_nLookups = 0;
        Age();
    }
    m_nLookups += nCount;
    for (int i = 0; i < nCount; ++i)
    {
        const std::uint16_t uCode = pCodes[i];
        int nAt = 0;
        if (Search(uCode, &nAt))
        {
            m_pEntries[nAt].age = 0;
            pCells[i] = static_cast<std::uint16_t>(CellAt(nAt));
            continue;
        }
        // A free entry while there is one, else the oldest; either moves to where its code sorts.
        int nTaken = m_nUsed;
        if (m_nUsed < m_nCapacity)
            ++m_nUsed;
        else
        {
            nTaken = OldestIndex();
            // Taking the old entry out shifts later ones down: with entry 2 taken and the code
            // sorting at 5, it belongs at 4.
            if (nAt > nTaken)
                --nAt;
        }
        KMRUEntry& entry = m_pEntries[nTaken];
        // Only the code changes; the entry keeps its cell, so no two entries ever share one.
        entry.code = uCode;
        entry.age = 0;
        pCells[i] = entry.cell;
        pNew[(*pNewCount)++] = {entry.cell, uCode};
        Move(nTaken, nAt);
    }
}
