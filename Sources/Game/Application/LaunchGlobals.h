#pragma once

// What the launcher hands over on the command line: the size of the game area in pixels, which
// the windows lay themselves out against and the tips flip at.
extern int g_nScreenWidth;
extern int g_nScreenHeight;
