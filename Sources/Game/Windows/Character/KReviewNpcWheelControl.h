#pragma once

// A control of the NPC appearance browser that hands the mouse wheel to its window, so that the
// wheel turns the pages wherever the cursor stands; everything else is the control's own.
#include <cstdint>

#include "KWndWindow.h"

// The mouse-wheel window message (WM_MOUSEWHEEL).
const unsigned int REVIEW_NPC_WHEEL_MESSAGE = 0x020A;

template <class T>
class KReviewNpcWheelControl : public T
{
public:
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        if (uMsg == REVIEW_NPC_WHEEL_MESSAGE && this->m_pParent)
            return this->m_pParent->WndProc(uMsg, wParam, lParam);
        return T::WndProc(uMsg, wParam, lParam);
    }
};
