#pragma once

// The automatic-play windows of the user interface as the core sees them: a recording client
// callback that answers the core's window questions (CORENOTIFY_AUTOPLAY_QUERY) at once, through
// the core shell's answer operation, as the game program's windows do. Which windows are open is
// the test's to say; the closing questions close them.
//
//   tq::AutoPlayWindows windows(g_CoreShell);
//   g_pClientCallback = &windows;
//   windows.bShopOpen = true;            // the shop window stands open
//   ... frames of automatic play ...
//   windows.Queries()                    // the questions asked, in order
#include <vector>

#include "RecordingClientCallback.h"

class iCoreShell;

namespace tq
{
class AutoPlayWindows : public RecordingClientCallback
{
public:
    explicit AutoPlayWindows(iCoreShell& core) : m_Core(core) {}

    void OnCoreNotify(unsigned uId, intptr_t p1, intptr_t p2) override;

    // The questions asked since the last Clear, by their query codes.
    std::vector<int> Queries() const;

    bool bDialogOpen = false;
    bool bShopOpen = false;
    bool bStorageOpen = false;
    // The quest chain's windows: the reward window's and the hand-in window's answers (1 open),
    // the rewards whose choice closes the reward window, what the hand-in box holds.
    int nRewardWindow = 0;
    int nGiveWindow = 0;
    std::vector<int> offeredRewards;
    int nGiveContent = 0;

private:
    void Answer(int nValue, int nAnswer);

    iCoreShell& m_Core;
};
}
