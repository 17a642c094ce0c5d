/*
 * Keeps the attribute ids and their names in step by deriving both from a single macro list. The
 * list takes another macro as its argument and applies it to each name in turn. Here that yields
 * the enum constants, and in the source file it yields the strings of g_MagicAttribName, so an id
 * is at once a constant and an index into the table. A name added, removed or moved changes the
 * ids of those behind it. The two lookup functions go from id to name and back, and they need no
 * setup, since the table is constant.
 */
#pragma once

// The names of the magic attributes, by id. Items, skills and states carry only the ids; the names
// are the keys of the attribute texts in "\settings\MagicDesc.Ini" and of the automatic-play
// settings. The list is in id order: magic_<name> is the id of <name>.
#define TQ_MAGIC_ATTRIB_NAMES(X) \
    X(skill_begin) X(skill_cost_v) X(skill_costtype_v) X(skill_mintimepercast_v) \
    X(skill_misslenum_v) X(skill_misslesform_v) X(skill_param1_v) X(skill_param2_v) \
    X(skill_attackradius) X(skill_eventskilllevel) X(skill_showevent) X(skill_appendskill) \
    X(skill_reserve3) X(skill_end) X(missle_begin) X(missle_movekind_v) X(missle_speed_v) \
    X(missle_lifetime_v) X(missle_height_v) X(missle_damagerange_v) X(missle_radius_v) \
    X(missle_missrate) X(missle_hitcount) X(missle_reserve3) X(missle_reserve4) \
    X(missle_reserve5) X(missle_end) X(item_begin) X(weapondamagemin_v) X(weapondamagemax_v) \
    X(armordefense_v) X(durability_v) X(requirestr) X(requiredex) X(requirevit) X(requireeng) \
    X(requirelevel) X(requireseries) X(requiresex) X(requiremenpai) X(weapondamageenhance_p) \
    X(armordefenseenhance_p) X(requirementreduce_p) X(indestructible_b) X(ignoredefense_v) \
    X(dec_percasttime) X(require_translife) X(require_fortune_value) X(item_reserve2) \
    X(item_reserve3) X(item_purple) X(add_damage_p) X(crafting_empty) X(add_boss_damage) \
    X(item_end) X(damage_begin) X(attackrating_v) X(attackrating_p) X(ignoredefense_p) \
    X(scale_dmg_p) X(seriesdamage_p) X(physicsdamage_v) X(colddamage_v) X(firedamage_v) \
    X(lightingdamage_v) X(poisondamage_v) X(physicsenhance_p) X(steallife_p) X(stealmana_p) \
    X(stealstamina_p) X(antimove_action) X(deadlystrike_p) X(fatallystrike_p) X(stun_p) X(trong) \
    X(randmove) X(lucky2_p) X(anti_heal_p) X(steal_hp_mp_p) X(empty_va_ma) X(frozen_action) \
    X(palsy_action) X(anti_2_enhancehit_p) X(damage_end) X(normal_begin) X(lifemax_v) \
    X(lifemax_p) X(life_v) X(lifereplenish_v) X(manamax_v) X(manamax_p) X(mana_v) \
    X(manareplenish_v) X(staminamax_v) X(staminamax_p) X(stamina_v) X(staminareplenish_v) \
    X(strength_v) X(dexterity_v) X(vitality_v) X(energy_v) X(poisonres_p) X(fireres_p) \
    X(lightingres_p) X(physicsres_p) X(coldres_p) X(freezetimereduce_p) X(burntimereduce_p) \
    X(poisontimereduce_p) X(poisondamagereduce_v) X(stuntimereduce_p) X(fastwalkrun_p) \
    X(visionradius_p) X(fasthitrecover_v) X(allres_p) X(attackspeed_v) X(castspeed_v) \
    X(meleedamagereturn_v) X(meleedamagereturn_p) X(rangedamagereturn_v) X(rangedamagereturn_p) \
    X(addphysicsdamage_v) X(addfiredamage_v) X(addcolddamage_v) X(addlightingdamage_v) \
    X(addpoisondamage_v) X(addphysicsdamage_p) X(enhance_antimove_p) X(res_antimove_p) \
    X(allres_resmax_5p) X(palsytime_reduce_p) X(palsytime_enhance_p) X(palsyrate_reduce_p) \
    X(palsyrate_enhance_p) X(damage2addmana_p) X(lucky_v) X(steallifeenhance_p) \
    X(stealmanaenhance_p) X(frozentime_enhance_p) X(allskill_v) X(addphysicsmagic_v) \
    X(addcoldmagic_v) X(addfiremagic_v) X(addlightingmagic_v) X(addpoisonmagic_v) \
    X(antimovetime_enhance_p) X(deadlystrikeenhance_p) X(stun_enhance_p) \
    X(badstatus_timereduce_p) X(manashield_p) X(adddefense_v) X(adddefense_p) \
    X(fatallystrikeenhance_p) X(lifepotion_v) X(manapotion_v) X(physicsresmax_p) X(coldresmax_p) \
    X(fireresmax_p) X(lightingresmax_p) X(poisonresmax_p) X(allresmax_p) X(coldenhance_p) \
    X(fireenhance_p) X(lightingenhance_p) X(poisonenhance_p) X(magicenhance_p) \
    X(attackratingenhance_v) X(attackratingenhance_p) X(metalskill_v) X(woodskill_v) \
    X(waterskill_v) X(fireskill_v) X(earthskill_v) X(fatallystrikeres_p) X(dynamicmagicshield_v) \
    X(staticmagicshield_p) X(expenhance_p) X(ignoreskill_p) X(poisondamagereturn_v) \
    X(poisondamagereturn_p) X(returnskill_p) X(skill_mintimepercastonhorse_v) X(poison2decmana_p) \
    X(hide) X(autodeathskill) X(clearnegativestate) X(returnres_p) X(autoattackskill) \
    X(frozentime_reduce_p) X(critical_damage_p) X(lifereplenish_p) X(all_attribute_v) \
    X(manareplenish_p) X(avoid_damage) X(autorescueskill) X(autoreplyskill) X(anti_hitrecover_p) \
    X(magicdamage_p) X(anti_stun_p) X(anti_fireres_p) X(anti_lightingres_p) X(anti_physicsres_p) \
    X(anti_coldres_p) X(anti_poisonres_p) X(anti_death) X(resume_life_p) X(me2wooddamage_p) \
    X(skill_desc) X(skill_collideevent) X(skill_vanishedevent) X(skill_startevent) \
    X(skill_flyevent) X(skill_dohurt) X(skill_bymissle) X(dynamicmagicshield_p) \
    X(life_stamina_armor) X(deadlystrike_res_p) X(special_point_replenish_v) X(anti_maxres_p) \
    X(anti_219) X(anti_220) X(anti_221) X(anti_222) X(anti_avoid_physic_damage) \
    X(anti_avoid_magic_damage) X(antimovetime_reduce_p) X(life_staticmagicshield_p) \
    X(enhancehit_p) X(poisonres_yan_p) X(lightingres_yan_p) X(fireres_yan_p) X(physicsres_yan_p) \
    X(coldres_yan_p) X(avoid_magic_damage) X(avoid_physic_damage) X(anti_wait_cast_time) \
    X(clear_state_p) X(add_wait_cast_time_under_h) X(anti_move) X(anti_dynamicmagicshield_p) \
    X(castspeed_yan_v) X(magic_241) X(me2earthdamage_p) X(skill_enhance) X(mana2damage_magic_p) \
    X(magic_245) X(five_elements_enhance_v) X(five_elements_resist_v) X(life2damage_magic_p) \
    X(mana2life_p) X(n_res_magicdamage_p) X(clear_skillstate_t) X(anti_enhancehit_p) \
    X(enhance_life_stolen) X(enhance_mana_stolen) X(hit2life_p) X(wood2medamage_p) \
    X(me2waterdamage_p) X(water2medamage_p) X(me2firedamage_p) X(fire2medamage_p) X(do_stun_p) \
    X(earth2medamage_p) X(lifetoskill_enhance) X(enhancehiteffect_rate) \
    X(meleedamagereturnmana_p) X(rangedamagereturnmana_p) X(enhance_damage2npc) \
    X(anti_damage_npc) X(block_rate) X(anti_block_rate) X(lifetoskill_enhance2) X(walkrunshadow) \
    X(returnskill2enemy) X(manatoskill_enhance) X(melee_returnres_p) X(range_returnres_p) \
    X(addskilldamage1) X(addskilldamage2) X(addskilldamage3) X(addskilldamage4) \
    X(addskilldamage5) X(addskilldamage6) X(addskilldamage7) X(addskilldamage8) \
    X(addskilldamage9) X(missle_exp_begin) X(missle_range) X(missle_dmginterval) X(missle_zspeed) \
    X(missle_ablility) X(missle_param) X(missle_wait) X(missle_fly) X(missle_collide) \
    X(missle_vanish) X(missle_exp_rev1) X(missle_exp_rev2) X(missle_exp_rev3) X(missle_exp_rev4) \
    X(missle_exp_rev5) X(missle_exp_end) X(ignorenegativestate_p) X(expenhance_s) X(chst_tnl_max) \
    X(tyle_thothuong_tang) X(tyle_thothuong_giam) X(tyle_choang_tang) X(tyle_choang_giam) \
    X(tyle_lamcham_tang) X(tyle_lamcham_giam) X(tyle_bibong_tang) X(tyle_bibong_giam) \
    X(thoigian_docphat_giam) X(thoigian_bua_tang) X(thoigian_bua_giam) X(st_kim_tang) \
    X(st_moc_tang) X(st_thuy_tang) X(st_hoa_tang) X(st_tho_tang) X(st_heky_tang) X(st_kim_giam) \
    X(st_moc_giam) X(st_thuy_giam) X(st_hoa_giam) X(st_tho_giam) X(st_heky_giam) \
    X(tyle_dongbang_tang) X(tyle_dongbang_giam) X(tyle_bua_tang) X(tyle_bua_giam) \
    X(deadlystrikeenhance_magic_p) X(addskill_v) X(blockmissle_p) X(returnmissle_p) \
    X(stack_poisonenhance_p) X(badstatus_ratereduce_p) X(lucky_p) X(enhance_gold_drop_p) \
    X(enhance_gold_pick_p) X(enhance_gold_trash_p) X(enhance_gold_boss_p) X(reduce_price_bh_p) \
    X(enhance_dch_p) X(reduce_vehd_p) X(enhance_dhd_p) X(enhance_team_exp_p) \
    X(enhance_team_lucky_v) X(enhance_rate_boss_p) X(reduce_vatgia_p) X(reduce_thue_p) \
    X(reduce_muathuoc_p) X(reduce_suado_p) X(reduce_thue_doiknb_p) X(anti_allres_p) \
    X(deadlystrike_res_v) X(deadlystrike_v) X(badstatus_timeenhance_v) X(badstatus_ratereduce_v) \
    X(hurttime_enhance_p) X(frozentime_enhance_v) X(anti_allres_v) X(attackspeed_pet_v) \
    X(physicsres_v) X(poisonres_v) X(coldres_v) X(fireres_v) X(lightingres_v) \
    X(stuntime_enhance_p) X(allres_v) X(physicsdamage_reduce_p) X(poisondamage_reduce_p) \
    X(colddamage_reduce_p) X(firedamage_reduce_p) X(lightingdamage_reduce_p) \
    X(series_damage_reduce_v) X(series_dmgphysic_enhance_v) X(series_state_reduce_v) \
    X(series_state_enhance_v) X(series_staterate_enhance_p) X(series_dmgmagic_enhance_v) \
    X(series_st_tang_p) X(series_st_giam_p) X(series_anti_res_p) X(series_max_res_p) \
    X(badstatus_timeenhance_p) X(series_staterate_recude_p) X(series_state_delay_v) \
    X(dmgphysic_physics_v) X(dmgphysic_poison_v) X(dmgphysic_cold_v) X(dmgphysic_fire_v) \
    X(dmgphysic_lighting_v) X(dmgmagic_physics_v) X(dmgmagic_poison_v) X(dmgmagic_cold_v) \
    X(dmgmagic_fire_v) X(dmgmagic_lighting_v) X(statereduce_physics_v) X(statereduce_poison_v) \
    X(statereduce_cold_v) X(statereduce_fire_v) X(statereduce_lighting_v) \
    X(state_delay_physics_v) X(state_delay_poison_v) X(state_delay_cold_v) X(state_delay_fire_v) \
    X(state_delay_lighting_v) X(anti_physicsres_v) X(anti_poisonres_v) X(anti_coldres_v) \
    X(anti_fireres_v) X(anti_lightingres_v) X(hurttime_enhance_v) X(antimovetime_enhance_v) \
    X(palsytime_enhance_v) X(stuntime_enhance_v) X(add_physic_physic_max_p) \
    X(add_physic_poison_max_p) X(add_physic_cold_max_p) X(add_physic_fire_max_p) \
    X(add_physic_lighting_max_p) X(add_magic_physic_max_p) X(add_magic_poison_max_p) \
    X(add_magic_cold_max_p) X(add_magic_fire_max_p) X(add_magic_lighting_max_p) \
    X(state_delay_burn_v) X(burntime_enhance_p) X(burntime_enhance_v) X(normal_end)

// No constant is given a value, so they count up from 0: magic_skill_begin is 0,
// magic_skill_cost_v is 1, and so on. Markers such as missle_begin and item_end take up ids like
// any other entry, and the lookups don't tell them apart from real attributes. The first marker
// sits on id 0, the value that means an empty record in KMagicAttrib, so no attribute is lost to
// it. The enum is unscoped, which lets the constants be compared directly with the plain int in
// nAttribType.
enum MAGIC_ATTRIB
{
// Pastes the prefix onto the name and adds the comma that ends an enumerator, so lifemax_v becomes
// magic_lifemax_v. The prefix keeps short names such as hide or trong from claiming those words
// for every file that includes this one. A pasted argument is not expanded first, so a macro that
// happens to share a name with an entry can't alter the constant. Each entry must be usable as
// part of an identifier, without spaces or punctuation.
#define TQ_MAGIC_ATTRIB_ID(name) magic_##name,
    // The helper is passed by name, and the list calls it once per entry. The comma after the last
    // entry, magic_normal_end, separates it from the count below, which thereby becomes one more
    // than the highest id. The helper is undefined right after use and doesn't reach the including
    // files. The list macro has to stay defined, because the source file expands it a second time
    // for the strings.
    TQ_MAGIC_ATTRIB_NAMES(TQ_MAGIC_ATTRIB_ID)
#undef TQ_MAGIC_ATTRIB_ID
    MAGIC_ATTRIB_NAME_COUNT,   // ids 0..430 and normal_end
};
// Two fixed points that stop the build when the list shifts. A name inserted before lifemax_v
// would make it 86 and addskill_v 334. One inserted between the two moves only addskill_v. Records
// carry bare ids, so after such a shift an old number would stand for a different attribute. Two
// names swapped between the fixed points leave both numbers as they are, so the order there has to
// be kept by hand.
static_assert(magic_lifemax_v == 85 && magic_addskill_v == 333, "attribute ids are list positions");
// Guards the length of the list. Ids 0 to 430 are 431 names, normal_end follows as 431, and the
// count is 432. A name added just before normal_end keeps all earlier ids but makes these two 432
// and 433, so the numbers here must be raised with it. The table size and the upper bound in
// g_MagicAttribNameOf use the constants and follow without a change.
static_assert(magic_normal_end == 431 && MAGIC_ATTRIB_NAME_COUNT == 432, "431 attributes and the end");

// Every name, normal_end last.
extern const char* const g_MagicAttribName[MAGIC_ATTRIB_NAME_COUNT];

// The name of an id; "normal_end" for ids above 430 and for negative ones.
const char* g_MagicAttribNameOf(int nId);

// The id of an exactly equal name (0..430, or 431 for "normal_end"); -1 for a null or empty name
// and for no match.
int g_FindMagicAttribId(const char* pszName);
