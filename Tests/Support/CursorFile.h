#pragma once

// Cursor files for tests of the cursor slots: a 32 x 32 two-colour cursor (.cur) with its hot
// spot, its image rows filled with the pattern byte, so that cursors of different patterns differ.
#include <string>

namespace tq
{
std::string CursorFileBytes(int nHotX, int nHotY, unsigned char cPattern);
}
