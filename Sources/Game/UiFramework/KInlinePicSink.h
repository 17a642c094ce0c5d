#pragma once

// The provider of the pictures inside encoded text: the emoticons that "\Ui\TextPic.ini" counts
// (numbers 0 to 511) and pictures added while the game runs (512 and above, one per slot; a
// removed slot is reused). The engine's text functions measure them, the renderers' text output
// draws them, both through this sink. Results are COM-style: 0, or E_FAIL.
#include <vector>

#include "IInlinePicEngineSink.h"
#include "KImageDrawRecord.h"

class iRepresentShell;

class KInlinePicSink : public IInlinePicEngineSink
{
public:
    enum
    {
        MAX_EMOTICONS = 512,
        FIRST_CUSTOM_PIC = 512,
    };

    KInlinePicSink();

    int GetPicSize(unsigned short nPic, int* pnWidth, int* pnHeight) override;
    // Draws at (x, y) in screen coordinates, then lets the animation step.
    int DrawPic(unsigned short nPic, int x, int y) override;
    // The new picture's number, also in *pnPic (0xFFFF when the sprite is refused).
    int AddCustomPic(unsigned short* pnPic, const char* pszFile) override;
    int RemoveCustomPic(unsigned short nPic) override;

    // Keeps the renderer, reads the emoticons and registers the sink with the renderer and the
    // engine; true when both took it.
    bool Load(iRepresentShell* pRenderer);
    // Unregisters the sink from the renderer and the engine; true when both let it go.
    bool Release();

private:
    // The record and information of a picture number, null for one that names no picture.
    KImageDrawRecord* Record(unsigned short nPic, KImageInfo** ppInfo);

    iRepresentShell*              m_pRenderer;
    std::vector<KImageDrawRecord> m_Emoticons;
    std::vector<KImageInfo>       m_EmoticonInfo;
    std::vector<KImageDrawRecord> m_Custom;   // a record with an empty name is a free slot
    std::vector<KImageInfo>       m_CustomInfo;
};
