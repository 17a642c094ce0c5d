#pragma once

// The combat power of the character sheet, one number that sums up the player's strength, and the
// skill look-ups it shares with the sheet: a skill's base skill and the hits of one cast.
class KNpc;
class KSkill;
struct KUiPlayerAttribute;

// 10 * sqrt(offence * survival) + 3 * control resistance + sustain, from the filled sheet, the
// player's NPC, the automatic play's attack skills and the damage skill (which may be null);
// 0..2147483647, 0 without a sheet or an NPC.
int g_CalcCombatPower(const KUiPlayerAttribute* pSheet, KNpc* pNpc, KSkill* pSkill);
// The state effects a skill's damage carries for the NPC, 0..10000.
int g_CalcSkillStateScore(KSkill* pSkill, KNpc* pNpc);
// The hits of one cast: the missiles of the base skill's child times their damage count; at least 1.
int g_GetSkillHitCount(KSkill* pSkill);
// The skill whose damage a skill uses: itself when it is a base skill, else along its child
// skills (at most 16 steps); null when the chain breaks.
KSkill* g_GetBaseSkill(KSkill* pSkill);
