#pragma once

class CRegProgram;

// A compiled pattern: the rule object of the chat filter. Copies share one program; matching
// first gives a pattern a program of its own, because a match writes its group positions there.
//
//   CRegPattern rule("ab*c", false);
//   if (rule.IsCompiled() && rule.Match(text)) ...
class CRegPattern
{
public:
    // Compiles at once; a pattern that does not compile keeps its error text and never matches.
    CRegPattern(const char* pszPattern, bool bNoCase);
    CRegPattern(const CRegPattern& other);
    CRegPattern& operator=(const CRegPattern& other);
    ~CRegPattern();

    bool IsCompiled() const;
    // True when the pattern matches somewhere in the text. A false result with an error code
    // means the match could not be decided (a null text, a damaged program, or a match past its
    // bounds).
    bool Match(const char* pszText);

    int         GetErrorCode() const { return m_nError; }
    const char* GetErrorText() const;

private:
    void Share(CRegProgram* pProgram);
    void Drop();

    const char*  m_pszText = nullptr;   // the text of the last match
    int          m_nError  = 0;
    CRegProgram* m_pProgram = nullptr;
};
