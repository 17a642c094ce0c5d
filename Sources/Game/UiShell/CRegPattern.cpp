/*
 * Compiles a pattern in two passes, one to measure and one to write, and manages the program that
 * results. Copies share it by a count of holders, and Match takes a program of its own before
 * running. Errors of either pass and of the matching end up in m_nError.
 */
#include "CRegPattern.h"

#include <new>

#include "CRegCompiler.h"
#include "CRegProgram.h"
#include "CRegValidator.h"

CRegPattern::CRegPattern(const char* pszPattern, bool bNoCase)
{
    if (!pszPattern)
    {
        m_nError = REG_NULL_PATTERN;
        return;
    }
    // Syntax errors come out in this pass, before any program is allocated.
    CRegValidator sizer;
    int nFlags = 0;
    if (!sizer.Run(pszPattern, bNoCase, &nFlags))
    {
        m_nError = sizer.GetErrorCode();
        return;
    }
    if (sizer.Size() > REG_MAX_SIZE)
    {
        m_nError = REG_TOO_BIG;
        return;
    }
    m_pProgram = new (std::nothrow) CRegProgram(sizer.Size());
    if (!m_pProgram)
    {
        m_nError = REG_TOO_BIG;
        return;
    }
    CRegCompiler compiler(*m_pProgram);
    if (!compiler.Run(pszPattern, bNoCase, &nFlags))
    {
        m_nError = compiler.GetErrorCode();
        return;
    }
    m_pProgram->FindHints((nFlags & CRegCompilerBase::FLAG_SPSTART) != 0);
    // Set last: after a failure above, the program may exist but IsCompiled stays false and Match
    // refuses it.
    m_pProgram->m_bCompiled = true;
}

CRegPattern::CRegPattern(const CRegPattern& other) : m_pszText(other.m_pszText), m_nError(other.m_nError)
{
    Share(other.m_pProgram);
}

CRegPattern& CRegPattern::operator=(const CRegPattern& other)
{
    // Without this test, Drop could delete the very program that is about to be shared.
    if (this != &other)
    {
        Drop();
        m_pszText = other.m_pszText;
        m_nError  = other.m_nError;
        Share(other.m_pProgram);
    }
    return *this;
}

CRegPattern::~CRegPattern()
{
    Drop();
}

void CRegPattern::Share(CRegProgram* pProgram)
{
    m_pProgram = pProgram;
    // Counts the holders beyond the first: three patterns on one program make 2, and 0 means a
    // sole owner.
    if (m_pProgram)
        ++m_pProgram->m_nHolders;
}

void CRegPattern::Drop()
{
    // The last holder deletes the program; a null pointer also ends up there, harmlessly.
    if (m_pProgram && m_pProgram->m_nHolders > 0)
        --m_pProgram->m_nHolders;
    else
        delete m_pProgram;
    m_pProgram = nullptr;
}

bool CRegPattern::IsCompiled() const
{
    return m_pProgram && m_pProgram->m_bCompiled;
}

const char* CRegPattern::GetErrorText() const
{
    return m_nError ? CRegErrorHandler::ErrorText(m_nError) : "";
}

bool CRegPattern::Match(const char* pszText)
{
    m_nError  = REG_OK;
    // Just the pointer is kept; the text remains the caller's.
    m_pszText = pszText;
    if (!IsCompiled())
    {
        m_nError = REG_NULL_REGEXP;
        return false;
    }
    if (m_pProgram->m_nHolders > 0)
    {
        // Copied before the share is given up, so if the allocation throws, this pattern still
        // holds its old program.
        CRegProgram* pOwn = new CRegProgram(*m_pProgram);
        --m_pProgram->m_nHolders;
        m_pProgram = pOwn;
    }
    const bool bMatched = m_pProgram->Execute(pszText);
    m_nError = m_pProgram->GetErrorCode();
    return bMatched;
}
