#pragma once

// How the software renderer lays out the pixels of its 32-bit images, which follows the display:
// 8-8-8-8 on a 32-bit display, else an alpha byte over a 16-bit colour of the display's format.
// The 16-bit codes are those of KImageLockInfo::format.
enum IMAGE_PIXEL_FORMAT
{
    IMAGE_PIXELS_555 = 1,
    IMAGE_PIXELS_565 = 2,
    IMAGE_PIXELS_8888 = 3,
};

// The layout for the engine's DirectDraw object as it is now: 5-5-5 only for a 16-bit display
// whose colour mask is 0x7FFF, 5-6-5 for any other 16-bit display (and without a display).
int g_DisplayImageFormat();
