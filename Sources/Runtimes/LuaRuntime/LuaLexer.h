#pragma once

// The lexer: turns chunk text into tokens, one token of lookahead.

#include "LuaState.h"

enum LuaToken
{
    // single-character tokens are their own character
    TK_AND = 257,
    TK_BREAK,
    TK_DO,
    TK_ELSE,
    TK_ELSEIF,
    TK_END,
    TK_FOR,
    TK_FUNCTION,
    TK_IF,
    TK_IN,
    TK_LOCAL,
    TK_NIL,
    TK_NOT,
    TK_OR,
    TK_REPEAT,
    TK_RETURN,
    TK_THEN,
    TK_UNTIL,
    TK_WHILE,
    // other terminal symbols
    TK_NAME,
    TK_CONCAT,
    TK_DOTS,
    TK_EQ,
    TK_GE,
    TK_LE,
    TK_NE,
    TK_NUMBER,
    TK_STRING,
    TK_EOS
};

struct LuaTokenInfo
{
    int token;
    double number;
    LuaString* string;
};

struct FuncState;

struct LexState
{
    int current;              // character being looked at, or -1 at the end
    int lineNumber;           // line of the current character
    int lastLine;             // line of the last token taken
    LuaTokenInfo t;           // current token
    LuaTokenInfo lookahead;
    bool hasLookahead;
    FuncState* fs;
    lua_State* L;
    const char* p;
    const char* end;
    LuaString* source;
    size_t bufferLen;         // text of the token being read, in L->buffer
    int nestLevel;            // nesting of the parser's recursion
};

// Makes the reserved words known; once per state.
void Lex_Init(lua_State* L);
void Lex_SetInput(lua_State* L, LexState* ls, const char* text, size_t len, LuaString* source);
void Lex_Next(LexState* ls);
void Lex_Lookahead(LexState* ls);

// "<message>;\n  last token read: `<token>' at line <n> in <chunk>", as a syntax error.
[[noreturn]] void Lex_SyntaxError(LexState* ls, const char* message);
// The same with the given text in place of the last token.
[[noreturn]] void Lex_ErrorNear(LexState* ls, const char* message, const char* near);
// Text of a token kind for messages ("`end' expected").
const char* Lex_TokenName(int token, char* out, size_t size);
