/*
 * Keeps a fixed table of fonts by id, with each filled slot owning one counted reference to its
 * font. Loading picks the slot, drops its old font, then either takes another reference to a font
 * already in the table or makes, initialises and loads a new one. A slot counts as free by its
 * null font pointer, whatever id is left in it. Lookups go through Find, and Prepare sets up the
 * found font before text is drawn.
 */
#include "KFontSlots.h"

#include <cstdlib>

#include "iFont.h"

KFontSlots::KFontSlots() : m_Slots()
{
}

KFontSlots::~KFontSlots()
{
    ReleaseAll();
}

bool KFontSlots::Load(const char* pszFontFile, int nFontId, KFontMaker pfnMake, void* pDevice)
{
    // The first free slot is taken unless a slot after it, or one holding a font, has the id.
    Slot* pFree = nullptr;
    Slot* pSlot = nullptr;
    for (Slot& slot : m_Slots)
    {
        if (!slot.pFont && !pFree)
        {
            pFree = &slot;
            continue;
        }
        if (slot.nFontId == nFontId)
        {
            pSlot = &slot;
            break;
        }
    }
    if (!pSlot)
        pSlot = pFree;
    if (!pSlot || !pszFontFile || nFontId == 0)
        return false;
    if (pSlot->pFont)
    {
        pSlot->pFont->Release();
        pSlot->pFont = nullptr;
    }
    // The old font is already gone here, so "#16" loaded under id 16 itself finds nothing and
    // fails.
    if (pszFontFile[0] == '#')
    {
        const int nShared = std::atoi(pszFontFile + 1);
        for (Slot& other : m_Slots)
        {
            if (&other == pSlot || other.nFontId != nShared || !other.pFont)
                continue;
            pSlot->pFont = other.pFont->AddRef();
            if (!pSlot->pFont)
                return false;
            pSlot->nFontId = nFontId;
            return true;
        }
        return false;
    }
    iFont* pFont = pfnMake ? pfnMake() : nullptr;
    if (!pFont)
        return false;
    if (!pFont->Init(pDevice) || !pFont->Load(pszFontFile))
    {
        pFont->Release();
        return false;
    }
    pSlot->nFontId = nFontId;
    pSlot->pFont = pFont;
    pFont->SetOutputSize(nFontId, nFontId + 1);
    return true;
}

void KFontSlots::Unload(int nFontId)
{
    for (Slot& slot : m_Slots)
    {
        if (slot.nFontId != nFontId || !slot.pFont)
            continue;
        slot.nFontId = 0;
        slot.pFont->Release();
        slot.pFont = nullptr;
        return;
    }
}

void KFontSlots::ReleaseAll()
{
    for (Slot& slot : m_Slots)
    {
        if (slot.pFont)
            slot.pFont->Release();
        slot = Slot();
    }
}

iFont* KFontSlots::Find(int nFontId) const
{
    for (const Slot& slot : m_Slots)
        if (slot.nFontId == nFontId && slot.pFont)
            return slot.pFont;
    return nullptr;
}

iFont* KFontSlots::Prepare(int nFontId, unsigned uBorderColour) const
{
    iFont* pFont = Find(nFontId);
    if (pFont)
    {
        pFont->SetBorderColor(uBorderColour);
        // Two ids can share one font object, whose size is then whatever was set last; setting it
        // again gives id 16 its 16 x 17 cells.
        pFont->SetOutputSize(nFontId, nFontId + 1);
    }
    return pFont;
}
