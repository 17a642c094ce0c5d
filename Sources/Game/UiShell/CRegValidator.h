#pragma once

#include "CRegCompilerBase.h"

// The size pass: counts the bytes the program will take, the magic byte included.
class CRegValidator : public CRegCompilerBase
{
public:
    int Size() const { return m_nSize; }

protected:
    void           EmitByte(unsigned char cByte) override;
    unsigned char* EmitNode(unsigned char cKind) override;
    void           InsertNode(unsigned char cKind, unsigned char* pOperand) override;
    void           LinkTail(unsigned char* pNode, const unsigned char* pTarget) override;
    void           LinkOperandTail(unsigned char* pNode, const unsigned char* pTarget) override;

private:
    int           m_nSize     = 1;
    unsigned char m_Dummy[3]  = {9, 0, 0};   // a nothing node without a next, for the parser to hold
};
