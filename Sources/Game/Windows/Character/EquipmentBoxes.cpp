/*
 * Maps equipment box controls to item locations and asks the core to move items between a box and
 * the mouse. The two yes-or-no checks, on the UI status and on the map, are separate:
 * g_SwapEquipment consults neither, so its caller decides whether a move is allowed.
 */
#include "EquipmentBoxes.h"

#include <cstdint>

#include "AppShells.h"
#include "CoreOperations.h"
#include "KUiPlayerBaseInfo.h"
#include "KWndObjectBox.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
const int kMoveStatuses[] = {0, 5, 7, 8};
const int kFrozenMaps[] = {397, 710, 968};
}

int g_EquipBoxOf(const KWndObjectBox* pBoxes, const void* pControl)
{
    // A null control skips the loop and gives -1.
    for (int i = 0; pControl && i < EQUIP_BOX_COUNT; ++i)
        if (pControl == &pBoxes[i])
            return i;
    return -1;
}

KUiItemLocation g_EquipBoxLocation(const KWndObjectBox* pBoxes, int nBox)
{
    KUiObject object = {};
    pBoxes[nBox].GetBoxObject(&object);
    KUiItemLocation location = {};
    location.nGenre = object.nGenre;
    location.nId = object.nId;
    // The position comes from the table, not from the object in the box.
    location.nY = g_EquipBoxTable[nBox].nPosition;
    location.nWidth = object.nWidth;
    location.nHeight = object.nHeight;
    location.nContainer = UOC_EQUIPMENT;
    return location;
}

bool g_EquipMoveStatus(int nStatus)
{
    for (int nAllowed : kMoveStatuses)
        if (nStatus == nAllowed)
            return true;
    return false;
}

bool g_OnFrozenEquipmentMap()
{
    KUiPlayerBaseInfo info = {};
    g_pCoreShell->SceneOperation(SOP_PLAYER_BASE_INFO, &info, 0);
    for (int nFrozen : kFrozenMaps)
        if (info.nMapId == nFrozen)
            return true;
    return false;
}

void g_SwapEquipment(const KUiItemLocation& box)
{
    KUiObject held = {};
    const bool bHeld = g_GetHeldObject(&held) != 0;
    // Starting from the box's location keeps its position and container; only the object's
    // identity and size are replaced.
    KUiItemLocation drop = box;
    drop.nGenre = held.nGenre;
    drop.nId = held.nId;
    drop.nWidth = held.nWidth;
    drop.nHeight = held.nHeight;
    // A zero argument marks the absent side. Both pointers refer to storage that is only
    // guaranteed during this call.
    g_pCoreShell->OperationRequest(COP_MOVE_ITEM, box.nGenre != UOG_NONE ? reinterpret_cast<intptr_t>(&box) : 0,
                                   bHeld ? reinterpret_cast<intptr_t>(&drop) : 0, 0);
}
