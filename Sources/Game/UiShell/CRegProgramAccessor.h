#pragma once

#include "CRegProgram.h"

// What the two compiler passes share of the program being built: the nodes' layout.
class CRegProgramAccessor
{
protected:
    static unsigned char* NextNode(unsigned char* pNode) { return CRegProgram::NextNode(pNode); }
    static unsigned char* Operand(unsigned char* pNode) { return pNode + 3; }
};
