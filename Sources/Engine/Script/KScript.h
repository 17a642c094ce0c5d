#pragma once

#include "EngineApi.h"

// A script of any language, as the script sets hold it. The slots keep this order: subclasses in
// other libraries are laid out against it.
class ENGINE_API KScript
{
public:
    virtual ~KScript();
    virtual int  Init();
    virtual void Exit();
    virtual int  Load(const char* fileName);
    virtual int  Compile(const char* text);
    virtual int  Execute();
    virtual int  CallFunction(const char* name, int resultCount, const char* format, ...);
    virtual int  RegisterFunction(const char* name, void* function);
};
