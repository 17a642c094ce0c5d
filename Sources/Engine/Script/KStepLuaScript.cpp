/*
 * Runs the body of a script's main function as separate lines, so that a script can pause between
 * frames. Loading copies the text and records where the body starts and ends, but leaves the
 * position behind the end marker; the caller must then seek to the body's start and set a running
 * status before calling Active. Active first delivers queued messages, then executes lines until
 * the status asks for a pause or the position leaves the body. C functions called from a line
 * steer this through the shared status and position.
 */
#include "KStepLuaScript.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "KPakFile.h"

namespace
{
const char kMainBegin[] = "function main()";
const char kMainEnd[]   = "end;--main";
// The text gets a carriage return, a line feed and a zero byte after it.
const int kAddedBytes = 3;
// 112 bytes less a carriage return, a line feed and the terminator leaves 109.
const int kMaxLineChars = KStepLuaScript::LINE_BUFFER_SIZE - 3;
}

KStepLuaScript::KStepLuaScript()
    : m_pMessages(nullptr), m_nStatus(StatusRunIdle), m_nBufLen(0), m_nCurPos(0), m_nExeBeginPos(0),
      m_nExeEndPos(0)
{
    m_szWaitingMsg[0] = 0;
}

// The state always has the default stack size.
KStepLuaScript::KStepLuaScript(int) : KStepLuaScript()
{
}

KStepLuaScript::~KStepLuaScript()
{
    // Messages still queued are dropped without reaching a handler.
    ClearMessages();
    m_Script.Free();
}

int KStepLuaScript::GetExeBufferFromFile(const char* fileName)
{
    // The old text and body range go first, so after a failed load Active finds an empty range and
    // ends.
    m_Script.Free();
    m_nBufLen = 0;
    m_nExeBeginPos = m_nExeEndPos = 0;
    KPakFile file;
    if (!file.Open(fileName))
        return 0;
    unsigned long size = file.Size();
    // Positions are int, so the size with its added bytes must fit in one.
    if (size > static_cast<unsigned long>(INT_MAX - kAddedBytes))
        return 0;
    unsigned char* text = static_cast<unsigned char*>(m_Script.Alloc(size + kAddedBytes));
    if (!text || file.Read(text, size) != size)
    {
        m_Script.Free();
        return 0;
    }
    // Three bytes are copied because the literal's own terminator is included. A file of 10 bytes
    // gives a length of 13 with the zero at index 12.
    memcpy(text + size, "\r\n", kAddedBytes);
    m_nBufLen = static_cast<int>(size) + kAddedBytes;
    return FindMainBody();
}

int KStepLuaScript::GetExeBuffer(const void* text, int length)
{
    m_Script.Free();
    m_nBufLen = 0;
    m_nExeBeginPos = m_nExeEndPos = 0;
    if (!text || length < 0 || length > INT_MAX - kAddedBytes)
        return 0;
    unsigned char* copy = static_cast<unsigned char*>(m_Script.Alloc(length + kAddedBytes));
    if (!copy)
        return 0;
    memcpy(copy, text, length);
    memcpy(copy + length, "\r\n", kAddedBytes);
    m_nBufLen = length + kAddedBytes;
    return FindMainBody();
}

// Every line up to the end marker is read here, so a line too long for the buffer fails the load
// instead of being cut while the body runs.
int KStepLuaScript::FindMainBody()
{
    const unsigned char* text = static_cast<const unsigned char*>(m_Script.GetMemPtr());
    const int end = m_nBufLen - 1;
    char line[LINE_BUFFER_SIZE];
    m_nCurPos = 0;
    for (;;)
    {
        if (m_nCurPos >= end || !GetNextLine(text, line))
            return 0;
        if (strstr(line, kMainBegin))
            break;
    }
    int beginPos = m_nCurPos;
    for (;;)
    {
        int linePos = m_nCurPos;
        if (m_nCurPos >= end || !GetNextLine(text, line))
            return 0;
        if (strstr(line, kMainEnd))
        {
            m_nExeBeginPos = beginPos;
            m_nExeEndPos = linePos;
            return 1;
        }
    }
}

int KStepLuaScript::Active()
{
    DeliverMessages();
    while (m_nStatus != StatusRunIdle)
    {
        // Also catches a jump to a label outside the body, which ends the script.
        if (!m_LuaState || m_nCurPos >= m_nExeEndPos || m_nCurPos < m_nExeBeginPos)
        {
            m_nStatus = StatusRunIdle;
            return 1;
        }
        if (m_nStatus == StatusRunWaitMsg)
            return 0;
        // Kept so that the same line can be run again.
        int stepPos = m_nCurPos;
        // Taken again for every line: a C function called from a line may load another text.
        const unsigned char* text = static_cast<const unsigned char*>(m_Script.GetMemPtr());
        char line[LINE_BUFFER_SIZE];
        if (GetNextLine(text, line))
            ExeLine(line);
        // Drops whatever the line left on the stack, so nothing piles up from line to line.
        lua_settop(m_LuaState, 0);
        // The status stays as it is, so the line repeats once per call until something run by the
        // script changes the status.
        if (m_nStatus == StatusRunFunc)
        {
            m_nCurPos = stepPos;
            return 0;
        }
        // The position already stands after the line, so the next call goes on from there. With
        // StatusRunMain unchanged, the loop takes the next line in this same call.
        if (m_nStatus == StatusRunResume)
        {
            m_nStatus = StatusRunMain;
            return 0;
        }
    }
    return 1;
}

// The queue is taken whole first: a handler that sends this script a message queues it for the
// next call.
void KStepLuaScript::DeliverMessages()
{
    TMessage* message = m_pMessages;
    m_pMessages = nullptr;
    while (message)
    {
        char handler[MAX_HANDLER_NAME + 1];
        snprintf(handler, sizeof(handler), "On%s", message->szMessage);
        int savedTop = 0;
        SafeCallBegin(&savedTop);
        // The handler receives the sender's state as a user pointer and then the data text. The
        // saved stack top around the call discards anything left behind.
        CallFunction(handler, 0, "ps", static_cast<void*>(message->pSender), message->szData);
        SafeCallEnd(savedTop);
        // Only the awaited name ends the wait; Active then continues with the body in the same
        // call. The name is compared before the message is deleted.
        if (m_nStatus == StatusRunWaitMsg && strcmp(message->szMessage, m_szWaitingMsg) == 0)
            m_nStatus = StatusRunMain;
        TMessage* next = message->pNext;
        delete message;
        message = next;
    }
}

void KStepLuaScript::ClearMessages()
{
    while (m_pMessages)
    {
        TMessage* next = m_pMessages->pNext;
        delete m_pMessages;
        m_pMessages = next;
    }
}

int KStepLuaScript::AddMessage(lua_State* sender, const char* message, const char* data)
{
    // A name whose handler name would not fit is refused like an empty one.
    if (!message || !message[0] || strlen(message) > MAX_HANDLER_NAME - 2)
        return 0;
    TMessage* entry = new (std::nothrow) TMessage{message, data, sender, nullptr};
    if (!entry)
        return 0;
    // Walking the address of each link reaches the end of the queue, so messages are delivered in
    // the order they were added and an empty queue needs no special case.
    TMessage** last = &m_pMessages;
    while (*last)
        last = &(*last)->pNext;
    *last = entry;
    return 1;
}

int KStepLuaScript::SendMessage(KStepLuaScript* target, const char* message, const char* data)
{
    if (!target)
        return 0;
    return target->AddMessage(m_LuaState, message, data);
}

// Moves to the line after the first Label("...") in the whole text, not just the body. The match
// is byte for byte, so a space inside the brackets prevents it. An unknown label leaves the
// position unchanged.
void KStepLuaScript::GotoLabel(const char* label)
{
    const char* text = static_cast<const char*>(m_Script.GetMemPtr());
    if (!text || !label || strlen(label) > MAX_LABEL_NAME)
        return;
    char pattern[MAX_LABEL_NAME + 16];
    int patternLen = snprintf(pattern, sizeof(pattern), "Label(\"%s\")", label);
    const int end = m_nBufLen - 1;
    for (int at = 0; at + patternLen <= end; ++at)
    {
        if (memcmp(text + at, pattern, patternLen) != 0)
            continue;
        const void* lineFeed = memchr(text + at + patternLen, '\n', end - (at + patternLen));
        m_nCurPos = lineFeed ? static_cast<int>(static_cast<const char*>(lineFeed) - text) + 1 : end;
        return;
    }
}

// With no line feed before it, the position goes to the start of the text.
void KStepLuaScript::PosUp()
{
    const char* text = static_cast<const char*>(m_Script.GetMemPtr());
    if (!text || m_nCurPos <= 2)
        return;
    // The byte just before the position is normally the line feed of the line last read, so the
    // search starts one byte earlier and stops at that line's start. In "ab\ncd\nef", position 6
    // goes back to 3.
    for (int at = m_nCurPos - 2; at > 0; --at)
    {
        if (text[at] == '\n')
        {
            m_nCurPos = at + 1;
            return;
        }
    }
    m_nCurPos = text[0] == '\n' ? 1 : 0;
}

int KStepLuaScript::GetNextLine(const unsigned char* text, char* line)
{
    if (!text || !line || m_nBufLen <= 0)
        return 0;
    const int end = m_nBufLen - 1;   // the zero byte ends the text
    int pos = m_nCurPos < 0 ? 0 : m_nCurPos > end ? end : m_nCurPos;
    // Empty lines are passed over, but a line holding just a carriage return is still returned.
    while (pos < end && text[pos] == '\n')
        ++pos;
    int start = pos;
    while (pos < end && text[pos] != '\n')
        ++pos;
    bool lineFeed = pos < end;
    int count = pos - start;
    // A carriage return before the line feed is copied but not counted against the limit:
    // "a=1\r\n" has count 4 and chars 3.
    int chars = lineFeed && count > 0 && text[pos - 1] == '\r' ? count - 1 : count;
    // Moved before the length check, so a line that is too long is passed and not read again.
    m_nCurPos = pos + 1;
    if (chars > kMaxLineChars)
    {
        line[0] = 0;
        return 0;
    }
    memcpy(line, text + start, count);
    // Text that stops without a line feed gets an ending here; 109 characters, these two bytes and
    // the terminator use all 112.
    if (!lineFeed)
    {
        memcpy(line + count, "\r\n", 2);
        count += 2;
    }
    line[count] = 0;
    return 1;
}

int KStepLuaScript::ExeLine(const char* line)
{
    if (!line || !m_LuaState)
        return 0;
    // Each line is a Lua chunk of its own, so a local variable is gone on the next line and a
    // block must open and close on one line.
    return lua_dostring(m_LuaState, line) == 0;
}

int KStepLuaScript::CheckLine(const char*)
{
    return 1;
}
