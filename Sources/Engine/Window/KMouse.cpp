/*
 * Each UpdateState call polls DirectInput once, settles the new position, then sends motion or
 * hover and after that the button messages, so a press carries the position of the same poll. The
 * hover flag, its timer and the last button bytes carry over between calls, so hover and hold
 * depend on regular polling.
 */
#include "KMouse.h"

#include "KDirectInput.h"
#include "KMessage.h"
#include "KWin32App.h"

namespace
{
const int kHoverRestMs = 500;

bool IsButtonDown(unsigned char state)
{
    return (state & 0x80) != 0;
}

// Device motion counts double in relative mode; the sum is taken wide so that no motion overflows.
int MoveWithin(int position, long motion, long low, long high)
{
    long long moved = static_cast<long long>(position) + 2LL * motion;
    if (moved > high)
        moved = high;
    // The low bound is tested last and wins if the bounds cross. With position 100, motion -70 and
    // low 0, the sum 100 - 140 = -40 becomes 0.
    if (moved < low)
        moved = low;
    return static_cast<int>(moved);
}
}

KMouse::KMouse()
    : m_rcWorking{0, 0, 0, 0},
      m_byWorkingMode(MODE_CURSOR),
      m_nX(0),
      m_nY(0),
      m_byLeftButton(0),
      m_byRightButton(0),
      m_byKeyState(0),
      m_bHoverArmed(0)
{
    g_pMouse = this;
}

KMouse::~KMouse()
{
    if (g_pMouse == this)
        g_pMouse = nullptr;
}

void KMouse::Send(int id)
{
    g_SendMessage(id, m_nX, m_nY, m_byKeyState);
}

void KMouse::UpdateButton(unsigned char state, unsigned char& last, int up, int down, int hold)
{
    if (state != last)
    {
        Send(IsButtonDown(state) ? down : up);
        last = state;
    }
    else if (IsButtonDown(state))
        Send(hold);
}

void KMouse::UpdateState()
{
    long          motionX = 0;
    long          motionY = 0;
    unsigned char left    = 0;
    unsigned char right   = 0;
    if (!g_pDirectInput || !g_pDirectInput->GetMouseState(&motionX, &motionY, &left, &right))
        return;

    if (m_byWorkingMode == MODE_CURSOR)
    {
        POINT cursor;
        GetCursorPos(&cursor);
        g_ScreenToClient(&cursor);
        m_nX = cursor.x;
        m_nY = cursor.y;
    }
    else
    {
        m_nX = MoveWithin(m_nX, motionX, m_rcWorking.left, m_rcWorking.right);
        m_nY = MoveWithin(m_nY, motionY, m_rcWorking.top, m_rcWorking.bottom);
    }

    // Motion is judged by the device, not by comparing positions, so pushing against the
    // rectangle's edge still sends a move.
    if (motionX || motionY)
    {
        m_bHoverArmed = 0;
        Send(KMSG_MOUSE_MOVE);
    }
    else if (!m_bHoverArmed)
    {
        m_bHoverArmed = 1;
        m_HoverTimer.Start();
    }
    else if (m_HoverTimer.Passed(kHoverRestMs))
    {
        // Disarming lets the next quiet poll start the timer again, so a mouse left at rest
        // reports hover repeatedly.
        m_bHoverArmed = 0;
        Send(KMSG_MOUSE_HOVER);
    }

    UpdateButton(left, m_byLeftButton, KMSG_LBUTTON_UP, KMSG_LBUTTON_DOWN, KMSG_LBUTTON_HOLD);
    UpdateButton(right, m_byRightButton, KMSG_RBUTTON_UP, KMSG_RBUTTON_DOWN, KMSG_RBUTTON_HOLD);
}
