/*
 * Runs a compiled program over a text by backtracking. FindHints, called once after compiling,
 * notes what each matching text must have; Execute uses that to reject a text early or to skip
 * start positions, and calls Try for the others. Try clears the group positions and lets Walk
 * follow the nodes from there. All of them share m_pInput, the current position, which a failed
 * Walk leaves where it stopped. Limits on steps and depth end a match that grows too large, with
 * an error instead of an answer.
 */
#include "CRegProgram.h"

#include <cstring>

namespace
{
// The game's texts are single-byte: sets, spans and comparisons work on bytes, whatever the
// process's code page.
bool IsWordByte(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool InSet(const unsigned char* pSet, unsigned char c)
{
    // strchr finds the terminator too, so a zero byte would count as a member; callers test for it
    // first.
    return std::strchr(reinterpret_cast<const char*>(pSet), c) != nullptr;
}

// Counts the nested walks of one match while it is inside one.
class DepthGuard
{
public:
    // The count goes up before the reference is bound and comes down in the destructor, so each
    // return from Walk is covered.
    explicit DepthGuard(int& nDepth) : m_nDepth(++nDepth) {}
    ~DepthGuard() { --m_nDepth; }

private:
    int& m_nDepth;
};
}

// Holds at least one byte, and the trailing () zeroes them all.
CRegProgram::CRegProgram(int nSize) : m_nSize(nSize), m_pBytes(new unsigned char[nSize > 0 ? nSize : 1]())
{
    std::memset(m_pStart, 0, sizeof(m_pStart));
    std::memset(m_pEnd, 0, sizeof(m_pEnd));
}

CRegProgram::CRegProgram(const CRegProgram& other)
    : CRegErrorHandler(other), m_bCompiled(other.m_bCompiled), m_nSize(other.m_nSize),
      m_cRequiredFirst(other.m_cRequiredFirst), m_bAnchored(other.m_bAnchored), m_nMust(other.m_nMust),
      m_nMustLength(other.m_nMustLength), m_pBytes(new unsigned char[other.m_nSize > 0 ? other.m_nSize : 1])
{
    // The required text is kept as an offset, not a pointer, so it holds for the copied bytes as
    // well. Group positions belong to a match and start empty.
    std::memcpy(m_pBytes, other.m_pBytes, other.m_nSize > 0 ? other.m_nSize : 1);
    std::memset(m_pStart, 0, sizeof(m_pStart));
    std::memset(m_pEnd, 0, sizeof(m_pEnd));
}

CRegProgram::~CRegProgram()
{
    delete[] m_pBytes;
}

const unsigned char* CRegProgram::NextNode(const unsigned char* pNode)
{
    // Low byte first: 4 and 1 give 4 + 256 = 260. Zero marks the end of a chain.
    const int nOffset = pNode[1] | pNode[2] << 8;
    if (nOffset == 0)
        return nullptr;
    return pNode[0] == REG_BACK ? pNode - nOffset : pNode + nOffset;
}

unsigned char* CRegProgram::NextNode(unsigned char* pNode)
{
    return const_cast<unsigned char*>(NextNode(static_cast<const unsigned char*>(pNode)));
}

void CRegProgram::FindHints(bool bStartsWithRepeat)
{
    m_cRequiredFirst = 0;
    m_bAnchored      = false;
    m_nMust          = -1;
    m_nMustLength    = 0;
    // Byte 0 is the magic, so the first node stands at 1. With a single alternative its next node
    // is the closing one.
    const unsigned char* pBranch = m_pBytes + 1;
    const unsigned char* pAfter  = NextNode(pBranch);
    if (!pAfter || pAfter[0] != REG_END)
        return;   // several top-level alternatives: no hint holds for all of them
    const unsigned char* pFirst = Operand(pBranch);
    // A literal in front fixes the first byte of a match: "ab*c" can start just at an "a".
    if (pFirst[0] == REG_EXACTLY)
        m_cRequiredFirst = Operand(pFirst)[0];
    else if (pFirst[0] == REG_BOL)
        m_bAnchored = true;
    if (!bStartsWithRepeat)
        return;
    // Something expensive comes first: the longest literal run (the last of equal ones) must
    // appear in every matching text.
    for (const unsigned char* pNode = pFirst; pNode; pNode = NextNode(pNode))
    {
        if (pNode[0] != REG_EXACTLY)
            continue;
        // The loop stays on the top chain, so literals inside repetitions, groups or choices are
        // not taken; they may be absent from a matching text. For "a*foo.bar" both runs have
        // length 3 and "bar" is kept.
        const int nLength = static_cast<int>(std::strlen(reinterpret_cast<const char*>(Operand(pNode))));
        if (nLength >= m_nMustLength)
        {
            m_nMust       = static_cast<int>(Operand(pNode) - m_pBytes);
            m_nMustLength = nLength;
        }
    }
}

bool CRegProgram::Execute(const char* pszText)
{
    ClearError();
    m_nGroupsSet = 0;
    if (!pszText)
    {
        SetError(REG_NULL_TEXT);
        return false;
    }
    if (m_nSize < 1 || m_pBytes[0] != REG_MAGIC)
    {
        SetError(REG_BAD_MAGIC);
        return false;
    }
    // A plain mismatch, with no error set. The literal in the program ends in zero, so strstr can
    // use it directly.
    if (m_nMust >= 0 && !std::strstr(pszText, reinterpret_cast<const char*>(m_pBytes + m_nMust)))
        return false;

    const unsigned char* pText = reinterpret_cast<const unsigned char*>(pszText);
    m_pTextStart = pText;
    // Steps are counted over all start positions of one call, not for each Try.
    m_nSteps     = 0;
    m_nDepth     = 0;
    bool bMatched = false;
    if (m_bAnchored)
        bMatched = Try(pText);
    else if (m_cRequiredFirst)
    {
        // The text's start is tried whatever its byte is, later positions just where the required
        // byte stands: for "xxab" and "a" these are 0 and 2. The break at the terminator keeps pAt
        // + 1 inside the text.
        for (const unsigned char* pAt = pText; pAt && !bMatched && !GetErrorCode();)
        {
            bMatched = Try(pAt);
            if (!*pAt)
                break;
            pAt = reinterpret_cast<const unsigned char*>(
                std::strchr(reinterpret_cast<const char*>(pAt + 1), m_cRequiredFirst));
        }
    }
    else
    {
        // Every position, the terminating zero included (an empty match may sit there).
        for (const unsigned char* pAt = pText; !bMatched && !GetErrorCode(); ++pAt)
        {
            bMatched = Try(pAt);
            if (!*pAt)
                break;
        }
    }
    CountGroups();
    return bMatched && !GetErrorCode();
}

bool CRegProgram::Try(const unsigned char* pAt)
{
    // Cleared for each start, because Walk takes a null position as not yet set.
    std::memset(m_pStart, 0, sizeof(m_pStart));
    std::memset(m_pEnd, 0, sizeof(m_pEnd));
    m_pInput = pAt;
    if (!Step(1) || !Walk(m_pBytes + 1))
        return false;
    // Entry 0 is the whole match; m_pInput stands where the closing node was reached.
    m_pStart[0] = pAt;
    m_pEnd[0]   = m_pInput;
    return true;
}

bool CRegProgram::Step(int nCount)
{
    // Once an error is set every further step is refused, which unwinds all nested walks.
    if (GetErrorCode())
        return false;
    m_nSteps += nCount;
    if (m_nSteps > kMaxSteps)
    {
        SetError(REG_TOO_COMPLEX);
        return false;
    }
    return true;
}

void CRegProgram::CountGroups()
{
    int nSet = 0;
    // Stops at the first unset entry, so the result is -1 without a match and 0 for a match
    // without groups. When "(a)|(b)" matches "b", group 1 is unset and the result is also 0.
    while (nSet < REG_GROUPS && m_pStart[nSet])
        ++nSet;
    m_nGroupsSet = nSet - 1;
}

// The rest of the program from this node matches at the current position. Only alternatives with
// a choice, repetitions and groups go one level deeper; everything else follows the chain.
bool CRegProgram::Walk(const unsigned char* pNode)
{
    DepthGuard guard(m_nDepth);
    // Bounds the use of the call stack, as each level is a nested call.
    if (m_nDepth > kMaxDepth)
    {
        SetError(REG_TOO_COMPLEX);
        return false;
    }
    while (pNode)
    {
        if (!Step(1))
            return false;
        const unsigned char* pNext = NextNode(pNode);
        // Zero at the end of the text. The cases that take a byte refuse it, so m_pInput does not
        // pass the terminator.
        const unsigned char  c     = *m_pInput;
        const unsigned char  kind  = pNode[0];
        switch (kind)
        {
        case REG_END:
            return true;
        case REG_BOL:
            if (m_pInput != m_pTextStart)
                return false;
            break;
        case REG_EOL:
            if (c)
                return false;
            break;
        case REG_ANY:
            if (!c)
                return false;
            ++m_pInput;
            break;
        case REG_ANYOF:
            if (!c || !InSet(Operand(pNode), c))
                return false;
            ++m_pInput;
            break;
        case REG_ANYBUT:
            if (!c || InSet(Operand(pNode), c))
                return false;
            ++m_pInput;
            break;
        case REG_BRANCH:
            if (!pNext || pNext[0] != REG_BRANCH)
            {
                // A lone branch is followed in the loop to save a level; the end of its contents
                // is linked onward, so its own next node is not needed.
                pNext = Operand(pNode);   // no choice
                break;
            }
            for (const unsigned char* pChoice = pNode; pChoice && pChoice[0] == REG_BRANCH;
                 pChoice = NextNode(pChoice))
            {
                const unsigned char* pSaved = m_pInput;
                // True means that the rest of the program matched up to the closing node, so there
                // is nothing more to try.
                if (Walk(Operand(pChoice)))
                    return true;
                if (GetErrorCode())
                    return false;
                // The failed walk may have moved the position, and the next alternative has to
                // start from the same place.
                m_pInput = pSaved;
            }
            return false;
        case REG_BACK:
        case REG_NOTHING:
            break;
        case REG_EXACTLY:
        {
            const unsigned char* pRun = Operand(pNode);
            if (pRun[0] != c)
                return false;
            // strncmp stops at the text's terminator, so a run longer than the remaining text is a
            // mismatch and not a read past its end.
            const size_t nLength = std::strlen(reinterpret_cast<const char*>(pRun));
            if (nLength > 1 && std::strncmp(reinterpret_cast<const char*>(pRun),
                                            reinterpret_cast<const char*>(m_pInput), nLength) != 0)
                return false;
            m_pInput += nLength;
            break;
        }
        case REG_STAR:
        case REG_PLUS:
        {
            // Take as many as possible, then give back one at a time; recurse only where the
            // next literal's first byte stands.
            const unsigned char cNeeded = pNext && pNext[0] == REG_EXACTLY ? Operand(pNext)[0] : 0;
            const int nMin = kind == REG_STAR ? 0 : 1;
            const unsigned char* pSaved = m_pInput;
            // For "a*ab" on "aaab" Repeat gives 3; "b" stands at 3, so that is skipped, and at n =
            // 2 the walk finds "ab". A Repeat result of -1 lies below either minimum and skips the
            // loop.
            for (int n = Repeat(Operand(pNode)); n >= nMin; --n)
            {
                if (!Step(1))
                    return false;
                m_pInput = pSaved + n;
                if ((!cNeeded || *m_pInput == cNeeded) && Walk(pNext))
                    return true;
                if (GetErrorCode())
                    return false;
            }
            return false;
        }
        case REG_WORDA:
            if (!IsWordByte(c))
                return false;
            // At the start of the text there is no byte before, so the look back is left out.
            if (m_pInput > m_pTextStart && IsWordByte(m_pInput[-1]))
                return false;
            break;
        case REG_WORDZ:
            if (IsWordByte(c))
                return false;
            break;
        default:
            // The kind carries the group number: REG_OPEN + 2 opens group 2. Number 0 has no node,
            // as Try sets it.
            if (kind > REG_OPEN && kind < REG_OPEN + REG_GROUPS)
            {
                const unsigned char* pReached = m_pInput;
                // The position is noted on the way back, once the rest has matched, so failed
                // attempts leave no trace. For "(ab)*" on "abab" the deeper pass sets the start to
                // 2, and the first pass leaves it.
                if (!Walk(pNext))
                    return false;
                // A later pass through the same group, deeper in the walk, set it already.
                if (!m_pStart[kind - REG_OPEN])
                    m_pStart[kind - REG_OPEN] = pReached;
                return true;
            }
            if (kind > REG_CLOSE && kind < REG_CLOSE + REG_GROUPS)
            {
                const unsigned char* pReached = m_pInput;
                if (!Walk(pNext))
                    return false;
                if (!m_pEnd[kind - REG_CLOSE])
                    m_pEnd[kind - REG_CLOSE] = pReached;
                return true;
            }
            SetError(REG_BAD_NODE);
            return false;
        }
        pNode = pNext;
    }
    // The chain ran out before a closing node, which a complete program does not allow.
    SetError(REG_BAD_CHAIN);
    return false;
}

// How often a single-byte operand matches from the current position on.
int CRegProgram::Repeat(const unsigned char* pNode)
{
    const unsigned char* pScan    = m_pInput;
    const unsigned char* pOperand = Operand(pNode);
    switch (pNode[0])
    {
    case REG_ANY:
        // Any byte counts, line breaks included, so the whole rest of the text is taken.
        pScan += std::strlen(reinterpret_cast<const char*>(pScan));
        break;
    case REG_ANYOF:
        while (*pScan && InSet(pOperand, *pScan))
            ++pScan;
        break;
    case REG_ANYBUT:
        while (*pScan && !InSet(pOperand, *pScan))
            ++pScan;
        break;
    case REG_EXACTLY:
        // One byte is enough to compare, as the compiler puts just one-byte literals under a
        // repetition of this kind.
        while (*pScan && *pScan == pOperand[0])
            ++pScan;
        break;
    default:
        SetError(REG_BAD_REPEAT);
        return 0;
    }
    const int nCount = static_cast<int>(pScan - m_pInput);
    // Each byte scanned is charged as a step, so long runs tried again and again also reach the
    // bound.
    return Step(nCount) ? nCount : -1;
}
