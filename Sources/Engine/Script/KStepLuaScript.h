#pragma once

// windows.h renames SendMessage; every file that sees this class must see it renamed alike.
#include <windows.h>

#include "EngineApi.h"
#include "KLuaScript.h"
#include "KMemClass.h"

// A Lua script whose main body runs a line at a time, a few lines per frame. The body lies between
// the line "function main()" and a line holding "end;--main"; C functions called from a line choose
// how it goes on (again, next frame, or after a message), and queued messages reach the Lua handlers
// named "On" followed by the message name.
class ENGINE_API KStepLuaScript : public KLuaScript
{
public:
    enum
    {
        LINE_BUFFER_SIZE  = 112,   // a line of at most 109 characters and its ending
        WAITING_MSG_SIZE  = 64,    // the waiting-message name with its terminator
        MAX_HANDLER_NAME  = 39,    // "On" and the message name
        MAX_LABEL_NAME    = 46,
    };

    KStepLuaScript();
    explicit KStepLuaScript(int stackSize);
    ~KStepLuaScript() override;

    int GetExeBufferFromFile(const char* fileName);
    int GetExeBuffer(const void* text, int length);

    // 1 when the script has ended, 0 when it must be called again.
    int Active();

    // The queue keeps the pointers: the texts must stay valid until the next Active.
    int AddMessage(lua_State* sender, const char* message, const char* data);
    int SendMessage(KStepLuaScript* target, const char* message, const char* data);

    void RunIdle()   { m_nStatus = StatusRunIdle; }
    void RunMain()   { m_nStatus = StatusRunMain; }
    void RunFunc()   { m_nStatus = StatusRunFunc; }
    void RunResume() { m_nStatus = StatusRunResume; }
    void RunWaitMsg(){ m_nStatus = StatusRunWaitMsg; }
    int  IsRunIdle()    { return m_nStatus == StatusRunIdle; }
    int  IsRunMain()    { return m_nStatus == StatusRunMain; }
    int  IsRunFunc()    { return m_nStatus == StatusRunFunc; }
    int  IsRunResume()  { return m_nStatus == StatusRunResume; }
    int  IsRunWaitMsg() { return m_nStatus == StatusRunWaitMsg; }
    int  GetStatus()    { return m_nStatus; }
    // WAITING_MSG_SIZE bytes, filled by whoever puts the script into RunWaitMsg.
    char* GetWaitingMsg() { return m_szWaitingMsg; }

    void SeekBegin()     { m_nCurPos = 0; }
    void SeekToExeBegin() { m_nCurPos = m_nExeBeginPos; }
    void GotoLabel(const char* label);
    void PosUp();

    // line must hold LINE_BUFFER_SIZE bytes. 0 for a line too long for it: the line is left empty
    // and the position still moves past it.
    int GetNextLine(const unsigned char* text, char* line);
    int ExeLine(const char* line);
    int CheckLine(const char* line);

    enum
    {
        StatusRunIdle    = 0,
        StatusRunMain    = 1,
        StatusRunFunc    = 2,
        StatusRunResume  = 3,
        StatusRunWaitMsg = 4,
    };

private:
    struct TMessage
    {
        const char* szMessage;
        const char* szData;
        lua_State*  pSender;
        TMessage*   pNext;
    };

    int  FindMainBody();
    void DeliverMessages();
    void ClearMessages();

    KMemClass m_Script;
    TMessage* m_pMessages;
    int       m_nStatus;
    int       m_nBufLen;
    int       m_nCurPos;
    int       m_nExeBeginPos;
    int       m_nExeEndPos;
    char      m_szWaitingMsg[WAITING_MSG_SIZE];
};
