#pragma once

// The chat emotes: the table of "\Ui\FaceDetail.ini" (a shortcut text and a tip for each inline
// picture), the pop-up grid next to the chat input that hands the chosen emote to its owner, and
// the conversion that turns the shortcuts of an outgoing chat line into picture tags. Main thread
// only.
#include <cstdint>

#include "KWndButton.h"
#include "KWndImage.h"

struct KFaceEntry
{
    char  szText[32];
    char  szTip[32];
    short nPicId;
};

class KUiFaceSelector : public KWndImage
{
public:
    static void LoadFaceList();
    static void ReleaseFaceList();
    static int  GetFaceCount();
    static const KFaceEntry* GetFace(int nIndex);
    // Whether the inline picture belongs to the emote table.
    static bool IsEmotePicture(int nPicId);

    // The owner gets UIMSG_REQUEST_RESULT with the value and the chosen KFaceEntry.
    static KUiFaceSelector* OpenWindow(KWndWindow* pOwner, std::intptr_t nValue);
    static void CloseWindow(bool bDestroy);
    static KUiFaceSelector* GetIfVisible();

    // Copies the text with every emote shortcut turned into its "<pic=N>" tag, CR LF and a lone CR
    // into LF, and other control bytes dropped. Writes at most nSize - 1 bytes and a terminator,
    // never a tag in part; returns the length written, 0 without a destination or text, with a
    // size below 1 or a negative length.
    static int ConvertEmoteText(char* pszDest, int nSize, const char* pszText, int nLength);
    // The emotes of a page (two cells hold the page buttons) and the last page's index; a grid of
    // two cells or fewer holds none.
    static void CountPages(int nRows, int nColumns, int nCount, int* pPerPage, int* pLastPage);

    ~KUiFaceSelector() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;
    void Show() override;
    void Hide() override;

    // The emote index under the screen point, -1 for none.
    int HitTest(int x, int y) const;
    int GetPerPage() const { return m_nPerPage; }
    int GetLastPage() const { return m_nLastPage; }
    int GetCurrentPage() const { return m_nPage; }

private:
    KUiFaceSelector();
    void LoadScheme();
    void UpdateHover(int x, int y);
    void Choose(int x, int y);

    static KUiFaceSelector* m_pSelf;

    KWndButton   m_BtnPrev;
    KWndButton   m_BtnNext;
    int          m_nColumns;
    int          m_nRows;
    int          m_nCellWidth;
    int          m_nCellHeight;
    int          m_nIndentH;
    int          m_nIndentV;
    unsigned int m_uBgColor;
    unsigned int m_uOverColor;
    unsigned int m_uBorderColor;
    int          m_nPerPage;
    int          m_nLastPage;
    int          m_nPage;
    int          m_nHover;
    KWndWindow*  m_pOwner;
    std::intptr_t m_nOwnerValue;
};
