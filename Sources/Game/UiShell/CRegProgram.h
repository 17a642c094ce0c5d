#pragma once

#include "CRegErrorHandler.h"

// The node program of a compiled pattern and the state of matching it. Byte 0 is REG_MAGIC; each
// node is a kind byte, a 16-bit little-endian offset to the next node of its chain (0: none; a
// back link counts backwards) and its operand: a zero-terminated byte string for sets and
// literal runs, a nested node for alternatives and repetitions.
enum RegNode : unsigned char
{
    REG_END     = 0,    // the match succeeds
    REG_BOL     = 1,    // start of the text
    REG_EOL     = 2,    // end of the text
    REG_ANY     = 3,    // any one byte
    REG_ANYOF   = 4,    // one byte of the set
    REG_ANYBUT  = 5,    // one byte not in the set
    REG_BRANCH  = 6,    // an alternative
    REG_BACK    = 7,    // back link of a loop
    REG_EXACTLY = 8,    // a literal run
    REG_NOTHING = 9,    // the empty text
    REG_STAR    = 10,   // a single-byte operand, zero or more times
    REG_PLUS    = 11,   // the same, one or more times
    REG_WORDA   = 12,   // start of a word
    REG_WORDZ   = 13,   // end of a word
    REG_OPEN    = 20,   // 21..29: start of group 1..9
    REG_CLOSE   = 30,   // 31..39: end of group 1..9
};

const unsigned char REG_MAGIC  = 156;
const int           REG_GROUPS = 10;         // group 0 is the whole match
const int           REG_MAX_SIZE = 32766;    // the largest program, so that offsets stay 16-bit

class CRegProgram : public CRegErrorHandler
{
public:
    explicit CRegProgram(int nSize);
    // A private copy for a pattern that shared this program: bytes and hints, no holders.
    CRegProgram(const CRegProgram& other);
    ~CRegProgram();
    CRegProgram& operator=(const CRegProgram&) = delete;

    // 0 when the node has no next node.
    static const unsigned char* NextNode(const unsigned char* pNode);
    static unsigned char*       NextNode(unsigned char* pNode);
    static const unsigned char* Operand(const unsigned char* pNode) { return pNode + 3; }

    unsigned char* Bytes() { return m_pBytes; }
    int            Size() const { return m_nSize; }
    // The three hints, taken from the emitted program.
    void           FindHints(bool bStartsWithRepeat);

    // Whether the program matches somewhere in the text; on a failure the error code says why.
    bool Execute(const char* pszText);

    // A match gives up after this many nested node walks or this many steps (node visits and
    // bytes counted by repetitions), so that no pattern and text can exhaust the stack or the time.
    static const int kMaxDepth = 5000;
    static const int kMaxSteps = 4000000;

    bool m_bCompiled  = false;
    int  m_nHolders   = 0;      // holders besides the first
    int  m_nGroupsSet = 0;      // by the last match, counted from group 0

private:
    bool Try(const unsigned char* pAt);
    bool Walk(const unsigned char* pNode);
    int  Repeat(const unsigned char* pNode);
    bool Step(int nCount);
    void CountGroups();

    int            m_nSize;
    const unsigned char* m_pStart[REG_GROUPS];
    const unsigned char* m_pEnd[REG_GROUPS];
    unsigned char  m_cRequiredFirst = 0;
    bool           m_bAnchored      = false;
    int            m_nMust          = -1;     // offset of the required substring in the program
    int            m_nMustLength    = 0;
    unsigned char* m_pBytes;

    // Matching state.
    const unsigned char* m_pInput = nullptr;
    const unsigned char* m_pTextStart = nullptr;
    int                  m_nDepth = 0;
    int                  m_nSteps = 0;
};
