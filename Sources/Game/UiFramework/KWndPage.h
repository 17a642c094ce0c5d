#pragma once

// The base of the pages of a page set: a picture that hands mouse and button messages up to its
// parent, so that dragging a page drags the whole set and the set sees the clicks of buttons the
// page does not handle itself.
#include "KWndImage.h"

class KWndPage : public KWndImage
{
public:
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
};
