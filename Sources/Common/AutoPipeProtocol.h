#pragma once

// The automatic-play pipe: a controller program of the same user on the same computer reads the
// automatic-play settings of a running client and sets them. A client connects to the pipe of
// the game's process, writes one request, reads one reply and is disconnected. Every message
// begins with a KAutoPipeHeader; all numbers are little-endian.
#include <cstddef>
#include <cstdint>

// With the game's process id.
constexpr char AUTOPIPE_NAME_FORMAT[] = "\\\\.\\pipe\\Corvane.Auto.%u";
constexpr char AUTOPIPE_MAGIC[4] = {'S', 'T', 'Q', 'A'};

enum
{
    AUTOPIPE_VERSION = 2,
    AUTOPIPE_MAX_PAYLOAD = 0x10000,
    AUTOPIPE_RING_SIZE = 64,          // the command ring holds one entry less
    AUTOPIPE_NAME_SIZE = 64,
    AUTOPIPE_SNAPSHOT_ENTRIES = 256,
    AUTOPIPE_FLAG_BITS = 14,
};

// The header's type.
enum AUTOPIPE_MSG
{
    APM_STATE_REQUEST = 1,     // any payload, ignored
    APM_STATE = 2,             // KAutoPipeSnapshot
    APM_STATE_REQUEST_2 = 3,
    APM_STATE_2 = 4,
    APM_COMMAND = 5,           // one KAutoPipeCommand
    APM_QUEUED = 6,            // no payload
    APM_REFUSED = 7,           // the ring is full, or an unknown or malformed request; no payload
};

// The command types: a plain setting each, and the list settings' elements.
enum
{
    AUTOPIPE_PLAIN_FIRST = 1,
    AUTOPIPE_PLAIN_LAST = 116,
    AUTOPIPE_LIST_FIRST = 200,
    AUTOPIPE_LIST_LAST = 218,
};

struct KAutoPipeHeader
{
    char          szMagic[4];
    std::uint16_t wVersion;
    std::uint16_t wType;
    std::uint32_t dwPayloadLength;   // 0..AUTOPIPE_MAX_PAYLOAD
    std::uint32_t dwCookie;          // the client's; every reply carries its request's
};
static_assert(sizeof(KAutoPipeHeader) == 16, "the header is 16 bytes");
static_assert(offsetof(KAutoPipeHeader, wVersion) == 4 && offsetof(KAutoPipeHeader, wType) == 6 &&
                  offsetof(KAutoPipeHeader, dwPayloadLength) == 8 && offsetof(KAutoPipeHeader, dwCookie) == 12,
              "the header's fields lie where the wire puts them");

// Sets one setting; a list setting's element by its index.
struct KAutoPipeCommand
{
    std::uint32_t uType;
    std::int32_t  nIndex;
    std::int32_t  nValue;
};
static_assert(sizeof(KAutoPipeCommand) == 12, "a command is 12 bytes");

// A setting's current value under the (type, index) that sets it.
struct KAutoPipeSnapshotEntry
{
    std::uint32_t uType;
    std::int32_t  nIndex;
    std::int32_t  nValue;
};
static_assert(sizeof(KAutoPipeSnapshotEntry) == 12, "an entry is 12 bytes");

struct KAutoPipeSnapshot
{
    std::uint32_t dwProcessId;
    std::int32_t  nMapId;                 // as the loop recorded it on its last pass
    std::int32_t  nValue11;               // the settings of command types 11, 13 and 14
    std::int32_t  nValue13;
    std::int32_t  nValue14;
    std::uint32_t dwFlags;                // bit i: the setting of g_AutoPipeFlagTypes[i] is not 0
    char          szName[AUTOPIPE_NAME_SIZE];   // the character's, zero-padded
    std::uint32_t dwEntryCount;
    KAutoPipeSnapshotEntry Entries[AUTOPIPE_SNAPSHOT_ENTRIES];   // unused ones zero
};
static_assert(sizeof(KAutoPipeSnapshot) == 3164, "the snapshot is 3164 bytes");
static_assert(offsetof(KAutoPipeSnapshot, nMapId) == 4 && offsetof(KAutoPipeSnapshot, nValue11) == 8 &&
                  offsetof(KAutoPipeSnapshot, nValue13) == 12 && offsetof(KAutoPipeSnapshot, nValue14) == 16 &&
                  offsetof(KAutoPipeSnapshot, dwFlags) == 20 && offsetof(KAutoPipeSnapshot, szName) == 24 &&
                  offsetof(KAutoPipeSnapshot, dwEntryCount) == 88 && offsetof(KAutoPipeSnapshot, Entries) == 92,
              "the snapshot's fields lie where the wire puts them");

// The command types of the flag word's bits, from bit 0.
constexpr std::uint32_t g_AutoPipeFlagTypes[AUTOPIPE_FLAG_BITS] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 16, 17};
