#pragma once

// One skill at one level, made by the skill manager from the skill's row of the skills table and
// the level's data from the skill's level script.
#include "iRepresentShell.h"
#include "Item/KMagicAttrib.h"
#include "ISkill.h"
#include "KSkillDesc.h"

#include <cstdint>

// The attributes of one level of a skill, by kind.
struct KSkillAttribList
{
    enum
    {
        MAX_ATTRIBS = 20,
    };
    KMagicAttrib Attrib[MAX_ATTRIBS];
    int          nCount;
};

class KSkill : public ISkill
{
public:
    enum
    {
        NAME_LENGTH = 64,
        ICON_LENGTH = 80,
        FILE_LENGTH = 100,
        DESC_LENGTH = 256,
        LEVEL_DESC_LENGTH = 512,
        MAX_ADD_SKILL_DAMAGE = 9,
        MAX_APPEND_SKILL = 5,
        DAMAGE_SLOTS = 20,
        NO_EQUIP_LIMIT = -2,
        NEVER_CAST_SERIES = -9,   // a series that marks a skill nobody may cast
        MAX_START_EVENT_DEPTH = 8,   // start skills that lead on to further start skills
        MAX_CHILD_DEPTH = 8,         // child skills of child skills within one cast
    };

    KSkill();

    // ISkill, in slot order.
    int GetSkillId() const override { return m_nId; }
    const char* GetSkillName() const override { return m_szName; }
    int GetSkillStyle() const override { return m_nStyle; }
    // Clears the level's lists and fills them from the row's level script: each pair of
    // "LvlSetting%d" and "LvlData%d" goes through the script's GetSkillLevelData. 1 when the
    // script ran to its end (or the level has none), 0 when it failed to load or run.
    int LoadLevelData(int nLevel, int nRow) override;
    int CanCast(int nNpc, int* pnParam1, int* pnParam2) override;
    int GetSkillCostType() const override { return m_nSkillCostType; }
    int GetSkillCost(int /*nNpc*/) const override { return m_nCost; }
    int IsTargetOnly() const override { return m_bTargetOnly; }
    int IsTargetEnemy() const override { return m_bTargetEnemy; }
    int IsTargetAlly() const override { return m_bTargetAlly; }
    int IsTargetObj() const override { return m_bTargetObj; }
    int IsTargetNoNpc() const override { return m_bTargetNoNpc; }
    int IsTargetSelf() const override { return m_bTargetSelf; }
    int IsAura() const override { return m_bIsAura; }
    int IsUseAR() const override { return m_bUseAttackRate; }
    int IsPhysical() const override { return m_bIsPhysical; }
    int IsExpSkill() const override { return m_nIsExpSkill; }
    int IsBasicSkill() const override { return m_nAttrib < 2; }
    int GetAttackRadius() const override { return m_nAttackRadius; }
    int GetTimePerCast(int bRiding) const override { return bRiding ? m_nTimePerCastOnHorse : m_nTimePerCast; }
    int GetSeries() const override { return m_nSeries; }
    int GetEquipLimit() const override { return m_nEquiptLimited; }
    int GetHorseLimit() const override { return m_nHorseLimited; }
    int GetLRSkill() const override { return m_nLRSkill; }
    void DrawIcon(int x, int y, int nWidth, int nHeight) override;
    const char* GetIconFile() const override { return m_szSkillIcon; }
    void GetDrawnIconFile(char* pszBuffer) const override;
    const char* GetSkillDesc() const override { return m_szSkillDesc; }
    const char* GetLevelDesc() const override { return m_szLevelDesc; }

    // Reads row nRow of g_OrdinSkillsSetting; 0 for a negative row.
    int LoadRow(int nRow);
    // Takes every row value and level list from another level of the same skill.
    void CopyRowData(const KSkill& first);
    // One setting of a level script's result: the attribute named by pszSetting with up to three
    // comma-separated numbers. 0 when no attribute has that name or the state list is full.
    int SetLevelValue(int nLevel, const char* pszSetting, const char* pszText);

    // Casts the skill from NPC nLauncher (launcher kind 0) or missile slot nLauncher (kind 2) at
    // (param1, param2); 1 when cast or when there is nothing to do, 0 when refused.
    int Cast(int nLauncher, int nParam1, int nParam2, int nDelay, int nLauncherKind, int bApplyState,
             int bStartEvent);
    // A style-0 skill's pattern of missiles (base skill) or child casts from NPC nLauncher (kind 0)
    // or missile slot nLauncher (kind 2), at NPC param2 (param1 -1), along aim direction param2
    // (param1 -2, forms 1 and 2) or at a map point. nExtra: an NPC whose place replaces the
    // launching missile's. 1 when the pattern ran or there was nothing to do, 0 when refused.
    int CastMissles(int nLauncher, int nParam1, int nParam2, int nDelay, int nLauncherKind, int nExtra);
    // The event skills a missile of this skill starts when it has flown its fly-event time, hits
    // NPC nNpc (0 for none) or vanishes; 1 when the event skill was launched.
    int CastFlyEvent(int nMissle);
    int CastCollideEvent(int nMissle, int nNpc);
    int CastVanishedEvent(int nMissle);
    // The start delay of child i by the skill's missile generation.
    int GetMissileDelay(int i) const;
    // Fills live missile nMissle from template nTemplate and from the skill; 0 without the template.
    int InitMissile(int nLauncher, int nTemplate, int nMissle) const;
    // The male or female cast sound at a map point, panned and levelled from the view's focus.
    void PlayCastSound(int bFemale, int x, int y);

    // Whether the level data names lifereplenish_v, and the sum the add-skill-damage records of
    // this skill give to nSkillId.
    int HasLifeReplenish() const { return m_bHasLifeReplenish; }
    int GetAddSkillDamage(int nSkillId) const;
    int GetReqLevel() const { return m_usReqLevel; }
    // The skills whose cast delay nothing shortens: the Attribs 403, 803, 1003, 1010, 1015 and
    // skill 1924.
    bool IsMarkedAttrib() const;

    // The tooltip's parts (KSkillDesc.cpp). The block of this level: at the top, as the next
    // level (bNextLevel) or as a stage inside another block (bNested, which can skip the damage
    // table's own lines).
    void GetLevelText(int nSkillId, KSkillText& text, int bNextLevel, int bNested, int bSkipDamageTable) const;
    // The Alt view's tree of the skills this one sets off, with their damage and missiles.
    void GetTreeText(KSkillText& text, int nNpc, int bNoMissileText) const;
    // "Tổng sát thương" of the missiles at the end of the child chain, when it fits whole.
    void AppendTotalDamage(char* pszText, int nSize, int nNpc) const;
    // The per-element damage of the skill's missiles for an NPC; 0 for an NPC not in use.
    int  CalcDamageRange(int nNpc, std::int64_t* pnMin, std::int64_t* pnMax, KSkillDamageRange* pRange) const;
    void AppendMissileText(char* pszText, int nSize) const;
    // A line per state attribute (ids outside 56..82) and per damage slot.
    void GetStateDesc(KSkillText& text) const;
    void GetAttribDesc(KSkillText& text) const;
    void AppendEventStage(KSkillText& text, int nStage) const;
    void AppendStageBody(KSkillText& text) const;

    int m_nLevel;
    unsigned short m_usReqLevel;
    char m_szSkillIcon[ICON_LENGTH];
    char m_szPreCastEffectFile[FILE_LENGTH];
    char m_szManCastSnd[FILE_LENGTH];
    char m_szFMCastSnd[FILE_LENGTH];
    int  m_nLRSkill;   // 0 either hand, 1 left only, 2 right only, 3 neither
    KSkillAttribList m_MissleAttribs;
    KSkillAttribList m_DamageAttribs;      // one slot per damage kind, DAMAGE_SLOTS of them
    KSkillAttribList m_ImmediateAttribs;   // what applies without a duration
    KSkillAttribList m_StateAttribs;       // what a state skill applies, value 2 its duration
    int  m_bIsBaseSkill;        // its children are missiles (else skills)
    int  m_nChildSkillId;
    int  m_nVanishedSkillId;
    int  m_nCollideSkillId;
    int  m_nCharClass;
    int  m_nStyle;              // 0 missiles or child skills, 3 a state, 1 and 2 nothing when cast
    int  m_nReserved1;
    int  m_bClientSend;
    int  m_nReserved2;
    int  m_bStopWhenMove;
    int  m_bHeelAtParent;
    int  m_nReserved3;
    int  m_nCharActionId;
    int  m_nWaitTime;
    int  m_bIsAura;
    int  m_nReserved4;
    int  m_bIsMelee;
    int  m_bUseAttackRate;
    int  m_bTargetOnly;
    int  m_bTargetEnemy;
    int  m_bTargetAlly;
    int  m_bTargetObj;
    int  m_bTargetNoNpc;
    int  m_bTargetSelf;
    int  m_nTargetMask;         // the relation bits: 8 enemy, 4 ally, 2 self
    char m_szName[NAME_LENGTH];
    int  m_nAttrib;             // the skill's class; below 2 marks a basic skill
    int  m_nId;
    int  m_bByMissle;           // event skills start from the missile
    int  m_bIsPhysical;
    int  m_nCost;
    int  m_nSkillCostType;
    int  m_nTimePerCast;
    int  m_nTimePerCastOnHorse;
    int  m_nChildSkillNum;
    int  m_eMisslesForm;
    int  m_nValue1;             // parameter 1
    int  m_nValue2;             // parameter 2
    int  m_nEventSkillLevel;
    int  m_nReserved5[3];
    int  m_nChildSkillLevel;
    int  m_bFlyingEvent;
    int  m_bStartEvent;
    int  m_bCollideEvent;
    int  m_bVanishedEvent;
    int  m_nFlySkillId;
    int  m_nFlyEventTime;
    int  m_nStartSkillId;
    int  m_nReserved6;
    int  m_eMisslesGenerateStyle;
    int  m_nMisslesGenerateData;
    int  m_nMaxShadowNum;
    int  m_bNeedShadow;
    int  m_nAttackRadius;
    int  m_nMissleSpeed;
    int  m_nMissleLifeTime;
    int  m_nStateSpecialId;
    int  m_nReserved7;
    int  m_nShowEvent;
    int  m_nEquiptLimited;      // -2 none, -1 bare hands, 0..99 a melee kind, 100.. a ranged kind + 100
    int  m_nHorseLimited;       // 0 none, 1 not while riding, 2 only while riding
    int  m_nAppendSkillNum;
    int  m_nAppendSkillId[MAX_APPEND_SKILL];
    int  m_bHasResistance;
    int  m_bHasLifeReplenish;
    int  m_nSeries;
    int  m_nIsExpSkill;
    int  m_nShowAddition;
    KMagicAttrib m_AddSkillDamage[MAX_ADD_SKILL_DAMAGE];
    int  m_nAddSkillDamageNum;
    char m_szLevelDesc[LEVEL_DESC_LENGTH];
    KDrawPicture m_IconPicture;
    char m_szSkillDesc[DESC_LENGTH];

private:
    // What every child of one cast shares: who launches, at whom, from where.
    struct KMissleCast
    {
        int nLauncher;       // the launcher NPC
        int nTarget;         // the target NPC, -1 none
        int nParentMissle;   // the launching missile, 0 for an NPC
        int nLauncherKind;
        int nDelay;
        int nX, nY;          // the pattern's origin
        int nAimX, nAimY;
    };
    // The patterns; each gives the number of missiles made and child skills cast.
    int  CastWall(const KMissleCast& cast, int nDir);
    int  CastLine(const KMissleCast& cast, int nDir);
    int  CastSpread(const KMissleCast& cast, int nDir);
    int  CastCircle(const KMissleCast& cast, int nDir);
    int  CastGrid(const KMissleCast& cast, int nDir);
    int  CastAimed(const KMissleCast& cast, int nDir, int nLx, int nLy, int nTx, int nTy);
    bool UsesAimedMissle(int nForm) const;
    // Child i at a point: a missile (1 made, 0 skipped, -1 the pattern ends) or a child cast.
    int  Place(const KMissleCast& cast, int i, int nDir, int x, int y, bool bStepFromTable);
    int  CastChild(const KMissleCast& cast, int i, int x, int y);
    // The missile slot, 0 when skipped, -1 when the launcher is in no sub-world.
    int  CreateMissle(const KMissleCast& cast, int i, int nDir, int x, int y, bool bStepFromTable);

    // The list rule: with a duration (value 2) the record is part of the state, else immediate.
    int AddToLevelList(const KMagicAttrib& attrib);
    int CastStartEvent(int nLauncher, int nParam1, int nParam2, int nDelay, int nLauncherKind, int bApplyState);
    bool TargetInLauncherWorld(int nLauncher, int nParam1, int nParam2, int nLauncherKind) const;
    int CastMissleEvent(int nMissle, int bEvent, int nEventSkillId, int nNpc, bool bCollide);
};

// Casts that need the missiles and the timed states, which the missile code and the NPC states fill
// in when they start; an empty entry is not called (the missiles are then cast directly).
struct KSkillCastHooks
{
    // Takes the place of KSkill::CastMissles, a style-0 skill's missiles or child casts, when set.
    void (*pfnCastMissles)(KSkill* pSkill, int nLauncher, int nParam1, int nParam2, int nDelay, int nLauncherKind);
    // KNpc::AddState: the state of a style-3 skill on its launcher.
    void (*pfnAddState)(int nNpc, int nSkillId, int nLevel, const KMagicAttrib* pAttribs, int nCount, int nParam,
                        int nReserved, int bApply);
};

extern KSkillCastHooks g_SkillCastHooks;
