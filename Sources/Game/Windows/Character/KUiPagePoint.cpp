/*
 * Lists point balances and subscriptions, one sheet field to a row. UpdateData decides whether a
 * sheet matters, Lines turns the two row tables into text, and ReplaceLines puts the result in the
 * list.
 */
#include "KUiPagePoint.h"

#include "StatusSheetText.h"
#include "Tcvn3Text.h"

namespace
{
constexpr KTcvn3Text kPointHeading(u8"<color=green>Cày Điểm<color>");
constexpr KTcvn3Text kExtraHeading(u8"<color=green>Mở Rộng<color>");
constexpr KTcvn3Text kEndlessChest(u8" Rương Vô Hạn");
constexpr KTcvn3Text kNotYet(u8"chưa");
constexpr KTcvn3Text kRegistered(u8"đã đk");

struct KPointRow
{
    KTcvn3Text<24> label;
    int nField;
    KTcvn3Text<12> suffix;
};
constexpr KPointRow kBalances[] = {
    {u8" Hoạt động", 211, u8""}, {u8" Tích lũy", 213, u8""},   {u8" Vinh dự", 215, u8""},
    {u8" Cống hiến", 214, u8""}, {u8" Xu Khóa", 212, u8""},    {u8" Phúc duyên", 210, u8""},
    {u8" Danh vọng", 209, u8""},
};
constexpr KPointRow kSubscriptions[] = {
    {u8" Thẻ Tháng", 268, u8" ngày"},
    {u8" Bán Rác x2", 267, u8" ngày"},
    {u8" Vé hoạt động", 271, u8" điểm"},
    {u8" Vé thưởng TK", 272, u8" điểm"},
};
const int kEndlessChestField = 264;
// Every field printed by Lines has to stand here too; a row added to a table but not to this list
// would keep its old number until another field changed.
const int kSources[] = {209, 210, 211, 212, 213, 214, 215, 264, 267, 268, 271, 272};

std::vector<std::string> Lines(const int* f)
{
    std::vector<std::string> lines;
    lines.push_back(kPointHeading.c_str());
    for (const KPointRow& row : kBalances)
        lines.push_back(g_SheetCutRow(row.label.c_str(), g_SheetRowValue(f[row.nField], false), row.suffix.c_str()));
    lines.push_back(kExtraHeading.c_str());
    // Zero and negative values read as not registered, 1 and above as registered.
    lines.push_back(g_SheetCutRow(kEndlessChest.c_str(), f[kEndlessChestField] < 1 ? kNotYet.c_str() : kRegistered.c_str(), ""));
    for (const KPointRow& row : kSubscriptions)
        lines.push_back(g_SheetCutRow(row.label.c_str(), g_SheetRowValue(f[row.nField], false), row.suffix.c_str()));
    return lines;
}
}

KUiPagePoint::KUiPagePoint() : KUiSheetPage(nullptr, 0, false)
{
}

KUiPagePoint::~KUiPagePoint()
{
}

void KUiPagePoint::UpdateData(const KUiPlayerAttribute& sheet, const KUiPlayerAttribute& previous)
{
    // The test for an empty list comes first, so the first sheet fills the page even when it
    // equals the previous one.
    if (GetList()->GetMessageCount() == 0 || AnyChanged(kSources, sheet, previous))
        ReplaceLines(Lines(sheet.an));
}
