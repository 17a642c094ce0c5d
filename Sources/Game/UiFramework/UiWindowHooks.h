#pragma once

// What the controls ask of windows that live above the framework: the chat bar that takes item
// links, the HUD's bar of name buttons over chat lines, and the pop-up of a linked item. Each
// window fills its entries when it is created; an entry still empty is not called.

const int UI_LINK_TEXT_SIZE = 512;

// An item link carried by a chat message: the core's link data (comma-separated integers; empty
// for none), and where the message's name button sits: 2 x column pixels right, width in
// half-font units, on the 1-based line of the message.
struct KUiLinkRecord
{
    char szLink[UI_LINK_TEXT_SIZE];
    int  nColumn;
    int  nWidth;
    int  nLine;
};
static_assert(sizeof(KUiLinkRecord) == 524, "KUiLinkRecord");

struct KUiWindowHooks
{
    // The chat bar inserts a link to the item into its input line (KUiPlayerBar::InsertItemLink).
    void (*pfnInsertItemLink)(int nItemId);
    // The name-button bar (KUiPlayerControlBar): every button parked and hidden; slot 0..119 gets
    // a message's link record; slot 0..119 placed at a screen point, (-300, 0) out of view.
    void (*pfnHideAllNameButtons)();
    void (*pfnSetNameButton)(int nSlot, const KUiLinkRecord* pLink);
    void (*pfnMoveNameButton)(int nSlot, int x, int y);
    // The linked item's pop-up (KUiChatItem): visible now; closed (destroyed with the flag);
    // opened for a preview item of the core.
    bool (*pfnIsChatItemVisible)();
    void (*pfnCloseChatItem)(int bDestroy);
    void (*pfnOpenChatItem)(int nItemIndex);
};

extern KUiWindowHooks g_UiWindowHooks;
