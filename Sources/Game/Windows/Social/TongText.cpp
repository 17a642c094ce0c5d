/*
 * Turns the guild manager's numbers into TCVN3 text and packs its five choices into one settings
 * value. The text functions build on the constant words and formats below, while the choice
 * functions share the item tables, whose bounds g_TongChoiceCount supplies. No function keeps
 * state between calls.
 */
#include "TongText.h"

#include <cstdint>
#include <cstdio>

#include "KWndText.h"
#include "StringValues.h"
#include "Tcvn3Text.h"

namespace
{
const std::uint32_t kHashModulus = 0x8000000Bu;
// As unsigned this is 4294967279, so multiplying by it wraps to the same bits as multiplying by
// -17.
const std::uint32_t kHashFactor = static_cast<std::uint32_t>(-17);
const std::uint32_t kHashMask = 0x12345678u;
const int kLiangPerVan = 10000;
const int kMinute = 60, kHour = 3600, kDay = 86400;

const auto kVan = KTcvn3Text(u8" vạn");
const auto kPoints = KTcvn3Text(u8" điểm");
// The four time texts are snprintf formats that each take one int.
const auto kSecondsAgo = KTcvn3Text(u8"%ds trước");
const auto kMinutesAgo = KTcvn3Text(u8"%dm trước");
const auto kHoursAgo = KTcvn3Text(u8"%dh trước");
const auto kDaysAgo = KTcvn3Text(u8"%dd trước");

// The trailing blanks belong to the texts: the buttons show them as they are.
const KTcvn3Text<16> kStartItems[] = {u8"Hệ thống", u8"Bang chủ", u8"Kết thúc", u8"Ngẫu nhiên"};
const KTcvn3Text<24> kEventItems[] = {u8"Không thiết lập", u8"Tống Kim      ", u8"Phong Lăng Độ ", u8"Nguyệt Ca     ",
                                      u8"Vượt ải        ", u8"Boss Hoàng Kim", u8"Dã Tẩu        ", u8"Viêm Đế       ",
                                      u8"Thủ Thành     ", u8"Vận Tiêu      "};
const KTcvn3Text<24> kDragonItems[] = {u8"Không thiết lập", u8"Kim Long      ", u8"Thanh Long    ",
                                       u8"Bạch Long     ", u8"Hỏa Long      ", u8"Hắc Long      "};
const int kStartItemCount = sizeof kStartItems / sizeof kStartItems[0];
const int kEventItemCount = sizeof kEventItems / sizeof kEventItems[0];
const int kDragonItemCount = sizeof kDragonItems / sizeof kDragonItems[0];
// Choices 1 to 3 share kEventItems.
const int kStartChoice = 0, kDragonChoice = 4;

std::string Grouped(int nValue, const char* pszUnit)
{
    char szDigits[24];
    g_FormatGroupedDigits(nValue, szDigits, sizeof szDigits);
    return std::string(szDigits) + pszUnit;
}
}

unsigned g_TongNameHash(const char* pszName)
{
    std::uint32_t h = 0;
    for (int i = 0; pszName && pszName[i]; ++i)
    {
        // The cast makes the result the same where plain char is unsigned: byte 0xE0 counts as
        // -32.
        const int c = static_cast<signed char>(pszName[i]);
        // The remainder is taken before the multiplication, which wraps at 32 bits. For "A" h
        // becomes 65 * -17 = -1105, or 0xFFFFFBAF, and the mask makes it 0xEDCBADD7. A null or
        // empty name gives the mask itself.
        h = ((h + static_cast<std::uint32_t>(c * (i + 1))) % kHashModulus) * kHashFactor;
    }
    return h ^ kHashMask;
}

std::string g_TongTreasuryText(int nLiang)
{
    // 9999 lượng show as 0 vạn.
    return Grouped(nLiang / kLiangPerVan, kVan.c_str());
}

std::string g_TongEfficiencyText(int nPoints)
{
    return Grouped(nPoints, kPoints.c_str());
}

std::string g_TongOfflineText(int nSecondsAgo)
{
    // Each unit is truncated: 7199 s are "1h trước".
    const int n = nSecondsAgo < 0 ? 0 : nSecondsAgo;
    char sz[32];
    if (n < kMinute)
        std::snprintf(sz, sizeof sz, kSecondsAgo.c_str(), n);
    else if (n < kHour)
        std::snprintf(sz, sizeof sz, kMinutesAgo.c_str(), n / kMinute);
    else if (n < kDay)
        std::snprintf(sz, sizeof sz, kHoursAgo.c_str(), n / kHour);
    else
        std::snprintf(sz, sizeof sz, kDaysAgo.c_str(), n / kDay);
    return sz;
}

int g_TongLastPage(int nTotal, int nVisible)
{
    // With 10 a page, 20 entries end on page 19 / 10 = 1 and 21 on page 2. The test on nVisible
    // prevents a division by zero.
    return nTotal > 0 && nVisible > 0 ? (nTotal - 1) / nVisible : 0;
}

int g_TongChoiceCount(int nChoice)
{
    if (nChoice < 0 || nChoice >= TONG_SETTING_CHOICES)
        return 0;
    return nChoice == kStartChoice ? kStartItemCount : nChoice == kDragonChoice ? kDragonItemCount : kEventItemCount;
}

const char* g_TongChoiceText(int nChoice, int nItem)
{
    // An unknown choice has a count of 0, so this one test covers both arguments.
    if (nItem < 0 || nItem >= g_TongChoiceCount(nChoice))
        return "";
    return nChoice == kStartChoice    ? kStartItems[nItem].c_str()
           : nChoice == kDragonChoice ? kDragonItems[nItem].c_str()
                                      : kEventItems[nItem].c_str();
}

int g_TongChoiceOf(int nSettings, int nChoice)
{
    // The digit helpers count digits from 1, choices count from 0.
    return ZNT_StringGetValue(1, nSettings, nChoice + 1);
}

int g_TongSetChoice(int nSettings, int nChoice, int nItem)
{
    return ZNT_StringSetValue(1, nSettings, nChoice + 1, nItem);
}
