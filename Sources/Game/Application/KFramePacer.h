#pragma once

// The main loop's pace: the logic runs 18 frames a second of frame-timer time whatever the paint
// does, the paint is capped by the window's state, and between passes the loop waits for input
// until the next frame or paint is due, never longer than 10 ms.

const unsigned LOGIC_FRAMES_PER_SECOND = 18;
// A backlog of more frames (100 s) is not caught up.
const unsigned LOGIC_BACKLOG_LIMIT = 1800;
const unsigned LOOP_WAIT_LIMIT_MS = 10;

// The logic frames due after this many milliseconds of the frame timer.
unsigned g_LogicFramesDue(unsigned long uElapsedMs);
// The frame counter after one frame: a backlog beyond the limit is dropped after that frame.
unsigned g_NextLogicFrame(unsigned uCounter, unsigned uDue);

// The window's state for the paint: in front, behind another program's window, hidden or minimised.
enum WINDOW_PAINT_STATE
{
    WPS_FOREGROUND = 0,
    WPS_BACKGROUND = 1,
    WPS_HIDDEN = 2,
    WPS_COUNT,
};
int g_WindowPaintState(bool bVisible, bool bMinimised, bool bForeground);

// Paints a second per window state; 0 paints nothing in that state.
struct KFrameLimits
{
    int nPerState[WPS_COUNT];
};
// From section "Render" of the settings file (a full path; null gives the defaults): "TargetFPS"
// 9..144 (60), "BackgroundFPS" 1..144 (9), "MinimizedFPS" 0..30 (0); a value out of range gives the
// default.
KFrameLimits g_ReadFrameLimits(const char* pszConfigFile);
struct KRenderFpsConfig;
// The limits of the process's frame-limit record, which the options window changes while the
// loop runs.
KFrameLimits g_FrameLimitsOf(const KRenderFpsConfig& config);

class KFramePacer
{
public:
    void SetLimits(const KFrameLimits& limits) { m_Limits = limits; }
    int  GetLimit() const { return m_nLimit; }
    // Whether a paint is due now; a yes takes the current paint slot. A change of the state or of
    // its limit paints at once.
    bool PaintDue(int nState, unsigned long uElapsedMs);
    // How long the loop may wait for input after this pass: until the next logic frame or paint
    // slot, at most LOOP_WAIT_LIMIT_MS.
    unsigned Wait(unsigned uLogicCounter, unsigned long uElapsedMs) const;

private:
    unsigned Slot(unsigned long uElapsedMs) const;

    KFrameLimits m_Limits = {{60, 9, 0}};
    int          m_nState = -1;   // none before the first pass
    int          m_nLimit = 0;
    bool         m_bPainted = false;
    unsigned     m_uLastSlot = 0;
};
