#pragma once

// Protocol ids that cross the deliverables. Byte 0 of every message is its id; the logic library
// owns the game server's messages and their lengths, the game program the gateway's and the few
// game messages it handles or builds itself.

// Game-server messages the core dispatches lie strictly between these two.
const int S2C_CLIENT_BEGIN = 64;
const int S2C_END = 254;
const int S2C_FIRST = S2C_CLIENT_BEGIN + 1;   // 65
const int S2C_LAST = S2C_END - 1;             // 253

// Game-server messages the game program's connection agent takes before the core.
const int S2C_SERVER_CHANGE = 53;             // the rest of the frame is dropped
const int S2C_TRANSACTION_RESULT = 163;       // with the sub-code below, to the transaction tracker
const int S2C_TRANSACTION_SUBCODE = 22352;    // 16-bit at offset 3
const int S2C_TRANSACTION_RESULT_SIZE = 49;   // carries L = 48 at offset 1

// Game messages the game program builds.
const int C2S_IDENTIFICATION = 66;            // the computer's identification after connecting
const int C2S_TRANSACTION = 125;              // the transaction tracker's request, 9 bytes
const int C2S_CHANNEL = 250;                  // channel requests
const int C2S_CHAT = 251;                     // chat messages
const int C2S_RELAY = 252;                    // friend requests (built by the core)

// Sub-codes of the chat relay messages.
const int CHANNEL_SUB_JOIN = 8452;            // 250: join a channel by name (37 bytes)
const int CHANNEL_SUB_RECEIVE = 9220;         // 250: channel receive on or off (13 bytes)
const int CHAT_SUB_PRIVATE = 0x20;            // 251: a private message
const int CHAT_SUB_CHANNEL = 0x21;            // 251: a channel message
const int RELAY_SUB_FRIEND_REQUEST = 7;       // 252: sent by the core (operation 28)
const int RELAY_SUB_FRIEND_ANSWER = 263;      // 252: sent by the core (operation 29)

// Gateway (login) messages.
const int LOGIN_C2S_ACCOUNT = 65;             // the account request, 111 bytes
const int LOGIN_S2C_ROLE_LIST = 55;
const int LOGIN_C2S_NEW_ROLE = 69;
const int LOGIN_C2S_SELECT_ROLE = 97;         // 33 bytes
const int LOGIN_S2C_PERMIT = 52;
const int LOGIN_S2C_NEW_ROLE_RESULT = 141;
