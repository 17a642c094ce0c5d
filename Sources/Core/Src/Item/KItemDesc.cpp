// KItem::GetDesc: the tooltip text of an item, block after block.
#include <windows.h>

#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "Start/CoreGlobals.h"
#include "Start/CoreKeyState.h"
#include "CoreOperations.h"
#include "Start/CoreSettings.h"
#include "GameTime.h"
#include "ItemTextFunctions.h"
#include "KGoldTokenTable.h"
#include "KItem.h"
#include "KItemSet.h"
#include "KMagicDesc.h"
#include "MagicAttribName.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "World/KSubWorldSet.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"
#include "StringFunctions.h"
#include "Tcvn3Text.h"

namespace
{
// Added only where a moment goes to the C library's local time. Comparisons such as IsExpired and
// the time left stay in item seconds, so an offset added on one side alone would shift them by
// decades.
const long long kCalendarOffset = 1451581200;   // item seconds to Unix seconds
const int kDaySeconds = 86400;
const int kHourSeconds = 3600;
// The limit itself is excluded: an item with exactly 180 days left shows no date, one second less
// and it does.
const int kShownDays = 180;                       // further expiries show no date
// GoldPreview keeps a buffer of this size on the stack; a longer preview is cut at 2047 bytes.
const int kNestedSize = 2048;                     // the gold preview's own text
// The ReadSetting helpers take no size and assume this one, so every buffer handed to them must
// hold at least 32 bytes.
const int kSettingSize = 32;
// WrapIntro copies one byte more than this, for the terminator.
const int kIntroExamined = 1023;
// MagicAttribs takes kValueOffset off such values before they are printed: 65436 is shown as -100,
// while 1000 stays 1000.
const int kValueWrap = 1001;                      // first values from here on carry 65536 extra
const int kValueOffset = 65536;
// Compared with the nPlace of the player's item entries, in ActivationHint and SetList.
const int kPlaceWorn = 2;

// Indexed by quality class. Class 5 opens a background as well as a text colour, so Write closes
// both for it. The last entry also colours the names of expired items.
constexpr KTcvn3Text<40> kClassColour[] = {
    "<color=255,255,255>", "<color=100,100,255>", "<color=255,0,66>", "<color=170,30,255>",
    "<color=255,255,0>",   "<bclr=100,100,255><color=255,255,0>", "<color=222,107,0>", "<color=43,189,0>",
};
// Must equal the number of entries in kClassColour, since NameColour's range check rests on it.
const int kClassCount = 8;
// The ornament's class by its count of leading magic attributes (0..6).
const int kOrnamentClass[] = {2, 0, 1, 7, 3, 6, 4};

// The item parameter counts from 1, so parameter 1 is the first entry and 15 the last.
// ScriptKindLines checks against the literal 15, which has to grow with the table.
constexpr KTcvn3Text<32> kWeaponType[] = {
    u8"Trường Kiếm", u8"Đơn Đao", u8"Côn Bỗng", u8"Thương Kích", u8"Song Chùy", u8"Song Đao", u8"Triền Thủ",
    u8"Phi Tiêu",    u8"Phi Đao", u8"Tụ Tiễn",  u8"Thuẫn",       u8"Đại Đao",   u8"Cầm",      u8"Liễu Kiếm",
    u8"Trường Đao",
};
// Read with parameter - 1, for parameters 1 to 5.
constexpr KTcvn3Text<16> kSeriesName[] = {u8"Kim", u8"Mộc", u8"Thủy", u8"Hỏa", u8"Thổ"};
const int kFactionCount = 15;
const int kFactionEntries = 5;
// Column 0 is the faction itself and the others are its routes, padded with empty texts. The item
// parameter is row * 100 + column: 203 gives row 2, "Đường Môn", and column 3, "Sâm Hoang".
constexpr KTcvn3Text<32> kFaction[kFactionCount][kFactionEntries] = {
    {u8"Thiếu Lâm", u8"Mộng Long", u8"Phục Ma", u8"Tứ Không", ""},
    {u8"Thiên Vương", u8"Hám Thiên", u8"Kế Nghiệp", u8"Ngự Long", ""},
    {u8"Đường Môn", u8"Địa Phách", u8"Băng Hàn", u8"Sâm Hoang", u8"Thiên Quang"},
    {u8"Ngũ Độc", u8"Chú Phược", u8"Minh ảo", u8"U Lung", ""},
    {u8"Nga Mi", u8"Vô Gian", u8"Vô Ma", u8"Vô Trần", ""},
    {u8"Thúy Yên", u8"Bích Hải", u8"Tê Hoàng", "", ""},
    {u8"Cái Bang", u8"Đồng Cừu", u8"Địch Khái", "", ""},
    {u8"Thiên Nhẫn", u8"Ma Hoàng", u8"Ma Sát", u8"Ma Thị", ""},
    {u8"Võ Đang", u8"Cập Phong", u8"Lăng Nhạc", "", ""},
    {u8"Côn Lôn", u8"Lôi Khung", u8"Sương Tinh", u8"Vụ ảo", ""},
    {u8"Hoa Sơn", u8"Bắc Minh", u8"Càn Dương", "", ""},
    {u8"Vũ Hồn", u8"Triệt Y", u8"Xí Không", "", ""},
    {u8"Tiêu Dao", u8"Chân Vũ", u8"Hồi Phong", "", ""},
    {u8"Minh Giáo", u8"Huyền Dương", u8"Thánh Hỏa", "", ""},
    {u8"Bá Đao", u8"Hoành Hành", u8"Phá Giới", "", ""},
};

constexpr KTcvn3Text kLevelSuffix(u8" [cấp %d]");
// The texts with % fields are printf formats, so a literal percent sign is doubled in them.
// Number, order and type of the fields must match the Format or snprintf call that uses the text;
// the compiler cannot check this through c_str().
constexpr KTcvn3Text kSkillScroll(u8"%s [cấp %d]\nCông kích kỹ năng: +%d%%");
constexpr KTcvn3Text kDamageScroll(u8"%s [cấp %d]\nTriệt tiêu sát thương: +%d%%");
constexpr KTcvn3Text kLifeScroll(u8"%s [cấp %d]\nSinh lực tối đa: +%d%%\nSinh lực tối đa: +%d điểm");
constexpr KTcvn3Text kScrollTime(u8"\nThời gian duy trì: 5 phút");
constexpr KTcvn3Text kExpiredState(u8"\n<color=255,0,66>[ Đã Hết Hạn ]<color>");
constexpr KTcvn3Text kLoadingState(u8"\n<color=255,0,66>Hình ảnh vật phẩm này đang được tải thêm\nhãy chơi game như "
                                   u8"bình thương\nsau khi tải xong sẽ tự động hiển thị<color>");
constexpr KTcvn3Text kMarketState(u8"\n<color=255,0,66> Chợ Đen<color>");
constexpr KTcvn3Text kBrokenState(u8"\n<color=255,0,66>Trang bị đã hư hỏng nặng - dùng [ Kim Tê ] để khôi phục <color>");
constexpr KTcvn3Text kEquipState(u8"\n<color=255,0,66>%s<color>");
constexpr KTcvn3Text kEquipStateText(u8"Tharnel Vô Tận");
constexpr KTcvn3Text kPriceLabel(u8"Giá: ");
// The first two fields are the colour and the number of vạn, already text from g_FormatNumber;
// only the rest below 10000 is passed as an integer.
constexpr KTcvn3Text kPriceVanRest(u8"%s%s vạn %d %s");
constexpr KTcvn3Text kPriceVan(u8"%s%s vạn %s");
constexpr KTcvn3Text kBoundLock(u8"<color=0,255,0>Vật phẩm đính kèm theo nhân vật<color>");
constexpr KTcvn3Text kForeverLock(u8"<color=0,255,0>Vật phẩm này đã khóa bảo hiểm vĩnh viễn<color>");
constexpr KTcvn3Text kLock(u8"<color=0,255,0>Vật phẩm này đã khóa bảo hiểm<color>");
// A strftime format, as are kExpiryMoment and kDayEnd: these go through KDescText::Time. In Format
// the same % codes would be taken as printf fields without arguments.
constexpr KTcvn3Text kUnlockTime(u8"<color=0,255,0>Thời gian mở khóa: %H:%M:%S %d-%m-%Y<color>");
constexpr KTcvn3Text kAttribLevel(u8"<color=100,100,255>Thuộc tính: ");
constexpr KTcvn3Text kFitEquip(u8"<color=255,219,74>Loại trang bị có thể khảm nạm: ");
constexpr KTcvn3Text kAttribQuality(u8"\n<color=100,100,255>Phẩm chất thuộc tính: <color=255,255,0>%d<color=255,255,255>");
constexpr KTcvn3Text kIndestructible(u8"<color=255,255,0>Không thể phá hủy<color=255,255,255>");
constexpr KTcvn3Text kDurabilityLow(u8"<color=255,0,66>Độ bền: %3d / %3d<color>");
constexpr KTcvn3Text kDurabilityMid(u8"<color=25,141,250>Độ bền: %3d / %3d<color>");
constexpr KTcvn3Text kDurability(u8"Độ bền: %3d / %3d");
constexpr KTcvn3Text kOrnamentBonus(u8"\n<color=255,0,66>[ Thưởng cường hóa ]<color>\n<color=120,120,120>Khi có 2 dòng "
                                    u8"+10 trở lên\nKỹ năng vốn có +1 cấp<color>\n<color=120,120,120>Khi có 4 dòng +10 "
                                    u8"trở lên\nKỹ năng vốn có +1 cấp<color>");
constexpr KTcvn3Text kSpiritStone(u8"<color=255,0,66>[ Linh Thạch ]<color>\n");
constexpr KTcvn3Text kExpiredMark(u8"\n<color=red>[ Đã Hết Hạn ]<color>");
constexpr KTcvn3Text kExpiryMoment(u8"HSD: %H:%M:%S %d-%m-%Y");
constexpr KTcvn3Text kDaysLeft(u8"\ncòn %0.1f ngày");
constexpr KTcvn3Text kHoursLeft(u8"\ncòn <color=255,90,0>%0.1f giờ<color>");
constexpr KTcvn3Text kMinutesLeft(u8"\ncòn <color=255,90,0>%0.1f phút<color>");
constexpr KTcvn3Text kDaysAgo(u8"\n[ Đã Hết Hạn %0.1f ngày trước ]");
constexpr KTcvn3Text kHoursAgo(u8"\n[ Đã Hết Hạn %0.1f giờ trước ]");
constexpr KTcvn3Text kMinutesAgo(u8"\n[ Đã Hết Hạn %0.1f phút trước ]");
constexpr KTcvn3Text kUsageDays(u8"\nHạn sử dụng: %d ngày");
constexpr KTcvn3Text kDayEnd(u8"<color=255,90,0>HSD: %H:%M:%S %d-%m-%Y<color>");
constexpr KTcvn3Text kDayEndAgo(u8"\n[ Đã Hết Hạn %0.1f giờ trước]");
constexpr KTcvn3Text kDayEndDays(u8" - <color=255,90,0>%0.1f ngày<color>");
constexpr KTcvn3Text kDayEndHours(u8" - <color=255,90,0>%0.1f giờ<color>");
constexpr KTcvn3Text kActivateHint(u8"\n<color=255,255,255>Cần hệ %s của %s\nđể kích hoạt thuộc tính âm<color>");
constexpr KTcvn3Text kTierLine(u8"\n<color=255,255,0>Tier:<color> <color=0,255,0>%0.1f<color> "
                               u8"<color=255,255,0>Reroll:<color> <color=0,255,0>%d<color>\n");
constexpr KTcvn3Text kUnidentified(u8"\n<color=red>[ Chưa giám định ] <color>\n\n");
constexpr KTcvn3Text kFused(u8"\n<color=255,255,0>Đã dung hợp:<color> <color=0,255,0>%d lần<color>\n");
constexpr KTcvn3Text kNoSeal(u8"\n<color=red>Số lần khắc ấn: 0/32<color>\n");
constexpr KTcvn3Text kSeals(u8"\nSố lần khắc ấn: %d/32\n");
constexpr KTcvn3Text kNoAutoPick(u8"\n[Auto Dã Tẩu] <color=red>không thể lấy vật phẩm này<color>");
constexpr KTcvn3Text kReasonUsed(u8"\nLý do: Vật phẩm đã từng sử dụng");
constexpr KTcvn3Text kReasonTraded(u8"\nLý do: Vật phẩm đã từng giao dịch");
constexpr KTcvn3Text kReasonListed(u8"\nLý do: Vật phẩm đã từng đưa lên RVH");
constexpr KTcvn3Text kNoSwapAttrib(u8"<color=red>Chưa thiết lập thuộc tính cần hoán<color>\n");
constexpr KTcvn3Text kSwapAttrib(u8"Thuộc tính đang thiết lập\n<color=green>[ %s ]<color>\n");
constexpr KTcvn3Text kNotSet(u8"\n<color=red>Chưa thiết lập<color>\n");
constexpr KTcvn3Text kSkillTaken(u8"Đã trích xuất kỹ năng\n<color=green>[ %s ] [ cấp %d ]<color>");
constexpr KTcvn3Text kWeaponTypeSet(u8"\nLoại vũ khí đang thiết lập\n<color=green>[ %s ]<color>\n");
constexpr KTcvn3Text kUsesLeft(u8"Số lượng còn lại: <color=yellow>%d<color>\n");
constexpr KTcvn3Text kNoStoneLine(u8"<color=red>Chưa thiết lập dòng cần tháo<color>\n");
constexpr KTcvn3Text kStoneLine(u8"Thiết lập tháo Linh Thạch: <color=green>[dòng %d]<color>\n");
constexpr KTcvn3Text kLineSet(u8"Đang thiết lập <color=green>[dòng %d]<color>");
constexpr KTcvn3Text kNoSwapLine(u8"<color=red>Chưa thiết lập dòng cần hoán<color>");
constexpr KTcvn3Text kBookLevel(u8"<color=orange>Cấp độ: %d<color>\n");
constexpr KTcvn3Text kBookStep(u8"Sử dụng để tăng cấp kỹ năng\n<color=green>từ lv.%d lên lv.%d<color>");
constexpr KTcvn3Text kBookHigh(u8"Sử dụng để tăng cấp kỹ năng\n<color=green>từ lv.%d+ trở lên thêm 1 cấp kỹ năng<color>");
constexpr KTcvn3Text kBookNone(u8"<color=orange>Cấp độ: 0<color>\n");
constexpr KTcvn3Text kBookLow(u8"Sử dụng để tăng cấp kỹ năng\n<color=green>từ lv.1 đến lv.20<color>");
constexpr KTcvn3Text kSeriesSet(u8"Đang thiết lập <color=green>[Hệ %s]<color>");
constexpr KTcvn3Text kNoSeries(u8"<color=red>Chưa thiết lập ngũ hành cần hoán<color>");
// The attribute's name comes first, then the quality; the two are unpacked from one parameter in
// ScriptKindLines.
constexpr KTcvn3Text kStoneAttrib(u8"Thuộc tính <color=blue>[ %s ]<color>\nPhẩm chất thuộc tính: <color=yellow>%d<color>");
constexpr KTcvn3Text kRate(u8"<color=255,255,255><color=green>Tỷ lệ thành công: %d%% + %d%%<color>\n<color=255,255,255>");
// Goes through Add, not Format, so its percent sign stands single. The same holds for
// kNoviceWeapon; switching either to Format would need the signs doubled.
constexpr KTcvn3Text kRateNote(u8"Có thể sử dụng chung với <color=green>[ Bùa Bảo Hiểm ]<color>\nNếu chế tạo thất bại sẽ "
                               u8"tăng tỷ lệ thành công\ncho lần nâng cấp tiếp theo, tối đa lên tới +25%");
constexpr KTcvn3Text kLotteryNumber(u8"\n\nĐã Chọn Số <color=green>[ %d ]<color> - ngày %d/%d/%d\n\n");
constexpr KTcvn3Text kNoviceWeapon(
    u8"\n\nVũ khí tân thủ [cấp 1]\n<color=100,100,255>Tốc độ đánh ngoại công: +60%<color>\n<color=120,120,120>Phục "
    u8"hồi sinh lực mỗi giây: +10 điểm<color>\n<color=100,100,255>Tốc độ đánh nội công: +30%<color>\n"
    u8"<color=120,120,120>Phục hồi nội lực mỗi giây: +10 điểm<color>\n<color=100,100,255>Kinh nghiệm luyện công: "
    u8"+25%<color>\n<color=120,120,120>Tất cả thuộc tính: +50 điểm<color>\n");
constexpr KTcvn3Text kNoUpgradeLine(u8"<color=red>Chưa thiết lập dòng cần nâng cấp<color>");
constexpr KTcvn3Text kFactionSet(u8"\nSet HKMP đang thiết lập\n<color=green>[ %s - %s ]<color>\n");
constexpr KTcvn3Text kStack(u8"\nXếp chồng: <color=yellow>%d/%d<color>");
constexpr KTcvn3Text kQuickUse(u8"\nCó thể đặt xuống <color=yellow>ô phím tắt 1-9<color>");
constexpr KTcvn3Text kListedPrice(u8"<color=255,255,255>Giá niêm yết: <color=255,255,0>");
constexpr KTcvn3Text kListedVanRest(u8"%d vạn %d lượng");
constexpr KTcvn3Text kListedVan(u8"%d vạn lượng");
constexpr KTcvn3Text kListedTael(u8"%d lượng");
// Goes through Format, hence the doubled percent sign after the number.
constexpr KTcvn3Text kHorse(u8"\n<color=255,0,66>Chỉ số từ ngựa vẫn có tác dụng<color> <color=yellow>%d%%<color>\n"
                            u8"<color=255,0,66>ngay cả khi bạn xuống ngựa<color>\nNgoại trừ chỉ số tốc độ di chuyển\n");
constexpr KTcvn3Text kMarketVan(u8"\n\nGiá chợ đen: <color=yellow>%d vạn<color>\n\n\n");
constexpr KTcvn3Text kMarketXu(u8"\n\nGiá chợ đen: <color=red>%d xu<color>\n\n\n");
constexpr KTcvn3Text kPreviewHead(u8"\n\n<color=255,0,66>[ Trang bị ]<color>\n");
// Compared without regard to case in StateLine; an item with this icon counts as still loading.
const char kUnknownIcon[] = "\\spr\\item\\unknown.spr";
const char kDebugOther[] = "\n<color=255,219,74>%s\n%s\n[%d] genre:%d detail:%d param:%d<color>\n";
const char kDebugEquip[] = "\n<color=255,219,74>%s\n[%d] genre:%d detail:%d parti:%d level:%d series:%d param:%d<color>\n";
const char kDebugGold[] = "\n<color=255,219,74>%s\n[%d] genre:%d detail:%d parti:%d level:%d series:%d row:%d group:%d "
                          "set:%d luck:%d-%d param:%d<color>\n";

// Both ends belong to the range.
bool InRange(int n, int nLow, int nHigh)
{
    return n >= nLow && n <= nHigh;
}

// Looks at the detail number alone. A caller that means equipment has to test the genre first, as
// LevelSuffix and ActivationHint do.
bool IsSeparateKind(int nDetail)
{
    return InRange(nDetail, 17, 26);
}

// The encoded text being built in the caller's buffer; every write stops at its last byte.
class KDescText
{
public:
    // Text already in the buffer is kept and continued, so the caller must hand over a terminated
    // string, an empty one for a fresh start. Without a terminator within nSize the last byte
    // becomes one. nSize must be at least 1, which GetDesc checks.
    KDescText(char* pszText, int nSize) : m_pszText(pszText), m_nSize(nSize)
    {
        m_nLength = static_cast<int>(strnlen(pszText, nSize));
        if (m_nLength >= nSize)
        {
            m_nLength = nSize - 1;
            m_pszText[m_nLength] = 0;
        }
    }

    // Takes the text as it is, percent signs included, which makes it the way for names and other
    // item strings. Null adds nothing, and neither does a full buffer.
    void Add(const char* pszMore)
    {
        if (m_nLength < m_nSize - 1 && pszMore)
            g_StrCpyLen(m_pszText + m_nLength, pszMore, m_nSize - m_nLength);
        // Measured again instead of adding the length of pszMore, because the copy may have been
        // cut.
        m_nLength = static_cast<int>(strnlen(m_pszText, m_nSize));
    }

    // Names and other data belong in the arguments, never in pszFormat, where a percent sign in
    // them would be read as a field.
    void Format(const char* pszFormat, ...)
    {
        if (m_nLength >= m_nSize - 1)
            return;
        va_list args;
        va_start(args, pszFormat);
        vsnprintf(m_pszText + m_nLength, m_nSize - m_nLength, pszFormat, args);
        va_end(args);
        // The result of vsnprintf is the length the whole text would have had. Using it after a
        // cut would put m_nLength beyond the buffer, so the real length is measured.
        m_nLength = static_cast<int>(strnlen(m_pszText, m_nSize));
    }

    // A moment of the item clock as local time.
    void Time(const char* pszFormat, long long nCalendar)
    {
        // The argument is in Unix seconds; callers have already added kCalendarOffset to an item
        // time.
        const time_t t = static_cast<time_t>(nCalendar);
        const struct tm* pLocal = localtime(&t);
        char szLine[256];
        // strftime gives 0 when the line does not fit szLine, whose content is then undefined, so
        // nothing is added in that case.
        if (pLocal && strftime(szLine, sizeof szLine, pszFormat, pLocal))
            Add(szLine);
    }

private:
    char* m_pszText;
    int m_nSize;
    int m_nLength;
};

// pszOut must hold kSettingSize bytes.
void ReadSetting(const char* pszSection, const char* pszKey, const char* pszDefault, char* pszOut)
{
    g_GameSetting.GetString(pszSection, pszKey, pszDefault, pszOut, kSettingSize);
}

// For sections whose keys are plain numbers: key 3 is looked up as "3".
void ReadSetting(const char* pszSection, int nKey, const char* pszDefault, char* pszOut)
{
    char szKey[16];
    snprintf(szKey, sizeof szKey, "%d", nKey);
    ReadSetting(pszSection, szKey, pszDefault, pszOut);
}

// A table of the item folder, loaded on first use; null while it cannot be loaded.
KTabFile* ItemTable(KTabFile& table, bool& bLoaded, const char* pszFile)
{
    // A failed load leaves bLoaded false, so the next call tries again; after a success the file
    // is not read a second time.
    if (!bLoaded)
        bLoaded = table.Load(pszFile) != 0;
    return bLoaded ? &table : nullptr;
}

KTabFile* AttribLevelTable()
{
    // Static, so the table outlives the call and the returned pointer stays good for later
    // tooltips.
    static KTabFile table;
    static bool bLoaded = false;
    return ItemTable(table, bLoaded, "\\settings\\item\\magicattriblevel_index.txt");
}

KTabFile* SetTable(bool bGold)
{
    // Each table has its own flag, so asking for one does not load the other.
    static KTabFile gold, platina;
    static bool bGoldLoaded = false, bPlatinaLoaded = false;
    return bGold ? ItemTable(gold, bGoldLoaded, "\\settings\\item\\goldequip.txt")
                 : ItemTable(platina, bPlatinaLoaded, "\\settings\\item\\platinaequip.txt");
}

// The column is found by its heading on each call, so the columns of the file may change places.
// The default is an empty text.
void ReadCell(KTabFile& table, int nRow, const char* pszColumn, char* pszOut, int nSize)
{
    table.GetString(nRow, g_FindTabColumn(table, pszColumn), "", pszOut, nSize);
}

const KNpc* ClientNpc()
{
    // Index 0 counts as no character. The result may be null, and both Price and Footer test it
    // before use.
    const int nIndex = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    return nIndex > 0 && nIndex < MAX_NPC ? &Npc[nIndex] : nullptr;
}

int OpenShopKind()
{
    // The shop mode doubles as the currency kind: it is compared with the CUR_ values and serves
    // as key into the money unit settings.
    return Player[CLIENT_PLAYER_INDEX].m_BuyInfo.nShopMode;
}

// Turns an empty description into null, so that callers have one test for "no line" and leave out
// colour and line break with it. nIndex is the magic slot, or -1 for base and requirement
// attributes.
const char* AttribLine(const KMagicAttrib& attrib, int nIndex, bool bDetail, bool bHideZero, bool bSignet,
                       bool bOrnament, int nNature, int nSeries)
{
    const char* pszLine =
        g_GetMagicAttribDesc(&attrib, false, nIndex, bDetail, bHideZero, bSignet, bOrnament, nNature, nSeries);
    return pszLine && pszLine[0] ? pszLine : nullptr;
}

// Gold and platina share a colour; what is neither these nor purple gets pszOther.
const char* ByNature(int nNature, const char* pszPurple, const char* pszGold, const char* pszOther)
{
    return nNature == NATURE_PURPLE ? pszPurple : nNature == NATURE_GOLD || nNature == NATURE_PLATINA ? pszGold
                                                                                                      : pszOther;
}

// The first two words of a name, joined by one space.
void FirstTwoWords(const char* pszName, char* pszOut, int nSize)
{
    // Leading and repeated blanks are dropped: "  A   B C" becomes "A B". A name of one word comes
    // out alone, an empty one as an empty text. nSize must be at least 1.
    pszOut[0] = 0;
    int nLength = 0;
    int nWords = 0;
    for (const char* p = pszName; *p && nWords < 2;)
    {
        while (*p && strchr(" \t\r\n", *p))
            ++p;
        if (!*p)
            break;
        // nWords is still 0 at the first word, so the space is written only in front of the
        // second.
        if (nWords++ && nLength < nSize - 1)
            pszOut[nLength++] = ' ';
        while (*p && !strchr(" \t\r\n", *p))
        {
            // Characters that no longer fit are still stepped over; the loop needs p to move on to
            // the end of the word.
            if (nLength < nSize - 1)
                pszOut[nLength++] = *p;
            ++p;
        }
    }
    pszOut[nLength] = 0;
}

// The base success rate in percent. The ranges overlap and the first match wins, so the narrow
// tests must stay ahead of the wide ones: 1416 gives 5 although 1412 to 1419 gives 30.
int RateBase(int nDetail)
{
    if (InRange(nDetail, 238, 377) || nDetail == 446)
        return 1;
    if (InRange(nDetail, 387, 390) || nDetail == 1416)
        return 5;
    if (InRange(nDetail, 382, 386))
        return 15;
    if (InRange(nDetail, 1412, 1419))
        return 30;
    // After the tests above, this is left with 378 to 381 and 391 to 394.
    if (InRange(nDetail, 378, 394))
        return 50;
    return 1;
}

// The gold row + 2 that a token item yields, 0 for none.
int GoldTokenRow(int nGenre, int nDetail, int nParam)
{
    if (nGenre == item_magicscript)
    {
        // These two carry the number in their own parameter, in the same form as the token table
        // gives it; below 1 they yield nothing.
        if (nDetail == 4593 || nDetail == 4713)
            return nParam >= 1 ? nParam : 0;
        // Only details in these ranges are looked up in the token table. The last range overlaps
        // the first and extends it from 390 to 394.
        if (!(InRange(nDetail, 238, 390) || InRange(nDetail, 446, 495) || InRange(nDetail, 1412, 1419) ||
              InRange(nDetail, 378, 394)))
            return 0;
        return g_GoldTokens.RowOfToken(nDetail);
    }
    // Quest items are looked up as pieces, through a different function of the same table than the
    // scripts above.
    if (nGenre == item_quest && (InRange(nDetail, 540, 950) || InRange(nDetail, 980, 1315) ||
                                 InRange(nDetail, 1351, 2496) || InRange(nDetail, 1266, 1315)))
        return g_GoldTokens.RowOfPiece(nDetail);
    return 0;
}

// The introduction cut for a tooltip: a line break after every ten words, at most nLines lines,
// the last cut two characters into its next word.
void WrapIntro(const char* pszIntro, int nLines, char* pszOut, int nSize)
{
    // The cut works on this copy, so the item keeps its full text. The smaller of nSize and 1024
    // bytes limits it.
    g_StrCpyLen(pszOut, pszIntro, nSize < kIntroExamined + 1 ? nSize : kIntroExamined + 1);
    int nCounter = 10;
    for (int i = 0; pszOut[i]; ++i)
    {
        // A tag beginning with "<e" restarts the word count but does not use up one of the nLines
        // lines.
        if (pszOut[i] == '<' && pszOut[i + 1] == 'e')
            nCounter = 10;
        // The counter goes down on spaces only, because the first test ends the condition for
        // other characters. The tenth space passes on to the code below.
        if (pszOut[i] != ' ' || --nCounter > 0)
            continue;
        // With nLines 2 the tenth space becomes a line break and the twentieth ends the text; with
        // 10 there are nine breaks before the cut.
        if (--nLines > 0)
        {
            pszOut[i] = '\n';
            nCounter = 10;
            continue;
        }
        // The space at i and the two characters after it stay. The length test keeps the
        // terminator from being written beyond the end of a text that stops earlier; such a text
        // needs no cut.
        const int nEnd = i + 3;
        if (static_cast<int>(strnlen(pszOut, nEnd + 1)) > nEnd)
            pszOut[nEnd] = 0;
        break;
    }
}

// The writer of one item's blocks.
class KItemDescWriter
{
public:
    // Holds references only, so item and text must outlive the writer. The clock and the Alt key
    // are read once here and serve the whole tooltip.
    KItemDescWriter(const KItem& item, KDescText& text) : m_Item(item), m_Text(text) {}

    // The single entry point. A nested text, the one shown inside a token's tooltip, leaves out
    // price, lock, introduction, tier, kind lines, footer and debug line.
    void Write(bool bShowPrice, bool bSellPrice, int nActive, int nGoldActive, bool bBlackMarket, bool bDebug,
               bool bNested);

private:
    bool IsEquip() const { return m_Item.m_nGenre == item_equip; }
    bool IsOrnament() const { return IsEquip() && m_Item.m_nDetailType == equip_ornament; }
    bool IsSignet() const { return IsEquip() && m_Item.m_nDetailType == equip_signet; }
    // Expiry 0 means no limit. In the very second of the expiry time the item does not count as
    // expired yet.
    bool IsExpired() const { return m_Item.m_nExpireTime >= 1 && m_Item.m_nExpireTime < m_nNow; }
    const char* TierColour() const;

    void NameColour();
    void Name();
    void LevelSuffix();
    void StateLine(bool bBlackMarket, bool bNested);
    void Price(bool bSellPrice);
    void LockLine();
    void ElementLine();
    void Introduction();
    void AttribLevel();
    void BaseAttribs();
    void DurabilityLine();
    void Requirements();
    void MagicAttribs(int nActive, int nGoldActive);
    // Does more than choose: it may add a line break to the text, lowers nGoldActive and sets
    // m_bInactiveShown. It must be called once for each line written, in slot order.
    const char* MagicColour(int k, int nActive, int& nGoldActive);
    void Expiry();
    void TimeLeft(long long nSeconds);
    void ActivationHint();
    void SetList();
    void TierLine();
    void EquipKindLines();
    void ScriptKindLines();
    void Framed(const char* pszText);
    void Footer(bool bShowPrice);
    void DebugLine(bool bBlackMarket, bool bDebug);
    void GoldPreview();

    const KItem& m_Item;
    KDescText& m_Text;
    // One reading for all blocks, so that name colour, state line and remaining time cannot
    // disagree when a second passes in between.
    const int m_nNow = ZNT_GetCurSec();
    // Alt held down brings the debug line and, for ordinary equipment, the Auto Dã Tẩu note.
    const bool m_bAlt = g_IsKeyDown(VK_MENU);
    // Set by NameColour, then read by Write to close the colour and by MagicColour for ornaments.
    // It can differ from GetQualityClass, as ornaments and expired items get another class.
    int m_nClass = 0;
    // Set by MagicColour when it dims an odd line, read by ActivationHint.
    bool m_bInactiveShown = false;
    // Null until ActivationHint has run; SetList then uses it without a test.
    const PlayerItem* m_pEntry = nullptr;
};

// The blocks are written straight into the text, so the order of calls is the order on screen. It
// also carries state: NameColour comes before MagicAttribs because of m_nClass, MagicAttribs
// before ActivationHint because of m_bInactiveShown, and ActivationHint before SetList because of
// m_pEntry.
void KItemDescWriter::Write(bool bShowPrice, bool bSellPrice, int nActive, int nGoldActive, bool bBlackMarket,
                            bool bDebug, bool bNested)
{
    // Such an item gets no tooltip at all; the caller's buffer stays as it was.
    if (m_Item.m_nGenre == item_quest && m_Item.m_nDetailType == 1)
        return;
    NameColour();
    Name();
    LevelSuffix();
    // Closes what NameColour opened; class 5 has a background colour to end as well.
    m_Text.Add(m_nClass == 5 ? "<bclr=0,0,0><color>" : "<color>");
    StateLine(bBlackMarket, bNested);
    // An item with a listed price is left to Footer, which writes that price instead, so the two
    // prices do not appear together.
    if (!bNested && bShowPrice && m_Item.m_nListedPrice == 0)
        Price(bSellPrice);
    if (!bNested)
        LockLine();
    ElementLine();
    if (!bNested)
        Introduction();
    // Quest and script items that neither stack nor work from a shortcut go without this line
    // break; all other items get it.
    if (!((m_Item.m_nGenre == item_quest || m_Item.m_nGenre == item_magicscript) && m_Item.m_nMaxStack <= 0 &&
          m_Item.m_bImmediacy == 0))
        m_Text.Add("\n");
    if (m_Item.m_nGenre == item_magicscript && !bNested)
        AttribLevel();
    BaseAttribs();
    DurabilityLine();
    Requirements();
    MagicAttribs(nActive, nGoldActive);
    if (IsOrnament())
        m_Text.Add("\n");
    Expiry();
    ActivationHint();
    SetList();
    if (!bNested)
        TierLine();
    if (!bNested)
    {
        if (IsEquip())
            EquipKindLines();
        else if (m_Item.m_nGenre == item_magicscript)
            ScriptKindLines();
        Footer(bShowPrice);
    }
    // The sign carries the currency: 5 is shown as 5 vạn, -5 as 5 xu, and 0 means no price.
    if (m_Item.m_bBlackMarket && m_Item.m_nBlackMarketPrice)
    {
        if (m_Item.m_nBlackMarketPrice >= 1)
            m_Text.Format(kMarketVan.c_str(), m_Item.m_nBlackMarketPrice);
        else
            m_Text.Format(kMarketXu.c_str(), -m_Item.m_nBlackMarketPrice);
    }
    if (!bNested)
        DebugLine(bBlackMarket, bDebug);
    // Called for nested texts too, without endless recursion: the previewed item is equipment, for
    // which GoldTokenRow gives 0.
    GoldPreview();
}

const char* KItemDescWriter::TierColour() const
{
    // Whole-number average of the two luck values: 9 and 10 give 9, still orange, while 10 and 10
    // reach yellow.
    const int t = (m_Item.m_wLuck[0] + m_Item.m_wLuck[1]) / 2;
    return t < 5 ? "<color=100,100,255>" : t < 7 ? "<color=170,30,255>" : t < 10 ? "<color=255,165,0>"
                                                                                 : "<color=255,255,0>";
}

void KItemDescWriter::NameColour()
{
    m_nClass = m_Item.GetQualityClass();
    if (IsOrnament())
    {
        // Stops at the first empty slot, so attributes behind a gap do not count. Four leading
        // attributes give class 3, none gives class 2; with more than six the class from
        // GetQualityClass stays.
        int j = 0;
        while (j < ITEM_MAGIC_ATTRIBS && m_Item.m_aryMagicAttrib[j].nAttribType >= 1)
            ++j;
        if (j <= 6)
            m_nClass = kOrnamentClass[j];
    }
    // Being expired outranks the other colours. The name takes the colour of class 7 while
    // m_nClass becomes 2, which turns the magic lines of an expired ornament to 255,0,66.
    if (IsExpired())
    {
        m_nClass = 2;
        m_Text.Add(kClassColour[7].c_str());
    }
    else if (IsSeparateKind(m_Item.m_nDetailType))
        m_Text.Add(TierColour());
    else if (InRange(m_nClass, 0, kClassCount - 1))
        m_Text.Add(kClassColour[m_nClass].c_str());
}

void KItemDescWriter::Name()
{
    const int nParam = m_Item.m_nParam;
    // For these three scrolls the parameter is the level, and the effects are multiples of it:
    // 3923 at level 4 shows +12% and +600 points. With a parameter below 1 the plain name is
    // shown.
    if (m_Item.m_nGenre == item_magicscript && nParam >= 1 && InRange(m_Item.m_nDetailType, 3921, 3923))
    {
        const char* pszName = m_Item.m_szName;
        if (m_Item.m_nDetailType == 3921)
            m_Text.Format(kSkillScroll.c_str(), pszName, nParam, nParam * 3);
        else if (m_Item.m_nDetailType == 3922)
            m_Text.Format(kDamageScroll.c_str(), pszName, nParam, nParam * 2);
        else
            m_Text.Format(kLifeScroll.c_str(), pszName, nParam, nParam * 3, nParam * 150);
        m_Text.Add(kScrollTime.c_str());
        return;
    }
    m_Text.Add(m_Item.m_szName);
}

void KItemDescWriter::LevelSuffix()
{
    if (!IsEquip())
        return;
    const int L = m_Item.m_nLevel;
    // Tested before the detail number, so platina of any detail shows its raw level as "+L".
    if (m_Item.m_nNature == NATURE_PLATINA)
    {
        m_Text.Format(" +%d", L);
        return;
    }
    // Other equipment with a detail above 10 has no level suffix.
    if (m_Item.m_nDetailType > 10 && !IsSeparateKind(m_Item.m_nDetailType))
        return;
    // The stored level is folded into the shown one. 1 to 10 stay, except that a horse of
    // particular type 32 gets 10 more: 3 shows 13. From 11 to 99 the last digit counts, with 0 as
    // 10: 37 shows 7 and 40 shows 10. From 100 to 999 it is the last digit times ten, 203 showing
    // 30, but a full hundred shows 1. Any other level writes nothing.
    int s;
    if (InRange(L, 1, 10))
        s = m_Item.m_nDetailType == equip_horse && m_Item.m_nParticularType == 32 ? L + 10 : L;
    else if (InRange(L, 11, 99))
        s = L % 10 ? L % 10 : 10;
    else if (InRange(L, 100, 999))
        s = L % 100 ? (L % 10) * 10 : 1;
    else
        return;
    m_Text.Format(kLevelSuffix.c_str(), s);
}

// At most one state is written, the first that applies, and nested texts stop after the expired
// and loading tests. GetQualityClass is asked again instead of reading m_nClass, because
// NameColour gives class 2 to an ornament without attributes, which would then be shown as broken.
void KItemDescWriter::StateLine(bool bBlackMarket, bool bNested)
{
    const KDrawPicture& icon = m_Item.m_Icon;
    // In the loading test g_pRepresent is checked first, so without a renderer the image is not
    // asked for and counts as present.
    if (IsExpired())
        m_Text.Add(kExpiredState.c_str());
    else if (_stricmp(icon.name, kUnknownIcon) == 0 || (g_pRepresent && !g_IsImageReady(icon.name, icon.imageType)))
        m_Text.Add(kLoadingState.c_str());
    else if (bNested)
        return;
    else if (bBlackMarket)
        m_Text.Add(kMarketState.c_str());
    else if (m_Item.GetQualityClass() == 2)
        m_Text.Add(kBrokenState.c_str());
    else if (IsEquip() && !(m_Item.m_nNature == NATURE_GOLD && IsSeparateKind(m_Item.m_nDetailType)))
        m_Text.Format(kEquipState.c_str(), kEquipStateText.c_str());
}

void KItemDescWriter::Price(bool bSellPrice)
{
    // Wide enough for the multiplication by the price level below; the result is clamped to int
    // before it is printed.
    long long nAmount;
    // Stays 0 for a sale price, which therefore uses colour 0 and the settings under key 0
    // whatever shop is open.
    int k = 0;
    if (bSellPrice)
        nAmount = m_Item.GetSalePrice();
    else
    {
        // A current price below 1 counts as unset and the base price is taken.
        nAmount = m_Item.m_nCurPrice < 1 ? m_Item.m_nPrice : m_Item.m_nCurPrice;
        k = OpenShopKind();
        const KNpc* pNpc = ClientNpc();
        // The price level is a surcharge in percent, for the two money kinds only: 2000 at level
        // 10 becomes 2200. Fractions are dropped.
        if ((k == CUR_MONEY || k == CUR_MONEY_VAN) && pNpc)
            nAmount += nAmount * pNpc->GetPriceLevel() / 100;
    }
    const int nShown = nAmount > INT_MAX ? INT_MAX : nAmount < INT_MIN ? INT_MIN : static_cast<int>(nAmount);
    static const char* const kKindColour[] = {"<color=255,255,255>", "<color=255,90,0>",  "<color=255,219,74>",
                                              "<color=255,219,74>",  "<color=0,255,0>",   "<color=0,255,0>",
                                              "<color=255,90,0>"};
    // A kind outside the table leaves the label without a colour of its own.
    if (InRange(k, 0, 6))
        m_Text.Add(kKindColour[k]);
    m_Text.Add("\n");
    m_Text.Add(kPriceLabel.c_str());

    char szUnit[kSettingSize], szColour[kSettingSize], szNumber[80];
    // Unit and colour come from the settings under the currency number; without an entry the unit
    // is empty and the number yellow.
    ReadSetting("MoneyUnit", k, "", szUnit);
    ReadSetting("MoneyUnitColor", k, "<color=yellow>", szColour);
    // Asks for the open shop, not k, so a sale price is split as well while a money shop is open.
    // 25300 is shown as 2 vạn 5300 and 20000 as 2 vạn; exactly 10000 is still written out as one
    // number.
    if (OpenShopKind() == CUR_MONEY && nShown > 10000)
    {
        g_FormatNumber(nShown / 10000, szNumber, sizeof szNumber);
        if (nShown % 10000)
            m_Text.Format(kPriceVanRest.c_str(), szColour, szNumber, nShown % 10000, szUnit);
        else
            m_Text.Format(kPriceVan.c_str(), szColour, szNumber, szUnit);
    }
    else
    {
        g_FormatNumber(nShown, szNumber, sizeof szNumber);
        m_Text.Format("%s%s %s", szColour, szNumber, szUnit);
    }
    m_Text.Add("<color><color=255,255,255>");
}

void KItemDescWriter::LockLine()
{
    const char* pszLine = nullptr;
    switch (m_Item.m_sLockState)
    {
    case -3:
        pszLine = kBoundLock.c_str();
        break;
    case -2:
        pszLine = kForeverLock.c_str();
        break;
    case -1:
        pszLine = kLock.c_str();
        break;
    case 1:
        // Compared as unsigned, so that an unlock time beyond the signed range still counts as
        // later than now. Once the time has passed, the item shows no lock line.
        if (static_cast<unsigned>(m_nNow) < static_cast<unsigned>(m_Item.m_nUnlockTime))
        {
            m_Text.Add("\n");
            m_Text.Time(kUnlockTime.c_str(), static_cast<unsigned>(m_Item.m_nUnlockTime) + kCalendarOffset);
        }
        // Returns instead of breaking, since the line has been written already and pszLine is
        // null.
        return;
    default:
        // Any other lock state shows no line, except in a shop for bound xu, where the item is
        // announced as locked for good.
        if (OpenShopKind() == CUR_BOUND_XU)
            pszLine = kForeverLock.c_str();
        break;
    }
    if (pszLine)
    {
        m_Text.Add("\n");
        m_Text.Add(pszLine);
    }
}

void KItemDescWriter::ElementLine()
{
    char szElement[kSettingSize];
    // The element's text comes from the settings under the series number; a series without an
    // entry gets no line.
    ReadSetting("Elements", m_Item.m_nSeries, "", szElement);
    if (szElement[0])
    {
        m_Text.Add("\n");
        m_Text.Add(szElement);
    }
}

void KItemDescWriter::Introduction()
{
    if (!m_Item.m_szIntro[0])
        return;
    char szIntro[ITEM_INTRO_SIZE];
    // Equipment gets two lines, as more blocks follow for it; other items get ten.
    WrapIntro(m_Item.m_szIntro, IsEquip() ? 2 : 10, szIntro, sizeof szIntro);
    m_Text.Add("\n");
    m_Text.Add(szIntro);
}

void KItemDescWriter::AttribLevel()
{
    // For scripts the two luck words are the halves of one row key, the second being the high one:
    // 5 and 1 give 65541. A key of 0 means no entry, and the table is then not loaded.
    const unsigned uIndex = m_Item.m_wLuck[0] | static_cast<unsigned>(m_Item.m_wLuck[1]) << 16;
    KTabFile* pTable = uIndex ? AttribLevelTable() : nullptr;
    char szName[16];
    snprintf(szName, sizeof szName, "%u", uIndex);
    const int nRow = pTable ? g_FindTabRow(*pTable, szName) : -1;
    // Only a row above 0 is taken as found; otherwise both table lines are left out.
    if (nRow > 0)
    {
        char szCell[256];
        ReadCell(*pTable, nRow, "DESC", szCell, sizeof szCell);
        m_Text.Add(kAttribLevel.c_str());
        m_Text.Add(szCell);
        m_Text.Add("\n");
        ReadCell(*pTable, nRow, "FIT_EQUIP", szCell, sizeof szCell);
        m_Text.Add(kFitEquip.c_str());
        m_Text.Add(szCell);
        m_Text.Add("<color=255,255,255>\n");
    }
    // Independent of the table: the level is shown as quality even if no row was found.
    if (m_Item.m_nLevel != 0)
        m_Text.Format(kAttribQuality.c_str(), m_Item.m_nLevel);
}

void KItemDescWriter::BaseAttribs()
{
    for (const KMagicAttrib& attrib : m_Item.m_aryBaseAttrib)
    {
        // Durability and indestructibility are skipped here because DurabilityLine writes them in
        // its own form.
        if (attrib.nAttribType <= 0 || attrib.nAttribType == magic_durability_v ||
            attrib.nAttribType == magic_indestructible_b)
            continue;
        if (const char* pszLine = AttribLine(attrib, -1, false, true, false, false, m_Item.m_nNature, m_Item.m_nSeries))
        {
            m_Text.Add(pszLine);
            m_Text.Add("\n");
        }
    }
}

// A maximum of 0 (or below) leaves nothing to divide by: such a piece shows as worn out.
void KItemDescWriter::DurabilityLine()
{
    // pFirst decides whether there is a line at all, pMax supplies the maximum. They can be
    // different slots when an indestructible attribute stands before the durability.
    const KMagicAttrib* pFirst = nullptr;
    const KMagicAttrib* pMax = nullptr;
    for (const KMagicAttrib& attrib : m_Item.m_aryBaseAttrib)
    {
        if (!pFirst && (attrib.nAttribType == magic_durability_v || attrib.nAttribType == magic_indestructible_b))
            pFirst = &attrib;
        if (!pMax && attrib.nAttribType == magic_durability_v)
            pMax = &attrib;
    }
    if (!pFirst)
        return;
    // Either the flag, a current value of -1, a maximum of -1 or the lack of a durability
    // attribute makes the item indestructible.
    const int D = m_Item.m_nCurDurability;
    if (m_Item.m_bIndestructible || D == -1 || !pMax || pMax->nValue[0] == -1)
        m_Text.Add(kIndestructible.c_str());
    else
    {
        const int M = pMax->nValue[0];
        // Widened before the multiplication so that a large durability cannot overflow. With a
        // maximum of 200, 49 gives 24 and the low colour, 50 gives 25 and the middle one, and 152
        // gives 76 and the plain text.
        const long long p = M > 0 ? static_cast<long long>(D) * 100 / M : 0;
        const char* pszFormat = p < 25 ? kDurabilityLow.c_str() : p < 76 ? kDurabilityMid.c_str() : kDurability.c_str();
        // The current value is shown no higher than the maximum.
        m_Text.Format(pszFormat, M < D ? M : D, M);
    }
    m_Text.Add("\n");
}

void KItemDescWriter::Requirements()
{
    for (const KMagicAttrib& attrib : m_Item.m_aryRequireAttrib)
    {
        if (attrib.nAttribType <= 0)
            continue;
        if (const char* pszLine = AttribLine(attrib, -1, false, true, false, false, m_Item.m_nNature, m_Item.m_nSeries))
        {
            // Measured against the player at this client, whoever owns the item: white if he meets
            // the requirement, red if not.
            const bool bMet = Player[CLIENT_PLAYER_INDEX].m_ItemList.EnoughAttrib(&attrib) != 0;
            m_Text.Add(bMet ? "<color=255,255,255>" : "<color=255,0,0>");
            m_Text.Add(pszLine);
            m_Text.Add("\n");
        }
    }
}

// A wrapped first value is corrected for the line only: the wearer got the item's value, and
// taking the item off must take off the same.
void KItemDescWriter::MagicAttribs(int nActive, int nGoldActive)
{
    const int nNature = m_Item.m_nNature;
    for (int k = 0; k < ITEM_MAGIC_ATTRIBS; ++k)
    {
        // An ordinary ornament shows slots 0 to 5. Slot 6 is passed over, and at slot 7 the fixed
        // bonus text ends the block, whatever that slot holds.
        if (IsOrnament() && nNature == NATURE_NORMAL)
        {
            if (k == 7)
            {
                m_Text.Add(kOrnamentBonus.c_str());
                return;
            }
            if (k == 6)
                continue;
        }
        // A copy, so that the correction below does not reach the item.
        KMagicAttrib attrib = m_Item.m_aryMagicAttrib[k];
        if (attrib.nAttribType <= 0)   // an empty slot has nothing to say
            continue;
        // 65436 becomes -100. The skill attribute is exempt and keeps its large first value.
        if (attrib.nValue[0] >= kValueWrap && attrib.nAttribType != magic_addskill_v)
            attrib.nValue[0] -= kValueOffset;
        const char* pszLine = AttribLine(attrib, k, true, false, IsSignet(), IsOrnament(), nNature, m_Item.m_nSeries);
        if (!pszLine)
            continue;
        // The heading for the slots from 6 on. It comes after the tests above, so it is missing
        // when slot 6 itself has no line.
        if (k == 6)
        {
            if (nNature == NATURE_NORMAL)
                m_Text.Add(kSpiritStone.c_str());
            else if (nNature == NATURE_GOLD)
            {
                // The set is named after the first two words of the item's name.
                char szWords[ITEM_NAME_SIZE];
                FirstTwoWords(m_Item.m_szName, szWords, sizeof szWords);
                m_Text.Format("<color=0,255,0>[ Full Set - %s ]<color>\n", szWords);
            }
            else
                m_Text.Add("\n");
        }
        // Added before the line itself, since MagicColour may put a line break into the text
        // first.
        m_Text.Add(MagicColour(k, nActive, nGoldActive));
        m_Text.Add(pszLine);
        m_Text.Add("\n<color=255,255,255>");
    }
}

const char* KItemDescWriter::MagicColour(int k, int nActive, int& nGoldActive)
{
    const int nNature = m_Item.m_nNature;
    const bool bOdd = k % 2 == 1;
    if (IsSignet())
    {
        // Parts the first two lines of a signet from the rest.
        if (k == 2)
            m_Text.Add("\n");
        return k < 2 ? "<color=0,255,0>" : "<color=255,255,0>";
    }
    if (IsOrnament())
    {
        // Indexed by the class NameColour chose, which for an ornament follows from its number of
        // attributes. The values differ from kClassColour in places, so the two tables are not
        // interchangeable.
        static const char* const kOrnamentColour[] = {"",
                                                      "<color=100,100,255>",
                                                      "<color=255,0,66>",
                                                      "<color=170,30,255>",
                                                      "<color=255,255,0>",
                                                      "<color=99,101,255>",
                                                      "<color=222,107,0>",
                                                      "<color=43,189,0>"};
        if (k == 0)
            m_Text.Add("\n");
        return InRange(m_nClass, 0, 7) ? kOrnamentColour[m_nClass] : "<color=99,101,255>";
    }
    // Odd slots need activation and go grey from nActive on: with nActive 1, slot 1 is lit and 3
    // and 5 are grey. m_bInactiveShown is not needed here, because ActivationHint writes its hint
    // for these kinds in any case.
    if (IsSeparateKind(m_Item.m_nDetailType))
        return bOdd && k / 2 >= nActive ? "<color=146,146,148>" : TierColour();
    // From slot 6 on, each lit line uses up one of nGoldActive; when none is left, the remaining
    // lines are dimmed.
    if (k >= 6 && nGoldActive > 0)
    {
        --nGoldActive;
        return ByNature(nNature, "<color=170,30,255>", "<color=255,255,0>", "<color=100,100,255>");
    }
    if (k >= 6)
        return nNature == NATURE_NORMAL ? "<color=orange>"
                                        : ByNature(nNature, "<color=170,135,184>", "<color=123,125,90>",
                                                   "<color=120,120,120>");
    // Slots 1, 3 and 5 are pairs 0, 1 and 2, so nActive 2 lights slots 1 and 3.
    if (bOdd && k / 2 < nActive)
        return ByNature(nNature, "<color=170,30,255>", "<color=255,255,0>", "<color=100,100,255>");
    if (bOdd)
    {
        // Tells ActivationHint that there is something left to activate.
        m_bInactiveShown = true;
        return ByNature(nNature, "<color=170,135,184>", "<color=123,125,90>", "<color=120,120,120>");
    }
    // Slots 0, 2 and 4 need no activation and are lit whatever nActive is.
    return ByNature(nNature, "<color=170,30,255>", "<color=255,255,0>", "<color=99,101,255>");
}

// The units are chosen on whole seconds, so that an hour is an hour on every build's arithmetic.
void KItemDescWriter::TimeLeft(long long nSeconds)
{
    // 5400 seconds left are shown as 1.5 hours, 90000 as 1.0 days. Exactly 0 belongs to the part
    // below and reads as 0.0 minutes ago.
    if (nSeconds > 0)
    {
        if (nSeconds >= kDaySeconds)
            m_Text.Format(kDaysLeft.c_str(), nSeconds / double(kDaySeconds));
        else if (nSeconds >= kHourSeconds)
            m_Text.Format(kHoursLeft.c_str(), nSeconds / double(kHourSeconds));
        else
            m_Text.Format(kMinutesLeft.c_str(), nSeconds / 60.0);
        return;
    }
    // Made positive, so that the same limits serve for the time since the expiry.
    const long long nAgo = -nSeconds;
    if (nAgo >= kDaySeconds)
        m_Text.Format(kDaysAgo.c_str(), nAgo / double(kDaySeconds));
    else if (nAgo >= kHourSeconds)
        m_Text.Format(kHoursAgo.c_str(), nAgo / double(kHourSeconds));
    else
        m_Text.Format(kMinutesAgo.c_str(), nAgo / 60.0);
}

void KItemDescWriter::Expiry()
{
    if (m_Item.m_nExpireTime != 0)
    {
        m_Text.Add("<color=255,90,0>");
        // Widened before the subtraction, so that it cannot overflow.
        const long long nLeft = static_cast<long long>(m_Item.m_nExpireTime) - m_nNow;
        // A usage time in hours takes the place of date and remaining time; it is shown in whole
        // days, 36 hours as 1 day.
        if (m_Item.m_nUsageHours >= 1)
            m_Text.Format(kUsageDays.c_str(), m_Item.m_nUsageHours / 24);
        else if (nLeft < kShownDays * kDaySeconds)
        {
            if (nLeft < 0)
                m_Text.Add(kExpiredMark.c_str());
            m_Text.Add("\n");
            m_Text.Time(kExpiryMoment.c_str(), m_Item.m_nExpireTime + kCalendarOffset);
            TimeLeft(nLeft);
            m_Text.Add("\n");
        }
        // Closes the colour opened at the top, also when the expiry was too far off to be shown.
        m_Text.Add("<color>");
        return;
    }
    if (m_Item.m_nDetailType != 3542)
        return;
    // An item that lasts until the end of the day it is looked at.
    const time_t t = static_cast<time_t>(m_nNow + kCalendarOffset);
    struct tm* pLocal = localtime(&t);
    if (!pLocal)
        return;
    // Copied, because localtime returns shared storage that the call in KDescText::Time below
    // would overwrite.
    struct tm end = *pLocal;
    end.tm_hour = 23;
    end.tm_min = 59;
    end.tm_sec = 59;
    // mktime turns the last second of the local day back into Unix seconds. At 22:59:59 local time
    // r is 3600 and the line says 1.0 hours.
    const time_t e = mktime(&end);
    const long long r = static_cast<long long>(e - t);
    m_Text.Add("\n");
    m_Text.Time(kDayEnd.c_str(), e);
    if (r <= 0)
        m_Text.Format(kDayEndAgo.c_str(), -r / double(kHourSeconds));
    else if (r > kDaySeconds)
        m_Text.Format(kDayEndDays.c_str(), r / double(kDaySeconds));
    else
        m_Text.Format(kDayEndHours.c_str(), r / double(kHourSeconds));
    m_Text.Add("\n");
}

void KItemDescWriter::ActivationHint()
{
    const KItemList& list = Player[CLIENT_PLAYER_INDEX].m_ItemList;
    // Looked up ahead of the return below, because SetList needs the entry for items without a
    // hint too.
    m_pEntry = &list.m_aEntries[list.FindSame(m_Item.m_dwServerId)];
    if (!IsEquip() || m_Item.m_aryMagicAttrib[0].nAttribType == 0)
        return;
    const int nDetail = m_Item.m_nDetailType;
    char szSeries[kSettingSize], szPlace[kSettingSize], szKey[32];
    // The settings are keyed by series and by detail number: series 2 reads "NeedSr2".
    snprintf(szKey, sizeof szKey, "NeedSr%d", m_Item.m_nSeries);
    // These kinds get the hint even if all their lines are lit, and their place names come from a
    // section of their own.
    if (IsSeparateKind(nDetail))
    {
        ReadSetting("ActiveEquip", szKey, "", szSeries);
        snprintf(szKey, sizeof szKey, "NeedEq%d", nDetail);
        ReadSetting("ActiveEquip_DH", szKey, "", szPlace);
    }
    else if (nDetail < 10 && m_bInactiveShown && m_pEntry->nPlace == kPlaceWorn)
    {
        ReadSetting("ActiveEquip", szKey, "", szSeries);
        // Positions 7 and 8 share a detail number, so a digit tells their settings apart: detail 3
        // reads "NeedEq31" at position 7, "NeedEq32" at 8 and "NeedEq3" elsewhere.
        const char* pszSuffix = m_pEntry->nX == 7 ? "1" : m_pEntry->nX == 8 ? "2" : "";
        snprintf(szKey, sizeof szKey, "NeedEq%d%s", nDetail, pszSuffix);
        ReadSetting("ActiveEquip", szKey, "", szPlace);
    }
    else
        return;
    m_Text.Format(kActivateHint.c_str(), szSeries, szPlace);
    m_Text.Add("\n<color=255,255,255>");
}

void KItemDescWriter::SetList()
{
    const int nGroup = m_Item.m_nSetGroup;
    // Natures below gold have no set, and groups 35 and 36 are left without a list.
    if (m_Item.m_nNature < NATURE_GOLD || nGroup == 36 || nGroup == 35)
        return;
    KTabFile* pTable = SetTable(m_Item.m_nNature == NATURE_GOLD);
    if (!pTable)
        return;
    if (m_Item.m_nDetailType < 10)
        m_Text.Add("\n");
    const int nGroupColumn = g_FindTabColumn(*pTable, "Group");
    const KItemList& list = Player[CLIENT_PLAYER_INDEX].m_ItemList;
    for (int i = 0; i < m_Item.m_nSetSize; ++i)
    {
        const int nLine = m_Item.m_nGoldRow + i - m_Item.m_nSetIndex + 3;
        int nRowGroup = 0;
        // The calculation assumes that the pieces of a set lie on neighbouring lines. Comparing
        // the group keeps a line of another set, or one outside the table, out of the list.
        if (nGroupColumn < 0 || !pTable->GetInteger(nLine, nGroupColumn, 0, &nRowGroup) || nLine < 2 ||
            nLine > pTable->GetHeight() || nRowGroup != nGroup)
            continue;
        const char* pszColour = "<color=0,75,0>";
        // Other pieces are searched for only if this item's own entry has a place above 1;
        // otherwise all names stay dark green.
        if (m_pEntry->nPlace > 1)
            for (const PlayerItem& entry : list.m_aEntries)
            {
                // The index is checked before it is used on Item, so empty entries are passed
                // over. The first matching entry decides the colour, even if another copy of the
                // piece follows.
                if (entry.nIdx <= 0 || entry.nIdx >= MAX_ITEM || Item[entry.nIdx].m_nSetGroup != nGroup ||
                    Item[entry.nIdx].m_nSetIndex != i + 1)
                    continue;
                pszColour = entry.nPlace == kPlaceWorn ? "<color=247,195,90>" : "<color=0,255,0>";
                break;
            }
        char szName[ITEM_NAME_SIZE];
        ReadCell(*pTable, nLine, "Name", szName, sizeof szName);
        m_Text.Add(pszColour);
        m_Text.Add(szName);
        m_Text.Add("\n<color=255,255,255>");
    }
}

void KItemDescWriter::TierLine()
{
    if (m_Item.m_nNature != NATURE_GOLD || IsSeparateKind(m_Item.m_nDetailType))
        return;
    // Multiplied by 0.5 to keep the half: 9 and 10 show 9.5, where TierColour reckons with 9. A
    // parameter below 1 shows as 0 rerolls.
    m_Text.Format(kTierLine.c_str(), (m_Item.m_wLuck[0] + m_Item.m_wLuck[1]) * 0.5,
                  m_Item.m_nParam < 1 ? 0 : m_Item.m_nParam);
}

void KItemDescWriter::EquipKindLines()
{
    const int nParam = m_Item.m_nParam;
    switch (m_Item.m_nDetailType)
    {
    case equip_ornament:
        // An empty first slot marks an ornament that has not been identified.
        if (m_Item.m_aryMagicAttrib[0].nAttribType == 0)
            m_Text.Add(kUnidentified.c_str());
        return;
    case equip_mask:
        if (nParam >= 1)
            m_Text.Format(kFused.c_str(), nParam);
        return;
    case equip_signet:
        // The parameter counts the seals. A negative one is no count and goes on to the pick-up
        // codes below.
        if (nParam == 0)
        {
            m_Text.Add(kNoSeal.c_str());
            return;
        }
        if (nParam > 0)
        {
            m_Text.Format(kSeals.c_str(), nParam);
            return;
        }
        break;
    default:
        break;
    }
    // The note needs Alt and an item of normal nature. Parameters -1 and -101 mean that there is
    // nothing to report; any other value brings the note, with a reason only for the three codes
    // below.
    if (m_Item.m_nNature != NATURE_NORMAL || nParam == -1 || nParam == -101 || !m_bAlt)
        return;
    m_Text.Add(kNoAutoPick.c_str());
    if (nParam == -100)
        m_Text.Add(kReasonUsed.c_str());
    else if (nParam == -102)
        m_Text.Add(kReasonTraded.c_str());
    else if (nParam == -113)
        m_Text.Add(kReasonListed.c_str());
}

// Sets the text on lines of its own and returns to white, whatever colours it used.
void KItemDescWriter::Framed(const char* pszText)
{
    m_Text.Add("<color=255,255,255>\n");
    m_Text.Add(pszText);
    m_Text.Add("\n<color=255,255,255>");
}

// The first matching detail number wins. Most branches fill szLine and end in Framed; those for
// rate items, 128 and 1756 write directly and return. Details 4858 to 4863 pack quality * 512 +
// attribute, so 1034 is attribute 10 with quality 2; with a parameter below 1 they fall through to
// the later tests.
void KItemDescWriter::ScriptKindLines()
{
    const int d = m_Item.m_nDetailType;
    const int nParam = m_Item.m_nParam;
    // Starts empty because a branch may leave it so, as when the skill of 1833 is not found; the
    // frame then encloses nothing.
    char szLine[512] = "";
    if (d == 4062)
    {
        if (nParam < 1)
            g_StrCpyLen(szLine, kNoSwapAttrib.c_str(), sizeof szLine);
        else
            snprintf(szLine, sizeof szLine, kSwapAttrib.c_str(), g_GetMagicAttribDescript(nParam));
    }
    else if (d == 1833)
    {
        // The parameter is skill * 100 + level - 1: 32105 is skill 321 at level 6.
        const int s = nParam / 100;
        const int l = nParam % 100 + 1;
        // Skills 1 to 2000 and levels 1 to 60 are accepted; anything else gives null without
        // asking the skill manager.
        KSkill* pSkill = nParam >= 1 && InRange(s, 1, 2000) && nParam % 100 < 60 ? g_SkillManager.GetCachedSkill(s, l)
                                                                                : nullptr;
        if (nParam < 1)
            g_StrCpyLen(szLine, kNotSet.c_str(), sizeof szLine);
        else if (pSkill)
            snprintf(szLine, sizeof szLine, kSkillTaken.c_str(), pSkill->GetSkillName(), l);
    }
    else if (d == 4718)
    {
        if (InRange(nParam, 1, 15))
            snprintf(szLine, sizeof szLine, kWeaponTypeSet.c_str(), kWeaponType[nParam - 1].c_str());
        else
            g_StrCpyLen(szLine, kNotSet.c_str(), sizeof szLine);
    }
    else if (d == 1802 || InRange(d, 3924, 3938))
        snprintf(szLine, sizeof szLine, kUsesLeft.c_str(), nParam < 1 ? 1000 : nParam);
    else if (d == 3097 || d == 3099)
    {
        if (nParam < 6)
            g_StrCpyLen(szLine, kNoStoneLine.c_str(), sizeof szLine);
        else
            snprintf(szLine, sizeof szLine, kStoneLine.c_str(), nParam - 5);
    }
    else if (d == 4063 || d == 4061 || d == 4054 || d == 1890 || d == 555)
    {
        if (nParam >= 1)
            snprintf(szLine, sizeof szLine, kLineSet.c_str(), nParam);
        else
            g_StrCpyLen(szLine, kNoSwapLine.c_str(), sizeof szLine);
    }
    else if (InRange(d, 2035, 2059) || InRange(d, 2063, 2072))
    {
        char szLevel[64], szStep[256];
        // The parameter is the level the book leads to: 22 reads from 21 to 22, while from 24 on
        // it becomes an open range, 30 reading from 29 upwards. Up to 20 the book counts as level
        // 0 and serves levels 1 to 20.
        if (nParam >= 21)
        {
            snprintf(szLevel, sizeof szLevel, kBookLevel.c_str(), nParam);
            if (nParam < 24)
                snprintf(szStep, sizeof szStep, kBookStep.c_str(), nParam - 1, nParam);
            else
                snprintf(szStep, sizeof szStep, kBookHigh.c_str(), nParam - 1);
        }
        else
        {
            g_StrCpyLen(szLevel, kBookNone.c_str(), sizeof szLevel);
            g_StrCpyLen(szStep, kBookLow.c_str(), sizeof szStep);
        }
        snprintf(szLine, sizeof szLine, "%s%s", szLevel, szStep);
    }
    else if (d == 4069 || d == 4070)
    {
        if (InRange(nParam, 1, 5))
            snprintf(szLine, sizeof szLine, kSeriesSet.c_str(), kSeriesName[nParam - 1].c_str());
        else
            g_StrCpyLen(szLine, kNoSeries.c_str(), sizeof szLine);
    }
    else if (InRange(d, 4858, 4863) && nParam >= 1)
        snprintf(szLine, sizeof szLine, kStoneAttrib.c_str(), g_GetMagicAttribDescript(nParam % 512), nParam / 512);
    else if (g_IsRateItem(m_Item.m_nGenre, d))
    {
        // The parameter is the bonus gained by failures, shown between 0 and 25 beside the base
        // rate.
        m_Text.Format(kRate.c_str(), RateBase(d), nParam < 0 ? 0 : nParam > 25 ? 25 : nParam);
        m_Text.Add(kRateNote.c_str());
        return;
    }
    else if (d == 128)
    {
        if (nParam >= 1)
        {
            // The parameter holds number * 100 + day, so 4217 is number 42 on day 17. Month and
            // year are not stored and are taken from today.
            const time_t t = static_cast<time_t>(m_nNow + kCalendarOffset);
            const struct tm* pLocal = localtime(&t);
            if (pLocal)
                m_Text.Format(kLotteryNumber.c_str(), nParam / 100, nParam % 100, pLocal->tm_mon + 1,
                              pLocal->tm_year + 1900);
        }
        return;
    }
    else if (d == 1756)
    {
        m_Text.Add(kNoviceWeapon.c_str());
        return;
    }
    else if (InRange(d, 501, 544))
    {
        if (nParam >= 1)
            snprintf(szLine, sizeof szLine, kLineSet.c_str(), nParam);
        else
            g_StrCpyLen(szLine, kNoUpgradeLine.c_str(), sizeof szLine);
    }
    else if (d == 4594)
    {
        if (nParam < 0)
            g_StrCpyLen(szLine, kNotSet.c_str(), sizeof szLine);
        else
        {
            // Numbers beyond the table name nobody.
            const int f = nParam / 100, r = nParam % 100;
            // Row and column are tested before the table is read; beyond them the name is empty
            // and the line is still written.
            const char* pszFaction = f < kFactionCount ? kFaction[f][0].c_str() : "";
            const char* pszRoute = f < kFactionCount && r < kFactionEntries ? kFaction[f][r].c_str() : "";
            snprintf(szLine, sizeof szLine, kFactionSet.c_str(), pszFaction, pszRoute);
        }
    }
    else
        return;
    Framed(szLine);
}

void KItemDescWriter::Footer(bool bShowPrice)
{
    if (!IsEquip())
    {
        // An item that cannot hold at least two in a stack shows no count.
        if (m_Item.m_nMaxStack >= 2)
            m_Text.Format(kStack.c_str(), m_Item.m_nStackCount, m_Item.m_nMaxStack);
        if (m_Item.m_bImmediacy)
            m_Text.Add(kQuickUse.c_str());
    }
    const KNpc* pNpc = ClientNpc();
    const int nPrice = m_Item.m_nListedPrice;
    // A listed price appears while the player's character has a stall open, or when the caller
    // asks for prices; in the second case it replaces the block Write leaves out.
    if (nPrice != 0 && ((pNpc && pNpc->m_bStall) || bShowPrice))
    {
        m_Text.Add("\n");
        m_Text.Add(kListedPrice.c_str());
        // 25300 reads 2 vạn 5300 lượng, 20000 reads 2 vạn lượng and 800 reads 800 lượng.
        if (nPrice >= 10000 && nPrice % 10000)
            m_Text.Format(kListedVanRest.c_str(), nPrice / 10000, nPrice % 10000);
        else if (nPrice >= 10000)
            m_Text.Format(kListedVan.c_str(), nPrice / 10000);
        else
            m_Text.Format(kListedTael.c_str(), nPrice);
        m_Text.Add("\n\n");
    }
    if (IsEquip() && m_Item.m_nDetailType == equip_horse)
        m_Text.Format(kHorse.c_str(), 100);
}

void KItemDescWriter::DebugLine(bool bBlackMarket, bool bDebug)
{
    // Without the debug flag or Alt, the only thing left to write is a closing line break for the
    // black market.
    if (!bDebug && !m_bAlt)
    {
        if (bBlackMarket)
            m_Text.Add("\n");
        return;
    }
    const KItem& it = m_Item;
    // Each kind has its own format, and the arguments must follow its fields in order. For
    // equipment the genre field is passed as a plain 0.
    if (!IsEquip())
        m_Text.Format(kDebugOther, it.m_szScript, it.m_szImage, it.m_dwServerId, it.m_nGenre, it.m_nDetailType,
                      it.m_nParam);
    else if (it.m_nNature < NATURE_GOLD)
        m_Text.Format(kDebugEquip, it.m_szImage, it.m_dwServerId, 0, it.m_nDetailType, it.m_nParticularType,
                      it.m_nLevel, it.m_nSeries, it.m_nParam);
    else
        m_Text.Format(kDebugGold, it.m_szImage, it.m_dwServerId, 0, it.m_nDetailType, it.m_nParticularType,
                      it.m_nLevel, it.m_nSeries, it.m_nGoldRow, it.m_nSetGroup, it.m_nSetIndex, it.m_wLuck[0],
                      it.m_wLuck[1], it.m_nParam);
}

void KItemDescWriter::GoldPreview()
{
    const int h = GoldTokenRow(m_Item.m_nGenre, m_Item.m_nDetailType, m_Item.m_nParam);
    // 0 is no token, and 1 would give a row before the first; from 2 on, h - 2 is the gold row,
    // counted from 0.
    if (h < 2)
        return;
    // The value 10 in both 16-bit halves.
    const int nLuck = (10 << 16) | 10;
    // A real item is made in the global set just to be described, so each successful Add needs the
    // Remove below. Index 0 means that none was made, and the preview is then left out, heading
    // included.
    const int nIndex = g_ItemSet.Add(NATURE_GOLD, item_equip, 0, 0, nLuck, h - 2, 0, nullptr,
                                     g_SubWorldSet.GetGameVersion(), 0);
    if (!nIndex)
        return;
    m_Text.Add(kPreviewHead.c_str());
    // Must start as an empty string, because GetDesc continues the text it finds in the buffer.
    char szNested[kNestedSize] = "";
    Item[nIndex].GetDesc(szNested, sizeof szNested, false, false, 0, 0, false, false, true);
    // Removed before the text is added; szNested holds its own copy, and Item[nIndex] must not be
    // used from here on.
    g_ItemSet.Remove(nIndex);
    m_Text.Add(szNested);
}
}

// Appends to what pszText already holds, so callers must pass a terminated string. Text that does
// not fit is cut at nSize - 1 bytes, possibly inside a colour tag.
void KItem::GetDesc(char* pszText, int nSize, bool bShowPrice, bool bSellPrice, int nActive, int nGoldActive,
                    bool bBlackMarket, bool bDebug, bool bNested) const
{
    // KDescText writes to the last byte of the buffer and relies on a size of at least 1.
    if (!pszText || nSize <= 0)
        return;
    KDescText text(pszText, nSize);
    // The writer is a temporary that lives to the end of this statement, within the lifetime of
    // the item and the text it refers to.
    KItemDescWriter(*this, text).Write(bShowPrice, bSellPrice, nActive, nGoldActive, bBlackMarket, bDebug, bNested);
}
