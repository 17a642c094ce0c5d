/*
 * Stores one text for each activity and rebuilds the whole list from these texts whenever one
 * changes. Each list line carries a number that names its travel target: -1 for none, from 1 on
 * for the layout's targets, from 31 on for targets read out of a note. A click comes back through
 * WndProc to OnTargetClick, which turns that number into a position and asks the core to travel
 * there. A single window exists at a time, made on demand by OpenWindow, and list lines and note
 * targets are renewed together so that the numbers keep matching.
 */
#include "UiNotiQuest.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "AppShells.h"
#include "CoreNotifyRecords.h"
#include "CoreOperations.h"
#include "EncodedText.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KUiPlayerBaseInfo.h"
#include "KUiTaskNote.h"
#include "RoleScreens.h"
#include "Tcvn3Text.h"
#include "UiChatHooks.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
// Set by OpenWindow and reset by the destructor.
UiNotiQuest* s_pSelf = nullptr;

const char kLayout[] = "UiNotiQuest.ini";
const int kLeastCapacity = 278;
const int kNewcomerLevel = 30;
const int kMaxKeyLength = 31;   // the key field's 32 bytes hold its terminator too
const int kMaxDataLength = 2056;
const int kLastId = 68;
const int kNoTarget = -1;
// Layout targets use the line numbers from 1 up, so NOTI_QUEST_TARGET_COUNT has to stay below this
// for the two ranges not to overlap.
const int kFirstRuntimeData = 31;
// The activities whose notes name positions line by line.
const int kFirstTargetId = 5;
const int kLastTargetId = 7;
const char kTargetTag[] = "<qtarget=";
const long long kMaxTargetMap = 2147483647;
const long long kMaxTargetCoordinate = 67108863;   // times 32 still fits a position
// A target's cells are 32 map pixels a side.
const int kCellPixels = 32;

// The activities by id; the old ids 1 to 4, 8 and 9 come as 11 to 14, 18 and 19.
constexpr KTcvn3Text<64> kActivityNames[NOTI_QUEST_ACTIVITY_COUNT] = {
    u8"", u8"", u8"", u8"", u8"", u8"Thôn trấn", u8"Thành thị", u8"Môn phái", u8"", u8"",
    u8"Bang Chiến", u8"Bao Vạn Đồng", u8"Dã Tẩu", u8"Phong Lăng Độ", u8"Boss Sát Thủ", u8"Thủ Thành",
    u8"Vuot ải", u8"Thiên Bảo Khố", u8"Liên Đấu", u8"Vận Tiêu", u8"Bang Chiến", u8"Anh Hùng Tháp",
    u8"Hoa Đăng", u8"Nguyệt Ca Đảo", u8"Tống Kim", u8"Công Thành Chiến", u8"Boss Tiểu HK", u8"Viêm Đế",
    u8"Survivors", u8"Ngũ Hành Trận", u8"Boss Trung HK", u8"Hoạt Động", u8"", u8"Boss Đại HK",
    u8"Quả Huy Hoàng", u8"Linh Lung Tháp", u8"Boss Bang", u8"Su Đồ Thiếp", u8"Quả Hoàng Kim", u8"",
    u8"top_1_hd", u8"Câu Cá", u8"Cẩm Nang HK", u8"Thiết La Hán", u8"Tẩy Tủy Kinh", u8"Wulmar Mật Tịch",
    u8"TTK - QX", u8"QBNX - QX", u8"Trùng Sinh", u8"Full Boss Xanh", u8"Kết Hôn", u8"Linh Thạch",
    u8"Đồ Phổ HK", u8"Mặt Nạ", u8"Mật Tịch", u8"Chợ Đen", u8"Chiến ấn", u8"Trang Sức", u8"Đồ Tím",
    u8"Đổi Phái", u8"Chuyển Giới", u8"Shop Hoạt Động", u8"R Vô Hạn", u8"HKMP", u8"Mê Cung", u8"ủy thác",
    u8"VA BH", u8"Liên Đấu 2v2", u8"Vật Phẩm",
};

// The newcomers' block: its heading, then the five lines of the layout's targets 1 to 5.
constexpr KTcvn3Text kNewcomerHeading(u8"<color=green>[ Hỗ Trợ Tân Thủ ]<color>");
// The order matters: the line at place n travels to target n, so lines and layout sections have to
// be moved together.
constexpr KTcvn3Text<96> kNewcomerLines[] = {
    u8"1.NPC <color=green>Tân Thủ<color> nhận hỗ trợ",
    u8"2.NPC <color=green>Gift Code<color> để nhận quà",
    u8"3.NPC <color=green>Môn Phái<color> để vào phái",
    u8"4.NPC <color=green>Dã Tẩu<color> nhận nhiệm vụ",
    u8"5.NPC <color=green>Xa Phu<color> d.chuyển l.công",
};
// The 22 characters before the name and at most 159 of it fit the 200-byte message, so snprintf's
// result is its true length.
const char kNotConfigured[] = "Chua cau hinh vi tri: %.159s";

// A decimal number of at least one digit not above nMax at text[*pAt]; moves past it.
bool ReadNumber(const char* pszText, int* pAt, long long nMax, int* pnValue)
{
    long long nValue = 0;
    const int nStart = *pAt;
    while (pszText[*pAt] >= '0' && pszText[*pAt] <= '9')
    {
        nValue = nValue * 10 + (pszText[(*pAt)++] - '0');
        // Testing after each digit keeps the 64-bit value from overflowing however long the number
        // is. On this return *pnValue is left as it was.
        if (nValue > nMax)
            return false;
    }
    *pnValue = static_cast<int>(nValue);
    // Zero is refused along with a missing number, since a target needs all three values above 0.
    return *pAt > nStart && nValue > 0;
}

// The length of a complete "<qtarget=map,x,y>" that starts the line, 0 when it does not.
int ReadTargetTag(const char* pszLine, int* pnMap, int* pnX, int* pnY)
{
    const int nPrefix = static_cast<int>(sizeof kTargetTag) - 1;
    if (std::strncmp(pszLine, kTargetTag, static_cast<size_t>(nPrefix)) != 0)
        return 0;
    int i = nPrefix;
    // The parts are tested strictly from left to right, each moving i on, and the first mismatch
    // stops before anything past the terminator is read. For "<qtarget=53,200,190>Lan" the prefix
    // takes 9 characters, ">" stands at index 19 and the result is 20, where the name starts.
    if (!ReadNumber(pszLine, &i, kMaxTargetMap, pnMap) || pszLine[i++] != ',' ||
        !ReadNumber(pszLine, &i, kMaxTargetCoordinate, pnX) || pszLine[i++] != ',' ||
        !ReadNumber(pszLine, &i, kMaxTargetCoordinate, pnY) || pszLine[i] != '>')
        return 0;
    return i + 1;
}

// A missing key reads as an empty name or 0; a click on such a target gives the message that it is
// not configured.
void ReadTarget(KIniFile& ini, int n, KNotiQuestTarget& target)
{
    char szSection[32];
    std::snprintf(szSection, sizeof szSection, "GuideTarget%d", n);
    ini.GetString(szSection, "npc_name", "", target.szName, sizeof target.szName);
    ini.GetInteger(szSection, "map_id", 0, &target.nMapId);
    ini.GetInteger(szSection, "x", 0, &target.nX);
    ini.GetInteger(szSection, "y", 0, &target.nY);
}
}

UiNotiQuest::UiNotiQuest()
    : m_bNewcomer(0), m_szEntries(), m_Targets(), m_RuntimeTargets(), m_nRuntimeTargets(0), m_anTargetOf()
{
    // The initialiser leaves zeros, but the mark for no target is -1. It also has to hold when the
    // layout cannot be loaded.
    for (int& nTarget : m_anTargetOf)
        nTarget = kNoTarget;
}

UiNotiQuest::~UiNotiQuest()
{
    // Lets the next OpenWindow build a new window in place of using a deleted one.
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

// Builds the window on the first call and merely shows it on later ones; null means there was no
// memory. The list and scroll bar are members, so they live exactly as long as their parent.
UiNotiQuest* UiNotiQuest::OpenWindow()
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) UiNotiQuest;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->AddChild(&s_pSelf->m_List);
        s_pSelf->AddChild(&s_pSelf->m_ListScroll);
        s_pSelf->m_List.SetScrollbar(&s_pSelf->m_ListScroll);
        s_pSelf->LoadLayout();
        g_AddTopWindow(s_pSelf, WL_BOTTOM);
    }
    s_pSelf->Show();
    return s_pSelf;
}

void UiNotiQuest::CloseWindow(bool bDestroy)
{
    g_CloseInstance(s_pSelf, bDestroy);
}

UiNotiQuest* UiNotiQuest::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void UiNotiQuest::LoadLayout()
{
    KIniFile ini;
    if (!g_LoadSchemeFile(&ini, kLayout))
        return;
    if (g_IsScreen800x600())
    {
        // Replaces the scheme's position for the small screen, and so must come before Init reads
        // the section.
        ini.WriteInteger("Main", "Left", 650);
        ini.WriteInteger("Main", "Top", 235);
    }
    Init(&ini, "Main");
    // Set over the scheme's own values before the list reads them. Clicks on targets arrive as the
    // list's selection message, so they depend on a selectable list.
    ini.WriteInteger("ContentList", "Selable", 1);
    ini.WriteInteger("ContentList", "HitText", 0);
    ini.WriteInteger("ContentList", "DummyWnd", 0);
    m_List.Init(&ini, "ContentList");
    m_ListScroll.Init(&ini, "ContentListScroll");
    // Targets count from 1 in the file and in the line data, but from 0 in the array.
    for (int n = 1; n <= NOTI_QUEST_TARGET_COUNT; ++n)
        ReadTarget(ini, n, m_Targets[n - 1]);
    for (int nId = 0; nId < NOTI_QUEST_ACTIVITY_COUNT; ++nId)
    {
        char szKey[16];
        std::snprintf(szKey, sizeof szKey, "%d", nId);
        int nTarget = 0;
        ini.GetInteger("QuestGuideTargets", szKey, 0, &nTarget);
        // A missing key gives 0 and so no target. The range test keeps the later array index valid
        // and keeps the layout out of the numbers used for note targets.
        m_anTargetOf[nId] = nTarget >= 1 && nTarget <= NOTI_QUEST_TARGET_COUNT ? nTarget : kNoTarget;
    }
}

void UiNotiQuest::ShowNewbieGuide()
{
    if (!g_pCoreShell)
        return;
    int anMoneyAndLevel[2] = {};
    g_pCoreShell->GetGameData(GDC_MONEY_AND_LEVEL, anMoneyAndLevel, 0, 0);
    // The second value is the level: 30 still gets the guide, 31 does not.
    if (anMoneyAndLevel[1] > kNewcomerLevel)
        return;
    UiNotiQuest* pSelf = OpenWindow();
    // If the block is already in the list, showing the window is enough and no rebuild is needed.
    if (pSelf && !pSelf->m_bNewcomer)
    {
        pSelf->m_bNewcomer = 1;
        pSelf->RebuildList();
    }
}

void UiNotiQuest::UpdateQuestEntry(const KUiTaskNoteData* pNote)
{
    // Both lengths are checked before the key is evaluated or the text copied, because they come
    // with the note.
    if (!pNote || pNote->nKeyLength < 1 || pNote->nKeyLength > kMaxKeyLength || pNote->nDataLength < 0 ||
        pNote->nDataLength > kMaxDataLength)
        return;
    int nId = g_TaskNoteKeyValue(*pNote);
    if (nId < 1 || nId > kLastId)
        return;
    // Old id 3 is kept in slot 13, 8 in 18 and 9 in 19, so a note under either id replaces the
    // same entry. Ids 5 to 7 stay as they are.
    if (nId <= 4 || nId == 8 || nId == 9)
        nId += 10;
    // Opened only after the checks, so a refused note does not bring up the window.
    UiNotiQuest* pSelf = OpenWindow();
    if (!pSelf)
        return;
    char* pszEntry = pSelf->m_szEntries[nId];
    const bool bNoText = pNote->nDataLength == 2 && pNote->szData[0] == '-' && pNote->szData[1] == '1';
    // The text "-1" empties the entry, and RebuildList then leaves the activity out. Other text
    // ends at its first zero byte or at the given length.
    const size_t nLength = bNoText ? 0 : strnlen(pNote->szData, size_t(pNote->nDataLength));
    std::memcpy(pszEntry, pNote->szData, nLength);
    pszEntry[nLength] = 0;
    pSelf->RebuildList();
}

void UiNotiQuest::AddLine(const char* pszText, int nData)
{
    // Works on a copy because the encoding changes the buffer in place.
    char szLine[NOTI_QUEST_ENTRY_SIZE];
    const int nLength = std::snprintf(szLine, sizeof szLine, "%s", pszText);
    // snprintf reports the uncut length, so for a longer text the count is brought down to the
    // bytes really in the buffer.
    const int nEncoded = TEncodeText(reinterpret_cast<unsigned char*>(szLine),
                                     nLength < int(sizeof szLine) ? nLength : int(sizeof szLine) - 1, nullptr);
    m_List.AddOneMessage(szLine, nEncoded, 0, nData, nullptr);
}

void UiNotiQuest::AddTargetLines(const char* pszEntry)
{
    char szLine[NOTI_QUEST_ENTRY_SIZE];
    for (const char* p = pszEntry; *p;)
    {
        const char* pEnd = std::strchr(p, '\n');
        const size_t nLength = pEnd ? size_t(pEnd - p) : std::strlen(p);
        const size_t nCopy = nLength < sizeof szLine - 1 ? nLength : sizeof szLine - 1;
        std::memcpy(szLine, p, nCopy);
        szLine[nCopy] = 0;
        // Moves on by the full length of the line, even if the copy was shortened, and past the
        // line feed only if there is one.
        p += nLength + (pEnd ? 1 : 0);

        int nMap = 0, nX = 0, nY = 0;
        const int nTag = ReadTargetTag(szLine, &nMap, &nX, &nY);
        int nData = kNoTarget;
        // A tag with no text after it gets no target. When the table is full, the tag is still
        // removed but the line cannot be clicked for travel.
        if (nTag > 0 && szLine[nTag] && m_nRuntimeTargets < NOTI_QUEST_RUNTIME_TARGETS)
        {
            m_RuntimeTargets[m_nRuntimeTargets] = {"", nMap, nX, nY};
            // The first stored target gets 31, the third 33; OnTargetClick subtracts 31 again to
            // find the array index.
            nData = kFirstRuntimeData + m_nRuntimeTargets++;
        }
        // With no complete tag nTag is 0 and the line appears whole, including a malformed tag.
        AddLine(szLine + nTag, nData);
    }
}

void UiNotiQuest::RebuildList()
{
    // Raises a smaller capacity only; a larger one from the layout is kept.
    if (m_List.GetCapacity() < kLeastCapacity)
        m_List.SetCapacity(kLeastCapacity);
    m_List.Clear();
    // Reset together with the list: the old lines that pointed into this table are gone, and the
    // notes below fill it anew.
    m_nRuntimeTargets = 0;
    if (m_bNewcomer)
    {
        AddLine(kNewcomerHeading.c_str(), kNoTarget);
        int nTarget = 1;
        for (const auto& line : kNewcomerLines)
            AddLine(line.c_str(), nTarget++);
        AddLine(" ", kNoTarget);
    }
    for (int nId = 0; nId < NOTI_QUEST_ACTIVITY_COUNT; ++nId)
    {
        if (!m_szEntries[nId][0])
            continue;
        // For activities 5 to 7 the targets come from the lines of the note, so the heading has
        // none. For the others both heading and text lead to the one target the layout assigns.
        const bool bTargets = nId >= kFirstTargetId && nId <= kLastTargetId;
        const int nData = bTargets ? kNoTarget : m_anTargetOf[nId];
        char szHeading[128];
        std::snprintf(szHeading, sizeof szHeading, "<color=255,217,78>[%s]<color>", kActivityNames[nId].c_str());
        AddLine(szHeading, nData);
        if (bTargets)
            AddTargetLines(m_szEntries[nId]);
        else
            AddLine(m_szEntries[nId], nData);
        AddLine("   ", kNoTarget);
    }
}

// Resolves the clicked line to a target by its number; -1 and other numbers outside both ranges do
// nothing.
void UiNotiQuest::OnTargetClick(int nLine)
{
    if (!g_pCoreShell || nLine < 0)
        return;
    const int nData = m_List.GetMessageData(nLine);
    const KNotiQuestTarget* pTarget = nullptr;
    if (nData >= 1 && nData <= NOTI_QUEST_TARGET_COUNT)
        pTarget = &m_Targets[nData - 1];
    else if (nData >= kFirstRuntimeData && nData - kFirstRuntimeData < m_nRuntimeTargets)
        pTarget = &m_RuntimeTargets[nData - kFirstRuntimeData];
    if (!pTarget)
        return;
    // Targets from notes were checked while parsing, but those from the layout are used as read,
    // so the limits are applied here before the multiplication.
    if (pTarget->nMapId <= 0 || pTarget->nX <= 0 || pTarget->nY <= 0 || pTarget->nX > kMaxTargetCoordinate ||
        pTarget->nY > kMaxTargetCoordinate)
    {
        char szMessage[200];
        const int nLength = std::snprintf(szMessage, sizeof szMessage, kNotConfigured, pTarget->szName);
        // The message is shown only if the chat has installed its hook.
        if (g_UiChatHooks.pfnShowSystemMessage)
            g_UiChatHooks.pfnShowSystemMessage(szMessage, nLength);
        return;
    }
    KUiPlayerBaseInfo position = {};
    std::snprintf(position.szRoleName, sizeof position.szRoleName, "%s", pTarget->szName);
    position.nMapId = pTarget->nMapId;
    // The largest accepted coordinate gives 67108863 * 32 = 2147483616, just below the int limit
    // of 2147483647.
    position.nX = pTarget->nX * kCellPixels;
    position.nY = pTarget->nY * kCellPixels;
    // Tells the core whether the target came from a note (1) or from the layout (0). Note targets
    // are stored with an empty name.
    const int bRuntime = nData >= kFirstRuntimeData ? 1 : 0;
    g_pCoreShell->OperationRequest(COP_TRAVEL_TO_POSITION, reinterpret_cast<intptr_t>(&position), bRuntime, 0);
}

int UiNotiQuest::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Only compared with the addresses of the two children and not dereferenced, since other
    // messages may carry something else in wParam.
    const KWndWindow* pFrom = reinterpret_cast<const KWndWindow*>(wParam);
    if (uMsg == UIMSG_LIST_SEL_CHANGE && pFrom == &m_List)
    {
        OnTargetClick(static_cast<int>(lParam));
        return 0;
    }
    if (uMsg == UIMSG_SCROLL_POS && pFrom == &m_ListScroll)
    {
        // The scroll bar reports its new position here, and the list follows it.
        m_List.SetFirstShowLine(static_cast<int>(lParam));
        return 0;
    }
    return KWndWindow::WndProc(uMsg, wParam, lParam);
}
