/*
 * Parses a pattern by recursive descent: Reg splits it into alternatives, Branch into pieces,
 * Piece takes an atom with its repetition sign, and Atom calls Reg again for a group. All of them
 * move m_pParse forward and emit nodes through the virtual methods. Flags travel upward through
 * pFlags, and a null return means failure, with the code already set, and is passed straight up. A
 * repetition sign is read after its operand has been emitted, so InsertNode has to open room in
 * front of it.
 */
#include "CRegCompilerBase.h"

#include <cstring>

namespace
{
bool IsRepeat(unsigned char c)
{
    return c == '*' || c == '+' || c == '?';
}

bool IsMeta(unsigned char c)
{
    // The test for zero is needed because strchr also finds the terminator. "]" is not in the list
    // and so is a plain literal outside a set.
    return c && std::strchr("^$.[()|?+*\\", c);
}

bool IsLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
}

bool CRegCompilerBase::Run(const char* pszPattern, bool bNoCase, int* pFlags)
{
    ClearError();
    m_pParse  = reinterpret_cast<const unsigned char*>(pszPattern);
    // Number 0 stands for the whole match, so groups count from 1.
    m_nGroup  = 1;
    m_bNoCase = bNoCase;
    int nFlags = 0;
    const bool bParsed = Reg(false, &nFlags) != nullptr;
    if (pFlags)
        *pFlags = nFlags;
    // An emit method can set an error without stopping the parse, so the code is checked as well
    // as the result.
    return bParsed && !GetErrorCode();
}

// The top level or a group: branches separated by "|", all ending at one closing node.
unsigned char* CRegCompilerBase::Reg(bool bGroup, int* pFlags)
{
    *pFlags = FLAG_HAS_WIDTH;
    unsigned char* pRet = nullptr;
    int nGroup = 0;
    if (bGroup)
    {
        // With number 0 taken, a pattern can hold REG_GROUPS - 1 groups.
        if (m_nGroup >= REG_GROUPS)
            return Fail(REG_TOO_MANY_GROUPS);
        // Taken before the contents are parsed, so numbers follow the opening parentheses: in
        // "(a(b))" the outer group is 1 and the inner one 2.
        nGroup = m_nGroup++;
        pRet   = EmitNode(static_cast<unsigned char>(REG_OPEN + nGroup));
    }
    // The first turn runs without a "|", so an empty pattern or group still gets one branch.
    for (bool bFirst = true; bFirst || *m_pParse == '|'; bFirst = false)
    {
        if (!bFirst)
            ++m_pParse;
        int nFlags;
        unsigned char* pBranch = Branch(&nFlags);
        if (!pBranch)
            return nullptr;
        if (pRet)
            LinkTail(pRet, pBranch);
        else
            pRet = pBranch;
        // One alternative that may be empty takes the width from the whole: "a|b*" has none.
        if (!(nFlags & FLAG_HAS_WIDTH))
            *pFlags &= ~FLAG_HAS_WIDTH;
        *pFlags |= nFlags & FLAG_SPSTART;
    }
    unsigned char* pEnder = EmitNode(static_cast<unsigned char>(bGroup ? REG_CLOSE + nGroup : REG_END));
    LinkTail(pRet, pEnder);
    // The call above links the end of the chain of alternatives; this loop links the end of each
    // alternative's contents, so that "a" in "a|b" also goes on to the closing node.
    for (unsigned char* pBranch = pRet; pBranch; pBranch = NextNode(pBranch))
        LinkOperandTail(pBranch, pEnder);

    if (bGroup)
    {
        if (*m_pParse != ')')
            return Fail(REG_UNTERMINATED_GROUP);
        ++m_pParse;
    }
    else if (*m_pParse)
        return Fail(*m_pParse == ')' ? REG_UNMATCHED_GROUP : REG_JUNK_ON_END);
    return pRet;
}

// One alternative: pieces in a row, or a nothing node when it is empty.
unsigned char* CRegCompilerBase::Branch(int* pFlags)
{
    *pFlags = 0;
    unsigned char* pRet   = EmitNode(REG_BRANCH);
    unsigned char* pChain = nullptr;
    while (*m_pParse && *m_pParse != '|' && *m_pParse != ')')
    {
        int nFlags;
        unsigned char* pLatest = Piece(&nFlags);
        if (!pLatest)
            return nullptr;
        *pFlags |= nFlags & FLAG_HAS_WIDTH;
        // Pieces are chained among themselves. The first needs no link, as it lies right behind
        // the branch node as its operand. It alone decides FLAG_SPSTART: "a*b" has it, "ba*" does
        // not.
        if (pChain)
            LinkTail(pChain, pLatest);
        else
            *pFlags |= nFlags & FLAG_SPSTART;
        pChain = pLatest;
    }
    if (!pChain)
        EmitNode(REG_NOTHING);
    return pRet;
}

// An atom and the repetition sign after it, if any.
unsigned char* CRegCompilerBase::Piece(int* pFlags)
{
    int nFlags;
    unsigned char* pRet = Atom(&nFlags);
    if (!pRet)
        return nullptr;
    const unsigned char cSign = *m_pParse;
    if (!IsRepeat(cSign))
    {
        *pFlags = nFlags;
        return pRet;
    }
    // Repeating something that can match nothing could go round without moving on, so "(a*)*" is
    // refused; "?" takes its operand once at most, so "(a*)?" is allowed.
    if (!(nFlags & FLAG_HAS_WIDTH) && cSign != '?')
        return Fail(REG_EMPTY_OPERAND);
    *pFlags = cSign == '*' ? FLAG_SPSTART : cSign == '+' ? FLAG_HAS_WIDTH | FLAG_SPSTART : 0;

    // A one-byte operand can be counted in a plain loop by the matcher; anything longer needs the
    // branch forms below.
    const bool bSimple = (nFlags & FLAG_SIMPLE) != 0;
    if (cSign == '*' && bSimple)
        InsertNode(REG_STAR, pRet);
    else if (cSign == '*')
    {
        // x* as (x then back to the choice | nothing).
        InsertNode(REG_BRANCH, pRet);
        // InsertNode has moved x, so pRet is now the branch and x its operand. The back node must
        // be attached to x before the next call can aim it at pRet.
        LinkOperandTail(pRet, EmitNode(REG_BACK));
        LinkOperandTail(pRet, pRet);
        // From here on the contents of x lead back to pRet, so the tail is looked for along the
        // branches and not through x.
        LinkTail(pRet, EmitNode(REG_BRANCH));
        LinkTail(pRet, EmitNode(REG_NOTHING));
    }
    else if (cSign == '+' && bSimple)
        InsertNode(REG_PLUS, pRet);
    else if (cSign == '+')
    {
        // x+ as x then (back to x | nothing).
        unsigned char* pChoice = EmitNode(REG_BRANCH);
        LinkTail(pRet, pChoice);
        // Emitted directly behind the choice node, which makes the back node its operand.
        LinkTail(EmitNode(REG_BACK), pRet);
        LinkTail(pChoice, EmitNode(REG_BRANCH));
        LinkTail(pRet, EmitNode(REG_NOTHING));
    }
    else
    {
        // x? as (x | nothing).
        InsertNode(REG_BRANCH, pRet);
        LinkTail(pRet, EmitNode(REG_BRANCH));
        unsigned char* pNothing = EmitNode(REG_NOTHING);
        LinkTail(pRet, pNothing);
        // Both ways meet in the same nothing node, so a later link from pRet's tail serves the two
        // of them.
        LinkOperandTail(pRet, pNothing);
    }
    ++m_pParse;
    // Refuses "a**" and "a+?" here; left alone, the second sign would be reported as following
    // nothing.
    if (IsRepeat(*m_pParse))
        return Fail(REG_NESTED_REPEAT);
    return pRet;
}

unsigned char* CRegCompilerBase::Atom(int* pFlags)
{
    *pFlags = 0;
    const unsigned char c = *m_pParse++;
    switch (c)
    {
    // The anchors keep the flags at 0, so Piece refuses "^*" for want of width.
    case '^':
        return EmitNode(REG_BOL);
    case '$':
        return EmitNode(REG_EOL);
    case '.':
        *pFlags = FLAG_HAS_WIDTH | FLAG_SIMPLE;
        return EmitNode(REG_ANY);
    case '[':
        *pFlags = FLAG_HAS_WIDTH | FLAG_SIMPLE;
        return Set();
    case '(':
    {
        int nFlags;
        unsigned char* pGroup = Reg(true, &nFlags);
        if (!pGroup)
            return nullptr;
        *pFlags = nFlags & (FLAG_HAS_WIDTH | FLAG_SPSTART);
        return pGroup;
    }
    case '\0':
    case '|':
    case ')':
        return Fail(REG_UNEXPECTED);
    case '?':
    case '+':
    case '*':
        return Fail(REG_FOLLOWS_NOTHING);
    case '\\':
    {
        const unsigned char cEscaped = *m_pParse;
        if (!cEscaped)
            return Fail(REG_TRAILING_BACKSLASH);
        ++m_pParse;
        // The word marks take no byte, so they return before the width flag is set.
        if (cEscaped == '<')
            return EmitNode(REG_WORDA);
        if (cEscaped == '>')
            return EmitNode(REG_WORDZ);
        *pFlags = FLAG_HAS_WIDTH | FLAG_SIMPLE;
        if (m_bNoCase && IsLetter(cEscaped))
            return BothCases(cEscaped);
        unsigned char* pNode = EmitNode(REG_EXACTLY);
        EmitByte(cEscaped);
        // The zero ends the operand, whose length the matcher finds with strlen.
        EmitByte(0);
        return pNode;
    }
    default:
        // Steps back so that LiteralRun sees the run from its first byte.
        --m_pParse;
        return LiteralRun(pFlags);
    }
}

// Literal bytes up to the next operator. The last one stands alone when a repetition follows,
// so that the sign applies to it only. Without regard to case each letter is a set of its own.
unsigned char* CRegCompilerBase::LiteralRun(int* pFlags)
{
    if (m_bNoCase && IsLetter(*m_pParse))
    {
        *pFlags = FLAG_HAS_WIDTH | FLAG_SIMPLE;
        return BothCases(*m_pParse++);
    }
    int nLength = 1;
    // A line break ends a run but can begin one: "a", line break, "b" gives the run "a" and then
    // the line break with "b".
    while (m_pParse[nLength] && !IsMeta(m_pParse[nLength]) && m_pParse[nLength] != '\n' &&
           !(m_bNoCase && IsLetter(m_pParse[nLength])))
        ++nLength;
    // For "abc*" nLength falls from 3 to 2: "ab" is emitted now, and the next Atom takes "c"
    // alone, with FLAG_SIMPLE.
    if (nLength > 1 && IsRepeat(m_pParse[nLength]))
        --nLength;
    *pFlags = FLAG_HAS_WIDTH | (nLength == 1 ? FLAG_SIMPLE : 0);
    unsigned char* pNode = EmitNode(REG_EXACTLY);
    for (int i = 0; i < nLength; ++i)
        EmitByte(*m_pParse++);
    EmitByte(0);
    return pNode;
}

unsigned char* CRegCompilerBase::BothCases(unsigned char cLetter)
{
    unsigned char* pNode = EmitNode(REG_ANYOF);
    // The two forms of an ASCII letter differ in bit 0x20: "a", 0x61, gives 0x41 and 0x61.
    EmitByte(static_cast<unsigned char>(cLetter & ~0x20));
    EmitByte(static_cast<unsigned char>(cLetter | 0x20));
    EmitByte(0);
    return pNode;
}

// After "[": the members up to "]". A "]" or "-" first is a member, as is a "-" last; ranges
// compare their ends as signed bytes, as the set's texts always did.
unsigned char* CRegCompilerBase::Set()
{
    unsigned char* pRet;
    if (*m_pParse == '^')
    {
        pRet = EmitNode(REG_ANYBUT);
        ++m_pParse;
    }
    else
        pRet = EmitNode(REG_ANYOF);

    bool bMember[256] = {};
    auto add = [&](int nByte) {
        const unsigned char b = static_cast<unsigned char>(nByte);
        if (b && !bMember[b])   // the zero byte ends the text and is never a member
        {
            bMember[b] = true;
            EmitByte(b);
        }
    };
    if (*m_pParse == ']' || *m_pParse == '-')
        add(*m_pParse++);
    while (*m_pParse && *m_pParse != ']')
    {
        if (*m_pParse != '-')
        {
            add(*m_pParse++);
            continue;
        }
        ++m_pParse;
        if (*m_pParse == ']' || !*m_pParse)
        {
            add('-');
            continue;
        }
        // m_pParse[-2] is the byte before the "-", already a member, so the loop starts one after
        // it: "[a-d]" adds b, c and d. In "[a-c-e]" the second range starts at c.
        const int nFrom = static_cast<signed char>(m_pParse[-2]);
        const int nTo   = static_cast<signed char>(m_pParse[0]);
        if (nFrom > nTo)
            return Fail(REG_BAD_RANGE);
        // A range can cross zero: from 0xFE to 0x02 it runs from -2 to 2 and adds 0xFF, 1 and 2,
        // while add drops the zero.
        for (int n = nFrom + 1; n <= nTo; ++n)
            add(n);
        ++m_pParse;
    }
    // Done after the members are complete, so bytes from ranges get their other form too; add
    // drops those already there.
    if (m_bNoCase)
        for (int c = 'A'; c <= 'Z'; ++c)
        {
            if (bMember[c])
                add(c | 0x20);
            if (bMember[c | 0x20])
                add(c);
        }
    EmitByte(0);
    if (*m_pParse != ']')
        return Fail(REG_UNMATCHED_SET);
    ++m_pParse;
    return pRet;
}
