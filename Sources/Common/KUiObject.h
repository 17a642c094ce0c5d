#pragma once

// How the user interface names a game object to the core and back: by genre and id, with its cell
// in the box that shows it. Copied by value; the core never keeps a pointer to one.
#include <cstddef>

// Word 0 of every object record.
enum UI_OBJECT_GENRE
{
    UOG_NONE = 0,
    UOG_MONEY = 1,            // a money line; the id is the amount
    UOG_WORLD_OBJECT = 2,     // drawing kind of a world object
    UOG_SKILL = 3,            // a skill on the cursor or in a box (family 3, see below)
    UOG_ITEM = 4,             // an item of the player; the id is the item index 1..1499
    UOG_NPC = 5,              // drawing kind of an NPC
    UOG_NPC_LAYER = 6,        // drawing kind of one NPC sprite layer: 6 + UOG_NPC_LAYER_STEP * layer
    UOG_MISSLE = 7,           // drawing kind of a missile
    UOG_GOODS = 9,            // goods of the open shop page; the id is the goods index
    UOG_QUICK_ITEM = 10,      // an item shown by another window or the quick-use room
    UOG_STALL_ITEM = 11,      // an item of another player's stall
    UOG_VIEWED_EQUIP = 12,    // an item of another player's viewed equipment
    UOG_TABLE_ITEM = 13,      // an item of the core's item table
    UOG_XU = 14,              // an amount of coin; the id is the amount
    UOG_SKILL_LISTED = 0x10003,   // a skill as the skill lists report it
    UOG_SKILL_HELD = 0x20003,     // a skill the player dragged or placed in a quick-use box
    UOG_SKILL_HAND = 0x30003,     // a skill of the hand-skill boxes and the auto-play slots
};
const int UOG_NPC_LAYER_STEP = 65536;
const int UOG_FAMILY_MASK = 0xFFFF;   // the skill genres share family 3 in their low 16 bits

// The first six words of every object record (24 bytes): the entry of every listing the core
// fills. A KUiObject, KUiItemLocation or KUiShopPageEntry passes wherever one is read.
struct KUiObjectEntry
{
    int nGenre;
    int nId;
    int nX;           // top-left cell in its box
    int nY;
    int nWidth;       // cells
    int nHeight;
};
static_assert(sizeof(KUiObjectEntry) == 24, "KUiObjectEntry");

// The user interface's reference to a game object (32 bytes).
struct KUiObject : KUiObjectEntry
{
    int nFramePos;    // quality-frame light position; the user interface's own
    unsigned char btFrame[4];   // quality-frame side, sub-phase, phase, accumulator; the UI's own
};

// An object and the container id of the box that holds it (28 bytes).
struct KUiItemLocation : KUiObjectEntry
{
    int nContainer;   // UI_CONTAINER
};

// One goods entry of the open shop laid out on pages (28 bytes).
struct KUiShopPageEntry : KUiObjectEntry
{
    int nPage;
};

static_assert(sizeof(KUiObject) == 32 && sizeof(KUiItemLocation) == 28 && sizeof(KUiShopPageEntry) == 28,
              "the object records");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(KUiObject, nFramePos) == 24 && offsetof(KUiObject, btFrame) == 28, "KUiObject");
static_assert(offsetof(KUiItemLocation, nContainer) == 24, "KUiItemLocation");
static_assert(offsetof(KUiShopPageEntry, nPage) == 24, "KUiShopPageEntry");
#pragma GCC diagnostic pop

// A genre and an id: the cells of the shortcut set and the record of the shortcut notification.
struct KUiGenreId
{
    int nGenre;
    int nId;
};
static_assert(sizeof(KUiGenreId) == 8, "KUiGenreId");

// Container ids of the user interface's boxes (KUiItemLocation::nContainer).
enum UI_CONTAINER
{
    UOC_HAND = 1,            // the object held on the cursor
    UOC_LIFE_SKILL = 2,
    UOC_QUICKBAR = 3,        // the player bar's quick-use boxes
    UOC_HAND_SKILLS = 4,     // the left and right skill boxes
    UOC_BAG = 5,
    UOC_EXTRA_BAG = 6,
    UOC_TRADE = 7,           // the player's own trade offer
    UOC_TRADE_PEER = 8,      // the trade partner's offer
    UOC_EQUIPMENT = 9,       // x 0, y the UI equipment slot 0..26
    UOC_SHOP = 10,           // shop and stall goods
    UOC_STORE1 = 11,         // storage chests 1..6: 11..16
    UOC_STORE6 = 16,
    UOC_SKILL_BOXES = 17,    // skill and meridian boxes
    UOC_GIVE_BOX = 19,
    UOC_GEM_BOX = 20,        // y the build slot 0..8
    UOC_CRAFT_BOX = 21,      // y the compound slot 0..3
    UOC_SMALL_BOX = 22,
    UOC_MARKET = 23,         // player-market listings
    UOC_MOUNT_PREVIEW = 24,
    UOC_MOUNT_EQUIPMENT = 25,
    UOC_HUB_PAGE1 = 26,      // activity and feature hub pages: 26..29
    UOC_HUB_PAGE4 = 29,
};

// Item places of the core's item list; the server's item messages use the same codes.
enum ITEM_PLACE
{
    IP_HAND = 1,
    IP_EQUIP = 2,        // x = equipment place 0..26
    IP_BAG = 3,
    IP_EXTRABAG = 4,
    IP_STORE1 = 5,       // storage chests 1..6: 5..10
    IP_STORE2 = 6,
    IP_STORE3 = 7,
    IP_STORE4 = 8,
    IP_STORE5 = 9,
    IP_STORE6 = 10,
    IP_TRADE = 11,       // the player's own trade offer
    IP_TRADEPEER = 12,   // the trade partner's offer
    IP_QUICKBAR = 13,
    IP_GIVEBOX = 14,
    IP_COMPOUND = 15,    // x = 0..3
    IP_BUILD = 16,       // x = 0..8
    IP_SMALLBOX = 17,
};

const int UI_EQUIP_SLOT_COUNT = 27;
// UI equipment slots 0..9 and the equipment places they show; slots 10..26 show the place of
// their own number.
constexpr int g_UiSlotToEquipPlace[10] = {0, 3, 6, 5, 1, 2, 7, 8, 9, 4};
// Equipment places 0..9 and the UI slots that show them; the inverse of the table above.
constexpr int g_EquipPlaceToUiSlot[10] = {0, 4, 5, 1, 9, 3, 2, 6, 7, 8};
