#pragma once

// The client's requests that the core shell's operations build themselves: stall prices and names,
// stall purchases, the tracker codes, item binding, the text requests, the paired values, the
// market query and the friend requests. Each is built whole, every byte set, a text cut to its
// field less one byte and zero-padded; false when there is no link or it refused the message.
#include <cstdint>

struct KMarketGoods;

enum
{
    c2s_stallprice = 119,
    c2s_stallname = 120,
    c2s_stallbuy = 122,
    c2s_stallleave = 123,
    c2s_trackercode = 125,
    c2s_itembind = 127,
    c2s_itemunbind = 128,
    c2s_textrequest = 129,
    c2s_textrequest2 = 130,
    c2s_pairrequest = 134,
    c2s_pairrequest2 = 135,
    c2s_marketquery = 144,
    c2s_extended = 252,
};

enum
{
    STALL_NAME_FIELD = 32,
    REQUEST_TEXT_FIELD = 80,
    FRIEND_NAME_FIELD = 32,
    EXTENDED_FRIEND_REQUEST = 7,
    EXTENDED_FRIEND_ANSWER = 263,
    ITEM_BIND_CODE = 2,
    ITEM_UNBIND_CODE = 3,
    MARKET_QUERY_WORDS = 9,
};

bool g_SendStallPrice(std::uint32_t dwItemId, int nPrice);
bool g_SendStallName(const char* pszName);
// The purchase of a stall's item into the free bag cell (x, y).
bool g_SendStallBuy(int nStallItem, int nOwner, int nX, int nY);
bool g_SendStallLeave();
bool g_SendTrackerCode(int nCode, int nValue);
// Message 127 (ITEM_BIND_CODE) or 128 (ITEM_UNBIND_CODE) for the item's server id.
bool g_SendItemBind(bool bBind, std::uint32_t dwItemId);
// Message 129 or 130 with a text of up to 79 characters.
bool g_SendTextRequest(int nId, const char* pszText);
// Message 134 or 135 with two values.
bool g_SendPairRequest(int nId, int nFirst, int nSecond);
// Message 144: the nine words of the market window's query record that the server reads.
bool g_SendMarketQuery(const KMarketGoods& query);
bool g_SendFriendRequest(const char* pszName);
bool g_SendFriendAnswer(const char* pszName, bool bAccept);
