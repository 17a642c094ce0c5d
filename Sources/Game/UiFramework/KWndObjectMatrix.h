#pragma once

// A grid of cells in which objects of several cells each lie side by side (bag, storage chest,
// trade side, shop page). The core places them; the grid draws them, colours them by the core's
// answers, shows where a held object would land and turns clicks into pick, put, swap, click and
// right-click notifications to the parent.
#include <vector>

#include "KUiObject.h"
#include "KWndObjectBox.h"

class KWndObjectMatrix : public KWndWindow
{
public:
    KWndObjectMatrix();
    ~KWndObjectMatrix() override;

    // The window keys, then "HUnits", "VUnits", "HaveBgColor", "AcceptFree" and "UnitBorder".
    int  Init(KIniFile* pIni, const char* pszSection) override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;
    // After each object is drawn, with its rectangle inside the border.
    virtual void PaintObjectExtra(const KUiObject& object, int x, int y, int nWidth, int nHeight);   // 13

    // Appends the records of a genre other than 0; 0 when there is none to add.
    int  AddObjects(const KUiObject* pObjects, int nCount);
    // The first object whose top-left cell is the record's; 0 when none is.
    int  RemoveObject(const KUiObject* pObject);
    void Clear();
    int  GetObjectAt(KUiObject* pOut, int x, int y) const;
    int  GetObjectByIndex(KUiObject* pOut, int nIndex) const;
    int  GetObjectCount() const { return int(m_Objects.size()); }
    // Null for an index out of range.
    const KUiObject* ObjectPtrByIndex(int nIndex) const;
    // The pick notification for the object under the screen point, as a plain left click sends it.
    void PickObjectAt(int x, int y);
    // 1 when the cell rectangle overlaps at most one object, which *pOut gets (genre 0 for none).
    int  FindSingleOverlap(int nLeft, int nTop, int nWidth, int nHeight, KUiObject* pOut) const;
    // The first object (in order) whose cells hold the screen point; -1 for none.
    int  ObjectIndexAt(int x, int y) const;
    void EnablePickPut(bool bEnable);
    void EnableDropHint(bool bEnable);
    void EnableHover(bool bEnable);
    void SetContainerId(int nId) { m_nContainerId = nId; }
    // Where the held object would go under the screen point: the hint in test mode, else the put
    // request. 1 when a place was found.
    int  PlaceHeldObject(int x, int y, bool bTestOnly);
    void Clone(KWndObjectMatrix* pTo) const;

    // The drop hint: a cell rectangle, or the one object a put would swap out.
    enum HINT
    {
        HINT_NONE,
        HINT_RECT,
        HINT_SWAP,
    };
    HINT GetHint(int* pRect) const;

private:
    struct CellRect
    {
        int left, top, right, bottom;
    };
    void ClearHint() { m_Hint = HINT_NONE; }
    // The objects that overlap the rectangle, counted up to two; *pOne the first.
    int  Overlaps(const CellRect& rect, int* pOne) const;
    void SendPut(const CellRect& rect, int nOverlapped);
    void OnLeftDown(int x, int y);
    void SendPick(int nIndex);
    unsigned int ObjectColor(int nIndex) const;

    int                    m_nHUnits;
    int                    m_nVUnits;
    int                    m_nCellWidth;
    int                    m_nBorder;
    int                    m_nCellHeight;
    std::vector<KUiObject> m_Objects;
    int                    m_nHover;
    HINT                   m_Hint;
    CellRect               m_HintRect;
    int                    m_nHintObject;
    int                    m_nContainerId;
};
