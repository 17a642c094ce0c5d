#pragma once

// Records that the data queries fill (GameDataCodes.h). All fields are little-endian signed 32-bit
// unless said; texts are zero-terminated TCVN3 in fixed fields.
#include <cstddef>

#include "KUiObject.h"

// Codes 28 and 29: trade and repair information of an item (96 bytes).
struct KUiItemTradeInfo
{
    int nNature;
    char szName[64];
    int nBasePrice;              // the item's own price (code 28 only)
    int nPrice;                  // the computed price
    int nShopMode;               // CURRENCY_KIND
    unsigned char btPriceByte;   // code 28 only; the windows read it as the new-arrival flag
    unsigned char btPad[3];
    int nGenre;
    int nDetailType;
    int nReserved;
};
static_assert(sizeof(KUiItemTradeInfo) == 96, "KUiItemTradeInfo");
static_assert(offsetof(KUiItemTradeInfo, szName) == 4 && offsetof(KUiItemTradeInfo, nBasePrice) == 68 &&
                  offsetof(KUiItemTradeInfo, nPrice) == 72 && offsetof(KUiItemTradeInfo, nShopMode) == 76 &&
                  offsetof(KUiItemTradeInfo, btPriceByte) == 80 && offsetof(KUiItemTradeInfo, nGenre) == 84 &&
                  offsetof(KUiItemTradeInfo, nDetailType) == 88,
              "KUiItemTradeInfo");

// Code 9: base information of an NPC or the player (268 bytes).
struct KUiNpcBaseInfo
{
    char szName[32];
    char szTongName[32];
    char szSecondName[32];       // empty from the core
    char szRankTitle[128];
    int nFactionId;              // NPC value A (-1 after a reset)
    int nMessengerId;            // player NPC value B, -1 for another NPC
    int nChatRoomId;             // -1 for another NPC
    unsigned uTongId;            // guild value 1, 0 none
    int nWorldRank;              // player value C, 0 for another NPC: 1..99 ranked, else unranked
    int nTongValue4;
    int nTongValue2;
    int nTongValue3;
    int nRebirthCount;
    int bNotPlayer;
    int nFactionRank;            // player value D, 0 for another NPC
};
static_assert(sizeof(KUiNpcBaseInfo) == 268, "KUiNpcBaseInfo");
static_assert(offsetof(KUiNpcBaseInfo, szTongName) == 32 && offsetof(KUiNpcBaseInfo, szSecondName) == 64 &&
                  offsetof(KUiNpcBaseInfo, szRankTitle) == 96 && offsetof(KUiNpcBaseInfo, nFactionId) == 224 &&
                  offsetof(KUiNpcBaseInfo, nMessengerId) == 228 && offsetof(KUiNpcBaseInfo, nChatRoomId) == 232 &&
                  offsetof(KUiNpcBaseInfo, uTongId) == 236 && offsetof(KUiNpcBaseInfo, nRebirthCount) == 256 &&
                  offsetof(KUiNpcBaseInfo, bNotPlayer) == 260 && offsetof(KUiNpcBaseInfo, nFactionRank) == 264,
              "KUiNpcBaseInfo");

// Code 10: the player's changing figures (48 bytes).
struct KUiPlayerRuntimeInfo
{
    int nLifeMax;
    int nLife;
    int nManaMax;
    int nMana;
    int nStaminaMax;
    int nStamina;
    int nExpNeeded;
    int nExp;
    int nExpNeededAgain;
    unsigned char btStateFlags;  // UI_RUNTIME_STATE bits
    unsigned char btPad[3];
    int nExpEnhanceP;
    int nExpEnhanceS;
};
static_assert(sizeof(KUiPlayerRuntimeInfo) == 48, "KUiPlayerRuntimeInfo");
static_assert(offsetof(KUiPlayerRuntimeInfo, nExpNeeded) == 24 && offsetof(KUiPlayerRuntimeInfo, nExp) == 28 &&
                  offsetof(KUiPlayerRuntimeInfo, nExpNeededAgain) == 32 &&
                  offsetof(KUiPlayerRuntimeInfo, btStateFlags) == 36 &&
                  offsetof(KUiPlayerRuntimeInfo, nExpEnhanceP) == 40 && offsetof(KUiPlayerRuntimeInfo, nExpEnhanceS) == 44,
              "KUiPlayerRuntimeInfo");
enum UI_RUNTIME_STATE
{
    URS_RUNNING = 1,
    URS_SITTING = 2,
    URS_RIDING = 4,
};

// Code 14: the quick-use cells 0..11 (genre 4 or 0) and the left and right skills (112 bytes).
struct KUiShortcutSet
{
    KUiGenreId Cells[14];    // 12 {UOG_SKILL_HAND, left}, 13 {UOG_SKILL_HAND, right}
};
static_assert(sizeof(KUiShortcutSet) == 112, "KUiShortcutSet");
const int UI_SHORTCUT_QUICK_CELLS = 12;
const int UI_SHORTCUT_LEFT_SKILL = 12;
const int UI_SHORTCUT_RIGHT_SKILL = 13;

// Code 37: team leadership (16 bytes).
struct KUiLeadershipInfo
{
    int nLevel;
    int nExp;
    int nExpNeeded;              // leadership experience for the next level
    int nMemberLimit;
};
static_assert(sizeof(KUiLeadershipInfo) == 16, "KUiLeadershipInfo");

// Code 71: the texts of a skill's timed state; skill id and level are inputs (844 bytes).
struct KUiSkillStateText
{
    char szName[64];
    char szText[256];
    char szStateDesc[516];
    int nSkillId;
    int nLevel;
};
static_assert(sizeof(KUiSkillStateText) == 844, "KUiSkillStateText");
static_assert(offsetof(KUiSkillStateText, szText) == 64 && offsetof(KUiSkillStateText, szStateDesc) == 320 &&
                  offsetof(KUiSkillStateText, nSkillId) == 836 && offsetof(KUiSkillStateText, nLevel) == 840,
              "KUiSkillStateText");

// Code 66: the kind of an item of the give box (40 bytes).
struct KUiItemKindInfo
{
    int nIndex;
    int nNature;
    int nGenre;
    int nDetail;
    int nParticular;
    int nLevel;
    int nSeries;
    int nReserved;
    int nStack;
    int nLock;
};
static_assert(sizeof(KUiItemKindInfo) == 40, "KUiItemKindInfo");
static_assert(offsetof(KUiItemKindInfo, nStack) == 32, "KUiItemKindInfo");

// Code 68: an item's kind, luck and first attribute values (88 bytes).
struct KUiItemInfo
{
    int nIndex;
    int nNature;
    int nGenre;
    int nDetail;
    int nParticular;
    int nLevel;
    int nSeries;
    int nStack;
    int nLuck;
    int nAttribId[6];
    int nAttribValue[6];
    int nLock;
};
static_assert(sizeof(KUiItemInfo) == 88, "KUiItemInfo");
static_assert(offsetof(KUiItemInfo, nAttribId) == 36 && offsetof(KUiItemInfo, nLock) == 84, "KUiItemInfo");

// Code 69: a black-market entry as the market window shows it (460 bytes).
struct KUiMarketGoodsInfo
{
    char szName[64];
    char szImage[128];
    char szIntro[256];
    int nWidth;
    int nHeight;
    unsigned char btStack;
    unsigned char btPad[3];
};
static_assert(sizeof(KUiMarketGoodsInfo) == 460, "KUiMarketGoodsInfo");
static_assert(offsetof(KUiMarketGoodsInfo, szImage) == 64 && offsetof(KUiMarketGoodsInfo, szIntro) == 192 &&
                  offsetof(KUiMarketGoodsInfo, nWidth) == 448 && offsetof(KUiMarketGoodsInfo, nHeight) == 452 &&
                  offsetof(KUiMarketGoodsInfo, btStack) == 456,
              "KUiMarketGoodsInfo");

// Code 70: the target bar's NPC (104 bytes).
struct KUiTargetInfo
{
    int nNpcIndex;
    unsigned char btKind;
    unsigned char btPad[3];
    int nFactionId;              // NPC value A
    char szName[32];
    char szSecondName[32];
    int nSeries;
    int nLevel;
    int nLife;
    int nLifeMax;
    int nMana;
    int nManaMax;
    int nFocusIndex;
};
static_assert(sizeof(KUiTargetInfo) == 104, "KUiTargetInfo");
static_assert(offsetof(KUiTargetInfo, nFactionId) == 8 && offsetof(KUiTargetInfo, szName) == 12 &&
                  offsetof(KUiTargetInfo, szSecondName) == 44 && offsetof(KUiTargetInfo, nSeries) == 76 &&
                  offsetof(KUiTargetInfo, nLevel) == 80 && offsetof(KUiTargetInfo, nLife) == 84 &&
                  offsetof(KUiTargetInfo, nManaMax) == 96 && offsetof(KUiTargetInfo, nFocusIndex) == 100,
              "KUiTargetInfo");

// Code 61: the player NPC's timed states (240 bytes).
const int UI_STATE_LIST_SIZE = 20;
struct KUiStateList
{
    int nId[UI_STATE_LIST_SIZE];
    int nRemaining[UI_STATE_LIST_SIZE];
    int nLevel[UI_STATE_LIST_SIZE];
};
static_assert(sizeof(KUiStateList) == 240, "KUiStateList");
static_assert(offsetof(KUiStateList, nRemaining) == 80 && offsetof(KUiStateList, nLevel) == 160, "KUiStateList");

// A black-market entry as the server sends it: the source of code 69, the record of notification
// 69 and the market window's query record of operation 70 (2188 bytes).
struct KMarketGoods
{
    int nHeader;
    int nOwnerId;
    int nServerValue;
    int nEntry;
    char szSeller[32];
    int nPrice;                  // in van when above 0, in Xu when below
    int nPage;
    int nPageCount;
    int nNature;
    int nGenre;
    int nDetail;
    int nParticular;
    int nSeries;
    int nLevel;
    int nLuck;
    int nStack;                  // the low byte
    struct { int nId; int nValue; } Attrib[6];
    char szText[2048];
};
static_assert(sizeof(KMarketGoods) == 2188, "KMarketGoods");
static_assert(offsetof(KMarketGoods, szSeller) == 16 && offsetof(KMarketGoods, nPrice) == 48 &&
                  offsetof(KMarketGoods, nPage) == 52 && offsetof(KMarketGoods, nPageCount) == 56 &&
                  offsetof(KMarketGoods, nNature) == 60 && offsetof(KMarketGoods, nLevel) == 80 &&
                  offsetof(KMarketGoods, nLuck) == 84 && offsetof(KMarketGoods, nStack) == 88 &&
                  offsetof(KMarketGoods, Attrib) == 92 && offsetof(KMarketGoods, szText) == 140,
              "KMarketGoods");
const int UI_MARKET_ENTRY_COUNT = 15;

// Code 62: the battle record the server last sent (144 bytes).
struct KUiBattleInfo
{
    char szEventName[64];
    int nReserved64;
    int nSideCount[2];
    int nTimeLeft;               // logic frames of 1/18 s
    int nReserved80[2];
    int nOwnScore;
    int nOwnDeaths;
    int nOwnLongestStreak;
    struct { int nObjNum; int nSelfGrade; } Rows[3];
    int nReserved124[5];
};
static_assert(sizeof(KUiBattleInfo) == 144, "KUiBattleInfo");
static_assert(offsetof(KUiBattleInfo, nSideCount) == 68 && offsetof(KUiBattleInfo, nTimeLeft) == 76 &&
                  offsetof(KUiBattleInfo, nOwnScore) == 88 && offsetof(KUiBattleInfo, nOwnDeaths) == 92 &&
                  offsetof(KUiBattleInfo, nOwnLongestStreak) == 96 && offsetof(KUiBattleInfo, Rows) == 100,
              "KUiBattleInfo");

// Code 63: one row of the battle's ranking (100 bytes).
struct KUiBattleRankRow
{
    unsigned char btCamp;
    char szName[35];
    int bValid;
    int nTongIndex;              // 0..3
    int nGrade;
    int nDeath;
    int nMaxKill;
    int nPkPlayer;
    int nReserved60;
    int nKillNpc;
    int nReserved68[3];
    int nGetItem;
    int nReserved84;
    int nGetFlag;                // image id
    int nReserved92[2];
};
static_assert(sizeof(KUiBattleRankRow) == 100, "KUiBattleRankRow");
static_assert(offsetof(KUiBattleRankRow, szName) == 1 && offsetof(KUiBattleRankRow, bValid) == 36 &&
                  offsetof(KUiBattleRankRow, nTongIndex) == 40 && offsetof(KUiBattleRankRow, nGrade) == 44 &&
                  offsetof(KUiBattleRankRow, nPkPlayer) == 56 && offsetof(KUiBattleRankRow, nKillNpc) == 64 &&
                  offsetof(KUiBattleRankRow, nGetItem) == 80 && offsetof(KUiBattleRankRow, nGetFlag) == 88,
              "KUiBattleRankRow");
