/*
 * Answers lookups in constant tables: a point's name, and a tip composed from its attribute, value
 * and unit. Both public functions pass their indices through IsPoint first, so a bad pair gives
 * empty text instead of a read outside a table. The tip takes its attribute by a shifted index but
 * its value directly by meridian and point. Nothing here changes state, so calls may come in any
 * order.
 */
#include "MeridianTable.h"

#include <cstdio>

#include "Tcvn3Text.h"

namespace
{
struct KMeridianAttribute
{
    KTcvn3Text<32> name;
    // Printed straight after the number, so a unit that needs a space before it carries its own.
    KTcvn3Text<16> unit;
};
// Point i of meridian m raises attribute (i - 2m) mod 16.
const KMeridianAttribute kAttributes[MERIDIAN_POINTS] = {
    {u8"Sinh khí", u8" điểm"},          {u8"Nội công", u8" điểm"},          {u8"Thân pháp", u8" điểm"},
    {u8"Sức mạnh", u8" điểm"},          {u8"Phòng thủ vật lý", u8"%"},      {u8"Bỏ qua PTVL", u8"%"},
    {u8"Kháng độc", u8"%"},             {u8"Bỏ qua kháng độc", u8"%"},      {u8"Kháng băng", u8"%"},
    {u8"Bỏ qua kháng băng", u8"%"},     {u8"Kháng hỏa", u8"%"},             {u8"Bỏ qua kháng hỏa", u8"%"},
    {u8"Kháng lôi", u8"%"},             {u8"Bỏ qua kháng lôi", u8"%"},      {u8"Kháng tất cả", u8"%"},
    {u8"Bỏ qua kháng tất cả", u8"%"},
};

// Columns are points, not attributes: the attribute belonging to a column moves by two with each
// row, so reordering kAttributes changes what these numbers apply to.
const int kValues[MERIDIAN_COUNT][MERIDIAN_POINTS] = {
    {2, 2, 4, 4, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6},
    {1, 1, 4, 4, 6, 6, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6},
    {1, 1, 2, 2, 6, 6, 8, 8, 3, 3, 4, 4, 5, 5, 6, 6},
    {1, 1, 2, 2, 3, 3, 8, 8, 10, 10, 4, 4, 5, 5, 6, 6},
    {1, 1, 2, 2, 3, 3, 4, 4, 10, 10, 12, 12, 5, 5, 6, 6},
    {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 10, 10, 12, 12, 6, 6},
    {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 12, 12, 14, 14},
    {14, 14, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 16, 16},
};

// One entry a meridian, shown only in the tip of its last point.
const KTcvn3Text<64> kCompletionBonuses[MERIDIAN_COUNT] = {
    u8"Kỹ năng bang hội: +1 cấp",          u8"Xác suất hóa giải sát thương: +10%",
    u8"Kỹ năng đồng hành: +1 cấp",         u8"Bỏ qua hóa giải sát thương: +10%",
    u8"Kỹ năng bang hội: +1 cấp",          u8"Triệt tiêu sát thương: +10%",
    u8"Kỹ năng đồng hành: +1 cấp",         u8"Bỏ qua triệt tiêu sát thương: +10%",
};

// Names repeat across meridians, for instance in the second and the last, so a name does not
// identify a point; the index pair does.
const KTcvn3Text<24> kPointNames[MERIDIAN_COUNT][MERIDIAN_POINTS] = {
    {u8"Thừa Khấp", u8"Thừa Tương", u8"Liêm Tuyền", u8"Thiên Đột", u8"Tuyền Ki", u8"Hoa Cái", u8"Tử Cung",
     u8"Ngọc Đường", u8"Đãn Trung", u8"Trung Đình", u8"Cưu Vĩ", u8"Cự Khuyết", u8"Thượng Oản", u8"Trung Oản",
     u8"Kiến Lí", u8"Hạ Oản"},
    {u8"Tiền Đình", u8"Bách Hội", u8"Hậu Đình", u8"Cường Gian", u8"Não Hộ", u8"Phong Phủ", u8"á Môn", u8"Đại Trùy",
     u8"Dao Đạo", u8"Thân Trụ", u8"Thần Đạo", u8"Linh Đài", u8"Chí Dương", u8"Cân Súc", u8"Trung Xu",
     u8"Tích Trung"},
    {u8"U Môn", u8"Thông Cốc", u8"Âm Đô", u8"Thạch Quan", u8"Thương Khúc", u8"Khí Xung", u8"Manh Du",
     u8"Trung Chú", u8"Tứ Mãn", u8"Khí Huyệt", u8"Đại Hách", u8"Hoành Cốt", u8"Thái ất", u8"Quan Môn", u8"Quy Lai",
     u8"Thủy Đạo"},
    {u8"Ngũ Xu", u8"Thiên Xung", u8"Mục Song", u8"Thừa Linh", u8"Quang Minh", u8"Huyền Chung", u8"Duy Đạo",
     u8"Phù Bạch", u8"Hoàn Cốt", u8"Bổn Thần", u8"Dương Bạch", u8"Chính Doanh", u8"Não Không", u8"Ngoại Khiêu",
     u8"Khiêu Khư", u8"Dương Phụ"},
    {u8"Tình Minh", u8"Nhân Nghênh", u8"Bồn Khuyết", u8"Nhũ Căn", u8"Vị Kinh", u8"Thận Kinh", u8"Âm Cốc",
     u8"Giao Tín", u8"Chiếu Hải", u8"Nhiên Cốc", u8"Hoành Cốc", u8"Âm Khí", u8"Bất Dung", u8"Lương Môn",
     u8"Hoành Tì", u8"Phong Long"},
    {u8"Phong Trì", u8"Tình Minh", u8"Thừa Khấp", u8"Cự Liêu", u8"Địa Thương", u8"Thiên Liêu", u8"Cự Cốt",
     u8"Kiên Liêu", u8"Phụ Dương", u8"Thân Mạch", u8"Bộc Xam", u8"Kí Liêu", u8"Ngũ Xứ", u8"Thừa Quang",
     u8"Lạc Tức", u8"Thừa Sơn"},
    {u8"Nội Quan", u8"Liêm Tuyền", u8"Thiên Đột", u8"Kỳ Môn", u8"Phúc Ai", u8"Đại Hoành", u8"Phủ Xá",
     u8"Xung Môn", u8"Trúc Tân", u8"Thiểu Xung", u8"Thiểu Phủ", u8"Thần Môn", u8"Thủy Phân", u8"Khí Hải",
     u8"Trung Cực", u8"Khúc Cốt"},
    {u8"Ngoại Quan", u8"á Môn", u8"Phong Phủ", u8"Phong Trì", u8"Não Không", u8"Thừa Linh", u8"Chính Doanh",
     u8"Mục Song", u8"Đầu Lâm", u8"Dương Bạch", u8"Bổn Thần", u8"Đầu Duy", u8"Kiên Tịnh", u8"Thiên Liêu",
     u8"Noãn Du", u8"Dương Giao"},
};

bool IsPoint(int nMeridian, int nPoint)
{
    return nMeridian >= 0 && nMeridian < MERIDIAN_COUNT && nPoint >= 0 && nPoint < MERIDIAN_POINTS;
}
}

const char* g_MeridianPointName(int nMeridian, int nPoint)
{
    // A bad index gives an empty string, not null, so the result can be printed unchecked.
    return IsPoint(nMeridian, nPoint) ? kPointNames[nMeridian][nPoint].c_str() : "";
}

int g_MeridianPointTip(int nMeridian, int nPoint, char* pszOut, int nSize)
{
    if (!pszOut || nSize < 1)
        return 0;
    // Terminated before the indices are checked, so a bad point leaves an empty string in the
    // buffer and not its old content.
    pszOut[0] = 0;
    if (!IsPoint(nMeridian, nPoint))
        return 0;
    // In C++ the remainder of a negative number is negative, so 16 is added before the second
    // remainder. Meridian 3, point 2: 2 - 6 = -4, then -4 + 16 = 12, the attribute at index 12;
    // with the value 2 from the table the tip ends in "+2%".
    const KMeridianAttribute& attribute =
        kAttributes[((nPoint - 2 * nMeridian) % MERIDIAN_POINTS + MERIDIAN_POINTS) % MERIDIAN_POINTS];
    char szTip[MERIDIAN_TIP_LIMIT + 1];
    const int nValue = kValues[nMeridian][nPoint];
    int n = nPoint == MERIDIAN_POINTS - 1
                ? std::snprintf(szTip, sizeof szTip, "%s: +%d%s<enter><color=green>%s<color>", attribute.name.c_str(),
                                nValue, attribute.unit.c_str(), kCompletionBonuses[nMeridian].c_str())
                : std::snprintf(szTip, sizeof szTip, "%s: +%d%s", attribute.name.c_str(), nValue, attribute.unit.c_str());
    // snprintf returns the length the whole text would have had, even when it was cut, so the
    // count is brought back to the 127 characters szTip can hold.
    if (n >= int(sizeof szTip))
        n = int(sizeof szTip) - 1;
    // The second limit is the caller's buffer, less one for the terminator: a 40-character tip and
    // a size of 16 copy 15 characters and return 15.
    if (n >= nSize)
        n = nSize - 1;
    for (int i = 0; i < n; ++i)
        pszOut[i] = szTip[i];
    pszOut[n] = 0;
    return n;
}
