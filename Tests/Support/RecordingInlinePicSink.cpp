/*
 * Answers size and drawing requests from the table a test fills; numbers handed out by
 * AddCustomPic get no entry there, so they stay unknown until the test adds their size.
 */
#include "RecordingInlinePicSink.h"

namespace tq
{
int RecordingInlinePicSink::GetPicSize(unsigned short picture, int* width, int* height)
{
    m_Log.Add({SLOT_GET_PIC_SIZE, {picture}, {}});
    auto it = m_Sizes.find(picture);
    if (it == m_Sizes.end())
        return kFailed;
    if (width)
        *width = it->second.first;
    if (height)
        *height = it->second.second;
    return 0;
}

int RecordingInlinePicSink::DrawPic(unsigned short picture, int x, int y)
{
    // An unknown picture returns before logging, so the log holds draws of known pictures only,
    // including those told to fail.
    if (!m_Sizes.count(picture))
        return kFailed;
    m_Log.Add({SLOT_DRAW_PIC, {picture, x, y}, {}});
    return m_bFailDraw ? kFailed : 0;
}

int RecordingInlinePicSink::AddCustomPic(unsigned short* picture, const char* file)
{
    m_Log.Add({SLOT_ADD_CUSTOM_PIC, {}, {TextOf(file)}});
    const bool bAdded = m_nextCustom >= 0 && file && *file;
    if (picture)
        *picture = bAdded ? static_cast<unsigned short>(m_nextCustom++) : 0xFFFF;
    return bAdded ? 0 : kFailed;
}

int RecordingInlinePicSink::RemoveCustomPic(unsigned short picture)
{
    m_Log.Add({SLOT_REMOVE_CUSTOM_PIC, {picture}, {}});
    return kFailed;
}
}
