#pragma once

// A skill taken onto the cursor from a skill box (the player bar's hand skills, the skill picker,
// the skill sheet), so that it can be put into a quick-use box.

enum SKILL_TAKE_OUT
{
    STO_HELD,          // the skill is on the cursor; a skill held before gave way to it
    STO_ITEM_HELD,     // a carried item stays on the cursor: nothing happened
    STO_REFUSED,       // the core does not let the skill go
};

SKILL_TAKE_OUT g_TakeOutSkill(int nSkillId);
