/*
 * Keeps the one registered picture sink, which a later AdviseEngine replaces, and answers size
 * queries through it.
 */
#include "IInlinePicEngineSink.h"

#include "EncodedTextElement.h"

namespace
{
IInlinePicEngineSink* s_pInlinePicSink = nullptr;
}

int AdviseEngine(IInlinePicEngineSink* sink)
{
    s_pInlinePicSink = sink;
    return 0;
}

int UnAdviseEngine(IInlinePicEngineSink* sink)
{
    // A sink already replaced must not remove its successor.
    if (sink == s_pInlinePicSink)
        s_pInlinePicSink = nullptr;
    return 0;
}

int g_GetInlinePicSize(unsigned short picture, int* width, int* height)
{
    int w = 0, h = 0;
    if (!s_pInlinePicSink || s_pInlinePicSink->GetPicSize(picture, &w, &h) < 0)
        return 0;
    *width  = w > 0 ? w : 0;
    *height = h > 0 ? h : 0;
    return 1;
}
