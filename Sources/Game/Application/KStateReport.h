#pragma once

// What the client shows and holds, for a test that drives it from outside as a player would: on
// exactly when TQ_STATE_REPORT is "1" (decided once at the start), the main loop rewrites the file
// "%TEMP%\TQ-state-<process id>.txt" five times a second with one line "<key> <value>" per fact
// (UTF-8; a key may stand on several lines): the front screen's and the world's windows and their
// places, the message box's and the status window's texts, the role choices, the map, the player's
// values, money, skills and things.
// It reads and never changes anything. Main thread only.
class KStateReport
{
public:
    static void Start();
    // Writes the file when its time has come.
    static void Update();
};
