#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "KCanvas.h"
#include "KDirectDraw.h"

class KMp4Video;

namespace video
{
// The game folder is the test program's, where the stand-in mp4lib.dll lies.
void UseProgramFolderAsRoot();

// A main window with a windowed display device and a canvas of the given size.
class Desktop
{
public:
    Desktop(int width, int height);
    ~Desktop();
    HWND Window() const { return m_hWindow; }
    bool Started() const { return m_bStarted; }
    KCanvas& Canvas() { return m_Canvas; }

private:
    HWND        m_hWindow;
    KDirectDraw m_Device;
    KCanvas     m_Canvas;
    bool        m_bStarted;
};

// Dispatches this thread's messages until the video's end notice arrives; false after 20 s.
bool DispatchUntilEnd(const KMp4Video& video);

// The canvas pixel at (x, y) as red, green and blue, on a 16- or 32-bit canvas.
void CanvasRgb(KCanvas& canvas, int x, int y, int rgb[3]);
}
