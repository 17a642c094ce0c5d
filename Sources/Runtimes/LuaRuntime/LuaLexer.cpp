/*
 * Turns the bytes of a chunk into tokens on demand. Lex_Init marks the reserved words first,
 * Lex_SetInput then points a LexState at the text, and Lex_Next or Lex_Lookahead has Read scan one
 * token. Between these calls `current` holds the next unread character and `p` points just past
 * it. Token text gathers in L->buffer, which belongs to the lua_State and is refilled from token
 * to token, with bufferLen as its fill mark. Errors found here end in Lex_ErrorNear, which raises
 * and does not return.
 */
#include "LuaLexer.h"

#include <stdio.h>

#include "LuaDo.h"
#include "LuaMemory.h"
#include "LuaString.h"

namespace
{
const int END_OF_TEXT = -1;

// Same order as TK_AND to TK_WHILE: Lex_Init derives the token numbers from the index and
// Lex_TokenName goes back from number to index.
const char* const s_reservedWords[] = {
    "and", "break", "do", "else", "elseif", "end", "for", "function", "if", "in",
    "local", "nil", "not", "or", "repeat", "return", "then", "until", "while",
};

// Indexed by token - TK_NAME, so a new terminal symbol needs its entry at the matching place.
const char* const s_symbolNames[] = {
    "<name>", "..", "...", "==", ">=", "<=", "~=", "<number>", "<string>", "<eof>",
};

bool IsAlpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsAlnum(int c) { return IsAlpha(c) || IsDigit(c); }

inline void Advance(LexState* ls)
{
    // The cast keeps byte 0xFF at 255; as a signed char it would be -1 and look like END_OF_TEXT.
    ls->current = ls->p < ls->end ? (unsigned char)*ls->p++ : END_OF_TEXT;
}

void Save(LexState* ls, int c)
{
    lua_State* L = ls->L;
    // Grows one byte before the buffer is full: the first character allocates 64 bytes, and the
    // character after the 63rd doubles that to 128. The stored text has no terminating zero, so
    // readers must go by bufferLen.
    if (ls->bufferLen + 1 >= L->sizeBuffer)
    {
        if (L->sizeBuffer >= LUA_MAXSTRLEN)
            Lex_SyntaxError(ls, "lexical element too long");
        size_t newSize = L->sizeBuffer < 64 ? 64 : L->sizeBuffer * 2;
        L->buffer = static_cast<char*>(Mem_Realloc(L, L->buffer, L->sizeBuffer, newSize));
        L->sizeBuffer = newSize;
    }
    L->buffer[ls->bufferLen++] = (char)c;
}

inline void SaveAndAdvance(LexState* ls)
{
    Save(ls, ls->current);
    Advance(ls);
}

// Expects `current` to be '\n'. Line counting happens here alone, so a '\n' skipped with a plain
// Advance would shift the line numbers of later messages.
void NewLine(LexState* ls)
{
    Advance(ls);   // the '\n'
    ls->lineNumber++;
}

// An error found while reading a token: the text read so far is what the message shows.
[[noreturn]] void ErrorInToken(LexState* ls, const char* message, bool atEnd)
{
    char near[64];
    if (atEnd)
        snprintf(near, sizeof near, "<eof>");
    else
        snprintf(near, sizeof near, "%.*s", (int)(ls->bufferLen < 30 ? ls->bufferLen : 30),
                 ls->L->buffer ? ls->L->buffer : "");
    Lex_ErrorNear(ls, message, near);
}

// Gathers the longest text that looks like a number and leaves the verdict to Obj_StringToNumber,
// so "1e" or ".5.3" fails there. For a number such as ".5" the caller has already saved the point.
void ReadNumber(LexState* ls, LuaTokenInfo* info)
{
    while (IsDigit(ls->current))
        SaveAndAdvance(ls);
    if (ls->current == '.')
    {
        SaveAndAdvance(ls);
        // "1..2" could be a number followed by a concatenation; it is refused, with "1.." as the
        // text shown.
        if (ls->current == '.')
        {
            SaveAndAdvance(ls);
            ErrorInToken(ls, "ambiguous syntax (decimal point x string concatenation)", false);
        }
        while (IsDigit(ls->current))
            SaveAndAdvance(ls);
    }
    if (ls->current == 'e' || ls->current == 'E')
    {
        SaveAndAdvance(ls);
        if (ls->current == '+' || ls->current == '-')
            SaveAndAdvance(ls);
        while (IsDigit(ls->current))
            SaveAndAdvance(ls);
    }
    if (!Obj_StringToNumber(ls->L->buffer, ls->bufferLen, &info->number))
        ErrorInToken(ls, "malformed number", false);
}

// A line end inside a long string or after '\' is "\n", also when the text has "\r\n".
void SaveLineEnd(LexState* ls)
{
    if (ls->current == '\r')
    {
        Advance(ls);
        // A '\r' without a '\n' after it is kept as it is and does not count as a line.
        if (ls->current != '\n')
        {
            Save(ls, '\r');
            return;
        }
    }
    Save(ls, '\n');
    NewLine(ls);
}

// Starts at the second '[' with an empty buffer. Inner bracket pairs nest: "[[a[[b]]c]]" raises
// level to 2 at the inner "[[", drops it to 1 at the first "]]", and gives "a[[b]]c".
void ReadLongString(LexState* ls, LuaTokenInfo* info)
{
    int level = 1;
    Advance(ls);   // the second '['
    // Peeks through p so that a '\r' is dropped just when '\n' follows; a lone '\r' stays in the
    // string.
    if (ls->current == '\r' && ls->p < ls->end && *ls->p == '\n')
        Advance(ls);
    if (ls->current == '\n')
        NewLine(ls);   // a line end right after the opening brackets is not part of the string
    for (;;)
    {
        switch (ls->current)
        {
        case END_OF_TEXT:
            ErrorInToken(ls, "unfinished long string", true);
        case '[':
            Advance(ls);
            Save(ls, '[');
            if (ls->current == '[')
            {
                level++;
                SaveAndAdvance(ls);
            }
            break;
        case ']':
            Advance(ls);
            if (ls->current == ']')
            {
                if (level == 1)
                {
                    // The closing brackets were not saved, so the buffer holds exactly the
                    // contents.
                    Advance(ls);
                    info->string = Str_New(ls->L, ls->L->buffer, ls->bufferLen);
                    return;
                }
                level--;
                Save(ls, ']');
                SaveAndAdvance(ls);
            }
            else
                Save(ls, ']');
            break;
        case '\n':
        case '\r':
            SaveLineEnd(ls);
            break;
        default:
            SaveAndAdvance(ls);
        }
    }
}

void ReadEscape(LexState* ls)
{
    Advance(ls);   // the '\'
    switch (ls->current)
    {
    case 'a': Save(ls, '\a'); Advance(ls); break;
    case 'b': Save(ls, '\b'); Advance(ls); break;
    case 'f': Save(ls, '\f'); Advance(ls); break;
    case 'n': Save(ls, '\n'); Advance(ls); break;
    case 'r': Save(ls, '\r'); Advance(ls); break;
    case 't': Save(ls, '\t'); Advance(ls); break;
    case 'v': Save(ls, '\v'); Advance(ls); break;
    case '\n':
    case '\r':
        // A backslash before a line end puts a newline in the string, where ReadString would
        // refuse a bare one.
        SaveLineEnd(ls);
        break;
    case END_OF_TEXT:
        break;   // the string reader reports it
    default:
        if (IsDigit(ls->current))
        {
            int c = 0;
            int i = 0;
            // Takes one to three decimal digits: "\65" gives byte 65, and "\1234" gives byte 123
            // followed by the character '4'. Three digits can reach 999, hence the range check
            // below.
            do
            {
                c = 10 * c + (ls->current - '0');
                Advance(ls);
            } while (++i < 3 && IsDigit(ls->current));
            if (c > 255)
                ErrorInToken(ls, "escape sequence too large", false);
            Save(ls, c);
        }
        else
            SaveAndAdvance(ls);   // \\, \", \' and any other character stand for themselves
    }
}

void ReadString(LexState* ls, LuaTokenInfo* info)
{
    int delimiter = ls->current;
    Advance(ls);
    // Just the quote that opened the string closes it, so "it's" needs no escape. Escaped quotes
    // never reach this test, as ReadEscape consumes them.
    while (ls->current != delimiter)
    {
        switch (ls->current)
        {
        case END_OF_TEXT:
            ErrorInToken(ls, "unfinished string", true);
        case '\n':
            ErrorInToken(ls, "unfinished string", false);
        case '\\':
            ReadEscape(ls);
            break;
        default:
            SaveAndAdvance(ls);
        }
    }
    Advance(ls);
    info->string = Str_New(ls->L, ls->L->buffer, ls->bufferLen);
}

// Scans one token and returns its kind, filling info->string or info->number for the kinds that
// carry a value. Blanks and comments go round the loop again. On return `current` is the first
// character after the token.
int Read(LexState* ls, LuaTokenInfo* info)
{
    ls->bufferLen = 0;
    for (;;)
    {
        switch (ls->current)
        {
        case '\n':
            NewLine(ls);
            continue;
        case ' ':
        case '\t':
        case '\r':
        case '\f':
        case '\v':
            Advance(ls);
            continue;
        case '-':
            Advance(ls);
            if (ls->current != '-')
                return '-';
            // Stops before the '\n' so that the next round counts the line.
            while (ls->current != '\n' && ls->current != END_OF_TEXT)
                Advance(ls);
            continue;
        case '[':
            Advance(ls);
            if (ls->current != '[')
                return '[';
            ReadLongString(ls, info);
            return TK_STRING;
        case '=':
            Advance(ls);
            if (ls->current != '=')
                return '=';
            Advance(ls);
            return TK_EQ;
        case '<':
            Advance(ls);
            if (ls->current != '=')
                return '<';
            Advance(ls);
            return TK_LE;
        case '>':
            Advance(ls);
            if (ls->current != '=')
                return '>';
            Advance(ls);
            return TK_GE;
        case '~':
            Advance(ls);
            if (ls->current != '=')
                return '~';
            Advance(ls);
            return TK_NE;
        case '"':
        case '\'':
            ReadString(ls, info);
            return TK_STRING;
        case '.':
            Advance(ls);
            if (ls->current == '.')
            {
                Advance(ls);
                if (ls->current == '.')
                {
                    Advance(ls);
                    return TK_DOTS;
                }
                return TK_CONCAT;
            }
            // "..." and ".." were ruled out above, so a point is either the start of a number like
            // ".5" or a token by itself.
            if (!IsDigit(ls->current))
                return '.';
            Save(ls, '.');
            ReadNumber(ls, info);
            return TK_NUMBER;
        case END_OF_TEXT:
            return TK_EOS;
        default:
            if (IsDigit(ls->current))
            {
                ReadNumber(ls, info);
                return TK_NUMBER;
            }
            if (IsAlpha(ls->current))
            {
                while (IsAlnum(ls->current))
                    SaveAndAdvance(ls);
                // Relies on Str_New giving back the same object that Lex_Init marked when the text
                // is a reserved word.
                LuaString* s = Str_New(ls->L, ls->L->buffer, ls->bufferLen);
                if (s->reserved)
                    return s->reserved;
                info->string = s;
                return TK_NAME;
            }
            int c = ls->current;
            // Bytes from 128 up pass as tokens of their own value; at 255 or less they stay below
            // TK_AND, which is 257.
            if (c < 32 || c == 127)
            {
                char message[64];
                snprintf(message, sizeof message, "invalid control char (char(%d))", c);
                ErrorInToken(ls, message, false);
            }
            Advance(ls);
            return c;
        }
    }
}
}

void Lex_Init(lua_State* L)
{
    for (int i = 0; i < (int)(sizeof s_reservedWords / sizeof s_reservedWords[0]); i++)
    {
        LuaString* s = Str_NewZ(L, s_reservedWords[i]);
        Str_Fix(s);
        // "break" at index 1 becomes 258, which is TK_BREAK. The mark must be nonzero, since Read
        // takes zero to mean an ordinary name.
        s->reserved = TK_AND + i;
    }
}

// The text is not copied: p and end point into it, so it must outlive the lexing. It may contain
// zero bytes, as its end is found by length. No token is read yet; the first Lex_Next does that.
void Lex_SetInput(lua_State* L, LexState* ls, const char* text, size_t len, LuaString* source)
{
    ls->L = L;
    ls->fs = nullptr;
    ls->hasLookahead = false;
    ls->p = text;
    ls->end = text + len;
    ls->source = source;
    ls->lineNumber = 1;
    ls->lastLine = 1;
    ls->bufferLen = 0;
    ls->nestLevel = 0;
    ls->t.token = 0;
    // Loads the first character, which Read expects to find in `current`.
    Advance(ls);
    // A first line starting with '#' is for the system that starts the script.
    if (ls->current == '#')
        while (ls->current != '\n' && ls->current != END_OF_TEXT)
            Advance(ls);
}

void Lex_Next(LexState* ls)
{
    // Taken before the read, while lineNumber still tells where scanning last stopped.
    ls->lastLine = ls->lineNumber;
    if (ls->hasLookahead)
    {
        ls->t = ls->lookahead;
        ls->hasLookahead = false;
    }
    else
        ls->t.token = Read(ls, &ls->t);
}

// Leaves the current token in t untouched. Call it at most once between two Lex_Next calls: a
// second call would overwrite the stored token and lose it.
void Lex_Lookahead(LexState* ls)
{
    ls->lookahead.token = Read(ls, &ls->lookahead);
    ls->hasLookahead = true;
}

// Use the returned pointer rather than `out`, which is written just for single-character tokens.
// Token 262 gives "end" from the table; 200 gives "char(200)" in `out`.
const char* Lex_TokenName(int token, char* out, size_t size)
{
    if (token >= TK_AND && token <= TK_WHILE)
        return s_reservedWords[token - TK_AND];
    if (token >= TK_NAME && token <= TK_EOS)
        return s_symbolNames[token - TK_NAME];
    if (token < 32 || token >= 127)
        snprintf(out, size, "char(%d)", token);
    else
        snprintf(out, size, "%c", token);
    return out;
}

void Lex_ErrorNear(LexState* ls, const char* message, const char* near)
{
    char chunk[LUA_IDSIZE];
    Obj_ChunkId(chunk, StrData(ls->source), sizeof chunk);
    char text[400];
    // The precisions keep a long message or token from crowding out the line and chunk name.
    snprintf(text, sizeof text, "%.99s;\n  last token read: `%.30s' at line %d in %s", message, near, ls->lineNumber,
             chunk);
    Do_Raise(ls->L, Str_NewZ(ls->L, text), false);
}

void Lex_SyntaxError(LexState* ls, const char* message)
{
    char near[64];
    // The string and number fields hold a value for these kinds alone; other tokens are shown by
    // their name.
    switch (ls->t.token)
    {
    case TK_NAME:
    case TK_STRING:
        snprintf(near, sizeof near, "%.30s", StrData(ls->t.string));
        break;
    case TK_NUMBER:
        Obj_NumberToString(ls->t.number, near);
        break;
    default:
    {
        char symbol[16];
        snprintf(near, sizeof near, "%s", Lex_TokenName(ls->t.token, symbol, sizeof symbol));
    }
    }
    Lex_ErrorNear(ls, message, near);
}
