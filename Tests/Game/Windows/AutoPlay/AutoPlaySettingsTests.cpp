// The automatic-play settings file: what a load tells the core, what a save writes, the dated
// backup and the saves that write nothing.
#include "AutoPlayFixture.h"

#include "FailingWrites.h"
#include "TextBytes.h"

namespace tq
{
namespace
{
// Every setting a load of an empty file sends, in order: the recovery page (each number it fills
// sends all of them), pick-up, Dã Tẩu, fight, moving, PK, the clone page, team and activities.
const char kDefaultSettings[] = R"(
37 0 0 0, 40 0 0 0, 41 1 0 0, 42 1 0 0, 43 0 0 0, 44 0 0 0, 45 0 0 0, 46 0 0 0
47 0 0 0, 48 0 0 0, 49 0 0 0, 50 0 0 0, 52 0 0 0, 54 0 0 0, 58 0 0 0, 59 0 0 0
43 0 0 0, 44 60 0 0, 45 0 0 0, 46 0 0 0, 47 0 0 0, 48 0 0 0, 49 0 0 0, 50 0 0 0
52 0 0 0, 54 0 0 0, 58 0 0 0, 59 0 0 0, 43 0 0 0, 44 60 0 0, 45 3000 0 0, 46 0 0 0
47 0 0 0, 48 0 0 0, 49 0 0 0, 50 0 0 0, 52 0 0 0, 54 0 0 0, 58 0 0 0, 59 0 0 0
43 0 0 0, 44 60 0 0, 45 3000 0 0, 46 1 0 0, 47 0 0 0, 48 0 0 0, 49 0 0 0, 50 0 0 0
52 0 0 0, 54 0 0 0, 58 0 0 0, 59 0 0 0, 43 0 0 0, 44 60 0 0, 45 3000 0 0, 46 1 0 0
47 0 0 0, 48 0 0 0, 49 0 0 0, 50 0 0 0, 52 0 0 0, 54 0 0 0, 58 0 0 0, 59 0 0 0
43 0 0 0, 44 60 0 0, 45 3000 0 0, 46 1 0 0, 47 0 0 0, 48 20 0 0, 49 0 0 0, 50 0 0 0
52 0 0 0, 54 0 0 0, 58 0 0 0, 59 0 0 0, 43 0 0 0, 44 60 0 0, 45 3000 0 0, 46 1 0 0
47 0 0 0, 48 20 0 0, 49 3000 0 0, 50 0 0 0, 52 0 0 0, 54 0 0 0, 58 0 0 0, 59 0 0 0
43 0 0 0, 44 60 0 0, 45 3000 0 0, 46 1 0 0, 47 0 0 0, 48 20 0 0, 49 3000 0 0, 50 1 0 0
52 0 0 0, 54 0 0 0, 58 0 0 0, 59 0 0 0, 43 0 0 0, 44 60 0 0, 45 3000 0 0, 46 1 0 0
47 0 0 0, 48 20 0 0, 49 3000 0 0, 50 1 0 0, 52 0 0 0, 54 0 0 0, 58 0 0 0, 59 0 0 0
43 0 0 0, 44 60 0 0, 45 3000 0 0, 46 1 0 0, 47 0 0 0, 48 20 0 0, 49 3000 0 0, 50 1 0 0
52 0 0 0, 54 0 0 0, 58 0 0 0, 59 0 0 0, 43 0 0 0, 44 60 0 0, 45 3000 0 0, 46 1 0 0
47 0 0 0, 48 20 0 0, 49 3000 0 0, 50 1 0 0, 52 0 0 0, 54 0 0 0, 58 0 0 0, 59 0 0 0
43 0 0 0, 44 60 0 0, 45 3000 0 0, 46 1 0 0, 47 0 0 0, 48 20 0 0, 49 3000 0 0, 50 1 0 0
52 0 0 0, 54 0 0 0, 58 0 0 0, 59 3 0 0, 55 0 0 0, 56 0 0 0, 51 0 0 0, 53 0 0 0
57 0 0 0, 60 1 0 0, 61 0 0 0, 62 0 0 0, 71 1 0 0, 69 0 0 0, 70 0 0 0, 70 1 0 0
70 2 0 0, 65 0 0 0, 66 0 0 0, 68 1 0 0, 29 0 0 0, 142 0 0 0, 142 1 0 0, 142 2 0 0
30 0 0 0, 31 1 0 0, 32 1 0 0, 37 0 0 0, 40 0 0 0, 33 0 0 0, 37 0 0 0, 40 0 0 0
37 0 0 0, 40 0 0 0, 34 '' 0 0, 34 '' 0 1, 34 '' 0 2, 34 '' 0 3, 34 '' 0 4, 34 '' 0 5
34 '' 0 6, 34 '' 0 7, 34 '' 0 8, 34 '' 0 9, 34 '' 0 10, 34 '' 0 11, 34 '' 0 12, 34 '' 0 13
34 '' 0 14, 34 '' 0 15, 34 '' 0 16, 34 '' 0 17, 34 '' 0 18, 34 '' 0 19, 34 '' 0 20, 34 '' 0 21
34 '' 0 22, 34 '' 0 23, 34 '' 0 24, 34 '' 0 25, 34 '' 0 26, 34 '' 0 27, 34 '' 0 28, 34 '' 0 29
34 '' 0 30, 34 '' 0 31, 34 '' 0 32, 34 '' 0 33, 34 '' 0 34, 34 '' 0 35, 34 '' 0 36, 34 '' 0 37
34 '' 0 38, 34 '' 0 39, 34 '' 0 40, 34 '' 0 41, 34 '' 0 42, 34 '' 0 43, 34 '' 0 44, 34 '' 0 45
34 '' 0 46, 34 '' 0 47, 34 '' 0 48, 34 '' 0 49, 34 '' 0 50, 34 '' 0 51, 34 '' 0 52, 34 '' 0 53
34 '' 0 54, 34 '' 0 55, 34 '' 0 56, 34 '' 0 57, 34 '' 0 58, 34 '' 0 59, 34 '' 0 60, 34 '' 0 61
34 '' 0 62, 36 0 0 0, 38 0 0 0, 37 0 0 0, 40 0 0 0, 39 0 0 0, 37 0 0 0, 40 0 0 0
129 1 0 0, 130 0 0 0, 76 0 0 0, 77 0 0 0, 86 0 0 0, 87 0 0 0, 88 1 0 0, 110 0 0 0
111 1 0 0, 112 1 0 0, 114 1 0 0, 115 1 0 0, 116 1 0 0, 117 0 0 0, 118 1 0 0, 119 0 0 0
120 0 0 0, 121 0 0 0, 122 0 0 0, 123 0 0 0, 124 0 0 0, 125 0 0 0, 126 636 0 0, 126 636 1 0
126 636 2 0, 126 636 3 0, 127 3 0 0, 128 1 0 0, 15 800 0 0, 64 0 0 0, 16 0 0 0, 17 0 0 0
17 0 1 0, 17 0 2 0, 15 800 0 0, 64 0 0 0, 16 90 0 0, 17 0 0 0, 17 0 1 0, 17 0 2 0
18 0 0 0, 135 0 0 0, 133 0 0 0, 134 0 0 0, 106 0 0 0, 109 0 0 0, 108 0 0 0, 107 0 0 0
28 0 0 0, 7 0 0 0, 8 1 0 0, 63 0 0 0, 15 800 0 0, 64 50 0 0, 16 90 0 0, 17 0 0 0
17 0 1 0, 17 0 2 0, 19 0 0 0, 19 1 0 0, 19 2 0 0, 19 3 0 0, 19 4 0 0, 22 0 0 0
22 1 0 0, 22 2 0 0, 15 800 0 0, 64 50 0 0, 16 90 0 0, 17 1 0 0, 17 0 1 0, 17 0 2 0
15 800 0 0, 64 50 0 0, 16 90 0 0, 17 1 0 0, 17 1 1 0, 17 0 2 0, 15 800 0 0, 64 50 0 0
16 90 0 0, 17 1 0 0, 17 1 1 0, 17 1 2 0, 23 0 0 0, 23 1 0 0, 23 2 0 0, 27 0 0 0
27 1 0 0, 72 0 0 0, 73 0 0 0, 74 0 0 0, 75 0 0 0, 73 1 0 0, 74 1 0 0, 75 1 0 0
73 2 0 0, 74 2 0 0, 75 2 0 0, 73 3 0 0, 74 3 0 0, 75 3 0 0, 73 4 0 0, 74 4 0 0
75 4 0 0, 73 5 0 0, 74 5 0 0, 75 5 0 0, 73 6 0 0, 74 6 0 0, 75 6 0 0, 73 7 0 0
74 7 0 0, 75 7 0 0, 73 8 0 0, 74 8 0 0, 75 8 0 0, 73 9 0 0, 74 9 0 0, 75 9 0 0
73 10 0 0, 74 10 0 0, 75 10 0 0, 73 11 0 0, 74 11 0 0, 75 11 0 0, 73 12 0 0, 74 12 0 0
75 12 0 0, 73 13 0 0, 74 13 0 0, 75 13 0 0, 73 14 0 0, 74 14 0 0, 75 14 0 0, 73 15 0 0
74 15 0 0, 75 15 0 0, 73 16 0 0, 74 16 0 0, 75 16 0 0, 73 17 0 0, 74 17 0 0, 75 17 0 0
73 18 0 0, 74 18 0 0, 75 18 0 0, 73 19 0 0, 74 19 0 0, 75 19 0 0, 73 20 0 0, 74 20 0 0
75 20 0 0, 73 21 0 0, 74 21 0 0, 75 21 0 0, 73 22 0 0, 74 22 0 0, 75 22 0 0, 73 23 0 0
74 23 0 0, 75 23 0 0, 73 24 0 0, 74 24 0 0, 75 24 0 0, 73 25 0 0, 74 25 0 0, 75 25 0 0
73 26 0 0, 74 26 0 0, 75 26 0 0, 73 27 0 0, 74 27 0 0, 75 27 0 0, 73 28 0 0, 74 28 0 0
75 28 0 0, 73 29 0 0, 74 29 0 0, 75 29 0 0, 73 30 0 0, 74 30 0 0, 75 30 0 0, 73 31 0 0
74 31 0 0, 75 31 0 0, 73 32 0 0, 74 32 0 0, 75 32 0 0, 73 33 0 0, 74 33 0 0, 75 33 0 0
73 34 0 0, 74 34 0 0, 75 34 0 0, 3 0 0 0, 4 0 0 0, 100 1 0 0, 101 1 0 0, 136 0 0 0
138 0 0 0, 6 0 0 0, 5 '' 0 0, 6 600 0 0, 140 0 0 0, 141 0 0 0, 141 1 0 0, 141 2 0 0
73 35 0 0, 74 35 0 0, 75 35 0 0, 89 0 0 0, 89 1 0 0, 89 2 0 0, 89 3 0 0, 93 0 0 0
96 0 0 0, 97 0 0 0, 92 0 0 0, 102 0 0 0, 103 0 0 0, 104 1 0 0, 105 0 0 0, 94 0 0 0
95 0 0 0, 25 2 0 0, 26 0 0 0, 131 0 0 0, 131 1 0 0, 131 2 0 0, 131 3 0 0, 131 4 0 0
131 5 0 0, 91 0 0 0, 91 1 0 0, 132 0 0 0, 132 1 0 0, 132 2 0 0, 132 3 0 0, 90 0 0 0
90 1 0 0, 90 2 0 0, 90 3 0 0, 90 4 0 0, 137 0 0 0, 139 0 0 0, 9 1 0 0, 12 '' 0 0
12 '' 1 0, 12 '' 2 0, 12 '' 3 0, 12 '' 4 0, 12 '' 5 0, 12 '' 6 0, 12 '' 7 0, 12 '' 8 0
12 '' 9 0, 12 '' 10 0, 12 '' 11 0, 12 '' 12 0, 12 '' 13 0, 12 '' 14 0, 12 '' 15 0, 12 '' 16 0
12 '' 17 0, 12 '' 18 0, 12 '' 19 0, 12 '' 20 0, 12 '' 21 0, 12 '' 22 0, 12 '' 23 0, 12 '' 24 0
12 '' 25 0, 12 '' 26 0, 12 '' 27 0, 12 '' 28 0, 12 '' 29 0, 12 '' 30 0, 12 '' 31 0, 12 '' 32 0
12 '' 33 0, 12 '' 34 0, 10 0 0 0, 11 0 0 0, 13 0 0 0, 14 0 0 0, 13 1 0 0, 78 0 0 0
21 0 0 0, 20 0 0 0, 20 1 0 0, 20 2 0 0, 20 3 0 0, 20 4 0 0, 79 1 0 0, 80 0 0 0
81 0 0 0, 82 0 0 0, 83 0 0 0, 84 0 0 0, 35 0 0 0
)";

// The file a save writes after the defaults were loaded, its lines ending in CR LF; @ stands for
// the TCVN3 bytes of "Không thiết lập".
const char kDefaultFile[] = R"(
[AutoPlay]
OpenExItem=1
LifeCK=1
ManaCK=1
Life1=0
Life2=60
Life3=3000
Life4=1
Mana1=0
Mana2=20
Mana3=3000
Mana4=1
TPLife=0
TPMana=0
TPMoney=0
TPDamageEquip=3
TPBloodCK=0
TPManaCK=0
TPLifeLCK=0
TPManaLCK=0
TPMoneyCK=0
TPDmgEqCK=1
TPFullRoom=0
UsePoisonCK=0
RepairEqCK=1
OpenMedicineCK=0
OpenMedicineItem_0=0
OpenMedicineItem_1=0
OpenMedicineItem_2=0
InventoryItem=0
InventoryMoney=0
ReturnPortal=1
SortEq=0
CamRuong_MapId=0
CamRuong_X=0
CamRuong_Y=0
CamRuongName=@
TPRoomNEV=0
FilterEq=0
PickEquip=1
FollowPick=1
PickKind=0
SelMagic=0
MagicValue=0
SaveTrash=0
NotSaveTrash=0
SaveTrashPrice=0
SaveJewelry=0
SaveJewelryEdit=0
UuTienNhatDo=1
Loc2ThuocTinh=0
SellTrash=0
VutRacCK=0
KhongNhatThuoc=0
KhongNhatHopQuaEvent=0
KhongBanTrangBiDaDung=1
DaTau_Active=0
DaTau_TrangBi=1
DaTau_DiaDoChi=1
DaTau_MatChi=1
DaTau_KinhNghiem=1
DaTau_PhucDuyen=1
DaTau_NganLuong=1
DaTau_KiemTraFull2h=0
DaTau_R1=1
DaTau_R2=0
DaTau_R3=0
DaTau_R4=0
DaTau_R5=0
DaTau_RVH=0
DaTau_HanhTrang2=0
DaTauLayTatCa=0
DaTau_UuTien1=0
DaTau_UuTien2=0
DaTau_UuTien3=0
DaTau_UuTien4=0
DaTau_KhiKhongHoanThanh=3
DaTau_KhiDaHT50nv=1
FightNearEdit=800
RadiusNearEdit=90
FightUseSBCK=0
BuffTeam=0
SpaceDoiMucTieu=0
DanhToiChet=0
FightGuide=0
BuyItem_Guide=0
TuDung_Guide=0
AuraGuide=0
OverTargetCK=0
FightNearCK=0
AutoAttackCK=1
LifeRepCK=0
LifeRep=50
SupportItem_0=0
SupportItem_1=0
SupportItem_2=0
SupportItem_3=0
SupportItem_4=0
BuyItem_0=0
BuyItem_1=0
BuyItem_2=0
BuyNum_0=1
BuyNum_1=1
BuyNum_2=1
SupportSkill_0=0
SupportSkill_1=0
SupportSkill_2=0
AuraSkill_0=0
AuraSkill_1=0
MoveCK=0
Follow=0
FlyFollow=0
LenNgua=1
TheoSauDoiTruong=1
AutoLenNgua=0
BoQuaiTrenDuongDi=0
FollowName=
FollowRadius=600
KhongTroLaiDDC=0
BC_MapId=0
BC_X=0
BC_Y=0
BCName=@
TrainNevelDie_MapId=0
TrainNevelDie_X=0
TrainNevelDie_Y=0
TrainNevelDie_Name=@
MoveCK_HE_THONG=0
CHECK_DEBUFF_0=0
CHECK_DEBUFF_1=0
CHECK_DEBUFF_2=0
CHECK_DEBUFF_3=0
AutoSwitch_MainSkill=0
BoQuaMT_DoJump=0
BoQuaMT_DoRun=0
Switch_MainSkill=0
DebuffGuide=0
PKSkillGuide=0
UuTienHeGuide=1
BoQuaHeGuide=0
AttackOnlyPlayer=0
UU_TIEN_MUC_TIEU=0
UiExpandPK_SelMagic_0=0
UiExpandPK_SelMagic_1=0
UiExpandPK_SelMagic_2=0
UiExpandPK_SelMagic_3=0
UiExpandPK_SelMagic_4=0
UiExpandPK_SelMagic_5=2
UiExpandPK_SelMagic_6=0
UiExpandPK_SelMagic_7=0
UiExpandPK_SelMagic_8=0
UU_TIEN_PK_0=0
UU_TIEN_PK_1=0
UU_TIEN_PK_2=0
UU_TIEN_PK_3=0
UU_TIEN_PK_4=0
UU_TIEN_PK_5=0
SWITCH_SKILL_0=0
SWITCH_SKILL_1=0
PK_SKILL_0=0
PK_SKILL_1=0
PK_SKILL_2=0
PK_SKILL_3=0
DEBUFF_SKILL_0=0
DEBUFF_SKILL_1=0
DEBUFF_SKILL_2=0
DEBUFF_SKILL_3=0
DEBUFF_SKILL_4=0
TurnOnAutoChangeMap=0
Party=1
PartyKind=1
PK_TheoDoiTruong=0
AttackLeaderTarget=0
AutoBaoDanhCK=0
UseLagItem_Guide=0
UseLagItem_0=0
UseLagItem_1=0
UseLagItem_2=0
UseLagItem_3=0
UseLagItem_4=0
LagTK=1
BOTTK=0
BOTVA=0
BOTPLD=0
BOTCTC=0
BOTLienDau=0

[UI_STATUS]
LOCK_INOUT_EQUIP=0
KHONG_HIEN_THI_LAI=0
DONG_HANH_OPEN_DUAL_STATUS=1

)";

// The entries of a golden list: lines of entries separated by ", ".
std::vector<std::string> Entries(const std::string& text)
{
    // A line is cut at each ", " found from the position at. For "37 0 0 0, 40 0 0 0" the first
    // cut is at 8 and the next entry starts at 10. After the last entry find gives npos, which min
    // turns into the line's length, so at ends past it and the loop stops. An empty line, such as
    // the one right after the opening of the raw string, yields no entry. No quoted text in a
    // golden list may hold ", ", as it would be split in two.
    std::vector<std::string> entries;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        for (size_t at = 0; at < line.size();)
        {
            const size_t end = std::min(line.find(", ", at), line.size());
            entries.push_back(line.substr(at, end - at));
            at = end + 2;
        }
    return entries;
}

// The golden file as the window writes it.
std::string DefaultFile()
{
    std::string file;
    // The + 1 skips the line break that follows the opening of the raw string, so the result
    // starts with [AutoPlay]. An @ is replaced by the TCVN3 bytes, so no value in the golden text
    // may hold a real @. The blank line that closes the text is kept and makes the file end in two
    // CR LF pairs. The last branch builds a std::string so that the branches of the conditional
    // share one type.
    for (const char* p = kDefaultFile + 1; *p; ++p)
        file += *p == '@' ? Tcvn3(u8"Không thiết lập") : *p == '\n' ? std::string("\r\n") : std::string(1, *p);
    return file;
}
}

// The whole sequence is compared, so a dropped, added or moved send fails even when the final
// values are right. Repeats belong to it: setting 44 goes out as 0 on the first pass over the
// recovery page and as 60 from the second pass on, while 45 is still 0 in the second pass and 3000
// from the third.
TEST_F(AutoPlayTest, EmptyFileSendsEveryDefaultInOrder)
{
    Loaded();
    const std::vector<std::string> settings = TakeSettings();
    // EXPECT lets the test go on, so when the long list differs the table below still names the
    // known default that has moved.
    EXPECT_EQ(Entries(kDefaultSettings), settings);
    // The defaults the players know, as the core last heard them.
    const std::vector<std::pair<int, std::string>> defaults = {
        {APS_LIFE_POTION, "41 1 0 0"},          {APS_LIFE_BELOW_PCT, "44 60 0 0"},
        {APS_LIFE_POTION_MS, "45 3000 0 0"},    {APS_MANA_BELOW_PCT, "48 20 0 0"},
        {APS_FIGHT_RADIUS, "15 800 0 0"},       {APS_CLOSE_IN_DISTANCE, "16 90 0 0"},
        {APS_HEAL_BELOW_PCT, "64 50 0 0"},      {APS_FOLLOW_DISTANCE, "6 600 0 0"},
        {APS_ACCEPT_ALL, "13 1 0 0"},           {APS_QUEST_NOT_ACCEPTED, "127 3 0 0"},
        {APS_QUEST_DAY_DONE, "128 1 0 0"},      {APS_PLAYER_TARGETS, "25 2 0 0"}};
    // back() takes the last send, the one that stays in force: 64 goes out as 0 first and as 50
    // later, and 13 is reset to 0 before it is set to 1. Each id in the table needs at least one
    // entry in settings, because back() needs a list that is not empty.
    for (const auto& [nId, last] : defaults)
        EXPECT_EQ(last, SettingsOf(settings, nId).back()) << "setting " << nId;
}

// The stored values lie outside what their controls take, or are kept in another form, and are
// handled in different ways: 40 is raised to 100, 150 is cut to 100, 2 is added to a base of 636,
// -5 becomes 0, and the two unknown choices are each replaced by 0 in the window.
TEST_F(AutoPlayTest, LoadRaisesCapsAndShiftsStoredValues)
{
    WriteConfig("[AutoPlay]\nLife3=40\nLife2=150\nDaTau_UuTien1=2\nUU_TIEN_MUC_TIEU=7\nFollowRadius=-5\n"
                "UiExpandPK_SelMagic_5=9\n");
    KUiAutoPlay* pWindow = Loaded();
    const std::vector<std::string> settings = TakeSettings();
    // The edit is checked along with the core, because a save takes the number from the edit: the
    // corrected 100 has to stand there too, or the next save would write 40 again.
    EXPECT_EQ("100", TextOf(*pWindow->GetRecovery()->GetEdit(KUiRecovery::E_LIFE3)));
    EXPECT_EQ("45 100 0 0", SettingsOf(settings, APS_LIFE_POTION_MS).back());
    EXPECT_EQ("100", TextOf(*pWindow->GetRecovery()->GetEdit(KUiRecovery::E_LIFE2)));
    EXPECT_EQ("44 100 0 0", SettingsOf(settings, APS_LIFE_BELOW_PCT).back());
    // The file keeps the reward choice as an offset: 2 goes out as 636 + 2 = 638, just as the
    // default 0 goes out as 636. Entry [0] belongs to the first reward slot; the other slots are
    // not in the file and are left out of the comparison.
    EXPECT_EQ(std::vector<std::string>{"126 638 0 0"}, std::vector<std::string>{SettingsOf(settings, APS_REWARD_CHOICE)[0]});
    // The whole list is compared, not just its end, so exactly one send is allowed and the unknown
    // 7 may not go out ahead of the 0.
    EXPECT_EQ(std::vector<std::string>{"95 0 0 0"}, SettingsOf(settings, APS_TARGET_CHOICE));
    EXPECT_EQ("N/A", TextOf(*pWindow->GetExpandPK()->GetChoiceEdit(KUiExpandPK::CH_TARGET)));
    // A negative distance ends at the lower limit 0 and does not fall back to the default 600. The
    // last entry counts, since this setting can go out more than once in a load.
    EXPECT_EQ("6 0 0 0", SettingsOf(settings, APS_FOLLOW_DISTANCE).back());
    // An unknown support choice shows "N/A" and keeps 0, and the core hears the value as read.
    EXPECT_EQ(std::vector<std::string>{"25 9 0 0"}, SettingsOf(settings, APS_PLAYER_TARGETS));
    // Window and core differ here: the core was told 9 while the window keeps 0. The target choice
    // above works the other way, its 7 being replaced before anything is sent.
    EXPECT_EQ(0, pWindow->GetExpandPK()->GetSelMagic(KUiExpandPK::SEL_MAGIC_SUPPORT_P));
}

// The lists have gaps in their numbering (rules 0, 5, 9; route rows 3, 7, 9; party row 4), which
// tells two numberings apart. Rules are packed before they reach the core, route and party rows
// keep their file number there, and a save numbers every list from 0.
TEST_F(AutoPlayTest, LoadedListsReachTheCorePackedAndSaveCompacted)
{
    WriteConfig("[FilterMagic]\nName0=lifemax_v\nValue0=200\nName5=manamax_v\nValue5=50\nName9=odd_key\nValue9=7\n"
                "[MoveMpsList]\n3=480,51200,102400\n7=11,256,512\n9=40,51200,102400\n"
                "[PartyList]\n4=Anna\n"
                "[AutoBaoDanh]\nAT_BD_HH_0=20\nAT_BD_MM_0=30\nAT_BD_ID_0=2\nAT_BD_TEAM_0=103\n"
                "AT_BD_HH_1=8\nAT_BD_MM_1=0\nAT_BD_ID_1=1\nAT_BD_TEAM_1=0\n"
                "AT_BD_HH_2=0\nAT_BD_MM_2=0\nAT_BD_ID_2=3\nAT_BD_TEAM_2=1\n"
                "AT_BD_HH_3=9\nAT_BD_MM_3=0\nAT_BD_ID_3=4\nAT_BD_TEAM_3=0\n");
    KUiAutoPlay* pWindow = Loaded();
    const std::vector<std::string> settings = TakeSettings();

    std::vector<std::string> rules;
    // An unused rule goes out with an empty name, as in 34 '' 0 3, so the two conditions keep the
    // entries that carry a name. Their last number is the place the core is given: the file's 0, 5
    // and 9 arrive as 0, 1 and 2.
    for (const std::string& rule : SettingsOf(settings, APS_KEEP_RULE))
        if (rule.find('\'') != std::string::npos && rule.find("''") == std::string::npos)
            rules.push_back(rule);
    EXPECT_EQ((std::vector<std::string>{"34 'lifemax_v' 200 0", "34 'manamax_v' 50 1", "34 'odd_key' 7 2"}), rules);
    EXPECT_EQ(Tcvn3(u8"Sinh lực >= 200"), Row(*pWindow->GetPick()->GetFilterList(), 0));

    // Each route slot sends this setting once and in slot order, so the index into route is the
    // slot number. The town in slot 7 goes out as map 0, the same as an empty slot, and the slots
    // after it do not move up.
    const std::vector<std::string> route = SettingsOf(settings, APS_ROUTE_MAP);
    EXPECT_EQ("73 3 480 0", route[3]);
    EXPECT_EQ("73 7 0 0", route[7]) << "map 11 is a town";
    EXPECT_EQ("73 9 40 0", route[9]);
    // The window's list is packed, unlike the core's slots: the town is left out, so map 40 is row
    // 1 here although the core has it in slot 9.
    EXPECT_EQ(2, pWindow->GetMoving()->GetPositionList()->GetCount());
    // The row shows scaled coordinates: 51200 / 256 = 200 and 102400 / 512 = 200.
    EXPECT_EQ("40:200/200", Row(*pWindow->GetMoving()->GetPositionList(), 1));

    // Empty party slots are sent as well, with '' as the name, which keeps the index equal to the
    // slot: Anna stays in slot 4 for the core.
    EXPECT_EQ(35u, SettingsOf(settings, APS_PARTY_NAME).size());
    EXPECT_EQ("12 'Anna' 4 0", SettingsOf(settings, APS_PARTY_NAME)[4]);

    // Sorted by time with 00:00 last; the entry of kind 4 is dropped.
    EXPECT_EQ((std::vector<std::string>{"35 0 0 0", "35 480 1 0", "35 1230 2 103", "35 0 3 1"}),
              SettingsOf(settings, APS_SIGN_UP));
    // The time goes out in minutes, 20 * 60 + 30 = 1230, followed by the entry's ID and TEAM
    // values. This entry is number 0 in the file but row 1 in the window, because 08:00 (480)
    // sorts ahead of it.
    EXPECT_EQ(Tcvn3(u8"20:30  VA   đ.đội   khó"), Row(*pWindow->GetHoatDong()->GetScheduleList(), 1));

    ASSERT_EQ(1, KUiAutoPlay::SaveSettings());
    EXPECT_EQ("lifemax_v", ReadIni("FilterMagic", "Name0"));
    EXPECT_EQ("manamax_v", ReadIni("FilterMagic", "Name1"));
    EXPECT_EQ("odd_key", ReadIni("FilterMagic", "Name2"));
    EXPECT_EQ("7", ReadIni("FilterMagic", "Value2"));
    // Name5 was in the file before the load, so the "?" that stands for an absent key shows that
    // the save leaves no old entry behind. Were it left, the next load would find manamax_v twice,
    // as Name1 and as Name5.
    EXPECT_EQ("?", ReadIni("FilterMagic", "Name5"));
    // The full coordinates are written, not the 200/200 of the row, so nothing is lost to the
    // division. The slot number is not kept: rows 3 and 9 become 0 and 1.
    EXPECT_EQ("480,51200,102400", ReadIni("MoveMpsList", "0"));
    EXPECT_EQ("40,51200,102400", ReadIni("MoveMpsList", "1"));
    // Two rows are written for the three that were read, as the town was dropped by the load.
    EXPECT_EQ("?", ReadIni("MoveMpsList", "2"));
    EXPECT_EQ("Anna", ReadIni("PartyList", "0"));
    // The schedule is saved in its sorted order: 08:00 moves from entry 1 to entry 0, and the
    // 00:00 entry, with ID 3, comes third.
    EXPECT_EQ("8", ReadIni("AutoBaoDanh", "AT_BD_HH_0"));
    EXPECT_EQ("3", ReadIni("AutoBaoDanh", "AT_BD_ID_2"));
    EXPECT_EQ("?", ReadIni("AutoBaoDanh", "AT_BD_ID_3")) << "the kind-4 entry is not written again";
}

TEST_F(AutoPlayTest, SaveWritesTheGoldenFile)
{
    // The answers are set before the load, so that load and save both run against the same core: 1
    // for this one request and 0 for the others.
    core.SetAnswer(CoreShellSlot::OperationRequest,
                   [](const RecordedCall& call) { return call.n[0] == COP_GET_UI_VALUE_3 ? 1 : 0; });
    Loaded();
    ASSERT_EQ(1, KUiAutoPlay::SaveSettings());
    // The bytes are compared as a whole, which also covers the order of keys, the CR LF line ends
    // and the TCVN3 names. Reading single keys would not show a change in those.
    EXPECT_EQ(DefaultFile(), ReadWholeFile(ConfigPath()));
}

// A save needs a load before it. The window exists here but its controls were not filled from the
// file, and writing them out would replace the player's stored settings with blanks. The refusal
// is the return value 0, with no file created.
TEST_F(AutoPlayTest, SaveBeforeAnyLoadWritesNothing)
{
    KUiAutoPlay::OpenWindow(false);
    EXPECT_EQ(0, KUiAutoPlay::SaveSettings());
    EXPECT_FALSE(ConfigExists());
}

TEST_F(AutoPlayTest, SecondSaveOfTheDayReplacesTheDaysBackup)
{
    KUiAutoPlay* pWindow = Loaded();
    ASSERT_EQ(1, KUiAutoPlay::SaveSettings());
    const std::string first = ReadWholeFile(ConfigPath());
    // Loading again makes the window start from the file just saved, so Life2 is the one value
    // changed by hand before the second save.
    ASSERT_EQ(1, KUiAutoPlay::LoadSettings());
    pWindow->GetRecovery()->GetEdit(KUiRecovery::E_LIFE2)->SetIntText(70);
    ASSERT_EQ(1, KUiAutoPlay::SaveSettings());
    // The backup holds what was on disk before the latest save. A backup kept from the first save
    // would hold the state before that one and so differ from first, which is how the replacement
    // is seen.
    EXPECT_EQ(first, ReadWholeFile(BackupPath()));
    EXPECT_EQ("70", ReadIni("AutoPlay", "Life2"));
}

TEST_F(AutoPlayTest, FailedSaveLeavesTheDiskFileForTheNextLoad)
{
    WriteConfig("[AutoPlay]\nLifeCK=0\nLife2=33\n");
    KUiAutoPlay* pWindow = Loaded();
    pWindow->GetRecovery()->GetEdit(KUiRecovery::E_LIFE2)->SetIntText(80);
    {
        // The braces limit the failing writes to this one save; the load below has to run after
        // they end.
        FailingWrites failing;
        EXPECT_EQ(0, KUiAutoPlay::SaveSettings());
    }
    // The disk must still hold 33, not the 80 typed into the edit, and the load that follows must
    // bring 33 back into the window.
    EXPECT_EQ("33", ReadIni("AutoPlay", "Life2"));
    // The sends of the first load are dropped, so that the exact comparison at the end sees those
    // of the reload alone.
    core.Clear();
    ASSERT_EQ(1, KUiAutoPlay::LoadSettings());
    EXPECT_EQ("33", TextOf(*pWindow->GetRecovery()->GetEdit(KUiRecovery::E_LIFE2)));
    // 0 is the file's value, while the default for this setting is 1, so the reload is shown to
    // read the file and not to fall back on defaults.
    EXPECT_EQ(std::vector<std::string>{"41 0 0 0"}, SettingsOf(TakeSettings(), APS_LIFE_POTION));
}
}
