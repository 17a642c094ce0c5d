#pragma once

#include "CRegErrorHandler.h"
#include "CRegProgramAccessor.h"

// The recursive-descent parser of patterns. It runs twice over a pattern with the same code: once
// to count the bytes of the program (CRegValidator), once to write them (CRegCompiler).
class CRegCompilerBase : public CRegProgramAccessor, public CRegErrorHandler
{
public:
    // Parse flags passed up from each step.
    enum
    {
        FLAG_HAS_WIDTH = 1,   // never matches the empty text
        FLAG_SIMPLE    = 2,   // one byte: a literal, any byte or a set
        FLAG_SPSTART   = 4,   // starts with a repetition by * or +
    };

    // The whole pattern; false with the error code set. Without regard to case, every letter
    // outside a set stands for both its forms and every set holds both forms of its letters.
    bool Run(const char* pszPattern, bool bNoCase, int* pFlags);

protected:
    ~CRegCompilerBase() = default;

    virtual void           EmitByte(unsigned char cByte) = 0;
    virtual unsigned char* EmitNode(unsigned char cKind) = 0;
    virtual void           InsertNode(unsigned char cKind, unsigned char* pOperand) = 0;
    virtual void           LinkTail(unsigned char* pNode, const unsigned char* pTarget) = 0;
    virtual void           LinkOperandTail(unsigned char* pNode, const unsigned char* pTarget) = 0;

private:
    unsigned char* Reg(bool bGroup, int* pFlags);
    unsigned char* Branch(int* pFlags);
    unsigned char* Piece(int* pFlags);
    unsigned char* Atom(int* pFlags);
    unsigned char* Set();
    unsigned char* BothCases(unsigned char cLetter);
    unsigned char* LiteralRun(int* pFlags);
    unsigned char* Fail(int nCode)
    {
        SetError(nCode);
        return nullptr;
    }

    const unsigned char* m_pParse  = nullptr;
    int                  m_nGroup  = 1;        // number of the next group
    bool                 m_bNoCase = false;
};
