// Owns the DirectInput object and its mouse and keyboard devices, and reads their current state on
// request. Init creates the object and then both devices; Exit releases them in the opposite
// order. A failed read tries to acquire the device again and reports 0, so a device lost with the
// window's focus comes back through later polling without any focus handling here.
#define DIRECTINPUT_VERSION 0x0800
#include "KDirectInput.h"

#include <windows.h>

#include <dinput.h>

#include "Diagnostics.h"
#include "KWin32App.h"

namespace
{
// Both levels deliver input only while the window is in front. They differ in whether other
// programs can hold the device at the same time.
const DWORD kSharedLevel    = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;
const DWORD kExclusiveLevel = DISCL_EXCLUSIVE | DISCL_FOREGROUND;

// Creates a device with its data format and cooperative level and acquires it. An acquisition
// refused now (the window is not in front) is retried by the next failed state read.
HRESULT OpenDevice(IDirectInput8A* input, REFGUID device, const DIDATAFORMAT* format, IDirectInputDevice8A** out)
{
    // After a later step fails, the created device stays in *out, and the caller has to release
    // it. The format must be set before Acquire, which otherwise fails.
    HRESULT result = input->CreateDevice(device, out, nullptr);
    if (FAILED(result))
        return result;
    result = (*out)->SetDataFormat(format);
    if (SUCCEEDED(result))
        result = (*out)->SetCooperativeLevel(g_GetMainHWnd(), kSharedLevel);
    if (SUCCEEDED(result))
        (*out)->Acquire();
    return result;
}

// Taking the pointer by reference lets it be cleared here, so a second call does nothing.
void ReleaseDevice(IDirectInputDevice8A*& device)
{
    if (!device)
        return;
    device->Unacquire();
    device->Release();
    device = nullptr;
}

// Returns 0 so that a caller can report an error and return its own failure in one statement.
int Failed(HRESULT result, const char* message)
{
    g_DIError(static_cast<int>(result));
    g_MessageBox("%s", message);
    return 0;
}
}

KDirectInput::KDirectInput() : m_pDirectInput(nullptr), m_pMouse(nullptr), m_pKeyboard(nullptr)
{
    g_pDirectInput = this;
}

KDirectInput::~KDirectInput()
{
    if (m_pDirectInput || m_pMouse || m_pKeyboard)
        Exit();
    if (g_pDirectInput == this)
        g_pDirectInput = nullptr;
}

int KDirectInput::Init()
{
    if (m_pDirectInput)
        Exit();
    HRESULT result = DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                        reinterpret_cast<void**>(&m_pDirectInput), nullptr);
    if (FAILED(result))
    {
        m_pDirectInput = nullptr;
        return Failed(result, "DirectInput : DirectInputCreate() Failed");
    }
    // The DirectInput object stays alive when this fails; the next Init or the destructor sees the
    // pointer and calls Exit.
    if (!CreateDevices())
        return 0;
    g_DebugLog("DirectInput init ok");
    return 1;
}

int KDirectInput::CreateDevices()
{
    HRESULT result = OpenDevice(m_pDirectInput, GUID_SysMouse, &c_dfDIMouse, &m_pMouse);
    if (FAILED(result))
    {
        ReleaseDevice(m_pMouse);
        return Failed(result, "DirectInput : CreateMouseDevice() Failed");
    }
    result = OpenDevice(m_pDirectInput, GUID_SysKeyboard, &c_dfDIKeyboard, &m_pKeyboard);
    if (FAILED(result))
    {
        ReleaseDevice(m_pKeyboard);
        return Failed(result, "DirectInput : CreateKeyboardDevice() Failed");
    }
    return 1;
}

void KDirectInput::Exit()
{
    ReleaseDevice(m_pMouse);
    ReleaseDevice(m_pKeyboard);
    if (m_pDirectInput)
    {
        m_pDirectInput->Release();
        m_pDirectInput = nullptr;
    }
    g_DebugLog("DirectInput release ok");
}

int KDirectInput::GetKeyboardState(unsigned char* state)
{
    if (!m_pKeyboard || !state)
        return 0;
    if (FAILED(m_pKeyboard->GetDeviceState(256, state)))
    {
        // The caller gets 0 even if this succeeds; fresh data comes with the next call.
        m_pKeyboard->Acquire();
        return 0;
    }
    return 1;
}

int KDirectInput::GetMouseState(long* motionX, long* motionY, unsigned char* left, unsigned char* right)
{
    if (!m_pMouse)
        return 0;
    DIMOUSESTATE state = {};
    if (FAILED(m_pMouse->GetDeviceState(sizeof(state), &state)))
    {
        m_pMouse->Acquire();
        return 0;
    }
    // Null pointers are allowed for values the caller does not want. The motion is consumed by the
    // read all the same.
    if (motionX)
        *motionX = state.lX;
    if (motionY)
        *motionY = state.lY;
    if (left)
        *left = state.rgbButtons[0];
    if (right)
        *right = state.rgbButtons[1];
    return 1;
}

int KDirectInput::SetMouseBehavior(int exclusive)
{
    if (!m_pMouse)
        return 0;
    // An acquired device refuses a new cooperative level.
    m_pMouse->Unacquire();
    HRESULT result = m_pMouse->SetCooperativeLevel(g_GetMainHWnd(), exclusive ? kExclusiveLevel : kSharedLevel);
    // Done before the result is checked, so the mouse goes back to work even when the new level
    // was refused.
    m_pMouse->Acquire();
    if (FAILED(result))
    {
        g_DIError(static_cast<int>(result));
        return 0;
    }
    return 1;
}
