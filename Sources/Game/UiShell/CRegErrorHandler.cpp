/*
 * Turns an error code into a fixed English text by searching a table, so a pattern or program
 * needs to keep just the number.
 */
#include "CRegErrorHandler.h"

namespace
{
struct ErrorEntry
{
    int         nCode;
    const char* pszText;
};

// The search goes by code, so the order of rows is free. A new code needs a row here, or it reads
// as "Unknown error".
const ErrorEntry kErrors[] = {
    {REG_NULL_TEXT, "NULL argument to regexec"},
    {REG_BAD_MAGIC, "corrupted regexp"},
    {REG_BAD_NODE, "regexp corruption"},
    {REG_BAD_CHAIN, "corrupted pointers"},
    {REG_BAD_REPEAT, "internal error: bad call of regrepeat"},
    {REG_TOO_COMPLEX, "match too complex"},
    {REG_NULL_PATTERN, "NULL argument to regcomp"},
    {REG_TOO_BIG, "regexp too big"},
    {REG_TOO_MANY_GROUPS, "too many ()"},
    {REG_UNTERMINATED_GROUP, "unterminated ()"},
    {REG_UNMATCHED_GROUP, "unmatched ()"},
    {REG_JUNK_ON_END, "internal error: junk on end"},
    {REG_EMPTY_OPERAND, "*+ operand could be empty"},
    {REG_NESTED_REPEAT, "nested *?+"},
    {REG_BAD_RANGE, "invalid [] range"},
    {REG_UNMATCHED_SET, "unmatched []"},
    {REG_UNEXPECTED, "internal error: \\0|) unexpected"},
    {REG_FOLLOWS_NOTHING, "?+* follows nothing"},
    {REG_TRAILING_BACKSLASH, "trailing \\"},
    {REG_NULL_REGEXP, "NULL regexp"},
};
}

// The result is a string literal and must not be freed. REG_OK has no row, which is why callers
// test for it first and answer with an empty text.
const char* CRegErrorHandler::ErrorText(int nCode)
{
    for (const ErrorEntry& entry : kErrors)
        if (entry.nCode == nCode)
            return entry.pszText;
    return "Unknown error";
}
