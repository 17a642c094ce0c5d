/*
 * Exercises how g_CoreProtocol takes a raw server message, checks its id, handler and length and
 * passes it to an entry of ProcessFunc, and how the length table and the registration of handlers
 * behave. Two signs tell a handled message from a refused one: the local player's item lock, which
 * is released before a handler runs, and the captured output text. LockWatcher serves as the
 * handler of id 66 and notes in g_nLockSeen the lock it finds. Dispatcher, player and g_nLockSeen
 * are shared state, so a test sets what it will read before it sends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ChildTest.h"
#include "OutputCapture.h"
#include "ProtocolTest.h"
#include "ProtocolIds.h"
#include "TestSupport.h"

namespace
{
class DispatcherTest : public ProtocolTest
{
};

// What a handler of the test sees of the pending item operation when it runs.
int g_nLockSeen = -1;
// Turns the lock into 0 or 1, so a g_nLockSeen that is still -1 means the handler did not run at
// all. That only holds if the test put -1 back before sending.
void LockWatcher(const unsigned char*)
{
    g_nLockSeen = Player[CLIENT_PLAYER_INDEX].m_ItemList.IsLockOperation() ? 1 : 0;
}

TEST_F(DispatcherTest, RefusesIdsOutsideTheRangeAndEmptyEntriesWithALineAndKeepsTheItemLock)
{
    struct Case
    {
        std::string message;
        std::string line;
    };
    // Accepted ids lie strictly between 64 and 254, so both bounds are refused themselves. The id
    // byte must be read as unsigned, or '\xFE' would print as -2 and not 254. Message 141 is built
    // 34 bytes long, its length in the table, so that the empty entry and not the size refuses it.
    const std::vector<Case> cases = {
        {std::string(1, '\x40'), "[Net Msg Error s2c_clientbegin]64 <= 64 \n"},
        {std::string(1, '\x00'), "[Net Msg Error s2c_clientbegin]0 <= 64 \n"},
        {std::string(1, '\xFE'), "[Net Msg Error s2c_end]254 >= 254 \n"},
        {std::string(1, '\xFF'), "[Net Msg Error s2c_end]255 >= 254 \n"},
        {tq::MessageBuilder(141).Zeros(33).Bytes(), "[Net Msg Error]ProcessFunc[141] == NULL \n"},
        {tq::MessageBuilder(183).Bytes(), "[Net Msg Error]ProcessFunc[183] == NULL \n"},
    };
    for (const Case& c : cases)
    {
        // Locked again for each case, so that a case which released the lock cannot influence the
        // next.
        Player[CLIENT_PLAYER_INDEX].m_ItemList.LockOperation();
        OutputCapture out(1);
        Receive(c.message);
        EXPECT_EQ(out.Text(), c.line) << "message " << int(static_cast<unsigned char>(c.message[0]));
        EXPECT_TRUE(Player[CLIENT_PLAYER_INDEX].m_ItemList.IsLockOperation()) << "a refused message answers nothing";
    }
    OutputCapture out(1);
    g_CoreProtocol.ProcessNetMsg(nullptr);
    EXPECT_EQ(out.Text(), "[Net Msg Error]!pMsg \n");
}

TEST_F(DispatcherTest, AnyHandledMessageClearsThePendingItemOperationBeforeItsHandlerRuns)
{
    // Id 66 has no handler of its own, which lets the watcher take its entry. The old value has to
    // return at the end of the scope, because the table test below expects ProcessFunc[66] to be
    // null.
    tq::Restore<KProtocolHandler> keep(g_CoreProtocol.ProcessFunc[66]);
    g_CoreProtocol.ProcessFunc[66] = &LockWatcher;
    Player[CLIENT_PLAYER_INDEX].m_ItemList.LockOperation();
    g_nLockSeen = -1;
    Receive(tq::MessageBuilder::Variable(66).U8(1).Bytes());
    EXPECT_EQ(g_nLockSeen, 0) << "the handler sees the lock released";

    // A message that nothing refers to does it too: the drop of a data request nobody made.
    Player[CLIENT_PLAYER_INDEX].m_ItemList.LockOperation();
    Receive(tq::MessageBuilder(136).U32(4242).Bytes());
    EXPECT_FALSE(Player[CLIENT_PLAYER_INDEX].m_ItemList.IsLockOperation());
}

TEST_F(DispatcherTest, AMessageIsHandledOnlyAtItsWholeLength)
{
    const int npc = AddServerNpc(5700, 21600, 7);
    // One id byte, four bytes for server id 7 and one for the camp make 6 bytes, the whole length
    // of message 90. The cases send 5, 7, 1 and 6 bytes, and only the last may move the camp from
    // 0 to 2.
    const std::string camp = tq::MessageBuilder(90).U32(7).U8(2).Bytes();
    struct Case
    {
        std::string message;
        bool handled;
    };
    const std::vector<Case> cases = {
        {camp.substr(0, 5), false},
        {camp + std::string(1, '\0'), false},
        {std::string(1, '\x5A'), false},
        {camp, true},
    };
    for (const Case& c : cases)
    {
        Npc[npc].m_nCamp = 0;
        Player[CLIENT_PLAYER_INDEX].m_ItemList.LockOperation();
        OutputCapture out(1);
        Receive(c.message);
        const std::string text = out.Text();
        EXPECT_EQ(Npc[npc].m_nCamp, c.handled ? 2 : 0) << "length " << c.message.size();
        EXPECT_EQ(Player[CLIENT_PLAYER_INDEX].m_ItemList.IsLockOperation(), !c.handled);
        // find returns 0 only if the output starts with the size complaint; the refused cases must
        // start with it and the handled one must not.
        EXPECT_EQ(text.find("[Net Msg Error]size of 90") == 0, !c.handled) << text;
    }
}

TEST_F(DispatcherTest, AVariableMessageIsAsLongAsItsLengthWordSays)
{
    tq::Restore<KProtocolHandler> keep(g_CoreProtocol.ProcessFunc[66]);
    g_CoreProtocol.ProcessFunc[66] = &LockWatcher;
    // The length word counts itself and the payload but not the id byte: 2 + 4 = 6 for a message
    // of 7 bytes.
    const std::string message = tq::MessageBuilder::Variable(66).U32(1).Bytes();   // L = 6
    struct Case
    {
        std::string message;
        bool handled;
    };
    // The message must be exactly one byte longer than its length word says. Two bytes cut the
    // word itself, six are one short, 9 claims 10 bytes where 7 came, and 4 claims 5, which leaves
    // two over. A word of 1 is smaller than the word itself; 2 is the least valid value and means
    // an empty payload.
    const std::vector<Case> cases = {
        {message, true},
        {message.substr(0, 2), false},
        {message.substr(0, 6), false},
        {tq::MessageBuilder::Variable(66).U32(1).Length(9).Bytes(), false},
        {tq::MessageBuilder::Variable(66).U32(1).Length(4).Bytes(), false},
        {tq::MessageBuilder::Variable(66).Length(1).Bytes(), false},
        {tq::MessageBuilder::Variable(66).Length(2).Bytes(), true},
    };
    for (const Case& c : cases)
    {
        g_nLockSeen = -1;
        OutputCapture out(1);
        Receive(c.message);
        EXPECT_EQ(g_nLockSeen != -1, c.handled) << "length " << c.message.size() << ": " << out.Text();
    }
}

TEST_F(DispatcherTest, TheReceivePumpsFormSizesAMessageByItsIdAndLengthWord)
{
    // The pump hands only the message; the dispatcher finds its end as the pump did.
    tq::Restore<KProtocolHandler> keep(g_CoreProtocol.ProcessFunc[66]);
    g_CoreProtocol.ProcessFunc[66] = &LockWatcher;
    // Here the length word is 2 + 8 = 10 and the message 11 bytes. The buffer has just that size
    // and ProcessNetMsg gets only a pointer, so the end must come from the id and the word.
    const std::string message = tq::MessageBuilder::Variable(66).U32(1).U32(2).Bytes();
    FencedBuffer buffer(message.size());
    std::memcpy(buffer.Data(), message.data(), message.size());
    g_nLockSeen = -1;
    g_CoreProtocol.ProcessNetMsg(buffer.Data());
    EXPECT_EQ(g_nLockSeen, 0);

    const int npc = AddServerNpc(5700, 21600, 7);
    // The same for a fixed message, which has no length word: its 6 bytes follow from the id
    // alone.
    const std::string camp = tq::MessageBuilder(90).U32(7).U8(3).Bytes();
    FencedBuffer fixed(camp.size());
    std::memcpy(fixed.Data(), camp.data(), camp.size());
    g_CoreProtocol.ProcessNetMsg(fixed.Data());
    EXPECT_EQ(Npc[npc].m_nCamp, 3);
    EXPECT_EQ(g_CoreProtocol.CurrentSize(), 0u) << "no message is being handled after the call";
}

TEST(ProtocolTable, LengthsOfTheServerMessages)
{
    struct Case
    {
        int id;
        int size;
    };
    // The value -1 stands for a variable length, as with 253, but also comes back for ids outside
    // the range, such as 254 or -3, so it does not tell the two apart. A length of 0 marks ids
    // that have no known length.
    const std::vector<Case> cases = {
        {0, -1},    {64, -1},  {65, -1},   {67, 1},    {73, 587},  {76, -1},  {77, 49},  {141, 34},
        {149, 3008}, {165, 1105}, {167, 1209}, {182, 12}, {183, 0}, {249, 0},  {250, -1}, {253, -1},
        {254, -1},  {255, -1}, {-3, -1},   {1000, -1},
    };
    // Needed before the checks, since ids 250 to 253 report 0 until it has run.
    g_InitProtocol();
    for (const Case& c : cases)
        EXPECT_EQ(g_GetProtocolSize(c.id), c.size) << "id " << c.id;
    for (int id = 183; id < 250; ++id)
        ASSERT_EQ(g_GetProtocolSize(id), 0) << "id " << id << " cannot be cut";
}

// Needs a process in which g_InitProtocol has not run yet, because the call changes the table for
// the rest of the process. That is why the test below starts it as a child and looks only at the
// exit code.
TQ_CHILD_TEST(ProtocolStartChild, RelayMessagesAreVariableOnlyAfterTheStartUp)
{
    for (int id = 250; id <= 253; ++id)
        EXPECT_EQ(g_GetProtocolSize(id), 0) << id;
    OutputCapture out(1);
    g_InitProtocol();
    EXPECT_EQ(out.Text(), "init g_InitProtocol\n");
    for (int id = 250; id <= 253; ++id)
        EXPECT_EQ(g_GetProtocolSize(id), -1) << id;
}

TEST(ProtocolStart, RelayMessagesAreVariableOnlyAfterTheStartUp)
{
    EXPECT_EQ(tq::RunChild("ProtocolStartChild.RelayMessagesAreVariableOnlyAfterTheStartUp").exitCode, 0u);
}

TEST(ProtocolTable, EveryIdHasOneHandlerAndIdsWithoutOneStayEmpty)
{
    // Reads the global table as the registrations of the whole test program left it; nothing is
    // registered here.
    EXPECT_EQ(g_CoreProtocol.ConflictCount(), 0) << "two files registered one id";
    for (int id : {65, 66, 71, 72, 141})
        EXPECT_EQ(g_CoreProtocol.ProcessFunc[id], nullptr) << id;
    for (int id = 183; id < 250; ++id)
        EXPECT_EQ(g_CoreProtocol.ProcessFunc[id], nullptr) << id;
    for (int id = 0; id <= 64; ++id)
        EXPECT_EQ(g_CoreProtocol.ProcessFunc[id], nullptr) << id;
    for (int id : {73, 76, 77, 84, 85, 130, 182})
        EXPECT_NE(g_CoreProtocol.ProcessFunc[id], nullptr) << id;
}

TEST(ProtocolTable, ARegistrationOutsideTheServerIdsOrForATakenIdOrWithAnotherLengthIsRefused)
{
    // A dispatcher of its own keeps these registrations, and the conflicts they cause, out of
    // g_CoreProtocol.
    KCoreProtocol protocol;
    OutputCapture out(1);
    EXPECT_FALSE(protocol.SetHandler(64, 1, &LockWatcher));
    EXPECT_FALSE(protocol.SetHandler(254, PROTOCOL_VARIABLE, &LockWatcher));
    EXPECT_FALSE(protocol.SetHandler(70, 9, &LockWatcher)) << "message 70 is 8 bytes long";
    EXPECT_FALSE(protocol.SetHandler(183, 0, &LockWatcher)) << "an id the pump cannot cut";
    EXPECT_FALSE(protocol.SetHandler(251, 5, &LockWatcher)) << "the relay messages are variable";
    EXPECT_EQ(protocol.ProcessFunc[70], nullptr);
    EXPECT_TRUE(protocol.SetHandler(70, 8, &LockWatcher));
    EXPECT_TRUE(protocol.SetHandler(70, 8, &LockWatcher)) << "the same handler again is no conflict";
    EXPECT_FALSE(protocol.SetHandler(70, 8, &s2cSyncNpc));
    EXPECT_TRUE(protocol.SetHandler(251, PROTOCOL_VARIABLE, &LockWatcher));
    EXPECT_EQ(protocol.ProcessFunc[70], &LockWatcher) << "the first handler stays";
    // Six registrations were refused but the count is 4, so not every refusal counts as a
    // conflict.
    EXPECT_EQ(protocol.ConflictCount(), 4);
    const std::string text = out.Text();
    EXPECT_NE(text.find("[ERROR!] server message 70 has a handler already"), std::string::npos) << text;
    EXPECT_NE(text.find("[ERROR!] server message 70 is 8 bytes long, not 9"), std::string::npos) << text;
}
}
