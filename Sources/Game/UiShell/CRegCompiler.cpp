/*
 * Writes nodes into the program's buffer as the parser in CRegCompilerBase asks for them. A node
 * is a kind byte and a two-byte offset to the next node, low byte first, with its operand right
 * behind it. Nodes are emitted with offset 0, the end of a chain, and linked later.
 */
#include "CRegCompiler.h"

#include <cstring>

#include "CRegProgram.h"

CRegCompiler::CRegCompiler(CRegProgram& program)
    : m_pBegin(program.Bytes() + 1), m_pCode(program.Bytes() + 1), m_pEnd(program.Bytes() + program.Size())
{
    program.Bytes()[0] = REG_MAGIC;
}

// Both passes parse the same text the same way, so the buffer always fits; a program that would
// not is refused rather than written past its end.
bool CRegCompiler::Fits(int nBytes)
{
    if (m_pEnd - m_pCode >= nBytes)
        return true;
    SetError(REG_BAD_NODE);
    return false;
}

void CRegCompiler::EmitByte(unsigned char cByte)
{
    if (Fits(1))
        *m_pCode++ = cByte;
}

unsigned char* CRegCompiler::EmitNode(unsigned char cKind)
{
    // The parser takes null for a failed parse, so it gets the spare node instead and goes on; the
    // error set by Fits makes Run return false.
    if (!Fits(3))
        return m_Spare;
    unsigned char* pNode = m_pCode;
    pNode[0] = cKind;
    pNode[1] = 0;
    pNode[2] = 0;
    m_pCode += 3;
    return pNode;
}

void CRegCompiler::InsertNode(unsigned char cKind, unsigned char* pOperand)
{
    if (!Fits(3) || pOperand < m_pBegin || pOperand > m_pCode)
        return;
    // The ranges overlap, hence memmove. Offsets are relative, so links inside the moved bytes
    // stay right.
    std::memmove(pOperand + 3, pOperand, static_cast<size_t>(m_pCode - pOperand));
    m_pCode += 3;
    pOperand[0] = cKind;
    pOperand[1] = 0;
    pOperand[2] = 0;
}

void CRegCompiler::LinkTail(unsigned char* pNode, const unsigned char* pTarget)
{
    if (pNode == m_Spare)
        return;
    unsigned char* pLast = pNode;
    for (unsigned char* pNext = NextNode(pLast); pNext; pNext = NextNode(pLast))
        pLast = pNext;
    // Stored as a positive distance either way: a REG_BACK at 20 aimed at 8 stores 12. A distance
    // of 300 is written as the bytes 44 and 1.
    const long nOffset = pLast[0] == REG_BACK ? pLast - pTarget : pTarget - pLast;
    pLast[1] = static_cast<unsigned char>(nOffset & 0xFF);
    pLast[2] = static_cast<unsigned char>((nOffset >> 8) & 0xFF);
}

void CRegCompiler::LinkOperandTail(unsigned char* pNode, const unsigned char* pTarget)
{
    // Other kinds are passed over, so Reg can call this for each node of its chain.
    if (!pNode || pNode == m_Spare || pNode[0] != REG_BRANCH)
        return;
    LinkTail(Operand(pNode), pTarget);
}
