#pragma once

// The guild records of the guild operations and notifications.
#include <cstddef>

// Guild operation 13: the guild's rules block (52 bytes, in the settings file's key order).
struct KUiTongSettingBlock
{
    int nRequireLv;
    int nRequireLeadLv;
    int nRequireMn;
    int nRequireItem[3];         // value, genre, detail
    int nRequireRp;
    int nRequireFy;
    int nLeavMn;
    int nLeaveRp;
    int nLeaveTm;
    int nCamp;
    int nSaveJiyu;
};
static_assert(sizeof(KUiTongSettingBlock) == 52, "KUiTongSettingBlock");
static_assert(offsetof(KUiTongSettingBlock, nRequireRp) == 24 && offsetof(KUiTongSettingBlock, nLeavMn) == 32 &&
                  offsetof(KUiTongSettingBlock, nLeaveRp) == 36 && offsetof(KUiTongSettingBlock, nLeaveTm) == 40 &&
                  offsetof(KUiTongSettingBlock, nSaveJiyu) == 48,
              "KUiTongSettingBlock");

// A guild: p2 of the guild notification and the record of guild operation 11 (364 bytes).
struct KUiTongInfo
{
    char szName[32];
    char szMaster[32];
    int nSettings;               // five decimal choice digits
    char szNotice[256];
    int nCamp;                   // 1..3
    int nTreasury;
    int nLevel;
    int nEfficiency;
    int nFoundingTime;           // seconds of the item clock
    int nWindowValue;            // kept by the guild window
    int bRecruiting;
    int nMembers;
    int nManagers;
    int nDirectors;
};
static_assert(sizeof(KUiTongInfo) == 364, "KUiTongInfo");
static_assert(offsetof(KUiTongInfo, nSettings) == 64 && offsetof(KUiTongInfo, szNotice) == 68 &&
                  offsetof(KUiTongInfo, nCamp) == 324 && offsetof(KUiTongInfo, nTreasury) == 328 &&
                  offsetof(KUiTongInfo, nFoundingTime) == 340 && offsetof(KUiTongInfo, bRecruiting) == 348 &&
                  offsetof(KUiTongInfo, nDirectors) == 360,
              "KUiTongInfo");

// p1 of the guild notification: a player's place in the guild (40 bytes).
struct KUiTongRank
{
    char szName[32];
    unsigned uServerId;
    int nRank;                   // 0..3; above 3 not a member; -1 another player
};
static_assert(sizeof(KUiTongRank) == 40, "KUiTongRank");

// A member-list page: p1 of the guild-list notification and the record of guild operation 9
// (76 bytes); the page's KPilgarlicItem entries travel in p2.
struct KUiTongListHead
{
    char szTongName[32];
    char reserved[32];
    int nListType;               // 0 members, 1 managers, 2 directors
    int nStart;
    int nCount;
};
static_assert(sizeof(KUiTongListHead) == 76, "KUiTongListHead");
static_assert(offsetof(KUiTongListHead, nListType) == 64 && offsetof(KUiTongListHead, nStart) == 68 &&
                  offsetof(KUiTongListHead, nCount) == 72,
              "KUiTongListHead");

// One member of a member-list page (88 bytes).
struct KPilgarlicItem
{
    char szName[32];
    int nValue;
    unsigned uMemberId;
    char szNickName[32];
    int bOnline;
    int nValue2;
    int nLastOnline;
    unsigned uNameHash;          // the window's own
};
static_assert(sizeof(KPilgarlicItem) == 88, "KPilgarlicItem");
static_assert(offsetof(KPilgarlicItem, uMemberId) == 36 && offsetof(KPilgarlicItem, szNickName) == 40 &&
                  offsetof(KPilgarlicItem, bOnline) == 72 && offsetof(KPilgarlicItem, nLastOnline) == 80 &&
                  offsetof(KPilgarlicItem, uNameHash) == 84,
              "KPilgarlicItem");

// p1 of the guild-result notification (76 bytes); p2 is the success flag.
struct KUiTongResult
{
    char szName[32];
    char szNickName[32];
    int nAction;                 // TONG_RESULT_ACTION
    int nNewListType;
    int nOldListType;
};
static_assert(sizeof(KUiTongResult) == 76, "KUiTongResult");
static_assert(offsetof(KUiTongResult, nAction) == 64 && offsetof(KUiTongResult, nOldListType) == 72, "KUiTongResult");
enum TONG_RESULT_ACTION
{
    TRA_EXPEL = 0,
    TRA_RANK_CHANGE = 1,
    TRA_MASTERSHIP = 2,
    TRA_LEAVE = 3,
    TRA_JOIN = 5,
};

// The record of guild operation 5 (52 bytes): TONG_MEMBER_COMMAND, four values and a text.
struct KUiTongOperation
{
    int nCommand;
    int nValue[4];
    char szText[32];
};
static_assert(sizeof(KUiTongOperation) == 52, "KUiTongOperation");
static_assert(offsetof(KUiTongOperation, szText) == 20, "KUiTongOperation");

// The target of guild operation 5, passed in its param (36 bytes).
struct KUiTongTarget
{
    char szName[32];
    int nNumber;
};
static_assert(sizeof(KUiTongTarget) == 36, "KUiTongTarget");
