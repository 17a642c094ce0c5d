#pragma once

#include <string>
#include <vector>

#include "OutputCapture.h"
#include "lua.h"

namespace tq
{
struct ScriptResult
{
    int status;                       // what lua_dobuffer returned
    std::string output;               // what the script wrote with out(...)
    std::vector<std::string> errors;  // messages handed to _ERRORMESSAGE
};

enum class LuaLibraries
{
    None,   // the bare runtime, with the test functions below
    All,    // the four standard libraries, then only out(...) and the error collector
};

// A Lua state with the C functions the tests observe scripts through:
//   out(...)                 writes its values, separated by blanks, and a line end
//   typeof(v)                the type name
//   tag(v), newtag(), settag(v, tag) -> v
//   settagmethod(tag, event, f) -> old, gettagmethod(tag, event)
//   collect()                a full collection; gccount() the kilobytes in use
//   error(message)           lua_error
//   next(t, k) -> k, v       lua_next
//   getn(t), len(s)
//   call(f, ...) -> status, results...   lua_call from C
//   dostring(s) -> status, results...
//   udata([tag]) -> a new userdata (lua_newuserdata), with the tag when given
//   rawget(t, k), rawset(t, k, v)
class LuaScriptRunner
{
public:
    explicit LuaScriptRunner(int stackSize = 0, LuaLibraries libraries = LuaLibraries::None);
    ~LuaScriptRunner();

    lua_State* State() const { return m_pState; }
    // Runs the text as a chunk named "test"; results the chunk returns are dropped.
    ScriptResult Run(const std::string& source);
    // Without _ERRORMESSAGE, errors go to the runtime's error output.
    void RemoveErrorHandler();

    std::string m_Output;
    std::vector<std::string> m_Errors;

private:
    lua_State* m_pState;

    LuaScriptRunner(const LuaScriptRunner&) = delete;
    LuaScriptRunner& operator=(const LuaScriptRunner&) = delete;
};

// Collects what is written to the process's standard error while it lives.
class ErrorOutputCapture : public OutputCapture
{
public:
    ErrorOutputCapture() : OutputCapture(2) {}
};
}
