#pragma once

#include <cstddef>
#include <cstdint>

#include "KLinkArray.h"
#include "KObj.h"
#include "KTabFile.h"

// What the server (or the move marker) gives with a new object, in this order.
struct KClientObjInfo
{
    int  nValue2;
    int  nValue1;
    int  nValue3;
    int  nValue4;
    int  nValue5;
    int  nValue6;            // also the name-colour index
    int  nValue7;
    int  nValue8;
    int  bSecondSprite;      // an item plays its falling sprite first
    int  bSound;             // the state is set with the object's sound
    int  bExtraFlag;
    char szName[OBJ_NAME_SIZE];   // empty: the template's name
};

// Owns the table Object: hands out and takes back its slots, creates objects from the object
// templates, keeps the object name colours and finds objects by id, by name or under the mouse.
class KObjSet
{
public:
    enum
    {
        NAME_COLORS = 16,
        FIRST_CLIENT_ID = 1000,   // ids below are never looked up
        PICK_RAY_HEIGHT = 120,
        PICK_MARGIN = 40,         // pixels below the pick height that still pick
    };

    KObjSet();

    // The slot lists (slot 1 handed out first), the template tables and the name colours; 1 when
    // both tables loaded.
    int  Init();

    // A new object of a template in a region slot of sub-world 0, not yet in the region's list;
    // its slot, or -1.
    int  AddFromTemplate(int nTemplate, int nValue, int nSubWorld, int nRegion, int nCellX, int nCellY, int nOffX,
                         int nOffY);
    // A new object at a map point of the window, linked into its region; its slot, or -1. A
    // negative state or direction, and a frame of 0, keep the template's.
    int  AddClientObject(int nId, int nTemplate, int nState, int nDir, int nFrame, int nX, int nY,
                         const KClientObjInfo& info);
    // Frees a slot and drops the world messages still queued for it.
    void FreeObj(int nIndex);

    // Only ids above 999 are looked up; 0 when none.
    int  FindObjectById(int nId) const;
    // The pickable object under a screen point: the one whose foot lies horizontally nearest to
    // the pick ray, below nMaxDistance; 0 when none.
    int  SearchObjectAt(int nX, int nY, int nMaxDistance) const;

    // The client objects of a region's object file; 1 when the file was read.
    int  LoadObjFile(const char* pszMap, int nRegionX, int nRegionY);
    // The same from the bytes of an object section.
    int  LoadObjSection(const unsigned char* pData, std::size_t uLength);

    // The kind by its full name in the template's kind column; -1 for an invalid row or name.
    int  GetTemplateKind(int nTemplate);
    // 1 for the kinds a region object file creates, 0 for the others, -1 above 10.
    static int IsClientKind(int nKind);

    int  NextClientId() { return m_nClientID++; }
    // Every used slot back onto the free list; the records stay as they are.
    void FreeAll();
    void RemoveClientObj(int nIndex);
    std::uint32_t GetNameColor(int nIndex) const;
    int  FindObjectByName(const char* pszName) const;
    int  GetFirstFree() const { return m_FreeIdx.GetNext(0); }
    // The used slot after nIndex: 0 starts the walk, 0 ends it.
    int  GetNextUsed(int nIndex) const { return m_UseIdx.GetNext(nIndex); }

private:
    int  ValidTemplate(int nTemplate);
    void ReadTemplate(KObj& obj, int nRow);
    void ReadSprite(KSprControl& spr, int nRow, int nFirstColumn, const char* pszFile, const int* pnDefaults);
    void LoadNameColors();

    KTabFile      m_cTabFile;     // "\settings\obj\ObjData.txt": template t in row t + 1
    KTabFile      m_cMoneyFile;   // "\settings\obj\MoneyObj.txt"
    int           m_nClientID;
    std::uint32_t m_dwNameColor[NAME_COLORS];
    KLinkArray    m_UseIdx;
    KLinkArray    m_FreeIdx;

    KObjSet(const KObjSet&) = delete;
    KObjSet& operator=(const KObjSet&) = delete;
};

extern KObjSet g_ObjSet;
