/*
 * Holds the fixed table that tells the activity points page how to show each activity type, with
 * two lookups over it. The page passes the type number of a record to g_FindActivityType and takes
 * the name, counter indices, icon and line style from the row it gets back. It asks
 * g_IsWeeklyActivity separately to choose the wording about renewal. Everything here is constant,
 * so the lookups can be called in any order and the returned pointers stay valid for the whole
 * run.
 */
#include "ActivityTypes.h"

namespace
{
// Rows are found by their first number, not by position: 31, 32 and 39 have no row, for example.
// No two rows share a counter index, and the extra counters take 34 to 44. An AL_LIMIT text is
// used as a printf format, so it needs its one %d. Row 12 with counter 5 and limit 20 reads "Lượt
// 5/20".
constexpr KActivityType kTypes[] = {
    {11, u8"Bao Vạn Đồng", -1, -1, -1, AL_EMPTY, u8""},
    {12, u8"Dã Tẩu", 2, 34, 3201, AL_WORD_COUNT, u8"Lượt"},
    {13, u8"Phong Lăng Độ", 3, 35, 489, AL_ROUNDS, u8""},
    {14, u8"Boss Sát Thủ", 4, 36, 2899, AL_ROUNDS, u8""},
    {15, u8"Thủ Thành", 5, 37, 493, AL_ROUNDS, u8""},
    {16, u8"Vượt ải", 6, 38, 490, AL_ROUNDS, u8""},
    {17, u8"Thiên Bảo Khố", 7, 39, 491, AL_ROUNDS, u8""},
    {18, u8"Liên Đấu", 20, -1, 492, AL_WORD_COUNT, u8"Lượt"},
    {19, u8"Vận Tiêu", 8, 40, 494, AL_ROUNDS, u8""},
    {20, u8"Bang Chiến", 25, -1, 1944, AL_WORD_COUNT, u8"Lượt"},
    {21, u8"Anh Hùng Tháp", 9, 41, 496, AL_WORD_COUNT, u8"Tầng"},
    {22, u8"Đoán Hoa Đăng", 10, -1, 1860, AL_WORD_COUNT, u8"Lượt"},
    {23, u8"Nguyệt Ca Đảo", 21, -1, 497, AL_WORD_COUNT, u8"Lượt"},
    {24, u8"Tống Kim", 11, -1, 1961, AL_WORD_COUNT, u8"Lượt"},
    {25, u8"Tống Kim Bang", 23, -1, 1943, AL_WORD_COUNT, u8"Lượt"},
    {26, u8"Boss Tiểu HK", 24, -1, 1024, AL_WORD_COUNT, u8"Tham gia"},
    {27, u8"Viêm Đế", 22, -1, 498, AL_WORD_COUNT, u8"Lượt"},
    {28, u8"Survivor", 12, 42, 499, AL_ROUNDS, u8""},
    {29, u8"Ngũ Hành Trận", 13, 43, 500, AL_ROUNDS, u8""},
    {30, u8"Boss Trung HK", -1, -1, 1021, AL_FIXED, u8"Chế tạo từ Đoạn Kiếm Boss"},
    {33, u8"Boss Đại HK", -1, -1, 1022, AL_FIXED, u8"Hoạt động liên Server"},
    {34, u8"Quả Huy Hoàng", 14, -1, 907, AL_WORD_COUNT, u8"Đã dùng"},
    {35, u8"Linh Lung Tháp", 15, 44, 488, AL_WORD_COUNT, u8"Lượt"},
    {36, u8"Boss Bang Hội", 16, -1, 2907, AL_WORD_COUNT, u8"Tham gia"},
    {37, u8"Sư Đồ Thiếp", -1, -1, 400, AL_LIMIT, u8"Tối đa %d đệ tử"},
    {38, u8"Quả Hoàng Kim", 17, -1, 908, AL_WORD_COUNT, u8"Đã dùng"},
    {40, u8"Top Hoạt Động", -1, -1, -1, AL_EMPTY, u8""},
    {41, u8"Câu Cá", 18, -1, 4537, AL_WORD_COUNT, u8"Đã dùng"},
    {42, u8"Cẩm Nang HK", 19, -1, 3542, AL_WORD_COUNT, u8"Đã dùng"},
    {43, u8"Thiết La Hán", 26, -1, 23, AL_WORD_COUNT, u8"Đã dùng"},
    {44, u8"Tẩy Tủy Kinh", 27, -1, 22, AL_WORD_COUNT, u8"Đã dùng"},
    {45, u8"Wulmar Mật Tịch", 28, -1, 26, AL_WORD_COUNT, u8"Đã dùng"},
    {46, u8"TTK - Tharnel", 29, -1, 1792, AL_WORD_COUNT, u8"Đã dùng"},
    {47, u8"QBNX - Tharnel", 30, -1, 1791, AL_WORD_COUNT, u8"Đã dùng"},
    {48, u8"Trùng Sinh", 33, -1, 1831, AL_WORD_COUNT, u8"Trùng Sinh"},
    {49, u8"Full Boss Xanh", -1, -1, 2898, AL_FIXED, u8"Toàn server sẽ xuất hiện Boss Xanh"},
    {50, u8"Kết Hôn", -1, -1, 501, AL_FIXED, u8"Tăng exp mm cho cả 2"},
    {51, u8"Linh Thạch", -1, -1, 3124, AL_FIXED, u8"Thêm thuộc tính vào trang bị"},
    {52, u8"Đồ Phổ HK", -1, -1, 2014, AL_FIXED, u8"Chế tạo trang bị HK từ đồ phổ"},
    {53, u8"Mặt Nạ", -1, -1, 4601, AL_FIXED, u8"Ngoại trang với những thuộc tính mạnh mẽ"},
    {54, u8"Mật Tịch", -1, -1, 4839, AL_FIXED, u8"Chế tạo, dung hợp các loại mật tịch"},
    {55, u8"Chợn Đen", -1, -1, 1904, AL_FIXED, u8"Nơi các giang thương trổ tài"},
    {56, u8"Chiến ấn", -1, -1, 1889, AL_FIXED, u8"Nâng cao sức mạnh nhân vật"},
    {57, u8"Trang Sức", -1, -1, 556, AL_FIXED, u8"Nâng cao sức mạnh nhân vật"},
    {58, u8"Đồ Tím", -1, -1, 4858, AL_FIXED, u8"Chế tạo trang bị với thuộc tính mong muốn"},
    {59, u8"Đổi Phái", -1, -1, 4715, AL_FIXED, u8"Thay đổi môn phái, thay đổi cách chơi"},
    {60, u8"Chuyển Giới", -1, -1, 4835, AL_FIXED, u8"Giới tính Nam/Nư giờ đây không quan trọng nữa"},
    {61, u8"Shop Hoạt Động", -1, -1, 2900, AL_FIXED, u8"Mua bán, trao đổi vật phẩm bằng điểm hđ"},
    {62, u8"Rương Vô Hạn", -1, -1, 4801, AL_FIXED, u8"Nơi chứa vô hạn trang bị"},
    {63, u8"Hoàng Kim Môn Phái", -1, -1, 4713, AL_FIXED, u8"Set trang bị trấn phái, cực kỳ mạnh mẽ"},
};

// These are exactly the rows of kTypes marked AL_ROUNDS, and each has an extra counter. The two
// lists are not linked in code, so a new weekly type has to be entered in both.
const int kWeeklyTypes[] = {13, 14, 15, 16, 17, 19, 28, 29};
}

// A linear search that returns the first match, so a second row with the same number would never
// be reached. The pointer leads into the table itself and must not be freed.
const KActivityType* g_FindActivityType(int nType)
{
    for (const KActivityType& type : kTypes)
        if (type.nType == nType)
            return &type;
    return nullptr;
}

// A number without a row in kTypes gives false and so counts as daily.
bool g_IsWeeklyActivity(int nType)
{
    for (int nWeekly : kWeeklyTypes)
        if (nWeekly == nType)
            return true;
    return false;
}
