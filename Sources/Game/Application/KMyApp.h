#pragma once

// The game program's application object on the engine's application base: its GameInit brings up
// packages, chat filter, renderer, user interface, the logic library's core shell, sound and
// network in a fixed order; its GameLoop pumps the network, runs the logic at 18 frames a second,
// paints as often as the window's state allows and waits for the next thing that is due; GameExit
// takes everything down again. A failed start leaves its error for Error_Box.
#include <optional>

#include "KDirectSound.h"
#include "KFramePacer.h"
#include "KInlinePicSink.h"
#include "KMp3Music.h"
#include "KPakList.h"
#include "KTimer.h"
#include "KWin32App.h"

class iCoreShell;
class iRepresentShell;

// The logic library's entry (CoreGetShell); the program sets it before the start, a test puts a
// fake core here.
extern iCoreShell* (*g_pfnCoreGetShell)(int bIs3D);
// The renderer factories of the start, Direct3D's tried first; a test puts its own here.
extern iRepresentShell* (*g_pfnCreateRepresentShell3)();
extern iRepresentShell* (*g_pfnCreateRepresentShell2)();
// Whether the renderer in use is the Direct3D one; the answer is kept in g_bRepresent3D for the
// windows, which cannot ask the program.
bool g_IsRepresent3D();
// The state of a key as GetAsyncKeyState gives it (the space key of the main loop).
extern short (*g_pfnAppKeyState)(int nKey);

class KMyApp : public KWin32App
{
public:
    int  GameInit(int nWidth, int nHeight, int nParam) override;
    int  GameLoop() override;
    int  GameExit() override;
    int  HandleInput(unsigned int uMsg, unsigned long long wParam, long long lParam) override;
    // The game area keeps the size it was started with.
    void UpdateSizeCanvas(int nWidth, int nHeight) override;

    void SetWindowTitle(const char* pszTitle);
    // The logic frames since the frame timer started.
    unsigned GetLogicFrames() const { return m_uLogicFrames; }

private:
    int  InitRenderer(int nWidth, int nHeight, int nParam);
    // Fails with error code 4 and the failed step as its source.
    int  FailStep(const char* pszStep);
    // The window commands of outside programs; false to end the program.
    bool RunPendingCommand();
    void SendMainLoopOperation();
    void WatchGameLink();
    // false when the user interface ended the program.
    bool RunLogicFrames(unsigned long uElapsed);
    void Paint(unsigned long uElapsed);
    void Wait(unsigned long uElapsed);

    KMp3Music       m_TitleMusic;
    KDirectSound    m_DirectSound;
    KTimer          m_FrameTimer;
    unsigned        m_uLogicFrames = 0;
    std::optional<KInlinePicSink> m_InlinePicSink;   // from GameInit to GameExit
    KPakList        m_PakList;

    // The loop's state between passes.
    KFramePacer   m_Pacer;
    bool          m_bFirstPass = true;
    unsigned      m_uTotalFrames = 0;   // every logic frame run, for the paint's overlay
    unsigned      m_uLoops = 0;
    unsigned      m_uPaints = 0;
    unsigned long m_uLastStatusLine = 0;
};
