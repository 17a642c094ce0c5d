/*
 * Only m_nSize moves here: a node header adds 3, a single byte 1 and a link nothing, as no bytes
 * are written.
 */
#include "CRegValidator.h"

void CRegValidator::EmitByte(unsigned char)
{
    ++m_nSize;
}

unsigned char* CRegValidator::EmitNode(unsigned char)
{
    m_nSize += 3;
    return m_Dummy;
}

void CRegValidator::InsertNode(unsigned char, unsigned char*)
{
    m_nSize += 3;
}

void CRegValidator::LinkTail(unsigned char*, const unsigned char*)
{
}

void CRegValidator::LinkOperandTail(unsigned char*, const unsigned char*)
{
}
