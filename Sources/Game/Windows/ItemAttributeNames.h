/*
 * Supplies one constant table that pairs the text a player reads with the key a filter works by.
 * Both halves sit in one row, so a single index yields the name to display and the key to store.
 */
#pragma once

#include "Tcvn3Text.h"

// The magic attributes a player filters goods by (the automatic pick-up and the player market): the
// name the menus and lists show, and the key the filter stores and the core resolves.
struct KItemAttributeName
{
    // Written as a UTF-8 literal in the table and held as KTcvn3Text. Some names are nearly alike,
    // such as "STVL ngoại" and "STVL ngoại %", so identify an attribute by its key.
    KTcvn3Text<32> shown;
    // Points to a string literal, so it lives as long as the program and must not be freed.
    const char*    pszKey;
};

// Must match the number of rows. With too many rows the table does not compile; with too few it
// does, but the rows left over have a null key.
constexpr int ITEM_ATTRIBUTE_NAMES = 63;

// Row 0 is "All" in both columns, and the attributes start at 1 with "lifemax_v". Inserting a row
// shifts the index of those after it, so code that holds an index is affected. Keys are matched as
// spelled, "lightingres_p" included, so respelling one makes it a different key. Endings vary too:
// "enhance_damage2npc" has neither _v nor _p.
inline constexpr KItemAttributeName g_ItemAttributeNames[ITEM_ATTRIBUTE_NAMES] = {
    {u8"All", "All"},
    {u8"Sinh lực", "lifemax_v"},
    {u8"Nội lực", "manamax_v"},
    {u8"P.hồi SL", "lifereplenish_v"},
    {u8"P.hồi NL", "manareplenish_v"},
    {u8"Hút sinh", "steallifeenhance_p"},
    {u8"Hút nội", "stealmanaenhance_p"},
    {u8"Sức mạnh", "strength_v"},
    {u8"Thân pháp", "dexterity_v"},
    {u8"Sinh khí", "vitality_v"},
    {u8"Nội công", "energy_v"},
    {u8"PTVL", "physicsres_p"},
    {u8"Kháng độc", "poisonres_p"},
    {u8"Kháng băng", "coldres_p"},
    {u8"Kháng hỏa", "fireres_p"},
    {u8"Kháng lôi", "lightingres_p"},
    {u8"KTC", "allres_p"},
    {u8"Tốc chạy", "fastwalkrun_p"},
    {u8"Tốc đánh", "attackspeed_v"},
    {u8"May mắn", "lucky_v"},
    {u8"STVL ngoại", "addphysicsdamage_v"},
    {u8"BS ngoại", "addcolddamage_v"},
    {u8"ĐS ngoại", "addpoisondamage_v"},
    {u8"STVL ngoại %", "addphysicsdamage_p"},
    {u8"Chuyển hóa", "damage2addmana_p"},
    {u8"STLV nội", "addphysicsmagic_v"},
    {u8"BS nội", "addcoldmagic_v"},
    {u8"HS nội", "addfiremagic_v"},
    {u8"LS nội", "addlightingmagic_v"},
    {u8"ĐS nội", "addpoisonmagic_v"},
    {u8"TG Làm chậm", "freezetimereduce_p"},
    {u8"TG Trúg độc", "poisontimereduce_p"},
    {u8"TG Choáng", "stuntimereduce_p"},
    {u8"TG Phục hồi", "fasthitrecover_v"},
    {u8"TG Bỏng", "burntimereduce_p"},
    {u8"Vết thương sâu", "anti_heal_p"},
    {u8"Kỹ năng vốn có", "allskill_v"},
    {u8"Tăng ST vào NPC", "enhance_damage2npc"},
    {u8"Giảm ST từ NPC", "anti_damage_npc"},
    {u8"Giảm ST chí mạng", "deadlystrike_res_p"},
    {u8"Giảm TG bùa chú", "thoigian_bua_giam"},
    {u8"Hiệu suất hồi SL", "lifereplenish_p"},
    {u8"Hiệu suất hồi NL", "manareplenish_p"},
    {u8"[+] ST hệ Kim", "st_kim_tang"},
    {u8"[+] ST hệ Mộc", "st_moc_tang"},
    {u8"[+] ST hệ Thủy", "st_thuy_tang"},
    {u8"[+] ST hệ Hỏa", "st_hoa_tang"},
    {u8"[+] ST hệ Thổ", "st_tho_tang"},
    {u8"[+] ST hệ Kỵ", "st_heky_tang"},
    {u8"[-] ST hệ Kim", "st_kim_giam"},
    {u8"[-] ST hệ Mộc", "st_moc_giam"},
    {u8"[-] ST hệ Thủy", "st_thuy_giam"},
    {u8"[-] ST hệ Hỏa", "st_hoa_giam"},
    {u8"[-] ST hệ Thổ", "st_tho_giam"},
    {u8"[-] ST hệ Kỵ", "st_heky_giam"},
    {u8"Kháng thọ thương", "tyle_thothuong_giam"},
    {u8"Kháng định thân", "res_antimove_p"},
    {u8"Kháng đóng băng", "tyle_dongbang_giam"},
    {u8"Kháng tê liệt", "palsyrate_reduce_p"},
    {u8"Kháng làm choáng", "tyle_choang_giam"},
    {u8"TG định thân", "antimovetime_reduce_p"},
    {u8"TG đóng băng", "frozentime_reduce_p"},
    {u8"TG tê liệt", "palsytime_reduce_p"},
};
