/*
 * Manages one block from g_MemAlloc, whose pointer and length change together; Zero and Fill do
 * nothing while it is empty.
 */
#include "KMemClass.h"

#include "MemoryFunctions.h"

KMemClass::KMemClass() : m_lpMemPtr(nullptr), m_lpMemLen(0) {}

KMemClass::~KMemClass()
{
    Free();
}

void* KMemClass::Alloc(unsigned long size)
{
    if (m_lpMemPtr && size == m_lpMemLen)
        return m_lpMemPtr;
    // The old block goes before the new one is requested, so a failed Alloc leaves the holder
    // empty.
    Free();
    m_lpMemPtr = g_MemAlloc(size);
    if (m_lpMemPtr)
        m_lpMemLen = size;
    return m_lpMemPtr;
}

void KMemClass::Free()
{
    g_MemFree(m_lpMemPtr);
    m_lpMemPtr = nullptr;
    m_lpMemLen = 0;
}

void KMemClass::Zero()
{
    if (m_lpMemPtr)
        g_MemZero(m_lpMemPtr, m_lpMemLen);
}

void KMemClass::Fill(unsigned char value)
{
    if (m_lpMemPtr)
        g_MemFill(m_lpMemPtr, m_lpMemLen, value);
}

// Passes a count of values, not bytes: a length of 7 gives 3.
void KMemClass::Fill(unsigned short value)
{
    if (m_lpMemPtr)
        g_MemFill(m_lpMemPtr, m_lpMemLen / 2, value);
}

void KMemClass::Fill(unsigned long value)
{
    if (m_lpMemPtr)
        g_MemFill(m_lpMemPtr, m_lpMemLen / 4, value);
}
