#pragma once

// Every game-server message reaches the logic through one dispatcher: its first byte is its id,
// and each id 65..253 has at most one handler. Subsystems hang their handlers on it where they
// are written, one line per id with the message's length beside it:
//
//   TQ_PROTOCOL_HANDLER(76, PROTOCOL_VARIABLE, s2cSyncNpc);
//   TQ_PROTOCOL_HANDLER(77, 49, s2cSyncNpcState);
//
// The length must be the one of the length table (the receive pump cuts frames by that table, also
// for ids nobody handles yet), else the handler is refused with an error line. A handler gets only
// whole messages: a message of fixed length has the length of the table, a variable one the L + 1
// bytes its length word gives; KProtocolReader reads its fields inside it.
#include <cstdint>

typedef void (*KProtocolHandler)(const unsigned char* pMsg);

enum
{
    PROTOCOL_HANDLER_COUNT = 254,   // ids 0..253; only 65..253 are ever called
    PROTOCOL_SIZE_COUNT = 256,
    PROTOCOL_VARIABLE = -1,         // the id is followed by a 16-bit length L; the message is L + 1 bytes
};

// Message lengths by id, the id byte included: above 0 a fixed length, -1 variable, 0 an id that
// cannot be cut. Ids 250..253 become variable in g_InitProtocol.
extern int g_ProtocolSize[PROTOCOL_SIZE_COUNT];

class KCoreProtocol
{
public:
    // Constant-initialised, so that handlers registered while the library's statics are built
    // find the table empty and ready, whatever the order of the files.
    constexpr KCoreProtocol() : ProcessFunc{}, m_uCurrentSize(0), m_nConflicts(0) {}

    // Sets the handler of a server id 65..253 whose messages are nSize bytes long (-1 variable).
    // Another id, a length other than the table's, or an id that another handler holds already is
    // refused with an error line (the first handler stays).
    bool SetHandler(int nId, int nSize, KProtocolHandler pfnHandler);

    // One server message, sized by its id and, for a variable one, its length word.
    void ProcessNetMsg(const unsigned char* pMsg);
    // The same for a message whose length the caller knows: refused unless the message is whole.
    void ProcessNetMsg(const unsigned char* pMsg, unsigned uLength);

    // The length of the message being handled; 0 outside a handler.
    unsigned CurrentSize() const { return m_uCurrentSize; }
    // Registrations refused because an id was taken or its length was wrong.
    int ConflictCount() const { return m_nConflicts; }

    KProtocolHandler ProcessFunc[PROTOCOL_HANDLER_COUNT];

private:
    bool Accepts(const unsigned char* pMsg) const;
    void Dispatch(const unsigned char* pMsg, unsigned uSize);

    unsigned m_uCurrentSize;
    int      m_nConflicts;
};

extern KCoreProtocol g_CoreProtocol;

// The first step of the library's start-up: the lengths of the variable chat and relay messages.
void g_InitProtocol();
// The length table entry of a server id 65..253; -1 for any other id.
int g_GetProtocolSize(int nId);
// The length the table gives an id once the start-up ran (ids 250..253 variable), for any id.
int g_BuiltInProtocolSize(int nId);
// The whole length of a message from its first bytes: the table length, or L + 1 for a variable
// one (L at least 2); 0 when it cannot be sized.
unsigned g_GetMessageSize(const unsigned char* pMsg);

struct KProtocolHandlerEntry
{
    KProtocolHandlerEntry(int nId, int nSize, KProtocolHandler pfnHandler)
    {
        g_CoreProtocol.SetHandler(nId, nSize, pfnHandler);
    }
};

#define TQ_PROTOCOL_JOIN2(a, b) a##b
#define TQ_PROTOCOL_JOIN(a, b) TQ_PROTOCOL_JOIN2(a, b)
// Registers the handler of a server id and states its length while the library starts; one line
// per id, in the file of the subsystem that handles it.
#define TQ_PROTOCOL_HANDLER(id, size, handler)                                                        \
    static const KProtocolHandlerEntry TQ_PROTOCOL_JOIN(s_ProtocolHandler, __LINE__)((id), (size), &(handler))
