/*
 * Checks how KScriptList steps its scripts, passes messages to them and drops those that have
 * ended. A TrackedScript wraps Lua text in a main function, starts it, and sets a caller's flag
 * when it is deleted. The scripts report numbers through a C function into s_Reports, which
 * outlives them and is shared by the tests, so each test that reads it clears it first.
 * SendMessage only queues a message; the handler runs in the next Activate, which may then let a
 * waiting body go on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KScriptList.h"

namespace
{
// What the scripts' Report (n) calls gave, readable after the scripts are gone.
std::vector<int> s_Reports;

int Report(lua_State* L)
{
    // Takes the first Lua argument; the 0 returned below tells Lua that there are no results.
    s_Reports.push_back(static_cast<int>(lua_tonumber(L, 1)));
    return 0;
}

// A stepped script that tells when it is deleted.
class TrackedScript : public KStepLuaScript
{
public:
    // The flag belongs to the test and must outlive the script, because the destructor writes to
    // it.
    explicit TrackedScript(bool* deleted) : m_pDeleted(deleted) { *m_pDeleted = false; }
    ~TrackedScript() override { *m_pDeleted = true; }

    // Loads the handlers and the body (lines between "function main()" and "end;--main"),
    // ready to run from the body's first line.
    bool Start(const std::string& handlers, const std::string& body)
    {
        // Registered before any script text runs, so both handlers and body can call Report.
        RegisterFunction("Report", reinterpret_cast<void*>(&Report));
        // The body must end with a newline, so that the closing "end;--main" stands on a line of
        // its own.
        const std::string text = "function main()\n" + body + "end;--main\n";
        // Executing the handler text defines its functions as globals of this state; an empty text
        // is skipped and is no failure.
        if (!handlers.empty() &&
            !(LoadBuffer(reinterpret_cast<const unsigned char*>(handlers.data()), handlers.size()) && ExecuteCode()))
            return false;
        if (!GetExeBuffer(text.data(), static_cast<int>(text.size())))
            return false;
        SeekToExeBegin();
        RunMain();
        return true;
    }

private:
    bool* m_pDeleted;
};

KScriptNode* AddScript(KScriptList& list, KStepLuaScript* script)
{
    // The node takes ownership of the script, so the script must come from new and must not be
    // deleted by the test.
    KScriptNode* node = new KScriptNode;
    node->m_pScript = script;
    list.AddTail(node);
    return node;
}
}

TEST(ScriptList, ActivateOnAnEmptyListDoesNothing)
{
    KScriptList list;
    list.Activate();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetScript(nullptr), nullptr);
}

// A body without waits ends in one step and leaves the list at once; one that waits for a message
// stays until the message comes.
TEST(ScriptList, ScriptsThatEndLeaveTheListInTheSameStep)
{
    bool quickDeleted = false;
    bool waitingDeleted = false;
    TrackedScript* quick = new TrackedScript(&quickDeleted);
    TrackedScript* waiting = new TrackedScript(&waitingDeleted);
    // x becomes 1, then 2, so the body reports 20.
    ASSERT_TRUE(quick->Start("", "x = 1\nx = x + 1\nReport(x * 10)\n"));
    ASSERT_TRUE(waiting->Start("function OnDone(sender, data) got = data + 0 end\n", "Report(got * 2)\n"));
    // The name must be in place before RunWaitMsg puts the script into waiting. A message "Done"
    // is handled by the function OnDone.
    strcpy(waiting->GetWaitingMsg(), "Done");
    waiting->RunWaitMsg();

    KScriptList list;
    AddScript(list, quick);
    AddScript(list, waiting);
    s_Reports.clear();
    list.Activate();
    EXPECT_TRUE(quickDeleted);
    EXPECT_FALSE(waitingDeleted);
    EXPECT_EQ(list.GetNodeCount(), 1);
    EXPECT_EQ(s_Reports, std::vector<int>{20});

    list.Activate();
    EXPECT_FALSE(waitingDeleted) << "still waiting";
    // The data arrives as text; "data + 0" in the handler turns "21" into a number, and the body
    // then reports 21 * 2 = 42.
    list.SendMessage("Done", "21");
    EXPECT_EQ(s_Reports.size(), 1u) << "messages wait for the next step";
    list.Activate();
    EXPECT_EQ(s_Reports, (std::vector<int>{20, 42})) << "the handler ran, then the body";
    EXPECT_TRUE(waitingDeleted);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(ScriptList, SendMessageReachesEveryScript)
{
    bool deleted[2] = {};
    KScriptList list;
    for (bool& flag : deleted)
    {
        TrackedScript* script = new TrackedScript(&flag);
        ASSERT_TRUE(script->Start("function OnPing(sender, data) Report(data + 0) end\n", "Report(0)\n"));
        // This message is not sent in the test, so the body's Report(0) does not run and both
        // scripts stay in the list.
        strcpy(script->GetWaitingMsg(), "Never");
        script->RunWaitMsg();
        AddScript(list, script);
    }
    s_Reports.clear();
    list.SendMessage("Ping", "5");
    list.SendMessage("", "6");
    list.Activate();
    EXPECT_EQ(s_Reports, (std::vector<int>{5, 5})) << "one handler call per script, the empty name refused";
    EXPECT_EQ(list.GetNodeCount(), 2);
    // Ping did not end the scripts, so the test takes the nodes out and deletes them, which
    // deletes the scripts too.
    while (KNode* node = list.RemoveHead())
        delete node;
    EXPECT_TRUE(deleted[0] && deleted[1]);
}

TEST(ScriptList, FindsScriptsByTheirState)
{
    bool firstDeleted = false;
    bool secondDeleted = false;
    TrackedScript* first = new TrackedScript(&firstDeleted);
    TrackedScript* second = new TrackedScript(&secondDeleted);
    // Has a Lua state of its own but is never added, so looking up that state must give null.
    KStepLuaScript outside;
    {
        KScriptList list;
        AddScript(list, first);
        AddScript(list, second)->m_nValue = 7;
        EXPECT_EQ(list.GetScript(second->GetLuaState()), second);
        EXPECT_EQ(list.GetScript(first->GetLuaState()), first);
        EXPECT_EQ(list.GetScript(outside.GetLuaState()), nullptr);
        EXPECT_EQ(list.GetScript(nullptr), nullptr);

        // The owner deletes what is left; a node deletes its script.
        while (KNode* node = list.RemoveHead())
            delete node;
    }
    EXPECT_TRUE(firstDeleted && secondDeleted);
}
