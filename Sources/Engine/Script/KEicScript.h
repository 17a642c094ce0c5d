#pragma once

#include "EngineApi.h"
#include "KScript.h"

// A C source file run by the outside C interpreter eiclib.dll, which is bound on the first Init
// and shared by every KEicScript until any of them calls Exit.
class ENGINE_API KEicScript : public KScript
{
public:
    enum { FILE_NAME_SIZE = 80 };

    KEicScript();
    ~KEicScript() override;

    int  Init() override;
    void Exit() override;
    int  Load(const char* fileName) override;
    int  Compile(const char* text) override;
    int  RegisterFunction(const char* name, void* function) override;
    using KScript::Execute;
    // Runs the loaded file; the arguments are not passed on, the interpreter gets only the file name.
    virtual int Execute(int argumentCount, char** arguments);

private:
    char m_szScriptFile[FILE_NAME_SIZE];
};
