/*
 * Plays the user interface's part for the core's automatic play. Each notification is recorded by
 * the base class, and window questions are then answered from the public fields by calling back
 * into the core before OnCoreNotify returns. Closing questions change those same fields, so later
 * answers reflect them.
 */
#include "AutoPlayWindows.h"

#include <algorithm>

#include "AutoPlayQuery.h"
#include "CoreNotify.h"
#include "CoreOperations.h"
#include "iCoreShell.h"

namespace tq
{
void AutoPlayWindows::OnCoreNotify(unsigned uId, intptr_t p1, intptr_t p2)
{
    RecordingClientCallback::OnCoreNotify(uId, p1, p2);
    if (uId != CORENOTIFY_AUTOPLAY_QUERY)
        return;
    switch (static_cast<int>(p2))
    {
    // Clears the hand-in and reward windows as well as the three flags, then reports the step
    // reset to the core.
    case APQ_CLOSE_DIALOGS:
        bDialogOpen = bShopOpen = bStorageOpen = false;
        nRewardWindow = nGiveWindow = 0;
        Answer(0, APA_STEP_RESET);
        break;
    case APQ_CLOSE_NPC_DIALOG:
        bDialogOpen = false;
        Answer(0, APA_STEP_RESET_B);
        break;
    case APQ_CLOSE_STORAGE:
        bStorageOpen = false;
        break;
    case APQ_NPC_DIALOG_OPEN:
        Answer(bDialogOpen, APA_DIALOG_OPEN);
        break;
    case APQ_SHOP_OPEN:
        Answer(bShopOpen, APA_SHOP_OPEN);
        break;
    case APQ_STORAGE_OPEN:
        Answer(bStorageOpen, APA_STORAGE_OPEN);
        break;
    case APQ_REWARD_WINDOW_OPEN:
        Answer(nRewardWindow, APA_REWARD_WINDOW_OPEN);
        break;
    case APQ_HAND_IN_WINDOW_OPEN:
        Answer(nGiveWindow, APA_HAND_IN_WINDOW_OPEN);
        break;
    case APQ_CHOOSE_REWARD:
        // p1 carries the chosen reward. One that was not offered leaves the window open, so the
        // next APQ_REWARD_WINDOW_OPEN still answers 1.
        if (std::find(offeredRewards.begin(), offeredRewards.end(), static_cast<int>(p1)) != offeredRewards.end())
            nRewardWindow = 0;
        break;
    case APQ_HAND_IN_CONTENT:
        Answer(nGiveContent, APA_GIVE_CONTENT);
        break;
    default:
        break;
    }
}

std::vector<int> AutoPlayWindows::Queries() const
{
    std::vector<int> queries;
    for (const RecordedCall& call : Notices(CORENOTIFY_AUTOPLAY_QUERY))
        queries.push_back(static_cast<int>(call.n[2]));
    return queries;
}

void AutoPlayWindows::Answer(int nValue, int nAnswer)
{
    m_Core.OperationRequest(COP_AUTOPLAY_ANSWER, nValue, nAnswer, 0);
}
}
