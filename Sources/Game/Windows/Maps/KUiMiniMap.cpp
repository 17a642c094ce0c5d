/*
 * Runs the mini map and the process-wide map mode, which decides whether a form of the mini map,
 * the world map, the cave map or none of them is on screen. SetMapMode, ToggleMapMode and the
 * buttons record a new mode, and ActOnMode then makes the windows agree with it, reaching the two
 * large maps through g_MapWindowEntries. Mode and flag state are file statics because the window
 * itself is destroyed and rebuilt between modes. Drawing the map, scrolling it and walking are
 * left to the core: mouse positions and typed coordinates are turned into scene operations here.
 */
#include "KUiMiniMap.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "Dialogs/KUiGetString.h"
#include "KIniFile.h"
#include "KUiSceneInfo.h"
#include "KUiWorldmap.h"
#include "SchemeLayout.h"
#include "StringValues.h"
#include "Tcvn3Text.h"
#include "UiClock.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiShellWindows.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
// The process's map mode, the mode to go back to and the destination-flag mode.
int  s_nMode = MMM_ALL_CLOSED;
// Besides being the previous mode, the value MMM_NO_PICTURE has a meaning of its own here:
// MapWindowRequest, SwitchWorldCaveMap, ActOnMode and ShowMiniMap test for it and act differently.
int  s_nRemembered = MMM_SMALL;
bool s_bFlagMode = false;

// Indexed by mode plus one, so the order has to follow the modes from MMM_NO_PICTURE to
// MMM_BIG_EXTENDED.
const char* const kLayoutFiles[] = {"UiMiniMapNopic.ini", "UiMiniMapSmall.ini", "UiMiniMapBig.ini",
                                    "UiMiniMapBigEX.ini"};
// Indexed by button id. LoadLayout pairs m_Buttons with these names and also finds the link
// addresses through them, so a new button id needs its section at the same index.
const char* const kButtonSections[KUiMiniMap::BTN_COUNT] = {
    "SwitchBtn", "WorldMapBtn", "BtnFlag", "CaveMapBtn", "BtnNotiQuest", "BtnInterNet", "LinkBtn1", "LinkBtn2", "RVH"};
const char* const kWebSchemes[] = {"http://", "https://"};

const int kScreen800Shift = 224;
const int kLittleMapFlags = 7;
const int kDefaultFlagOffset = 14;
const int kNoLittleMapHeight = 14;
const unsigned int kSnapBackMs = 3000;
const unsigned int kFrameColour = 0xFF000000;
// A map cell is 256 units wide and 512 high; the scene operation takes 32-bit positions.
const int kCellWidth = 256, kCellHeight = 512;
const int kCellShiftX = 8, kCellShiftY = 9;
// The largest cells whose position still fits in a signed 32-bit value: 8388607 across and 4194303
// down. Cell 8388607 becomes 2147483392 when shifted by 8.
const long long kMaxCellX = 0x7FFFFFFF >> kCellShiftX;
const long long kMaxCellY = 0x7FFFFFFF >> kCellShiftY;
const int kMissingCoordinate = 255;
const int kCoordinateMinLength = 5, kCoordinateMaxLength = 9;

constexpr KTcvn3Text kCoordinateCaption(u8"Nhập tọa độ");
constexpr KTcvn3Text kRatesLine(u8"Thuế suất: %d%%, Vật giá: %d%%");
constexpr KTcvn3Text kHolderLine(u8"Chiếm lĩnh: %s Bang. Thái Thú: %s");

const char* LayoutFile(int nMode)
{
    // Modes outside the mini map's own range, such as the world map or all closed, fall back to
    // the big layout, so the index stays inside the table.
    return nMode >= MMM_NO_PICTURE && nMode <= MMM_BIG_EXTENDED ? kLayoutFiles[nMode + 1] : kLayoutFiles[MMM_BIG + 1];
}

bool IsMapWindowMode(int nMode)
{
    return nMode == MMM_WORLD_MAP || nMode == MMM_CAVE_MAP;
}

// Leaving a map window for a place without a little map, any request is for the picture-less map.
int MapWindowRequest(int nMode)
{
    return IsMapWindowMode(s_nMode) && s_nRemembered == MMM_NO_PICTURE ? MMM_NO_PICTURE : nMode;
}

void Call(void (*pfnEntry)())
{
    if (pfnEntry)
        pfnEntry();
}

void CloseMapWindows()
{
    Call(g_MapWindowEntries.pfnCloseWorldMap);
    Call(g_MapWindowEntries.pfnCloseCaveMap);
}

void SceneOp(unsigned uCode, std::intptr_t nRecord, std::intptr_t nParam)
{
    // Some operations take a plain number where others take a record, so the number is passed in
    // the pointer argument. Without a core the call is skipped and no result is reported.
    if (g_pCoreShell)
        g_pCoreShell->SceneOperation(uCode, reinterpret_cast<void*>(nRecord), nParam);
}

bool IsWebAddress(const char* pszUrl)
{
    for (const char* pszScheme : kWebSchemes)
        if (std::strncmp(pszUrl, pszScheme, std::strlen(pszScheme)) == 0)
            return true;
    return false;
}

// A typed coordinate as ZNT_StringGetInt reads one, but in 64 bits, so that no number of digits
// the dialog lets through wraps; the missing value when no digit follows.
long long ReadCoordinate(const char** ppCursor)
{
    const char* p = *ppCursor;
    while (*p == ' ' || *p == '\t' || *p == '"')
        ++p;
    const bool bNegative = *p == '-';
    if (bNegative)
        ++p;
    if (*p < '0' || *p > '9')
    {
        *ppCursor = p;
        // The cursor stays on the character that is not a digit, after any blanks, quotes and
        // minus sign, so the caller goes on from there.
        return kMissingCoordinate;
    }
    long long nValue = 0;
    // The value is capped after each digit, so the next multiplication by ten cannot overflow 64
    // bits. The cap is far above the largest cell, so a capped number still fails the range test
    // in OnCoordinates.
    for (; *p >= '0' && *p <= '9'; ++p)
        nValue = std::min(nValue * 10 + (*p - '0'), 0x7FFFFFFFFFFFLL);
    *ppCursor = p;
    return bNegative ? -nValue : nValue;
}

const char* FirstNonDigit(const char* p)
{
    while (*p >= '0' && *p <= '9')
        ++p;
    return p;
}

void OpenInBrowser(const char* pszUrl)
{
    ShellExecuteA(nullptr, "open", pszUrl, nullptr, nullptr, SW_SHOWNORMAL);
}
}

KMapWindowEntries g_MapWindowEntries = {};
// The browser call sits behind a pointer so that it can be replaced; OpenLink tests it for null.
void (*g_pfnOpenUrl)(const char* pszUrl) = &OpenInBrowser;
KUiMiniMap* KUiMiniMap::s_pSelf = nullptr;

KUiMiniMap::KUiMiniMap()
{
    AddChild(&m_SceneName);
    for (KWndText256& line : m_TongInfo)
        AddChild(&line);
    for (KWndPureTextBtn& pos : m_ScenePos)
        AddChild(&pos);
    for (KWndButton& button : m_Buttons)
        AddChild(&button);
}

// A text dialog still asking for coordinates must not answer a window that is gone.
KUiMiniMap::~KUiMiniMap()
{
    KUiGetString::CloseForRequester(this);
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiMiniMap* KUiMiniMap::OpenWindow()
{
    if (!s_pSelf)
    {
        // The nothrow form makes a failed allocation return null, which callers of OpenWindow have
        // to expect.
        s_pSelf = new (std::nothrow) KUiMiniMap;
        if (!s_pSelf)
            return nullptr;
        // The base class's Hide is named explicitly, so the override does not send its focus
        // operation to the core. As the window is then hidden, LoadLayout does not focus the
        // little map either, and Show does it once below.
        s_pSelf->KWndWindow::Hide();
        s_pSelf->LoadLayout(nullptr);
        g_AddTopWindow(s_pSelf, WL_NORMAL);
    }
    UiPlaySoundByIndex(0);
    s_pSelf->Show();
    s_pSelf->BringToTop();
    return s_pSelf;
}

void KUiMiniMap::CloseWindow(bool bDestroy)
{
    if (!s_pSelf)
        return;
    // A drag in progress is ended in two steps: ReleaseDrag gives back the mouse capture and
    // leaves the state at DRAG_RELEASED, and the second test then lets EndDrag unlock the view and
    // reset its scroll. Without this the capture would stay with a window that is going away.
    if (s_pSelf->m_eDrag == DRAG_ACTIVE)
        s_pSelf->ReleaseDrag(0);
    if (s_pSelf->m_eDrag != DRAG_IDLE)
        s_pSelf->EndDrag();
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiMiniMap* KUiMiniMap::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiMiniMap::LoadScheme(const char* pszScheme)
{
    if (s_pSelf)
        s_pSelf->LoadLayout(pszScheme);
}

void KUiMiniMap::SetMapMode(int nMode)
{
    // From the picture-less map only the small map and the modes from MMM_WORLD_MAP upwards are
    // accepted; a request for a big map is ignored.
    if (s_nMode == MMM_NO_PICTURE && nMode != MMM_SMALL && nMode < MMM_WORLD_MAP)
        return;
    nMode = MapWindowRequest(nMode);
    // This has to be caught before ChangeMode, which ignores a request for the mode already set.
    if (nMode == MMM_BIG_EXTENDED && s_nMode == MMM_BIG_EXTENDED)
    {
        // Asked again, the extended map goes back to the small one.
        s_nRemembered = MMM_BIG_EXTENDED;
        s_nMode = MMM_SMALL;
        ActOnMode(s_nMode);
        return;
    }
    ChangeMode(nMode);
}

// Steps from small to big, from big or extended to all closed, and from all closed or a large map
// window back to small. The picture-less mode stays as it is.
void KUiMiniMap::ToggleMapMode()
{
    // A visible mini map whose place has no little map has nothing to enlarge, so the toggle is
    // ignored.
    if (GetIfVisible() && !s_pSelf->m_bHasLittleMap)
        return;
    switch (s_nMode)
    {
    case MMM_WORLD_MAP:
    case MMM_CAVE_MAP:
    case MMM_ALL_CLOSED:
    {
        // MapWindowRequest reads the remembered mode, so it must be called before that mode is
        // overwritten.
        const int nMode = MapWindowRequest(MMM_SMALL);
        if (s_nMode != MMM_WORLD_MAP)
            s_nRemembered = s_nMode;
        s_nMode = nMode;
        ActOnMode(nMode);
        break;
    }
    case MMM_SMALL:
        s_nMode = MMM_BIG;
        s_nRemembered = MMM_SMALL;
        ActOnMode(MMM_BIG);
        break;
    case MMM_NO_PICTURE:
        std::printf("[NO_THING] MapToggleStatus s_eMapMode: %d\n", s_nMode);
        break;
    default:
        s_nRemembered = s_nMode;
        s_nMode = MMM_ALL_CLOSED;
        ActOnMode(MMM_ALL_CLOSED);
        break;
    }
}

void KUiMiniMap::SwitchWorldCaveMap(bool bToCave)
{
    // The swap leaves s_nRemembered alone, so the mode from before the map windows survives going
    // back and forth. The new mode is set before the opener is called, so code run by the opener
    // already sees it.
    if (bToCave && s_nMode == MMM_WORLD_MAP && s_nRemembered != MMM_NO_PICTURE)
    {
        Call(g_MapWindowEntries.pfnCloseWorldMap);
        s_nMode = MMM_CAVE_MAP;
        Call(g_MapWindowEntries.pfnOpenCaveMap);
    }
    else if (!bToCave && s_nMode == MMM_CAVE_MAP)
    {
        Call(g_MapWindowEntries.pfnCloseCaveMap);
        s_nMode = MMM_WORLD_MAP;
        Call(g_MapWindowEntries.pfnOpenWorldMap);
    }
}

int KUiMiniMap::GetMapMode()
{
    return s_nMode;
}

int KUiMiniMap::GetRememberedMode()
{
    return s_nRemembered;
}

bool KUiMiniMap::HasRememberedMode()
{
    return s_nRemembered != MMM_NO_PICTURE;
}

bool KUiMiniMap::IsFlagMode()
{
    return s_bFlagMode;
}

void KUiMiniMap::CancelFlagMode()
{
    s_bFlagMode = false;
}

// A new mode, remembering the one it leaves unless that is the world map.
void KUiMiniMap::ChangeMode(int nMode)
{
    if (nMode == s_nMode)
        return;
    if (s_nMode != MMM_WORLD_MAP)
        s_nRemembered = s_nMode;
    s_nMode = nMode;
    ActOnMode(nMode);
}

// Brings the windows in line with a mode that the caller has already stored. Both s_nMode and
// s_nRemembered must be set beforehand, because LoadLayout picks its file by the first and
// ShowMiniMap decides on a rebuild by the second.
void KUiMiniMap::ActOnMode(int nMode)
{
    switch (nMode)
    {
    case MMM_NO_PICTURE:
    case MMM_SMALL:
    case MMM_BIG:
    case MMM_BIG_EXTENDED:
        CloseMapWindows();
        ShowMiniMap();
        break;
    case MMM_WORLD_MAP:
        // With the baked picture the cave map's window shows the whole world.
        if (KUiWorldmap::HasBakedImage() && s_pSelf && s_pSelf->m_bHasLittleMap && s_nRemembered != MMM_NO_PICTURE)
        {
            // The stored mode is corrected too, so that it names the window really opened. The
            // call to itself goes one level deep, as the cave map's case does not call ActOnMode
            // again.
            s_nMode = MMM_CAVE_MAP;
            ActOnMode(MMM_CAVE_MAP);
            break;
        }
        CloseWindow(true);
        Call(g_MapWindowEntries.pfnOpenWorldMap);
        break;
    case MMM_CAVE_MAP:
        // The test reads the instance, so it has to come before CloseWindow(true) gives that
        // instance up.
        if (!s_pSelf || !s_pSelf->m_bHasLittleMap)
            break;
        CloseWindow(true);
        Call(g_MapWindowEntries.pfnOpenCaveMap);
        break;
    case MMM_ALL_CLOSED:
        CloseWindow(true);
        CloseMapWindows();
        break;
    default:
        break;
    }
}

// Coming from the picture-less map the mini map is built anew, so that it asks the core again
// whether the place has a little map.
void KUiMiniMap::ShowMiniMap()
{
    // A window that is missing or hidden is opened afresh, and OpenWindow sees to its layout or
    // focus through LoadLayout and Show.
    if (!GetIfVisible())
    {
        OpenWindow();
        return;
    }
    if (s_nRemembered == MMM_NO_PICTURE)
    {
        CloseWindow(true);
        OpenWindow();
        return;
    }
    // Between the small, big and extended forms the object is kept, and only the layout for the
    // current mode is loaded over it.
    s_pSelf->LoadLayout(nullptr);
}

void KUiMiniMap::LoadLayout(const char* pszScheme)
{
    KIniFile ini;
    // When the file cannot be loaded, the previous layout, buttons and links stay in force.
    if (!g_LoadSchemeLayout(ini, LayoutFile(s_nMode), pszScheme))
        return;
    if (g_IsScreen800x600())
    {
        int x = 0, y = 0;
        ini.GetInteger("MiniMap", "Left", 0, &x);
        ini.GetInteger("MiniMap", "Top", 0, &y);
        // The position is changed in the loaded settings before Init reads them. A layout with
        // Left 824 puts the window at 600 on the smaller screen.
        ini.ChangeWindowsPos(x - kScreen800Shift, y, "MiniMap");
    }
    Init(&ini, "MiniMap");
    m_SceneName.Init(&ini, "SceneName");
    m_TongInfo[0].Init(&ini, "TongMapInfo1");
    m_TongInfo[1].Init(&ini, "TongMapInfo2");
    m_ScenePos[0].Init(&ini, "ScenePosX");
    m_ScenePos[1].Init(&ini, "ScenePosY");
    for (int i = 0; i < BTN_COUNT; ++i)
        m_Buttons[i].Init(&ini, kButtonSections[i]);
    ini.GetInteger("MapRect", "Left", 0, &m_MapRect.nLeft);
    ini.GetInteger("MapRect", "Top", 0, &m_MapRect.nTop);
    ini.GetInteger("MapRect", "Width", 0, &m_MapRect.nWidth);
    ini.GetInteger("MapRect", "Height", 0, &m_MapRect.nHeight);
    ReadFlagImage(ini);
    // The link pages are the operator's, set beside their buttons.
    for (int i = 0; i < LINK_COUNT; ++i)
        ini.GetString(kButtonSections[BTN_LINK_1 + i], "Url", "", m_szLinks[i], sizeof m_szLinks[i]);
    // The map rectangle may have changed size, so a visible window tells the core at once; a
    // hidden one leaves that to Show.
    if (IsVisible())
        FocusLittleMap();
}

void KUiMiniMap::ReadFlagImage(KIniFile& ini)
{
    // The first layout that names a flag image settles it for the life of the window; layouts
    // loaded later change neither the image nor its offset.
    if (m_szFlagImage[0])
        return;
    ini.GetString("BtnFlag", "FlagImage", "", m_szFlagImage, sizeof m_szFlagImage);
    ini.GetInteger("BtnFlag", "FlagOffset", kDefaultFlagOffset, &m_nFlagOffset);
    m_FlagPicture.Reset();
    std::snprintf(m_FlagPicture.name, sizeof m_FlagPicture.name, "%s", m_szFlagImage);
    m_FlagPicture.imageType = IMAGE_TYPE_SPRITE;
    m_FlagPicture.cacheIndex = -1;
    if (g_pCoreShell)
        g_pCoreShell->SceneOperation(SOP_SET_TARGET_NAME, m_szFlagImage, m_nFlagOffset);
}

void KUiMiniMap::FocusLittleMap()
{
    // Height goes into the upper 16 bits and width into the lower: 128 wide and 96 high gives 96 *
    // 65536 + 128 = 6291584.
    SceneOp(SOP_PLACE_MAP_FOCUS, kLittleMapFlags, m_MapRect.nHeight << 16 | m_MapRect.nWidth);
}

void KUiMiniMap::Show()
{
    KWndImage::Show();
    if (!g_pCoreShell)
        return;
    FocusLittleMap();
    KUiPlaceMapRect rect = {};
    // The core is asked for the map's rectangle only after it has been given the focus. A zero
    // answer is taken to mean that the place has no little map.
    if (g_pCoreShell->SceneOperation(SOP_MAP_RECT, &rect, 0))
        return;
    // Nothing in this code sets the flag back to true, which is why leaving the picture-less map
    // needs a new object. The window shrinks to a strip as wide as the map rectangle and 14 high.
    m_bHasLittleMap = false;
    SetSize(m_MapRect.nWidth, kNoLittleMapHeight);
}

void KUiMiniMap::Hide()
{
    KWndImage::Hide();
    // Zero flags and a zero size withdraw the focus that Show requested.
    SceneOp(SOP_PLACE_MAP_FOCUS, 0, 0);
}

void KUiMiniMap::PaintWindow()
{
    KWndImage::PaintWindow();
    const int x = m_nAbsoluteLeft + m_MapRect.nLeft, y = m_nAbsoluteTop + m_MapRect.nTop;
    // The map is painted after the window's own picture, so it lies on top of it, and the frame
    // and the flag follow on top of the map.
    SceneOp(SOP_PAINT_PLACE_MAP, x, y);
    if (!g_pRepresentShell)
        return;
    // The left and top lines run one pixel outside the map, while the right and bottom lines cover
    // its last column and row.
    KDrawLine frame = {x - 1, y - 1, 0, x - 1 + m_MapRect.nWidth, y - 1 + m_MapRect.nHeight, 0, kFrameColour};
    g_pRepresentShell->DrawPrimitives(1, &frame, DRAW_GENRE_RECT_FRAME, true);
    if (!s_bFlagMode || !m_szFlagImage[0])
        return;
    // The flag is drawn at the cursor on each paint, raised by its offset: with the default of 14
    // and the cursor at y 300, its y is 286.
    g_GetCursorPos(&m_FlagPicture.x, &m_FlagPicture.y);
    m_FlagPicture.y -= m_nFlagOffset;
    g_pRepresentShell->DrawPrimitives(1, static_cast<KDrawPicture*>(&m_FlagPicture), DRAW_GENRE_PICTURE, true);
}

void KUiMiniMap::Tick()
{
    KWndImage::Tick();
    // Three seconds after the button was released the view is unlocked and its scroll reset,
    // whether or not Ctrl was held.
    if (m_eDrag == DRAG_RELEASED && g_pCoreShell && g_GetUiTickCount() - m_uReleaseTime >= kSnapBackMs)
        EndDrag();
}

void KUiMiniMap::UpdatePlaceInfo(const KUiSceneInfo& place)
{
    char szText[256];
    // Outside the small map the place's number comes first, as in "[53] Name". The name is cut
    // after 79 bytes in both forms.
    if (s_nMode != MMM_SMALL)
        std::snprintf(szText, sizeof szText, "[%d] %.79s", place.nPlaceId, place.szPlaceName);
    else
        std::snprintf(szText, sizeof szText, "%.79s", place.szPlaceName);
    m_SceneName.SetText(szText, -1);

    // The holder's lines need an occupied place and one of the larger maps. In the other cases
    // both lines are cleared, so no text of an earlier place stays behind.
    if (place.szOccupyTong[0] && s_nMode != MMM_NO_PICTURE && s_nMode != MMM_SMALL)
    {
        std::snprintf(szText, sizeof szText, kRatesLine.c_str(), place.nTaxRate, place.nPriceRate);
        m_TongInfo[0].SetText(szText, -1);
        char szTong[sizeof place.szOccupyTong], szGovernor[sizeof place.szGovernor];
        // The precision stops the read one byte before the end of the field, so a name that fills
        // its field without a closing zero is not read past it.
        std::snprintf(szTong, sizeof szTong, "%.*s", int(sizeof szTong - 1), place.szOccupyTong);
        std::snprintf(szGovernor, sizeof szGovernor, "%.*s", int(sizeof szGovernor - 1), place.szGovernor);
        std::snprintf(szText, sizeof szText, kHolderLine.c_str(), szTong, szGovernor);
        m_TongInfo[1].SetText(szText, -1);
    }
    else
    {
        m_TongInfo[0].Clear();
        m_TongInfo[1].Clear();
    }

    // World units become map cells: 51200 across is cell 200, and 99840 down is cell 195.
    int x = place.nX / kCellWidth, y = place.nY / kCellHeight;
    int nCursorX = 0, nCursorY = 0;
    g_GetCursorPos(&nCursorX, &nCursorY);
    // While a flag is being placed and the cursor is over the little map, the two numbers show the
    // cell under the cursor in place of the player's.
    if (s_bFlagMode && g_pCoreShell && InMapRect(nCursorX, nCursorY))
    {
        // The record argument only selects the axis here: null asks for the column and 1 for the
        // row.
        x = g_pCoreShell->SceneOperation(SOP_TO_MAP_CELL, nullptr, MapPoint(nCursorX, nCursorY));
        y = g_pCoreShell->SceneOperation(SOP_TO_MAP_CELL, reinterpret_cast<void*>(1), MapPoint(nCursorX, nCursorY));
    }
    std::snprintf(szText, sizeof szText, "%d", x);
    m_ScenePos[0].SetText(szText, -1);
    std::snprintf(szText, sizeof szText, "%d", y);
    m_ScenePos[1].SetText(szText, -1);
}

bool KUiMiniMap::InMapRect(int x, int y) const
{
    const int nLeft = m_nAbsoluteLeft + m_MapRect.nLeft, nTop = m_nAbsoluteTop + m_MapRect.nTop;
    // The left and top edges belong to the map, the right and bottom ones do not: with left 100
    // and width 128, x runs from 100 to 227.
    return x >= nLeft && x < nLeft + m_MapRect.nWidth && y >= nTop && y < nTop + m_MapRect.nHeight;
}

std::intptr_t KUiMiniMap::MapPoint(int x, int y) const
{
    // Packs the offset inside the map with x in the upper 16 bits and y in the lower, so (10, 20)
    // gives 655380. The point must lie inside the map, since a negative y would overwrite the
    // upper half; UpdatePlaceInfo tests InMapRect first.
    return (x - m_nAbsoluteLeft - m_MapRect.nLeft) << 16 | (y - m_nAbsoluteTop - m_MapRect.nTop);
}

int KUiMiniMap::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEHOVER:
        OnLeftButton(uMsg, wParam, lParam);
        return 1;
    case WM_RBUTTONDOWN:
        // With the capture the moves and the release still arrive here when the mouse leaves the
        // window; ReleaseDrag gives it back.
        g_SetMouseCapture(this);
        m_eDrag = DRAG_ACTIVE;
        m_nDragX = UiMouseX(lParam);
        m_nDragY = UiMouseY(lParam);
        return 1;
    case WM_MOUSEMOVE:
        OnMouseMove(wParam, lParam);
        return 1;
    case WM_RBUTTONUP:
        // A release whose press did not start a drag here is swallowed without touching the view
        // or the capture.
        if (m_eDrag == DRAG_ACTIVE)
            ReleaseDrag(wParam);
        return 1;
    case UIMSG_WND_DRAGGED:
        OnChildDragged(wParam, lParam);
        return 1;
    case UIMSG_BUTTON_CLICK:
        OnButton(wParam);
        return 1;
    case UIMSG_REQUEST_RESULT:
        OnCoordinates(lParam);
        return 1;
    default:
        return KWndImage::WndProc(uMsg, wParam, lParam);
    }
}

// Outside the little map the mini map's frame is part of the world view.
void KUiMiniMap::OnLeftButton(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    const int x = UiMouseX(lParam), y = UiMouseY(lParam);
    if (!InMapRect(x, y))
    {
        g_SendToGameSpace(uMsg, wParam, lParam);
        return;
    }
    // Inside the little map only the press acts; release, double click and hover end here and do
    // not reach the world behind the map.
    if (uMsg != WM_LBUTTONDOWN)
        return;
    // A click on the map ends the flag mode and sends the player towards the point, given relative
    // to the map's corner.
    s_bFlagMode = false;
    SceneOp(SOP_MOVE_TO_MAP_POINT, x - m_nAbsoluteLeft - m_MapRect.nLeft, y - m_nAbsoluteTop - m_MapRect.nTop);
}

void KUiMiniMap::OnMouseMove(std::uintptr_t wParam, std::intptr_t lParam)
{
    const int x = UiMouseX(lParam), y = UiMouseY(lParam);
    // The button's state is checked as well, so a move without the right button held does not
    // scroll even if the drag was never ended.
    if (m_eDrag == DRAG_ACTIVE && (wParam & MK_RBUTTON))
        DragView(wParam, x, y);
    else if (!InMapRect(x, y))
        g_SendToGameSpace(WM_MOUSEMOVE, wParam, lParam);
}

// The view moves against the mouse, by the little map's scale, inside the core's limits; with
// Ctrl the core keeps it where it is left.
void KUiMiniMap::DragView(std::uintptr_t wParam, int x, int y)
{
    // The step is the old position minus the new one, so moving the mouse from 100 to 110 gives
    // -10. Storing the new position makes the next step count from here.
    const int dx = m_nDragX - x, dy = m_nDragY - y;
    m_nDragX = x;
    m_nDragY = y;
    KUiPlaceMapRect rect = {};
    if (!g_pCoreShell || !g_pCoreShell->SceneOperation(SOP_MAP_RECT, &rect, 0))
        return;
    // The target is limited as an absolute position, and the origin is taken off again when it is
    // sent. With scale 16, a step of -10, offset 0, origin 1000 and a minimum of 900, the target
    // 840 becomes 900 and -100 is sent.
    const int nX = std::max(rect.nMinX, std::min(rect.nScaleX * dx + rect.nOffsetX + rect.nOriginX, rect.nMaxX));
    const int nY = std::max(rect.nMinY, std::min(rect.nScaleY * dy + rect.nOffsetY + rect.nOriginY, rect.nMaxY));
    SceneOp(SOP_LOCK_PLACE_MAP_VIEW, 0, static_cast<std::intptr_t>(wParam & MK_CONTROL));
    SceneOp(SOP_SCROLL_PLACE_MAP, nX - rect.nOriginX, nY - rect.nOriginY);
}

void KUiMiniMap::ReleaseDrag(std::uintptr_t wParam)
{
    // With Ctrl held the lock is left alone for now. The release time is taken in both cases, and
    // Tick counts from it.
    if (!(wParam & MK_CONTROL))
        SceneOp(SOP_LOCK_PLACE_MAP_VIEW, 0, 0);
    m_uReleaseTime = g_GetUiTickCount();
    m_eDrag = DRAG_RELEASED;
    g_ReleaseMouseCapture();
}

void KUiMiniMap::EndDrag()
{
    m_eDrag = DRAG_IDLE;
    SceneOp(SOP_LOCK_PLACE_MAP_VIEW, 0, 0);
    SceneOp(SOP_SCROLL_PLACE_MAP, 0, 0);
}

// The name and the coordinates are handles of the whole mini map.
void KUiMiniMap::OnChildDragged(std::uintptr_t wParam, std::intptr_t lParam)
{
    KWndWindow* pChild = reinterpret_cast<KWndWindow*>(wParam);
    if (!lParam || (pChild != &m_SceneName && pChild != &m_ScenePos[0] && pChild != &m_ScenePos[1]))
        return;
    const int dx = UiDragStepX(lParam), dy = UiDragStepY(lParam);
    int x = 0, y = 0;
    // The step is taken off the child and added to the whole window: for a step of 5, a child at
    // 25 goes to 20 and a window at 600 to 605.
    pChild->GetPosition(&x, &y);
    pChild->SetPosition(x - dx, y - dy);
    GetPosition(&x, &y);
    SetPosition(x + dx, y + dy);
}

void KUiMiniMap::OnButton(std::uintptr_t wParam)
{
    KWndWindow* pFrom = reinterpret_cast<KWndWindow*>(wParam);
    if (pFrom == &m_ScenePos[0] || pFrom == &m_ScenePos[1])
    {
        // The dialog gets this window as its requester, and the typed text comes back as
        // UIMSG_REQUEST_RESULT, which WndProc hands to OnCoordinates.
        KUiGetString::OpenWindow(KUiGetString::KIND_AT_CURSOR, kCoordinateCaption.c_str(), "", this, 0, 0,
                                 kCoordinateMinLength, kCoordinateMaxLength);
        return;
    }
    int nButton = 0;
    // An unknown sender leaves nButton at BTN_COUNT, which falls to the default case and does
    // nothing.
    while (nButton < BTN_COUNT && pFrom != &m_Buttons[nButton])
        ++nButton;
    switch (nButton)
    {
    case BTN_SWITCH:
        // SetMapMode is used so that its rules for the picture-less map hold. From a big or
        // extended map the button goes to the small one.
        SetMapMode(s_nMode == MMM_SMALL ? MMM_BIG : MMM_SMALL);
        break;
    case BTN_WORLD_MAP:
        ChangeMode(MapWindowRequest(MMM_WORLD_MAP));
        break;
    case BTN_CAVE_MAP:
        ChangeMode(MapWindowRequest(MMM_CAVE_MAP));
        break;
    case BTN_FLAG:
        s_bFlagMode = !s_bFlagMode;
        break;
    case BTN_NOTI_QUEST:
        if (UiIsWindowVisible(UIW_NOTI_QUEST))
            UiCloseWindow(UIW_NOTI_QUEST, false);
        else
            UiOpenWindow(UIW_NOTI_QUEST, true);
        break;
    case BTN_LINK_1:
    case BTN_LINK_2:
    case BTN_LINK_RVH:
        // The link ids must stay consecutive, because their distance from BTN_LINK_1 is the index
        // into m_szLinks.
        OpenLink(nButton - BTN_LINK_1);
        break;
    default:
        break;
    }
}

// Only web pages: a setting that names a program or a file is not run.
void KUiMiniMap::OpenLink(int nLink)
{
    if (IsWebAddress(m_szLinks[nLink]) && g_pfnOpenUrl)
        g_pfnOpenUrl(m_szLinks[nLink]);
}

// "x<separator>y", the separator being the first character that is not a digit. Both numbers
// are shown; the walk needs both positive and small enough for the scene operation's positions.
void KUiMiniMap::OnCoordinates(std::intptr_t lParam)
{
    // Both null and -1 mean that there is no text to read, and the value must not be used as a
    // pointer then.
    if (!lParam || lParam == -1)
        return;
    const char* p = reinterpret_cast<const char*>(lParam);
    // The separator is looked up before ReadCoordinate moves the cursor. In "200/195" it is the
    // slash, and the two reads give 200 and 195. In "20000" there is none, so x is 20000 and y
    // becomes the missing value 255.
    const char cSeparator = *FirstNonDigit(p);
    const long long x = ReadCoordinate(&p);
    if (cSeparator)
        ZNT_StringSkipSymbol(&p, cSeparator);
    const long long y = ReadCoordinate(&p);
    char szText[32];
    std::snprintf(szText, sizeof szText, "%lld", x);
    m_ScenePos[0].SetText(szText, -1);
    std::snprintf(szText, sizeof szText, "%lld", y);
    m_ScenePos[1].SetText(szText, -1);
    // Cells are turned back into world units: 200 and 195 become 51200 and 99840. The upper limits
    // keep both shifts within 32 bits, and numbers outside the range are shown but start no walk.
    if (x >= 1 && y >= 1 && x <= kMaxCellX && y <= kMaxCellY)
        SceneOp(SOP_MOVE_TO_POS, static_cast<std::intptr_t>(x << kCellShiftX),
                       static_cast<std::intptr_t>(y << kCellShiftY));
}
