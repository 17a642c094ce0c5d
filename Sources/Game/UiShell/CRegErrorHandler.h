#pragma once

// Failures of the pattern compiler and the matcher. The text of a code stays with the pattern;
// nothing shows it.
enum RegError
{
    REG_OK                  = 0,
    REG_NULL_TEXT           = 1,
    REG_BAD_MAGIC           = 2,
    REG_BAD_NODE            = 3,
    REG_BAD_CHAIN           = 4,
    REG_BAD_REPEAT          = 5,
    REG_TOO_COMPLEX         = 6,    // the match ran into its depth or step bound
    REG_NULL_PATTERN        = 10,
    REG_TOO_BIG             = 11,
    REG_TOO_MANY_GROUPS     = 12,
    REG_UNTERMINATED_GROUP  = 13,
    REG_UNMATCHED_GROUP     = 14,
    REG_JUNK_ON_END         = 15,
    REG_EMPTY_OPERAND       = 16,
    REG_NESTED_REPEAT       = 17,
    REG_BAD_RANGE           = 18,
    REG_UNMATCHED_SET       = 19,
    REG_UNEXPECTED          = 20,
    REG_FOLLOWS_NOTHING     = 21,
    REG_TRAILING_BACKSLASH  = 22,
    REG_NULL_REGEXP         = 24,
};

class CRegErrorHandler
{
public:
    static const char* ErrorText(int nCode);

    int         GetErrorCode() const { return m_nErrorCode; }
    // Empty while there is no error.
    const char* GetErrorText() const { return m_nErrorCode ? ErrorText(m_nErrorCode) : ""; }

protected:
    void SetError(int nCode) { m_nErrorCode = nCode; }
    void ClearError() { m_nErrorCode = REG_OK; }

private:
    int m_nErrorCode = REG_OK;
};
