#pragma once

#include "EngineApi.h"

// A message of the engine's own input queue, fed by KKeyboard and KMouse.
struct KMessage
{
    int nId;
    int nParam1;
    int nParam2;
    int nParam3;
};

// Message ids: keys carry (key code, function-key flags, 0), the mouse (x, y, key state).
enum
{
    KMSG_KEY_UP       = 11,
    KMSG_KEY_DOWN     = 12,
    KMSG_KEY_HOLD     = 13,
    KMSG_LBUTTON_UP   = 21,
    KMSG_LBUTTON_DOWN = 22,
    KMSG_LBUTTON_HOLD = 23,
    KMSG_RBUTTON_UP   = 24,
    KMSG_RBUTTON_DOWN = 25,
    KMSG_RBUTTON_HOLD = 26,
    KMSG_MOUSE_MOVE   = 27,
    KMSG_MOUSE_HOVER  = 28,
};

constexpr int KMSG_QUEUE_CAPACITY = 100;

// The queue is a stack: the message read first is the newest. When it is full, new messages are dropped.
ENGINE_API void g_SendMessage(int id, int param1, int param2, int param3);
ENGINE_API int  g_GetMessage(KMessage& message);
ENGINE_API int  g_PeekMessage(KMessage& message);
ENGINE_API void g_ClearMessage();
