#pragma once

// What the rest of the core asks of one skill at one level. The slots keep this order: the
// descriptions, the NPC code and the tests call through it.
class ISkill
{
public:
    virtual ~ISkill() {}
    virtual int GetSkillId() const = 0;
    virtual const char* GetSkillName() const = 0;   // TCVN3
    virtual int GetSkillStyle() const = 0;
    // Fills the level's attribute lists from the skill's level script; see KSkill.
    virtual int LoadLevelData(int nLevel, int nRow) = 0;
    // 1 when NPC nNpc may cast the skill at (param1, param2): -1 and an NPC, or a map point.
    virtual int CanCast(int nNpc, int* pnParam1, int* pnParam2) = 0;
    virtual int GetSkillCostType() const = 0;
    virtual int GetSkillCost(int nNpc) const = 0;
    virtual int IsTargetOnly() const = 0;
    virtual int IsTargetEnemy() const = 0;
    virtual int IsTargetAlly() const = 0;
    virtual int IsTargetObj() const = 0;
    virtual int IsTargetNoNpc() const = 0;
    virtual int IsTargetSelf() const { return 0; }
    virtual int IsAura() const { return 0; }
    virtual int IsUseAR() const { return 0; }
    virtual int IsPhysical() const { return 0; }
    virtual int IsExpSkill() const { return 0; }
    virtual int IsBasicSkill() const { return 0; }
    virtual int GetAttackRadius() const = 0;
    virtual int GetReserved() const { return 0; }
    virtual int GetTimePerCast(int /*bRiding*/) const { return 0; }
    virtual int GetSeries() const { return 0; }
    virtual int GetEquipLimit() const = 0;
    virtual int GetHorseLimit() const = 0;
    virtual int GetLRSkill() const = 0;
    virtual void DrawIcon(int x, int y, int nWidth, int nHeight) = 0;
    virtual const char* GetIconFile() const = 0;
    // Copies the name of the icon picture last drawn (at most 128 bytes with the zero).
    virtual void GetDrawnIconFile(char* pszBuffer) const = 0;
    virtual const char* GetSkillDesc() const = 0;
    virtual const char* GetLevelDesc() const = 0;
};
