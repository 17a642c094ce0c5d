#pragma once

#include <windows.h>

#include "EngineApi.h"
#include "KTimer.h"

// Turns the polled DirectInput mouse state into engine messages: motion, hover after a rest of
// 500 ms, and the press, hold and release of both buttons, each with (x, y, key state).
class ENGINE_API KMouse
{
public:
    KMouse();
    ~KMouse();

    void UpdateState();
    void GetPos(POINT& pos) const
    {
        pos.x = m_nX;
        pos.y = m_nY;
    }
    void SetPos(const POINT& pos)
    {
        m_nX = pos.x;
        m_nY = pos.y;
    }
    void SetWorkingMode(unsigned char mode) { m_byWorkingMode = mode; }
    void SetWorkingRect(const RECT& rect) { m_rcWorking = rect; }
    void SetKeyState(unsigned char state) { m_byKeyState = state; }

    // Mode 1 follows the system cursor; mode 0 moves by the device's motion inside the working rectangle.
    enum : unsigned char { MODE_RELATIVE = 0, MODE_CURSOR = 1 };

private:
    void UpdateButton(unsigned char state, unsigned char& last, int up, int down, int hold);
    void Send(int id);

    RECT          m_rcWorking;
    unsigned char m_byWorkingMode;
    int           m_nX;
    int           m_nY;
    unsigned char m_byLeftButton;
    unsigned char m_byRightButton;
    unsigned char m_byKeyState;
    KTimer        m_HoverTimer;
    int           m_bHoverArmed;

    KMouse(const KMouse&) = delete;
    KMouse& operator=(const KMouse&) = delete;
};

ENGINE_API extern KMouse* g_pMouse;
