#pragma once

// The character-sheet records of data queries 11, 13 and 96. "attr x" is the value of the magic
// attribute x on the player's NPC; the core's sheet code fills every field.
#include <cstddef>

// Field indexes of KUiPlayerAttribute::an; a name ending in a count covers that many fields in
// the order given.
enum UI_PLAYER_ATTRIBUTE
{
    UPA_MONEY = 0,                   // money carried
    UPA_LEVEL = 1,
    UPA_FREE_POINTS = 2,             // unallocated attribute points
    UPA_STRENGTH = 3,
    UPA_DEXTERITY = 4,
    UPA_VITALITY = 5,
    UPA_ENERGY = 6,
    UPA_DAMAGE_SKILL_ID = 7,         // input and output of the skill damage fill
    UPA_DAMAGE_SKILL_LEVEL = 8,
    UPA_ATTACK_RATING = 9,
    UPA_NPC_VALUE_F = 10,
    UPA_MOVEMENT = 11,
    UPA_PHYSICS_ATTACK_SPEED = 12,
    UPA_MAGIC_ATTACK_SPEED = 13,
    UPA_COMBAT_POWER = 14,
    UPA_MEAN_HIT_DAMAGE = 15,
    UPA_NPC_VALUE_K = 16,
    UPA_SERIES_ENHANCE_5 = 17,       // attr st_kim_tang .. st_tho_tang
    UPA_SERIES_REDUCE_5 = 22,        // attr st_kim_giam .. st_tho_giam
    UPA_DAMAGE_REDUCE_5 = 27,        // attr physics, poison, cold, fire, lighting damage_reduce_p
    UPA_ANTI_RES_V_5 = 32,           // attr anti_physicsres_v .. anti_lightingres_v
    UPA_PHYSICS_RES_4 = 37,          // resistance capped at 75, attr anti_..res_p, ..res_p, ..resmax_p
    UPA_COLD_RES_4 = 41,
    UPA_LIGHTNING_RES_4 = 45,
    UPA_FIRE_RES_4 = 49,
    UPA_POISON_RES_4 = 53,
    UPA_STATE_TIMES_10 = 57,         // attr fasthitrecover_v .. tyle_thothuong_tang
    UPA_ZERO_67 = 67,
    UPA_STATE_RATE_ENHANCE_3 = 68,   // attr tyle_lamcham_tang, tyle_bibong_tang, tyle_choang_tang
    UPA_ZERO_71 = 71,
    UPA_STATE_RATE_ENHANCE_B_4 = 72, // attr tyle_dongbang_tang .. tyle_thothuong_giam
    UPA_ZERO_76 = 76,
    UPA_STATE_RATE_REDUCE_3 = 77,    // attr tyle_lamcham_giam, tyle_bibong_giam, tyle_choang_giam
    UPA_ZERO_80 = 80,
    UPA_STATE_RATE_REDUCE_B_3 = 81,  // attr tyle_dongbang_giam, res_antimove_p, palsyrate_reduce_p
    UPA_STATE_TIME_ENHANCE_5 = 84,   // attr hurttime_enhance_v .. stuntime_enhance_v
    UPA_STATE_REDUCE_5 = 89,         // attr statereduce_physics_v .. statereduce_lighting_v
    UPA_BURN_TIME_ENHANCE = 94,
    UPA_RES_V_5 = 95,                // attr poisonres_v, lightingres_v, fireres_v, physicsres_v, coldres_v
    UPA_STATE_DELAY_6 = 100,         // attr state_delay_physics_v .. state_delay_burn_v
    UPA_SKILL_DAMAGE_1_21 = 106,     // skill damage block 1
    UPA_DAMAGE_PHYSIC_5 = 127,       // attr dmgphysic_physics_v .. dmgphysic_lighting_v
    UPA_DAMAGE_MAGIC_5 = 132,        // attr dmgmagic_physics_v .. dmgmagic_lighting_v
    UPA_LIFE_MAX_P = 137,
    UPA_MANA_MAX_P = 138,
    UPA_LIFE_MAX_V = 139,
    UPA_MANA_MAX_V = 140,
    UPA_STEAL_LIFE_P = 141,
    UPA_STEAL_MANA_P = 142,
    UPA_LIFE_REPLENISH = 143,
    UPA_MANA_REPLENISH = 144,
    UPA_LIFE_REPLENISH_P = 145,
    UPA_MANA_REPLENISH_P = 146,
    UPA_DAMAGE_TO_MANA_P = 147,
    UPA_LUCKY = 148,                 // attr lucky_v with the party bonus
    UPA_LUCKY_P = 149,
    UPA_LUCKY2_P = 150,
    UPA_EXP_ENHANCE_P = 151,         // with the party bonus
    UPA_EXP_ENHANCE_S = 152,
    UPA_RETURN_SKILL_P = 153,
    UPA_IGNORE_SKILL_P = 154,
    UPA_DAMAGE_RETURN_6 = 155,       // attr melee p, v, range p, v, poison v, p
    UPA_RETURN_RES_P = 161,
    UPA_FATALLY_STRIKE_RES_P = 163,
    UPA_DEADLY_STRIKE_RES_P = 165,
    UPA_DEADLY_STRIKE_V = 167,
    UPA_DEADLY_STRIKE_RES_V = 168,
    UPA_SKILL_ENHANCEMENT = 169,
    UPA_HIT_AND_AVOID_8 = 170,       // attr enhancehit_p .. anti_block_rate
    UPA_SKILL_DAMAGE_2_20 = 178,     // skill damage block 2 (the left skill)
    UPA_LEFT_DAMAGE_2 = 198,
    UPA_RIGHT_DAMAGE_2 = 200,
    UPA_LEFT_DAMAGE_EXTRA_2 = 202,
    UPA_MAGIC_SHIELD_4 = 204,        // attr dynamicmagicshield_v, manashield_p, .._p, anti_.._p
    UPA_PLAYER_VALUE_F = 208,
    UPA_TASK_VALUES_7 = 209,         // task values 210, 211, 220, 221, 212, 217, 215
    UPA_REBIRTH_COUNT = 216,
    UPA_PLAYER_VALUE_G = 217,
    UPA_FACTION = 218,
    UPA_RANK_TITLE_32 = 219,         // char[128], as in KUiNpcBaseInfo
    UPA_TASK_22_GROUPS_4 = 251,      // 2-digit groups 2, 1, 4, 3 of task value 22
    UPA_TASK_128_GROUPS_2 = 255,     // 2-digit groups 2, 1 of task value 128
    UPA_TASK_VALUES_10 = 257,        // task values 20, 87, 74, 19, 9, 137, 138, 72, 6, 7
    UPA_TASK_PART_H = 267,
    UPA_TASK_PART_I = 268,
    UPA_TASK_130 = 269,
    UPA_EXTRA_BAG_SECONDS = 270,
    UPA_TASK_88 = 271,
    UPA_TASK_89 = 272,
    UPA_COUNT = 273,
};

// The skill damage fill's own fields among them: the figures of the skill and its companion.
enum UI_SKILL_DAMAGE_FIELD
{
    USD_PHYSICS_ENHANCE = UPA_SKILL_DAMAGE_1_21,   // physical skills: weapon-kind bonus + physicsenhance_p
    USD_PHYSICS_SET_5 = 107,          // physical, poison, cold, fire, lightning of a physical skill
    USD_MAGIC_SET_5 = 112,            // the same of a magic skill
    USD_MAX_DAMAGE_BONUS_10 = 117,    // per element physical, poison, cold, fire, lightning: physical then magic
    USD_FATALLY_STRIKE = 162,
    USD_CRITICAL_DAMAGE = 164,
    USD_DEADLY_STRIKE = 166,
    USD_ELEMENT_RANGES_20 = UPA_SKILL_DAMAGE_2_20,   // per element: skill min, max, companion min, max
    USD_TOTAL_MIN = UPA_LEFT_DAMAGE_2,
    USD_TOTAL_MAX = 199,
    USD_COMPANION_SUMS_2 = UPA_RIGHT_DAMAGE_2,
    USD_COUNTS_2 = UPA_LEFT_DAMAGE_EXTRA_2,
};

// Code 11: the character sheet (1092 bytes).
struct KUiPlayerAttribute
{
    int an[UPA_COUNT];
};
static_assert(sizeof(KUiPlayerAttribute) == 1092, "KUiPlayerAttribute");
static_assert(UPA_RANK_TITLE_32 * 4 + 128 == UPA_TASK_22_GROUPS_4 * 4, "the rank title fills fields 219..250");

// Code 13: task values and digit groups (172 bytes).
const int UI_TASK_VALUE_COUNT = 43;
struct KUiTaskValueBlock
{
    int an[UI_TASK_VALUE_COUNT];
};
static_assert(sizeof(KUiTaskValueBlock) == 172, "KUiTaskValueBlock");

// Code 96: the companion counters (48 bytes).
struct KUiPlayerCounters
{
    int an[12];
};
static_assert(sizeof(KUiPlayerCounters) == 48, "KUiPlayerCounters");
