/*
 * Holds the bookkeeping shared by fonts: lifetime by reference count, output cell, and the pen
 * carried from one text to the next. A font starts with one reference, its creator's.
 */
#include "KFontBase.h"

#include <cstring>

namespace
{
const unsigned short kMaxReferences = 0xFFFF;
}

KFontBase::KFontBase(int nOutputWidth, int nOutputHeight, int nHalfWidth0, int nHalfWidth1)
    : m_nRefCount(1),
      m_bLoaded(false),
      m_nFontWidth(0),
      m_nFontHeight(0),
      m_nOutputWidth(nOutputWidth),
      m_nOutputHeight(nOutputHeight),
      m_nHalfWidth{nHalfWidth0, nHalfWidth1},
      m_nLastPosX(0),
      m_nLastPosY(0),
      m_uBorderColor(0)
{
}

void KFontBase::GetFontSize(int* pWidth, int* pHeight)
{
    if (pWidth)
        *pWidth = m_nFontWidth;
    if (pHeight)
        *pHeight = m_nFontHeight;
}

void KFontBase::SetOutputSize(int nWidth, int nHeight)
{
    m_nOutputWidth = nWidth > 0 ? nWidth : m_nFontWidth;
    m_nOutputHeight = nHeight > 0 ? nHeight : m_nFontHeight;
    // An odd width is split unevenly: 13 gives 6 and 7, so two characters advance 13.
    m_nHalfWidth[0] = m_nOutputWidth / 2;
    m_nHalfWidth[1] = (m_nOutputWidth + 1) / 2;
}

iFont* KFontBase::AddRef()
{
    // One more would wrap the 16-bit count to 0.
    if (m_nRefCount == kMaxReferences)
        return nullptr;
    ++m_nRefCount;
    return this;
}

void KFontBase::Release()
{
    if (--m_nRefCount == 0)
    {
        // Terminate runs while the derived object is still whole.
        Terminate();
        delete this;
    }
}

// Needs a text that is not null when nLength is -1. x and y are resolved separately.
void KFontBase::ResolveText(const char* pszText, int& nLength, int& x, int& y) const
{
    if (nLength == -1)
        nLength = static_cast<int>(std::strlen(pszText));
    if (x == FONT_CONTINUE_POS)
        x = m_nLastPosX;
    if (y == FONT_CONTINUE_POS)
        y = m_nLastPosY;
}
