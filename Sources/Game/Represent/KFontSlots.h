#pragma once

// A renderer's fonts: 8 slots of a font id and the font loaded under it. The id is also the
// font's pixel size. A file name "#n" shares the font of id n under a second id, by reference.
#include "iRepresentShell.h"

class iFont;

// A new, unloaded font of the renderer's kind, or null.
typedef iFont* (*KFontMaker)();

class KFontSlots
{
public:
    KFontSlots();
    ~KFontSlots();

    // Releases the font of that id (a failed load leaves the id without a font), then loads the
    // file with a font from pfnMake bound to pDevice, or shares font n for "#n". False when all
    // slots hold other ids, for a null file or id 0, or when the font cannot be had.
    bool Load(const char* pszFontFile, int nFontId, KFontMaker pfnMake, void* pDevice);
    void Unload(int nFontId);
    void ReleaseAll();
    // The font of that id, or null.
    iFont* Find(int nFontId) const;
    // The font of slot n (0 to REPRESENT_MAX_FONTS - 1), or null; a font shared under two ids is
    // in two slots.
    iFont* GetSlotFont(int nSlot) const { return m_Slots[nSlot].pFont; }
    // The font of that id ready for a text: its border colour given and its cell id x (id + 1).
    iFont* Prepare(int nFontId, unsigned uBorderColour) const;

private:
    struct Slot
    {
        int nFontId;
        iFont* pFont;
    };

    Slot m_Slots[REPRESENT_MAX_FONTS];

    KFontSlots(const KFontSlots&) = delete;
    KFontSlots& operator=(const KFontSlots&) = delete;
};
