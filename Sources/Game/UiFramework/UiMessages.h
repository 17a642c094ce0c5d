#pragma once

// The framework's own window messages. A window receives them, like the Windows input messages the
// window manager routes to it, through its WndProc; the sender calls the receiver's WndProc
// directly, so a message is handled before the sending call returns. Unless said otherwise a
// control sends to its parent with itself as wParam. Groups by origin: 1281 to 1300 framework, tip
// and object messages, 1381 to 1387 buttons, 1481 scroll bars, 1581 to 1585 edit boxes, 1681 to
// 1686 lists; the ids of these ranges not listed here are not used.
#include <cstdint>

enum UI_MESSAGE : unsigned int
{
    // A dialog to the window that opened it, as it closes: wParam the value the requester gave,
    // lParam the answer (the dialog's own meaning, such as an amount, -1 when cancelled).
    UIMSG_REQUEST_RESULT = 1281,
    // The pop-up menu to its owner: wParam the owner, lParam UiMenuSelectParam.
    UIMSG_MENU_SELECT = 1282,
    // The same for a choice with the right button or in an item's right-hand part.
    UIMSG_MENU_SELECT_ALT = 1283,
    // The window manager to the window the cursor enters or leaves (both parameters 0), and to that
    // window's parent (wParam the window).
    UIMSG_MOUSE_ENTER = 1286,
    UIMSG_MOUSE_LEAVE = 1287,
    UIMSG_CHILD_MOUSE_ENTER = 1288,
    UIMSG_CHILD_MOUSE_LEAVE = 1289,
    // The window manager to the window that gains the focus (wParam the previous focus window or 0)
    // and to the one that loses it (wParam the new focus window, 0 when the focus is dropped).
    UIMSG_SET_FOCUS = 1290,
    UIMSG_KILL_FOCUS = 1291,
    // The window manager to the window whose mouse capture is released or taken by another.
    UIMSG_CAPTURE_LOST = 1292,
    // A window's base WndProc on a right button down, to the parent: lParam the mouse lParam.
    UIMSG_RBUTTON_NOTIFY = 1294,
    // Object boxes and grids to their parent. Pick or drop: wParam the object picked up or 0,
    // lParam the drop place or 0. Click: wParam the KUiObject clicked or 0, lParam the box or
    // grid. Right click: wParam the KUiObject, lParam the box or grid.
    UIMSG_OBJECT_PICKDROP = 1297,
    UIMSG_OBJECT_CLICK = 1298,
    UIMSG_OBJECT_RCLICK = 1299,
    // A dragged window to its parent: lParam UiDragStepParam, 0 when the drag ended.
    UIMSG_WND_DRAGGED = 1300,

    // Buttons. Click (released over itself, or a check box toggled) and right click carry the
    // checked state in lParam (UI_BUTTON_CHECKED or 0); the others lParam 0.
    UIMSG_BUTTON_CLICK = 1381,
    UIMSG_BUTTON_DOWN = 1382,
    UIMSG_BUTTON_HOLD = 1384,
    UIMSG_BUTTON_OVER = 1385,
    UIMSG_BUTTON_DBLCLK = 1386,
    UIMSG_BUTTON_RCLICK = 1387,

    // A scroll bar's position changed: lParam the new position.
    UIMSG_SCROLL_POS = 1481,

    // Edit boxes: text changed (lParam 0); a key the edit does not consume (lParam the key code);
    // left and right clicks (lParam the mouse lParam); focus lost (lParam 0).
    UIMSG_EDIT_CHANGED = 1581,
    UIMSG_EDIT_SPECIAL_KEY = 1582,
    UIMSG_EDIT_LCLICK = 1583,
    UIMSG_EDIT_RCLICK = 1584,
    UIMSG_EDIT_KILL_FOCUS = 1585,

    // Lists: selection changed (lParam the new index, -1 for none); a message list's item clicked
    // (lParam the selection before the change); item double or right click (lParam the index);
    // the item under the cursor changed (lParam the index, -1 for none); a node list's item after
    // every left click (lParam the index).
    UIMSG_LIST_SEL_CHANGE = 1681,
    UIMSG_LIST_SEL_CHANGING = 1682,
    UIMSG_LIST_ITEM_DBLCLK = 1683,
    UIMSG_LIST_ITEM_RCLICK = 1684,
    UIMSG_LIST_HOVER_CHANGE = 1685,
    UIMSG_LIST_ITEM_OVER = 1686,
};

// The checked state in the lParam of UIMSG_BUTTON_CLICK and UIMSG_BUTTON_RCLICK.
const int UI_BUTTON_CHECKED = 0x200;
// The item id of a menu closed without a choice.
const int UI_MENU_NO_ITEM = 0xFFFF;

// UIMSG_MENU_SELECT's lParam: the owner's value in the high 16 bits, the item id in the low 16.
constexpr std::intptr_t UiMenuSelectParam(int nOwnerValue, int nItemId)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(nOwnerValue) << 16 |
                                     (static_cast<std::uint32_t>(nItemId) & 0xFFFF));
}
constexpr int UiMenuSelectItem(std::intptr_t lParam)
{
    return static_cast<int>(lParam & 0xFFFF);
}
constexpr int UiMenuSelectOwnerValue(std::intptr_t lParam)
{
    return static_cast<int>(static_cast<std::uint32_t>(lParam) >> 16);
}

// UIMSG_WND_DRAGGED's lParam: the step dx in the signed low 16 bits, dy in the signed high 16 bits.
constexpr std::intptr_t UiDragStepParam(int dx, int dy)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(dy) << 16 | (static_cast<std::uint32_t>(dx) & 0xFFFF));
}
constexpr int UiDragStepX(std::intptr_t lParam)
{
    return static_cast<std::int16_t>(lParam & 0xFFFF);
}
constexpr int UiDragStepY(std::intptr_t lParam)
{
    return static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
}

// The cursor position in the lParam of a mouse message: x in the low 16 bits, y in the high 16
// bits, both signed, so that a point left of or above the client area (a captured drag) stays
// negative.
constexpr int UiMouseX(std::intptr_t lParam)
{
    return UiDragStepX(lParam);
}
constexpr int UiMouseY(std::intptr_t lParam)
{
    return UiDragStepY(lParam);
}
// A mouse message's lParam for (x, y): the same packing as a drag step.
constexpr std::intptr_t UiMouseParam(int x, int y)
{
    return UiDragStepParam(x, y);
}
