#pragma once

// Automatic play asks the user interface with CORENOTIFY_AUTOPLAY_QUERY (value, query) and the user
// interface answers before it returns with operation 69 (value, answer).

// p2 of the query notification.
enum AUTOPLAY_QUERY
{
    APQ_CLOSE_DIALOGS = 0,        // close every window; answer (0, APA_STEP_RESET)
    APQ_CLOSE_NPC_DIALOG = 1,     // p1 the quest step; answer (0, APA_STEP_RESET_B) once hidden
    APQ_CLOSE_STORAGE = 2,
    APQ_CHECK_QUEST_WINDOWS = 3,  // answer APA_REWARD_SHOWN, APA_HAND_IN_SHOWN or APA_CLOSED
    APQ_NPC_DIALOG_OPEN = 7,      // answer (shown, APA_DIALOG_OPEN)
    APQ_REWARD_WINDOW_OPEN = 9,
    APQ_HAND_IN_WINDOW_OPEN = 10,
    APQ_SHOP_OPEN = 11,
    APQ_STORAGE_OPEN = 12,
    APQ_CHOOSE_REWARD = 13,       // p1 the reward index
    APQ_HAND_IN_CONTENT = 14,     // answer (the give box's count, APA_GIVE_CONTENT)
    APQ_CONFIRM_HAND_IN = 15,
    APQ_QUEST_SWITCH = 16,        // p1 the state
    APQ_FULL_BAG_BOX = 100,       // p1 the check box's state
};

// p2 of operation 69; other values do nothing.
enum AUTOPLAY_ANSWER
{
    APA_STEP_RESET = 0,           // quest sub-step := 0
    APA_STEP_RESET_B = 1,         // quest sub-step := 0
    APA_REWARD_SHOWN = 4,         // quest step 4, sub-step 0
    APA_HAND_IN_SHOWN = 5,        // quest step 6, sub-step 0
    APA_CLOSED = 6,               // sub-step 4
    APA_DIALOG_OPEN = 7,          // the flags := p1
    APA_REWARD_WINDOW_OPEN = 9,
    APA_HAND_IN_WINDOW_OPEN = 10,
    APA_SHOP_OPEN = 11,
    APA_STORAGE_OPEN = 12,
    APA_GIVE_CONTENT = 14,        // the give-box content := p1
};
