#pragma once

// The data queries of iCoreShell::GetGameData (code, out, p1, p2). The caller owns and clears every
// record it passes; an integer passed in out is written (void*)n. Codes outside 1..104 return 0.
// "entries" are KUiObjectEntry arrays; with a null out a listing returns its count.

enum GAME_DATA_CODE
{
    GDC_OBJECT_TIP = 1,             // out object ref, p1 char[GDC_TIP_TEXT_SIZE]: the short tip text
    GDC_OBJECT_FULL_TIP = 2,        // the same with the optional parts
    GDC_OBJECT_FULL_TIP_B = 3,      // as 2
    GDC_OBJECT_IMAGE = 4,           // out object ref, p1 char[GDC_IMAGE_NAME_SIZE]; 1 written
    GDC_ITEM_PARAM = 5,             // out item ref, p1 int*; 1 when the item is locked
    GDC_PLAYER_ID = 7,              // the player NPC's server id
    GDC_PLAYER_CAMP = 8,            // the player NPC's current camp
    GDC_NPC_BASE_INFO = 9,          // out KUiNpcBaseInfo*, p1 NPC id (0 the player)
    GDC_PLAYER_RUNTIME = 10,        // out KUiPlayerRuntimeInfo*
    GDC_PLAYER_ATTRIBUTE = 11,      // out KUiPlayerAttribute*
    GDC_MONEY_AND_LEVEL = 12,       // out int[2]
    GDC_TASK_VALUES = 13,           // out KUiTaskValueBlock*
    GDC_SHORTCUTS = 14,             // out KUiShortcutSet*
    GDC_MONEY_OR_COIN = 15,         // out 0 money carried, 1 coin
    GDC_NOT_A_PLAYER = 16,          // p1 NPC id (0 the player): 1 when absent or not a player
    GDC_BAG_ITEMS = 18,             // out entries or null, p1 capacity
    GDC_STORE1_ITEMS = 19,          // 19..24: the storage money line, then chest 1..6
    GDC_STORE6_ITEMS = 24,
    GDC_EQUIPMENT = 25,             // out entries[27], p1 not 1; 27
    GDC_SHOP_PAGES = 27,            // out KUiShopPageEntry[] or null; the count
    GDC_ITEM_TRADE_INFO = 28,       // out item ref, p1 KUiItemTradeInfo*; 1 filled
    GDC_ITEM_REPAIR_INFO = 29,      // out KUiItemLocation*, p1 KUiItemTradeInfo*
    GDC_TRADE_STATE = 30,           // out 0..4
    GDC_FREE_SKILL_POINTS = 31,
    GDC_FIGHT_SKILLS = 32,          // out KUiSkillData[]
    GDC_SKILL_NAME_AND_LEVELS = 33, // out skill id, p1 char* name; max level - level
    GDC_ALL_NEARBY_PLAYERS = 34,    // out KUiNpcRef[] or null, p1 capacity
    GDC_NEARBY_PLAYERS = 35,        // out KUiTeamPlayer[] or null, p1 the capacity in records
    GDC_LEADERSHIP = 37,            // out KUiLeadershipInfo*
    GDC_CANNOT_EQUIP = 38,          // out item ref, p1 0 or 1: 0 may, 1 may not, 3 expired
    GDC_PK_MODE = 39,
    GDC_SHOW_NPC_NAMES = 40,
    GDC_SHOW_LIFE_BARS = 41,
    GDC_VIEWED_EQUIPMENT = 42,      // out entries[27], p1 not 1; 27
    GDC_SAME_DETAIL_COUNT = 43,     // out the quick-use slot 0..11
    GDC_EXTRA_BAG_ITEMS = 44,       // out entries or null, p1 capacity
    GDC_GIVE_BOX_ITEMS = 45,        // out entries or null, p1 capacity
    GDC_EXTRA_CHESTS = 46,
    GDC_EXTRA_BAG_SECONDS = 47,
    GDC_ITEM_NAME = 48,             // out char[GDC_ITEM_NAME_SIZE], p1 item index
    GDC_ITEM_QUALITY = 49,          // out item index
    GDC_ITEM_DESC = 50,             // out char[GDC_TIP_TEXT_SIZE], p1 item index
    GDC_ITEM_IMAGE = 51,            // out char[GDC_IMAGE_NAME_SIZE], p1 item index; 1 not empty
    GDC_ITEM_LINK = 52,             // out KUiItemLinkData*, p1 item index; 1
    GDC_LINK_ITEM = 53,             // make: out (void*)1, p1 the link text; free: out null, p1 the index
    GDC_SHOW_OBJECT_NAMES = 54,
    GDC_STALL_ITEMS = 56,           // out KUiItemLocation[] or null
    GDC_BUILD_SLOTS = 57,           // out entries[9], p1 not 1; 9
    GDC_COMPOUND_SLOTS = 58,        // out entries[4], p1 not 1; 4
    GDC_SMALL_BOX_ITEMS = 59,       // out entries or null, p1 capacity
    GDC_RESTRICTION_FLAG = 60,
    GDC_STATE_LIST = 61,            // out KUiStateList*, p1 capacity
    GDC_BATTLE_INFO = 62,           // out KUiBattleInfo*
    GDC_BATTLE_RANK_ROW = 63,       // out KUiBattleRankRow*, p1 row 0..9
    GDC_CHAT_ROOM_NAME = 64,        // out char*
    GDC_GIVE_BOX_KINDS = 66,        // out KUiItemKindInfo[], p1 capacity; the count
    GDC_ITEM_INFO = 68,             // out KUiItemInfo*, p1 item index
    GDC_MARKET_GOODS = 69,          // out KUiMarketGoodsInfo*, p1 entry 0..14
    GDC_TARGET_INFO = 70,           // out KUiTargetInfo*, p1 NPC index
    GDC_SKILL_STATE_TEXT = 71,      // out KUiSkillStateText*
    GDC_WEAPON_TAG = 72,            // out char[5], p1 skill id * 2000 + faction
    GDC_BLACK_MARKET_FLAG = 73,     // out null and p1 item index, or non-null and p1 a link text
    GDC_BLACK_MARKET_PRICE = 74,    // as 73
    GDC_SHOP_ROW = 75,              // the goods row of the shop page, -1 none
    GDC_SHOP_MODE = 76,
    GDC_ATTRIB_SUMMARY = 77,        // out char[GDC_ATTRIB_SUMMARY_SIZE], p1 item index
    GDC_STACK_COUNT = 78,           // out null, p1 item index
    GDC_REWARD_PREVIEW_A = 79,      // out entries[40], p1 the preview text ("a;b|c", groups of items)
    GDC_REWARD_PREVIEW_B = 80,
    GDC_HORSE_CATALOGUE = 81,       // out entries[18], p1 not 1; 18
    GDC_PAIRED_PREVIEW = 82,        // out entries[16], p1 the preview text ("a;b|c", groups of items)
    GDC_SPECIAL_PREVIEW = 83,       // out entries[32]; 32
    GDC_REWARD_PREVIEW_C = 84,      // out entries[40], p1 the preview text ("a;b|c", groups of items)
    GDC_APPEARANCE_CATALOGUE = 85,  // out entries[1], p1 detail type
    GDC_HAND_SKILLS = 86,           // out KUiSkillData[], p1 0 left, 1 right, else a kind
    GDC_EIGHT_SKILL_SET = 87,       // out KUiSkillData[]
    GDC_THIRTY_SKILL_SET = 88,
    GDC_THREE_SKILL_SET = 89,
    GDC_AUTOPLAY_OPTION_BYTE = 90,
    GDC_EXPIRING_ITEMS = 92,        // out entries or null, p1 days, p2 the capacity in entries
    GDC_ANY_EXPIRING = 93,          // out (void*)1 or other, p1 days
    GDC_GOLD_SET_PREVIEW = 94,      // out entries[10], p1 int[10], p2 the luck word
    GDC_TASK_61_AND_TOKENS = 95,    // out int[2]
    GDC_PLAYER_COUNTERS = 96,       // out KUiPlayerCounters*
    GDC_LISTED_SKILLS = 97,         // out KUiSkillData[]
    GDC_TASK_VALUE = 98,            // p1 task id 0..511, else -1
    GDC_LOOKUP_PREVIEW = 99,        // out an entry, p1 int[7]; the item index or 0
    GDC_ITEM_COUNT = 100,           // out genre (+ 65536 for the locked test), p1 detail type
    GDC_LUCK_SUM = 101,             // out item ref
    GDC_TASK_19 = 102,
    GDC_SINGLE_PREVIEW = 103,       // out an entry, p1 int[4]; the item index or 0
    GDC_FREE_ITEM = 104,            // p1 item index
};

// Sizes of the texts the queries write; the core cuts each text at its size less one.
const int GDC_TIP_TEXT_SIZE = 5120;         // codes 1, 2, 3, 50
const int GDC_IMAGE_NAME_SIZE = 128;        // codes 4, 51 (the picture-name size of KDrawPicture)
const int GDC_SKILL_NAME_SIZE = 64;         // code 33
const int GDC_ITEM_NAME_SIZE = 80;          // code 48
const int GDC_ITEM_LINK_SIZE = 512;         // code 52
const int GDC_ATTRIB_SUMMARY_SIZE = 1024;   // code 77
const int GDC_WEAPON_TAG_SIZE = 5;          // code 72
const int GDC_EQUIPMENT_COUNT = 27;         // codes 25, 42

// An item link as chat carries it: a text of at most 511 characters.
struct KUiItemLinkData
{
    char szLink[GDC_ITEM_LINK_SIZE];
};
static_assert(sizeof(KUiItemLinkData) == 512, "KUiItemLinkData");
