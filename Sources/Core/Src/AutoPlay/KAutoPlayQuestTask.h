#pragma once

// The player's task values through which the server keeps the quest chain's state; the packed
// ones read as nine decimal digits, counted from the left.
enum KQuestTask
{
    QUEST_TASK_FRAGMENTS = 9,
    QUEST_TASK_START = 15,       // the start value of the progress
    QUEST_TASK_DATA = 16,        // map and pieces, target level, or the attribute and its range
    QUEST_TASK_GOAL = 17,
    QUEST_TASK_HELD = 18,        // 1 held, 2 an equipment search, 7..8 the type or index, 9 by index
    QUEST_TASK_CHAIN = 19,
    QUEST_TASK_DONE_TODAY = 31,  // digits 1..3
    QUEST_TASK_RESETS = 71,      // the resets used today, a plain number
    QUEST_TASK_FORTUNE = 211,
};

// Digits 7..8 of the held quest.
enum KQuestType
{
    QUEST_TYPE_NONE = 0,
    QUEST_TYPE_FORTUNE = 2,
    QUEST_TYPE_EXPERIENCE = 4,
    QUEST_TYPE_MONEY = 5,
    QUEST_TYPE_MAP_PIECES = 6,
    QUEST_TYPE_SECRET_PIECES = 7,
};

// The steps of the chain.
enum KQuestStep
{
    QUEST_STEP_START = 0,
    QUEST_STEP_ACCEPT = 1,
    QUEST_STEP_WORK = 2,
    QUEST_STEP_CHECK_DONE = 3,
    QUEST_STEP_REWARD = 4,
    QUEST_STEP_NOT_ACCEPTED = 5,
    QUEST_STEP_HAND_IN = 6,
    QUEST_STEP_FETCH = 7,
    QUEST_STEP_DAY_DONE = 8,
    QUEST_STEP_FINISH = 9,
    QUEST_STEP_UNLIMITED_CHEST = 10,
    QUEST_STEP_CLOSE_NOTICE = 11,
};
