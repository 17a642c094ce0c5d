#pragma once

#include <windows.h>

#include <atomic>

#include "EngineApi.h"
#include "KAviFile.h"
#include "KVideo.h"

// A video of an AVI file decoded by the outside decoder "mp4lib.dll". The playback thread reads and
// decodes the frames; the pictures reach the canvas on the thread that opened the video, through a
// window of the video's own: its message loop draws them, and the end of the frames is posted there
// too. Open, Play and Close belong to that thread.
class ENGINE_API KMp4Video : public KVideo
{
public:
    KMp4Video();
    ~KMp4Video();

    int  Open(const char* fileName) override;
    void Close() override;
    void Rewind() override;
    void Seek(int percent) override;
    int  NextFrame() override;

    // Messages to the video's window; none of them reaches the main window.
    enum
    {
        WM_VIDEO_FRAME = WM_APP + 1,   // a decoded picture waits to be drawn
        WM_VIDEO_END = WM_APP + 2,     // the last frame has been handled
    };
    int IsEndMessage(const MSG& message) const;

protected:
    // Draws the last decoded picture at the playing position and presents the canvas.
    void DrawFrame();

private:
    int  DivXInit();
    int  DivXDecode(int render);
    void DivXExit();
    int  CreateFrameWindow();
    void DestroyFrameWindow();
    static LRESULT CALLBACK FrameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    KAviFile         m_AviFile;
    unsigned long    m_uDecoder;      // 0: none
    HWND             m_hFrameWindow;
    std::atomic<int> m_bFramePosted;  // a WM_VIDEO_FRAME is on its way
};
