#pragma once

// The setting ids of iCoreShell::AutoPlaySetting (id, value, index, extra): the logic library's
// numbering, which every caller sends. A slot table takes the slot in value and the stored value
// in index, except APS_PARTY_NAME, APS_BUY_COUNT and APS_REWARD_CHOICE (slot in index),
// APS_KEEP_RULE (slot in extra) and APS_SIGN_UP (three values). The text settings pass a
// const char* in value. Ids 67, 85, 113, 143..145 and above APS_LAST_ID do nothing and answer 0.

enum AUTOPLAY_SETTING
{
    APS_SWITCH = 0,                  // 0/1; index 1 toggles; a change sends CORENOTIFY_AUTOPLAY_SWITCH
    APS_GET_SWITCH = 1,              // answers the switch
    APS_PAUSE = 2,                   // 1 pauses, other values resume
    APS_FOLLOW_LEADER = 3,
    APS_FLY_TO_LEADER = 4,
    APS_LEADER_NAME = 5,             // text, APS_TEXT_SIZE
    APS_FOLLOW_DISTANCE = 6,         // px
    APS_CLOSE_IN = 7,
    APS_ATTACK_TARGETS = 8,
    APS_TEAM_AUTOMATION = 9,
    APS_CAPTAIN_MODE = 10,
    APS_INVITE_LISTED = 11,
    APS_PARTY_NAME = 12,             // text, slot in index (APS_PARTY_NAME_SLOTS)
    APS_ACCEPT_ALL = 13,
    APS_ACCEPT_LISTED = 14,
    APS_FIGHT_RADIUS = 15,           // px
    APS_CLOSE_IN_DISTANCE = 16,      // px
    APS_BUY_COUNT = 17,              // count in value, slot in index
    APS_SPACE_HELD_ONLY = 18,
    APS_FIELD_STATE_ITEM = 19,       // slot table; answers 1 stored, 0 slot out of range
    APS_BATTLE_STATE_ITEM = 20,      // slot table
    APS_KEEP_BATTLE_STATES = 21,
    APS_BUY_POTION = 22,             // slot table of potion keys
    APS_SELF_BUFF_SKILL = 23,        // slot table of skill ids
    APS_HOLD_SKILL_SWITCH = 24,
    APS_PLAYER_TARGETS = 25,
    APS_NAME_COLOUR_RULE = 26,
    APS_AURA_SKILL = 27,             // slot table of skill ids
    APS_NO_CHASE = 28,
    APS_SORT_BAG = 29,
    APS_SKIP_SOLD_ITEMS = 30,
    APS_PICK_UP = 31,
    APS_PICK_UP_FAR = 32,
    APS_PICK_KIND = 33,              // 0 all, 1 jewellery, 2 magic
    APS_KEEP_RULE = 34,              // text attribute key in value, minimum in index, place in extra
    APS_SIGN_UP = 35,                // minute of day, activity 1..3, team code; (0, 0, 0) clears
    APS_KEEP_BY_ATTRIB_COUNT = 36,
    APS_ATTRIB_COUNT_LIMIT = 37,
    APS_SELL_AT_OR_BELOW = 38,
    APS_KEEP_JEWELLERY = 39,
    APS_JEWELLERY_LEVEL = 40,
    APS_LIFE_POTION = 41,
    APS_MANA_POTION = 42,
    APS_LIFE_BELOW = 43,
    APS_LIFE_BELOW_PCT = 44,
    APS_LIFE_POTION_MS = 45,
    APS_LIFE_POTION_COUNT = 46,
    APS_MANA_BELOW = 47,
    APS_MANA_BELOW_PCT = 48,
    APS_MANA_POTION_MS = 49,
    APS_MANA_POTION_COUNT = 50,
    APS_TOWN_LOW_LIFE = 51,
    APS_TOWN_LIFE = 52,
    APS_TOWN_LOW_MANA = 53,
    APS_TOWN_MANA = 54,
    APS_TOWN_NO_LIFE_POTION = 55,
    APS_TOWN_NO_MANA_POTION = 56,
    APS_TOWN_MONEY = 57,
    APS_TOWN_MONEY_LIMIT = 58,       // x 10000
    APS_DAMAGED_DURABILITY = 59,
    APS_TOWN_DAMAGED = 60,
    APS_TOWN_FULL_BAG = 61,
    APS_ANTIDOTE = 62,
    APS_HEAL_TEAM = 63,
    APS_HEAL_BELOW_PCT = 64,
    APS_STORE_ITEMS = 65,
    APS_DEPOSIT_MONEY = 66,
    APS_RETURN_TO_TRAINING = 68,
    APS_OPEN_CHESTS = 69,
    APS_CHEST_KEY = 70,              // slot table of chest keys
    APS_REPAIR = 71,
    APS_WALK_ROUTE = 72,
    APS_ROUTE_MAP = 73,              // route point 0..34 or APS_RETURN_POINT in value, the map in index
    APS_ROUTE_X = 74,
    APS_ROUTE_Y = 75,
    APS_SELL_JUNK_IN_TOWN = 76,
    APS_SELL_JUNK_HERE = 77,
    APS_TIMED_SIGN_UPS = 78,
    APS_BATTLE_MAP_STATES = 79,
    APS_HOURLY_BATTLE = 80,
    APS_WANDER_480 = 81,
    APS_WANDER_337 = 82,
    APS_FRONT_876 = 83,
    APS_EVENING_EVENT = 84,
    APS_NO_MEDICINE_PICK = 86,
    APS_GENRE6_PICK_RULE = 87,
    APS_NO_SELL_BOUND = 88,
    APS_DEBUFF_TARGET = 89,          // slot 0..3 in value, the flag in index (stored when <= 1999)
    APS_DEBUFF_SKILL = 90,           // slot table of skill ids
    APS_FIGHT_SKILL = 91,            // slot table of skill ids
    APS_ALLOW_SKILL_SWITCH = 92,
    APS_SWITCH_AFTER_CAST = 93,
    APS_PLAYERS_ONLY = 94,
    APS_TARGET_CHOICE = 95,          // 2 selected, 3 life, 4 life %, else the nearest
    APS_SKIP_JUMPING = 96,
    APS_SKIP_RUNNING = 97,
    APS_SWITCH_FIGHT_SKILL = 98,     // any value but 1 switches the fight skill now
    APS_SKIP_TARGET = 99,            // skips the target
    APS_RIDE_TO_LEADER = 100,
    APS_FOLLOW_CAPTAIN = 101,
    APS_CAST_DEBUFFS = 102,
    APS_USE_PK_SKILLS = 103,
    APS_PREFER_SERIES = 104,
    APS_IGNORE_SERIES = 105,
    APS_CAST_SELF_BUFFS = 106,
    APS_ALTERNATE_AURAS = 107,
    APS_KEEP_FIELD_STATES = 108,
    APS_BUY_POTIONS = 109,
    APS_QUEST_CHAIN = 110,           // value != 0 starts the quest chain, 0 stops it
    APS_QUEST_EQUIPMENT = 111,
    APS_QUEST_MAP_PIECES = 112,
    APS_QUEST_EXPERIENCE = 114,
    APS_QUEST_FORTUNE = 115,
    APS_QUEST_MONEY = 116,
    APS_QUEST_START_ON_HOUR = 117,
    APS_QUEST_SEARCH_PLACE5 = 118,
    APS_QUEST_SEARCH_PLACE6 = 119,
    APS_QUEST_SEARCH_PLACE7 = 120,
    APS_QUEST_SEARCH_PLACE8 = 121,
    APS_QUEST_SEARCH_PLACE9 = 122,
    APS_QUEST_UNLIMITED_CHEST = 123,
    APS_QUEST_SEARCH_PLACE4 = 124,
    APS_QUEST_BOUND_ITEMS = 125,
    APS_REWARD_CHOICE = 126,         // reward key in value, slot 0..3 in index
    APS_QUEST_NOT_ACCEPTED = 127,
    APS_QUEST_DAY_DONE = 128,
    APS_PICK_BEFORE_FIGHT = 129,
    APS_KEEP_RULE_TWO = 130,
    APS_SERIES = 131,                // slot table of series keys; 0..2 preferred, 3..5 ignored
    APS_PK_SKILL = 132,              // slot table of skill ids
    APS_ALLOW_SKIP = 133,
    APS_KEEP_TARGET = 134,           // a write also forgets the kept target
    APS_BUFF_TEAM = 135,
    APS_RIDE_IN_BATTLE = 136,
    APS_ON_AFTER_MAP_CHANGE = 137,
    APS_WAIT_FOR_ROUTE = 138,
    APS_COPY_CAPTAIN_PK = 139,
    APS_STAY_IN_520 = 140,
    APS_SECRET_REALM_POINT = 141,    // part 0 map, 1 x, 2 y in value, the value in index
    APS_TOWN_POINT = 142,            // as 141
    APS_FIND_ATTRIB = 146,           // text attribute key: answers its attribute id, -1 unknown
    APS_LAST_ID = 146,
};

// Texts of the text settings, with their terminator.
const int APS_TEXT_SIZE = 32;

// Slots of the slot tables.
const int APS_PARTY_NAME_SLOTS = 35;
const int APS_BUY_SLOTS = 3;             // 17, 22
const int APS_SELF_BUFF_SLOTS = 3;       // 23
const int APS_CHEST_KEY_SLOTS = 3;       // 70
const int APS_POINT_PARTS = 3;           // 141, 142: map, x, y
const int APS_STATE_ITEM_SLOTS = 5;      // 19, 20
const int APS_DEBUFF_SKILL_SLOTS = 5;    // 90
const int APS_AURA_SKILL_SLOTS = 2;      // 27
const int APS_FIGHT_SKILL_SLOTS = 2;     // 91
const int APS_DEBUFF_TARGET_SLOTS = 4;   // 89
const int APS_REWARD_CHOICE_SLOTS = 4;   // 126
const int APS_PK_SKILL_SLOTS = 4;        // 132
const int APS_SERIES_SLOTS = 6;          // 131
const int APS_KEEP_RULE_SLOTS = 63;      // 34
const int APS_SIGN_UP_SLOTS = 20;        // 35
const int APS_ROUTE_POINTS = 35;         // 73..75: points 0..34
const int APS_RETURN_POINT = 35;         // 73..75: the return point

// Value domains.
const int APS_SKILL_ID_LIMIT = 2000;     // skill ids lie below it
const int APS_SERIES_KEY_FIRST = 1390;   // series s is key 1390 + s (s 0..4); stored s, 5 none
const int APS_SERIES_NONE = 5;
const int APS_REWARD_KEY_FIRST = 636;    // 636..644 stored as 0..8
const int APS_REWARD_KEY_LAST = 644;
const int APS_CHEST_KEY_FIRST = 1474;
const int APS_CHEST_KEY_LAST = 1491;
const int APS_POTION_KEY_FIRST = 1700;
const int APS_POTION_KEY_LAST = 1714;
const int APS_PICKER_EMPTY_1 = 1400;     // the skill picker's empty entries
const int APS_PICKER_EMPTY_2 = 1401;
const int APS_SIGN_UP_TEAM_FACTOR = 101; // team code = team * 101 + mode
