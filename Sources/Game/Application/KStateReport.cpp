/*
 * Writes a text snapshot of what the game shows, for a program outside it to read. Start switches
 * the report on by an environment variable and fixes the file names; Update is called on each main
 * loop pass and lets Write run at intervals. Write walks kLines, whose functions append values to
 * a Lines, and puts the row's key before each value. The facts come from visible windows, the
 * pop-up menu, the login data and, once in game, the core shell.
 */
#include "KStateReport.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Activity/KUiMocNap.h"
#include "AppShells.h"
#include "AutoPlay/KUiAutoPlay.h"
#include "Character/KUiDongHanh.h"
#include "Character/KUiLifeSkill.h"
#include "Character/KUiParadeItem.h"
#include "Character/KUiReviewNpc.h"
#include "Character/KUiSkills.h"
#include "Character/KUiSkin.h"
#include "Character/KUiStatus.h"
#include "Chat/KUiSysMsgCentre.h"
#include "CoreOperations.h"
#include "Dialogs/KUiGetMoney.h"
#include "Dialogs/KUiGetString.h"
#include "Dialogs/KUiInformation.h"
#include "Dialogs/KUiInformation1.h"
#include "Dialogs/KUiMsgSel.h"
#include "Dialogs/KUiNotiInfo.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "Hud/KUiHeaderControlBar.h"
#include "Hud/KUiMiniSkill.h"
#include "Hud/KUiPlayerBar.h"
#include "Hud/KUiSkillTree.h"
#include "Hud/UiNpcBar.h"
#include "Items/KUiBreakItem.h"
#include "Items/KUiCrafting.h"
#include "Items/KUiItem.h"
#include "Items/KUiStoreBox.h"
#include "Items/KUiTrembleItem.h"
#include "KLogin.h"
#include "KUiObject.h"
#include "KUiSceneInfo.h"
#include "Login/KUiConnectInfo.h"
#include "Login/KUiInit.h"
#include "Login/KUiLogin.h"
#include "Login/KUiProgressBarLoading.h"
#include "Login/KUiSelPlayer.h"
#include "Maps/KUiCaveList.h"
#include "Maps/KUiMiniMap.h"
#include "Maps/KUiWorldmap.h"
#include "News/KUiRankData.h"
#include "News/KUiRankLienTram.h"
#include "News/KUiStrengthRank.h"
#include "Options/KUiESCDlg.h"
#include "PopupMenu.h"
#include "Quests/KUiMissionNote.h"
#include "Quests/KUiTaskNote.h"
#include "Quests/UiNotiQuest.h"
#include "Social/KUiChatCentre.h"
#include "Social/KUiSelPlayerNearby.h"
#include "Social/KUiTeamManage.h"
#include "Social/KUiTeamManageBar.h"
#include "Social/KUiTongManager.h"
#include "Tcvn3Text.h"
#include "Trade/KUiChatItem.h"
#include "Trade/KUiShop.h"
#include "Trade/KUiShopOnline.h"
#include "Trade/KUiShoppingCart.h"
#include "Trade/KUiSuperShop.h"
#include "Trade/KUiShowQR.h"
#include "Trade/KUiTrade.h"
#include "Trade/KUiTradeConfirm.h"
#include "UiShell.h"
#include "iCoreShell.h"

namespace
{
// The least time between two reports; a pass that comes sooner writes nothing.
const unsigned kEveryMs = 200;
// Sizes the bag array in Items, is passed to the core with it and bounds the loop over it.
const int kBagCapacity = 128;

bool s_bOn = false;
unsigned long s_uLast = 0;
// Start lets in a temp path of at most 259 characters, and the file name adds at most 23 and a
// terminator, so 283 of the 292 places are used.
wchar_t s_szFile[MAX_PATH + 32] = {};
wchar_t s_szScratch[MAX_PATH + 32] = {};

typedef std::vector<std::string> Lines;

// The game's TCVN3 texts as UTF-8, for a reader on the build machine.
std::string Utf8(const char* pszTcvn3)
{
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pszTcvn3); *p; ++p)
    {
        // Bytes below 0x80 stand for themselves; a higher byte that the letter table does not know
        // stays a question mark.
        char32_t code = *p < 0x80 ? *p : U'?';
        for (const tcvn3::Letter& letter : tcvn3::kLetters)
            if (*p >= 0x80 && letter.byte == *p)
                code = letter.code;
        // Standard UTF-8 by size of the code: 0x111 becomes C4 91 and 0x1EA1 becomes E1 BA A1.
        // Three bytes reach 0xFFFF, so the letter table must hold no code beyond that.
        if (code < 0x80)
            out += static_cast<char>(code);
        else if (code < 0x800)
            out += {static_cast<char>(0xC0 | code >> 6), static_cast<char>(0x80 | (code & 0x3F))};
        else
            out += {static_cast<char>(0xE0 | code >> 12), static_cast<char>(0x80 | (code >> 6 & 0x3F)),
                    static_cast<char>(0x80 | (code & 0x3F))};
    }
    return out;
}

// Gives "x y width height" with single blanks, the common tail of the window, icon and role rows.
std::string Rect(const KWndWindow& window)
{
    int x = 0, y = 0, w = 0, h = 0;
    window.GetAbsolutePos(&x, &y);
    window.GetSize(&w, &h);
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " + std::to_string(h);
}

// Gives the GetIfVisible of each window class one common function type, so that kWindows can hold
// them all. T has to derive from KWndWindow; a hidden window gives null.
template <class T>
const KWndWindow* Shown()
{
    return T::GetIfVisible();
}

const KWndWindow* MessageCentre()
{
    // An open centre may still be hidden, so visibility is tested separately.
    const KUiSysMsgCentre* pCentre = KUiSysMsgCentre::GetIfOpen();
    return pCentre && pCentre->IsVisible() ? pCentre : nullptr;
}

// The accept button of the question box, while the message centre waits for its answer.
const KWndWindow* QuestionAccept()
{
    const KUiSysMsgCentre* pCentre = KUiSysMsgCentre::GetIfOpen();
    // Both conditions are needed: a visible question box without a waiting answer in the centre
    // gives no row, nor does a waiting answer without the box.
    if (!pCentre || !pCentre->HasWaitingAnswer() || !KUiInformation1::Instance().IsVisible())
        return nullptr;
    return &KUiInformation1::Instance().GetButton(0);
}

// "<kind> x y width height" of each icon of the message centre that has landed with a message, by
// the kind of its first message: a click elsewhere in the centre's row reaches the world.
void MessageIcons(Lines& out)
{
    // MessageCentre makes the visibility test but returns the base class, so the typed pointer is
    // fetched again. When it is null, the loop condition ends at once.
    const KUiSysMsgCentre* pCentre = MessageCentre() ? KUiSysMsgCentre::GetIfOpen() : nullptr;
    // The kind is read from message 0 without a test, so a counted group must hold at least one
    // message.
    for (int p = 0; pCentre && p < pCentre->GetGroupCount(); ++p)
        out.push_back(std::to_string(pCentre->GetGroupMessage(p, 0)->btKind) + " " + Rect(pCentre->GetIcon(p)));
}

// pszName is the word the outside reader looks for, so renaming it breaks that reader; pfnShown
// gives the window, or null to leave the row out.
struct KShownWindow
{
    const char* pszName;
    const KWndWindow* (*pfnShown)();
};

// The order here is the order of the rows in the report. The last but few entries with functions
// of their own need a condition that GetIfVisible alone does not express.
const KShownWindow kWindows[] = {
    {"init", &Shown<KUiInit>},
    {"login", &Shown<KUiLogin>},
    {"connect", &Shown<KUiConnectInfo>},
    {"roles", &Shown<KUiSelPlayer>},
    {"loading", &Shown<KUiProgressBarLoading>},
    {"message", &Shown<KUiInformation>},
    {"escape", &Shown<KUiESCDlg>},
    {"dialog", &Shown<KUiMsgSel>},
    {"player-bar", &Shown<KUiPlayerBar>},
    {"header-bar", &Shown<KUiHeaderControlBar>},
    {"target-bar", &Shown<UiNpcBar>},
    {"buff-bar", &Shown<KUiMiniSkill>},
    {"skill-picker", &Shown<KUiSkillTree>},
    {"status", &Shown<KUiStatus>},
    {"skills", &Shown<KUiSkills>},
    {"skin", &Shown<KUiSkin>},
    {"lifeskill", &Shown<KUiLifeSkill>},
    {"tasknote", &Shown<KUiTaskNote>},
    {"mission-note", &Shown<KUiMissionNote>},
    {"noti-quest", &Shown<UiNotiQuest>},
    {"bag", &Shown<KUiItem>},
    {"split", &Shown<KUiBreakItem>},
    {"store-box", &Shown<KUiStoreBox>},
    {"mini-map", &Shown<KUiMiniMap>},
    {"world-map", &Shown<KUiWorldmap>},
    {"cave-map", &Shown<KUiCaveList>},
    {"text-input", &Shown<KUiGetString>},
    {"companion", &Shown<KUiDongHanh>},
    {"equipment-view", &Shown<KUiParadeItem>},
    {"nearby", &Shown<KUiSelPlayerNearby>},
    {"shop", &Shown<KUiShop>},
    {"trade-confirm", &Shown<KUiTradeConfirm>},
    {"market", &Shown<KUiShopOnline>},
    {"premium-shop", &Shown<KUiSuperShop>},
    {"cart", &Shown<KUiShoppingCart>},
    {"chat-item", &Shown<KUiChatItem>},
    {"money-input", &Shown<KUiGetMoney>},
    {"crafting", &Shown<KUiCrafting>},
    {"gem-assembly", &Shown<KUiTrembleItem>},
    {"review-npc", &Shown<KUiReviewNpc>},
    {"tong", &Shown<KUiTongManager>},
    {"activity-hub", &Shown<KUiMocNap>},
    {"auto-play", &Shown<KUiAutoPlay>},
    {"friends", &Shown<KUiChatCentre>},
    {"notice", &Shown<KUiNotiInfo>},
    {"show-qr", &Shown<KUiShowQR>},
    {"team", &Shown<KUiTeamManage>},
    {"team-bar", &Shown<KUiTeamManageBar>},
    {"trade", &Shown<KUiTrade>},
    {"message-centre", &MessageCentre},
    {"question-accept", &QuestionAccept},
    {"ranking", &Shown<KUiStrengthRank>},
    {"scoreboard", &Shown<KUiRankData>},
    {"kill-streak", &Shown<KUiRankLienTram>},
};

// "<name> x y width height" of each window of the table that is shown.
void Windows(Lines& out)
{
    // Each function is asked afresh for every report. A bag at 100,80 of 320 by 400 gives "bag 100
    // 80 320 400", which Write turns into "window bag 100 80 320 400".
    for (const KShownWindow& window : kWindows)
        if (const KWndWindow* pShown = window.pfnShown())
            out.push_back(std::string(window.pszName) + " " + Rect(*pShown));
}

std::string TextOf(const KWndText& text)
{
    // Starts empty, so a control that writes nothing into it gives an empty text.
    char sz[256] = "";
    text.GetText(sz, sizeof sz);
    return Utf8(sz);
}

// The automatic-play window's storage position ("auto-play-storage", its button's label) and the
// names of its party list ("auto-play-party", one a row).
void AutoPlayTexts(Lines& out)
{
    KUiAutoPlay* pAuto = KUiAutoPlay::GetIfVisible();
    if (!pAuto)
        return;
    char szLabel[WNDLBTN_LABEL_SIZE] = "";
    pAuto->GetRecovery()->GetStoragePosButton()->GetLabel(szLabel, sizeof szLabel);
    out.push_back("auto-play-storage " + Utf8(szLabel));
    KWndList2& names = *pAuto->GetTeam()->GetNameList();
    for (int i = 0; i < names.GetCount(); ++i)
    {
        // Declared inside the loop so that a row that yields no text cannot repeat the name before
        // it.
        char szName[64] = "";
        names.GetItemText(i, szName, sizeof szName);
        out.push_back("auto-play-party " + Utf8(szName));
    }
}

// "<window> <text>" of the windows that show a text: the connect dialog's line, the status
// window's name, level and free points, the target bar's name and life, the buff bar's shown
// times, the guild manager's guild and master ("tong") and its list lines ("tong-line", one blank
// between words), the notice, the payment QR's countdown, the team bar's names ("team-bar-row", one
// a shown row), the trade window's money offered by each side, the automatic-play window's storage
// position and party names, the message box's lines (blanks trimmed, one space between them).
void Texts(Lines& out)
{
    AutoPlayTexts(out);
    if (const UiNpcBar* pTarget = UiNpcBar::GetIfVisible())
        out.push_back("target-bar " + TextOf(pTarget->GetNameText()) + " " + TextOf(pTarget->GetLifeText()));
    if (KUiMiniSkill* pBuffs = KUiMiniSkill::GetIfVisible())
    {
        std::string times;
        // Stops at the first slot with id 0, so shown buffs are expected to fill the slots from
        // the front. Each time brings its own leading blank, and without buffs the row is just
        // "buff-bar".
        for (int i = 0; i < KUiMiniSkill::SLOT_COUNT && pBuffs->GetShownId(i); ++i)
            times += " " + TextOf(pBuffs->GetTime(i));
        out.push_back("buff-bar" + times);
    }
    if (KUiStatus* pStatus = KUiStatus::GetIfVisible())
        out.push_back("status " + TextOf(*pStatus->GetText(KUiStatus::T_NAME)) + " " +
                      TextOf(*pStatus->GetText(KUiStatus::T_LEVEL)) + " " +
                      TextOf(*pStatus->GetBaseInfoPage()->GetText(KUiPageBaseInfo::T_REMAIN_POINT)));
    if (KUiParadeItem* pView = KUiParadeItem::GetIfVisible())
        out.push_back("equipment-view " + TextOf(*pView->GetText(KUiParadeItem::T_NAME)));
    if (KUiTongManager* pTong = KUiTongManager::GetIfVisible())
    {
        // The controls are found by name and cast without a test, so both names must belong to
        // text controls of the guild window.
        out.push_back("tong " + TextOf(*static_cast<KWndText*>(pTong->GetControl("TextTongName"))) + " " +
                      TextOf(*static_cast<KWndText*>(pTong->GetControl("TextMasterName"))));
        KWndList2& list = pTong->GetList();
        for (int i = 0; i < list.GetCount(); ++i)
        {
            char szLine[256] = "";
            list.GetItemText(i, szLine, sizeof szLine);
            std::string line;
            // A blank is kept only after a character that is not one, which drops leading blanks
            // and shortens runs; at most one is left at the end, and the test below removes it. "
            // a   b " becomes "a b".
            for (const char* p = szLine; *p; ++p)
                if (*p != ' ' || (!line.empty() && line.back() != ' '))
                    line += *p;
            if (!line.empty() && line.back() == ' ')
                line.pop_back();
            out.push_back("tong-line " + Utf8(line.c_str()));
        }
    }
    if (const KUiConnectInfo* pConnect = KUiConnectInfo::GetIfVisible())
        out.push_back("connect " + Utf8(pConnect->GetInfoText()));
    if (KUiNotiInfo* pNotice = KUiNotiInfo::GetIfVisible())
        out.push_back("notice " + TextOf(*pNotice->GetTitle()));
    if (KUiShowQR* pQr = KUiShowQR::GetIfVisible())
        out.push_back("show-qr " + TextOf(pQr->GetCountdown()));
    if (KUiTeamManageBar* pBar = KUiTeamManageBar::GetIfVisible())
        for (int i = 0; i < TEAM_BAR_ROWS; ++i)
            if (pBar->GetRow(i)->RoleName.IsVisible())
                out.push_back("team-bar-row " + TextOf(pBar->GetRow(i)->RoleName));
    if (KUiTrade* pTrade = KUiTrade::GetIfVisible())
    {
        char szOffer[40] = "";
        pTrade->GetSelfMoney()->GetText(szOffer, sizeof szOffer, true);
        out.push_back("trade-self-money " + Utf8(szOffer));
        out.push_back("trade-other-money " + TextOf(*pTrade->GetOtherMoney()));
    }
    // The message box comes last because its absence returns from the whole function; a text added
    // below this point would be reported only while the box is shown.
    KUiInformation* pBox = KUiInformation::GetIfVisible();
    if (!pBox)
        return;
    KWndMessageListBox& content = pBox->GetContent();
    std::string text;
    char szLine[512];
    for (int i = 0; i < content.GetMessageCount(); ++i)
    {
        content.GetOneMessage(i, szLine, sizeof szLine, true);
        std::string line = szLine;
        const size_t first = line.find_first_not_of(' '), last = line.find_last_not_of(' ');
        // A line of blanks alone has no first character and is left out. The lines " Hello ", "  "
        // and "world" give "Hello world".
        if (first != std::string::npos)
            text += (text.empty() ? "" : " ") + line.substr(first, last - first + 1);
    }
    out.push_back("message " + Utf8(text.c_str()));
}

// "tasknote <mission> <history lines>" of the shown notebook (mission -1: none), "mission-note
// <title>" of the shown mission note.
void Quests(Lines& out)
{
    // Notebook and mission note are tested independently, so both rows can appear in one report.
    if (KUiTaskNote* pNotebook = KUiTaskNote::GetIfVisible())
        out.push_back("tasknote " + std::to_string(pNotebook->GetSelectedMission()) + " " +
                      std::to_string(pNotebook->GetHistory()->GetMessageCount()));
    if (KUiMissionNote* pNote = KUiMissionNote::GetIfVisible())
    {
        char szTitle[64] = "";
        pNote->GetTitle()->GetText(szTitle, sizeof szTitle);
        out.push_back("mission-note " + Utf8(szTitle));
    }
}

// "<index> x y width height <text>" of each item of the open pop-up menu.
void Menu(Lines& out)
{
    const KPopupMenuData* pMenu = g_GetPopupMenu();
    // With no menu open the pointer is null and the loop does not start.
    for (int i = 0; pMenu && i < pMenu->nNumItem; ++i)
    {
        const KPopupMenuItem& item = pMenu->Items[i];
        // The text may fill its array without a terminator; strnlen stays inside the array, and
        // the copy gives Utf8 the terminator it walks to.
        const std::string text(item.szText, strnlen(item.szText, sizeof item.szText));
        // The items lie below one another at equal height: with nY 200 and a height of 20, item 3
        // starts at 260.
        out.push_back(std::to_string(i) + " " + std::to_string(pMenu->nX) + " " +
                      std::to_string(pMenu->nY + i * pMenu->nItemHeight) + " " + std::to_string(pMenu->nItemWidth) +
                      " " + std::to_string(pMenu->nItemHeight) + " " + Utf8(text.c_str()));
    }
}

// "<index> <name> x y width height" of each role the role window offers.
void Roles(Lines& out)
{
    const KUiSelPlayer* pRoles = KUiSelPlayer::GetIfVisible();
    for (int i = 0; pRoles && i < pRoles->GetRoleCount(); ++i)
    {
        // Cleared for each role, so that a query that fills nothing gives an empty name and not
        // the previous role's.
        KLoginRoleInfo role = {};
        g_Login.GetRoleInfo(i, &role);
        // Bounded like the menu text, for a name that fills its whole array.
        const std::string name(role.Name, strnlen(role.Name, sizeof role.Name));
        out.push_back(std::to_string(i) + " " + Utf8(name.c_str()) + " " + Rect(pRoles->GetRolePreview(i)));
    }
}

// Guards the core queries below. The core is null before GameInit makes it and after GameExit, and
// the state test keeps the login screens from reporting a player.
bool InGame()
{
    return g_pCoreShell && UiGetState() == UIS_IN_GAME;
}

void Place(Lines& out)
{
    KUiSceneInfo info = {};
    // InGame stands first so that the core is not reached through a null pointer; a negative
    // answer gives no place row.
    if (!InGame() || g_pCoreShell->SceneOperation(SOP_PLACE_MAP_HEAD, &info, 0) < 0)
        return;
    // Utf8 reads up to a zero byte, so the last place is made one whatever the core filled in.
    info.szPlaceName[sizeof info.szPlaceName - 1] = 0;
    out.push_back(std::to_string(info.nPlaceId) + " " + std::to_string(info.nX) + " " + std::to_string(info.nY) +
                  " " + Utf8(info.szPlaceName));
}

// "now/most" of the player's life, mana and stamina.
void Gauges(Lines& out, int KUiPlayerRuntimeInfo::*pnNow, int KUiPlayerRuntimeInfo::*pnMost)
{
    // The caller picks the two fields by pointer to member, so life, mana and stamina share this
    // one query; 80 of 120 gives "80/120". The record starts zeroed, so an unanswered query reads
    // "0/0".
    KUiPlayerRuntimeInfo info = {};
    if (!InGame())
        return;
    g_pCoreShell->GetGameData(GDC_PLAYER_RUNTIME, &info, 0, 0);
    out.push_back(std::to_string(info.*pnNow) + "/" + std::to_string(info.*pnMost));
}

void Life(Lines& out)
{
    Gauges(out, &KUiPlayerRuntimeInfo::nLife, &KUiPlayerRuntimeInfo::nLifeMax);
}

void Mana(Lines& out)
{
    Gauges(out, &KUiPlayerRuntimeInfo::nMana, &KUiPlayerRuntimeInfo::nManaMax);
}

void Stamina(Lines& out)
{
    Gauges(out, &KUiPlayerRuntimeInfo::nStamina, &KUiPlayerRuntimeInfo::nStaminaMax);
}

void Money(Lines& out)
{
    // The query gets an array of two, though the row uses only the first value.
    int anMoneyAndLevel[2] = {};
    if (!InGame())
        return;
    g_pCoreShell->GetGameData(GDC_MONEY_AND_LEVEL, anMoneyAndLevel, 0, 0);
    out.push_back(std::to_string(anMoneyAndLevel[0]));
}

void LeftSkill(Lines& out)
{
    KUiShortcutSet set = {};
    if (!InGame())
        return;
    g_pCoreShell->GetGameData(GDC_SHORTCUTS, &set, 0, 0);
    // The whole shortcut set is fetched for the id of this one cell.
    out.push_back(std::to_string(set.Cells[UI_SHORTCUT_LEFT_SKILL].nId));
}

// Uses the core without a test, so the caller must have asked InGame first, as Items does. The
// stack is added only above 1, so five pieces end in " x5" and a single one has no suffix.
std::string ItemName(int nIndex)
{
    char szName[GDC_ITEM_NAME_SIZE] = {};
    g_pCoreShell->GetGameData(GDC_ITEM_NAME, szName, nIndex, 0);
    const int nStack = g_pCoreShell->GetGameData(GDC_STACK_COUNT, nullptr, nIndex, 0);
    return Utf8(szName) + (nStack > 1 ? " x" + std::to_string(nStack) : "");
}

// "worn <name>" for each thing worn, "bag x,y <name> [x<stack>]" for each in the bag.
void Items(Lines& out)
{
    if (!InGame())
        return;
    KUiObjectEntry worn[GDC_EQUIPMENT_COUNT] = {};
    g_pCoreShell->GetGameData(GDC_EQUIPMENT, worn, 0, 0);
    // The whole array is walked, since the answer's count is not used here; entries of another
    // genre than item are skipped.
    for (const KUiObjectEntry& entry : worn)
        if (entry.nGenre == UOG_ITEM)
            out.push_back("worn " + ItemName(entry.nId));
    KUiObjectEntry bag[kBagCapacity] = {};
    const int nCount = g_pCoreShell->GetGameData(GDC_BAG_ITEMS, bag, kBagCapacity, 0);
    // The second bound keeps the loop inside the array should the core return a count above its
    // size; a zero or negative count gives no bag rows.
    for (int i = 0; i < nCount && i < kBagCapacity; ++i)
        if (bag[i].nGenre == UOG_ITEM)
            out.push_back("bag " + std::to_string(bag[i].nX) + "," + std::to_string(bag[i].nY) + " " +
                          ItemName(bag[i].nId));
}

// The report's lines: a key and what gives its values (none: no line). A new fact is one row.
struct KStateLine
{
    // The first word of each line this row produces, and so part of the format the reader depends
    // on.
    const char* pszKey;
    void (*pfnValues)(Lines& out);
};

// The order here is the order in the file. The functions share no state, so a row can be moved or
// added without touching the others.
const KStateLine kLines[] = {
    {"window", &Windows},
    {"text", &Texts},
    {"quest", &Quests},
    {"menu", &Menu},
    {"message-icon", &MessageIcons},
    {"role", &Roles},
    {"place", &Place},
    {"life", &Life},
    {"mana", &Mana},
    {"stamina", &Stamina},
    {"money", &Money},
    {"left-skill", &LeftSkill},
    {"item", &Items},
};

void Write()
{
    // This line is there even when nothing else is, so a reader can tell a new report from one it
    // has already seen.
    std::string text = "tick " + std::to_string(GetTickCount()) + "\n";
    for (const KStateLine& line : kLines)
    {
        // Made new for each row, so values of the row before are not repeated under another key.
        Lines values;
        line.pfnValues(values);
        // Each value becomes one line, so a value must not contain a line break itself.
        for (const std::string& value : values)
            text += std::string(line.pszKey) + " " + value + "\n";
    }
    // A reader never sees half a file: the whole of it is written beside it and moved over it.
    FILE* pFile = _wfopen(s_szScratch, L"wb");
    // When the scratch file cannot be opened this report is skipped and the previous one stays in
    // place until the next try.
    if (!pFile)
        return;
    const bool bWritten = std::fwrite(text.data(), 1, text.size(), pFile) == text.size();
    std::fclose(pFile);
    // A short write, on a full disk for instance, leaves the previous report standing. The replace
    // flag is needed because the target exists from the second report on.
    if (bWritten)
        MoveFileExW(s_szScratch, s_szFile, MOVEFILE_REPLACE_EXISTING);
}
}

void KStateReport::Start()
{
    char szValue[8] = {};
    // The length leaves out the terminator, so exactly "1" gives 1; an unset variable gives 0 and
    // "10" gives 2, and both leave the report off.
    const DWORD uLength = GetEnvironmentVariableA("TQ_STATE_REPORT", szValue, sizeof szValue);
    wchar_t szTemp[MAX_PATH + 1];
    const DWORD uTemp = GetTempPathW(MAX_PATH + 1, szTemp);
    // A temp path length of 0 means failure, and a longer path than this would not have been
    // stored whole.
    if (uLength != 1 || szValue[0] != '1' || uTemp < 1 || uTemp > MAX_PATH - 1)
        return;
    const unsigned long uProcess = GetCurrentProcessId();
    // The process id keeps two running games from writing over each other's report. Scratch and
    // report share a folder, so the move in Write is a rename and not a copy.
    std::swprintf(s_szFile, sizeof s_szFile / sizeof s_szFile[0], L"%lsTQ-state-%lu.txt", szTemp, uProcess);
    std::swprintf(s_szScratch, sizeof s_szScratch / sizeof s_szScratch[0], L"%lsTQ-state-%lu.new", szTemp, uProcess);
    // Set last, so Update cannot write before both names are complete.
    s_bOn = true;
}

void KStateReport::Update()
{
    const unsigned long uNow = GetTickCount();
    // Unsigned subtraction survives the tick counter's wrap: last 4294967200 and now 104 give 200,
    // and a report is due.
    if (!s_bOn || uNow - s_uLast < kEveryMs)
        return;
    // Taken before Write, so the interval runs from start to start and the time spent writing
    // counts towards it.
    s_uLast = uNow;
    Write();
}
