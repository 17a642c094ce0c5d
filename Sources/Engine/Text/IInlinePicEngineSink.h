#pragma once

#include "EngineApi.h"

// What the engine's text functions need of the game's inline pictures: their sizes. The game
// program implements it and registers it while its interface runs. Slot order is fixed.
class IInlinePicEngineSink
{
public:
    // 0 and the size in pixels, or a negative value (nothing written) for an unknown picture.
    virtual int GetPicSize(unsigned short picture, int* width, int* height) = 0;
    virtual int DrawPic(unsigned short picture, int x, int y) = 0;
    virtual int AddCustomPic(unsigned short* picture, const char* file) = 0;
    virtual int RemoveCustomPic(unsigned short picture) = 0;

protected:
    // The engine never owns a sink, so there is no virtual destructor to take a slot.
    ~IInlinePicEngineSink() {}
};

extern "C"
{
ENGINE_API int AdviseEngine(IInlinePicEngineSink* sink);
ENGINE_API int UnAdviseEngine(IInlinePicEngineSink* sink);
}
