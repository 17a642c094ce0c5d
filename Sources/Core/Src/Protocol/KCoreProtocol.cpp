/*
 * Keeps the length and the handler of each server message id, and passes incoming messages to
 * those handlers. Registration compares a stated length with the constant table, while the receive
 * path sizes messages by g_ProtocolSize, which is filled in two steps: a static constructor copies
 * the constant table, then g_InitProtocol marks the relay ids variable. A message passes Accepts,
 * is sized by g_GetMessageSize and then goes to Dispatch, which runs the handler. Until
 * g_InitProtocol has run, relay messages have size 0 and are refused.
 */
#include "KCoreProtocol.h"

#include <cstdio>
#include <cstring>

#include "Player/KPlayer.h"
#include "ProtocolIds.h"

KCoreProtocol g_CoreProtocol;
int g_ProtocolSize[PROTOCOL_SIZE_COUNT];

namespace
{
const int FIRST_SIZED_ID = 65;

// Lengths of the server ids 65..182, ten to a row; the ids above stay 0 until start-up.
constexpr int s_ServerLengths[] = {
    /*  65 */ -1, -1, 1, 91, -1, 8, -1, -1, 587, 50,
    /*  75 */ 26, -1, 49, 21, -1, 6, 6, 6, 9, 13,
    /*  85 */ 13, 13, 17, 5, 6, 6, 21, 5, 121, 402,
    /*  95 */ 1, 5, 2, 11, 5, 50, 5, 17, 8, 1,
    /* 105 */ 5, 9, 30, 6, 14, 25, 195, 197, 5, 13,
    /* 115 */ 7, -1, 127, 10, -1, 9, 2, -1, 13, 5,
    /* 125 */ 5, 21, 521, 21, 69, 21, 7, -1, 5, 9,
    /* 135 */ 6, 5, 13, 35, 33, 9, 34, 7, 2, 2,
    /* 145 */ -1, -1, 5, 6, 3008, 305, -1, 35, 5, 9,
    /* 155 */ 9, 118, 9, 1, 9, 81, 9, 19, 9, 9,
    /* 165 */ 1105, 5, 1209, 73, 9, 9, 22, 2, 36, 45,
    /* 175 */ 45, 5, 2, 5, 18, 35, 137, 12,
};
static_assert(sizeof(s_ServerLengths) / sizeof(s_ServerLengths[0]) == 182 - FIRST_SIZED_ID + 1,
              "every id from 65 to 182 has a length");

// The chat and relay messages whose length only the start-up sets.
const int FIRST_RELAY_ID = 250;

// Its one static instance fills g_ProtocolSize before main; entries it does not reach stay 0,
// which means the id cannot be cut.
struct KProtocolSizeTable
{
    KProtocolSizeTable()
    {
        for (size_t i = 0; i < sizeof(s_ServerLengths) / sizeof(s_ServerLengths[0]); ++i)
            g_ProtocolSize[FIRST_SIZED_ID + i] = s_ServerLengths[i];
    }
};
const KProtocolSizeTable s_SizeTable;

bool IsServerId(int nId)
{
    return nId > S2C_CLIENT_BEGIN && nId < S2C_END;
}

// Low byte first: bytes 2C 01 after the id give 300, so the whole message is 301 bytes.
unsigned ReadLength(const unsigned char* pMsg)
{
    return pMsg[1] | unsigned(pMsg[2]) << 8;
}
}

bool KCoreProtocol::SetHandler(int nId, int nSize, KProtocolHandler pfnHandler)
{
    if (!IsServerId(nId) || !pfnHandler)
    {
        printf("[ERROR!] no server message %d for a handler\n", nId);
        return false;
    }
    // An id without a length yields 0 from the table, so a stated 0 would match it; the first test
    // keeps such ids from getting a handler.
    if (nSize == 0 || nSize != g_BuiltInProtocolSize(nId))
    {
        printf("[ERROR!] server message %d is %d bytes long, not %d\n", nId, g_BuiltInProtocolSize(nId), nSize);
        ++m_nConflicts;
        return false;
    }
    // Registering the same handler again succeeds and changes nothing.
    if (ProcessFunc[nId] && ProcessFunc[nId] != pfnHandler)
    {
        printf("[ERROR!] server message %d has a handler already\n", nId);
        ++m_nConflicts;
        return false;
    }
    ProcessFunc[nId] = pfnHandler;
    return true;
}

bool KCoreProtocol::Accepts(const unsigned char* pMsg) const
{
    if (!pMsg)
    {
        printf("[Net Msg Error]!pMsg \n");
        return false;
    }
    const int nId = pMsg[0];
    if (nId <= S2C_CLIENT_BEGIN)
    {
        printf("[Net Msg Error s2c_clientbegin]%d <= %d \n", nId, S2C_CLIENT_BEGIN);
        return false;
    }
    // The id is a byte and can reach 255, beyond the end of ProcessFunc, so both range tests must
    // come before the lookup.
    if (nId >= S2C_END)
    {
        printf("[Net Msg Error s2c_end]%d >= %d \n", nId, S2C_END);
        return false;
    }
    if (!ProcessFunc[nId])
    {
        printf("[Net Msg Error]ProcessFunc[%d] == NULL \n", nId);
        return false;
    }
    return true;
}

void KCoreProtocol::ProcessNetMsg(const unsigned char* pMsg)
{
    if (!Accepts(pMsg))
        return;
    // The receive pump cut the message by this same size, so it lies whole in the frame.
    const unsigned uSize = g_GetMessageSize(pMsg);
    if (!uSize)
    {
        printf("[Net Msg Error]size of %d unknown \n", pMsg[0]);
        return;
    }
    Dispatch(pMsg, uSize);
}

void KCoreProtocol::ProcessNetMsg(const unsigned char* pMsg, unsigned uLength)
{
    if (pMsg && !uLength)
    {
        printf("[Net Msg Error]empty message \n");
        return;
    }
    if (!Accepts(pMsg))
        return;
    // A variable message's length word lies inside only when the message has three bytes.
    const unsigned uSize = uLength >= 3 || g_ProtocolSize[pMsg[0]] > 0 ? g_GetMessageSize(pMsg) : 0;
    // Surplus bytes are refused like missing ones: id 68 has length 91, so 90 or 92 bytes are
    // dropped.
    if (!uSize || uSize != uLength)
    {
        printf("[Net Msg Error]size of %d: %u, not %u \n", pMsg[0], uLength, uSize);
        return;
    }
    Dispatch(pMsg, uSize);
}

void KCoreProtocol::Dispatch(const unsigned char* pMsg, unsigned uSize)
{
    // Any handled message answers the item request the client is waiting for.
    KItemList& items = Player[CLIENT_PLAYER_INDEX].m_ItemList;
    // Unlocking comes before the handler runs, so a lock the handler itself takes stays in force.
    if (items.IsLockOperation())
        items.UnlockOperation();
    // A handler may feed in another message; restoring the outer size keeps CurrentSize right for
    // the rest of that handler, and 0 after the outermost.
    const unsigned uOuter = m_uCurrentSize;
    m_uCurrentSize = uSize;
    ProcessFunc[pMsg[0]](pMsg);
    m_uCurrentSize = uOuter;
}

void g_InitProtocol()
{
    printf("init g_InitProtocol\n");
    for (int nId = FIRST_RELAY_ID; nId < S2C_END; ++nId)
        g_ProtocolSize[nId] = PROTOCOL_VARIABLE;
}

// Reads only constant data, so handlers registered from other files' statics get the right length
// even before g_ProtocolSize is filled. Id 77 is entry 12, length 49.
int g_BuiltInProtocolSize(int nId)
{
    if (nId >= FIRST_SIZED_ID && nId < FIRST_SIZED_ID + int(sizeof(s_ServerLengths) / sizeof(s_ServerLengths[0])))
        return s_ServerLengths[nId - FIRST_SIZED_ID];
    return nId >= FIRST_RELAY_ID && nId < S2C_END ? PROTOCOL_VARIABLE : 0;
}

int g_GetProtocolSize(int nId)
{
    return IsServerId(nId) ? g_ProtocolSize[nId] : PROTOCOL_VARIABLE;
}

unsigned g_GetMessageSize(const unsigned char* pMsg)
{
    const int nSize = g_ProtocolSize[pMsg[0]];
    if (nSize > 0)
        return static_cast<unsigned>(nSize);
    if (nSize != PROTOCOL_VARIABLE)
        return 0;
    // L counts its own two bytes but not the id, so 2 is the least possible value and means a
    // three-byte message without content.
    const unsigned uLength = ReadLength(pMsg);
    return uLength >= 2 ? uLength + 1 : 0;
}
