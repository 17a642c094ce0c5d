/*
 * Backtracking matcher that works straight from the pattern text, with no compiled form.
 * Pattern_Match resets the state and enters DoMatch, which spends one level of depth and runs
 * MatchItems; that loop consumes plain items itself and goes back through DoMatch where it may
 * have to retreat, at captures and repetitions. Success is the end of the match in the subject,
 * failure is null, and captures recorded on a failed path are undone. Pattern_Init must come
 * first, and the push functions read the captures of the latest match. A leading ^ has no special
 * meaning here, so callers strip it.
 */
#include "LuaPattern.h"

#include <string.h>

#include "LuaAuxLib.h"

namespace
{
const char ESCAPE = '%';

// These tests know ASCII alone and ignore the C locale, so bytes from 128 up belong to no class
// and match complements such as %A.
bool IsLower(int c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(int c) { return c >= 'A' && c <= 'Z'; }
bool IsAlpha(int c) { return IsLower(c) || IsUpper(c); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsControl(int c) { return c < 32 || c == 127; }
bool IsPunct(int c) { return c > 32 && c < 127 && !IsAlpha(c) && !IsDigit(c); }
bool IsHex(int c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int ToLowerAscii(int c)
{
    return IsUpper(c) ? c - 'A' + 'a' : c;
}

[[noreturn]] void PatternError(PatternState* ms, const char* message)
{
    // The message goes through %s because some messages contain a % of their own.
    Aux_Error(ms->L, "%s", message);
}

// Turns the digit of a back-reference into an index: %1 gives 0, while %0 gives -1 and is refused.
// A capture that is still open has no length to compare, so (%1) is an error too.
int CheckCapture(PatternState* ms, int l)
{
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == CAPTURE_UNFINISHED)
        PatternError(ms, "invalid capture index");
    return l;
}

// Searches downwards, so a closing parenthesis pairs with the innermost open capture: in ((a)b)
// the first closes index 1 and the second index 0.
int CaptureToClose(PatternState* ms)
{
    int level = ms->level;
    for (level--; level >= 0; level--)
        if (ms->capture[level].len == CAPTURE_UNFINISHED)
            return level;
    PatternError(ms, "invalid pattern capture");
}

// The end of the single-character class starting at p.
const char* ClassEnd(PatternState* ms, const char* p)
{
    if (*p++ == ESCAPE)
    {
        if (p >= ms->patEnd)
            PatternError(ms, "malformed pattern (ends with `%')");
        return p + 1;
    }
    if (p[-1] == '[')
    {
        if (p < ms->patEnd && *p == '^')
            p++;
        // A `]' right after `[' or `[^' is a member of the set.
        do
        {
            if (p >= ms->patEnd)
                PatternError(ms, "malformed pattern (missing `]')");
            // An escaped character is skipped whole, so %] does not end the set.
            if (*p++ == ESCAPE && p < ms->patEnd)
                p++;
            if (p >= ms->patEnd)
                PatternError(ms, "malformed pattern (missing `]')");
        } while (*p != ']');
        return p + 1;
    }
    return p;
}

// After a %, a character that names no class stands for itself, so %. matches just a dot. An
// upper-case class letter is looked up in lower case and the answer inverted: for 7, %d is true
// and %D false.
bool MatchClass(int c, int cl)
{
    bool result;
    switch (ToLowerAscii(cl))
    {
    case 'a': result = IsAlpha(c); break;
    case 'c': result = IsControl(c); break;
    case 'd': result = IsDigit(c); break;
    case 'l': result = IsLower(c); break;
    case 'p': result = IsPunct(c); break;
    case 's': result = IsSpace(c); break;
    case 'u': result = IsUpper(c); break;
    case 'w': result = IsAlpha(c) || IsDigit(c); break;
    case 'x': result = IsHex(c); break;
    default: return cl == c;
    }
    return IsUpper(cl) ? !result : result;
}

// p is at the `[' of a set and ec at its `]'.
bool MatchSet(int c, const char* p, const char* ec)
{
    bool member = true;
    if (*(p + 1) == '^')
    {
        member = false;
        p++;
    }
    while (++p < ec)
    {
        if (*p == ESCAPE)
        {
            p++;
            if (MatchClass(c, (unsigned char)*p))
                return member;
        }
        else if (*(p + 1) == '-' && p + 2 < ec)
        {
            // A range needs its upper end before the closing bracket, so the - in [a-] is an
            // ordinary member. p moves on to the upper end, which leaves the lower one at p - 2.
            p += 2;
            if ((unsigned char)*(p - 2) <= c && c <= (unsigned char)*p)
                return member;
        }
        else if ((unsigned char)*p == c)
            return member;
    }
    return !member;
}

// Nothing matches at the end of the subject, not even a dot; this is what stops the loops of
// MaxExpand and MinExpand.
bool SingleMatch(PatternState* ms, const char* s, const char* p, const char* ep)
{
    if (s >= ms->srcEnd)
        return false;
    int c = (unsigned char)*s;
    switch (*p)
    {
    case '.': return true;
    case ESCAPE: return MatchClass(c, (unsigned char)*(p + 1));
    case '[': return MatchSet(c, p, ep - 1);
    default: return (unsigned char)*p == c;
    }
}

const char* DoMatch(PatternState* ms, const char* s, const char* p);

// p is at the two delimiters. For %b() on (a(b)c)d the count runs 1, 2, 1, 0 and the result points
// at d. The closing one is tested first, so equal delimiters end at the next occurrence instead of
// nesting.
const char* MatchBalance(PatternState* ms, const char* s, const char* p)
{
    if (p + 1 >= ms->patEnd)
        PatternError(ms, "malformed pattern (missing arguments to `%b')");
    if (s >= ms->srcEnd || *s != *p)
        return nullptr;
    int open = *p;
    int close = *(p + 1);
    int count = 1;
    while (++s < ms->srcEnd)
    {
        if (*s == close)
        {
            if (--count == 0)
                return s + 1;
        }
        else if (*s == open)
            count++;
    }
    return nullptr;
}

// ep is at the repetition sign, so the rest of the pattern starts at ep + 1. For a*a on aaa, i
// reaches 3, the final a finds nothing left, and the retry with i at 2 succeeds.
const char* MaxExpand(PatternState* ms, const char* s, const char* p, const char* ep)
{
    ptrdiff_t i = 0;
    while (SingleMatch(ms, s + i, p, ep))
        i++;
    // Tries the longest run first, then shorter ones.
    while (i >= 0)
    {
        const char* result = DoMatch(ms, s + i, ep + 1);
        if (result)
            return result;
        i--;
    }
    return nullptr;
}

// The reverse of MaxExpand: the rest of the pattern is tried before each further character is
// taken, so a-b on aab tries offsets 0, 1 and 2.
const char* MinExpand(PatternState* ms, const char* s, const char* p, const char* ep)
{
    for (;;)
    {
        const char* result = DoMatch(ms, s, ep + 1);
        if (result)
            return result;
        if (!SingleMatch(ms, s, p, ep))
            return nullptr;
        s++;
    }
}

// what is the marker stored as the length: an unfinished capture waits for EndCapture, a position
// capture is complete at once. On failure the level drops back so that another path can reuse the
// slot.
const char* StartCapture(PatternState* ms, const char* s, const char* p, ptrdiff_t what)
{
    int level = ms->level;
    if (level >= PATTERN_MAXCAPTURES)
        PatternError(ms, "too many captures");
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    ms->level = level + 1;
    const char* result = DoMatch(ms, s, p);
    if (!result)
        ms->level--;
    return result;
}

const char* EndCapture(PatternState* ms, const char* s, const char* p)
{
    int l = CaptureToClose(ms);
    ms->capture[l].len = s - ms->capture[l].init;
    const char* result = DoMatch(ms, s, p);
    // Reopened so that a different split inside the capture can close it again at another place.
    if (!result)
        ms->capture[l].len = CAPTURE_UNFINISHED;
    return result;
}

const char* MatchCapture(PatternState* ms, const char* s, int l)
{
    l = CheckCapture(ms, l);
    // The -2 of a position capture becomes a huge size_t, so the length test fails before memcmp
    // could use it.
    size_t len = (size_t)ms->capture[l].len;
    if ((size_t)(ms->srcEnd - s) >= len && memcmp(ms->capture[l].init, s, len) == 0)
        return s + len;
    return nullptr;
}

// Items without alternatives advance s and p in the loop, so a long run of literals costs no
// depth.
const char* MatchItems(PatternState* ms, const char* s, const char* p)
{
    for (;;)
    {
        if (p == ms->patEnd)
            return s;
        switch (*p)
        {
        case '(':
            if (p + 1 < ms->patEnd && *(p + 1) == ')')
                return StartCapture(ms, s, p + 2, CAPTURE_POSITION);
            return StartCapture(ms, s, p + 1, CAPTURE_UNFINISHED);
        case ')':
            return EndCapture(ms, s, p + 1);
        case '$':
            if (p + 1 == ms->patEnd)
                return s == ms->srcEnd ? s : nullptr;
            break;   // an ordinary `$' inside the pattern
        case ESCAPE:
            if (p + 1 < ms->patEnd)
            {
                if (*(p + 1) == 'b')
                {
                    s = MatchBalance(ms, s, p + 2);
                    if (!s)
                        return nullptr;
                    p += 4;
                    continue;
                }
                if (IsDigit((unsigned char)*(p + 1)))
                {
                    s = MatchCapture(ms, s, (unsigned char)*(p + 1));
                    if (!s)
                        return nullptr;
                    p += 2;
                    continue;
                }
            }
            break;
        default:
            break;
        }
        // A lone % at the end of the pattern also arrives here, and ClassEnd raises its error.
        const char* ep = ClassEnd(ms, p);
        bool m = SingleMatch(ms, s, p, ep);
        if (ep < ms->patEnd)
        {
            switch (*ep)
            {
            case '?':
            {
                const char* result;
                if (m && (result = DoMatch(ms, s + 1, ep + 1)) != nullptr)
                    return result;
                // Taking the character did not lead to a match, so the item is skipped with s
                // unmoved.
                p = ep + 1;
                continue;
            }
            case '*':
                return MaxExpand(ms, s, p, ep);
            case '+':
                // m already accounts for the one required character, leaving zero or more for
                // MaxExpand.
                return m ? MaxExpand(ms, s + 1, p, ep) : nullptr;
            case '-':
                return MinExpand(ms, s, p, ep);
            default:
                break;
            }
        }
        if (!m)
            return nullptr;
        s++;
        p = ep;
    }
}

// Depth bounds nesting, not total work, since it is given back on return: 200 nested calls pass
// and the next one raises the error.
const char* DoMatch(PatternState* ms, const char* s, const char* p)
{
    if (ms->depth-- == 0)
        PatternError(ms, "pattern too complex");
    const char* result = MatchItems(ms, s, p);
    ms->depth++;
    return result;
}
}

void Pattern_Init(PatternState* ms, lua_State* L, const char* s, size_t len, const char* p, size_t patLen)
{
    ms->srcInit = s;
    ms->srcEnd = s + len;
    ms->patEnd = p + patLen;
    ms->L = L;
    ms->depth = PATTERN_MAXDEPTH;
    ms->level = 0;
}

const char* Pattern_Match(PatternState* ms, const char* s, const char* p)
{
    // Resetting here lets StrFind and GSub reuse one state at successive start positions, even
    // after an error left depth spent.
    ms->level = 0;
    ms->depth = PATTERN_MAXDEPTH;
    return DoMatch(ms, s, p);
}

void Pattern_PushCapture(PatternState* ms, int i, const char* s, const char* e)
{
    if (i >= ms->level)
    {
        if (i != 0)
            PatternError(ms, "invalid capture index");
        lua_pushlstring(ms->L, s, (size_t)(e - s));
        return;
    }
    ptrdiff_t len = ms->capture[i].len;
    // A pattern such as (a can match with its capture still open, which is noticed when the
    // capture is pushed.
    if (len == CAPTURE_UNFINISHED)
        PatternError(ms, "unfinished capture");
    // Positions count from 1 at the start of the subject, not at the start of the match.
    if (len == CAPTURE_POSITION)
        lua_pushnumber(ms->L, (double)(ms->capture[i].init - ms->srcInit + 1));
    else
        lua_pushlstring(ms->L, ms->capture[i].init, (size_t)len);
}

int Pattern_PushCaptures(PatternState* ms, const char* s, const char* e)
{
    // With no captures, a null s yields 0 values; StrFind relies on this because it has pushed the
    // match's positions itself.
    int n = ms->level == 0 && s ? 1 : ms->level;
    Aux_CheckStack(ms->L, n + LUA_MINSTACK, "too many captures");
    for (int i = 0; i < n; i++)
        Pattern_PushCapture(ms, i, s, e);
    return n;
}
