#pragma once

#include "CRegCompilerBase.h"

class CRegProgram;

// The emit pass: writes the program into a buffer of the size the validator counted, after its
// magic byte.
class CRegCompiler : public CRegCompilerBase
{
public:
    explicit CRegCompiler(CRegProgram& program);

protected:
    void           EmitByte(unsigned char cByte) override;
    unsigned char* EmitNode(unsigned char cKind) override;
    void           InsertNode(unsigned char cKind, unsigned char* pOperand) override;
    void           LinkTail(unsigned char* pNode, const unsigned char* pTarget) override;
    void           LinkOperandTail(unsigned char* pNode, const unsigned char* pTarget) override;

private:
    bool Fits(int nBytes);

    unsigned char* m_pBegin;
    unsigned char* m_pCode;
    unsigned char* m_pEnd;
    unsigned char  m_Spare[3] = {9, 0, 0};   // handed out only if the buffer were too small
};
