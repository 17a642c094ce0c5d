#pragma once

#include "EngineApi.h"
#include "KScript.h"
#include "lua.h"

// One entry of a table of C functions that a script registers as globals.
struct TLua_Funcs
{
    const char*   name;
    lua_CFunction func;
};

// One Lua state with its running flag. Used by one thread at a time; every error line goes to the
// runtime's error output and to the debug log, and the object stays usable after it.
class ENGINE_API KLuaScript : public KScript
{
public:
    KLuaScript();
    explicit KLuaScript(int stackSize);
    ~KLuaScript() override;

    int  Init() override;
    void Exit() override;
    int  Load(const char* fileName) override;
    int  Compile(const char* text) override;
    int  Execute() override;
    // Format letters: d int, n double, s string, f C function, p user pointer, v copy of a stack
    // index, N nil; any other letter is skipped and takes no argument.
    int  CallFunction(const char* name, int resultCount, const char* format, ...) override;
    int  RegisterFunction(const char* name, void* function) override;
    virtual void SetScriptName(const char* name);

    int LoadBuffer(const unsigned char* buffer, unsigned long length);
    int ExecuteCode();
    int RegisterFunctions(const TLua_Funcs* table, int count);
    void RegisterStandardFunctions();

    // Reads the last strlen(format) values of the stack: d int*, n double*, s const char**.
    int GetValuesFromStack(const char* format, ...);

    // Stack indexes of the table pushed, or 0xFFFFFFFF.
    unsigned long CreateTable();
    unsigned long ModifyTable(const char* name);
    int SetTableMember(int tableIndex, int key, int value);
    int SetTableMember(int tableIndex, int key, double value);
    int SetTableMember(int tableIndex, int key, lua_CFunction value);
    int SetTableMember(int tableIndex, int key, const char* value);
    int SetTableMember(int tableIndex, const char* key, int value);
    int SetTableMember(int tableIndex, const char* key, double value);
    int SetTableMember(int tableIndex, const char* key, lua_CFunction value);
    int SetTableMember(int tableIndex, const char* key, const char* value);
    // Pops the value on top of the stack into the global of that name.
    void SetGlobalName(const char* name);

    void SafeCallBegin(int* savedTop);
    void SafeCallEnd(int savedTop);

    int Activate();
    int Stop();
    int Resume();
    int GetUserTag() { return m_UserTag; }
    // The owned state, for pushing values and reading results with the runtime's own functions.
    lua_State* GetLuaState() { return m_LuaState; }

    void ScriptError(int code);
    void ScriptError(int code, int detail);

protected:
    int        m_bRunning;
    char       m_szScriptName[100];
    int        m_UserTag;
    lua_State* m_LuaState;

private:
    void OpenState(int stackSize);

    KLuaScript(const KLuaScript&) = delete;
    KLuaScript& operator=(const KLuaScript&) = delete;
};
