#pragma once

// Records that notifications carry (CoreNotify.h); each lives on the sender's stack and is valid
// only during the call.
#include <cstddef>

#include "KUiNpcRef.h"

// One answer of an NPC dialog (516 bytes).
struct KUiNpcDialogAnswer
{
    char szText[512];
    int nValue;                  // -1
};
static_assert(sizeof(KUiNpcDialogAnswer) == 516, "KUiNpcDialogAnswer");

// An NPC dialog with its answers (2148 + 516 per answer; room for one when there is none).
struct KUiNpcDialogData
{
    int nParam;                  // auto-close ticks, 0 none
    char szSpeaker[80];
    char szQuestion[2056];
    int nQuestionLength;
    int nAnswerCount;
    KUiNpcDialogAnswer Answers[1];
};
const int UI_NPC_DIALOG_HEAD_SIZE = 2148;
static_assert(offsetof(KUiNpcDialogData, szQuestion) == 84 && offsetof(KUiNpcDialogData, nQuestionLength) == 2140 &&
                  offsetof(KUiNpcDialogData, nAnswerCount) == 2144 &&
                  offsetof(KUiNpcDialogData, Answers) == UI_NPC_DIALOG_HEAD_SIZE,
              "KUiNpcDialogData");
static_assert(sizeof(KUiNpcDialogData) == UI_NPC_DIALOG_HEAD_SIZE + sizeof(KUiNpcDialogAnswer), "KUiNpcDialogData");

// The picture beside an NPC dialog (264 bytes).
struct KUiNpcPicture
{
    char szSprite[260];
    int nFrameCount;
};
static_assert(sizeof(KUiNpcPicture) == 264, "KUiNpcPicture");

// A text of a message queue or message box (1032 bytes).
struct KUiTextRecord
{
    char szText[1024];           // encoded text
    short nLength;
    unsigned char btReserved[2];
    int nParam;                  // 1 waits for the answer
};
static_assert(sizeof(KUiTextRecord) == 1032, "KUiTextRecord");
static_assert(offsetof(KUiTextRecord, nLength) == 1024 && offsetof(KUiTextRecord, nParam) == 1028, "KUiTextRecord");

// A news ticker text (1032 bytes).
struct KUiNewsRecord
{
    int nKind;                   // 0 a count, 1 a duration, 2 until a time
    char szText[1024];
    int nLength;                 // 1..1024
};
static_assert(sizeof(KUiNewsRecord) == 1032, "KUiNewsRecord");
static_assert(offsetof(KUiNewsRecord, szText) == 4 && offsetof(KUiNewsRecord, nLength) == 1028, "KUiNewsRecord");

// A quest target or task note (2104 bytes).
struct KUiTaskNoteData
{
    char szKey[32];
    int nKeyLength;              // 1..31
    int nKind;
    char szData[2056];
    int nDataLength;             // below 2056
    int nExtra;
};
static_assert(sizeof(KUiTaskNoteData) == 2104, "KUiTaskNoteData");
static_assert(offsetof(KUiTaskNoteData, nKeyLength) == 32 && offsetof(KUiTaskNoteData, nKind) == 36 &&
                  offsetof(KUiTaskNoteData, szData) == 40 && offsetof(KUiTaskNoteData, nDataLength) == 2096 &&
                  offsetof(KUiTaskNoteData, nExtra) == 2100,
              "KUiTaskNoteData");

// One row of a ranking (32 bytes).
struct KUiRankEntry
{
    char szName[20];
    int nValue;
    int nSecondValue;
    unsigned char btFaction;
    unsigned char btTrend;
    unsigned char btReserved[2];
};
static_assert(sizeof(KUiRankEntry) == 32, "KUiRankEntry");
static_assert(offsetof(KUiRankEntry, nValue) == 20 && offsetof(KUiRankEntry, btFaction) == 28 &&
                  offsetof(KUiRankEntry, btTrend) == 29,
              "KUiRankEntry");

// One ranking of the ranking list (8 bytes).
struct KUiRankListEntry
{
    unsigned short uOne;         // 1
    unsigned short uZero;        // 0
    int nRankId;
};
static_assert(sizeof(KUiRankListEntry) == 8, "KUiRankListEntry");

// The chat room the player is in (36 bytes).
struct KUiChatRoomInfo
{
    char szRoomName[16];
    char szOwner[10];
    unsigned char btFlag;
    unsigned char btPad;
    int nValue1;
    int nValue2;
};
static_assert(sizeof(KUiChatRoomInfo) == 36, "KUiChatRoomInfo");
static_assert(offsetof(KUiChatRoomInfo, szOwner) == 16 && offsetof(KUiChatRoomInfo, btFlag) == 26 &&
                  offsetof(KUiChatRoomInfo, nValue1) == 28,
              "KUiChatRoomInfo");

// A member of a chat room (44 bytes).
struct KUiChatRoomMember
{
    char szName[32];
    int nValue1;
    int nValue2;
    int nValue3;
};
static_assert(sizeof(KUiChatRoomMember) == 44, "KUiChatRoomMember");

// Another player's equipment view (300 bytes).
struct KUiViewEquipment
{
    KUiNpcRef Npc;               // name, server id, index, special state, 0, message byte 29
    int nBase[6];                // strength, dexterity, vitality, energy, life, mana
    int nValue[10];
    int nMore[26];
    char szText[80];
};
static_assert(sizeof(KUiViewEquipment) == 300, "KUiViewEquipment");
static_assert(offsetof(KUiViewEquipment, nBase) == 52 && offsetof(KUiViewEquipment, nValue) == 76 &&
                  offsetof(KUiViewEquipment, nMore) == 116 && offsetof(KUiViewEquipment, szText) == 220,
              "KUiViewEquipment");
