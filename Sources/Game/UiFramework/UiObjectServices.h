#pragma once

// What object boxes and grids share: the colours behind objects, each with a transparency level
// 0..31 in its top byte (0 opaque), loaded with a scheme; and the item a grid linked into the
// chat line, one per line until the chat bar sends it.
class KIniFile;

struct KUiObjectColors
{
    unsigned int uNormal;
    unsigned int uNotUseable;
    unsigned int uSpecial;
    unsigned int uMouseOver;
    unsigned int uPutdown;
    unsigned int uPriceMarked;   // 0: none
};

extern KUiObjectColors g_ObjectColors;

// Section "ObjContColor" of the scheme's "UiPubLicSetting.ini": "Alpha" (0..255, the level is
// Alpha / 8) and the six colours. A null file changes nothing.
void g_LoadObjectContainerColors(KIniFile* pIni);
// 0 lets the next Ctrl+click of a grid link an item.
void g_SetChatLinkItemId(int nItemId);
int  g_GetChatLinkItemId();

// The object's own place for the pick and drop notification.
class KWndWindow;
struct KUiObjectPlace
{
    KWndWindow* pControl;
    int         nIsBox;   // 1 an object box, 0 a grid
    int         x;        // the top-left cell in a grid; the screen point of a free grid
    int         y;
};
