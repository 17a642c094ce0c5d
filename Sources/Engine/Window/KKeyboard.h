#pragma once

#include "EngineApi.h"

// Turns the polled DirectInput key states into engine messages: 12 pressed, 13 still down,
// 11 released, each with the key code and the function-key flags.
class ENGINE_API KKeyboard
{
public:
    KKeyboard();
    ~KKeyboard();

    void          UpdateState();
    int           IsDown(int key) const { return key >= 0 && key < KEY_COUNT && m_KeyState[key] ? 1 : 0; }
    unsigned char GetFuncKey() const { return m_FuncKey; }

    enum { KEY_COUNT = 256 };
    enum : unsigned char { FUNC_SHIFT = 1, FUNC_CTRL = 2, FUNC_ALT = 4 };

private:
    unsigned char m_KeyState[KEY_COUNT];
    unsigned char m_LastState[KEY_COUNT];
    unsigned char m_FuncKey;

    KKeyboard(const KKeyboard&) = delete;
    KKeyboard& operator=(const KKeyboard&) = delete;
};

ENGINE_API extern KKeyboard* g_pKeyboard;
