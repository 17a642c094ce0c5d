#pragma once

#include "EngineApi.h"

struct IDirectInput8A;
struct IDirectInputDevice8A;

// The DirectInput 8 object with the system mouse and keyboard of the main window, polled by
// KKeyboard and KMouse.
class ENGINE_API KDirectInput
{
public:
    KDirectInput();
    ~KDirectInput();

    int  Init();
    void Exit();
    // 256 bytes, one per key code, bit 7 set while down.
    int  GetKeyboardState(unsigned char* state);
    // Relative motion since the last read and the first two button bytes.
    int  GetMouseState(long* motionX, long* motionY, unsigned char* left, unsigned char* right);
    int  SetMouseBehavior(int exclusive);

private:
    int CreateDevices();

    IDirectInput8A*       m_pDirectInput;
    IDirectInputDevice8A* m_pMouse;
    IDirectInputDevice8A* m_pKeyboard;

    KDirectInput(const KDirectInput&) = delete;
    KDirectInput& operator=(const KDirectInput&) = delete;
};

ENGINE_API extern KDirectInput* g_pDirectInput;
