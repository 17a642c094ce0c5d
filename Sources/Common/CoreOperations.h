#pragma once

// The numbered requests of iCoreShell: OperationRequest (slot 8), SceneOperation, TongOperation
// and TeamOperation (slots 30..32), SkillListQuery (slot 71) and the currency kinds of slot 68.
// Each comment gives the arguments and the effect in a line; the core's code holds the details.

// OperationRequest (op, p1, p2, p3); the result is 1 unless said.
enum CORE_OPERATION
{
    COP_CLOSE_WORLD = 1,            // close the sub-worlds and the scene place
    COP_NONE_2 = 2,                 // nothing; 0
    COP_MOVE_ITEM = 3,              // p1 source KUiItemLocation* or null, p2 destination or null
    COP_NONE_4 = 4,                 // nothing; 0
    COP_EXCHANGE_MONEY = 5,         // p1 0 storage to carried, else carried to storage; p2 amount
    COP_PLAYER_ACTION = 6,          // p1 1 run toggle, 2 sit or stand, 4 mount; 0 while trading
    COP_NOTICE_ANSWER = 7,          // message-centre answer: p2 the button
    COP_DIALOG_ANSWER = 8,          // answer of an NPC dialog or message box: p2
    COP_DIALOG_CHOICE = 9,          // NPC-dialog choice while a dialog waits: p2
    COP_USE_ITEM = 10,              // p1 KUiItemLocation* of genre 4 or 10, p2 container 3, 5 or 6
    COP_SET_HAND_SKILLS = 11,       // p1 left, p2 right skill; 2222 keeps one; <= 0 the weapon's attack
    COP_PICKER_VALUE = 12,          // p1 KUiObject*: notification 5 with p2 and the object's id
    COP_ADD_SKILL_POINTS = 13,      // p1 skill id, p2 points
    COP_ADD_ATTRIBUTE_POINTS = 14,  // p1 attribute 0..3, p2 points (0 nothing)
    COP_TRADE_REQUEST_ANSWER = 15,  // p1 KUiNpcRef*, p2 accept
    COP_CONTEST_REQUEST_ANSWER = 16,// p1 KUiNpcRef*, p2 accept
    COP_TRADE_MONEY = 17,           // p1, p2 the offered money
    COP_TRADE_OPEN = 18,            // p2 non-zero: open with text p1 of length p2; 0 close
    COP_TRADE_LOCK = 19,
    COP_TRADE_CONFIRM = 20,         // first confirmation, p1
    COP_TRADE_CONFIRM_FINAL = 21,   // second confirmation, p1
    COP_TRADE_CANCEL = 22,
    COP_DUEL_ANSWER = 23,           // p1 KUiNpcRef*, p2 accept
    COP_BUY_GOODS = 24,             // p1 KUiObject* of genre 9, p2 count >= 1
    COP_SELL_ITEM = 25,             // p1 KUiObject* of genre 4, p2 count
    COP_REPAIR_ITEM = 26,           // p1 KUiObject*
    COP_NONE_27 = 27,               // nothing; 0
    COP_FRIEND_REQUEST = 28,        // p1 the name
    COP_FRIEND_ANSWER = 29,         // p1 the name, p2 accept
    COP_SET_OPTION = 30,            // p1 CORE_OPTION, p2 the value
    COP_PLAY_UI_SOUND = 31,         // p1 the sound file
    COP_SET_PK_MODE = 32,           // p2 the mode
    COP_DECLARE_ENMITY = 33,        // p1 KUiNpcRef*
    COP_DUEL_REQUEST = 34,          // p1 KUiNpcRef*
    COP_SHOW_NPC_NAMES = 35,        // p2 flag
    COP_SHOW_LIFE_BARS = 36,        // p2 flag
    COP_CLOSE_SUBWORLDS = 37,       // close the sub-worlds only
    COP_VIEW_EQUIPMENT = 38,        // p1 KUiNpcRef* (name at 0, id at 32)
    COP_CLEAR_EQUIPMENT_VIEW = 39,
    COP_TARGET_PLAYER = 40,         // p1 KUiNpcRef* of a player NPC
    COP_VIEW_STALL = 41,            // p1 KUiNpcRef* of a player NPC; 0 while trading
    COP_RANKING_REQUEST = 42,       // p1 the ranking
    COP_SEND_TEXT_129 = 43,         // message 129 with the text p1; 0 without a link
    COP_TRACKER_0 = 44,             // message 125 code 0; 0 without a link
    COP_TRACKER_1 = 45,             // message 125 code 1 value p1; 0 without a link
    COP_BIND_ITEM = 46,             // p1 KUiObject*: message 127
    COP_UNBIND_ITEM = 47,           // p1 KUiObject*: message 128
    COP_TRACKER_4 = 48,             // message 125 code 4; 0 without a link
    COP_SHOW_OBJECT_NAMES = 49,     // p2 flag
    COP_PICK_UP_AT_FEET = 50,
    COP_OFFLINE_TRAINING = 51,
    COP_TRACKER_6 = 52,             // message 125 code 6; 0 without a link
    COP_STALL_PRICE = 53,           // p1 KUiObject*, p2 price: message 119
    COP_STALL_NAME = 54,            // p1 the stall's name: message 120
    COP_CLEAR_STALL_VIEW = 55,      // message 123
    COP_BUY_FROM_STALL = 56,        // p1 KUiObject* of genre 11: message 122
    COP_SEND_134 = 57,              // message 134 with p1, p2
    COP_SEND_TEXT_130 = 58,         // message 130 with the text p1
    COP_SEND_135 = 59,              // p1 non-zero: message 135 with p1, p2
    COP_NONE_60 = 60,               // nothing; 0
    COP_TASK_OPTION = 61,           // p1 the option
    COP_RUN_SERVER_SCRIPT = 62,     // p1 non-zero, p2 the script text
    COP_SEND_ITEM_SIZES = 63,       // p1 a place: message 139 for each of its items
    COP_LOADING_FINISHED = 64,      // p1
    COP_COMMAND_8 = 65,             // general command (8); 0 without a link
    COP_COMMAND_9 = 66,             // general command (9); 0 without a link
    COP_ITEM_SLOT = 67,             // p1 KUiItemLocation*: moved into room or box p2 (-1..4 chest, 5 extra bag, ...)
    COP_ITEM_SLOT_CLEAR = 68,       // p1 KUiItemLocation*: moved back into the bag
    COP_AUTOPLAY_ANSWER = 69,       // p1 the value, p2 AUTOPLAY_ANSWER
    COP_MARKET_QUERY = 70,          // p1 the market record (KMarketGoods): message 144
    COP_COMMAND_16 = 71,            // general command (16)
    COP_COMMAND_17 = 72,            // general command (17, p2)
    COP_MARKET_ENTRY = 73,          // p1 0: entry p2 0..14; else (18, p2, -1, p1)
    COP_COMMAND_19 = 74,            // general command (19, p2)
    COP_CLOSE_WORLD_FOR_CHANGE = 75,// close the world before a server change
    COP_COMMAND_20 = 76,            // general command (20)
    COP_COMMAND_21 = 77,            // general command (21)
    COP_COMMAND_22 = 78,            // general command (22, p1, p2)
    COP_FEATURE_COMMAND = 79,       // general command (23, p1, p2, p3): the feature windows' requests
    COP_COMMAND_24 = 80,            // general command (24, p1, p2)
    COP_COMMAND_25 = 81,            // general command (25, p1, p2)
    COP_COMMAND_32 = 82,            // general command (32, p1, p2)
    COP_RELOAD_MAP = 83,
    COP_TRACKER_29 = 84,            // message 125 code 29 value p1; 0 without a link
    COP_NOT_HERE_MESSAGE = 85,      // the system message that the function cannot be used here
    COP_AUTOPLAY_USE_KIND_6 = 86,   // auto-play: use an item of kind 6
    COP_AUTOPLAY_USE_KIND_2 = 87,   // auto-play: use an item of kind 2
    COP_TRAVEL = 88,                // p1 KUiPlayerBaseInfo* (map id, x, y)
    COP_TARGET_PLAYER_BY_NAME = 89, // p1 the name
    COP_SEND_TEXT_129_B = 90,       // as 43
    COP_AUTOPLAY_USE_STATE_ITEMS = 91,
    COP_AUTOPLAY_MESSAGE = 92,      // notification 77 with p1, p2
    COP_CRAFT_RECIPE_KIND = 93,     // p1 non-zero is stored
    COP_CRAFT_MATERIAL = 94,        // slot p1 0..3 := p2; (99, 99) clears the four
    COP_COMMAND_31 = 95,            // p1 non-zero: general command (31, p1)
    COP_REPAIR_ALL = 96,
    COP_AUTOPLAY_USE_DETAIL_71 = 97,
    COP_AUTOPLAY_COMMAND = 98,      // auto-play's general command (26, 1, 1, 1)
    COP_SET_UI_VALUE_1 = 99,        // the three front-end values: set (odd) with p1, get (even)
    COP_GET_UI_VALUE_1 = 100,
    COP_SET_UI_VALUE_2 = 101,
    COP_GET_UI_VALUE_2 = 102,
    COP_SET_UI_VALUE_3 = 103,
    COP_GET_UI_VALUE_3 = 104,
    COP_TRAVEL_TO_POSITION = 105,   // p1 KUiPlayerBaseInfo*
    COP_MAIN_LOOP = 106,            // each main-loop pass, p2 = Space held and window in front; nothing, 0
};

// Options of COP_SET_OPTION (p1); every option answers 1.
enum CORE_OPTION
{
    COPT_RENDER_OPTION_1 = 0,       // renderer option 1 := p2 != 0
    COPT_SCENE_DRAW = 1,            // the scene's draw option and renderer option 0
    COPT_MUSIC_VOLUME = 2,
    COPT_SOUND_VOLUME = 3,
    COPT_BRIGHTNESS = 4,
    COPT_WEATHER = 5,
    COPT_DISPLAY_6 = 6,             // 6..16 integer display options of the player record
    COPT_SELECTION_NOTICE = 7,      // 0 also sends notification 74 (0, 0)
    COPT_MISSLES_WITHOUT_FLIGHT = 8,
    COPT_PLAIN_PLAYER_NAMES = 9,
    COPT_HIDE_NPCS = 10,            // ordinary and dialog NPCs
    COPT_ONLY_OWN_PLAYER = 11,
    COPT_TARGET_HIGHLIGHT = 12,
    COPT_SIMPLE_PLAYERS = 13,
    COPT_ATTACK_RANGE = 14,         // attack-range circle and target line
    COPT_STYLED_NUMBERS = 15,       // floating numbers
    COPT_BATCHED_NUMBERS = 16,
    COPT_REGION_BORDERS = 18,       // 18..22 one-byte display flags
    COPT_CELL_GRID = 19,
    COPT_COLLISION_OUTLINES = 20,
    COPT_DEBUG_MARKS_1 = 21,
    COPT_DEBUG_MARKS_2 = 22,
};

// SceneOperation (code, record, param). Codes 4..14 pass integers in the record.
enum SCENE_OPERATION
{
    SOP_PLACE_INFO = 0,             // record KUiSceneInfo*; 0
    SOP_PLAYER_BASE_INFO = 1,       // record KUiPlayerBaseInfo*; 0
    SOP_PLACE_MAP_HEAD = 2,         // the first 96 bytes of KUiSceneInfo; 0
    SOP_MAP_RECT = 3,               // record KUiPlaceMapRect*; 0 without a place map
    SOP_PLACE_MAP_FOCUS = 4,        // record flags or null, param height << 16 | width
    SOP_PAINT_PLACE_MAP = 5,        // record x, param y
    SOP_SCROLL_PLACE_MAP = 6,       // record dx, param dy
    SOP_LOCK_PLACE_MAP_VIEW = 7,    // param
    SOP_HIT_PLACE_MAP_MARK = 8,     // its result
    SOP_PLACE_MAP_STUB = 9,
    SOP_MOVE_TO_MAP_POINT = 10,
    SOP_SET_TARGET_NAME = 11,       // record the image file, param the offset
    SOP_STOP_AUTO_MOVE = 12,
    SOP_TO_MAP_CELL = 13,           // its result
    SOP_MOVE_TO_POS = 14,           // record x, param y
    SOP_LIST_ENTRY = 18,            // record "index;name": removes the ordinary NPCs
    SOP_OWN_FIGURE = 19,            // record KUiAvatarPaint*; 1, 0 refused
    SOP_CATALOGUE_FIGURE = 20,      // record KUiNpcPreview*; 1 painted, -1 not, 0 refused
    SOP_ROLE_FIGURE = 21,           // record KUiRolePreview*; 1 painted, -1 not, 0 refused
};

// TongOperation (code, record, param); 0 unless said.
enum TONG_OPERATION
{
    TOP_CREATE = 0,                 // record the guild name, param the camp; the request's result
    TOP_IN_TONG = 1,                // record KUiNpcRef* or null (player): 1 in a guild
    TOP_RANK = 2,                   // the same NPC's guild rank 0..3 (3 master)
    TOP_NONE_3 = 3,
    TOP_RECRUIT_OPTION = 4,         // record non-null: 1, null: 0
    TOP_MEMBER = 5,                 // record KUiTongOperation*, param KUiTongTarget* or a text
    TOP_ANSWER_JOIN = 6,            // record KUiNpcRef*, param accept
    TOP_ANSWER_INVITE = 7,          // record KUiNpcRef*, param accept
    TOP_INFO = 8,                   // record KUiNpcRef*
    TOP_LIST_PAGE = 9,              // record KUiTongListHead*
    TOP_TREASURY = 10,              // record: amount at word 10; param 0 deposit, 1 withdraw
    TOP_SAVE_SETTINGS = 11,         // record KUiTongInfo*
    TOP_VALUE = 12,                 // a value of the player's guild part
    TOP_SETTINGS_BLOCK = 13,        // copies the 52-byte KUiTongSettingBlock into the record
};

// Sub-commands of TOP_MEMBER in word 0 of KUiTongOperation.
enum TONG_MEMBER_COMMAND
{
    TMC_KICK = 0,                   // words 1, 2, param
    TMC_INSTATE = 1,                // words 1..4, param
    TMC_CHANGE_MASTER = 2,          // words 1, 2, param
    TMC_LEAVE = 3,
    TMC_JOIN_BY_NAME = 5,           // param the NPC's name
    TMC_CHANGE_TITLE = 6,           // words 1, 2, param, the text from word 5
    TMC_CHANGE_AGNAME = 7,          // the text from word 5
    TMC_CHANGE_AGNAME_B = 8,
    TMC_CAMP_1 = 9,
    TMC_CAMP_2 = 10,
    TMC_CAMP_3 = 11,
};

// TeamOperation (code, record, param); 0 unless said.
enum TEAM_OPERATION
{
    TMO_SUMMARY = 0,                // record KUiTeamSummary*; 1 in a team, 0 outside
    TMO_TEAM_ID = 1,                // the team id, -1 outside a team
    TMO_MEMBERS = 2,                // record KUiTeamPlayer[], param; the count
    TMO_REFUSE_INVITE = 3,          // the refuse-invitation flag
    TMO_LIST_CANDIDATES = 4,        // notification 13 with the players around
    TMO_APPLY_JOIN = 5,             // record KUiNpcRef*
    TMO_CREATE = 6,
    TMO_CHANGE_CAPTAIN = 7,         // record KUiNpcRef*
    TMO_INVITE = 8,                 // record KUiNpcRef*
    TMO_KICK = 9,                   // record KUiNpcRef*
    TMO_LEAVE = 10,
    TMO_OPEN = 11,                  // param
    TMO_MEMBER_OPTION = 12,         // param
    TMO_MODE = 13,                  // param
    TMO_SET_REFUSE_INVITE = 14,     // param
    TMO_ANSWER_APPLICANT = 15,      // record KUiNpcRef*, param accept
    TMO_ANSWER_INVITE = 16,         // record KUiNpcRef*, param accept
    TMO_COMMAND_10 = 18,            // general command (10, param)
    TMO_COMMAND_12 = 19,            // general command (12, param)
    TMO_COMMAND_13 = 20,            // general command (13)
};

// SkillListQuery (code, n): n >= 1 gives the id of the n-th skill, n <= 0 the count.
enum SKILL_LIST_QUERY
{
    SLQ_SELF = 0,
    SLQ_ENEMY = 1,
    SLQ_AURA = 2,
    SLQ_MARKED_ATTRIBUTE = 3,
    SLQ_LIFE_REPLENISH = 4,         // no n
    SLQ_SELF_ALTERNATIVE = 5,
    SLQ_HIGH_LEVEL_SELF = 6,
};

// GetPlayerCurrency (kind) and the shop modes.
enum CURRENCY_KIND
{
    CUR_MONEY = 0,                  // luong
    CUR_XU = 1,
    CUR_TASK_211 = 2,
    CUR_TASK_210 = 3,
    CUR_TASK_212 = 4,
    CUR_TASK_215 = 5,
    CUR_TASK_217 = 6,
    CUR_TASK_220 = 7,
    CUR_MONEY_VAN = 8,              // money / 10000
    CUR_BOUND_XU = 9,               // task 221
};
