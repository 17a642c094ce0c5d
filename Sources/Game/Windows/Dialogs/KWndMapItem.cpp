/*
 * Fills one box of the map guide from two constant tables. AddParts attaches the widgets and
 * InitParts lays them out; SetType then looks the type up in kBoxes and passes the row's reward
 * number to SetReward, which finds the icon and tip in kRewards. SetType can be called again at
 * each page change, so it resets whatever the previous type left behind. A click on the button
 * sends the stored type to KUiSelMap::Travel.
 */
#include "KWndMapItem.h"

#include <cstring>

#include "AppShells.h"
#include "EncodedText.h"
#include "KIniFile.h"
#include "KUiSelMap.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"
#include "iRepresentShell.h"

namespace
{
// One reward icon: the number box rows refer to, the tip shown over the icon and the sprite drawn.
struct KRewardRow
{
    int                nReward;
    KTcvn3Text<128>    tip;
    const char*        pszSprite;
};

// Searched from the top by nReward, so the order is free but a repeated number would never be
// reached. Several rows may share a sprite.
const KRewardRow kRewards[] = {
    {1, u8"Trang bị", "\\spr\\item\\lien-quan\\giay.spr"},
    {2, u8"Trang bị cao cấp hơn", "\\spr\\item\\lien-quan\\baotay.spr"},
    {3, u8"Gia tăng chỉ số đặc biệt", "\\spr\\item\\lien-quan\\daychuyen.spr"},
    {4, u8"Tranh xuất được thành lập Bang Hội", "\\spr\\item\\lien-quan\\giay.spr"},
    {5, u8"Bản đồ luyện công", "\\spr\\Ui3\\auto\\autopk.spr"},
    {6, u8"Thành thị/ Thôn Trấn", "\\spr\\Ui3\\auto\\autopk1.spr"},
    {7, u8"Tẩy điểm kỹ năng và tiềm năng", "\\spr\\Ui3\\auto\\autopk2.spr"},
    {8, u8"Rất nhiều phúc lợi khi tham gia hoạt động", "\\spr\\Ui3\\auto\\autopk3.spr"},
    {71, u8"Thuốc lag các loại", "\\spr\\item\\medecine\\xiancaolu.spr"},
    {123, u8"Phúc Duyên Lộ", "\\spr\\item\\medecine\\fuyuanlu_big.spr"},
    {238, u8"Lam Thủy Tinh", "\\spr\\item\\questkey\\baoshi_zhuanxu.spr"},
    {239, u8"Tử Thủy Tinh", "\\spr\\item\\questkey\\baoshi_xingtian.spr"},
    {240, u8"Lục Thủy Tinh", "\\spr\\item\\questkey\\baoshi_nvwa.spr"},
    {335, u8"Tinh Hồng Bảo Thạch", "\\spr\\item\\obj_item_red.spr"},
    {343, u8"Kim Nguyên Bảo", "\\spr\\item\\questkey\\obj_item_cardg.spr"},
    {398, u8"Sát Thủ lệnh", "\\spr\\item\\questkey\\006.spr"},
    {1126, u8"Mật tịch các loại", "\\spr\\item\\task\\stunt.spr"},
    {1343, u8"Thẻ Ashmere", "\\spr\\item\\card\\card6.spr"},
    {7777, u8"Điểm kinh nghiệm", "\\spr\\item\\script\\2.spr"},
    {9999, u8"<color=green>Ngẫu nhiên<color> tùy nhân phẩm\nTất cả item đều có thể có", "\\spr\\item\\unknown.spr"},
};

// The boxes by type, their descriptions already formatted with their figures.
struct KBoxRow
{
    // The guide computes this number from page and position, and the button sends the same number
    // as the travel target. Changing it therefore changes both where the entry appears and what is
    // requested.
    int             nType;
    KTcvn3Text<64>  name;
    KTcvn3Text<16>  button;
    // When empty, the description list is hidden.
    KTcvn3Text<256> description;
    // A key into kRewards; a number without a row there leaves the box without an icon.
    int             nReward;
};

// Types 12 to 14 are left out, which hides the last three boxes of the first page; 15 to 29 fill
// the second. Types 21 to 23 carry the same texts but are separate targets, since each sends its
// own number.
const KBoxRow kBoxes[] = {
    {0, u8"Dã Tẩu", u8"Xem thg",
     u8"Tối đa <color=green>30nv/ ngày<color>\n<color=green>Thưởng mốc<color> khi h.thành 200 nv - 2k nv", 9999},
    {1, u8"Bao Vạn Đồng", u8"Cả Ngày",
     u8"N.dung và p.thưởng giống Dã Tẩu nhưng <color=green>không có thưởng mốc<color>", 9999},
    {2, u8"Liên Đấu", u8"Xem",
     u8"Thời gian <color=green>T7 CN<color>\nTừ <color=green>20h<color> đến <color=green>22h<color>", 9999},
    {3, u8"Phong Lăng Độ", u8"Cả Ngày",
     u8"Tối đa <color=green>2lần/ ngày<color>\nThời gian <color=green>giờ chẳn<color>\nMỗi chuyến 30phút", 238},
    {4, u8"Thiên Bảo Khố", u8"Cả Ngày", u8"Tối đa <color=green>2lần/ ngày<color>\nTổ đội nhiều người sẽ dễ dàng hơn",
     239},
    {5, u8"Vượt ải", u8"Cả Ngày", u8"Tối đa <color=green>2lần/ ngày<color>\nTổ đội nhiều người sẽ dễ dàng hơn", 240},
    {6, u8"Boss Sát Thủ", u8"Cả Ngày", u8"Tối đa <color=green>8boss/ ngày<color>\nNguồn tạo trang bị chính của server",
     1},
    {7, u8"Boss Tiểu Hoàng Kim", u8"Xem",
     u8"Số lượng <color=green>4boss/ngày<color>khi xuất hiện sẽ cóthông báo toàn sv", 2},
    {8, u8"Quả Huy Hoàng", u8"Xem",
     u8"X.hiện <color=green>2 đợt/ ngày<color>\nVào lúc <color=green>12h<color> và <color=green>19h<color>\n"
     u8"Khi x.hiện có t.báo",
     7777},
    {9, u8"Bang Hội", u8"Xem", u8"Hệ thống Bang Hội  giúp tăng thêm một vài chỉ số độc nhất", 3},
    {10, u8"Chiến Trường Tống Kim", u8"B.danh",
     u8"T.gian <color=green>12h<color> <color=green>16h<color> <color=green>21h<color>\n"
     u8"Thưởng khi đạt được <color=green>500 điểm<color> tích lũy",
     335},
    {11, u8"Lôi Đài Hỗn Chiến", u8"Xem", u8"Hình thức đấu đội  nhằm xác định   tư cách lập Bang Hội", 4},
    {15, u8"Bản đồ 1x - 2x", u8"Chọn", u8"", 5},
    {16, u8"Bản đồ 3x - 4x", u8"Chọn", u8"", 5},
    {17, u8"Bản đồ 5x - 6x", u8"Chọn", u8"", 5},
    {18, u8"Bản đồ 7x - 8x", u8"Chọn", u8"", 5},
    {19, u8"Bản đồ 9x", u8"Chọn", u8"", 5},
    {20, u8"Bản đồ 10x - 11x", u8"Chọn", u8"", 5},
    {21, u8"Ba Lăng Huyện", u8"Đi", u8"", 6},
    {22, u8"Ba Lăng Huyện", u8"Đi", u8"", 6},
    {23, u8"Ba Lăng Huyện", u8"Đi", u8"", 6},
    {24, u8"Biện Kinh", u8"Đi", u8"", 6},
    {25, u8"Phượng Tường", u8"Đi", u8"", 6},
    {26, u8"Tương Dương", u8"Đi", u8"", 6},
    {27, u8"Đảo Tẩy Tủy", u8"Chọn", u8"", 7},
    {28, u8"Báo Danh Hoạt Động", u8"Chọn", u8"", 8},
    {29, u8"Địa điểm khác", u8"Chọn", u8"", 9999},
};

// Returns the row for the type, or null when the table has none, which SetType takes as the sign
// to hide the box.
const KBoxRow* FindBox(int nType)
{
    for (const KBoxRow& row : kBoxes)
        if (row.nType == nType)
            return &row;
    return nullptr;
}

const int kDescriptionSize = 512;
}

KWndMapItem::KWndMapItem() : m_nType(0)
{
}

KWndMapItem::~KWndMapItem()
{
}

void KWndMapItem::AddParts()
{
    AddChild(&m_Picture);
    AddChild(&m_Name);
    AddChild(&m_Frame);
    AddChild(&m_Description);
    AddChild(&m_RewardIcon);
    AddChild(&m_Button);
    m_Button.Enable(0);
}

void KWndMapItem::InitParts(KIniFile* pIni)
{
    // The box and its picture read the same section; the other parts have sections of their own.
    Init(pIni, "MapBox");
    m_Picture.Init(pIni, "MapBox");
    m_Name.Init(pIni, "MapBox_MapName");
    m_Frame.Init(pIni, "MapBox_ItemBox");
    m_Button.Init(pIni, "MapBox_Button");
    m_Description.Init(pIni, "MapBox_MapInfo");
    m_RewardIcon.Init(pIni, "MapBox_BoxImg");
}

void KWndMapItem::SetType(int nType)
{
    m_nType = nType;
    // Shown before the lookup because an earlier type may have hidden the box: the box in position
    // 12 is hidden as type 12 on page 0 and has to come back as type 27 on page 1.
    Show();
    m_RewardIcon.Hide();
    const KBoxRow* pRow = FindBox(nType);
    if (!pRow)
    {
        Hide();
        return;
    }
    m_Name.SetText(pRow->name.c_str(), static_cast<int>(std::strlen(pRow->name.c_str())));
    m_Button.SetLabel(pRow->button.c_str());
    SetReward(pRow->nReward);
    char szText[kDescriptionSize];
    // Encoding works in the buffer it is given, so the constant row is copied first. The last byte
    // is set by hand because strncpy writes no terminator when the source fills the space.
    std::strncpy(szText, pRow->description.c_str(), sizeof szText - 1);
    szText[sizeof szText - 1] = 0;
    // The list adds messages to those it holds, so without this the previous page's description
    // would remain above the new one.
    m_Description.Clear();
    // The case of the second page: type 15, for example, has a name, a button and an icon but no
    // description.
    if (!szText[0])
    {
        m_Description.Hide();
        return;
    }
    const int nLength = TEncodeText(reinterpret_cast<unsigned char*>(szText), static_cast<int>(std::strlen(szText)), nullptr);
    m_Description.AddOneMessage(szText, nLength, 0, -1, nullptr);
    m_Description.Show();
}

// Takes the first row with this number and shows its sprite from frame 0 with its tip. Type 3, for
// instance, passes 238 and gets the icon of that row. An unknown number hides the icon, so that
// the one of an earlier type does not stay.
void KWndMapItem::SetReward(int nReward)
{
    for (const KRewardRow& row : kRewards)
        if (row.nReward == nReward)
        {
            m_RewardIcon.SetImage(IMAGE_TYPE_SPRITE, row.pszSprite, false);
            m_RewardIcon.SetFrame(0);
            m_RewardIcon.SetToolTipText(row.tip.c_str(), static_cast<int>(std::strlen(row.tip.c_str())));
            m_RewardIcon.Show();
            return;
        }
    m_RewardIcon.Hide();
}

int KWndMapItem::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // The sender's address in wParam tells this box's own button from other widgets. With type 21
    // the click becomes Travel(21), which hides the guide and sends the request; the message then
    // still goes to the base class.
    if (uMsg == UIMSG_BUTTON_CLICK && wParam == reinterpret_cast<std::uintptr_t>(&m_Button) && g_pCoreShell)
        KUiSelMap::Travel(m_nType);
    return KWndObjectBox::WndProc(uMsg, wParam, lParam);
}
