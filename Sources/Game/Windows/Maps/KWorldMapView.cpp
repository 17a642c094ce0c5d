/*
 * Draws the baked world picture with its places and answers the mouse over it. Zoom, scroll,
 * selection, search text and type filters live in the shared store g_WorldMapData, while the
 * route, the label layout, the results and the hover state belong to the view. Initialize has to
 * run first, since it has the data read again and lays the labels out. After that a new search or
 * zoom goes through LayoutPlaces and a new destination through SelectPlace, which keeps results,
 * labels and route in step with the store. Paint draws this state in layers, and the hit tests
 * repeat the geometry of the paint methods.
 */
#include "KWorldMapView.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AppShells.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "KUiPlayerBaseInfo.h"
#include "KUiWorldmap.h"
#include "KWorldMapData.h"
#include "SchemeLayout.h"
#include "Tcvn3Text.h"
#include "iCoreShell.h"
#include "WndManager.h"
#include "iRepresentShell.h"

namespace
{
// A shortest route has at most 1022 links of cost 10, so real distances stay far below this value,
// and adding one more link cost to it cannot overflow.
const int kUnreached = 0x3FFFFFFF;
// With one cost for every link the shortest route is the one with the fewest walks.
const int kLinkCost = 10;
const int kAreaWidth = WORLD_MAP_AREA_WIDTH, kAreaHeight = WORLD_MAP_AREA_HEIGHT;
const int kCentreX = kAreaWidth / 2;
const int kCentreY = kAreaHeight / 2;
const int kPlaceVariant = 1;                   // "c"
const int kFilterOnVariant = 2, kFilterOffVariant = 3;
const char kVariantLetters[WORLD_MAP_ICON_VARIANTS] = {'w', 'c', 'f', 'o'};
const int kDefaultLabelSize = 12;
const int kPanelFont = 12;
const int kRectangleLimit = 648;
// Flags stop being added at this count, which keeps them out of the table's last eight entries.
const int kFlagRectangleLimit = 640;
// Each sideways offset yields a spot below and one above the icon, so a label has at most 88 such
// candidates, plus two beside the icon and two for the last try.
const int kCandidateOffsets = 44;
// The comparison is strict, so a place exactly 12 pixels away (144) is still hit.
const int kNearLimit = 145;                    // squared pixels
const int kDragThreshold = 4;
// Shares the result of HitTestFilterButton with the type indexes and so must stay above 15.
const int kToggleAll = 100;
const int kResultLines = 7;
const int kLegendEntries = 4;
const int kTipPathLimit = 16;
const int kControlKey = 0x11;                 // VK_CONTROL
const char kDestinationSprite[] = "\\spr\\ui3\\maproute\\arrow_red.spr";

const std::uint32_t kRouteOuter = 0xFFF0E0BC, kRouteInner = 0xFFA8281C;
const std::uint32_t kMatchCircle = 0xFFA8281C;
const std::uint32_t kLabelBorder = 0xFF2A2A2A;
const std::uint32_t kOtherLabel = 0xFFC8C8C0, kTrainLabel = 0xFFFFFFFF, kMatchedLabel = 0xFF8CE0FF;
// Indexed by the type, 0 to 3, which are exactly the types that GroupOf puts in group 0.
const std::uint32_t kTownLabels[4] = {0xFFFF6040, 0xFFFF6040, 0xFFFFD264, 0xFF82E6AA};
const std::uint32_t kBoxFill = 0x00181A1E, kBoxOutline = 0xFF6E6E68, kHighlight = 0x00464C56;
const std::uint32_t kBright = 0xFFE6E6DC, kDim = 0xFFAAAAA0, kGold = 0xFFFFD770, kBlue = 0xFF8CBCF0;
const std::uint32_t kWhite = 0xFFFFFFFF;
const std::uint32_t kFilterOnFill = 0x00464C56, kFilterOnOutline = 0xFFC8A050;
const std::uint32_t kFilterOffFill = 0x00181A1E, kFilterOffOutline = 0xFF50504C;

constexpr KTcvn3Text kLegsHeading(u8"Tới %s - %d chặng");
constexpr KTcvn3Text kLegLine(u8"%d. %s -> %s");
constexpr KTcvn3Text kMoreLegs(u8"+%d chặng nữa (tới %s)");
constexpr KTcvn3Text kToPlace(u8"Tới %s");
constexpr KTcvn3Text kHere(u8"Đang ở đây.");
constexpr KTcvn3Text kNoRoute(u8"Không tìm thấy đường đi.");
constexpr KTcvn3Text kGuide(u8"Chỉ dẫn");
constexpr KTcvn3Text kGuideText(u8"Bấm vào địa danh trên bản đồ để xem đường đi, hoặc gõ tên vào ô tìm kiếm.");
constexpr KTcvn3Text kResultCount(u8"%d kết quả - Enter: chọn làm đích");
constexpr KTcvn3Text kNoResult(u8"Không tìm thấy địa danh");
constexpr KTcvn3Text kNoGuild(u8"Chưa có bang hội chiếm lĩnh");
constexpr KTcvn3Text kSearchHint(u8"Tìm kiếm địa danh...");
constexpr KTcvn3Text kAllOff(u8"Tắt hết");
constexpr KTcvn3Text kAllOn(u8"Bật hết");
constexpr KTcvn3Text kAllOffTip(u8"Tắt tên mọi loại địa danh");
constexpr KTcvn3Text kAllOnTip(u8"Bật tên mọi loại địa danh");
constexpr KTcvn3Text kFilterOnTip(u8"Đang hiện tên - bấm để ẩn");
constexpr KTcvn3Text kFilterOffTip(u8"Đang ẩn tên - bấm để hiện");
constexpr KTcvn3Text kHeldBy(u8"Chiếm lĩnh: %s");
constexpr KTcvn3Text kFlagRates(u8"Thuế suất: %d%% - Vật giá: %d%%");
constexpr KTcvn3Text kGuildRates(u8"Thuế suất: %d%% / Vật giá: %d%%");
constexpr KTcvn3Text kTypeLine(u8"Loại: %s");
constexpr KTcvn3Text kIdLine(u8"ID: %d - Tọa độ: %d,%d");
constexpr KTcvn3Text kLevelLine(u8"Cấp: %d - %d");

// The folding table: each group's first byte is the base letter of the others.
struct KFoldTable
{
    // The array sits in a struct so that a constexpr function can return it.
    unsigned char b[256];
};
constexpr const char* kFoldGroups[] = {
    u8"aàáảãạăằắẳẵặâầấẩẫậĂÂ", u8"eèéẻẽẹêềếểễệÊ",          u8"iìíỉĩị", u8"oòóỏõọôồốổỗộơờớởỡợÔƠ",
    u8"uùúủũụưừứửữựƯ",         u8"yỳýỷỹỵ",                 u8"dđĐ",
};
constexpr KFoldTable MakeFoldTable()
{
    // The table starts as the identity, so digits, blanks and signs fold to themselves; the
    // capitals and then the accented letters are laid over it.
    KFoldTable table{};
    for (int i = 0; i < 256; ++i)
        table.b[i] = static_cast<unsigned char>(i);
    for (int c = 'A'; c <= 'Z'; ++c)
        table.b[c] = static_cast<unsigned char>(c - 'A' + 'a');
    for (const char* pszGroup : kFoldGroups)
    {
        std::size_t nSize = 0;
        while (pszGroup[nSize])
            ++nSize;
        // The base letter is one ASCII byte, so decoding the UTF-8 text starts right after it.
        std::size_t at = 1;
        char32_t code = 0;
        while (at < nSize && tcvn3::NextCodePoint(pszGroup, nSize, at, code))
        {
            const unsigned char byte = tcvn3::ByteOf(code);
            // During constant evaluation a throw is a compile error, so a wrong letter in the
            // groups stops the build instead of leaving a hole in the table.
            if (!byte)
                throw "a letter that TCVN3 lacks";
            table.b[byte] = static_cast<unsigned char>(pszGroup[0]);
        }
    }
    return table;
}
constexpr KFoldTable kFold = MakeFoldTable();

void FoldInto(const char* pszText, char* pszOut, int nSize)
{
    // One byte folds to one byte, so the folded text is as long as its source; what does not fit
    // in nSize - 1 bytes is cut.
    int n = 0;
    for (; pszText[n] && n < nSize - 1; ++n)
        pszOut[n] = static_cast<char>(kFold.b[static_cast<unsigned char>(pszText[n])]);
    pszOut[n] = 0;
}

// The label sizes of a font class in preference order.
struct KSizeClass
{
    int nSizes[3];
    int nCount;
};
// Indexed by SizeClassOf: 0 for types 0 to 2, 1 for type 3, 2 for the other places and 3 for the
// train's.
const KSizeClass kSizeClasses[4] = {{{12}, 1}, {{10, 9}, 2}, {{9, 8}, 2}, {{10, 9}, 2}};

KSizeClass AvailableSizes(int nClass)
{
    KSizeClass sizes = {{}, 0};
    for (int i = 0; i < kSizeClasses[nClass].nCount; ++i)
    {
        const int nSize = kSizeClasses[nClass].nSizes[i];
        if (g_WorldMapData.m_FontSizes[nSize])
            sizes.nSizes[sizes.nCount++] = nSize;
    }
    // The list has at least one size, which the layout needs: it reads nSizes[0] without looking
    // at the count.
    if (!sizes.nCount)
        sizes.nSizes[sizes.nCount++] = kDefaultLabelSize;
    return sizes;
}

const KWorldMapPlace& PlaceOf(int nPlace)
{
    return g_WorldMapData.m_Places[nPlace];
}

const KWorldMapIcon& IconOf(const KWorldMapPlace& place)
{
    // Valid for placed places, whose icon index was checked when the positions were read.
    return g_WorldMapData.m_Icons[place.nIcon];
}

int IconWidth(const KWorldMapPlace& place)
{
    return IconOf(place).nWidth[kPlaceVariant];
}

int IconHeight(const KWorldMapPlace& place)
{
    return IconOf(place).nHeight[kPlaceVariant];
}

// Towns and sects 0, the train's places 1, the rest 2.
int GroupOf(const KWorldMapPlace& place)
{
    return place.nType <= 3 ? 0 : place.bTrain ? 1 : 2;
}

int SizeClassOf(const KWorldMapPlace& place)
{
    // Type 3 is laid out together with the towns in group 0 but uses the smaller sizes of class 1.
    return place.nType <= 2 ? 0 : place.nType == 3 ? 1 : place.bTrain ? 3 : 2;
}

bool IsOccupied(int nPlace)
{
    return g_WorldMapData.m_Occupation[nPlace].szOwner[0] != 0;
}

bool Searching()
{
    // The folded text is what names are compared with, so an empty one means that no search is on.
    return g_WorldMapData.m_szFoldedSearch[0] != 0;
}

bool HasZoom()
{
    // Zoom 2 exists only where the settings name the second background.
    return g_WorldMapData.m_szBg2[0] != 0;
}

int ClampScrollX(int n)
{
    // At zoom 1 the range is 0 to 0, so the picture cannot scroll; at zoom 2 it is 0 to 752. The
    // limit uses the store's zoom, which therefore has to be set before the scroll.
    return std::clamp(n, 0, kAreaWidth * (g_WorldMapData.m_nZoom - 1));
}

int ClampScrollY(int n)
{
    return std::clamp(n, 0, kAreaHeight * (g_WorldMapData.m_nZoom - 1));
}

int AreaX(const KWorldMapPlace& place)
{
    // From the picture at zoom 1 to the visible area: x 400 at zoom 2 with scroll 300 lands at
    // 500.
    return place.x * g_WorldMapData.m_nZoom - g_WorldMapData.m_nScrollX;
}

int AreaY(const KWorldMapPlace& place)
{
    return place.y * g_WorldMapData.m_nZoom - g_WorldMapData.m_nScrollY;
}

bool InArea(int x, int y)
{
    return x >= 0 && x < kAreaWidth && y >= 0 && y < kAreaHeight;
}

bool InMapSpan(int a, int b)
{
    // Takes window coordinates, unlike InArea, which counts from the area's own corner.
    return a >= WORLD_MAP_AREA_LEFT && a < WORLD_MAP_AREA_LEFT + kAreaWidth && b >= WORLD_MAP_AREA_TOP &&
           b < WORLD_MAP_AREA_TOP + kAreaHeight;
}

// The label layout's rectangles, left, top, right and bottom, shared by every view.
struct KRect
{
    std::int16_t l, t, r, b;
};
// Filled in a fixed order: the icon boxes in the order of m_Visible, then the flags, then the
// labels as they are placed. IsFree relies on it, as the index of a visible place is also that of
// its icon box.
KRect s_Rects[kRectangleLimit];
int   s_nRectCount = 0;

bool Meet(const KRect& a, const KRect& b)
{
    // Rectangles that merely touch count as meeting, so labels keep at least a pixel between them.
    return a.l <= b.r && b.l <= a.r && a.t <= b.b && b.t <= a.b;
}

KRect MakeRect(int l, int t, int r, int b)
{
    return {static_cast<std::int16_t>(l), static_cast<std::int16_t>(t), static_cast<std::int16_t>(r),
            static_cast<std::int16_t>(b)};
}

void AddRect(const KRect& rect)
{
    if (s_nRectCount < kRectangleLimit)
        s_Rects[s_nRectCount++] = rect;
}

// Free when it meets none of the rectangles from nFirst on but the place's own icon box.
bool IsFree(const KRect& rect, int nFirst, int nOwn)
{
    // Starting at 0 tests everything; starting after the icon boxes lets a label run over icons
    // but not over flags or other labels.
    for (int i = nFirst; i < s_nRectCount; ++i)
        if (i != nOwn && Meet(rect, s_Rects[i]))
            return false;
    return true;
}

// The tile path: the first "%d" of the setting becomes the tile number; the setting is never
// used as a format.
void TilePath(int nTile, char* pszOut, size_t nSize)
{
    const char* pszFormat = g_WorldMapData.m_szBg2;
    // "map_%d.spr" gives "map_2.spr" for tile 2. Without the mark the setting is used as it stands
    // for all four tiles.
    const char* pMark = std::strstr(pszFormat, "%d");
    if (!pMark)
        std::snprintf(pszOut, nSize, "%s", pszFormat);
    else
        std::snprintf(pszOut, nSize, "%.*s%d%s", static_cast<int>(pMark - pszFormat), pszFormat, nTile, pMark + 2);
}

void IconPath(const char* pszIcon, char cVariant, char* pszOut, size_t nSize)
{
    // Folder and name are joined without a separator, so the folder setting has to end in one. An
    // icon "inn" in variant 'c' becomes "inn_c.spr" in that folder.
    std::snprintf(pszOut, nSize, "%s%s_%c.spr", g_WorldMapData.m_szIconDir, pszIcon, cVariant);
}

// Drawing in screen coordinates.
KDrawPicture Picture(const char* pszName, int nFrame, int x, int y)
{
    KDrawPicture picture = {};
    picture.x = x;
    picture.y = y;
    picture.colour = 0xFF000000;
    picture.imageType = IMAGE_TYPE_SPRITE;
    picture.cacheIndex = -1;
    picture.frame = static_cast<std::int16_t>(nFrame);
    std::snprintf(picture.name, sizeof picture.name, "%s", pszName);
    return picture;
}

void DrawSprite(const char* pszName, int nFrame, int x, int y)
{
    KDrawPicture picture = Picture(pszName, nFrame, x, y);
    g_pRepresentShell->DrawPrimitives(1, &picture, DRAW_GENRE_PICTURE, true);
}

// The part (l, t)..(r, b) of the picture placed at (x, y), right and bottom exclusive.
void DrawSpritePart(const KDrawPicture& picture, int l, int t, int r, int b)
{
    // An empty part draws nothing; PaintBackground counts on this for the tiles outside the view.
    if (l >= r || t >= b)
        return;
    KDrawPicturePart part = {};
    static_cast<KDrawPicture&>(part) = picture;
    // The part moves by its own offset and so appears where it would be in the whole picture: a
    // picture at 100 with l 20 is drawn from 120 on, starting at source column 20.
    part.x = picture.x + l;
    part.y = picture.y + t;
    part.srcLeft = l;
    part.srcTop = t;
    part.srcRight = r;
    part.srcBottom = b;
    g_pRepresentShell->DrawPrimitives(1, &part, DRAW_GENRE_PICTURE_PART, true);
}

void DrawLine(int x1, int y1, int x2, int y2, std::uint32_t uColour)
{
    KDrawLine line = {x1, y1, 0, x2, y2, 0, uColour};
    g_pRepresentShell->DrawPrimitives(1, &line, DRAW_GENRE_LINE, true);
}

void DrawFrame(int l, int t, int r, int b, std::uint32_t uColour)
{
    KDrawLine line = {l, t, 0, r, b, 0, uColour};
    g_pRepresentShell->DrawPrimitives(1, &line, DRAW_GENRE_RECT_FRAME, true);
}

void DrawFill(int l, int t, int r, int b, std::uint32_t uColour)
{
    KDrawLine line = {l, t, 0, r, b, 0, uColour};
    g_pRepresentShell->DrawPrimitives(1, &line, DRAW_GENRE_FILL_RECT, true);
}

void DrawBox(int l, int t, int r, int b, std::uint32_t uFill, std::uint32_t uOutline)
{
    // The fill goes first, as it would otherwise cover the outline.
    DrawFill(l, t, r, b, uFill);
    DrawFrame(l, t, r, b, uOutline);
}

// A circle of 24 segments.
void DrawCircle(int cx, int cy, int nRadius, std::uint32_t uColour)
{
    // cos and sin of k * 15 degrees, times 1000.
    static const int kCos[24] = {1000, 966, 866, 707, 500, 259, 0, -259, -500, -707, -866, -966,
                                 -1000, -966, -866, -707, -500, -259, 0, 259, 500, 707, 866, 966};
    KDrawLine lines[24];
    for (int k = 0; k < 24; ++k)
    {
        // The index wraps at 24, so the last segment ends where the first began.
        const int n = (k + 1) % 24;
        // The sine comes from the cosine table 18 steps, or 270 degrees, further on: for k = 6, at
        // 90 degrees, (6 + 18) % 24 is 0 and gives 1000.
        lines[k] = {cx + nRadius * kCos[k] / 1000, cy + nRadius * kCos[(k + 18) % 24] / 1000, 0,
                    cx + nRadius * kCos[n] / 1000, cy + nRadius * kCos[(n + 18) % 24] / 1000, 0, uColour};
    }
    g_pRepresentShell->DrawPrimitives(24, lines, DRAW_GENRE_LINE, true);
}

void DrawTextAt(int nSize, const char* pszText, int x, int y, std::uint32_t uColour, std::uint32_t uBorder = 0)
{
    g_pRepresentShell->DrawText(nSize, pszText, -1, x, y, uColour, 0, TEXT_Z_SCREEN, uBorder);
}

// The text cut at blanks into lines of at most nWidth bytes, leading blanks of a line skipped;
// the number of lines written, at most nMaxLines.
template <int N>
int WrapText(const char* pszText, int nWidth, char (*pLines)[N], int nMaxLines)
{
    int nLines = 0;
    const char* p = pszText;
    while (*p && nLines < nMaxLines)
    {
        while (*p == ' ')
            ++p;
        // Measured after the blanks are skipped, so a tail of blanks adds no empty line.
        const int nLeft = static_cast<int>(std::strlen(p));
        if (!nLeft)
            break;
        int nCut = std::min(nLeft, nWidth);
        if (nCut < nLeft)
        {
            // The search starts at the byte just after the width, so a word that ends exactly
            // there still fits. With width 5, "ab cde" goes back to the blank at 2 and gives "ab",
            // then "cde".
            int nBlank = nCut;
            while (nBlank > 0 && p[nBlank] != ' ')
                --nBlank;
            // A word longer than the width has no blank to cut at and is split at the width.
            if (nBlank > 0)
                nCut = nBlank;
        }
        std::snprintf(pLines[nLines++], N, "%.*s", std::min(nCut, N - 1), p);
        p += nCut;
    }
    return nLines;
}

template <int L>
int LongestLine(const char (&lines)[L][128], int nLines)
{
    int nLongest = 0;
    // The callers turn this count into a box width at 6 pixels a byte.
    for (int i = 0; i < nLines && i < L; ++i)
        nLongest = std::max(nLongest, static_cast<int>(strnlen(lines[i], sizeof lines[i])));
    return nLongest;
}

// The cut of a text to a byte count.
void CutTo(char* pszText, int nBytes)
{
    if (static_cast<int>(std::strlen(pszText)) > nBytes)
        pszText[nBytes] = 0;
}
}

// Settling scans every place for the nearest unsettled one, the lowest id first, and a shorter
// distance alone replaces a predecessor: equal routes keep the lower ids.
void KWorldMapView::FindRoute(int nFrom, int nTo)
{
    // Cleared first, so that each early return below leaves no route rather than the previous one.
    m_nRouteLength = 0;
    if (!KWorldMapData::IsPlaceId(nFrom) || !KWorldMapData::IsPlaceId(nTo))
        return;
    const KWorldMapData& data = g_WorldMapData;
    int anDistance[WORLD_MAP_PLACES], anPredecessor[WORLD_MAP_PLACES] = {}, anLink[WORLD_MAP_PLACES] = {};
    bool abSettled[WORLD_MAP_PLACES] = {};
    // All places begin unreached; with distance 0 the start is the first to be settled.
    std::fill(anDistance, anDistance + WORLD_MAP_PLACES, kUnreached);
    anDistance[nFrom] = 0;
    for (;;)
    {
        int nNearest = 0;
        // Unreached places are not candidates, so the loop also ends when all that can be reached
        // is settled and nNearest stays 0.
        for (int id = 1; id < WORLD_MAP_PLACES; ++id)
            if (!abSettled[id] && anDistance[id] < kUnreached && (!nNearest || anDistance[id] < anDistance[nNearest]))
                nNearest = id;
        // Once the destination is the nearest unsettled place, no other route can shorten its
        // distance.
        if (!nNearest || nNearest == nTo)
            break;
        abSettled[nNearest] = true;
        for (int l = 0; l < data.m_nLinkCount; ++l)
        {
            const KWorldMapLink& link = data.m_Links[l];
            // The strict comparison keeps the first link found, and a settled place cannot be
            // changed again, because its distance is not greater than that of the place being
            // settled.
            if (link.nFrom != nNearest || anDistance[nNearest] + kLinkCost >= anDistance[link.nTo])
                continue;
            anDistance[link.nTo] = anDistance[nNearest] + kLinkCost;
            // Predecessor and link are set together, so the link kept for a place is the one its
            // route really uses.
            anPredecessor[link.nTo] = nNearest;
            anLink[link.nTo] = l;
        }
    }
    if (anDistance[nTo] >= kUnreached)
        return;
    int anBack[WORLD_MAP_ROUTE_LIMIT];
    int nCount = 0;
    // The start keeps predecessor 0, as nothing beats its distance of 0. The walk back also stops
    // when the route table is full.
    for (int p = nTo; p && nCount < WORLD_MAP_ROUTE_LIMIT; p = anPredecessor[p])
    {
        anBack[nCount++] = p;
        if (p == nFrom)
            break;
    }
    // A route with more places than the table holds was cut before it got back to the start and
    // counts as none.
    if (anBack[nCount - 1] != nFrom)
        return;
    for (int i = 0; i < nCount; ++i)
    {
        // The walk ran backwards and is turned round here: 12, 9, 5 becomes 5, 9, 12. Entry i of
        // the links is the one that leads into place i, and the start has 0. When start and
        // destination are the same the route is one place long.
        m_RoutePlaces[i] = anBack[nCount - 1 - i];
        m_RouteLinks[i] = i ? anLink[m_RoutePlaces[i]] : 0;
    }
    m_nRouteLength = nCount;
}

void KWorldMapView::SetCurrentMap(int nMapId)
{
    m_nCurrentMap = nMapId;
    CentreOnPlace(nMapId);
    // The selection outlives the window, so a destination chosen earlier gets its route again from
    // the new map.
    if (g_WorldMapData.m_nSelectedPlace > 0)
        FindRoute(nMapId, g_WorldMapData.m_nSelectedPlace);
}

bool KWorldMapView::GoToSelectedPlace()
{
    const int nDestination = g_WorldMapData.m_nSelectedPlace;
    // There is nothing to ask for without a core, without a destination or when the player is
    // already there.
    if (!g_pCoreShell || nDestination <= 0 || nDestination == m_nCurrentMap)
        return false;
    // The position stays 0: the travel goes to the map, not to a point on it.
    KUiPlayerBaseInfo travel = {};
    travel.nMapId = nDestination;
    // The record is on the stack, so its address is good for the length of this call and no
    // longer.
    return g_pCoreShell->OperationRequest(COP_TRAVEL, reinterpret_cast<intptr_t>(&travel), 0, 0) != 0;
}

unsigned char KWorldMapView::FoldByte(unsigned char c)
{
    // The unsigned parameter keeps the index within 0 to 255 for accented letters too.
    return kFold.b[c];
}

void KWorldMapView::Initialize()
{
    KWorldMapData& data = g_WorldMapData;
    m_CurrentMarker.Reset();
    m_CurrentMarker.imageType = IMAGE_TYPE_SPRITE;
    m_CurrentMarker.cacheIndex = -1;
    // These sizes stay in force when the layout file cannot be loaded.
    m_nMarkerWidth = m_nMarkerHeight = 10;
    KIniFile ini;
    if (g_LoadSchemeLayout(ini, "UiCaveList.ini"))
    {
        ini.GetString("Sign", "Image", "", m_CurrentMarker.name, sizeof m_CurrentMarker.name);
        ini.GetInteger("Sign", "Width", 10, &m_nMarkerWidth);
        ini.GetInteger("Sign", "Height", 10, &m_nMarkerHeight);
    }
    // The destination marker takes over the size and settings of the current one and differs in
    // its sprite name alone, so this copy has to follow the reading of the layout.
    m_DestinationMarker = m_CurrentMarker;
    std::snprintf(m_DestinationMarker.name, sizeof m_DestinationMarker.name, "%s", kDestinationSprite);

    m_nRouteLength = 0;
    // For places 0 means none, since ids start at 1. The filter below needs -1 instead, because 0
    // is a type.
    m_nCurrentMap = m_nHoverPlace = m_nHoverFlag = m_nHoverGuild = m_nHoverZoomButton = 0;
    m_nHoverFilter = -1;
    m_nCursorX = m_nCursorY = -1;
    // No zoom has the value 0, so the layout counts as out of date.
    m_nLayoutZoom = 0;
    EndDrag();
    m_bRelayout = true;
    m_nResultCount = 0;
    // Makes LoadRouteData below read the files again, so a newly opened window sees their present
    // contents.
    data.m_bLoaded = false;

    // The font sizes have to be known before LayoutPlaces runs, as they decide the sizes a label
    // may take.
    std::fill(data.m_FontSizes, data.m_FontSizes + WORLD_MAP_FONT_SIZES, false);
    data.m_FontSizes[kDefaultLabelSize] = true;
    KIniFile scheme;
    if (g_LoadSchemeLayout(scheme, "UiPubLicSetting.ini"))
    {
        int nCount = 0;
        scheme.GetInteger("FontList", "Count", 0, &nCount);
        for (int i = 0; i < nCount; ++i)
        {
            char szKey[16];
            std::snprintf(szKey, sizeof szKey, "%d", i);
            int nSize = 0;
            scheme.GetInteger("FontList", szKey, 0, &nSize);
            // The size is an index into the table, so sizes outside 1 to 31 are ignored.
            if (nSize >= 1 && nSize < WORLD_MAP_FONT_SIZES)
                data.m_FontSizes[nSize] = true;
        }
    }
    KUiWorldmap::LoadRouteData();
    LayoutPlaces();
}

void KWorldMapView::LayoutPlaces()
{
    // The label layout is costly and does not depend on the search or the filters, so it is redone
    // for a new zoom or on request, while the results below are found again on every call.
    if (m_bRelayout || m_nLayoutZoom != g_WorldMapData.m_nZoom)
    {
        m_bRelayout = false;
        m_nLayoutZoom = g_WorldMapData.m_nZoom;
        ListVisiblePlaces();
        LayOutLabels();
    }
    // Must follow the listing, because the match flags are stored by index into m_Visible.
    FindResults();
}

// Of places on one spot only the one of the lowest type index is shown, the first on a tie.
void KWorldMapView::ListVisiblePlaces()
{
    m_nVisibleCount = 0;
    for (int id = 1; id < WORLD_MAP_PLACES; ++id)
    {
        const KWorldMapPlace& place = PlaceOf(id);
        // A place needs both a position and a name to be shown.
        if (!place.bHasPos || !place.szName[0])
            continue;
        int nSame = 0;
        // Looks for a place already listed with the same coordinates; nSame ends at the count when
        // there is none.
        while (nSame < m_nVisibleCount &&
               (PlaceOf(m_Visible[nSame]).x != place.x || PlaceOf(m_Visible[nSame]).y != place.y))
            ++nSame;
        if (nSame < m_nVisibleCount)
        {
            // The better place takes over the slot, so the list stays free of duplicates. With
            // types 5, 2 and 2 for the ids 10, 20 and 30 on one spot, 20 replaces 10 and 30
            // changes nothing.
            if (place.nType < PlaceOf(m_Visible[nSame]).nType)
                m_Visible[nSame] = static_cast<std::int16_t>(id);
        }
        else if (m_nVisibleCount < WORLD_MAP_VISIBLE_LIMIT)
            m_Visible[m_nVisibleCount++] = static_cast<std::int16_t>(id);
    }
}

// Each label takes the first free spot around its icon, towns first and the larger sizes first;
// towns and the train's places are labelled even where nothing is free.
void KWorldMapView::LayOutLabels()
{
    // Rectangles and label positions are in pixels of the zoomed picture without the scroll, so
    // scrolling needs no new layout; PaintLabels subtracts the scroll.
    const int nZoom = g_WorldMapData.m_nZoom;
    s_nRectCount = 0;
    for (int i = 0; i < m_nVisibleCount; ++i)
    {
        const KWorldMapPlace& place = PlaceOf(m_Visible[i]);
        const int zx = place.x * nZoom, zy = place.y * nZoom;
        // The box is 3 pixels smaller than the icon on each side, which lets labels move in close.
        const int hw = IconWidth(place) / 2 - 3, hh = IconHeight(place) / 2 - 3;
        AddRect(MakeRect(zx - hw, zy - hh, zx + hw, zy + hh));
        m_LabelPlaced[i] = false;
        m_LabelSize[i] = kDefaultLabelSize;
    }
    // Marks where the icon boxes end; the last try passes it to IsFree to leave them out.
    const int nIconBoxes = s_nRectCount;
    for (int i = 0; i < m_nVisibleCount && s_nRectCount < kFlagRectangleLimit; ++i)
    {
        if (!IsOccupied(m_Visible[i]))
            continue;
        const KWorldMapPlace& place = PlaceOf(m_Visible[i]);
        const int zx = place.x * nZoom, zy = place.y * nZoom, h = IconHeight(place);
        // Keeps labels off the flag above the icon: 26 pixels wide, from 20 pixels above the
        // icon's top to 2 below it.
        AddRect(MakeRect(zx - 13, zy - h / 2 - 20, zx + 13, zy - h / 2 + 2));
    }

    auto place_label = [&](int i, int x, int y, int nSize) {
        m_LabelX[i] = static_cast<std::int16_t>(x);
        m_LabelY[i] = static_cast<std::int16_t>(y);
        m_LabelSize[i] = static_cast<std::uint8_t>(nSize);
        m_LabelPlaced[i] = true;
    };
    // A group is finished before the next one starts, so the labels of the lesser places work
    // around those of the towns and not the other way round.
    for (int nGroup = 0; nGroup < 3; ++nGroup)
    {
        // Tries 0 to 2 go through the size list, and all places of the group are offered one size
        // before those left over get the next. Try 3 returns to the first size and adds two spots
        // that may cover icons.
        for (int nTry = 0; nTry < 4; ++nTry)
            for (int nType = 0; nType < WORLD_MAP_TYPES; ++nType)
                for (int i = 0; i < m_nVisibleCount; ++i)
                {
                    const KWorldMapPlace& place = PlaceOf(m_Visible[i]);
                    if (m_LabelPlaced[i] || place.nType != nType || GroupOf(place) != nGroup)
                        continue;
                    const KSizeClass sizes = AvailableSizes(SizeClassOf(place));
                    // A class with fewer sizes sits out the tries it has no size for but still
                    // takes part in the last one.
                    if (nTry < 3 && nTry >= sizes.nCount)
                        continue;
                    const int nSize = nTry < 3 ? sizes.nSizes[nTry] : sizes.nSizes[0];
                    const int zx = place.x * nZoom, zy = place.y * nZoom;
                    // The width is an estimate of half the font size for each byte: ten bytes at
                    // size 12 make 60 pixels.
                    const int w = static_cast<int>(std::strlen(place.szName)) * nSize / 2;
                    const int hw = IconWidth(place) / 2 - 3, h = IconHeight(place);
                    const int yBelow = zy + h / 2 - 7, yAbove = zy - (h / 2 - 3) - nSize + 4;
                    struct KCandidate
                    {
                        int x, y;
                        bool bPastIcons;
                    } candidates[2 * kCandidateOffsets + 4];
                    int nCandidates = 0;
                    // The label may slide sideways while it still reaches over the icon's centre.
                    // A width of 60 gives a reach of 26 and the shifts 0, -6, 6, -12, 12 and so on
                    // up to 24.
                    const int nReach = std::max(0, w / 2 - 4);
                    for (int nOffsets = 0, d = 0; nOffsets < kCandidateOffsets && d <= nReach; d += 6)
                        for (int nSign = d ? -1 : 1; nSign <= 1 && nOffsets < kCandidateOffsets; nSign += 2, ++nOffsets)
                        {
                            // For d = 0 the sign loop starts at 1, so the centred spot is offered
                            // once. Candidates are tried in the order they are listed, and the
                            // centred ones are therefore preferred.
                            const int x = zx - w / 2 + nSign * d;
                            candidates[nCandidates++] = {x, yBelow, false};
                            candidates[nCandidates++] = {x, yAbove, false};
                        }
                    // After the spots below and above come those to the right and left, level with
                    // the icon's centre.
                    candidates[nCandidates++] = {zx + hw + 2, zy - nSize / 2, false};
                    candidates[nCandidates++] = {zx - w - hw - 2, zy - nSize / 2, false};
                    if (nTry == 3)
                    {
                        candidates[nCandidates++] = {zx - w / 2, yBelow, true};
                        candidates[nCandidates++] = {zx - w / 2, yAbove, true};
                    }
                    for (int c = 0; c < nCandidates; ++c)
                    {
                        const KCandidate& candidate = candidates[c];
                        // One pixel is added at either side so that neighbouring names do not run
                        // together.
                        const KRect rect = MakeRect(candidate.x - 1, candidate.y, candidate.x + w + 1, candidate.y + nSize);
                        if (!IsFree(rect, candidate.bPastIcons ? nIconBoxes : 0, i))
                            continue;
                        place_label(i, candidate.x, candidate.y, nSize);
                        // Recorded at once, because the next place must already avoid this label.
                        AddRect(rect);
                        break;
                    }
                }
        // The last group gets no forced labels: a place there without a free spot stays
        // unlabelled.
        if (nGroup == 2)
            break;
        for (int i = 0; i < m_nVisibleCount; ++i)
        {
            const KWorldMapPlace& place = PlaceOf(m_Visible[i]);
            if (m_LabelPlaced[i] || GroupOf(place) != nGroup)
                continue;
            // What is left of the first two groups is put centred below the icon in its first
            // size, whatever is there. It is still recorded, so later groups keep clear of it.
            const int nSize = AvailableSizes(SizeClassOf(place)).nSizes[0];
            const int w = static_cast<int>(std::strlen(place.szName)) * nSize / 2;
            const int x = place.x * nZoom - w / 2, y = place.y * nZoom + IconHeight(place) / 2 - 7;
            place_label(i, x, y, nSize);
            AddRect(MakeRect(x - 1, y, x + w + 1, y + nSize));
        }
    }
}

// Every named place on the picture whose folded name holds the folded search text, by type and
// then by id; the filters do not restrict it.
void KWorldMapView::FindResults()
{
    const KWorldMapData& data = g_WorldMapData;
    m_nResultCount = 0;
    // Cleared before the early return, because PaintIcons draws the circles from these flags
    // without asking whether a search is on.
    std::fill(m_Matched, m_Matched + WORLD_MAP_VISIBLE_LIMIT, false);
    if (!Searching())
        return;
    auto matches = [&](int nPlace) {
        char szFolded[WORLD_MAP_SEARCH_SIZE];
        // Both sides are folded by the same table, so case and tone marks make no difference. The
        // buffer is larger than a name and cuts nothing.
        FoldInto(PlaceOf(nPlace).szName, szFolded, sizeof szFolded);
        return std::strstr(szFolded, data.m_szFoldedSearch) != nullptr;
    };
    // Going through the types outside and the ids inside gives the wanted order without a sort. At
    // the limit the later matches are dropped.
    for (int nType = 0; nType < WORLD_MAP_TYPES; ++nType)
        for (int id = 1; id < WORLD_MAP_PLACES && m_nResultCount < WORLD_MAP_RESULT_LIMIT; ++id)
        {
            const KWorldMapPlace& place = PlaceOf(id);
            if (place.bHasPos && place.szName[0] && place.nType == nType && matches(id))
                m_Results[m_nResultCount++] = id;
        }
    // The flags follow m_Visible while the results hold place ids. A place hidden behind another
    // on the same spot can thus be a result without being marked on the picture.
    for (int i = 0; i < m_nVisibleCount; ++i)
        m_Matched[i] = matches(m_Visible[i]);
}

void KWorldMapView::SetSearchText(const char* pszText)
{
    KWorldMapData& data = g_WorldMapData;
    char szText[WORLD_MAP_SEARCH_SIZE];
    // A null text counts as empty, and a long one is cut to 63 bytes before the blanks are
    // trimmed.
    std::snprintf(szText, sizeof szText, "%s", pszText ? pszText : "");
    const char* pStart = szText;
    while (*pStart == ' ' || *pStart == '\t')
        ++pStart;
    int nLength = static_cast<int>(std::strlen(pStart));
    while (nLength > 0 && (pStart[nLength - 1] == ' ' || pStart[nLength - 1] == '\t'))
        --nLength;
    // The precision copies the trimmed part alone, without writing an end into the working buffer.
    std::snprintf(data.m_szSearch, sizeof data.m_szSearch, "%.*s", nLength, pStart);
    FoldInto(data.m_szSearch, data.m_szFoldedSearch, sizeof data.m_szFoldedSearch);
    // The zoom has not changed, so as a rule this just finds the results again.
    LayoutPlaces();
}

void KWorldMapView::SetZoom(int nLevel, int nAreaX, int nAreaY)
{
    KWorldMapData& data = g_WorldMapData;
    // Without a second background each request ends at zoom 1.
    const int nNew = HasZoom() ? std::clamp(nLevel, 1, 2) : 1;
    const int nOld = data.m_nZoom;
    if (nNew == nOld)
        return;
    // Set before the scroll, because the clamps read the new zoom.
    data.m_nZoom = nNew;
    // Keeps the point under (nAreaX, nAreaY) where it is. From zoom 1 to 2 at 300 with scroll 0
    // the new scroll is 2 * 300 / 1 - 300 = 300, and the picture's pixel 600 appears at 300 again.
    // Near an edge the clamp wins and the point shifts.
    data.m_nScrollX = ClampScrollX(nNew * (nAreaX + data.m_nScrollX) / nOld - nAreaX);
    data.m_nScrollY = ClampScrollY(nNew * (nAreaY + data.m_nScrollY) / nOld - nAreaY);
    // The places have moved under the cursor, so what it was over no longer holds until the next
    // mouse move.
    m_nHoverPlace = m_nHoverFlag = 0;
    LayoutPlaces();
}

void KWorldMapView::CentreOnPlace(int nPlace)
{
    KWorldMapData& data = g_WorldMapData;
    // At zoom 1 the whole picture is visible and there is nothing to centre.
    if (data.m_nZoom != 2 || !KWorldMapData::IsPlaceId(nPlace) || !data.m_Places[nPlace].bHasPos)
        return;
    const KWorldMapPlace& place = data.m_Places[nPlace];
    // A place at x 400 gives 2 * 400 - 376 = 424; one at 100 gives -176, which becomes 0, and the
    // place then stands left of the centre.
    data.m_nScrollX = ClampScrollX(data.m_nZoom * place.x - kCentreX);
    data.m_nScrollY = ClampScrollY(data.m_nZoom * place.y - kCentreY);
}

void KWorldMapView::SelectPlace(int nPlace)
{
    g_WorldMapData.m_nSelectedPlace = nPlace;
    // Selection and route change together; a place of 0 clears the route, as it is no valid id.
    FindRoute(m_nCurrentMap, nPlace);
}

bool KWorldMapView::SelectFirstResult()
{
    if (m_nResultCount < 1)
        return false;
    // The first result is the one that PaintResults highlights: the lowest type and, within it,
    // the lowest id.
    SelectPlace(m_Results[0]);
    CentreOnPlace(m_Results[0]);
    return true;
}

int KWorldMapView::FindPlaceNear(int nAreaX, int nAreaY) const
{
    // Starting from the limit means that a place further away cannot win and 0 is returned. On
    // equal distances the earlier place of the list stays.
    int nBest = 0, nBestDistance = kNearLimit;
    for (int i = 0; i < m_nVisibleCount; ++i)
    {
        const KWorldMapPlace& place = PlaceOf(m_Visible[i]);
        const int x = AreaX(place), y = AreaY(place);
        // A place whose centre has been scrolled out of the area cannot be hit, even close to the
        // edge.
        if (!InArea(x, y))
            continue;
        const int nDistance = (x - nAreaX) * (x - nAreaX) + (y - nAreaY) * (y - nAreaY);
        if (nDistance < nBestDistance)
        {
            nBest = m_Visible[i];
            nBestDistance = nDistance;
        }
    }
    return nBest;
}

bool KWorldMapView::InFlagBox(int nPlace, int nAreaX, int nAreaY) const
{
    const KWorldMapPlace& place = PlaceOf(nPlace);
    const int x = AreaX(place), t = AreaY(place) - IconHeight(place) / 2;
    // The same limits as in PaintFlags: a flag that would cross the edge is not drawn and so must
    // not react.
    if (x - 13 < 0 || t - 20 < 0 || x + 13 > kAreaWidth || t + 8 > kAreaHeight)
        return false;
    return nAreaX >= x - 13 && nAreaX < x + 13 && nAreaY >= t - 20 && nAreaY < t + 4;
}

int KWorldMapView::HitTestSearchResult(int x, int y) const
{
    if (!Searching())
        return -1;
    // Gives the row under the point, -2 for the rest of the box and -1 outside it. The caller uses
    // -2 to keep a click from reaching the map below.
    const int n = std::min(m_nResultCount, kResultLines);
    // The box grows upwards from a fixed bottom, as in PaintResults. With three results its top is
    // 534 and the rows start at 540, so y 560 gives (560 - 540) / 16 = 1.
    const int nTop = 582 - 16 * n;
    if (x < 8 || x > 268 || y < nTop || y > 610)
        return -1;
    if (y < nTop + 6)
        return -2;
    const int nIndex = (y - (588 - 16 * n)) / 16;
    return nIndex < n ? nIndex : -2;
}

int KWorldMapView::HitTestGuildLegend(int x, int y) const
{
    int anIds[kLegendEntries];
    // ListOccupyingGuilds counts all guilds, also those beyond the array, so the count is limited
    // before the ids are read.
    const int nGuilds = std::min(KUiWorldmap::ListOccupyingGuilds(anIds, kLegendEntries), kLegendEntries);
    for (int i = 0; i < nGuilds; ++i)
    {
        // Two columns and two rows, as PaintGuildLegend draws them; the place returned stands for
        // its guild.
        const int l = 14 + (i % 2) * 86, t = 618 + (i / 2) * 26;
        if (x >= l && x <= l + 83 && y >= t && y <= t + 25)
            return anIds[i];
    }
    return 0;
}

int KWorldMapView::HitTestFilterButton(int x, int y) const
{
    // Gives -1 outside the panel, kToggleAll for the caption, a type for its button and -2 for the
    // space between.
    if (x < 196 || x > 520 || y < 614 || y > 726)
        return -1;
    if (x > 456 && y < 636)
        return kToggleAll;
    for (int i = 0; i < g_WorldMapData.m_nTypeCount; ++i)
    {
        // Eight buttons in a row: type 9 is the second of the second row, at 244 and 682.
        const int l = 206 + (i % 8) * 38, t = 644 + (i / 8) * 38;
        if (x >= l && x <= l + 34 && y >= t && y <= t + 28)
            return i;
    }
    return -2;
}

int KWorldMapView::HitTestZoomButton(int x, int y) const
{
    if (!HasZoom() || y < 3 || y > 26 || x < 655 || x > 736)
        return 0;
    // Minus gives -1, the zoom text in the middle 2 and plus 1. Hover and clicks share these
    // codes.
    return x <= 680 ? -1 : x <= 710 ? 2 : 1;
}

bool KWorldMapView::OnClick(int x, int y, int nWindowLeft, int nWindowTop)
{
    KWorldMapData& data = g_WorldMapData;
    const int a = x - nWindowLeft, b = y - nWindowTop;
    // The result box lies over the picture, so it is asked before the map gets the click.
    const int nResult = HitTestSearchResult(a, b);
    if (nResult >= 0)
    {
        SelectPlace(m_Results[nResult]);
        CentreOnPlace(m_Results[nResult]);
        return true;
    }
    if (nResult == -2 || HitTestGuildLegend(a, b))
        return true;
    const int nFilter = HitTestFilterButton(a, b);
    if (nFilter == kToggleAll)
    {
        // With all filters on the button turns them off; if a single one is off it turns them all
        // on. Flags above the type count take part too, so they are switched along with the rest.
        const bool bAllOn = std::all_of(data.m_TypeFilters, data.m_TypeFilters + WORLD_MAP_TYPES, [](bool b) { return b; });
        std::fill(data.m_TypeFilters, data.m_TypeFilters + WORLD_MAP_TYPES, !bAllOn);
        LayoutPlaces();
        return true;
    }
    if (nFilter >= 0)
    {
        data.m_TypeFilters[nFilter] = !data.m_TypeFilters[nFilter];
        LayoutPlaces();
        return true;
    }
    if (nFilter == -2)
        return true;
    switch (HitTestZoomButton(a, b))
    {
    case -1:
        SetZoom(data.m_nZoom - 1, kCentreX, kCentreY);
        return true;
    case 1:
        SetZoom(data.m_nZoom + 1, kCentreX, kCentreY);
        return true;
    case 2:
        // The middle button switches between the two levels, while the other two step and are
        // limited in SetZoom.
        SetZoom(data.m_nZoom == 1 ? 2 : 1, kCentreX, kCentreY);
        return true;
    default:
        break;
    }
    if (!InMapSpan(a, b))
        return false;
    // A press on the map selects nothing yet, since it may become a drag; OnButtonUp decides. The
    // scroll at the press is kept as the base for the whole drag.
    m_bDragPending = true;
    m_bDragMoved = false;
    m_nDragStartX = a;
    m_nDragStartY = b;
    m_nDragScrollX = data.m_nScrollX;
    m_nDragScrollY = data.m_nScrollY;
    return true;
}

bool KWorldMapView::OnButtonUp(int x, int y, int nWindowLeft, int nWindowTop)
{
    if (!m_bDragPending)
        return false;
    // Taken before EndDrag ends the drag, as the decision below still needs it.
    const bool bMoved = m_bDragMoved;
    EndDrag();
    // The release after a drag must not select the place that happens to be under the cursor.
    if (bMoved)
        return false;
    const int nPlace = FindPlaceNear(x - nWindowLeft - WORLD_MAP_AREA_LEFT, y - nWindowTop - WORLD_MAP_AREA_TOP);
    if (!nPlace)
        return false;
    SelectPlace(nPlace);
    return true;
}

void KWorldMapView::OnMouseMove(int x, int y, int nWindowLeft, int nWindowTop)
{
    KWorldMapData& data = g_WorldMapData;
    const int a = x - nWindowLeft, b = y - nWindowTop;
    if (m_bDragPending)
    {
        const int dx = a - m_nDragStartX, dy = b - m_nDragStartY;
        // Once past the threshold the press stays a drag, even if the mouse returns to its start.
        // Moves of 2 and 2 add up to 4 and still count as a click.
        if (std::abs(dx) + std::abs(dy) > kDragThreshold)
            m_bDragMoved = true;
        if (m_bDragMoved)
        {
            if (data.m_nZoom == 2)
            {
                // Reckoned from the scroll at the press and the whole distance since, so clamping
                // at an edge leaves no error behind. The picture follows the mouse: 50 pixels to
                // the right lower the scroll by 50.
                data.m_nScrollX = ClampScrollX(m_nDragScrollX - dx);
                data.m_nScrollY = ClampScrollY(m_nDragScrollY - dy);
            }
            m_nHoverPlace = m_nHoverFlag = 0;
            m_nCursorX = m_nCursorY = -1;
        }
        // No hover tests run while the button is held, so no tip appears during a drag.
        return;
    }
    m_nHoverZoomButton = HitTestZoomButton(a, b);
    m_nHoverFlag = 0;
    // Turns the -2 of the panel's empty space into -1, the one value that means no filter here.
    m_nHoverFilter = std::max(HitTestFilterButton(a, b), -1);
    m_nCursorX = m_nCursorY = -1;
    m_nHoverGuild = HitTestGuildLegend(a, b);
    m_nHoverPlace = 0;
    // The cursor counts as being on the map only outside the result box; otherwise its position
    // stays at -1 and the places are not tested.
    if (HitTestSearchResult(a, b) != -1 || !InMapSpan(a, b))
        return;
    m_nCursorX = a - WORLD_MAP_AREA_LEFT;
    m_nCursorY = b - WORLD_MAP_AREA_TOP;
    if (m_nHoverZoomButton)
        return;
    // The flags come first, and a place is looked for when no flag was hit, so a flag tip and a
    // place tip do not appear together.
    for (int i = 0; i < m_nVisibleCount && !m_nHoverFlag; ++i)
        if (IsOccupied(m_Visible[i]) && InFlagBox(m_Visible[i], m_nCursorX, m_nCursorY))
            m_nHoverFlag = m_Visible[i];
    if (!m_nHoverFlag)
        m_nHoverPlace = FindPlaceNear(m_nCursorX, m_nCursorY);
}

void KWorldMapView::OnWheel(int nDelta, int x, int y, int nWindowLeft, int nWindowTop)
{
    const int a = x - nWindowLeft, b = y - nWindowTop;
    if (!nDelta || !InMapSpan(a, b))
        return;
    // Zooms around the point under the mouse; SetZoom ignores a step beyond the limits.
    SetZoom(g_WorldMapData.m_nZoom + (nDelta > 0 ? 1 : -1), a - WORLD_MAP_AREA_LEFT, b - WORLD_MAP_AREA_TOP);
}

namespace
{
bool CtrlHeld()
{
    // A negative state has its high bit set, which means that the key is down. Without the
    // callback the key counts as not held.
    return g_pfnWndKeyState && g_pfnWndKeyState(kControlKey) < 0;
}

// The part of the segment inside the rectangle, by its parameter range; false when none is.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double l, double t, double r, double b)
{
    // t0 and t1 bound the part still inside, as fractions of the segment; each of the four edges
    // can only narrow them.
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - l, r - x1, y1 - t, b - y1};
    for (int i = 0; i < 4; ++i)
    {
        // The segment runs parallel to this edge: it is wholly on one side, and dividing by p
        // would fail.
        if (p[i] == 0)
        {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double u = q[i] / p[i];
        // A negative p means that the segment comes in across this edge, a positive one that it
        // goes out. From x -97 to 303 with the left edge at 3, u is -100 / -400 = 0.25 and the new
        // start is 3.
        if (p[i] < 0)
            t0 = std::max(t0, u);
        else
            t1 = std::min(t1, u);
        if (t0 > t1)
            return false;
    }
    // The start is saved because both ends are computed from it and x1 and y1 are overwritten
    // first.
    const double ox = x1, oy = y1;
    x1 = ox + t0 * dx;
    y1 = oy + t0 * dy;
    x2 = ox + t1 * dx;
    y2 = oy + t1 * dy;
    return true;
}

// A text box: the lines in their colours from (l + 8, t + 5), 16 pixels apart.
template <int L>
void DrawTipBox(int l, int t, int w, int h, const char (&lines)[L][128], const std::uint32_t* pColours, int nLines)
{
    DrawBox(l, t, l + w, t + h, kBoxFill, kBoxOutline);
    for (int i = 0; i < nLines && i < L; ++i)
        DrawTextAt(kPanelFont, lines[i], l + 8, t + 5 + 16 * i, pColours[i]);
}
}

void KWorldMapView::Paint(int nWindowLeft, int nWindowTop)
{
    if (!g_pRepresentShell || !g_WorldMapData.m_nBaked)
        return;
    // The zoom belongs to the store, so it may differ from the one the labels were laid out for.
    if (g_WorldMapData.m_nZoom != m_nLayoutZoom)
        LayoutPlaces();
    const int nAreaLeft = nWindowLeft + WORLD_MAP_AREA_LEFT, nAreaTop = nWindowTop + WORLD_MAP_AREA_TOP;
    // What is drawn later covers what came before. PaintIcons must also precede the labels and
    // flags because it fills m_Drawn, which they read.
    PaintBackground(nAreaLeft, nAreaTop);
    PaintRoute(nAreaLeft, nAreaTop);
    PaintIcons(nAreaLeft, nAreaTop);
    PaintLabels(nAreaLeft, nAreaTop);
    PaintFlags(nAreaLeft, nAreaTop);
    PaintMarkers(nAreaLeft, nAreaTop);
    PaintZoomControls(nWindowLeft, nWindowTop);
    PaintCursorPosition(nAreaLeft, nAreaTop);
    PaintFlagTip(nAreaLeft, nAreaTop);
    PaintPlaceTip(nAreaLeft, nAreaTop);
    PaintGuildLegend(nWindowLeft, nWindowTop);
    PaintSearchBox(nWindowLeft, nWindowTop);
    PaintFilters(nWindowLeft, nWindowTop);
    PaintRouteText(nWindowLeft, nWindowTop);
    PaintResults(nWindowLeft, nWindowTop);
    PaintGuildBox(nWindowLeft, nWindowTop);
    PaintFilterTip(nWindowLeft, nWindowTop);
}

void KWorldMapView::PaintBackground(int nAreaLeft, int nAreaTop) const
{
    const KWorldMapData& data = g_WorldMapData;
    if (data.m_nZoom == 1 || !HasZoom())
    {
        DrawSprite(data.m_szBg, 0, nAreaLeft, nAreaTop);
        return;
    }
    for (int nTile = 0; nTile < 4; ++nTile)
    {
        // The tiles form two rows of two, each as large as the area; tile 3 starts at 752 and 576.
        const int nTileX = (nTile % 2) * kAreaWidth, nTileY = (nTile / 2) * kAreaHeight;
        // The tile's part inside the window of the zoomed picture, in the tile's pixels.
        const int l = std::max(0, data.m_nScrollX - nTileX), t = std::max(0, data.m_nScrollY - nTileY);
        // With a horizontal scroll of 300 tile 0 shows its columns 300 to 752 and tile 1 its
        // columns 0 to 300. With scroll 0 the right edge of tile 1 is 0, and the empty part is not
        // drawn.
        const int r = std::min(kAreaWidth, data.m_nScrollX + kAreaWidth - nTileX);
        const int b = std::min(kAreaHeight, data.m_nScrollY + kAreaHeight - nTileY);
        char szTile[REPRESENT_PICTURE_NAME_SIZE];
        TilePath(nTile, szTile, sizeof szTile);
        DrawSpritePart(Picture(szTile, 0, nAreaLeft + nTileX - data.m_nScrollX, nAreaTop + nTileY - data.m_nScrollY),
                       l, t, r, b);
    }
}

void KWorldMapView::PaintRoute(int nAreaLeft, int nAreaTop) const
{
    for (int i = 0; i + 1 < m_nRouteLength; ++i)
    {
        const KWorldMapPlace& from = PlaceOf(m_RoutePlaces[i]);
        const KWorldMapPlace& to = PlaceOf(m_RoutePlaces[i + 1]);
        // A leg with an end that has no position is left out, and the other legs are still drawn.
        if (!from.bHasPos || !to.bHasPos)
            continue;
        double x1 = AreaX(from), y1 = AreaY(from), x2 = AreaX(to), y2 = AreaY(to);
        // The margin leaves room for the two extra pixels on either side of the line, so the thick
        // line stays inside the area.
        if (!ClipSegment(x1, y1, x2, y2, 3, 3, 748, 572))
            continue;
        // A rather flat line is thickened up and down, a steep one sideways; shifted along its own
        // direction it would not get thicker.
        const bool bFlat = std::abs(x2 - x1) >= std::abs(y2 - y1);
        // Five lines side by side: the two outer ones form the border and the three inner ones the
        // core.
        for (int nOffset = -2; nOffset <= 2; ++nOffset)
        {
            const int ox = bFlat ? 0 : nOffset, oy = bFlat ? nOffset : 0;
            DrawLine(nAreaLeft + static_cast<int>(x1) + ox, nAreaTop + static_cast<int>(y1) + oy,
                     nAreaLeft + static_cast<int>(x2) + ox, nAreaTop + static_cast<int>(y2) + oy,
                     std::abs(nOffset) == 2 ? kRouteOuter : kRouteInner);
        }
    }
}

// The ones of the other places first, the towns' last, so that the towns are on top.
void KWorldMapView::PaintIcons(int nAreaLeft, int nAreaTop)
{
    const KWorldMapData& data = g_WorldMapData;
    // Indexed by place id, unlike m_Matched, which goes by the position in m_Visible.
    std::fill(m_Drawn, m_Drawn + WORLD_MAP_PLACES, false);
    for (int nGroup = 2; nGroup >= 0; --nGroup)
        for (int i = 0; i < m_nVisibleCount; ++i)
        {
            const int nPlace = m_Visible[i];
            const KWorldMapPlace& place = PlaceOf(nPlace);
            if (GroupOf(place) != nGroup)
                continue;
            const int x = AreaX(place), y = AreaY(place), w = IconWidth(place), h = IconHeight(place);
            // An icon that would cross the area's edge is left out whole, and its label and flag
            // go with it through m_Drawn.
            if (x - w / 2 < 0 || y - h / 2 < 0 || x + w / 2 > kAreaWidth || y + h / 2 > kAreaHeight)
                continue;
            m_Drawn[nPlace] = true;
            // During a search the matches decide and the filters are ignored.
            const bool bDim = Searching() ? !m_Matched[i] : !data.m_TypeFilters[place.nType];
            // The first case that holds wins: selected 3, under the mouse 2, dimmed 1, normal 0. A
            // selected place therefore keeps its frame while it is filtered out.
            const int nFrame = nPlace == data.m_nSelectedPlace ? 3 : nPlace == m_nHoverPlace ? 2 : bDim ? 1 : 0;
            char szPath[REPRESENT_PICTURE_NAME_SIZE];
            IconPath(IconOf(place).szName, kVariantLetters[kPlaceVariant], szPath, sizeof szPath);
            DrawSprite(szPath, nFrame, nAreaLeft + x - w / 2, nAreaTop + y - h / 2);
            if (m_Matched[i])
            {
                // Two circles one pixel apart make a thicker ring.
                DrawCircle(nAreaLeft + x, nAreaTop + y, w / 2 + 3, kMatchCircle);
                DrawCircle(nAreaLeft + x, nAreaTop + y, w / 2 + 4, kMatchCircle);
            }
            if (std::find(data.m_Ferries, data.m_Ferries + data.m_nFerryCount, nPlace) != data.m_Ferries + data.m_nFerryCount)
            {
                // A ferry place gets an extra sprite at the lower left corner of its icon.
                std::snprintf(szPath, sizeof szPath, "%sxaphu.spr", data.m_szIconDir);
                DrawSprite(szPath, 0, nAreaLeft + x - w / 2 - 4, nAreaTop + y + h / 2 - 9);
            }
        }
}

void KWorldMapView::PaintLabels(int nAreaLeft, int nAreaTop) const
{
    const KWorldMapData& data = g_WorldMapData;
    for (int nGroup = 2; nGroup >= 0; --nGroup)
        for (int i = 0; i < m_nVisibleCount; ++i)
        {
            const KWorldMapPlace& place = PlaceOf(m_Visible[i]);
            if (GroupOf(place) != nGroup || !m_Drawn[m_Visible[i]] || !m_LabelPlaced[i])
                continue;
            // The test that dims an icon in PaintIcons hides its label here.
            if (Searching() ? !m_Matched[i] : !data.m_TypeFilters[place.nType])
                continue;
            // The town colours have four entries; group 0 guarantees a type of at most 3.
            std::uint32_t uColour = nGroup == 2 ? kOtherLabel : nGroup == 1 ? kTrainLabel : kTownLabels[place.nType];
            if (m_Matched[i])
                uColour = kMatchedLabel;
            DrawTextAt(m_LabelSize[i], place.szName, nAreaLeft + m_LabelX[i] - data.m_nScrollX,
                       nAreaTop + m_LabelY[i] - data.m_nScrollY, uColour, kLabelBorder);
        }
}

void KWorldMapView::PaintFlags(int nAreaLeft, int nAreaTop) const
{
    const KWorldMapData& data = g_WorldMapData;
    for (int i = 0; i < m_nVisibleCount; ++i)
    {
        const int nPlace = m_Visible[i];
        if (!m_Drawn[nPlace] || !IsOccupied(nPlace))
            continue;
        const KWorldMapPlace& place = PlaceOf(nPlace);
        const int x = AreaX(place) - 13, y = AreaY(place) - IconHeight(place) / 2 - 20;
        // The flag sprite takes 26 by 28 pixels and is drawn only where all of it fits. The
        // filters have no influence on flags.
        if (x < 0 || y < 0 || x + 26 > kAreaWidth || y + 28 > kAreaHeight)
            continue;
        char szPath[REPRESENT_PICTURE_NAME_SIZE];
        std::snprintf(szPath, sizeof szPath, "%stong%d.spr", data.m_szIconDir, data.m_Occupation[nPlace].nColourIndex);
        DrawSprite(szPath, 0, nAreaLeft + x, nAreaTop + y);
        if (nPlace == m_nHoverFlag)
            DrawFrame(nAreaLeft + x + 1, nAreaTop + y + 1, nAreaLeft + x + 24, nAreaTop + y + 26, kWhite);
    }
}

// Each marker only while its place is in the area, cut to the area.
void KWorldMapView::PaintMarkers(int nAreaLeft, int nAreaTop)
{
    const int nSelected = g_WorldMapData.m_nSelectedPlace;
    auto paint = [&](KImageDrawRecord& marker, int nPlace) {
        if (!KWorldMapData::IsPlaceId(nPlace) || !PlaceOf(nPlace).bHasPos || !marker.name[0])
            return;
        const KWorldMapPlace& place = PlaceOf(nPlace);
        const int x = AreaX(place), y = AreaY(place);
        if (!InArea(x, y))
            return;
        // The animation advances with the painting and stands still while the place is out of
        // view.
        marker.NextFrame(false);
        const int l = x - m_nMarkerWidth / 2, t = y - m_nMarkerHeight / 2 - 15;
        // A copy, so the marker's own record does not take on the position.
        KDrawPicture picture = marker;
        picture.x = nAreaLeft + l;
        picture.y = nAreaTop + t;
        // The sprite is cut by hand at the area's edges: with l = -4 drawing starts at its column
        // 4, and on the right it ends at the area's width.
        DrawSpritePart(picture, std::max(0, -l), std::max(0, -t), std::min(m_nMarkerWidth, kAreaWidth - l),
                       std::min(m_nMarkerHeight, kAreaHeight - t));
    };
    paint(m_CurrentMarker, m_nCurrentMap);
    // On the player's own map the current marker is enough; the two would lie on one another.
    if (nSelected != m_nCurrentMap)
        paint(m_DestinationMarker, nSelected);
}

void KWorldMapView::PaintZoomControls(int nWindowLeft, int nWindowTop) const
{
    if (!HasZoom())
        return;
    const int nZoom = g_WorldMapData.m_nZoom;
    const int l = nWindowLeft, t = nWindowTop;
    DrawBox(l + 655, t + 3, l + 737, t + 27, kBoxFill, kBoxOutline);
    if (m_nHoverZoomButton == -1)
        DrawFill(l + 656, t + 4, l + 680, t + 26, kHighlight);
    else if (m_nHoverZoomButton == 2)
        DrawFill(l + 681, t + 4, l + 710, t + 26, kHighlight);
    else if (m_nHoverZoomButton == 1)
        DrawFill(l + 711, t + 4, l + 736, t + 26, kHighlight);
    // A sign is dimmed when the zoom has already reached its end in that direction.
    const std::uint32_t uMinus = nZoom > 1 ? kBright : kDim, uPlus = nZoom < 2 ? kBright : kDim;
    DrawLine(l + 663, t + 15, l + 673, t + 15, uMinus);
    DrawLine(l + 719, t + 15, l + 729, t + 15, uPlus);
    DrawLine(l + 724, t + 10, l + 724, t + 20, uPlus);
    char szZoom[8];
    std::snprintf(szZoom, sizeof szZoom, "x%d", nZoom);
    DrawTextAt(kPanelFont, szZoom, l + 690, t + 9, kGold);
}

void KWorldMapView::PaintCursorPosition(int nAreaLeft, int nAreaTop) const
{
    // Both coordinates are set and cleared together, so testing one is enough.
    if (m_nCursorX < 0 || !CtrlHeld())
        return;
    const KWorldMapData& data = g_WorldMapData;
    char szPosition[32];
    // The reverse of AreaX and AreaY: 500 with scroll 300 at zoom 2 gives 400, the same units as
    // in the position settings.
    std::snprintf(szPosition, sizeof szPosition, "%d,%d", (m_nCursorX + data.m_nScrollX) / data.m_nZoom,
                  (m_nCursorY + data.m_nScrollY) / data.m_nZoom);
    const int x = nAreaLeft + m_nCursorX, y = nAreaTop + m_nCursorY;
    const int w = static_cast<int>(std::strlen(szPosition)) * 6 + 8;
    DrawBox(x + 14, y + 14, x + 14 + w, y + 32, kBoxFill, kBoxOutline);
    DrawTextAt(kPanelFont, szPosition, x + 18, y + 17, kWhite);
    DrawLine(x - 5, y, x + 5, y, kWhite);
    DrawLine(x, y - 5, x, y + 5, kWhite);
}

void KWorldMapView::PaintFlagTip(int nAreaLeft, int nAreaTop) const
{
    if (!m_nHoverFlag)
        return;
    const KWorldMapPlace& place = PlaceOf(m_nHoverFlag);
    const KWorldMapOccupation& occupation = g_WorldMapData.m_Occupation[m_nHoverFlag];
    char szLines[3][128];
    std::snprintf(szLines[0], sizeof szLines[0], "[%s]", occupation.szOwner);
    std::snprintf(szLines[1], sizeof szLines[1], kHeldBy.c_str(), place.szName);
    std::snprintf(szLines[2], sizeof szLines[2], kFlagRates.c_str(), occupation.nTax, occupation.nPrice);
    const std::uint32_t colours[3] = {occupation.uColour, kBright, kBright};
    const int w = LongestLine(szLines, 3) * 6 + 18, h = 58;
    const int x = AreaX(place), nIconTop = AreaY(place) - IconHeight(place) / 2;
    int l = x + 19;
    // The tip stands to the right of the flag and changes to the left where it would leave the
    // area.
    if (l + w > kAreaWidth)
        l = x - 19 - w;
    // Normally above the flag, but not closer than 4 pixels to the area's top.
    const int t = std::max(nIconTop - 24 - h, 4);
    DrawTipBox(nAreaLeft + l, nAreaTop + t, w, h, szLines, colours, 3);
}

void KWorldMapView::PaintPlaceTip(int nAreaLeft, int nAreaTop) const
{
    if (!m_nHoverPlace)
        return;
    const KWorldMapPlace& place = PlaceOf(m_nHoverPlace);
    // At most four lines come before the path, so it has at least six left.
    const int kMaxLines = 10;
    char szLines[kMaxLines][128];
    std::uint32_t colours[kMaxLines];
    int n = 0;
    std::snprintf(szLines[n], sizeof szLines[n], "%s", place.szName);
    colours[n++] = kGold;
    std::snprintf(szLines[n], sizeof szLines[n], kTypeLine.c_str(), KUiWorldmap::GetTypeLabel(place.nType));
    colours[n++] = kBright;
    if (CtrlHeld())
    {
        std::snprintf(szLines[n], sizeof szLines[n], kIdLine.c_str(), m_nHoverPlace, place.x, place.y);
        colours[n++] = kBlue;
    }
    if (place.nLevelMin >= 1)
    {
        // The range is widened by 5 levels at both ends and does not go below 1: 20 to 35 is shown
        // as 15 to 40, and a lowest level of 4 as 1.
        std::snprintf(szLines[n], sizeof szLines[n], kLevelLine.c_str(), place.nLevelMin < 6 ? 1 : place.nLevelMin - 5,
                      place.nLevelMax + 5);
        colours[n++] = kBright;
    }
    int anPath[kTipPathLimit];
    const int nPath = KUiWorldmap::FindNearestTownPath(m_nHoverPlace, anPath, kTipPathLimit);
    char szPath[512] = {};
    for (int i = 0; i < nPath; ++i)
    {
        // Appends at the end of the text so far. A full buffer still has its last byte left, so a
        // long path is cut and not written past the end.
        const size_t nUsed = std::strlen(szPath);
        std::snprintf(szPath + nUsed, sizeof szPath - nUsed, "%s%s", i ? " - " : "", PlaceOf(anPath[i]).szName);
    }
    const int nWrapped = WrapText(szPath, 44, szLines + n, kMaxLines - n);
    for (int i = 0; i < nWrapped; ++i)
        colours[n++] = kDim;
    const int w = LongestLine(szLines, n) * 6 + 18, h = 16 * n + 10;
    const int x = AreaX(place), y = AreaY(place);
    int l = x + 22;
    if (l + w > 748)
        l = x - 22 - w;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    const int t = std::clamp(y - 14, 4, std::max(4, 572 - h));
    DrawTipBox(nAreaLeft + l, nAreaTop + t, w, h, szLines, colours, n);
}

void KWorldMapView::PaintGuildLegend(int nWindowLeft, int nWindowTop) const
{
    const KWorldMapData& data = g_WorldMapData;
    int anIds[kLegendEntries];
    const int nGuilds = KUiWorldmap::ListOccupyingGuilds(anIds, kLegendEntries);
    if (!nGuilds)
    {
        DrawTextAt(kPanelFont, kNoGuild.c_str(), nWindowLeft + 18, nWindowTop + 634, kDim);
        return;
    }
    // nGuilds may be larger than the array of ids, so the loop stops at the four entries it holds.
    for (int i = 0; i < std::min(nGuilds, kLegendEntries); ++i)
    {
        const KWorldMapOccupation& occupation = data.m_Occupation[anIds[i]];
        const int l = nWindowLeft + 14 + (i % 2) * 86, t = nWindowTop + 618 + (i / 2) * 26;
        if (anIds[i] == m_nHoverGuild)
            DrawFill(l, t, l + 83, t + 25, kHighlight);
        char szPath[REPRESENT_PICTURE_NAME_SIZE], szName[16];
        std::snprintf(szPath, sizeof szPath, "%stong%d.spr", data.m_szIconDir, occupation.nColourIndex);
        DrawSprite(szPath, 0, l, t);
        // The name is cut to nine bytes to fit its column.
        std::snprintf(szName, sizeof szName, "%.9s", occupation.szOwner);
        DrawTextAt(kPanelFont, szName, l + 28, t + 6, occupation.uColour);
    }
    if (nGuilds > kLegendEntries)
    {
        char szMore[16];
        // Shows how many guilds found no room in the legend.
        std::snprintf(szMore, sizeof szMore, "+%d", nGuilds - kLegendEntries);
        DrawTextAt(kPanelFont, szMore, nWindowLeft + 166, nWindowTop + 654, kDim);
    }
}

void KWorldMapView::PaintSearchBox(int nWindowLeft, int nWindowTop) const
{
    const int l = nWindowLeft, t = nWindowTop;
    DrawFrame(l + 18, t + 688, l + 178, t + 710, kBoxOutline);
    DrawCircle(l + 30, t + 697, 5, kBright);
    DrawCircle(l + 30, t + 697, 4, kBright);
    DrawLine(l + 34, t + 701, l + 38, t + 705, kBright);
    // The hint fills the empty box; text that was typed is not drawn here.
    if (!g_WorldMapData.m_szSearch[0])
        DrawTextAt(kPanelFont, kSearchHint.c_str(), l + 46, t + 693, kDim);
}

void KWorldMapView::PaintFilters(int nWindowLeft, int nWindowTop) const
{
    const KWorldMapData& data = g_WorldMapData;
    const bool bAllOn = std::all_of(data.m_TypeFilters, data.m_TypeFilters + WORLD_MAP_TYPES, [](bool b) { return b; });
    // The caption names what a click will do, not the present state.
    DrawTextAt(kPanelFont, bAllOn ? kAllOff.c_str() : kAllOn.c_str(), nWindowLeft + 464, nWindowTop + 621, kBlue);
    for (int i = 0; i < data.m_nTypeCount; ++i)
    {
        const int l = nWindowLeft + 206 + (i % 8) * 38, t = nWindowTop + 644 + (i / 8) * 38;
        const bool bOn = data.m_TypeFilters[i];
        DrawBox(l, t, l + 34, t + 28, bOn ? kFilterOnFill : kFilterOffFill, bOn ? kFilterOnOutline : kFilterOffOutline);
        const int nIcon = data.m_TypeIcons[i];
        // A type without an icon of its own keeps its button, shown as an empty box that still
        // reacts.
        if (nIcon < 0)
            continue;
        const KWorldMapIcon& icon = data.m_Icons[nIcon];
        const int nVariant = bOn ? kFilterOnVariant : kFilterOffVariant;
        char szPath[REPRESENT_PICTURE_NAME_SIZE];
        IconPath(icon.szName, kVariantLetters[nVariant], szPath, sizeof szPath);
        // Centres the icon by its own size: a width of 20 in the 34 pixels of the button leaves 7
        // on the left.
        DrawSprite(szPath, 0, l + (34 - icon.nWidth[nVariant]) / 2, t + (28 - icon.nHeight[nVariant]) / 2);
    }
}

void KWorldMapView::PaintRouteText(int nWindowLeft, int nWindowTop) const
{
    const int nSelected = g_WorldMapData.m_nSelectedPlace;
    const int x = nWindowLeft + 538;
    int y = nWindowTop + 620;
    char szLine[128];
    auto line = [&](const char* pszText, int nCut, std::uint32_t uColour, int nStep) {
        // Works on a copy, since the source may be a constant text and CutTo writes into it. Each
        // call also moves y on to the next line.
        std::snprintf(szLine, sizeof szLine, "%s", pszText);
        CutTo(szLine, nCut);
        DrawTextAt(kPanelFont, szLine, x, y, uColour);
        y += nStep;
    };
    char szText[256];
    if (nSelected > 0 && m_nRouteLength >= 2)
    {
        // A route of n places has n - 1 legs; a route of a single place falls through to the texts
        // below.
        const int nLegs = m_nRouteLength - 1;
        std::snprintf(szText, sizeof szText, kLegsHeading.c_str(), PlaceOf(nSelected).szName, nLegs);
        line(szText, 24, kGold, 16);
        // Up to five legs are listed in full. From six on four are shown and a line for the rest,
        // so the list does not grow past five lines: eight legs give four and "+4".
        const int nShown = nLegs <= 5 ? nLegs : 4;
        for (int i = 0; i < nShown; ++i)
        {
            std::snprintf(szText, sizeof szText, kLegLine.c_str(), i + 1, PlaceOf(m_RoutePlaces[i]).szName,
                          PlaceOf(m_RoutePlaces[i + 1]).szName);
            line(szText, 35, kBright, 16);
        }
        if (nShown < nLegs)
        {
            std::snprintf(szText, sizeof szText, kMoreLegs.c_str(), nLegs - nShown, PlaceOf(nSelected).szName);
            line(szText, 127, kDim, 16);
        }
        return;
    }
    if (nSelected > 0)
    {
        // The stored selection is checked before it is used as an index.
        std::snprintf(szText, sizeof szText, kToPlace.c_str(), KWorldMapData::IsPlaceId(nSelected) ? PlaceOf(nSelected).szName : "");
        line(szText, 127, kGold, 16);
        // Without a route of two places the player is either already there or no walk leads to the
        // destination.
        line(nSelected == m_nCurrentMap ? kHere.c_str() : kNoRoute.c_str(), 127, kBright, 16);
        return;
    }
    line(kGuide.c_str(), 127, kGold, 16);
    char szLines[5][128];
    const int nLines = WrapText(kGuideText.c_str(), 35, szLines, 5);
    for (int i = 0; i < nLines; ++i)
        line(szLines[i], 127, kBright, 15);
}

void KWorldMapView::PaintResults(int nWindowLeft, int nWindowTop) const
{
    if (!Searching())
        return;
    const int n = std::min(m_nResultCount, kResultLines);
    // The same geometry as in HitTestSearchResult, and the two have to change together. Without
    // results the box holds just the text line.
    const int l = nWindowLeft, t = nWindowTop + 582 - 16 * n;
    DrawBox(l + 8, t, l + 268, nWindowTop + 610, kBoxFill, kBoxOutline);
    for (int i = 0; i < n; ++i)
    {
        const int y = t + 6 + 16 * i;
        // The first row stands out because SelectFirstResult takes it.
        if (!i)
            DrawFill(l + 10, y, l + 266, y + 16, kHighlight);
        const KWorldMapPlace& place = PlaceOf(m_Results[i]);
        DrawTextAt(kPanelFont, place.szName, l + 20, y + 2, i ? kBright : kGold);
        DrawTextAt(kPanelFont, KUiWorldmap::GetTypeLabel(place.nType), l + 188, y + 2, kDim);
    }
    char szText[64];
    if (m_nResultCount)
        std::snprintf(szText, sizeof szText, kResultCount.c_str(), m_nResultCount);
    else
        std::snprintf(szText, sizeof szText, "%s", kNoResult.c_str());
    DrawTextAt(kPanelFont, szText, l + 20, t + 6 + 16 * n + 2, kDim);
}

void KWorldMapView::PaintGuildBox(int nWindowLeft, int nWindowTop) const
{
    if (!m_nHoverGuild)
        return;
    const KWorldMapData& data = g_WorldMapData;
    const KWorldMapOccupation& guild = data.m_Occupation[m_nHoverGuild];
    char szHeld[256] = {};
    for (int id = 1; id < WORLD_MAP_PLACES; ++id)
    {
        // Places belong to one guild when their owner texts are exactly equal, so this also finds
        // the place that stands for the guild in the legend.
        if (std::strcmp(data.m_Occupation[id].szOwner, guild.szOwner) != 0)
            continue;
        const size_t nUsed = std::strlen(szHeld);
        std::snprintf(szHeld + nUsed, sizeof szHeld - nUsed, "%s%s", nUsed ? ", " : "", PlaceOf(id).szName);
    }
    char szText[300];
    std::snprintf(szText, sizeof szText, kHeldBy.c_str(), szHeld);
    // Room for the guild's name, up to five lines of places and the rates.
    char szLines[7][128];
    std::uint32_t colours[7];
    int n = 0;
    std::snprintf(szLines[n], sizeof szLines[n], "[%s]", guild.szOwner);
    colours[n++] = guild.uColour;
    const int nWrapped = WrapText(szText, 40, szLines + n, 5);
    for (int i = 0; i < nWrapped; ++i)
        colours[n++] = kBright;
    std::snprintf(szLines[n], sizeof szLines[n], kGuildRates.c_str(), guild.nTax, guild.nPrice);
    colours[n++] = kBright;
    // The lower edge stays at 606, just above the legend, and the box grows upwards: three lines
    // give a top of 516 and a height of 90.
    const int t = 564 - 16 * n;
    DrawTipBox(nWindowLeft + 12, nWindowTop + t, 256, 606 - t, szLines, colours, n);
}

void KWorldMapView::PaintFilterTip(int nWindowLeft, int nWindowTop) const
{
    if (m_nHoverFilter < 0)
        return;
    const KWorldMapData& data = g_WorldMapData;
    char szLines[2][128];
    int l = 0, t = 0;
    if (m_nHoverFilter == kToggleAll)
    {
        const bool bAllOn = std::all_of(data.m_TypeFilters, data.m_TypeFilters + WORLD_MAP_TYPES, [](bool b) { return b; });
        std::snprintf(szLines[0], sizeof szLines[0], "%s", bAllOn ? kAllOff.c_str() : kAllOn.c_str());
        std::snprintf(szLines[1], sizeof szLines[1], "%s", bAllOn ? kAllOffTip.c_str() : kAllOnTip.c_str());
        l = 464;
        t = 570;
    }
    else
    {
        const bool bOn = data.m_TypeFilters[m_nHoverFilter];
        std::snprintf(szLines[0], sizeof szLines[0], "%s", KUiWorldmap::GetTypeLabel(m_nHoverFilter));
        std::snprintf(szLines[1], sizeof szLines[1], "%s", bOn ? kFilterOnTip.c_str() : kFilterOffTip.c_str());
        l = 206 + (m_nHoverFilter % 8) * 38;
        // Raised by the box's height of 42, so the tip ends at the top of its button and does not
        // cover it.
        t = 644 + (m_nHoverFilter / 8) * 38 - 42;
    }
    const int w = LongestLine(szLines, 2) * 6 + 18;
    // Moved left for the buttons at the right end, so the tip does not go past 762.
    if (l + w > 762)
        l = 762 - w;
    const std::uint32_t colours[2] = {kGold, kBright};
    DrawTipBox(nWindowLeft + l, nWindowTop + t, w, 42, szLines, colours, 2);
}
