#pragma once

// The picture of a short effect that its window plays once on demand (a breakthrough, a craft):
// the owner shows it, sets its frame, steps it with NextFrame, reads the frame and hides it again.
// It has the picture's layout keys and nothing of its own.
#include "KWndImage.h"

class KGetFrameImage : public KWndImage
{
};
