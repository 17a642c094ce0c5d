#pragma once

// The language's patterns: single characters, %-classes (%a %c %d %l %p %s %u %w %x and their upper
// case complements), sets [...] with ranges and classes, the anchors ^ and $, the repetitions * + - ?,
// balanced pairs %bxy, captures (...) and position captures (), and back-references %1 .. %9.
// The depth of the matcher's recursion is bounded, so a hostile pattern fails instead of overflowing.

#include <stddef.h>

#include "lua.h"

enum
{
    PATTERN_MAXCAPTURES = 32,
    PATTERN_MAXDEPTH = 200,
};

enum { CAPTURE_UNFINISHED = -1, CAPTURE_POSITION = -2 };

struct PatternState
{
    const char* srcInit;   // the subject
    const char* srcEnd;
    const char* patEnd;
    lua_State* L;
    int depth;             // nested calls of the matcher still allowed
    int level;             // captures made
    struct
    {
        const char* init;
        ptrdiff_t len;     // or CAPTURE_UNFINISHED / CAPTURE_POSITION
    } capture[PATTERN_MAXCAPTURES];
};

void Pattern_Init(PatternState* ms, lua_State* L, const char* s, size_t len, const char* p, size_t patLen);
// The end of the match of pattern p at subject position s, or null; resets the captures first.
const char* Pattern_Match(PatternState* ms, const char* s, const char* p);
// Pushes capture i (the whole match s..e when the pattern has no captures and i is 0).
void Pattern_PushCapture(PatternState* ms, int i, const char* s, const char* e);
// Pushes every capture (or the whole match when there is none); returns how many.
int Pattern_PushCaptures(PatternState* ms, const char* s, const char* e);
