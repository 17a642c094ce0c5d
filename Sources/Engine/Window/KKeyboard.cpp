/*
 * Compares each keyboard poll with the state last reported and queues a message for every
 * difference or key still held, within the reported ranges. Keys outside them can still be queried
 * through IsDown.
 */
#include "KKeyboard.h"

#include <cstring>

#include "KDirectInput.h"
#include "KMessage.h"

namespace
{
struct KKeyRange
{
    int nFirst;
    int nLast;
};

// The key codes that produce messages: Escape to F12, and keypad Enter to the right Windows key.
const KKeyRange kReportedKeys[] = {{1, 88}, {156, 220}};

struct KFuncKey
{
    int           nLeft;
    int           nRight;
    unsigned char uFlag;
};

const KFuncKey kFuncKeys[] = {
    {42, 54, KKeyboard::FUNC_SHIFT},
    {29, 157, KKeyboard::FUNC_CTRL},
    {56, 184, KKeyboard::FUNC_ALT},
};

bool IsKeyDown(unsigned char state)
{
    return (state & 0x80) != 0;
}
}

KKeyboard::KKeyboard() : m_FuncKey(0)
{
    memset(m_KeyState, 0, sizeof(m_KeyState));
    memset(m_LastState, 0, sizeof(m_LastState));
    g_pKeyboard = this;
}

KKeyboard::~KKeyboard()
{
    if (g_pKeyboard == this)
        g_pKeyboard = nullptr;
}

void KKeyboard::UpdateState()
{
    unsigned char state[KEY_COUNT];
    // A failed poll changes nothing: keys keep their old state and no messages are sent.
    if (!g_pDirectInput || !g_pDirectInput->GetKeyboardState(state))
        return;
    memcpy(m_KeyState, state, sizeof(m_KeyState));
    // The flags are complete before any message goes out. If key 30 and left Shift (42) go down in
    // the same poll, the message for 30 already carries FUNC_SHIFT.
    m_FuncKey = 0;
    for (const KFuncKey& funcKey : kFuncKeys)
        if (IsKeyDown(m_KeyState[funcKey.nLeft]) || IsKeyDown(m_KeyState[funcKey.nRight]))
            m_FuncKey |= funcKey.uFlag;
    for (const KKeyRange& range : kReportedKeys)
    {
        for (int key = range.nFirst; key <= range.nLast; ++key)
        {
            if (m_KeyState[key] != m_LastState[key])
            {
                g_SendMessage(IsKeyDown(m_KeyState[key]) ? KMSG_KEY_DOWN : KMSG_KEY_UP, key, m_FuncKey, 0);
                m_LastState[key] = m_KeyState[key];
            }
            else if (IsKeyDown(m_KeyState[key]))
                g_SendMessage(KMSG_KEY_HOLD, key, m_FuncKey, 0);
        }
    }
}
