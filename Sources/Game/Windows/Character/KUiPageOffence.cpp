/*
 * Lays out the damage figures of the character sheet as text in fixed columns. UpdateData compares
 * the watched fields with the previous sheet, and on a difference Lines composes the whole page
 * anew for RewriteLines. The element tables are driven by kElements, which holds field numbers
 * rather than values, so one list serves both the damage block and the added-damage block.
 */
#include "KUiPageOffence.h"

#include "StatusSheetText.h"
#include "Tcvn3Text.h"

namespace
{
constexpr KTcvn3Text kHeading(u8"<color=green>Lực tay<color>");
constexpr KTcvn3Text kLayer1(u8" Tầng 1");
constexpr KTcvn3Text kLayer2(u8" Tầng 2");
constexpr KTcvn3Text kCombo(u8" Liên kích");
constexpr KTcvn3Text kTimes(u8" lần");
constexpr KTcvn3Text kDamage(u8"Sát Thương");
constexpr KTcvn3Text kAddedDamage(u8"ST Gia tăng");
constexpr KTcvn3Text kOuter(u8"Ngoại Công");
constexpr KTcvn3Text kInner(u8"Nội Công");
constexpr KTcvn3Text kPoints(u8"đ");
// Its columns match kRowFormat: 12 digits and the one-byte TCVN3 letter fill 13 places, 14 and the
// letter fill 15. Each row is then 40 bytes wide unless a value outgrows its column.
constexpr KTcvn3Text kAddedRow(u8"%-10s %+12dđ %+14dđ");
const char kBlankLine[] = "   ";
const char kHeadingFormat[] = "<color=green>%-10s %13s %15s<color>";
const char kRowFormat[] = "%-10s %13s %15s";

// The five elements' damage rows: label, outer value and percentage, inner value and percentage,
// added outer and inner damage.
struct KElementRow
{
    KTcvn3Text<16> label;
    int nOuter, nOuterPercent, nInner, nInnerPercent, nAddedOuter, nAddedInner;
};
// The values run in blocks of five, but the percentages alternate between outer and inner (117,
// 118, 119, 120), so no single offset leads from a value to its percentage.
constexpr KElementRow kElements[] = {
    {u8"STVL (đ)", 107, 117, 112, 118, 127, 132}, {u8"Độc sát", 108, 119, 113, 120, 128, 133},
    {u8"Băng sát", 109, 121, 114, 122, 129, 134}, {u8"Hỏa sát", 110, 123, 115, 124, 130, 135},
    {u8"Lôi sát", 111, 125, 116, 126, 131, 136},
};
const int kPhysicsPercent = 106;

// The figures the page shows: skill and level, combat power, mean damage, heavy-hit rate and the
// two skills' damage.
const int kSources[] = {7, 8, 14, 15, 170, 198, 199, 200, 201, 202, 203};

std::string Range(int nLow, int nHigh)
{
    return g_SheetGroupedDigits(nLow) + " - " + g_SheetGroupedDigits(nHigh);
}

// 250 and 30 give 250, the point letter and " + 30%". The plus is fixed text, so a negative
// percentage reads "+ -5%".
std::string ValueAndPercent(int nValue, int nPercent)
{
    return g_SheetFormat("%s%s + %d%%", g_SheetGroupedDigits(nValue).c_str(), kPoints.c_str(), nPercent);
}

std::vector<std::string> Lines(const int* f)
{
    std::vector<std::string> lines;
    lines.push_back(kHeading.c_str());
    lines.push_back(g_SheetAlignedRow(kLayer1.c_str(), Range(f[198], f[199])));
    lines.push_back(g_SheetAlignedRow(kCombo.c_str(), g_SheetRowValue(f[202], false), kTimes.c_str()));
    // The second skill takes up space only when its combo count is not zero; its blank line
    // belongs to the block, so the page has 18 rows without it and 21 with it.
    if (f[203] != 0)
    {
        lines.push_back(kBlankLine);
        lines.push_back(g_SheetAlignedRow(kLayer2.c_str(), Range(f[200], f[201])));
        lines.push_back(g_SheetAlignedRow(kCombo.c_str(), g_SheetRowValue(f[203], false), kTimes.c_str()));
    }
    lines.push_back(kBlankLine);
    lines.push_back(g_SheetFormat(kHeadingFormat, kDamage.c_str(), kOuter.c_str(), kInner.c_str()));
    // This percentage has an outer figure only; the empty string still pads the inner column.
    lines.push_back(g_SheetFormat(kRowFormat, "STVL (%)", g_SheetFormat("+%d%%", f[kPhysicsPercent]).c_str(), ""));
    for (const KElementRow& row : kElements)
        lines.push_back(g_SheetFormat(kRowFormat, row.label.c_str(),
                                      ValueAndPercent(f[row.nOuter], f[row.nOuterPercent]).c_str(),
                                      ValueAndPercent(f[row.nInner], f[row.nInnerPercent]).c_str()));
    lines.push_back(kBlankLine);
    lines.push_back(g_SheetFormat(kHeadingFormat, kAddedDamage.c_str(), kOuter.c_str(), kInner.c_str()));
    for (const KElementRow& row : kElements)
        lines.push_back(g_SheetFormat(kAddedRow.c_str(), row.label.c_str(), f[row.nAddedOuter], f[row.nAddedInner]));
    return lines;
}
}

KUiPageOffence::KUiPageOffence() : KUiSheetPage(nullptr, 0, true)
{
}

KUiPageOffence::~KUiPageOffence()
{
}

void KUiPageOffence::UpdateData(const KUiPlayerAttribute& sheet, const KUiPlayerAttribute& previous)
{
    if (AnyChanged(kSources, sheet, previous))
        RewriteLines(Lines(sheet.an));
}
