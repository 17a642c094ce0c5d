#pragma once

#include <string>
#include <vector>

// One token of a C source: a number (character constants included), a name, a keyword, a string
// literal or an operator.
struct EicToken
{
    enum Kind { NUMBER, NAME, STRING, PUNCT, END };

    Kind        kind;
    int         value;  // NUMBER
    std::string text;   // NAME, keywords and PUNCT: the spelling; STRING: the bytes after escapes
    int         line;
};

// Splits a source into tokens. Comments and preprocessor lines (those starting with '#') are skipped.
class EicLexer
{
public:
    // 1 with the tokens (the last one END), or 0 with a message naming the line.
    int Split(const std::string& source, std::vector<EicToken>* tokens, std::string* error);

private:
    int ReadNumber(EicToken* token);
    int ReadQuoted(char quote, EicToken* token);
    int ReadEscape(int* out);
    int Fail(const std::string& message);
    void SkipSpaceAndComments();

    const std::string* m_pSource = nullptr;
    size_t             m_nPos = 0;
    int                m_nLine = 1;
    std::string*       m_pError = nullptr;
};
