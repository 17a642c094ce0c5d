#pragma once

// The strength ranking: the ranking kinds of \Ui\RankMap.ini on the left, the top ten players of
// the selected kind on the right in two columns of five. Each kind's rows are asked of the server
// once and kept in this client's own cache file for the rest of the run.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CoreNotifyRecords.h"
#include "KLinkStruct.h"
#include "KWndButton.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndList2.h"
#include "KWndScrollBar.h"
#include "KWndText.h"

class KIniFile;

// One ranking kind (160 bytes).
struct KRankIndexNode
{
    unsigned char Appened;    // the rows are filled only while it is set
    unsigned char SortFlag;
    unsigned char btZero[2];
    int           nRankId;    // -1 without an "ID"
    char          szName[128];
    int           nNameLength;
    char          szUnit[16];
    int           nNode;      // above 0: a group node of the list
};
static_assert(sizeof(KRankIndexNode) == 160, "KRankIndexNode");
static_assert(offsetof(KRankIndexNode, nRankId) == 4 && offsetof(KRankIndexNode, szName) == 8 &&
                  offsetof(KRankIndexNode, nNameLength) == 136 && offsetof(KRankIndexNode, szUnit) == 140 &&
                  offsetof(KRankIndexNode, nNode) == 156,
              "KRankIndexNode");

typedef KUiRankEntry KRankNode;

// Where the cache file's name takes its process id from (GetCurrentProcessId).
extern unsigned long (*g_pfnRankCacheProcessId)();

class KUiStrengthRank : public KWndWindow
{
public:
    enum { ROWS = 10, REQUEST_INTERVAL = 10000 };

    static KUiStrengthRank* OpenWindow();
    static KUiStrengthRank* OpenWindowWithoutIndex();
    // The count of the server's rankings; their values are not used, the kinds come from RankMap.ini.
    static void             UpdateIndexList(int nCount, const std::uint64_t* pValues, int nFlag);
    // The ranking id << 16 | the entry count, and the entries.
    static void             UpdateRankList(unsigned int uPacked, const KUiRankEntry* pEntries);
    static void             CloseWindow(int bDestroy);
    static KUiStrengthRank* GetIfVisible();
    static void             DeleteRankCache();
    // "\UserData\Temp\RANK_DATA_<process id>.ini"; false when it does not fit.
    static bool             GetCachePath(char* pszPath, int nSize);

    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Tick() override;

    // What the tests read.
    KWndList2*  GetIndexList() { return &m_IndexList; }
    KWndText32* GetRoleName(int nRow) { return &m_Rows[nRow].RoleName; }
    KWndText32* GetValueText(int nRow) { return &m_Rows[nRow].Value; }
    KWndButton* GetTranslife(int nRow) { return &m_Rows[nRow].Translife; }
    KWndButton* GetTrend(int nRow) { return &m_Rows[nRow].Sort; }
    KWndImage*  GetRankNumber(int nRow) { return &m_Rows[nRow].RankNumber; }
    KWndImage*  GetTenthDigit() { return &m_TenthDigit; }
    int         GetSelectedPosition() const { return m_nSelected; }

private:
    struct KRow
    {
        KWndImage  Box;
        KWndImage  RankNumber;
        KWndButton Faction;
        KWndText32 RoleName;
        KWndText32 Value;
        KWndButton Translife;
        KWndButton Sort;
    };

    KUiStrengthRank();
    static KUiStrengthRank* Create();
    void Initialize();
    void LoadScheme();
    void PlaceRows();
    void LoadIndexFromRankMap();
    void ResetRequestTimes(int nCount);
    void AddIndexEntries(int nCount, const std::uint64_t* pValues, int nFlag);
    void SelectIndex(int nIndex);
    void LoadRankData(int nRankId);
    void AddRankEntries(unsigned int uPacked, const KUiRankEntry* pEntries);
    void FillRankRows();
    void FillRow(KRow& row, const KRankNode& entry);
    void ShowSelection();
    void Clear();

    KWndLabeledButton m_BtnClose;
    KWndText32        m_Title;
    KWndList2         m_IndexList;
    KWndScrollBar     m_IndexScroll;
    KRow              m_Rows[ROWS];
    KWndImage         m_TenthDigit;

    KRankIndexNode*           m_pCurrent;
    int                       m_nSelected;
    std::vector<unsigned int> m_RequestTimes;

    static KUiStrengthRank*             s_pSelf;
    static KLinkStruct<KRankIndexNode>  s_IndexList;
    static KLinkStruct<KRankNode>       s_RankList;
    static bool                         s_bIndexDirty;
    static bool                         s_bRankDirty;
};
