/*
 * Checks how KScriptCache loads Lua files on demand, reuses nodes and frees scripts. The fixture
 * makes the scratch folder the root and fills it with four scripts, each setting the global
 * "loaded" to its own name, so a test can tell which file a state really ran. GetNode finds or
 * loads a script and puts a new node at the head of the list, while Prepare marks the end of a
 * frame. What a later GetNode or Prepare may reuse or free depends on which scripts were handed
 * out since the last Prepare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FilePath.h"
#include "KLuaScript.h"
#include "KScriptCache.h"
#include "OutputCapture.h"
#include "TestSupport.h"

namespace
{
// The scratch folder is the game folder; scripts are named "\<name>.lua" in it.
class ScriptCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_GetRootPath(m_szRoot);
        g_SetRootPath(m_Dir.Path().c_str());
        for (const char* name : {"a", "b", "c", "d"})
            tq::WriteWholeFile(m_Dir.File(std::string(name) + ".lua"), std::string("loaded = \"") + name + "\"\n");
    }
    void TearDown() override { g_SetRootPath(m_szRoot); }

    tq::ScratchDir m_Dir;

private:
    char m_szRoot[260];
};

// The cache a test can look into.
class OpenScriptCache : public KScriptCache
{
public:
    int Capacity() const { return m_nMaxNode; }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        // Goes from the head of the list, so a newly added script comes first and the next
        // candidate for reuse last.
        for (KNode* node = m_NodeList.GetHead(); node; node = node->GetNext())
            names.push_back(static_cast<KCacheNode*>(node)->GetName());
        return names;
    }
};

KLuaScript* ScriptOf(KCacheNode* node)
{
    // A node whose script failed to load holds null, which is passed on for the caller to check.
    return node ? static_cast<KLuaScript*>(node->m_lpData) : nullptr;
}

std::string Loaded(KLuaScript* script)
{
    lua_State* L = script->GetLuaState();
    lua_getglobal(L, "loaded");
    std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    // Clears the Lua stack so that repeated reads leave nothing behind; the text was already
    // copied into value.
    lua_settop(L, 0);
    return value;
}

using Names = std::vector<std::string>;
}

TEST_F(ScriptCacheTest, LoadsEachScriptFileIntoItsOwnState)
{
    OpenScriptCache cache;
    KCacheNode* a = cache.GetNode("\\a.lua", nullptr);
    KCacheNode* b = cache.GetNode("\\b.lua", nullptr);
    ASSERT_TRUE(ScriptOf(a) && ScriptOf(b));
    EXPECT_EQ(Loaded(ScriptOf(a)), "a");
    EXPECT_EQ(Loaded(ScriptOf(b)), "b");
    EXPECT_EQ(cache.GetNode("\\a.lua", a), a) << "the hint is the node";
    EXPECT_EQ(cache.GetNode("\\b.lua", a), b) << "another name falls back to the search";
}

TEST_F(ScriptCacheTest, AScriptThatCannotLoadLeavesAnEmptyNode)
{
    tq::WriteWholeFile(m_Dir.File("broken.lua"), "this is not lua (\n");
    OpenScriptCache cache;
    OutputCapture out(1);
    OutputCapture err(2);
    KCacheNode* absent = cache.GetNode("\\absent.lua", nullptr);
    KCacheNode* broken = cache.GetNode("\\broken.lua", nullptr);
    ASSERT_TRUE(absent && broken);
    EXPECT_EQ(absent->m_lpData, nullptr);
    EXPECT_EQ(broken->m_lpData, nullptr);
    EXPECT_NE(out.Text().find("Can't open script file: \\absent.lua"), std::string::npos);
    // Failed scripts still take a node each, with the later request at the head.
    EXPECT_EQ(cache.Names(), (Names{"\\broken.lua", "\\absent.lua"}));
    err.Text();
}

// With every script handed out since the last Prepare the cache grows; after a Prepare the least
// recently used script gives its node to the next one.
TEST_F(ScriptCacheTest, GrowsWhileEveryScriptIsInUse)
{
    OpenScriptCache cache;
    cache.Init(2);
    cache.GetNode("\\a.lua", nullptr);
    cache.GetNode("\\b.lua", nullptr);
    // Both nodes are in use at the limit of 2, so the third script raises it to 3 instead of
    // pushing one out.
    KCacheNode* c = cache.GetNode("\\c.lua", nullptr);
    EXPECT_EQ(cache.Capacity(), 3);
    EXPECT_EQ(cache.Names(), (Names{"\\c.lua", "\\b.lua", "\\a.lua"}));
    EXPECT_EQ(Loaded(ScriptOf(c)), "c");

    cache.Prepare();
    // Prepare has ended the use of all three, so a, the last in the list, gives way and the limit
    // stays at 3.
    KCacheNode* d = cache.GetNode("\\d.lua", nullptr);
    EXPECT_EQ(cache.Capacity(), 3);
    EXPECT_EQ(cache.Names(), (Names{"\\d.lua", "\\c.lua", "\\b.lua"}));
    EXPECT_EQ(Loaded(ScriptOf(d)), "d") << "the node of a was given a new script";
}

// After a frame that used none of them, Prepare frees the scripts beyond the limit; their nodes
// keep the names and come back empty.
TEST_F(ScriptCacheTest, PrepareAndClearNodeFreeScripts)
{
    OpenScriptCache cache;
    cache.Init(1);
    KCacheNode* a = cache.GetNode("\\a.lua", nullptr);
    KCacheNode* b = cache.GetNode("\\b.lua", nullptr);
    cache.Prepare();
    EXPECT_NE(a->m_lpData, nullptr) << "a was in use in the frame that ended";
    // Nothing was requested since the previous Prepare, so now a, the older of the two, loses its
    // script.
    cache.Prepare();
    EXPECT_EQ(a->m_lpData, nullptr);
    EXPECT_NE(b->m_lpData, nullptr) << "one script beyond the limit of one";
    // The lookup matches the name kept in the node and returns it as it is, without loading the
    // file again.
    EXPECT_EQ(cache.GetNode("\\a.lua", nullptr), a);
    EXPECT_EQ(a->m_lpData, nullptr);

    cache.ClearNode("\\b.lua");
    EXPECT_EQ(cache.Names(), (Names{"\\a.lua"}));
    cache.Release();
    EXPECT_EQ(cache.Names(), (Names{}));
}
