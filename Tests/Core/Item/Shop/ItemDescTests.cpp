/*
 * Checks the full description text of an item: name and level suffix, prices, durability, hidden
 * attributes, lock and expiry lines, tokens and image state. The ItemDesc fixture loads the item,
 * set, attribute and setting tables and fixes both clock and time zone, so texts with times in
 * them can be compared exactly. Tests build an item with the helpers, change the fields of
 * interest and pass it to Desc, then search the text or compare it with a golden file. The shop
 * mode is not an argument: GetDesc picks it up from the local player's global shop record, which
 * SetUp and TearDown reset.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "Start/CoreGlobals.h"
#include "Start/CoreKeyState.h"
#include "Start/CoreSettings.h"
#include "FakeKeyState.h"
#include "FencedBuffer.h"
#include "Item/KBuySell.h"
#include "Item/KGoldTokenTable.h"
#include "GameFolder.h"
#include "GameTime.h"
#include "Item/KItem.h"
#include "Item/KItemGenerator.h"
#include "Item/KItemSet.h"
#include "Item/KMagicDesc.h"
#include "Item/MagicAttribName.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "KUiObject.h"
#include "OutputCapture.h"
#include "RecordingRepresentShell.h"
#include "TestSupport.h"
#include "TextBytes.h"

namespace
{
const int kNow = 5000000;   // on the item clock: 2016-02-27 08:53:20 at UTC+7

long long FixedClock()
{
    // kNow is 57 days and 75200 seconds, and 75200 seconds after midnight is 20:53:20 at UTC+7.
    // The expected times below follow from that, such as 21:03:20 for kNow + 600.
    return 1451581200LL + kNow;
}

// Reads in binary mode so that line ends and TCVN3 bytes arrive unchanged. A file that cannot be
// opened reads as an empty string, which makes a golden comparison fail for any real text.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Descriptions of items of the generated game folder, at a fixed moment in the game's own time
// zone, with no shop open and Alt up.
class ItemDesc : public tq::GeneratedGameFolder
{
protected:
    void SetUp() override
    {
        tq::GeneratedGameFolder::SetUp();
        // In a TZ string the sign is reversed, so -7 means seven hours east of UTC. _tzset makes
        // the C runtime take up the new value.
        _putenv("TZ=ICT-7");
        _tzset();
        g_SetCalendarClock(FixedClock);
        OutputCapture out(1);
        ASSERT_EQ(g_ItemGenerator.Init(), 1);
        g_ItemSet.Init();
        ASSERT_EQ(g_MagicDesc.Load(), 1);
        ASSERT_TRUE(g_GameSetting.Load("\\settings\\GameSetting.ini"));
        g_ResetShopState(&Player[CLIENT_PLAYER_INDEX].m_BuyInfo);
    }
    void TearDown() override
    {
        g_ResetShopState(&Player[CLIENT_PLAYER_INDEX].m_BuyInfo);
        g_SetCalendarClock(nullptr);
        tq::GeneratedGameFolder::TearDown();
    }

    static std::string Desc(const KItem& item, bool bShowPrice = false, int nActive = 0, bool bDebug = false)
    {
        // Has to start as an empty string, because GetDesc appends to the text already in the
        // buffer.
        char szText[5120] = "";
        item.GetDesc(szText, sizeof szText, bShowPrice, false, nActive, 0, false, bDebug, false);
        return szText;
    }

    // A level 1 sword of the melee weapon table.
    static KItem Sword()
    {
        KItem item;
        g_ItemGenerator.GenEquipment(NATURE_NORMAL, 0, 0, 0, 1, nullptr, 0, 0, &item);
        return item;
    }
    static KItem Medicine()
    {
        KItem item;
        g_ItemGenerator.GenMedicine(0, 1, 0, &item);
        return item;
    }
    // Fills the fields by hand instead of generating the item, so a test can pair any detail type
    // with any parameter. The name is copied without a length check and has to fit m_szName.
    static KItem ScriptItem(int nDetail, int nParam, const char* pszName)
    {
        KItem item;
        item.m_nGenre = item_magicscript;
        item.m_nDetailType = nDetail;
        item.m_nParam = nParam;
        item.m_nSeries = ITEM_NO_SERIES;
        item.m_nMaxStack = 1;
        strcpy(item.m_szName, pszName);
        strcpy(item.m_Icon.name, "\\spr\\item\\magicscript\\crystal.spr");
        return item;
    }
    // The maximum lives in the durability_v base attribute and the current value in its own field.
    // On an item without that attribute only the current value changes.
    static void SetMaxDurability(KItem& item, int nMax, int nNow)
    {
        for (KMagicAttrib& attrib : item.m_aryBaseAttrib)
            if (attrib.nAttribType == magic_durability_v)
                attrib.nValue[0] = nMax;
        item.m_nCurDurability = nNow;
    }

    // The text against its golden file; a mismatch leaves the text beside the program.
    static void ExpectGolden(const std::string& text, const char* pszName)
    {
        const std::string golden = ReadFile(std::string(TQ_GOLDEN_DIR) + "/" + pszName);
        if (text == golden)
            return;
        // Written in binary like the golden file, so the two can be compared byte by byte or the
        // new text taken over as it is. The failure is not fatal and the test goes on.
        std::ofstream(std::string(pszName) + ".actual", std::ios::binary) << text;
        ADD_FAILURE() << pszName << " differs; the text is in " << pszName << ".actual";
    }
};

TEST_F(ItemDesc, BrokenWeapon)
{
    KItem sword = Sword();
    SetMaxDurability(sword, 40, 0);
    ExpectGolden(Desc(sword), "broken_weapon.txt");
}

TEST_F(ItemDesc, ExpiredItem)
{
    KItem medicine = Medicine();
    medicine.m_nExpireTime = kNow - 3600;
    ExpectGolden(Desc(medicine), "expired_item.txt");
}

TEST_F(ItemDesc, GoldPieceWithItsSet)
{
    KItem gold;
    g_ItemGenerator.GenEquipment(NATURE_GOLD, 0, 0, 0, 5, nullptr, 5, 0, &gold);
    // Sets the level that the suffix after the name is made from; a gold piece of level 5 shows it
    // as [cấp 5].
    gold.m_nLevel = 5;
    ExpectGolden(Desc(gold), "gold_piece.txt");
}

TEST_F(ItemDesc, PriceInTheVanForm)
{
    KItem medicine = Medicine();
    // One vạn is 10000, so this price comes out as 25 vạn.
    medicine.m_nCurPrice = 250000;
    ExpectGolden(Desc(medicine, true), "price_van.txt");
}

TEST_F(ItemDesc, IntroductionOfThirtyWordsOnEquipment)
{
    KItem sword = Sword();
    std::string intro;
    // Numbered words make a lost, repeated or moved word visible in the golden comparison.
    for (int i = 1; i <= 30; ++i)
        intro += (i > 1 ? " w" : "w") + std::to_string(i);
    strcpy(sword.m_szIntro, intro.c_str());
    ExpectGolden(Desc(sword), "intro_equipment.txt");
}

TEST_F(ItemDesc, WeaponTypeItem)
{
    ExpectGolden(Desc(ScriptItem(4718, 15, tq::Tcvn3(u8"Phù hiệu").c_str())), "weapon_type.txt");
}

// The suffix depends on nature, detail type and level. Platina shows +5 where gold shows [cấp 5].
// On a normal weapon level 7 shows as 7, but 20 shows as 10, 150 as 0 and 200 as 1, while level
// 1000 and detail type 11 give no suffix.
TEST_F(ItemDesc, LevelSuffixes)
{
    struct Case
    {
        int nature, detail, level;
        const char* suffix;
    } cases[] = {
        {NATURE_GOLD, 0, 5, u8" [cấp 5]"}, {NATURE_PLATINA, 0, 5, " +5"},      {NATURE_NORMAL, 0, 20, u8" [cấp 10]"},
        {NATURE_NORMAL, 0, 150, u8" [cấp 0]"}, {NATURE_NORMAL, 0, 200, u8" [cấp 1]"}, {NATURE_NORMAL, 0, 7, u8" [cấp 7]"},
        {NATURE_NORMAL, 11, 5, ""},            {NATURE_NORMAL, 0, 1000, ""},
    };
    for (const Case& c : cases)
    {
        KItem sword = Sword();
        // These fields change after generation, so the item keeps the sword's name, which the
        // search below uses as its anchor.
        sword.m_nNature = c.nature;
        sword.m_nDetailType = c.detail;
        sword.m_nLevel = c.level;
        const std::string text = Desc(sword);
        const std::string name = sword.m_szName;
        // The suffix is whatever stands between the end of the name and the next colour tag, so an
        // empty suffix is checked as strictly as a filled one.
        const size_t at = text.find(name) + name.size();
        EXPECT_EQ(text.substr(at, text.find('<', at) - at), tq::Tcvn3(c.suffix))
            << "nature " << c.nature << ", detail " << c.detail << ", level " << c.level;
    }
}

TEST_F(ItemDesc, PricesByShopKind)
{
    struct Case
    {
        int kind, price;
        const char* line;
    } cases[] = {
        {0, 250000, u8"Giá: <color=yellow>25 vạn lượng<color>"},
        {0, 250001, u8"Giá: <color=yellow>25 vạn 1 lượng<color>"},
        {0, 10000, u8"Giá: <color=yellow>10.000 lượng<color>"},
        {1, 250000, u8"Giá: <color=255,90,0>250.000 xu<color>"},
    };
    for (const Case& c : cases)
    {
        Player[CLIENT_PLAYER_INDEX].m_BuyInfo.nShopMode = c.kind;
        KItem medicine = Medicine();
        medicine.m_nCurPrice = c.price;
        EXPECT_NE(Desc(medicine, true).find(tq::Tcvn3(c.line)), std::string::npos) << "kind " << c.kind << ", " << c.price;
        EXPECT_EQ(Desc(medicine, false).find(tq::Tcvn3(u8"Giá: ")), std::string::npos) << "no price asked";
    }
}

// A maximum of 0 prints 0 / 0 in the worn-out colour even when the current value is 7. A partly
// used item, 30 of 40, gets another colour and a full one gets none. Both numbers are padded to
// three places, which accounts for the runs of spaces.
TEST_F(ItemDesc, AZeroMaximumDurabilityShowsWornOut)
{
    KItem sword = Sword();
    SetMaxDurability(sword, 0, 0);
    EXPECT_NE(Desc(sword).find(tq::Tcvn3(u8"<color=255,0,66>Độ bền:   0 /   0<color>")), std::string::npos);
    SetMaxDurability(sword, 0, 7);
    EXPECT_NE(Desc(sword).find(tq::Tcvn3(u8"<color=255,0,66>Độ bền:   0 /   0<color>")), std::string::npos);
    SetMaxDurability(sword, 40, 30);
    EXPECT_NE(Desc(sword).find(tq::Tcvn3(u8"<color=25,141,250>Độ bền:  30 /  40<color>")), std::string::npos);
    SetMaxDurability(sword, 40, 40);
    EXPECT_NE(Desc(sword).find(tq::Tcvn3(u8"\nĐộ bền:  40 /  40\n")), std::string::npos);
}

TEST_F(ItemDesc, TheTextStaysInsideTheCallersBuffer)
{
    KItem sword = Sword();
    SetMaxDurability(sword, 40, 0);
    const std::string full = Desc(sword);
    // Makes sure that the 40-byte buffer below really cuts the text.
    ASSERT_GT(full.size(), 100u);
    // The terminator takes one byte: a buffer of full.size() loses the last character, and a
    // buffer of 1 holds only the terminator.
    for (size_t size : {full.size(), size_t(1), size_t(40)})
    {
        FencedBuffer buffer(size);
        char* pszText = reinterpret_cast<char*>(buffer.Data());
        pszText[0] = 0;
        sword.GetDesc(pszText, static_cast<int>(size), false, false, 0, 0, false, false, false);
        EXPECT_EQ(std::string(pszText), full.substr(0, size - 1)) << "a buffer of " << size;
        EXPECT_TRUE(buffer.FrontIntact());
    }
    // Four extra bytes are exactly enough for "abc" and the terminator, so the whole description
    // must still fit behind the caller's text.
    FencedBuffer buffer(full.size() + 4);
    strcpy(reinterpret_cast<char*>(buffer.Data()), "abc");
    sword.GetDesc(reinterpret_cast<char*>(buffer.Data()), static_cast<int>(buffer.Size()), false, false, 0, 0, false,
                  false, false);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.Data())), "abc" + full) << "appended to the caller's text";
}

TEST_F(ItemDesc, AltShowsTheDebugLine)
{
    tq::FakeKeyState<&g_pfnAsyncKeyState> keys;
    KItem sword = Sword();
    sword.m_dwServerId = 77;
    const std::string line = "[77] genre:0 detail:0 parti:0 level:1 series:0 param:-1<color>\n";
    EXPECT_EQ(Desc(sword).find(line), std::string::npos);
    EXPECT_NE(Desc(sword, false, 0, true).find(line), std::string::npos) << "asked for";
    keys.Press(VK_MENU);
    EXPECT_NE(Desc(sword).find(line), std::string::npos) << "Alt held";
    // Alt is still held here, so the missing line is due to the last argument, which marks a
    // nested text, and not to the key.
    char szNested[2048] = "";
    sword.GetDesc(szNested, sizeof szNested, false, false, 0, 0, false, false, true);
    EXPECT_EQ(std::string(szNested).find(line), std::string::npos) << "never in a nested text";
}

// Slots 1, 3 and 5 hold the hidden attributes, and the active count lights them in that order.
// With a count of 1, slot 1 (value 11) is active while slots 3 and 5 (13 and 15) stay grey; slot 0
// does not depend on the count.
TEST_F(ItemDesc, HiddenAttributesByTheActiveCount)
{
    KItem sword = Sword();
    // Six different values from 10 to 15 let each line be found by its number.
    for (int k = 0; k < 6; ++k)
        sword.m_aryMagicAttrib[k] = {magic_lifemax_v, {10 + k, 0, 0}};
    const std::string text = Desc(sword, false, 1);
    // Finds the number with its plus sign and following space, then searches backwards for the
    // colour tag that opens before it.
    auto colourOf = [&](int nValue) {
        const size_t at = text.rfind("<color=", text.find("+" + std::to_string(nValue) + " "));
        return text.substr(at, text.find('>', at) + 1 - at);
    };
    EXPECT_EQ(colourOf(10), "<color=99,101,255>") << "always on";
    EXPECT_EQ(colourOf(11), "<color=100,100,255>") << "active";
    EXPECT_EQ(colourOf(13), "<color=120,120,120>") << "inactive";
    EXPECT_EQ(colourOf(15), "<color=120,120,120>") << "inactive";
}

TEST_F(ItemDesc, AWrappedValueIsCorrectedForTheLineOnly)
{
    KItem sword = Sword();
    // 65536 + 25 is 65561; the line drops the 65536 and prints 25, while the stored value must
    // stay as it is.
    sword.m_aryMagicAttrib[0] = {magic_lifemax_v, {65536 + 25, 0, 0}};
    const std::string text = Desc(sword);
    EXPECT_NE(text.find("25"), std::string::npos);
    EXPECT_EQ(text.find("65561"), std::string::npos);
    EXPECT_EQ(sword.m_aryMagicAttrib[0].nValue[0], 65536 + 25) << "the wearer's value stays";
}

// For 4069 and 4070 the parameter counts the series from 1, so 5 is Thổ and 1 is Kim. For 386 the
// rate 40 is split into 15% + 25%. For 2040 the value 23 reads as a step from 22 to 23, but 5
// gives the range 1 to 20. Parameters that name nothing, 16 for 4718 and 1503 for 4594, still
// produce a line.
TEST_F(ItemDesc, ScriptItemKinds)
{
    struct Case
    {
        int detail, param;
        const char* line;
    } cases[] = {
        {4718, 15, u8"<color=green>[ Trường Đao ]<color>"},   {4718, 1, u8"<color=green>[ Trường Kiếm ]<color>"},
        {4718, 16, u8"<color=red>Chưa thiết lập<color>"},     {4069, 5, u8"[Hệ Thổ]"},
        {4070, 1, u8"[Hệ Kim]"},                              {4594, 203, u8"[ Đường Môn - Sâm Hoang ]"},
        {4594, 1503, "[  -  ]"},                              {1802, 0, u8"Số lượng còn lại: <color=yellow>1000<color>"},
        {2040, 23, u8"từ lv.22 lên lv.23"},                   {2040, 5, u8"từ lv.1 đến lv.20"},
        {386, 40, u8"Tỷ lệ thành công: 15% + 25%"},
    };
    for (const Case& c : cases)
        EXPECT_NE(Desc(ScriptItem(c.detail, c.param, "x")).find(tq::Tcvn3(c.line)), std::string::npos)
            << c.detail << " with " << c.param;
}

TEST_F(ItemDesc, ATokenShowsTheGoldPieceItYields)
{
    // Taken before the description, because the preview borrows a record of the item set; the same
    // free index afterwards shows that it was returned.
    const int nFree = g_ItemSet.GetFreeItem();
    const std::string text = Desc(ScriptItem(238, 0, "Token"));
    const size_t at = text.find(tq::Tcvn3(u8"[ Trang bị ]"));
    ASSERT_NE(at, std::string::npos);
    // Only the part from the preview's heading on is searched, so lines of the token itself cannot
    // affect the checks.
    const std::string preview = text.substr(at);
    EXPECT_NE(preview.find(tq::Tcvn3(u8"Kim Phong kiếm")), std::string::npos);
    EXPECT_EQ(preview.find("Tier:"), std::string::npos) << "no tier line in the preview";
    EXPECT_EQ(preview.find("Tharnel"), std::string::npos) << "no state line in the preview";
    EXPECT_EQ(g_ItemSet.GetFreeItem(), nFree) << "the preview's record is given back";
}

// The game folder's token table names more tokens than the four the client knows without it.
TEST_F(ItemDesc, TheTokenTableOfTheGameFolderNamesTheGoldPieceOfEachToken)
{
    // g_GoldTokens is global, so the built-in table is put back on leaving the test, even when an
    // ASSERT ends it early.
    tq::AtScopeEnd builtIn([]() { g_GoldTokens.Load(nullptr); });
    const std::string ring = tq::Tcvn3(u8"Kim Phong giới chỉ");
    EXPECT_EQ(Desc(ScriptItem(240, 0, "Token")).find(ring), std::string::npos) << "not a token of the four";
    ASSERT_TRUE(g_GoldTokens.Load(GOLD_TOKEN_FILE));
    EXPECT_NE(Desc(ScriptItem(240, 0, "Token")).find(ring), std::string::npos);
    KItem piece = ScriptItem(1365, 0, "Piece");
    piece.m_nGenre = item_quest;
    EXPECT_NE(Desc(piece).find(ring), std::string::npos) << "a genre 4 token of the same piece";

    // A separate table whose file does not exist: Load reports failure but leaves the built-in
    // tokens usable. Row 0 means not a token, as for 240.
    KGoldTokenTable table;
    EXPECT_FALSE(table.Load("\\settings\\item\\NoTokens.txt"));
    EXPECT_EQ(table.RowOfToken(238), 2) << "without its table the client knows four tokens";
    EXPECT_EQ(table.RowOfToken(394), 208);
    EXPECT_EQ(table.RowOfPiece(1315), 208);
    EXPECT_EQ(table.RowOfToken(240), 0);
}

// An unlock time equal to now counts as passed and prints no line, while ten minutes ahead prints
// the time. Shop mode 9 makes an unlocked item read as locked for ever, which is why the mode is
// set anew for each case.
TEST_F(ItemDesc, LockLines)
{
    struct Case
    {
        int state, unlock, shopKind;
        const char* line;
    } cases[] = {
        {-3, 0, 0, u8"\n<color=0,255,0>Vật phẩm đính kèm theo nhân vật<color>"},
        {-2, 0, 0, u8"\n<color=0,255,0>Vật phẩm này đã khóa bảo hiểm vĩnh viễn<color>"},
        {-1, 0, 0, u8"\n<color=0,255,0>Vật phẩm này đã khóa bảo hiểm<color>"},
        {1, kNow + 600, 0, u8"\n<color=0,255,0>Thời gian mở khóa: 21:03:20 27-02-2016<color>"},
        {1, kNow, 0, nullptr},
        {0, 0, 9, u8"\n<color=0,255,0>Vật phẩm này đã khóa bảo hiểm vĩnh viễn<color>"},
        {0, 0, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        Player[CLIENT_PLAYER_INDEX].m_BuyInfo.nShopMode = c.shopKind;
        KItem sword = Sword();
        sword.m_sLockState = static_cast<std::int16_t>(c.state);
        sword.m_nUnlockTime = c.unlock;
        const std::string text = Desc(sword);
        if (c.line)
            EXPECT_NE(text.find(tq::Tcvn3(c.line)), std::string::npos) << "state " << c.state;
        else
            EXPECT_EQ(text.find("<color=0,255,0>"), std::string::npos) << "state " << c.state;
    }
}

// The unit follows the distance: two days print as 2.0 ngày, 5400 seconds as 1.5 giờ and 1800 as
// 30.0 phút, and times past expiry work the same way. 200 days ahead leaves an empty colour pair
// with no text in it.
TEST_F(ItemDesc, TimeLeftAndTheEndOfTheDay)
{
    struct Case
    {
        int expire;
        const char* line;
    } cases[] = {
        {kNow + 2 * 86400, u8"\nHSD: 20:53:20 29-02-2016\ncòn 2.0 ngày\n<color>"},
        {kNow + 5400, u8"\ncòn <color=255,90,0>1.5 giờ<color>"},
        {kNow + 1800, u8"\ncòn <color=255,90,0>30.0 phút<color>"},
        {kNow - 3 * 86400, u8"\n[ Đã Hết Hạn 3.0 ngày trước ]"},
        {kNow - 600, u8"\n[ Đã Hết Hạn 10.0 phút trước ]"},
        {kNow + 200 * 86400, "<color=255,90,0><color>"},
    };
    for (const Case& c : cases)
    {
        KItem medicine = Medicine();
        medicine.m_nExpireTime = c.expire;
        EXPECT_NE(Desc(medicine).find(tq::Tcvn3(c.line)), std::string::npos) << c.expire - kNow;
    }
    KItem medicine = Medicine();
    medicine.m_nExpireTime = kNow + 86400;
    // Usage is stored in hours and printed in days, so 72 gives 3.
    medicine.m_nUsageHours = 72;
    EXPECT_NE(Desc(medicine).find(tq::Tcvn3(u8"\nHạn sử dụng: 3 ngày<color>")), std::string::npos);

    // Detail type 3542 ends with the current day. From 20:53:20 to 23:59:59 is 11199 seconds,
    // printed as 3.1 hours.
    EXPECT_NE(Desc(ScriptItem(3542, 0, "x"))
                  .find(tq::Tcvn3(u8"\n<color=255,90,0>HSD: 23:59:59 27-02-2016<color> - <color=255,90,0>3.1 giờ<color>\n")),
              std::string::npos);
}

// The local player wears the piece: its list entry decides the activation hint and the set colours.
TEST_F(ItemDesc, AWornPieceNamesWhatActivatesItsHiddenAttributes)
{
    const int kNpc = 7;
    // Reset comes first, so that it cannot wipe the kind, index and player link set next. The
    // player and the NPC must name each other's index.
    Npc[kNpc].Reset();
    Npc[kNpc].m_nKind = kind_player;
    Npc[kNpc].m_nIndex = kNpc;
    Npc[kNpc].m_nSubWorldIndex = 0;
    Npc[kNpc].SetPlayerIndex(CLIENT_PLAYER_INDEX);
    Player[CLIENT_PLAYER_INDEX].m_nIndex = kNpc;
    KItemList& list = Player[CLIENT_PLAYER_INDEX].m_ItemList;
    list.Init(CLIENT_PLAYER_INDEX);

    KItem sword = Sword();
    for (int k = 0; k < 6; ++k)
        sword.m_aryMagicAttrib[k] = {magic_lifemax_v, {10 + k, 0, 0}};
    sword.m_dwServerId = 4321;
    // Clears the wearing requirements, so that the NPC's bare stats cannot keep the sword off.
    memset(sword.m_aryRequireAttrib, 0, sizeof sword.m_aryRequireAttrib);
    // The set holds its own copy, and the list refers to it by this index; the calls below
    // therefore describe Item[nIdx], not the local sword.
    const int nIdx = g_ItemSet.AddCopy(&sword);
    const std::string hint = tq::Tcvn3(u8"\n<color=255,255,255>Cần hệ Thổ của nhẫn\nđể kích hoạt thuộc tính âm<color>");
    EXPECT_EQ(Desc(Item[nIdx], false, 1).find(hint), std::string::npos) << "not worn";
    // Tries one equipment place after another until the list accepts the sword, so the test does
    // not depend on the number of the weapon slot.
    int nPlace = 0;
    while (nPlace < UI_EQUIP_SLOT_COUNT && !list.Add(nIdx, IP_EQUIP, nPlace, 0))
        ++nPlace;
    ASSERT_LT(nPlace, UI_EQUIP_SLOT_COUNT) << "the sword is worn somewhere";
    EXPECT_NE(Desc(Item[nIdx], false, 1).find(hint), std::string::npos) << "worn with inactive attributes";
    // Three hidden attributes and a count of 3 leave nothing to activate, so the hint goes
    // although the sword is still worn.
    EXPECT_EQ(Desc(Item[nIdx], false, 3).find(hint), std::string::npos) << "all active";

    // The list is emptied before the item leaves the set, so that no entry refers to a removed
    // record. Player and NPC are global and are cleared for the tests that follow.
    list.Init(CLIENT_PLAYER_INDEX);
    g_ItemSet.Remove(nIdx);
    Player[CLIENT_PLAYER_INDEX].m_nIndex = 0;
    Npc[kNpc].Reset();
}

TEST_F(ItemDesc, AnImageNotLoadedTakesThePlaceOfTheStateLine)
{
    const std::string loading = tq::Tcvn3(u8"Hình ảnh vật phẩm này đang được tải thêm");
    const std::string broken = tq::Tcvn3(u8"Trang bị đã hư hỏng nặng");
    KItem sword = Sword();
    SetMaxDurability(sword, 40, 0);
    EXPECT_NE(Desc(sword).find(broken), std::string::npos) << "no renderer: the image is not asked for";

    tq::RecordingRepresentShell represent;
    g_pRepresent = &represent;
    // A sprite the recording shell was never given, so the loading line appears and pushes out the
    // broken-item line. Registering a sprite and switching to it brings the broken-item line back.
    strcpy(sword.m_Icon.name, "\\spr\\item\\desc_never_loaded.spr");
    const std::string notLoaded = Desc(sword);
    represent.AddSprite("\\spr\\item\\desc_loaded.spr", 1, 25, 75);
    strcpy(sword.m_Icon.name, "\\spr\\item\\desc_loaded.spr");
    const std::string loaded = Desc(sword);
    // Cleared as soon as the texts are made, since the shell is a local object and the last check
    // needs no renderer.
    g_pRepresent = nullptr;
    EXPECT_NE(notLoaded.find(loading), std::string::npos);
    EXPECT_EQ(notLoaded.find(broken), std::string::npos);
    EXPECT_EQ(loaded.find(loading), std::string::npos);
    EXPECT_NE(loaded.find(broken), std::string::npos);

    // This path counts as not loaded even without a renderer, and its mixed case shows that the
    // comparison ignores case.
    strcpy(sword.m_Icon.name, "\\SPR\\Item\\Unknown.spr");
    EXPECT_NE(Desc(sword).find(loading), std::string::npos) << "the unknown item's icon, in any case";
}

TEST_F(ItemDesc, BlackMarketAndListedPrices)
{
    KItem medicine = Medicine();
    medicine.m_bBlackMarket = 1;
    medicine.m_nBlackMarketPrice = 12;
    char szText[5120] = "";
    medicine.GetDesc(szText, sizeof szText, false, false, 0, 0, true, false, false);
    const std::string text = szText;
    EXPECT_NE(text.find(tq::Tcvn3(u8"\n<color=255,0,66> Chợ Đen<color>")), std::string::npos);
    EXPECT_NE(text.find(tq::Tcvn3(u8"\n\nGiá chợ đen: <color=yellow>12 vạn<color>\n\n\n\n")), std::string::npos)
        << "and the market's closing line";
    // A positive price is counted in vạn; a negative one is an amount in xu, printed without its
    // minus and in red.
    medicine.m_nBlackMarketPrice = -300;
    EXPECT_NE(Desc(medicine).find(tq::Tcvn3(u8"Giá chợ đen: <color=red>300 xu<color>")), std::string::npos);

    // The listed price uses the same vạn split as the shop price: 1250007 is 125 vạn 7 lượng, and
    // 9999 stays a plain number.
    struct Case
    {
        int price;
        const char* line;
    } cases[] = {
        {1250000, u8"Giá niêm yết: <color=255,255,0>125 vạn lượng\n\n"},
        {1250007, u8"Giá niêm yết: <color=255,255,0>125 vạn 7 lượng\n\n"},
        {9999, u8"Giá niêm yết: <color=255,255,0>9999 lượng\n\n"},
    };
    for (const Case& c : cases)
    {
        KItem listed = Medicine();
        listed.m_nListedPrice = c.price;
        EXPECT_NE(Desc(listed, true).find(tq::Tcvn3(c.line)), std::string::npos) << c.price;
        // The search text has the colon right after "Giá", so it cannot match the listed price's
        // own label.
        EXPECT_EQ(Desc(listed, true).find(tq::Tcvn3(u8"Giá: ")), std::string::npos) << "a listed price replaces the shop's";
        EXPECT_EQ(Desc(listed, false).find(tq::Tcvn3(u8"Giá niêm yết")), std::string::npos) << "no stall, not asked";
    }
}
}
