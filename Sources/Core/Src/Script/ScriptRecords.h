#pragma once

// The records of the player's scripts: the script action that the script functions build and that
// the game server sends as message 116, and the answer the front end gives to a dialog or a box.
#include <cstddef>
#include <cstdint>

#include "IClient.h"

enum SCRIPT_ACTION_TYPE
{
    SCRIPT_ACTION_DIALOG = 0,
    SCRIPT_ACTION_MESSAGE_BOX = 2,
    SCRIPT_ACTION_QUEST_NOTE = 3,
    SCRIPT_ACTION_SYSTEM_MESSAGE = 4,
    SCRIPT_ACTION_NEWS = 5,
    SCRIPT_ACTION_NEWS_TIMED = 6,
    SCRIPT_ACTION_MUSIC = 7,
    SCRIPT_ACTION_TONG_CREATE = 8,
    SCRIPT_ACTION_NOTICE = 9,
};

enum
{
    SCRIPT_ACTION_SHOW = 0,             // show something in the front end
    SCRIPT_ACTION_CALL = 1,             // call OnCall of a loaded script
    SCRIPT_ACTION_HEAD_SIZE = 284,
    SCRIPT_ACTION_LINK_SIZE = 260,
    // The largest message a link carries, so that any message 116 fits the record.
    SCRIPT_ACTION_DATA_SIZE = CLIENT_MAX_PAYLOAD - SCRIPT_ACTION_HEAD_SIZE,
    SCRIPT_ACTION_PROTOCOL = 116,
};

#pragma pack(push, 1)
struct KScriptActionData
{
    std::uint8_t  btProtocol;     // 116 in a server message
    std::uint16_t wLength;        // L of a server message: the whole message is L + 1 bytes
    std::uint8_t  btCall;         // SCRIPT_ACTION_SHOW or SCRIPT_ACTION_CALL
    std::uint8_t  btType;         // SCRIPT_ACTION_TYPE
    std::uint8_t  btCount;        // answers or records, or the news kind
    std::uint8_t  btTextId;       // 1: the text is a string id
    std::uint8_t  btRemote;       // answers go to the server when non-zero
    std::int32_t  nVariant;       // image wanted, second box, note instead of target
    std::int32_t  nParam;
    std::int32_t  nParam2;
    std::int32_t  nDataLength;
    char          szLink[SCRIPT_ACTION_LINK_SIZE];
    char          szData[SCRIPT_ACTION_DATA_SIZE];
};

// The player's choice in a dialog or a message box (9 bytes, sent as it is as message 96).
struct KPlayerSelectAnswer
{
    std::uint8_t btProtocol;
    std::int32_t nAnswer;         // negative: closed without a choice
    std::int32_t nKind;           // SELECT_KIND_DIALOG or SELECT_KIND_BOX
};
#pragma pack(pop)

static_assert(offsetof(KScriptActionData, btCall) == 3 && offsetof(KScriptActionData, btRemote) == 7 &&
                  offsetof(KScriptActionData, nVariant) == 8 && offsetof(KScriptActionData, nParam) == 12 &&
                  offsetof(KScriptActionData, nParam2) == 16 && offsetof(KScriptActionData, nDataLength) == 20 &&
                  offsetof(KScriptActionData, szLink) == 24 && offsetof(KScriptActionData, szData) == SCRIPT_ACTION_HEAD_SIZE,
              "KScriptActionData");
static_assert(sizeof(KScriptActionData) == CLIENT_MAX_PAYLOAD, "KScriptActionData");
static_assert(sizeof(KPlayerSelectAnswer) == 9 && offsetof(KPlayerSelectAnswer, nAnswer) == 1 &&
                  offsetof(KPlayerSelectAnswer, nKind) == 5,
              "KPlayerSelectAnswer");

enum
{
    SELECT_KIND_DIALOG = 0,       // the record's kind
    SELECT_KIND_BOX = 1,
    SELECT_FROM_DIALOG = 0,       // KPlayer::SelectFromUI's kind
    SELECT_FROM_BOX = 2,
    SELECT_ANSWER_PROTOCOL = 96,
};
