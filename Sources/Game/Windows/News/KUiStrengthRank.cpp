/*
 * Shows ranking lists in one window: an index of kinds and ten rows for the chosen kind. Kinds and
 * entries go into static lists, and each addition sets a dirty flag that Tick answers by
 * rebuilding the list control or the rows. Choosing a kind leads through SelectIndex to
 * LoadRankData, which reads the entries from a cache file named after the process or, failing
 * that, sends a request to the core. UpdateRankList takes incoming entries, passes them to the
 * window if there is one and adds them to that file. Closing the window empties the lists but
 * leaves the file.
 */
#include "KUiStrengthRank.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "FilePath.h"
#include "KIniFile.h"
#include "KUiSession.h"
#include "SchemeLayout.h"
#include "Tcvn3Text.h"
#include "UiClock.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

namespace
{
const char kLayoutFile[] = "UiStrengthRank.ini";
const char kRankMapFile[] = "\\Ui\\RankMap.ini";
const char kCacheName[] = "RANK_DATA_%lu.ini";
const char kFactionSprite[] = "\\spr\\Ui3\\UiTeamManageBar\\%d.spr";
const char kRebirthSprite[] = "\\Spr\\UI3\\Npc\\fill_flash_%d.spr";
const char kTrendUp[] = "\\spr\\pxkw\\icon\\up-rank.spr";
const char kTrendDown[] = "\\spr\\pxkw\\icon\\down-rank.spr";
constexpr KTcvn3Text kMoneyFormat(u8"%s vạn / Lv.%d");

const int kColumnGap = 220;
const int kRowGap = 70;
const int kKeyEscape = 27;
// Also the base in which FillRow splits a value into rebirths and level, so changing it alters how
// entries are read as well as the table's size.
const int kLevels = 200;

// The experience that fills each level. The first ten are the game's; the rest grow by 400 a
// level more each, as the first ten do.
struct KExperienceTable
{
    int Values[kLevels];
    constexpr KExperienceTable() : Values()
    {
        const int kFirst[] = {500, 1000, 2200, 3800, 5800, 8200, 11000, 14200, 17800, 21800};
        for (int i = 0; i < 10; ++i)
            Values[i] = kFirst[i];
        // Index 10 gives 21800 + 1200 + 400 * 8 = 26200, a step of 4400 after the last fixed step
        // of 4000. Index 199 reaches 8039800, well inside an int.
        for (int i = 10; i < kLevels; ++i)
            Values[i] = Values[i - 1] + 1200 + 400 * (i - 2);
    }
};
constexpr KExperienceTable kExperience;

// For these kinds FillRow reads nValue as rebirths and level together, and nSecondValue as
// experience.
bool IsLevelKind(int nId)
{
    return nId == 1 || (nId >= 10 && nId <= 25);
}

// For these kinds nValue is the amount and nSecondValue the level printed after it.
bool IsMoneyKind(int nId)
{
    return nId == 2 || (nId >= 26 && nId <= 41);
}

// A level outside the table, or an entry too small to give a percent, shows 0 %.
int LevelPercent(int nLevel, int nExperience)
{
    if (nLevel < 0 || nLevel >= kLevels || kExperience.Values[nLevel] < 100)
        return 0;
    // The entry is divided first, which avoids multiplying the experience by 100 and overflowing.
    // Level 2 needs 2200, so 1100 gives 1100 / 22 = 50.
    return nExperience / (kExperience.Values[nLevel] / 100);
}

void SetText(KWndText32& text, const char* pszText)
{
    text.SetText(pszText, static_cast<int>(std::strlen(pszText)));
}

void SetSprite(KWndImage& image, const char* pszFormat, int nValue)
{
    char szPath[128];
    std::snprintf(szPath, sizeof szPath, pszFormat, nValue);
    image.SetImage(IMAGE_TYPE_SPRITE, szPath, false);
}

// The kept copy of the kinds' file: names, units, ids and node flags.
KIniFile& KeptRankMap()
{
    // Lives as long as the program. AddIndexEntries loads it only while it has no Main section, so
    // later changes to the file on disk don't reach the names and units.
    static KIniFile s_File;
    return s_File;
}

unsigned long CurrentProcessId()
{
    return GetCurrentProcessId();
}
}

// GetCachePath calls through this pointer each time without a test, so it must never be null.
// Changing it changes which cache file is read, written and deleted.
unsigned long (*g_pfnRankCacheProcessId)() = &CurrentProcessId;

KUiStrengthRank* KUiStrengthRank::s_pSelf = nullptr;
// Static, so the lists and flags belong to the class and not to one window object; m_pCurrent
// points into s_IndexList.
KLinkStruct<KRankIndexNode> KUiStrengthRank::s_IndexList;
KLinkStruct<KRankNode> KUiStrengthRank::s_RankList;
bool KUiStrengthRank::s_bIndexDirty = false;
bool KUiStrengthRank::s_bRankDirty = false;

KUiStrengthRank::KUiStrengthRank() : m_pCurrent(nullptr), m_nSelected(-1)
{
}

// Builds the window on the first call only; later calls raise and show the same one. Null means
// the allocation failed, and both opens pass that on.
KUiStrengthRank* KUiStrengthRank::Create()
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiStrengthRank;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    UiPlaySoundByIndex(0);
    s_pSelf->BringToTop();
    s_pSelf->Show();
    return s_pSelf;
}

KUiStrengthRank* KUiStrengthRank::OpenWindow()
{
    if (!Create())
        return nullptr;
    // The kinds must be in the list before ShowSelection looks for the second one.
    s_pSelf->LoadIndexFromRankMap();
    s_pSelf->ShowSelection();
    return s_pSelf;
}

KUiStrengthRank* KUiStrengthRank::OpenWindowWithoutIndex()
{
    if (!Create())
        return nullptr;
    s_pSelf->ShowSelection();
    return s_pSelf;
}

// Both opens start at the second kind.
void KUiStrengthRank::ShowSelection()
{
    // Set before the load because LoadRankData uses it to find the kind's request time. With fewer
    // than two kinds nothing is loaded.
    m_nSelected = 1;
    if (s_IndexList.GetCount() < 2)
        return;
    m_pCurrent = s_IndexList.At(1);
    LoadRankData(m_pCurrent->nRankId);
}

void KUiStrengthRank::Initialize()
{
    for (KWndWindow* pChild : std::initializer_list<KWndWindow*>{&m_Title, &m_BtnClose, &m_IndexList, &m_IndexScroll})
        AddChild(pChild);
    m_IndexList.SetScrollbar(&m_IndexScroll);
    m_IndexList.SetTopItemIndex(0);
    for (KRow& row : m_Rows)
        for (KWndWindow* pChild : std::initializer_list<KWndWindow*>{&row.Box, &row.RankNumber, &row.Faction,
                                                                      &row.RoleName, &row.Value, &row.Translife,
                                                                      &row.Sort})
            AddChild(pChild);
    AddChild(&m_TenthDigit);
    LoadScheme();
    // Kinds already in the static list need a time slot each, since LoadRankData sends no request
    // while the vector is empty.
    if (m_RequestTimes.empty() && s_IndexList.GetCount() > 0)
        ResetRequestTimes(s_IndexList.GetCount());
    g_AddTopWindow(this, WL_NORMAL);
}

void KUiStrengthRank::LoadScheme()
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, kLayoutFile))
        return;
    if (g_IsScreen1024x768())
        ini.ChangeWindowsPos(220, 170, "Main");
    Init(&ini, "Main");
    m_BtnClose.Init(&ini, "BtnClose");
    m_Title.Init(&ini, "Title");
    m_IndexList.Init(&ini, "IndexList");
    m_IndexScroll.Init(&ini, "IndexScroll");
    // All rows are read from the same sections and so start on the same spot; PlaceRows spreads
    // them afterwards, which is why it comes last.
    for (int j = 0; j < ROWS; ++j)
    {
        KRow& row = m_Rows[j];
        row.Box.Init(&ini, "ItemBox");
        row.RankNumber.Init(&ini, "ItemRankNumber");
        row.Faction.Init(&ini, "ItemFaction");
        row.RoleName.Init(&ini, "ItemRoleName");
        row.Value.Init(&ini, "ItemValue");
        row.Translife.Init(&ini, "ItemTranslife");
        row.Sort.Init(&ini, "ItemSort");
        // Rows 0 to 8 show frames 1 to 9; the last row shows 0 and gets its 1 from m_TenthDigit.
        row.RankNumber.SetFrame(j < ROWS - 1 ? j + 1 : 0);
    }
    // Row 10 reads "1" and "0".
    m_TenthDigit.Init(&ini, "ItemRankNumber");
    m_TenthDigit.SetFrame(1);
    PlaceRows();
}

void KUiStrengthRank::PlaceRows()
{
    // Puts each of a row's seven parts at the offset from the same part of another row. The two
    // arrays must keep the same order, and the source row must already be in place.
    auto place = [this](int nRow, int nFrom, int dx, int dy) {
        KRow& to = m_Rows[nRow];
        KRow& from = m_Rows[nFrom];
        KWndWindow* pTo[] = {&to.Box, &to.RankNumber, &to.Faction, &to.RoleName, &to.Value, &to.Translife, &to.Sort};
        KWndWindow* pFrom[] = {&from.Box,  &from.RankNumber, &from.Faction, &from.RoleName,
                               &from.Value, &from.Translife,  &from.Sort};
        for (int i = 0; i < 7; ++i)
        {
            int x = 0, y = 0;
            pFrom[i]->GetPosition(&x, &y);
            pTo[i]->SetPosition(x + dx, y + dy);
        }
    };
    // Even rows form the left column and odd rows the right, so ranks read across. Row 1 is set
    // from row 0 before the odd rows follow from it: row 7 ends at 220 right and 3 * 70 = 210 down
    // from row 0.
    for (int nRow : {2, 4, 6, 8})
        place(nRow, nRow - 2, 0, kRowGap);
    place(1, 0, kColumnGap, 0);
    for (int nRow : {3, 5, 7, 9})
        place(nRow, nRow - 2, 0, kRowGap);
    int x = 0, y = 0;
    m_Rows[ROWS - 1].RankNumber.GetPosition(&x, &y);
    // The 0 moves to x + 6 and the 1 goes to x - 7, so the pair straddles the place of a single
    // digit.
    m_Rows[ROWS - 1].RankNumber.SetPosition(x + 6, y);
    m_TenthDigit.SetPosition(x + 6 - 13, y);
}

void KUiStrengthRank::ResetRequestTimes(int nCount)
{
    // One slot per kind, by position in the index. Zeroing also forgets earlier requests, so the
    // interval no longer holds back a kind asked for just before.
    m_RequestTimes.assign(nCount > 0 ? nCount : 0, 0);
}

void KUiStrengthRank::LoadIndexFromRankMap()
{
    KIniFile file;
    if (!file.Load(kRankMapFile))
        return;
    // Cleared only after the file has loaded, so a failed load leaves the present lists alone.
    Clear();
    int nCount = 0;
    file.GetInteger("Main", "List", 0, &nCount);
    std::vector<std::uint64_t> values(nCount > 0 ? nCount : 0);
    for (int i = 0; i < nCount; ++i)
    {
        char szSection[16];
        std::snprintf(szSection, sizeof szSection, "%d", i);
        int nId = -1;
        file.GetInteger(szSection, "ID", -1, &nId);
        values[i] = static_cast<std::uint32_t>(nId);
    }
    ResetRequestTimes(nCount);
    AddIndexEntries(nCount, values.data(), 0);
    // The first kind is current until ShowSelection moves to the second; if there is only one, it
    // stays current.
    m_pCurrent = s_IndexList.Reset();
}

// Adds to the index without clearing it, and does nothing unless a window object exists, shown or
// hidden.
void KUiStrengthRank::UpdateIndexList(int nCount, const std::uint64_t* pValues, int nFlag)
{
    if (!s_pSelf || nCount < 0)
        return;
    s_pSelf->ResetRequestTimes(nCount);
    s_pSelf->AddIndexEntries(nCount, pValues, nFlag);
}

// Kind i is described by section i of the kept file, so nCount decides how many sections are read.
// The control itself changes at the next Tick.
void KUiStrengthRank::AddIndexEntries(int nCount, const std::uint64_t*, int)
{
    KIniFile& kept = KeptRankMap();
    if (!kept.IsSectionExist("Main"))
        kept.Load(kRankMapFile);
    for (int i = 0; i < nCount; ++i)
    {
        char szSection[16];
        std::snprintf(szSection, sizeof szSection, "%d", i);
        KRankIndexNode node = {};
        node.Appened = 1;
        node.SortFlag = 1;
        char szName[128] = "";
        kept.GetString(szSection, "Name", "", szName, sizeof szName);
        node.nNameLength = std::snprintf(node.szName, sizeof node.szName, " %s", szName);
        // snprintf returns the length the whole name would have needed, so for a cut name the
        // stored length is brought back to what the buffer holds.
        if (node.nNameLength >= static_cast<int>(sizeof node.szName))
            node.nNameLength = sizeof node.szName - 1;
        kept.GetString(szSection, "Unit", "", node.szUnit, sizeof node.szUnit);
        // A section without an ID gets -1, which LoadRankData turns away.
        kept.GetInteger(szSection, "ID", -1, &node.nRankId);
        kept.GetInteger(szSection, "Node", 0, &node.nNode);
        s_IndexList.Append(node);
    }
    s_bIndexDirty = true;
}

void KUiStrengthRank::SelectIndex(int nIndex)
{
    m_nSelected = nIndex;
    if (s_IndexList.GetCount() == 0 || nIndex >= s_IndexList.GetCount())
        return;
    // A negative index falls back to the first kind, but m_nSelected stays negative, so that kind
    // can then come only from the cache.
    m_pCurrent = s_IndexList.At(nIndex < 0 ? 0 : nIndex);
    LoadRankData(m_pCurrent->nRankId);
}

// Replaces the entries with those of one kind. Cached entries are used at once; otherwise a
// request goes out and the list stays empty until UpdateRankList delivers.
void KUiStrengthRank::LoadRankData(int nRankId)
{
    if (nRankId < 0)
        return;
    s_RankList.Clear();
    char szPath[MAX_PATH], szSection[16];
    std::snprintf(szSection, sizeof szSection, "%d", nRankId);
    KIniFile cache;
    // Once a kind has a section here it is not requested again while the file remains;
    // DeleteRankCache is what makes a fresh request possible.
    if (GetCachePath(szPath, sizeof szPath) && cache.Load(szPath) && cache.IsSectionExist(szSection))
    {
        int nCount = 0;
        cache.GetInteger(szSection, "Count", 0, &nCount);
        // The count has to fit the low 16 bits of the packed value below.
        nCount = nCount < 0 ? 0 : nCount > 0xFFFF ? 0xFFFF : nCount;
        std::vector<KUiRankEntry> entries(nCount);
        for (int k = 0; k < nCount; ++k)
        {
            char szKey[16];
            std::snprintf(szKey, sizeof szKey, "%d", k + 1);
            cache.GetStruct(szSection, szKey, &entries[k], sizeof(KUiRankEntry));
        }
        // Id in the high half, count in the low half: id 12 with 10 entries gives 12 * 65536 + 10
        // = 786442.
        AddRankEntries(static_cast<unsigned>(nRankId) << 16 | static_cast<unsigned>(nCount), entries.data());
        return;
    }
    // Position 0 is never asked for.
    const int nPosition = m_nSelected;
    if (!g_pCoreShell || m_RequestTimes.empty() || nPosition <= 0 ||
        nPosition >= static_cast<int>(m_RequestTimes.size()))
        return;
    const unsigned uNow = g_GetUiTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is
    // 0x200, or 512.
    if (uNow - m_RequestTimes[nPosition] <= REQUEST_INTERVAL)
        return;
    m_RequestTimes[nPosition] = uNow;
    g_pCoreShell->OperationRequest(COP_RANKING_REQUEST, nRankId, 0, 0);
}

void KUiStrengthRank::AddRankEntries(unsigned int uPacked, const KUiRankEntry* pEntries)
{
    // Entries of a kind that is no longer current are dropped here, so a late answer can't mix
    // into another kind's rows. After Clear there is no current kind and all are dropped.
    if (!m_pCurrent || static_cast<int>(uPacked >> 16) != m_pCurrent->nRankId)
        return;
    const unsigned uCount = uPacked & 0xFFFF;
    for (unsigned k = 0; k < uCount; ++k)
        if (pEntries[k].szName[0])
            s_RankList.Append(pEntries[k]);
    s_bRankDirty = true;
}

bool KUiStrengthRank::GetCachePath(char* pszPath, int nSize)
{
    char szName[64];
    std::snprintf(szName, sizeof szName, kCacheName, g_pfnRankCacheProcessId());
    const int n = std::snprintf(pszPath, nSize, "%s\\%s", KUiSession::GetTempFolder(), szName);
    // False if the path failed to format or was cut short, so that callers never open a truncated
    // name.
    return n > 0 && n < nSize;
}

// Works without a window too: the entries are then only stored, and LoadRankData finds them later.
void KUiStrengthRank::UpdateRankList(unsigned int uPacked, const KUiRankEntry* pEntries)
{
    if (!pEntries)
        return;
    if (s_pSelf)
        s_pSelf->AddRankEntries(uPacked, pEntries);
    char szPath[MAX_PATH], szSection[16];
    if (!GetCachePath(szPath, sizeof szPath))
        return;
    std::snprintf(szSection, sizeof szSection, "%d", static_cast<int>(uPacked >> 16));
    KIniFile cache;
    // The result isn't tested because the first answer finds no file; Count then reads as 0 and
    // the file is created by Save.
    cache.Load(szPath);
    int nStored = 0;
    cache.GetInteger(szSection, "Count", 0, &nStored);
    const int nCount = static_cast<int>(uPacked & 0xFFFF);
    cache.WriteInteger(szSection, "Count", nStored + nCount);
    for (int k = 0; k < nCount; ++k)
    {
        char szKey[16];
        // Keys start at 1 and continue after the stored ones: with 10 stored, 10 more become 11 to
        // 20 and Count becomes 20.
        std::snprintf(szKey, sizeof szKey, "%d", nStored + k + 1);
        cache.WriteStruct(szSection, szKey, &pEntries[k], sizeof(KUiRankEntry));
    }
    g_CreatePath(KUiSession::GetTempFolder());
    cache.Save(szPath);
}

void KUiStrengthRank::DeleteRankCache()
{
    char szPath[MAX_PATH], szFull[MAX_PATH];
    if (!GetCachePath(szPath, sizeof szPath))
        return;
    // DeleteFileA would resolve a relative path against the current directory, so it gets the full
    // one.
    g_GetFullPath(szFull, szPath);
    if (szFull[0])
        DeleteFileA(szFull);
}

void KUiStrengthRank::Clear()
{
    s_IndexList.Clear();
    s_RankList.Clear();
    // It points at a node of the list just emptied and must not outlive it.
    m_pCurrent = nullptr;
}

void KUiStrengthRank::CloseWindow(int bDestroy)
{
    if (!s_pSelf)
        return;
    s_pSelf->Hide();
    // Emptied on a plain hide as well, so each reopening starts from an empty index.
    s_pSelf->Clear();
    s_pSelf->m_IndexList.ResetContent();
    s_pSelf->m_nSelected = -1;
    if (bDestroy)
    {
        s_pSelf->Destroy();
        s_pSelf = nullptr;
    }
}

KUiStrengthRank* KUiStrengthRank::GetIfVisible()
{
    return s_pSelf && s_pSelf->IsVisible() ? s_pSelf : nullptr;
}

void KUiStrengthRank::Tick()
{
    if (s_bIndexDirty)
    {
        // A second list of the server's while shown adds its kinds after the first: the control
        // shows the whole list once.
        m_IndexList.ResetContent();
        int i = 0;
        for (KRankIndexNode* pNode = s_IndexList.Reset(); pNode; pNode = s_IndexList.Next(), ++i)
            m_IndexList.AddItem(i, pNode->szName, pNode->nNode > 0);
        s_bIndexDirty = false;
        // A selection still inside the list is left as it is; otherwise the first kind is
        // selected.
        if (m_nSelected < 0 || m_nSelected >= s_IndexList.GetCount())
            m_IndexList.SetCurSel(0);
    }
    if (s_bRankDirty)
    {
        FillRankRows();
        s_bRankDirty = false;
    }
}

void KUiStrengthRank::FillRankRows()
{
    // With no entries the rows are left untouched.
    if (!m_pCurrent || (!m_pCurrent->Appened && !m_pCurrent->SortFlag) || s_RankList.GetCount() == 0)
        return;
    int j = 0;
    for (KRankNode* pEntry = s_RankList.Reset(); pEntry && j < ROWS; pEntry = s_RankList.Next(), ++j)
        if (m_pCurrent->Appened)
            FillRow(m_Rows[j], *pEntry);
}

void KUiStrengthRank::FillRow(KRow& row, const KRankNode& entry)
{
    const int nId = m_pCurrent->nRankId;
    char szValue[128];
    int nRebirth = 0;
    if (IsLevelKind(nId))
    {
        const int v = entry.nValue;
        // Rebirths * 200 + level: 402 is level 2 with 2 rebirths, and with 1100 experience it
        // reads "Lv.2 - 50% / Ts.2".
        const int nLevel = v % kLevels;
        const int nPercent = LevelPercent(nLevel, entry.nSecondValue);
        if (v <= kLevels)
            std::snprintf(szValue, sizeof szValue, "Lv.%d - %d%%", nLevel, nPercent);
        else
        {
            nRebirth = v / kLevels;
            std::snprintf(szValue, sizeof szValue, "Lv.%d - %d%% / Ts.%d", nLevel, nPercent, nRebirth);
        }
    }
    else if (IsMoneyKind(nId))
    {
        char szDigits[128];
        g_FormatGroupedDigits(entry.nValue, szDigits, sizeof szDigits);
        std::snprintf(szValue, sizeof szValue, kMoneyFormat.c_str(), szDigits, entry.nSecondValue);
    }
    else if (m_pCurrent->szUnit[0])
        std::snprintf(szValue, sizeof szValue, "%d %s", entry.nValue, m_pCurrent->szUnit);
    else
        std::snprintf(szValue, sizeof szValue, "%d", entry.nValue);
    // Still 0 for money and plain kinds and for values up to 200, which hides the rebirth sprite
    // left by an earlier entry.
    if (nRebirth)
    {
        SetSprite(row.Translife, kRebirthSprite, nRebirth);
        row.Translife.Show();
    }
    else
        row.Translife.Hide();
    SetSprite(row.Faction, kFactionSprite, entry.btFaction);
    SetText(row.Value, szValue);
    // One byte longer than the field and zeroed, so a name that fills the field completely still
    // ends in a null.
    char szName[sizeof entry.szName + 1] = {};
    std::memcpy(szName, entry.szName, sizeof entry.szName);
    SetText(row.RoleName, szName);
    // 0 means no arrow, 1 the up arrow, and any other value the down arrow.
    if (entry.btTrend)
    {
        row.Sort.SetImage(IMAGE_TYPE_SPRITE, entry.btTrend == 1 ? kTrendUp : kTrendDown, false);
        if (!row.Sort.IsVisible())
            row.Sort.Show();
    }
    else
        row.Sort.Hide();
}

int KUiStrengthRank::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // For the button, scroll and list messages wParam is the address of the sending control and
    // lParam its new value. Handled messages end here, including keys other than Escape.
    switch (uMsg)
    {
    case WM_KEYDOWN:
        if (wParam == kKeyEscape)
            CloseWindow(0);
        return 0;
    case UIMSG_BUTTON_CLICK:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_BtnClose))
            CloseWindow(0);
        return 0;
    case UIMSG_SCROLL_POS:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_IndexScroll))
            m_IndexList.SetTopItemIndex(static_cast<int>(lParam));
        return 0;
    case UIMSG_LIST_SEL_CHANGE:
        if (wParam != reinterpret_cast<std::uintptr_t>(&m_IndexList))
            return 0;
        // A negative index means the list lost its selection, so the held one is put back.
        // Choosing the kind already held does nothing, which avoids reloading it.
        if (lParam < 0)
        {
            if (m_nSelected >= 0)
                m_IndexList.SetCurSel(m_nSelected);
        }
        else if (lParam != m_nSelected)
            SelectIndex(static_cast<int>(lParam));
        return 0;
    default:
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    }
}
