/*
 * Hands out the slots of the static array Object and fills them from the rows of a template table.
 * Slots move between a free and a used list; 0 ends both lists and is the searches' answer for
 * nothing found. AddFromTemplate takes a slot and builds the record; AddClientObject calls it
 * after turning a map position into a region cell, then applies state, values and name and puts
 * the object into its region. Map files go the same way through LoadObjFile and LoadObjSection.
 * Init has to come first, since it fills the free list and loads the tables.
 */
#include "KObjSet.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "KIniFile.h"
#include "KPakFile.h"
#include "World/KSubWorld.h"
#include "Scene/KScenePlaceC.h"
#include "StringFunctions.h"

KObjSet g_ObjSet;

namespace
{
const char kObjDataFile[] = "\\settings\\obj\\ObjData.txt";
const char kMoneyObjFile[] = "\\settings\\obj\\MoneyObj.txt";
const char kNameColorFile[] = "\\settings\\obj\\ObjNameColor.ini";
const std::uint32_t kWhite = 0xFFFFFF;
const int kBodyLife = 54;
const int kMoveMarker = 483;        // the marker at a clicked point
const int kMoveMarkerLife = 19;

// The kind column is told by its first four bytes; the box's code holds its terminating zero.
const char kKindCodes[Obj_Kind_Num][4] = {
    {'M', 'a', 'p', 'O'}, {'B', 'o', 'd', 'y'}, {'B', 'o', 'x', 0},   {'I', 't', 'e', 'm'},
    {'M', 'o', 'n', 'e'}, {'L', 'o', 'o', 'p'}, {'R', 'a', 'n', 'd'}, {'L', 'i', 'g', 'h'},
    {'D', 'o', 'o', 'r'}, {'T', 'r', 'a', 'p'}, {'P', 'r', 'o', 'p'}, {'O', 'b', 's', 't'},
};
// In the order of OBJ_KIND, as the index found is returned as the kind. GetTemplateKind compares
// these names whole, while KindOfCode looks at four bytes only.
const char* const kKindNames[Obj_Kind_Num] = {
    "MapObj", "Body", "Box", "Item", "Money", "LoopSound", "RandSound", "Light", "Door", "Trap", "Prop", "Obstacle",
};

// Columns of a template row.
enum
{
    COL_NAME = 1,
    COL_KIND = 3,
    COL_SCRIPT = 4,
    COL_IMAGE = 5,
    COL_SOUND = 6,
    COL_LIFE = 7,
    COL_HEIGHT = 9,
    COL_FIRST_SPRITE = 22,     // frames, frame, directions, direction, interval, reference x, y
    COL_SECOND_IMAGE = 44,
    COL_SECOND_SPRITE = 45,
    COL_HIDDEN = 52,
    SPRITE_VALUES = 7,
};
const int kSpriteDefaults[SPRITE_VALUES] = {1, 0, 1, 0, 0, 0, 0};

// An object file: a header whose first word is the record count, then records of 24 bytes and a
// name each.
const std::size_t kObjHeaderSize = 12;
const std::size_t kObjRecordSize = 24;
const unsigned kMaxObjName = 128;   // longer names are passed over

// Lowest byte first: 01 02 00 00 reads as 513, whatever the alignment of p.
std::uint32_t ReadU32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

int KindOfCode(const char* pszKind)
{
    char code[4] = {};
    // Shorter texts are filled up with zeros, so Box matches its code while Boxes does not; Money
    // matches by Mone, and an unknown text becomes a map object.
    std::memcpy(code, pszKind, strnlen(pszKind, sizeof(code)));
    for (int nKind = 0; nKind < Obj_Kind_Num; ++nKind)
        if (std::memcmp(code, kKindCodes[nKind], sizeof(code)) == 0)
            return nKind;
    return Obj_Kind_MapObj;
}
}

KObjSet::KObjSet() : m_nClientID(FIRST_CLIENT_ID)
{
    for (std::uint32_t& uColor : m_dwNameColor)
        uColor = kWhite;
}

int KObjSet::Init()
{
    printf("Init KObjSet\n");
    m_FreeIdx.Init(MAX_OBJECT);
    m_UseIdx.Init(MAX_OBJECT);
    // Slot 0 is left out, because GetNext gives 0 at the end of a list.
    for (int i = MAX_OBJECT - 1; i > 0; --i)
        m_FreeIdx.Insert(i);
    m_cTabFile.Clear();
    m_cMoneyFile.Clear();
    const int bObjData = m_cTabFile.Load(kObjDataFile);
    const int bMoney = m_cMoneyFile.Load(kMoneyObjFile);
    LoadNameColors();
    return bObjData && bMoney;
}

void KObjSet::LoadNameColors()
{
    for (std::uint32_t& uColor : m_dwNameColor)
        uColor = kWhite;
    KIniFile ini;
    if (!ini.Load(kNameColorFile))
        return;
    int nCount = 0;
    ini.GetInteger("List", "Count", 0, &nCount);
    if (nCount > NAME_COLORS)
        nCount = NAME_COLORS;
    for (int i = 0; i < nCount; ++i)
    {
        char szSection[16];
        snprintf(szSection, sizeof(szSection), "%d", i);
        int a = 0, r = 0, g = 0, b = 0;
        ini.GetInteger(szSection, "A", 0, &a);
        ini.GetInteger(szSection, "R", 0, &r);
        ini.GetInteger(szSection, "G", 0, &g);
        ini.GetInteger(szSection, "B", 0, &b);
        // A 0, R 255, G 128 and B 0 give 0x00FF8000. The parts are not masked, so each must be
        // within 0..255 to stay out of its neighbour.
        m_dwNameColor[i] = std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
    }
}

int KObjSet::ValidTemplate(int nTemplate)
{
    // Template n is row n + 1, so a table of 10 rows holds templates 1 to 9.
    return nTemplate >= 1 && nTemplate < m_cTabFile.GetHeight();
}

void KObjSet::ReadSprite(KSprControl& spr, int nRow, int nFirstColumn, const char* pszFile, const int* pnDefaults)
{
    int nValues[SPRITE_VALUES];
    for (int i = 0; i < SPRITE_VALUES; ++i)
        m_cTabFile.GetInteger(nRow, nFirstColumn + i, pnDefaults[i], &nValues[i]);
    spr.SetFileName(pszFile);
    spr.SetTotalFrame(nValues[0]);
    spr.SetTotalDir(nValues[2]);
    spr.SetCurFrame(nValues[1]);
    spr.SetCurDir(nValues[3]);
    spr.SetInterval(static_cast<std::uint32_t>(nValues[4]));
    spr.SetRefPoint(nValues[5], nValues[6]);
}

void KObjSet::ReadTemplate(KObj& obj, int nRow)
{
    char szText[256];
    m_cTabFile.GetString(nRow, COL_KIND, "MapObj", szText, sizeof(szText));
    obj.m_nKind = KindOfCode(szText);
    m_cTabFile.GetInteger(nRow, COL_LIFE, 0, &obj.m_nLife);
    // The marker is tested first, so it gets its 19 even if its row says Body.
    if (obj.m_nDataID == kMoveMarker)
        obj.m_nLife = kMoveMarkerLife;
    else if (obj.m_nKind == Obj_Kind_Body)
        obj.m_nLife = kBodyLife;
    m_cTabFile.GetString(nRow, COL_NAME, "", obj.m_szName, sizeof(obj.m_szName));
    // Read whole, so that a name too long for the object is refused rather than cut.
    m_cTabFile.GetString(nRow, COL_SCRIPT, "", szText, sizeof(szText));
    obj.SetScriptFile(szText);
    m_cTabFile.GetString(nRow, COL_SOUND, "", obj.m_szSoundName, sizeof(obj.m_szSoundName));
    m_cTabFile.GetInteger(nRow, COL_HEIGHT, 0, &obj.m_nHeight);
    m_cTabFile.GetInteger(nRow, COL_HIDDEN, 0, &obj.m_bHidden);

    m_cTabFile.GetString(nRow, COL_IMAGE, "", obj.m_szImageName, sizeof(obj.m_szImageName));
    ReadSprite(obj.m_cImage, nRow, COL_FIRST_SPRITE, obj.m_szImageName, kSpriteDefaults);
    // The second sprite takes every value it lacks from the first.
    int nFirst[SPRITE_VALUES];
    // ReadSprite gives no values back, so the first sprite's cells are read once more to serve as
    // defaults.
    for (int i = 0; i < SPRITE_VALUES; ++i)
        m_cTabFile.GetInteger(nRow, COL_FIRST_SPRITE + i, kSpriteDefaults[i], &nFirst[i]);
    char szSecond[OBJ_NAME_SIZE];
    m_cTabFile.GetString(nRow, COL_SECOND_IMAGE, obj.m_szImageName, szSecond, sizeof(szSecond));
    ReadSprite(obj.m_cSecondImage, nRow, COL_SECOND_SPRITE, szSecond, nFirst);
    // Direction 2 of 8 becomes 16 of 64. SetDir64 turns both sprites, so the second follows the
    // first whatever direction its own cells gave.
    if (obj.m_cImage.m_nTotalDir > 0)
        obj.SetDir64(obj.m_cImage.m_nCurDir * 64 / obj.m_cImage.m_nTotalDir);
}

// Builds a record in a free slot without putting it into a region, which is left to the caller.
// Returns the slot, or -1 for a bad template, a sub-world other than 0, a region outside the
// window or a full table.
int KObjSet::AddFromTemplate(int nTemplate, int nValue, int nSubWorld, int nRegion, int nCellX, int nCellY, int nOffX,
                             int nOffY)
{
    if (!ValidTemplate(nTemplate) || nSubWorld != 0 || nRegion < 0 || nRegion >= MAX_REGION)
        return -1;
    const int nIndex = m_FreeIdx.GetNext(0);
    if (nIndex <= 0)
        return -1;
    KObj& obj = Object[nIndex];
    // Reset comes first, as it would wipe what is set before it, and m_nDataID must be in place
    // before ReadTemplate looks for the marker.
    obj.Reset();
    obj.m_nDataID = nTemplate;
    obj.m_nValue[0] = nValue;
    ReadTemplate(obj, nTemplate + 1);
    obj.m_nIndex = nIndex;
    obj.m_nSubWorldID = nSubWorld;
    obj.m_nRegionIdx = nRegion;
    obj.m_nMapX = nCellX;
    obj.m_nMapY = nCellY;
    obj.m_nOffX = nOffX;
    obj.m_nOffY = nOffY;
    obj.m_nRegionId = SubWorld[nSubWorld].m_Region[nRegion].m_RegionID;
    // Moved only now that nothing can fail any more, so no path has to give the slot back.
    m_FreeIdx.Remove(nIndex);
    m_UseIdx.Insert(nIndex);
    return nIndex;
}

int KObjSet::AddClientObject(int nId, int nTemplate, int nState, int nDir, int nFrame, int nX, int nY,
                             const KClientObjInfo& info)
{
    if (!ValidTemplate(nTemplate))
        return -1;
    int nRegion, nCellX, nCellY, nOffX, nOffY;
    SubWorld[0].MapPosToRegionCell(nX, nY, &nRegion, &nCellX, &nCellY, &nOffX, &nOffY);
    if (nRegion < 0)
        return -1;
    const int nIndex = AddFromTemplate(nTemplate, 0, 0, nRegion, nCellX, nCellY, nOffX, nOffY);
    if (nIndex < 0)
        return -1;
    KObj& obj = Object[nIndex];
    obj.SetId(nId);
    // A direction wins over a frame: the frame counts only when the direction is negative, and
    // with neither the template's own stay.
    if (nDir >= 0)
        obj.SetDir64(nDir);
    else if (nFrame > 0)
        obj.m_cImage.SetCurFrame(nFrame);
    if (nState >= 0)
        obj.SetState(nState, info.bSound);
    obj.m_nSecondState = Obj_Second_None;
    if (obj.m_nKind == Obj_Kind_Item && info.bSecondSprite)
    {
        obj.m_nSecondState = Obj_Second_Falling;
        if (nFrame > 0)
            obj.m_cSecondImage.SetCurFrame(nFrame);
    }
    const int nValues[OBJ_VALUES] = {info.nValue1, info.nValue2, info.nValue3, info.nValue4,
                                     info.nValue5, info.nValue6, info.nValue7, info.nValue8};
    std::memcpy(obj.m_nValue, nValues, sizeof(nValues));
    obj.m_dwNameColor = GetNameColor(info.nValue6);
    obj.m_bExtraFlag = info.bExtraFlag;
    if (info.szName[0])
        g_StrCpyLen(obj.m_szName, info.szName, sizeof(obj.m_szName));
    // Done last, when the record is complete, since the region is what calls Activate on it.
    SubWorld[0].m_Region[nRegion].AddObj(nIndex);
    return nIndex;
}

void KObjSet::FreeObj(int nIndex)
{
    if (nIndex <= 0 || nIndex >= MAX_OBJECT)
        return;
    // Reset also gives back the scene place and sets m_nIndex to 0, which Activate and the
    // searches by id and name test.
    Object[nIndex].Reset();
    m_FreeIdx.Insert(nIndex);
    m_UseIdx.Remove(nIndex);
    // A removal queued for the old occupant must not reach the next one.
    SubWorld[0].m_WorldMessage.Forget(WORLDMSG_TARGET_OBJ, nIndex);
}

int KObjSet::FindObjectById(int nId) const
{
    // Ids below the limit are not unique: every object from a map file gets id 0.
    if (nId < FIRST_CLIENT_ID)
        return 0;
    for (int i = m_UseIdx.GetNext(0); i > 0; i = m_UseIdx.GetNext(i))
        if (Object[i].m_nIndex > 0 && Object[i].m_nID == nId)
            return i;
    return 0;
}

int KObjSet::SearchObjectAt(int nX, int nY, int nMaxDistance) const
{
    // A ray through the screen point from the ground up to the height of a figure.
    int nX0 = nX, nY0 = nY, nX1 = nX, nY1 = nY;
    g_ScenePlace.ScreenToMap(&nX0, &nY0, 0);
    g_ScenePlace.ScreenToMap(&nX1, &nY1, PICK_RAY_HEIGHT);
    // The slope of the ray is divided by this difference below.
    if (nY0 == nY1)
        return 0;
    long long nBest = nMaxDistance;
    int nFound = 0;
    for (int i = m_UseIdx.GetNext(0); i > 0; i = m_UseIdx.GetNext(i))
    {
        const KObj& obj = Object[i];
        const int nKind = obj.m_nKind;
        if (obj.m_nRegionIdx < 0 || (nKind != Obj_Kind_Box && nKind != Obj_Kind_Item && nKind != Obj_Kind_Money &&
                                     nKind != Obj_Kind_Door && nKind != Obj_Kind_Prop))
            continue;
        int nObjX, nObjY;
        obj.GetMapPos(&nObjX, &nObjY);
        // The foot point is the lower edge: a ground point beyond it misses, while one before it
        // may be off by the object's height plus the margin.
        if (nY0 < nObjY - obj.m_nHeight - PICK_MARGIN || nY0 > nObjY)
            continue;
        const long long nDistance =
            std::llabs(static_cast<long long>(nY0 - nObjY) * (nX0 - nX1) / (nY0 - nY1) + nX0 - nObjX);
        // Strictly less, so an object exactly nMaxDistance away is not picked and the earlier of
        // two equal ones is kept.
        if (nDistance < nBest)
        {
            nBest = nDistance;
            nFound = i;
        }
    }
    return nFound;
}

int KObjSet::LoadObjFile(const char* pszMap, int nRegionX, int nRegionY)
{
    if (!pszMap || !pszMap[0])
        return 0;
    char szName[260];
    // Map m with region x 12 and y 5 gives \m\v_005\012_Obj_C.dat: nRegionY picks the folder and
    // nRegionX the file.
    const int nFormed = snprintf(szName, sizeof(szName), "\\%s\\v_%03d\\%03d_%s", pszMap, nRegionY, nRegionX,
                                 "Obj_C.dat");
    if (nFormed < 0 || static_cast<std::size_t>(nFormed) >= sizeof(szName))
        return 0;
    KPakFile file;
    if (!file.Open(szName))
        return 0;
    const unsigned long ulSize = file.Size();
    if (ulSize <= kObjHeaderSize - 1)
        return 0;
    std::vector<unsigned char> data(ulSize);
    if (file.Read(data.data(), ulSize) != ulSize)
        return 0;
    LoadObjSection(data.data(), data.size());
    return 1;
}

int KObjSet::LoadObjSection(const unsigned char* pData, std::size_t uLength)
{
    if (!pData || uLength < 4)
        return 0;
    const std::uint32_t uCount = ReadU32(pData);
    std::size_t uPos = kObjHeaderSize;
    // The file is outside input: a record that runs past its end ends the reading.
    for (std::uint32_t n = 0; n < uCount && uPos + kObjRecordSize <= uLength; ++n)
    {
        const unsigned char* pRecord = pData + uPos;
        const unsigned uNameLength = pRecord[22] | pRecord[23] << 8;
        // Moved on before the record is judged, so a skipped one still leads to the next: the
        // first record, with a name of 5 bytes, ends at 12 + 24 + 5 = 41.
        uPos += kObjRecordSize + uNameLength;
        if (uPos > uLength)
            break;
        KClientObjInfo info{};
        if (uNameLength < kMaxObjName)
        {
            const unsigned uKept = uNameLength < sizeof(info.szName) ? uNameLength : sizeof(info.szName) - 1;
            std::memcpy(info.szName, pRecord + kObjRecordSize, uKept);
        }
        const int nTemplate = static_cast<int>(ReadU32(pRecord));
        // Read as signed, so that 0xFFFF becomes -1 and AddClientObject leaves the state alone; a
        // direction byte of 0xFF works alike.
        const int nState = static_cast<std::int16_t>(pRecord[4] | pRecord[5] << 8);
        const int nX = static_cast<int>(ReadU32(pRecord + 8));
        const int nY = static_cast<int>(ReadU32(pRecord + 12));
        const int nDir = static_cast<std::int8_t>(pRecord[20]);
        if (IsClientKind(GetTemplateKind(nTemplate)) == 1)
            AddClientObject(0, nTemplate, nState, nDir, 0, nX, nY, info);
    }
    return 1;
}

int KObjSet::GetTemplateKind(int nTemplate)
{
    if (!ValidTemplate(nTemplate))
        return -1;
    char szKind[32];
    m_cTabFile.GetString(nTemplate + 1, COL_KIND, "", szKind, sizeof(szKind));
    // The whole text must match here, so a cell of Body2 gives -1 although ReadTemplate would take
    // it as a body.
    for (int nKind = 0; nKind < Obj_Kind_Num; ++nKind)
        if (std::strcmp(szKind, kKindNames[nKind]) == 0)
            return nKind;
    return -1;
}

// 1 for the kinds that LoadObjSection may make and RemoveClientObj may free, 0 for the others and
// for kind -1, and -1 above Obj_Kind_Prop. As -1 counts as true too, callers compare with 1.
int KObjSet::IsClientKind(int nKind)
{
    if (nKind > Obj_Kind_Prop)
        return -1;
    switch (nKind)
    {
    case Obj_Kind_MapObj:
    case Obj_Kind_Body:
    case Obj_Kind_LoopSound:
    case Obj_Kind_RandSound:
    case Obj_Kind_Light:
        return 1;
    default:
        return 0;
    }
}

void KObjSet::FreeAll()
{
    // Starts from the head each time, because the slot just moved is no longer in the used list to
    // go on from.
    for (int i = m_UseIdx.GetNext(0); i > 0; i = m_UseIdx.GetNext(0))
    {
        m_UseIdx.Remove(i);
        m_FreeIdx.Insert(i);
    }
}

void KObjSet::RemoveClientObj(int nIndex)
{
    if (nIndex > 0 && nIndex < MAX_OBJECT && IsClientKind(Object[nIndex].m_nKind) == 1)
        FreeObj(nIndex);
}

std::uint32_t KObjSet::GetNameColor(int nIndex) const
{
    return nIndex >= 0 && nIndex < NAME_COLORS ? m_dwNameColor[nIndex] : m_dwNameColor[0];
}

int KObjSet::FindObjectByName(const char* pszName) const
{
    if (!pszName)
        return 0;
    // With equal names the first in the used list wins; names are compared whole and with case.
    for (int i = m_UseIdx.GetNext(0); i > 0; i = m_UseIdx.GetNext(i))
        if (Object[i].m_nIndex > 0 && std::strcmp(Object[i].m_szName, pszName) == 0)
            return i;
    return 0;
}
