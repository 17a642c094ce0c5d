#pragma once

#include <cstdint>

#include "Start/KFactionTable.h"
#include "KIndexNode.h"
#include "KNodeList.h"
#include "KNpcPathStep.h"
#include "KNpcRes.h"
#include "Skill/KSkillList.h"

struct KMagicAttrib;
struct KUiNpcPicture;
class KSkill;
class KStateNode;

enum
{
    MAX_NPC = 512,   // slot 0 is never used
};

enum NPCKIND
{
    kind_normal = 0,     // a fighting NPC
    kind_player = 1,
    kind_partner = 2,
    kind_dialoger = 3,   // never moves; talks
    kind_notimeout4 = 4, // refreshed every frame, so never timed out
    kind_notimeout5 = 5,
    kind_hostile = 6,    // shown with a life bar; an enemy of ordinary NPCs
    MAX_NPC_KIND = 7,
};

// Camps are the faction codes (FACTION_CAMP); the relation table has room for camps 0..8.
enum
{
    MAX_NPC_CAMP = CAMP_COUNT,
};

enum NPCACTION
{
    NPC_ACTION_STAND = 1,
    NPC_ACTION_WALK = 2,
    NPC_ACTION_RUN = 3,
    NPC_ACTION_JUMP = 4,
    NPC_ACTION_MAGIC = 6,
    NPC_ACTION_ATTACK = 7,
    NPC_ACTION_SIT = 8,
    NPC_ACTION_HURT = 9,
    NPC_ACTION_DEATH = 10,
    NPC_ACTION_SPECIAL12 = 12,
    NPC_ACTION_SKILL14 = 14,
    NPC_ACTION_TIMED = 15,
    NPC_ACTION_RUSH = 17,
    NPC_ACTION_RUNATTACK = 18,
    NPC_ACTION_MULTICAST = 19,
    NPC_ACTION_JUMPATTACK = 20,
    NPC_ACTION_DEAD = 21,
    NPC_ACTION_RUNCAST = 22,
};

enum NPCCMD
{
    NPC_CMD_NONE = 0,
    NPC_CMD_STAND = 1,
    NPC_CMD_WALK = 2,
    NPC_CMD_RUN = 3,
    NPC_CMD_GOTO = 4,
    NPC_CMD_SKILL = 5,
    NPC_CMD_SIT = 8,
    NPC_CMD_HURT = 9,
    NPC_CMD_SPECIAL12 = 12,
    NPC_CMD_REVIVE = 21,
};

enum
{
    NPC_TEMPLATE_MALE = -1,     // template ids of the two player characters
    NPC_TEMPLATE_FEMALE = -2,
    MAX_NPC_STATE_EFFECT = 18,
    MAX_NPC_ATTRIB = 431,       // attribute ids 0..430, normal_end excluded
    MAX_NPC_EXTRA_VALUE = 7,
    MAX_NPC_AI_PARAM = 7,
    MAX_NPC_AI_VALUE = 5,
    MAX_MELEE_WEAPON_KIND = 11, // melee particular types 0..10
    MAX_RANGE_WEAPON_KIND = 4,  // ranged particular types 0..3
    NPC_AUTO_SKILLS = 3,
    NPC_FLOAT_NUMBERS = 10,
    NPC_FLOAT_BATCH_KINDS = 5,
    NPC_DECORATIONS = 3,
    SERVER_POS_SLACK = 32,          // pixels a remote player may stand off its server position
};

// The seven extra values of a player NPC.
enum
{
    NPC_EXTRA_SPECIAL_REPLENISH = 0,
    NPC_EXTRA_SPECIAL_POINTS = 1,     // what the skill costs of types 6 and 7 spend
    NPC_EXTRA_SPECIAL_MAX = 2,
    NPC_EXTRA_AVOID_DAMAGE = 3,
    NPC_EXTRA_AVOID_PROGRESS = 4,
    NPC_EXTRA_CLEAR_PROGRESS = 5,
    NPC_EXTRA_CLEAR_SKILLSTATE = 6,
};

// Kinds of the one-shot effects of KNpc::PlayInstantEffect.
enum
{
    NPC_EFFECT_LEVELUP = 0,
    NPC_EFFECT_REVIVE = 1,
    NPC_EFFECT_CREATE_TEAM = 2,
    NPC_EFFECT_SELECTED = 4,
};

// Frames of an attack or a cast at an attack or cast speed.
int g_AttackSpeedToFrames(int nSpeed);
// The skills that keep their cast delay only in the delay maps.
bool g_IsSpecialCastSkill(int nSkillId);
// Whether the special skills cast without delay in a map: false in the delay maps.
bool g_IsFreeCastMap(int nMapId);

// One status of an NPC (poisoned, slowed, ...): the attribute that started it, its values, and a
// last value that is the remaining time or the on-flag. Active while the last value is positive.
struct KNpcStatus
{
    int nAttribType;
    int nValue[3];
    int nTime;
};
static_assert(sizeof(KNpcStatus) == 20, "a status record is five 32-bit words");

// A title above a name with the value and expiry (in the engine's second count) the server sent.
struct KNpcTitle
{
    char          szTitle[64];
    std::uint8_t  btValue[8];
    std::uint32_t dwExpiry;
};
static_assert(sizeof(KNpcTitle) == 76, "a title record is 64 text bytes, 8 value bytes and the expiry");

// A skill that an attribute makes the NPC use by itself (on attacking, being rescued, replying).
struct KNpcAutoSkill
{
    int nSkillId;
    int nLevel;
    int nParam2;
    int nSetLoop;   // the game loop it was set at
    int nParam3;
};
static_assert(sizeof(KNpcAutoSkill) * NPC_AUTO_SKILLS == 60, "three automatic skills are 60 bytes");

// The position the server last placed an NPC at, applied when the NPC next stands still.
struct KNpcPendingPos
{
    int nRegionId;
    int nCellX;
    int nCellY;
    int nOffX;
    int nOffY;
    int nHurtKind;
};

// A knock-back: where the fall starts and where it ends.
struct KNpcHurtFrom
{
    int nStartHeight;
    int nTargetX;
    int nTargetY;
};

// A number rising over the NPC (damage, experience, ...).
struct KNpcFloatNumber
{
    int nFrames;    // remaining
    int nValue;
    int nKind;      // 0..11, the digit sprite
    int nVariant;   // 0..4, the path it rises on
};
static_assert(sizeof(KNpcFloatNumber) == 16, "a floating number is four 32-bit words");

struct KNpcFloatNumbers
{
    KNpcFloatNumber Slot[NPC_FLOAT_NUMBERS];
    int             anBatch[2][NPC_FLOAT_BATCH_KINDS];   // sums of kinds 0..4 shown together
    int             nVariantCounter;
};

// One character of the world as the client sees it: an NPC, another player or the local player's
// own body. The records live in the static table Npc; they are only reset and reloaded, never made
// or destroyed while the process runs.
class KNpc
{
public:
    KNpc();

    // Clears the record for reuse: no ids, in no region, standing, default values.
    void Reset();
    // The per-frame step, called by the region the NPC stands in.
    void Activate();

    bool IsLocalPlayer() const;
    // Map pixels of the NPC's position; (0, 0) while it stands in no region of the window.
    void GetMapPos(int* pnX, int* pnY) const;

    // ---- Commands, actions and movement ----
    // Not for dialog NPCs, nor while frozen, stunned or held in place, nor without speeds.
    bool CanMove() const;
    // Asks the NPC to move to a map point: a run, or a walk for the local player while its run
    // switch is off; the local player tells the server. False when the NPC cannot move, x or y is
    // not positive, or it refuses.
    bool MoveTo(int nX, int nY, int nMode);
    // Leaves a command for the next step, replacing a pending one; the local player takes one only
    // between actions, and a confused NPC no running, jumping or skill.
    bool SetCommand(int nCode, int nParam1, int nParam2, int nParam3);
    // Turns the pending command into an action; bDone is m_bActionDone.
    void ProcCommand(int bDone);
    void DoStand();
    void DoSit();
    void DoHurt(int nFrames, int nX, int nY);
    void DoWalk(int nX, int nY);
    void DoRun(int nX, int nY);
    // Plans a jump toward a map point that lands before the first wall on the way; false when no
    // jump is worth it.
    bool PlanJump(int nX, int nY);
    void DoJump();
    // An action the server orders: 1 stand, 9 hurt (a frames, b and c the knock-back point),
    // 10 death, 21 revival.
    void ApplyServerAction(int nAction, int nA, int nB, int nC);
    // The statuses of the frame; true when the NPC does nothing more in it (stunned, or frozen on
    // an odd frame).
    bool ProcessNpcState();
    // One frame of the current action.
    void ProcessAction();
    // Skill-list slot 1..79 with a learned skill becomes the active skill; false otherwise.
    bool SetActiveSkill(int nSlot);
    void TurnToNpc(int nNpc);
    // The distance to the last position the server reported; 0 while it is not known or lies in
    // another sub-world.
    int  GetServerPosDistance() const;
    // The same without comparing sub-worlds; the own map position in *pnX, *pnY ((0, 0) and 0 while
    // the server position is not known).
    int  GetServerPosDistanceF(int* pnX, int* pnY) const;
    // Moves the NPC at once to the position the server placed it at; nothing while that region is
    // not loaded.
    void ApplyPendingPos();
    // While hurt, slides the NPC toward the pending position over the frames that remain.
    void GlideToPendingPos();
    // A direction of a region NPC record, of the appearance's direction count, as 0..63.
    int  ConvertDirTo64(int nDir) const;
    // Stops the place map's walk along a found path.
    static void StopAutoMove();
    // The head sprite state 0..6; a forced state keeps showing while it is set.
    void SetSpecialState(int nState);
    int  GetSpecialState() const { return m_nSpecialState; }
    void SetRideHorse(int bOn) { m_bRideHorse = bOn ? 1 : 0; }
    // Counts the NPC off or onto the cell it stands on, while it stands in a region.
    void LeaveCell();
    void EnterCell();
    bool IsAlive() const { return m_nAction != NPC_ACTION_DEATH && m_nAction != NPC_ACTION_DEAD; }

    void SetCamp(int nCamp) { m_nCamp = nCamp; }
    void SetCurrentCamp(int nCamp) { m_nCurCamp = nCamp; }
    void RestoreCurrentCamp() { m_nCurCamp = m_nCamp; }
    void SetSeries(int nSeries) { m_nSeries = nSeries; }
    // Only the local player's body (kind 1) takes a player index, and only 1.
    void SetPlayerIndex(int nIndex);

    void AddMaxLife(int nDelta) { m_nCurLifeMax += nDelta; }
    void AddMaxStamina(int nDelta) { m_nCurStaminaMax += nDelta; }
    void AddMaxMana(int nDelta) { m_nCurManaMax += nDelta; }
    // The current maximum follows the new base maximum.
    void AddBaseMaxLife(int nDelta);
    void AddBaseMaxStamina(int nDelta);
    void AddBaseMaxMana(int nDelta);
    void SetWeaponDamage(int nMin, int nMax);
    void SetAttackRating(int nValue);
    void SetDefense(int nValue);

    // The accumulated attribute values, kept for player NPCs only: other kinds read 0 and ignore
    // writes, as do ids outside 0..430.
    int  GetMagicAttribValue(int nId) const;
    void SetMagicAttribValue(int nId, int nValue);
    void AddMagicAttribValue(int nId, int nDelta);
    // Puts one attribute record on the NPC through the attribute modifiers; the same record with
    // its values negated takes it off. nPlace is the equipment place it comes from (-1 for a state
    // or a medicine), nSeries the item's series (-1 for a state). A null record does nothing.
    void ModifyAttrib(const KMagicAttrib* pAttrib, int nPlace, int nSeries);
    // Attack and cast speed as given, forgetting how far attribute rows took them below 0.
    void SetActionSpeeds(int nAttack, int nCast);
    int  GetExtraValue(int nIndex) const;
    void SetExtraValue(int nIndex, int nValue);
    // The player's bonus in percent to the maximum damage of a damage kind, named by its damage
    // attribute: 61 physical, 62 cold, 63 fire, 64 lightning, 65 poison; other kinds 0.
    int  GetMaxDamageBonus(int nKind, bool bPhysical) const;
    // v + v * bonus / 100, kept inside the int range.
    int  ApplyMaxDamageBonus(int nValue, int nKind, bool bPhysical) const;

    bool HasSkill(int nSkillId) const;
    // The active skill at the level the NPC uses it; null while it is not learned.
    KSkill* GetActiveSkillObj() const;
    // The sub-world's price level less the player's price reduction, never below 0.
    int  GetPriceLevel() const;
    // The NPC with the server id in this NPC's region or one of its eight neighbours; 0 for none.
    int  FindRegionNpcByServerId(std::uint32_t dwServerId) const;

    // Copies the title; while its expiry lies ahead, into the timed title too.
    void SetTitle(const KNpcTitle& title);

    // Zeroes every status record but the hidden state.
    void ClearStateTimers();

    // ---- Timed states ----
    // The state of a skill: at most 18 attribute records are applied, and undone when it ends. A
    // state of the skill already there is renewed at the same level (its attributes only with
    // bRefresh), takes the attributes of a higher level, and ignores a lower one.
    void AddState(int nSkillId, int nLevel, const KMagicAttrib* pAttribs, int nCount, int nTime, int bKeep,
                  int bRefresh);
    // Ends the first state of the skill, undoing it.
    void RemoveStateSkill(int nSkillId);
    // Ends the timed states; with bIncludePermanent also the permanent ones the NPC does not have
    // from its own skills. The protected skills' states stay.
    void ClearStates(bool bIncludePermanent);
    // Ends every state but the kept ones (and without bIncludePermanent the permanent ones); with
    // bOnlyHostile only the states of skills aimed at a target or at enemies.
    void ClearStatesBySkill(bool bOnlyHostile, bool bIncludePermanent);
    // Ends the timed states of the skills a server order names.
    void ClearStatesByTable();
    // Applies every running state's attributes again, after the player's values were rebuilt.
    void ReapplyStateAttribs();
    // Deletes every timed state without undoing it: for a slot being freed.
    void DeleteAllStates();
    bool HasStateSkill(int nSkillId) const;
    bool HasStateEffect(int nEffectId) const;
    // One frame of the states' time; the states that ran out end.
    void CountDownStates();
    // The skills that cast without waiting may be cast at once.
    void RefreshCastDelays();
    // A one-shot effect sprite (NPC_EFFECT_*) on an instant slot of the appearance.
    void PlayInstantEffect(int nKind, int nSlot);

    // ---- Skills and combat ----
    // A skill command: the checks and the cost, then the attack, cast or special action.
    void DoSkill(int nSkillId, int nParam2, int nParam3);
    // Sets up the action of a skill at (p2, p3): a map point, or -1 and an NPC index.
    bool DoCastSkill(KSkill* pSkill, int nParam2, int nParam3);
    // One frame of an attack or a cast: the skill takes effect 60 percent into it.
    void OnCastFrame();
    // The local player's wait after the skill, in frames; 0 for none.
    int  GetCastDelay(int nSkillId, int nLevel) const;
    // Whether the local player can pay a cost of a type 0..7; when not, the shortage is posted
    // (unless bSilent) and the selection cleared (unless bKeepTarget). Other NPCs always can.
    bool CheckCost(int nType, int nCost, bool bKeepTarget, bool bSilent);
    // The local player's selected NPC with its ring; an index outside 1..511 clears it. With
    // bRemember it is also the NPC's remembered target.
    void SetSelectedNpc(int nIndex, bool bRemember);
    // A learned aura skill, or 0; the server is told.
    void SetAuraSkill(int nSkillId);
    // The basic attack of the weapon in the local player's hand; 0 for other NPCs.
    int  GetWeaponBasicSkill() const;
    // The local player's entries of the weapon-kind tables for the weapon in hand: physical damage
    // percent and deadly-strike chance; 0 without one, for other kinds of weapon and other NPCs.
    int  GetWeaponKindBonus() const;
    int  GetWeaponKindBonus2() const;
    // A player stepping on a trap cell runs the trap's script; true when it did.
    bool CheckTrap(int nX, int nY);
    // The damage table of a skill (KSkill::DAMAGE_SLOTS records) with this NPC's bonuses.
    void BuildSkillDamage(int nSkillId, bool bPhysical, const KMagicAttrib* pIn, KMagicAttrib* pOut) const;

    // Template and loading. Templates 0..2999 are rows 2.. of the NPC settings table; -1 and -2 are
    // the male and female player characters.
    void LoadTemplate(int nTemplateId);
    void ApplyTemplate(int nTemplateId);
    void Load(int nTemplateId, int nLevel);
    void RestoreBaseValues();
    // The player's rebuild: every current value that has a base value back to it, every bonus and
    // attribute value cleared; the current life, mana and stamina, the weapon damage and the states
    // stay.
    void ResetToBaseValues();
    // A player's changed appearance: template m_nFeatureNpc, or with bBack its own look again.
    void ChangeFeature(int bBack);
    // Hands the appearance the NPC's sprite action, riding and parts.
    void UpdateResParts();
    // The character type of a template's appearance: the row's NpcResType, or the first type of
    // the character-type table when the row names none; the player types for -1 and -2.
    static void GetNpcResType(int nTemplateId, char* pszOut, int nSize);
    // The portrait beside an NPC's dialog, for NPC 1..511 with an appearance: the sprite of a
    // random one of the actions 0, 3 and 9 (of action 0 when that has none) and its frames per
    // direction; false when there is none.
    static bool GetDialogNpcSpr(int nNpc, KUiNpcPicture* pPicture);
    // The picture of the look a template row names (what a mask turns its wearer into): a part's
    // sprite of a random action 1..12, else of action 0, else nothing; a look that cannot be read
    // gives the unknown item's sprite.
    static void GetMaskImage(int nTemplateId, char* pszFile, int nSize);

    // Painting: the scene draws the body layer, then the head layer, in world coordinates. The
    // parts of the head layer take the height they start at and answer where the next begins.
    // Pixels from the feet to where the texts above the head begin.
    int  GetHeadHeight() const;
    // The local player's attack range, the figure, its special-state sprite and the highlight of
    // the player's target.
    void Paint();
    // Floating numbers, chat bubble, life bar, name lines and stall line.
    void PaintHead();
    int  PaintChatBubble(int nHeight);
    // Kinds 1, 2 and 6, or any kind when forced.
    int  PaintLifeBar(int nHeight, bool bForce);
    int  PaintHeadInfo(int nHeight, int nFontSize, std::uint32_t uBorderColor);
    // Players only: the stall sign, the gathering progress and the vendetta banner.
    void PaintStallBar(int nTop, int nHeight, int nFontSize, std::uint32_t uBorderColor);
    void PaintFloatingNumbers(int nHeight);
    // The text over the head, after the speaker's name unless it begins with a tab; false for an
    // empty text.
    bool SetChatBubble(const char* pszName, const char* pszText, int nLength, bool bEncode);
    void ClearChatBubble();
    // A number rising over the NPC: kinds 0..11 of the digit sprites, values 1..1000000000.
    void AddFloatingNumber(int nValue, int nKind);

    std::uint32_t m_dwServerId;       // 0 for none
    int           m_nIndex;           // own slot 1..511; 0 while free
    int           m_nPlayerIndex;     // 1 for the local player's NPC, else 0
    std::uint8_t  m_btPlayerFlag;     // only construction sets it (0); at 1 another NPC skips its step
    KIndexNode    m_Node;             // lists the NPC in its region
    int           m_nLevel;
    int           m_nKind;
    int           m_nSeries;
    std::uint8_t  m_btNameColor;      // 0..3 from the server; above 2 no series icon
    int           m_nHeight;          // above the ground, pixels
    std::uint8_t  m_btPlayerByte;     // from the server's player data
    KNpcTitle     m_TimedTitle;       // the title while it has not expired
    char          m_szTitle[64];
    std::uint8_t  m_btTitleValue[8];
    std::uint32_t m_dwTitleExpiry;
    int           m_nStature;         // base of the head height
    std::uint8_t  m_btDecoration[NPC_DECORATIONS];   // animated sprites above the name, 1..10
    int           m_anStateEffect[MAX_NPC_STATE_EFFECT];
    KNpcStatus    m_PoisonState;
    KNpcStatus    m_SlowState;
    KNpcStatus    m_StunState;
    KNpcStatus    m_TintState;
    KNpcStatus    m_AntiHealState;
    KNpcStatus    m_FrozenState;
    KNpcStatus    m_AntiMoveState;
    KNpcStatus    m_PalsyState;
    KNpcStatus    m_LifePotionState;
    KNpcStatus    m_ManaPotionState;
    KNpcStatus    m_ManaDrainState;
    KNpcStatus    m_HideState;
    KNpcStatus    m_ConfuseState;
    KNpcStatus    m_ShadowState;
    int           m_nLastHit;         // from the server's player extra data; -1 after reset
    int           m_nCamp;
    KNodeList     m_StateList;        // timed states
    int           m_nCurCamp;         // the camp relations and colours use
    int           m_nAction;
    int           m_nSprAction;       // handed to the appearance
    int           m_nActionFrames;
    int           m_nActionFrame;     // 0-based
    KSkillList    m_SkillList;
    int           m_nSubWorldIndex;
    int           m_RegionIndex;      // window slot 0..8; -1 in no region
    int           m_nActiveSkill;     // used by attacks
    int           m_nAuraSkill;       // 0 none
    int           m_nPlayerDistance;  // to the local player, as the name painting last measured
    int           m_nCurLife;
    int           m_nCurLifeMax;
    int           m_nCurLifeReplenish;
    int           m_nCurMana;
    int           m_nCurManaMax;
    int           m_nCurManaReplenish;
    int           m_nCurStamina;
    int           m_nCurStaminaMax;
    int           m_nCurStaminaReplenish;
    int           m_nWeaponDamage[2];      // minimum, maximum
    int           m_nAddPoisonDamage[2];
    int           m_nAddColdDamage[3];
    int           m_nAddFireDamage[3];
    int           m_nAddLightDamage[3];
    int           m_nAddPoisonMagic[2];
    int           m_nAddColdMagic[3];
    int           m_nAddFireMagic[3];
    int           m_nAddLightMagic[3];
    std::uint8_t  m_btPKFight;        // 2 a killing fight, 3 a guild-war fight
    int           m_nCurAttackRating;
    int           m_nCurDefense;
    int           m_nNpcDataValue;    // from the server's NPC data
    int           m_nCurPhysicsResist;
    int           m_nCurPoisonResist;
    int           m_nCurColdResist;
    int           m_nCurFireResist;
    int           m_nCurLightResist;
    int           m_nCurAllResist;    // raised by every all-resistance bonus too
    int           m_nCurPhysicsResistMax;
    int           m_nCurPoisonResistMax;
    int           m_nCurColdResistMax;
    int           m_nCurFireResistMax;
    int           m_nCurLightResistMax;
    float         m_fWalkSpeed;       // pixels per frame
    int           m_nJumpStep;        // pixels per jump frame
    int           m_nJumpMaxSteps;
    float         m_fRunSpeed;
    int           m_nAttackSpeed;
    int           m_nCastSpeed;
    int           m_nVisionRadius;
    int           m_nAttackRadius;    // of the active skill
    int           m_nActiveRadius;
    int           m_nMagicShield;
    int           m_nMagicShieldMax;
    KNpcAutoSkill m_AutoReplySkill[NPC_AUTO_SKILLS];
    KNpcAutoSkill m_AutoRescueSkill[NPC_AUTO_SKILLS];
    KNpcAutoSkill m_AutoAttackSkill[NPC_AUTO_SKILLS];
    int           m_nAddPhysicsDamage;
    int           m_nAddPhysicsMagic;
    int           m_nMeleeDamagePercent[MAX_MELEE_WEAPON_KIND];   // physical damage % by weapon in hand
    int           m_nRangeDamagePercent[MAX_RANGE_WEAPON_KIND];
    int           m_nMeleeDeadlyStrike[MAX_MELEE_WEAPON_KIND];    // deadly-strike chance by weapon
    int           m_nRangeDeadlyStrike[MAX_RANGE_WEAPON_KIND];
    int           m_nDir;             // 0..63
    int           m_nCellX;           // cell in the region
    int           m_nCellY;
    int           m_nOffX;            // position in the cell, 1/1024 pixel
    int           m_nOffY;
    int           m_nDestX;           // map pixels
    int           m_nDestY;
    int           m_nSkillParamX;     // a point, or -1 and an NPC index
    int           m_nSkillParamY;
    int           m_nPlacedX;         // map pixels where the NPC was placed
    int           m_nPlacedY;
    int           m_nHelmType;
    int           m_nArmorType;
    int           m_nWeaponType;
    int           m_nHorseType;       // -1 none
    int           m_nHorseEffect;
    int           m_bRideHorse;
    int           m_nFeatureNpc;      // template of a changed appearance, 0 none
    int           m_nArmorType2;      // handed to the appearance with the armor
    char          m_szTemplateName[80];
    char          m_szAltName[80];    // second name line of ordinary and dialog NPCs
    int           m_nPlayerValue1;    // copied into the nearby-player records
    int           m_nPlayerValue2;
    std::uint8_t  m_btSecondBar;      // percent, drawn with the life bar
    std::uint32_t m_bStall;
    int           m_nAppliedFeature;  // the template whose appearance is applied, 0 none
    int           m_nTongId;          // 0 none
    char          m_szTongName[32];
    char          m_szTongTitle[32];
    int           m_nTongIcon;
    int           m_nTongRank;        // 0..3, -1 none
    int           m_nTeamId;          // negative: none
    std::uint32_t m_dwLastUpdate;     // game loop of the last server update
    int           m_nRegionId;        // the region's own id, not its slot
    char          m_szChat[512];
    int           m_nChatLen;
    int           m_nChatLines;
    int           m_nChatWidth;
    std::uint32_t m_dwChatTime;
    KNpcHurtFrom  m_HurtFrom;
    std::uint8_t  m_btGatherPercent;  // 1..99, 0 none
    KNpcPendingPos m_PendingPos;
    int           m_nServerSubWorld;  // last position the server reported; x or y 0: not known
    int           m_nServerX;
    int           m_nServerY;
    int           m_nShownDir;
    KNpcRes       m_Res;              // the appearance
    KNpcFloatNumbers m_FloatNum;
    char          m_szName[32];
    int           m_nGender;          // 0 male, 1 female
    int           m_nTemplateId;      // -1 male player, -2 female player
    int           m_nCorpseIdx;
    int           m_bPaused;          // no command taken, the action holds
    int           m_nLastTrap;        // script id of the trap last stepped on
    int           m_nTargetIndex;
    int           m_nTargetObj;       // the world object the player goes to
    int           m_nBaseLifeMax;
    int           m_nBaseLifeReplenish;
    int           m_nBaseManaMax;
    int           m_nBaseManaReplenish;
    int           m_nBaseStaminaMax;
    int           m_nBaseStaminaReplenish;
    int           m_nBaseAttackRating;
    int           m_nBaseDefense;
    int           m_nBaseFireResist;
    int           m_nBaseColdResist;
    int           m_nBasePoisonResist;
    int           m_nBaseLightResist;
    int           m_nBasePhysicsResist;
    int           m_nBaseAllResist;
    int           m_nBaseFireResistMax;
    int           m_nBaseColdResistMax;
    int           m_nBasePoisonResistMax;
    int           m_nBaseLightResistMax;
    int           m_nBasePhysicsResistMax;
    int           m_nBaseWalkSpeed;
    int           m_nBaseRunSpeed;
    int           m_nBaseAttackSpeed;
    int           m_nBaseCastSpeed;
    int           m_nBaseVisionRadius;
    int           m_nBaseActiveRadius;
    int           m_bClientOnly;      // leaves no mark in the cells' occupancy
    int           m_nSkillRepeat;     // repeats of a multi-phase skill action
    int           m_nAiMode;
    int           m_nAiParam[MAX_NPC_AI_PARAM];
    int           m_nAiValue[MAX_NPC_AI_VALUE];
    int           m_nHeadImage;
    int           m_nFightMode;       // 1 in fight mode
    int           m_nRank;            // 1..9 shows a rank line without a title
    int           m_nPlayerData[3];   // from the server's player data
    int           m_nLoop;            // frames the NPC was stepped
    int           m_nDeathFrames;
    int           m_nStandFrames;
    int           m_nHurtFrames;
    int           m_nAttackFrames;
    int           m_nCastFrames;
    int           m_nWalkFrames;
    int           m_nRunFrames;
    int           m_nStandFrames1;
    int           m_nSitFrames;
    int           m_nJumpArc;
    int           m_nCommand;         // pending until the next step
    int           m_nCommandParam[3];
    int           m_DeferredCmd[4];   // a skill command kept for a remote player
    int           m_bActionDone;      // 1 once the last uninterruptible action has ended
    int           m_nJumpFrames;
    int           m_nJumpDir;
    int           m_nSkillStep;
    KNpcPathStep  m_Path;
    int           m_bSkipFrame;       // the next step only clears it
    int           m_anAttrib[MAX_NPC_ATTRIB];
    int           m_anAttribShortfall[MAX_NPC_ATTRIB];   // how far a sum kept at 0 went below it
    int           m_anExtraValue[MAX_NPC_EXTRA_VALUE];
    // The same for the extra values, the speeds and the life replenish that attribute rows keep
    // at 0, so that the negated records give back what they took.
    int           m_anExtraShortfall[MAX_NPC_EXTRA_VALUE];
    int           m_nAttackSpeedShortfall = 0;
    int           m_nCastSpeedShortfall = 0;
    int           m_nLifeReplenishShortfall = 0;
    int           m_nSpecialState;    // head sprite state 0..6
    int           m_nPrevSpecialState;
    int           m_nPlayerGrade;     // from the server's player data
    int           m_bInTong;          // 1 while the player is in a guild
    std::uint8_t  m_btTransLife = 0;  // rebirths, from the server's player data
    int           m_nEnergyDamage = 0;       // the player's energy as its magic damage bonus
    int           m_nBaseEnergyDamage = 0;
    // A dialog NPC's client script (its file and that file's id); for the local player's NPC the
    // id is the script that last ran for the player.
    char          m_szScriptFile[80];
    std::uint32_t m_dwScriptId;
    // Automatic play's watch of a target that may not be taking blows: its life at the last look,
    // and the system time from which that life stayed unchanged (0 none).
    int           m_nWatchedLife = 0;
    std::uint32_t m_dwLifeWatchTime = 0;

private:
    bool IsPlayer() const { return m_nKind == kind_player; }
    // The current game loop and the map id of the NPC's sub-world.
    int  GameLoop() const;
    int  SubWorldId() const;
    void FailSkillUse();
    void StoreCastDelay(const KSkill& skill);
    void CastActiveSkill();
    // Every 18 frames an aura casts its child skill, and its append skills theirs.
    void CastAura();
    int  WeaponKindEntry(const int* pnMelee, const int* pnRange) const;
    bool StealsWithMagic(int nSkillId) const;
    void BuildPhysicalDamage(const KMagicAttrib& in, bool bPhysical, long long c, long long u, long long g,
                             KMagicAttrib& out) const;
    void BuildElementDamage(const KMagicAttrib* pIn, bool bPhysical, long long u, long long g,
                            KMagicAttrib* pOut) const;
    // The special actions of style-1 skills; the starters answer false when they refuse.
    int  StrikeFrames() const;
    KSkill* ChildOfActiveSkill(bool bStyle0Only) const;
    void CastChildOfActiveSkill(bool bStyle0Only, bool bFirst);
    void FaceSkillTarget();
    void EndSpecialAction();
    // The local player whose active skill went away stands at once.
    bool LostActiveSkill();
    bool DoSpecialAction(KSkill* pSkill, int nTargetX, int nTargetY);
    bool DoSkillAction14();
    bool DoJumpAttack();
    bool DoRunAttack(int nTargetX, int nTargetY);
    // A run toward the target that ends in a strike.
    bool StartRunningSkill(int nAction, int nFrames, int nTargetX, int nTargetY);
    bool DoMultiCast(KSkill& skill);
    void StartMultiCastStep(KSkill& skill);
    bool DoRush(int nTargetX, int nTargetY);
    bool DoRunCast(int nTargetX, int nTargetY);
    void OnSpecialActionFrame();
    void OnRunningSkillFrame();
    void FinishRush();
    // Undoes a state and deletes its node.
    void EndState(KStateNode* pState);
    KStateNode* FindState(int nSkillId) const;
    bool IsRemotePlayer() const { return IsPlayer() && !IsLocalPlayer(); }
    bool HasRegion() const;
    // The local player, standing and able to, takes commands again.
    void CanAct();
    void PickStandSprite();
    void SitDown();
    // A hurt of more than 71 frames is a stand.
    void HurtOrStand(int nFrames, int nX, int nY);
    void Revive();
    // One frame of a walk, a run, a knock-back or a running skill action, of nSpeed pixels.
    void MoveStep(int nSpeed);
    void JumpStep(int nStep);
    void OnHurtFrame();
    // A step of 1/1024 pixels across cell and region borders; false, and unmoved, off the map.
    bool StepBy(int nStepX, int nStepY);
    // Takes a position of the window, moving the occupancy mark and changing regions as needed.
    void PlaceAt(int nRegion, int nCellX, int nCellY, int nOffX, int nOffY);
    void LeaveRegion();
    // The pending position in map pixels and its window slot; false when there is none or its
    // region is not loaded.
    bool GetPendingMapPos(int* pnX, int* pnY, int* pnRegion) const;
    // The hide state runs: others do not see the NPC.
    bool IsHidden() const { return m_HideState.nTime > 0; }
    // The display option that draws only the local player's NPC hides this one.
    bool IsHiddenByOption() const;
    bool IsEnemyOfLocalPlayer() const;
    void PaintAttackRange();
    // Room the texts above the head take, for the special-state sprite above them.
    int  HeadLinesSpace() const;
    int  PaintNormalNames(int nHeight, int nFontSize, std::uint32_t uBorderColor);
    int  PaintPlayerNames(int nHeight, int nFontSize, std::uint32_t uBorderColor);
    void ShowFloatingNumber(int nValue, int nKind);
    void ShowFloatingBatch(int nBuffer);
    int  AddFloatingDigits(KDrawPicture* pOut, int nRoom, const KNpcFloatNumber& number, int nHeight) const;
    // The weapon damage and every added damage and magic value.
    void ClearDamageValues();
    // The weapon-kind bonus tables and the automatic skills.
    void ClearBonusTables();
    // The current maxima, replenishment, ratings, resistances, speeds and vision from their bases.
    void CopyBaseValues();
    // The frames and speeds of the player characters of a gender (0 male, 1 female).
    void TakePlayerBaseValues(int nGender);

    KNpc(const KNpc&) = delete;
    KNpc& operator=(const KNpc&) = delete;
};

extern KNpc Npc[MAX_NPC];
