#pragma once

// What the rest of the core asks of one skill at one level.
class ISkill
{
public:
    virtual ~ISkill() {}
    virtual int GetSkillId() = 0;
    virtual const char* GetSkillName() = 0;   // TCVN3
    virtual int GetSkillStyle() = 0;
};
