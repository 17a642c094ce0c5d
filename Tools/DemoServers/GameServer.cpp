#include "Servers.h"
#include "Tcvn3.h"

#include <algorithm>
#include <cstdlib>

namespace demo
{
namespace
{
// Client messages.
const unsigned kIdentificationId = 66;
const size_t kIdentificationSize = 49;   // id, the computer's text of 32 bytes, the ticket
const unsigned kEnteredId = 67;
const unsigned kWalkId = 75;             // 9 bytes: x, y
const unsigned kRunId = 76;              // 10 bytes: x, y, mode
const unsigned kAddAttributeId = 88;     // 6 bytes: the attribute (byte), the points to spend
const size_t kAddAttributeSize = 6;
const unsigned kAddSkillLevelId = 89;    // 9 bytes: the skill id, the levels to add
const unsigned kUseItemId = 90;          // 8 bytes: the item's place, x, y, the client's index
const unsigned kPickUpId = 91;           // 8 bytes: the object, the place, x, y it goes to
const unsigned kBuyId = 94;              // 7 bytes: the shop page, its column, the count
const unsigned kAnswerId = 96;           // 9 bytes: answer number, kind
const unsigned kDialogRequestId = 103;   // 5 bytes: the NPC's server id
const unsigned kPingAnswerId = 107;      // 9 bytes: the server's value, the client's timer
const unsigned kLoadedId = 141;          // 5 bytes: a value
const unsigned kMoveItemId = 92;         // 7 bytes: from place, x, y; to place, x, y
const size_t kMoveItemSize = 7;
const unsigned kMarketQueryId = 144;     // 37 bytes: page, a value, category (3), series, level, attribute, its value
const unsigned kMarketQuerySize = 37;
const unsigned kGeneralCommandId = 126;  // 17 bytes: the length 16, the command, three values
const size_t kGeneralCommandSize = 17;
const unsigned kRewardChosenId = 137;    // 5 bytes: the reward chosen
const size_t kRewardChosenSize = 5;
const unsigned kExchangeMoneyId = 110;   // 6 bytes: the room the money leaves (0 the bag, 1 the storage), the amount
const size_t kExchangeMoneySize = 6;
const unsigned kTrackerCodeId = 125;     // 9 bytes: the length 8, the code, a value
const size_t kTrackerCodeSize = 9;
const unsigned kTransactionProbe = 22355;   // the tracker's code asking for a pending transaction
const unsigned kSplitItemId = 131;       // 13 bytes: the thing's server id, the count taken off, a flag
const size_t kSplitItemSize = 13;
const unsigned kViewEquipmentId = 116;   // 37 bytes: the viewed player's server id, its name
const size_t kViewEquipmentSize = 37;
const unsigned kStallPriceId = 119;      // 9 bytes: the thing's server id, its price (0: not for sale)
const size_t kStallPriceSize = 9;
const unsigned kStallNameId = 120;       // 33 bytes: the stall's name; while a stall is kept, it closes
const size_t kStallNameSize = 33;
const unsigned kViewStallId = 121;       // 5 bytes: the keeper's server id
const size_t kViewStallSize = 5;
const unsigned kStallBuyId = 122;        // 12 bytes: the thing's kept value, the keeper, the place, x, y
const size_t kStallBuySize = 12;
const unsigned kStallLeaveId = 123;      // 1 byte
// The team: a team made, an invitation and its answer.
const unsigned kCreateTeamId = 79;       // 9 bytes: the player's id, a tick
const size_t kCreateTeamSize = 9;
const unsigned kInviteTeamId = 104;      // 45 bytes: the player's id, a tick, the invited player's server id, its name
const size_t kInviteTeamSize = 45;
const unsigned kAnswerInvitationId = 106;   // 14 bytes: accepted, the captain's server id, the player's id, a tick
const size_t kAnswerInvitationSize = 14;
const unsigned kLeaveTeamId = 83;        // 5 bytes: a value
const size_t kLeaveTeamSize = 5;
// The trade between players.
const unsigned kTradeOpenId = 98;        // the length of what follows, then the advert's text
const unsigned kTradeCloseId = 99;       // 1 byte
const unsigned kTradeInviteId = 100;     // 9 bytes: the other player's server id, the kind (0 a trade)
const size_t kTradeInviteSize = 9;
const unsigned kTradeMoneyId = 101;      // 9 bytes: the amount, a value
const size_t kTradeMoneySize = 9;
const unsigned kTradeDecisionId = 102;   // 3 bytes: the code, a value
const size_t kTradeDecisionSize = 3;
const unsigned kTradeCancel = 0, kTradeConfirm = 1, kTradeLock = 2;
const unsigned kPlayerRequestAnswerId = 113;   // 10 bytes: accepted, the asking player's server id, the kind
const size_t kPlayerRequestAnswerSize = 10;
const unsigned kTradeKind = 0;
const unsigned kChannelId = 250;
const unsigned kChatId = 251;
const unsigned kFriendId = 252;
const unsigned kFriendKind = 7;
// The client's friend-list operations and the server's sub-kinds.
const unsigned kFriendGroupChange = 2, kFriendRemoval = 3, kFriendListRequest = 4;
const unsigned kFriendEntries = 5, kFriendStates = 6;
const unsigned kJoinChannel = 8452, kReceiveChannel = 9220;
const unsigned kChannelChat = 0x21, kPrivateChat = 0x20;

// Server messages.
const unsigned kServerChangeId = 53;
const unsigned kFinishedId = 67;
const unsigned kPlayerDataId = 68;
const size_t kPlayerDataSize = 91;
const unsigned kSkillListId = 69;
const unsigned kVitalValuesId = 70;
const unsigned kEnterSubWorldId = 73;
const size_t kEnterSubWorldSize = 587;
// The guild relay, both ways: the client's guild requests (a sub-code, and for the information
// request its kind: a player's guild or a page of the own guild's members) and the server's answers
// (a kind: the player's own guild, another player's guild with its directors, a page of members).
const unsigned kGuildId = 253;
const unsigned kGuildInfoRequest = 7;
const unsigned kInfoMemberPage = 4, kInfoOfPlayer = 6;
const unsigned kOwnGuild = 4, kShownGuild = 3, kMemberPage = 6;
const size_t kOwnGuildSize = 386, kShownGuildSize = 642, kPageHeadSize = 150, kPageEntrySize = 45;
const unsigned kPageEntries = 5;
const unsigned kMasterRank = 3, kMemberRank = 0;
const unsigned kExtraDataId = 74;
const size_t kExtraDataSize = 50;
const unsigned kAppearanceId = 75;
const size_t kAppearanceSize = 26;
const unsigned kSyncNpcId = 76;
const unsigned kNpcStateId = 77;
const size_t kNpcStateSize = 49;
const unsigned kPlaceLocalId = 78;
const size_t kPlaceLocalSize = 21;
const unsigned kRemoveNpcId = 83;
const unsigned kAddObjectId = 79;
const unsigned kRemoveObjectId = 82;
const unsigned kNpcWalkId = 84, kNpcRunId = 85;
const unsigned kAttributeId = 109;       // 14 bytes: the attribute, its base and current value, free points
const unsigned kSkillId = 110;
const size_t kSkillSize = 25;
const unsigned kItemDataId = 111;
const unsigned kItemRemovedId = 113;
const size_t kItemDataMessageSize = 195;
const unsigned kMoneyId = 114;
const unsigned kItemMovedId = 115;       // 7 bytes, as the client's move
const unsigned kGemBoxId = 177;          // 2 bytes: 0 opens the gem assembly window
const unsigned kNumberedNoticeId = 131;  // 7 bytes: the notice's number, its value
const unsigned kCraftCommand = 24;       // the general command of a craft
const unsigned kScriptActionId = 116;
const unsigned kOpenShopId = 129;
const unsigned kSuperShopId = 168;       // the mode, then the shop record
const unsigned kMarketListingId = 181;   // 137 bytes: a listing of the market's page
const unsigned kMarketCells = 15;
const unsigned kShopPages = 10;
const unsigned kRefiningShop = 1;        // the super shop's mode of the refining-stone shop
const unsigned kPremiumShop = 0;         // its mode of the premium shop
const unsigned kPingId = 124;
const unsigned kCommandId = 163;         // 9 bytes: two bytes not read, the sub-code, a value
const unsigned kTransactionReplyCode = 22352;   // a 163 of 49 bytes, the tracker's reply
const size_t kTransactionReplySize = 49;
const std::uint32_t kTransactionEpoch = 1;
const unsigned kCraftOpen = 9, kCraftClose = 14;   // its sub-codes of the crafting window
const unsigned kStorageWindowId = 134;   // 9 bytes: the kind (0 a chest, else the extra bag), the chest
const unsigned kPingEchoId = 153;
const unsigned kViewDataId = 165;
const size_t kViewDataSize = 1105;       // id, the view's name (80 bytes), its data (1024)
const size_t kViewDataOffset = 81;
const unsigned kEquipmentViewId = 149;
const size_t kEquipmentViewSize = 3008;
const size_t kEquipmentViewItems = 254;  // 27 worn places of 102 bytes each, after the figures
const size_t kEquipmentViewItemSize = 102;
const unsigned kWornPlaces = 27;
const unsigned kTaskValueId = 162;
const unsigned kRewardChoiceId = 176;    // 5 bytes: a value; the client opens its reward window
// Dã Tẩu's quest chain: general command 11 with 1 and its request, the task values it keeps.
const unsigned kDailyQuestCommand = 11;
const int kQuestAccept = 1, kQuestComplete = 2;
const unsigned kHeldQuestTask = 18, kQuestGoalTask = 17, kDoneTodayTask = 31;
const int kOneDoneToday = 1000000;       // digits 1..3 of the nine count the quests done today
const unsigned kAddStateId = 132;
const unsigned kFramesPerSecond = 18;
const unsigned kStallViewId = 155;       // 9 bytes: the keeper, shown (1) or gone (0)
const unsigned kStallItemId = 156;
const size_t kStallItemSize = 118;
const unsigned kStallChangedId = 157;    // 9 bytes: the keeper, load it again (1)
const unsigned kStallWithoutPricesId = 158;
const unsigned kStallFlag = 4;           // of the looks' flags: the player keeps a stall
// The team's messages: the whole team, one made, a member joined or gone, an invitation.
const unsigned kTeamInfoId = 94;
const size_t kTeamInfoSize = 402;
const unsigned kTeamCreatedId = 96;
const unsigned kMemberJoinedId = 100;
const size_t kMemberJoinedSize = 50;
const unsigned kMemberLeftId = 101;
const unsigned kTeamInvitationId = 122;
const unsigned kTeamPersons = 8;         // the captain and seven members
const std::uint32_t kNoFaction = 255;
// The trade's messages: an answer, the partner's money, the end, the locks, a request.
const unsigned kTradeAnswerId = 118;
const unsigned kTradeNotReady = 0, kTradeReady = 1, kTrading = 2;
const unsigned kSpecialStateId = 119;
const unsigned kReadyToTradeState = 2;
const unsigned kPartnerMoneyId = 120;
const unsigned kTradeEndId = 121;
const unsigned kTradeLocksId = 123;
const unsigned kTradeRequestId = 137;
// General command 23 with 28: a life-skill craft.
const unsigned kFeatureCommand = 23;
const int kLifeSkillCraft = 28;
const size_t kTaskValueSize = 19;
const unsigned kQuestNoteAction = 3;
const unsigned kNewsAction = 5, kTimedNewsAction = 6;
const unsigned kNewsCount = 0, kNewsDuration = 1;
const unsigned kBattleNewsSeconds = 60;
const unsigned kBattleRecordId = 167;
const size_t kBattleRecordSize = 1209;    // id, 64 bytes the client passes over, the record, ten rows
const size_t kBattleRecordAt = 65;
const std::uint32_t kBattleChannel = 0xFFFFFFFE;   // channel -2
const std::uint32_t kScoreChannel = 0xFFFFFFFD;    // channel -3: the scoreboard's camp scores
const size_t kBattleRowsAt = 209;         // ten rows of 100 bytes
const size_t kBattleRowSize = 100;
const unsigned kScoreboardCommand = 8, kStreakCommand = 12;   // sub-codes of 163
const unsigned kRankingRequestId = 117;   // 5 bytes: the ranking
const size_t kRankingRequestSize = 5;
const unsigned kRankRowsId = 150;         // 305 bytes: the ranking, the count, ten rows of 30 bytes
const size_t kRankRowsSize = 305;
const unsigned kRankListId = 151;         // the count, the rankings
const unsigned kRankRows = 10;

// The regions of the generated maps: 16 x 32 cells of 32 x 32 pixels.
const int kRegionWidth = 16 * 32, kRegionHeight = 32 * 32;
const unsigned kNoWeather = 255;
const int kPlayerTemplateMale = -1, kPlayerTemplateFemale = -2;
const unsigned kPlayerKind = 1;
const std::uint64_t kWanderMs = 2500, kPingMs = 5000, kBiteMs = 2000, kBattleMs = 3000;
const long long kBiteRange = 300;      // map pixels
// General commands that move the player: a travel to a place of a map (the map windows, going to
// town) and a journey to a map (back to the training place).
const unsigned kTravelCommand = 30, kJourneyCommand = 7;
// The item row of the generated ObjData.txt, which shows things on the ground.
const int kItemTemplate = 3;
// Medicine: the details that give life and mana, 100 a level.
const unsigned kMedicineGenre = 1;
const int kLifeDetail = 0, kManaDetail = 1;
const unsigned kPotionPerLevel = 100;
// The bag's cells; the demo world's things take one cell each.
const unsigned kBagWidth = 7, kBagHeight = 12;
const size_t kItemDataSize = 512;
// What the messages of the demo world carry for values it does not play with.
const unsigned kStandAction = 1;
const unsigned kWalkSpeed = 5, kRunSpeed = 10;
const int kNone = -1;                  // no messenger, no chat room
// The client shows no skill above this level.
const unsigned kTopSkillLevel = 60;
// The item places of the moves: the hand, worn things, the bag.
const unsigned kHandPlace = 1, kWornPlace = 2, kBagPlace = 3;

std::string ItemWords(const Item& item)
{
    const std::string place = item.place == kHandPlace ? "hand"
                              : item.place == kWornPlace
                                  ? "worn=" + std::to_string(item.x)
                                  : "bag=" + std::to_string(item.x) + "," + std::to_string(item.y);
    return "id=" + std::to_string(item.serverId) + " genre=" + std::to_string(item.genre) +
           " detail=" + std::to_string(item.detail) + " particular=" + std::to_string(item.particular) +
           " level=" + std::to_string(item.level) + " " + place + " stack=" + std::to_string(item.stack);
}

std::string SkillWords(const Role& role)
{
    std::string skills;
    for (const auto& skill : role.skills)
        skills += (skills.empty() ? "" : ",") + std::to_string(skill.first) + ":" + std::to_string(skill.second);
    return "count=" + std::to_string(role.skills.size()) + (skills.empty() ? "" : " skills=" + skills);
}

std::string Gauges(const Role& role)
{
    auto gauge = [](const char* name, const Gauge& g) {
        return std::string(name) + "=" + std::to_string(g.now) + "/" + std::to_string(g.most);
    };
    return gauge("life", role.life) + " " + gauge("mana", role.mana) + " " + gauge("stamina", role.stamina);
}

std::string Position(int x, int y)
{
    return "x=" + std::to_string(x) + " y=" + std::to_string(y);
}

// The thing's kind as the client's item generator takes it: its server id, nature, genre,
// detail and particular type, series and level.
void PutItemKind(Bytes& out, const Item& item)
{
    PutU32(out, item.serverId);
    PutU8(out, item.nature);
    PutU8(out, item.genre);
    PutU32(out, static_cast<std::uint32_t>(item.detail));
    PutU32(out, static_cast<std::uint32_t>(item.particular));
    PutU8(out, item.series);
    PutU8(out, item.level);
}

// Its generation records: the magic levels, no fixed magic values (the levels are drawn).
void PutGeneration(Bytes& out, const Item& item)
{
    for (int level : item.magicLevels)
        PutU32(out, static_cast<std::uint32_t>(level));
    PutZeros(out, 8 * 4);
}

// Whether the message has its size; a message of another size is logged as malformed.
bool WellSized(const EventSink& log, const std::string& head, const Bytes& message, size_t size)
{
    if (message.size() == size)
        return true;
    log(head + " malformed size=" + std::to_string(message.size()));
    return false;
}

// A variable message: the id, a 16-bit length that counts itself and what follows, the body.
Bytes Variable(unsigned id, const Bytes& body)
{
    Bytes message;
    PutU8(message, id);
    PutU16(message, static_cast<unsigned>(body.size() + 2));
    return message + body;
}

// Values written into a message laid out by offsets.
void SetU32At(Bytes& message, size_t at, std::uint32_t value)
{
    Bytes bytes;
    PutU32(bytes, value);
    std::copy(bytes.begin(), bytes.end(), message.begin() + static_cast<std::ptrdiff_t>(at));
}

void SetTextAt(Bytes& message, size_t at, const std::string& text, size_t size)
{
    Bytes bytes;
    PutText(bytes, text, size);
    std::copy(bytes.begin(), bytes.end(), message.begin() + static_cast<std::ptrdiff_t>(at));
}

// A guild relay message of the kind and size, zeros after its head.
Bytes GuildMessage(unsigned kind, size_t size)
{
    Bytes body(size - 3, 0);
    body[0] = static_cast<unsigned char>(kind);
    return Variable(kGuildId, body);
}

unsigned RankIn(const Guild& guild, const std::string& role)
{
    return guild.master == role ? kMasterRank : kMemberRank;
}
}

// What the game server answers, by the client message's id.
const GameServer::MessageEntry GameServer::kMessages[] = {
    {kEnteredId, &GameServer::Entered},
    {kLoadedId, &GameServer::Loaded},
    {kWalkId, &GameServer::WalkTo},
    {kRunId, &GameServer::RunTo},
    {kDialogRequestId, &GameServer::DialogRequest},
    {kAnswerId, &GameServer::Answer},
    {kPingAnswerId, &GameServer::PingAnswer},
    {kUseItemId, &GameServer::UseItem},
    {kPickUpId, &GameServer::PickUp},
    {kBuyId, &GameServer::Buy},
    {kMarketQueryId, &GameServer::MarketQuery},
    {kChannelId, &GameServer::Channel},
    {kChatId, &GameServer::Chat},
    {kFriendId, &GameServer::FriendList},
    {kAddAttributeId, &GameServer::AddAttribute},
    {kAddSkillLevelId, &GameServer::AddSkillLevel},
    {kMoveItemId, &GameServer::MoveItem},
    {kSplitItemId, &GameServer::SplitItem},
    {kGeneralCommandId, &GameServer::GeneralCommand},
    {kRewardChosenId, &GameServer::RewardChoice},
    {kViewEquipmentId, &GameServer::ViewEquipment},
    {kExchangeMoneyId, &GameServer::ExchangeMoney},
    {kTrackerCodeId, &GameServer::TrackerCode},
    {kStallPriceId, &GameServer::StallPrice},
    {kStallNameId, &GameServer::StallName},
    {kViewStallId, &GameServer::ViewStall},
    {kStallBuyId, &GameServer::StallBuy},
    {kStallLeaveId, &GameServer::StallLeave},
    {kGuildId, &GameServer::GuildRequest},
    {kCreateTeamId, &GameServer::CreateTeam},
    {kInviteTeamId, &GameServer::InviteToTeam},
    {kAnswerInvitationId, &GameServer::AnswerTeamInvitation},
    {kLeaveTeamId, &GameServer::LeaveTeamRequest},
    {kTradeOpenId, &GameServer::OpenForTrade},
    {kTradeCloseId, &GameServer::CloseForTrade},
    {kTradeInviteId, &GameServer::AskToTrade},
    {kPlayerRequestAnswerId, &GameServer::AnswerPlayerRequest},
    {kTradeMoneyId, &GameServer::OfferMoney},
    {kTradeDecisionId, &GameServer::TradeDecision},
    {kRankingRequestId, &GameServer::RankingRequest},
};

void GameServer::Receive(Link& link, const Bytes& message)
{
    const unsigned id = GetU8(message, 0);
    if (id == kIdentificationId)
    {
        Identification(link, message);
        return;
    }
    Player* player = FindPlayer(link);
    const std::string head = EventHead(link, "recv", id) + " ";
    const std::string size = " size=" + std::to_string(message.size());
    if (!player)
    {
        m_log(head + "before-identification" + size + " bytes=" + Hex(message));
        return;
    }
    for (const MessageEntry& entry : kMessages)
        if (entry.id == id)
        {
            (this->*entry.handler)(*player, message);
            return;
        }
    m_log(head + "message" + size + " bytes=" + Hex(message));
}

void GameServer::Entered(Player& player, const Bytes& message)
{
    player.entered = true;
    m_log(EventHead(*player.link, "recv", kEnteredId) + " entered size=" + std::to_string(message.size()) +
          " role=" + Quoted(player.role.name));
}

void GameServer::Loaded(Player& player, const Bytes& message)
{
    m_log(EventHead(*player.link, "recv", kLoadedId) + " loading-finished size=" + std::to_string(message.size()) +
          " value=" + std::to_string(static_cast<int>(GetU32(message, 1))));
}

void GameServer::WalkTo(Player& player, const Bytes& message)
{
    Walk(player, message, false);
}

void GameServer::RunTo(Player& player, const Bytes& message)
{
    Walk(player, message, true);
}

// Free points spent on an attribute: its new value and the points left, or nothing for a request
// beyond the points.
void GameServer::AddAttribute(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kAddAttributeId);
    if (message.size() != kAddAttributeSize)
    {
        m_log(head + " malformed size=" + std::to_string(message.size()));
        return;
    }
    const unsigned kind = GetU8(message, 1);
    const std::int32_t count = static_cast<std::int32_t>(GetU32(message, 2));
    m_log(head + " add-attribute kind=" + std::to_string(kind) + " count=" + std::to_string(count) +
          " role=" + Quoted(player.role.name));
    Role& role = player.role;
    if (kind > 3 || count < 1 || static_cast<unsigned>(count) > role.attributePoints)
        return;
    role.attributePoints -= static_cast<unsigned>(count);
    role.attributes[kind] += static_cast<unsigned>(count);
    Bytes answer;
    PutU8(answer, kAttributeId);
    PutU8(answer, kind);
    PutU32(answer, role.attributes[kind]);    // base value
    PutU32(answer, role.attributes[kind]);    // current value
    PutU32(answer, role.attributePoints);
    Send(player, answer, "attribute kind=" + std::to_string(kind) + " value=" +
                             std::to_string(role.attributes[kind]) + " points=" + std::to_string(role.attributePoints));
}

void GameServer::Identification(Link& link, const Bytes& message)
{
    const std::string head = EventHead(link, "recv", kIdentificationId);
    if (message.size() != kIdentificationSize)
    {
        m_log(head + " malformed size=" + std::to_string(message.size()));
        return;
    }
    const std::string ticket = message.substr(33, 16);
    std::string account, roleName;
    const std::string known = m_world.TakeTicket(ticket, &account, &roleName);
    m_log(head + " identification size=49 name=" + Quoted(GetText(message, 1, 32)) +
          " name-field=" + FieldForm(message, 1, 32) + " ticket=" + Hex(ticket) + " ticket-known=" + known);
    const Role* role = m_world.FindRole(account, roleName);
    if (known != "yes" || !role || FindPlayer(link))
        return;
    // A role already in the world (a client that comes back before its old link ended) takes
    // over its place.
    if (Player* old = FindPlayer(roleName))
        Closed(*old->link);
    Player player;
    player.link = &link;
    player.serverId = m_nextPlayerId++;
    player.account = account;
    player.role = *role;
    link.account = account;
    link.selectedRole = roleName;
    m_players.push_back(player);
    Enter(m_players.back());
}

void GameServer::Enter(Player& player)
{
    // The order the client needs: the map, its own NPC before the player data that finds it by
    // its server id, its place and looks; its values, money and things after the player data, which
    // empties the bag; its skills, among which the weapon in hand picks the left-hand skill once
    // entering has finished; then the world around it, then the end.
    PlaceAtEntry(player, m_world.FirstMap());
    const Role& role = player.role;
    Send(player, EnterSubWorld(player, m_world.FirstMap().occupation),
         "enter-sub-world map=" + std::to_string(player.map));
    Send(player, SyncPlayerNpc(player), "npc-sync own id=" + std::to_string(player.serverId) + " " +
                                            Position(player.x, player.y));
    Send(player, PlayerData(player), "player-data id=" + std::to_string(player.serverId) +
                                         " level=" + std::to_string(role.level) + " attribute-points=" +
                                         std::to_string(role.attributePoints) + " skill-points=" +
                                         std::to_string(role.skillPoints) + " messenger=-1 chat-room=-1");
    Send(player, PlaceLocal(player), "place-local " + Position(player.x, player.y));
    Send(player, Appearance(player), "appearance own");
    const Guild* guild = m_world.GuildOf(role.name);
    Send(player, ExtraData(player, guild), "extra-data own");
    if (guild)
        Send(player, OwnGuild(*guild, role.name),
             "guild-own name=" + Quoted(guild->name) + " rank=" + std::to_string(RankIn(*guild, role.name)));
    Send(player, VitalValues(role), "vital-values " + Gauges(role));
    Send(player, Money(role), "money carried=" + std::to_string(role.money) + " storage=" + std::to_string(role.storage));
    for (const Item& item : role.items)
        Send(player, ItemData(item), "item " + ItemWords(item));
    Send(player, SkillList(role), "skill-list " + SkillWords(role));
    for (const auto& task : role.tasks)
        Send(player, TaskValue(task.first, task.second),
             "task-value number=" + std::to_string(task.first) + " value=" + Quoted(task.second));
    EnterMap(player);
    Bytes finished;
    PutU8(finished, kFinishedId);
    Send(player, finished, "entering-finished");
    TellFriends(player, 1);
    // The buff bar shows the states once the client has entered.
    for (const TimedState& state : role.states)
        Send(player, AddState(state), "add-state skill=" + std::to_string(state.skill) + " level=" +
                                          std::to_string(state.level) + " frames=" +
                                          std::to_string(state.seconds * kFramesPerSecond));
    // The client keeps quest notes in its user's folder, which it knows once it has entered.
    for (const QuestNote& note : role.targets)
        Send(player, QuestNoteAction(note, false), "script-action quest-target key=" + Quoted(note.key) +
                                                       " kind=" + std::to_string(note.kind));
    for (const NewsLine& news : m_world.news)
        Send(player, NewsAction(kNewsAction, kNewsCount, news.text, news.count),
             "script-action news kind=0 count=" + std::to_string(news.count) + " text=" + Quoted(news.text));
    EnterBattle(player);
}

void GameServer::EnterBattle(Player& player)
{
    const Battle* battle = m_world.BattleOf(player.map);
    if (!battle)
        return;
    Send(player, BattleRecord(*battle, player.role.name), "battle-record map=" + std::to_string(battle->map) +
                                                              " name=" + Quoted(battle->name) +
                                                              " seconds=" + std::to_string(battle->seconds));
    if (battle->scoreboard)
        Send(player, ServerCommand(kScoreboardCommand, 0), "command sub-code=8 scoreboard");
    if (!battle->countdown.empty())
        Send(player, NewsAction(kTimedNewsAction, kNewsDuration, battle->countdown, kBattleNewsSeconds),
             "script-action timed-news kind=1 seconds=" + std::to_string(kBattleNewsSeconds) + " text=" +
                 Quoted(battle->countdown));
}

// The sides' counts take turns: the own side's grows by 3, the other's (in the ten thousands, so
// that the client groups its digits) by 45.
void GameServer::BattleLines()
{
    ++m_battleTick;
    const unsigned side = m_battleTick % 2;
    const unsigned count = side == 0 ? 3 * m_battleTick : 12000 + 45 * m_battleTick;
    const std::string counts = "; " + std::to_string(side) + " " + std::to_string(count);
    for (Player& player : m_players)
    {
        const Battle* battle = player.entered ? m_world.BattleOf(player.map) : nullptr;
        if (!battle)
            continue;
        Send(player, ChannelLine(kBattleChannel, counts), "channel-line channel=-2 text=" + Quoted(counts));
        if (!battle->message.empty())
            Send(player, ChannelLine(kBattleChannel, battle->message),
                 "channel-line channel=-2 text=" + Quoted(battle->message));
        // Camps 1 and 2 take turns, each score above the one before.
        const std::string score = "; " + std::to_string(side + 1) + " " + std::to_string(100 * m_battleTick);
        if (battle->scoreboard)
            Send(player, ChannelLine(kScoreChannel, score), "channel-line channel=-3 text=" + Quoted(score));
        // A streak lasts a hundred ticks on the client's screen: it is told again every time.
        if (battle->streak)
            Send(player, ServerCommand(kStreakCommand, static_cast<int>(battle->streak)),
                 "command sub-code=12 kill-streak=" + std::to_string(battle->streak));
    }
}

// Ten rows of any ranking: the asking player first, then its friends of the world and made-up
// heroes, the values falling by 200 a row and the trends in turn none, up and down.
void GameServer::RankingRequest(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kRankingRequestId);
    if (message.size() != kRankingRequestSize)
    {
        m_log(head + " malformed size=" + std::to_string(message.size()));
        return;
    }
    const unsigned list = GetU32(message, 1);
    m_log(head + " ranking-request list=" + std::to_string(list));
    Bytes rows;
    PutU8(rows, kRankRowsId);
    PutU16(rows, list);
    PutU16(rows, kRankRows);
    std::string hero;
    Tcvn3FromUtf8(u8"Hiệp khách ", hero);
    for (unsigned k = 0; k < kRankRows; ++k)
    {
        const std::string name = k == 0 ? player.role.name : k == 1 ? "Mai" : hero + std::to_string(k + 1);
        PutText(rows, name, 20);
        PutU32(rows, 2500 - 200 * k);
        PutU32(rows, 50 - k);
        PutU8(rows, k % 3);
        PutU8(rows, 1);
    }
    PutZeros(rows, kRankRowsSize - rows.size());
    Send(player, rows, "rank-rows list=" + std::to_string(list) + " rows=10 first=" + Quoted(player.role.name));
}

void GameServer::RankList(Player& player, const std::vector<std::string>& words)
{
    Bytes body;
    PutU32(body, static_cast<std::uint32_t>(words.size()));
    std::string ids;
    for (const std::string& word : words)
    {
        PutU32(body, static_cast<std::uint32_t>(std::atoi(word.c_str())));
        ids += " " + word;
    }
    Send(player, Variable(kRankListId, body), "rank-list count=" + std::to_string(words.size()) + " ids=" + ids.substr(1));
}

void GameServer::PlaceAtEntry(Player& player, const MapEntry& entry)
{
    const int others = static_cast<int>(std::count_if(m_players.begin(), m_players.end(), [&](const Player& p) {
        return &p != &player && p.map == entry.map;
    }));
    player.map = entry.map;
    player.fight = entry.fight;
    player.x = entry.x + others * entry.step;
    player.y = entry.y;
}

void GameServer::EnterMap(Player& player)
{
    Send(player, NpcState(player.serverId, player.x, player.y, 0, player.role.life), "npc-state own " +
                                                                                     Position(player.x, player.y));
    for (const WorldNpc& npc : m_world.npcs)
    {
        if (npc.map != player.map)
            continue;
        Send(player, SyncNpc(npc, npc.life), "npc-sync id=" + std::to_string(npc.serverId) + " name=" +
                                                 Quoted(npc.name) + " " + Position(npc.x, npc.y));
        Send(player, NpcState(npc.serverId, npc.x, npc.y, npc.camp, npc.life),
             "npc-state id=" + std::to_string(npc.serverId));
    }
    for (const GroundItem& thing : m_world.ground)
        if (thing.map == player.map)
            Send(player, GroundObject(thing), "object id=" + std::to_string(thing.objectId) + " name=" +
                                                  Quoted(thing.name) + " " + Position(thing.x, thing.y));
    for (Player& other : m_players)
    {
        if (&other == &player || other.map != player.map)
            continue;
        ShowPlayer(player, other);
        ShowPlayer(other, player);
    }
}

void GameServer::ShowPlayer(Player& to, const Player& player)
{
    const std::string id = " id=" + std::to_string(player.serverId);
    Send(to, SyncPlayerNpc(player), "npc-sync player" + id + " name=" + Quoted(player.role.name) + " " +
                                        Position(player.x, player.y));
    Send(to, Appearance(player), "appearance" + id);
    Send(to, ExtraData(player, m_world.GuildOf(player.role.name)), "extra-data" + id);
    Send(to, NpcState(player.serverId, player.x, player.y, 0, player.role.life), "npc-state" + id);
    if (player.tradeReady)
        Send(to, SpecialState(player.serverId, kReadyToTradeState),
             "special-state" + id + " state=" + std::to_string(kReadyToTradeState));
}

void GameServer::LeaveMap(Player& player)
{
    // A stall stays in its map: a journey closes it, and the stall the player viewed is left.
    if (!player.stallName.empty())
        CloseStall(player, "journey");
    player.viewedStall = 0;
    if (player.tradePartner)
        EndTrade(player, false, "journey");
    for (Player& other : m_players)
    {
        if (&other == &player || other.map != player.map)
            continue;
        Send(other, Remove(player.serverId), "npc-remove id=" + std::to_string(player.serverId));
        Send(player, Remove(other.serverId), "npc-remove id=" + std::to_string(other.serverId));
    }
    for (const WorldNpc& npc : m_world.npcs)
        if (npc.map == player.map)
            Send(player, Remove(npc.serverId), "npc-remove id=" + std::to_string(npc.serverId));
    for (const GroundItem& thing : m_world.ground)
        if (thing.map == player.map)
            Send(player, RemoveObject(thing.objectId), "object-remove id=" + std::to_string(thing.objectId));
}

void GameServer::Walk(Player& player, const Bytes& message, bool run)
{
    const unsigned id = run ? kRunId : kWalkId;
    const size_t expected = run ? 10 : 9;
    if (message.size() != expected)
    {
        m_log(EventHead(*player.link, "recv", id) + " malformed size=" + std::to_string(message.size()));
        return;
    }
    const int x = static_cast<int>(GetU32(message, 1)), y = static_cast<int>(GetU32(message, 5));
    const std::string line = EventHead(*player.link, "recv", id) + (run ? " run " : " walk ") + Position(x, y) +
                             (run ? " mode=" + std::to_string(GetU8(message, 9)) : "") +
                             " role=" + Quoted(player.role.name);
    // Entering a map stops a walking player, and the client reports that stop in the map it left.
    if (player.arrivalPing != 0)
    {
        m_log(line + " old-map");
        return;
    }
    player.x = x;
    player.y = y;
    m_log(line);
    SendOthers(player, Move(run ? kNpcRunId : kNpcWalkId, player.serverId, x, y),
               std::string(run ? "npc-run" : "npc-walk") + " id=" + std::to_string(player.serverId) + " " +
                   Position(x, y));
}

void GameServer::DialogRequest(Player& player, const Bytes& message)
{
    const std::uint32_t npcId = GetU32(message, 1);
    const auto npc = std::find_if(m_world.npcs.begin(), m_world.npcs.end(),
                                  [&](const WorldNpc& n) { return n.serverId == npcId; });
    const bool found = npc != m_world.npcs.end();
    m_log(EventHead(*player.link, "recv", kDialogRequestId) + " dialog-request size=" +
          std::to_string(message.size()) + " npc=" + std::to_string(npcId) +
          " known=" + (found ? "yes" : "no"));
    if (!found || npc->dialog.empty())
        return;
    player.dialogNpc = npcId;
    // The dialog as a script action: shown in the front end, literal text, answers go to the
    // server; the question and the answers are separated by "|".
    const size_t answers = static_cast<size_t>(std::count(npc->dialog.begin(), npc->dialog.end(), '|'));
    Bytes body;
    PutU8(body, 0);                               // show in the front end
    PutU8(body, 0);                               // a dialog
    PutU8(body, static_cast<unsigned>(answers));
    PutU8(body, 0);                               // literal text
    PutU8(body, 1);                               // answered by the server
    PutU32(body, 0);                              // no picture
    PutU32(body, npcId);                          // parameter
    PutU32(body, 0);
    PutU32(body, static_cast<std::uint32_t>(npc->dialog.size()));
    PutZeros(body, 260);                          // no link text
    body += npc->dialog;
    Send(player, Variable(kScriptActionId, body),
         "script-action dialog npc=" + std::to_string(npcId) + " answers=" + std::to_string(answers) + " remote=1");
}

const GameServer::AnswerEntry GameServer::kAnswers[] = {
    {"travel", &GameServer::Travel},     // travel MAP: to the map's entry point
    {"shop", &GameServer::Shop},         // shop ROW: the shop of that buysell.txt row opens
    {"refine", &GameServer::Refine},     // refine ROW...: the refining-stone shop of those rows opens
    {"supershop", &GameServer::SuperShop},   // supershop ROW...: the premium shop of those rows opens
    {"note", &GameServer::TaskNote},     // note KEY TEXT [kind=N]: a quest note shown as a task note
    {"storage", &GameServer::Storage},   // storage KIND: the main chest (0) or the extra bag (1)
    {"view", &GameServer::View},         // view NAME DATA: that view's data
    {"craft", &GameServer::Craft},       // craft KIND: the crafting window of the recipe kind
    {"gembox", &GameServer::GemBox},     // gembox: the gem assembly window
    {"notice", &GameServer::Notice},     // notice NUMBER VALUE: the numbered notice
    {"ranklist", &GameServer::RankList}, // ranklist ID...: the strength ranking with those rankings
};

bool GameServer::KnowsAnswer(const std::string& word)
{
    for (const AnswerEntry& entry : kAnswers)
        if (word == entry.word)
            return true;
    return false;
}

void GameServer::Answer(Player& player, const Bytes& message)
{
    const int number = static_cast<int>(GetU32(message, 1));
    m_log(EventHead(*player.link, "recv", kAnswerId) + " answer size=" + std::to_string(message.size()) +
          " number=" + std::to_string(number) + " kind=" + std::to_string(static_cast<int>(GetU32(message, 5))) +
          " npc=" + std::to_string(player.dialogNpc));
    for (const AnswerAction* action : m_world.ActionsOf(player.dialogNpc, number))
        Carry(player, action->words);
}

void GameServer::Carry(Player& player, const std::vector<std::string>& words)
{
    for (const AnswerEntry& entry : kAnswers)
        if (words[0] == entry.word)
            (this->*entry.handler)(player, std::vector<std::string>(words.begin() + 1, words.end()));
}

// A skill the role knows rises by the points asked for, while it has them; the answer is the
// skill's new level with the points left.
void GameServer::AddSkillLevel(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kAddSkillLevelId) + " add-skill-level size=" +
                             std::to_string(message.size());
    if (message.size() != 9)
    {
        m_log(head + " malformed");
        return;
    }
    const unsigned skill = GetU32(message, 1), count = GetU32(message, 5);
    Role& role = player.role;
    auto known = std::find_if(role.skills.begin(), role.skills.end(),
                              [skill](const std::pair<unsigned, unsigned>& s) { return s.first == skill; });
    const bool allowed = known != role.skills.end() && count >= 1 && count <= role.skillPoints &&
                         known->second + count <= kTopSkillLevel;
    m_log(head + " skill=" + std::to_string(skill) + " count=" + std::to_string(count) +
          (allowed ? "" : " refused"));
    if (!allowed)
        return;
    known->second += count;
    role.skillPoints -= count;
    Send(player, Skill(skill, known->second, role.skillPoints),
         "skill id=" + std::to_string(skill) + " level=" + std::to_string(known->second) +
             " points=" + std::to_string(role.skillPoints));
}

void GameServer::Travel(Player& player, const std::vector<std::string>& words)
{
    const MapEntry* entry = words.empty() ? nullptr : m_world.FindMap(std::atoi(words[0].c_str()));
    const std::string head = "game " + std::to_string(player.link->id) + " travel";
    if (!entry)
    {
        m_log(head + " unknown-map role=" + Quoted(player.role.name));
        return;
    }
    TravelTo(player, *entry, "answer");
}

void GameServer::TravelTo(Player& player, const MapEntry& entry, const std::string& why)
{
    LeaveMap(player);
    PlaceAtEntry(player, entry);
    player.shopRows.clear();
    m_log("game " + std::to_string(player.link->id) + " travel map=" + std::to_string(player.map) + " role=" +
          Quoted(player.role.name) + " by=" + why);
    Send(player, EnterSubWorld(player, entry.occupation), "enter-sub-world map=" + std::to_string(player.map));
    Send(player, PlaceLocal(player), "place-local " + Position(player.x, player.y));
    Send(player, Appearance(player), std::string("appearance own fight=") + (player.fight ? "1" : "0"));
    EnterMap(player);
    EnterBattle(player);
    player.arrivalPing = ++m_pingValue;
    Send(player, Ping(m_pingValue), "ping value=" + std::to_string(m_pingValue) + " arrival");
}

void GameServer::Shop(Player& player, const std::vector<std::string>& words)
{
    const int row = words.empty() ? -1 : std::atoi(words[0].c_str());
    player.shopRows = {row};
    // The shop record: its pages' rows (one page here), the kinds of goods, the mode, four values.
    Bytes message;
    PutU8(message, kOpenShopId);
    PutU32(message, player.dialogNpc);
    PutU32(message, static_cast<std::uint32_t>(row));
    for (unsigned page = 1; page < kShopPages; ++page)
        PutU32(message, static_cast<std::uint32_t>(kNone));
    PutU32(message, 1);                       // one kind of goods
    PutU32(message, 0);                       // bought with money
    PutZeros(message, 4 * 4);
    Send(player, message, "open-shop row=" + std::to_string(row));
}

// The refining-stone shop shows a type button for each row, labelled with the row's number.
void GameServer::Refine(Player& player, const std::vector<std::string>& words)
{
    SendSuperShop(player, kRefiningShop, words);
}

// The premium shop shows a tab for each row, labelled with the row's text of buysell.txt.
void GameServer::SuperShop(Player& player, const std::vector<std::string>& words)
{
    SendSuperShop(player, kPremiumShop, words);
}

void GameServer::SendSuperShop(Player& player, unsigned mode, const std::vector<std::string>& words)
{
    const size_t types = std::min<size_t>(words.size(), kShopPages);
    player.shopRows.clear();
    Bytes message;
    PutU8(message, kSuperShopId);
    PutU32(message, mode);
    PutU32(message, 0);                       // the current page
    std::string rows;
    for (unsigned page = 0; page < kShopPages; ++page)
    {
        const int row = page < types ? std::atoi(words[page].c_str()) : kNone;
        PutU32(message, static_cast<std::uint32_t>(row));
        if (page < types)
        {
            player.shopRows.push_back(row);
            rows += (rows.empty() ? "" : ",") + std::to_string(row);
        }
    }
    PutU32(message, static_cast<std::uint32_t>(types));
    PutU32(message, 0);                       // bought with money
    PutZeros(message, 4 * 4);
    Send(player, message, "super-shop mode=" + std::to_string(mode) + " rows=" + rows);
}

// The chest comes with the money in it; the extra bag by itself.
void GameServer::Storage(Player& player, const std::vector<std::string>& words)
{
    const int kind = words.empty() ? 0 : std::atoi(words[0].c_str());
    Bytes message;
    PutU8(message, kStorageWindowId);
    PutU32(message, static_cast<std::uint32_t>(kind));
    PutU32(message, static_cast<std::uint32_t>(kind == 0 ? -1 : 0));   // the main chest
    Send(player, message, "storage-window kind=" + std::to_string(kind));
    if (kind == 0)
        Send(player, Money(player.role), "money carried=" + std::to_string(player.role.money) +
                                              " storage=" + std::to_string(player.role.storage));
}

// A view's name and its data (the hand-in box shows the data as its description).
void GameServer::View(Player& player, const std::vector<std::string>& words)
{
    if (words.size() != 2)
        return;
    ViewAnswer view;
    view.name = words[0];
    view.data = words[1];
    SendView(player, view);
}

void GameServer::SendView(Player& player, const ViewAnswer& view)
{
    Send(player, ViewData(view), "view-data name=" + Quoted(view.name) + " data=" + Quoted(view.data));
}

// Money between the bag and the storage, within what the room it leaves holds.
void GameServer::ExchangeMoney(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kExchangeMoneyId);
    if (message.size() != kExchangeMoneySize)
    {
        m_log(head + " malformed size=" + std::to_string(message.size()));
        return;
    }
    const unsigned from = GetU8(message, 1);
    const long long amount = static_cast<int>(GetU32(message, 2));
    const std::string line = head + " exchange-money from=" + std::to_string(from) + " amount=" + std::to_string(amount);
    Role& role = player.role;
    const long long held = from == 0 ? role.money : role.storage;
    if (from > 1 || amount <= 0 || amount > held)
    {
        m_log(line + " refused");
        return;
    }
    m_log(line);
    role.money = static_cast<decltype(role.money)>(from == 0 ? role.money - amount : role.money + amount);
    role.storage = static_cast<decltype(role.storage)>(from == 0 ? role.storage + amount : role.storage - amount);
    Send(player, Money(role), "money carried=" + std::to_string(role.money) + " storage=" + std::to_string(role.storage));
}

// Code 1 confirms the hand-in box, which the server then closes.
void GameServer::TrackerCode(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kTrackerCodeId);
    if (message.size() != kTrackerCodeSize || GetU16(message, 1) != kTrackerCodeSize - 1)
    {
        m_log(head + " malformed size=" + std::to_string(message.size()));
        return;
    }
    const unsigned code = GetU16(message, 3);
    m_log(head + " tracker-code " + std::to_string(code) + " " + std::to_string(static_cast<int>(GetU32(message, 5))));
    if (code == kTransactionProbe)
    {
        // The role's transaction goes to its first probe only; every other hears of nothing.
        const bool told = std::find(m_transactionsTold.begin(), m_transactionsTold.end(), player.role.name) !=
                          m_transactionsTold.end();
        const Transaction transaction = told ? Transaction{} : player.role.transaction;
        if (transaction.requestId)
            m_transactionsTold.push_back(player.role.name);
        Send(player, TransactionReply(transaction),
             "transaction request=" + std::to_string(transaction.requestId) + " status=" +
                 std::to_string(transaction.requestId ? transaction.status : 0));
    }
    if (code != 1)
        return;
    Send(player, ServerCommand(1, 0), "command 1 close-give-box");
}

void GameServer::TaskNote(Player& player, const std::vector<std::string>& words)
{
    QuestNote note;
    if (!ParseQuestNote(words, 0, note).empty())
        return;
    Send(player, QuestNoteAction(note, true),
         "script-action task-note key=" + Quoted(note.key) + " kind=" + std::to_string(note.kind));
}

void GameServer::Craft(Player& player, const std::vector<std::string>& words)
{
    const int kind = words.empty() ? 0 : std::atoi(words[0].c_str());
    Send(player, ServerCommand(kCraftOpen, kind), "command " + std::to_string(kCraftOpen) + " craft kind=" +
                                                      std::to_string(kind));
}

void GameServer::GemBox(Player& player, const std::vector<std::string>&)
{
    Bytes message;
    PutU8(message, kGemBoxId);
    PutU8(message, 0);
    Send(player, message, "gem-box");
}

void GameServer::Notice(Player& player, const std::vector<std::string>& words)
{
    const unsigned number = words.empty() ? 0 : unsigned(std::atoi(words[0].c_str()));
    const int value = words.size() < 2 ? 0 : std::atoi(words[1].c_str());
    Bytes message;
    PutU8(message, kNumberedNoticeId);
    PutU16(message, number);
    PutU32(message, static_cast<std::uint32_t>(value));
    Send(player, message, "notice " + std::to_string(number) + " " + std::to_string(value));
}

void GameServer::Channel(Player& player, const Bytes& message)
{
    const unsigned code = GetU16(message, 3);
    const std::string head = EventHead(*player.link, "recv", kChannelId);
    if (code == kJoinChannel && message.size() == 37)
    {
        const std::string name = GetText(message, 5, 32);
        auto found = m_channelIds.find(name);
        const std::uint32_t channel = found != m_channelIds.end()
                                          ? found->second
                                          : (m_channelIds[name] = 100 + static_cast<std::uint32_t>(m_channelIds.size()));
        m_log(head + " join-channel name=" + Quoted(name) + " channel=" + std::to_string(channel));
        Bytes body;
        PutU8(body, 4);
        PutU8(body, 34);
        PutText(body, name, 32);
        PutU32(body, channel);
        PutU8(body, 0);
        Send(player, Variable(kChannelId, body), "channel-joined name=" + Quoted(name) + " channel=" +
                                                     std::to_string(channel));
        return;
    }
    if (code == kReceiveChannel && message.size() == 13)
    {
        const std::uint32_t channel = GetU32(message, 5);
        const bool on = GetU32(message, 9) != 0;
        auto& list = player.channels;
        list.erase(std::remove(list.begin(), list.end(), channel), list.end());
        if (on)
            list.push_back(channel);
        m_log(head + " receive-channel channel=" + std::to_string(channel) + " on=" + (on ? "1" : "0"));
        return;
    }
    m_log(head + " channel-message code=" + std::to_string(code) + " size=" + std::to_string(message.size()) +
          " bytes=" + Hex(message));
}

void GameServer::Chat(Player& player, const Bytes& message)
{
    const unsigned kind = GetU8(message, 3);
    const std::string head = EventHead(*player.link, "recv", kChatId);
    const std::string item = message.size() >= 17 + kItemDataSize ? message.substr(17, kItemDataSize) : Bytes();
    if (kind == kChannelChat && message.size() >= 530 && message.size() == 530 + GetU8(message, 16))
    {
        const std::uint32_t channel = GetU32(message, 11);
        const unsigned parameter = GetU8(message, 15);
        const std::string text = message.substr(530);
        m_log(head + " channel-chat channel=" + std::to_string(channel) + " from=" + Quoted(player.role.name) +
              " text=" + Quoted(text));
        Bytes line;
        PutU8(line, 33);
        PutZeros(line, 6);
        PutText(line, player.role.name, 32);
        PutU32(line, channel);
        PutU8(line, static_cast<unsigned>(text.size()));
        line += message.substr(17, kItemDataSize);
        PutU8(line, parameter);
        line += text;
        for (Player& other : m_players)
            if (&other != &player &&
                std::find(other.channels.begin(), other.channels.end(), channel) != other.channels.end())
                Send(other, Variable(kChatId, line), "channel-line channel=" + std::to_string(channel) +
                                                         " from=" + Quoted(player.role.name) + " text=" + Quoted(text));
        Bytes own;
        PutU8(own, 34);
        PutZeros(own, 4);
        PutU8(own, 0);
        own += message.substr(17, kItemDataSize);
        PutU8(own, parameter);
        PutU32(own, channel);
        PutU8(own, static_cast<unsigned>(text.size()));
        own += text;
        Send(player, Variable(kChatId, own), "own-line channel=" + std::to_string(channel));
        return;
    }
    if (kind == kPrivateChat && message.size() >= 555 && message.size() == 555 + GetU8(message, 42))
    {
        const std::string receiver = GetText(message, 10, 32);
        const std::string text = message.substr(555);
        Player* to = FindPlayer(receiver);
        m_log(head + " private-chat from=" + Quoted(player.role.name) + " to=" + Quoted(receiver) +
              " online=" + (to ? "1" : "0") + " text=" + Quoted(text));
        const Bytes links = message.substr(43, kItemDataSize);
        if (to)
        {
            Bytes line;
            PutU8(line, 32);
            PutZeros(line, 6);
            PutText(line, player.role.name, 32);
            PutU8(line, static_cast<unsigned>(text.size()));
            line += links;
            line += text;
            Send(*to, Variable(kChatId, line), "private-line from=" + Quoted(player.role.name) + " text=" + Quoted(text));
        }
        Bytes own;
        PutU8(own, 34);
        PutZeros(own, 4);
        PutU8(own, to ? 0 : 1);
        own += links;
        PutU8(own, 0);
        PutU32(own, 0xFFFFFFFF);
        PutText(own, receiver, 32);
        PutU8(own, static_cast<unsigned>(text.size()));
        own += text;
        Send(player, Variable(kChatId, own), "own-line private to=" + Quoted(receiver));
        return;
    }
    m_log(head + " chat kind=" + std::to_string(kind) + " malformed size=" + std::to_string(message.size()));
}

void GameServer::FriendList(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kFriendId) + " ";
    const unsigned kind = message.size() > 4 ? GetU8(message, 3) : 0;
    const unsigned operation = message.size() > 4 ? GetU8(message, 4) : 0;
    if (kind == kFriendKind && operation == kFriendListRequest && message.size() == 7)
    {
        m_log(head + "friend-list-request role=" + Quoted(player.role.name));
        // One block of the default group: its empty header, then each friend with its state.
        Bytes body;
        PutU8(body, kFriendKind);
        PutU8(body, kFriendEntries);
        PutU8(body, 0);
        PutU8(body, 1);
        PutU8(body, 0);
        std::string words;
        for (const std::string& name : m_world.FriendsOf(player.role.name))
        {
            const bool online = FindPlayer(name) != nullptr;
            PutU8(body, 2);
            PutU8(body, online ? 1 : 0);
            body += name;
            PutU8(body, 0);
            words += " " + Quoted(name) + (online ? "=online" : "=offline");
        }
        PutU8(body, 0);
        Send(player, Variable(kFriendId, body), "friend-entries" + words);
        return;
    }
    if (kind == kFriendKind && operation == kFriendRemoval && message.size() == 38)
    {
        m_log(head + "friend-removal role=" + Quoted(player.role.name) + " name=" + Quoted(GetText(message, 6, 32)));
        return;
    }
    if (kind == kFriendKind && operation == kFriendGroupChange && message.size() > 7 && message.back() == 0)
    {
        // The unit and group text, then entries of the byte 2 and a name.
        const size_t textEnd = message.find('\0', 6);
        const std::string text = message.substr(6, textEnd - 6);
        const size_t feed = text.find('\n');
        std::string members;
        for (size_t at = textEnd + 1; at + 1 < message.size() && message[at] == 2;)
        {
            const size_t end = message.find('\0', at + 1);
            members += " " + Quoted(message.substr(at + 1, end - at - 1));
            at = end + 1;
        }
        m_log(head + "friend-group role=" + Quoted(player.role.name) + " unit=" + Quoted(text.substr(0, feed)) +
              " group=" + Quoted(feed == std::string::npos ? "" : text.substr(feed + 1)) + " members=" + members);
        return;
    }
    m_log(head + "friend-message kind=" + std::to_string(kind) + " operation=" + std::to_string(operation) +
          " size=" + std::to_string(message.size()) + " bytes=" + Hex(message));
}

void GameServer::TellFriends(const Player& player, unsigned state)
{
    Bytes body;
    PutU8(body, kFriendKind);
    PutU8(body, kFriendStates);
    PutU8(body, state);
    body += player.role.name;
    PutU8(body, 0);
    PutU8(body, 0);
    for (const std::string& name : m_world.FriendsOf(player.role.name))
        if (Player* other = FindPlayer(name); other && other != &player)
            Send(*other, Variable(kFriendId, body), "friend-state name=" + Quoted(player.role.name) +
                                                        " state=" + std::to_string(state));
}

void GameServer::PingAnswer(Player& player, const Bytes& message)
{
    const std::uint32_t value = GetU32(message, 1), timer = GetU32(message, 5);
    m_log(EventHead(*player.link, "recv", kPingAnswerId) + " ping-answer size=" + std::to_string(message.size()) +
          " value=" + std::to_string(value) + " timer=" + std::to_string(timer));
    if (value == player.arrivalPing)
        player.arrivalPing = 0;
    Bytes echo;
    PutU8(echo, kPingEchoId);
    PutU32(echo, timer);
    Send(player, echo, "ping-echo timer=" + std::to_string(timer));
}

// The place words of a move: "3:0,0" is the bag's top-left cell.
std::string GameServer::Cell(const Bytes& message, size_t at)
{
    return std::to_string(GetU8(message, at)) + ":" + std::to_string(GetU8(message, at + 1)) + "," +
           std::to_string(GetU8(message, at + 2));
}

// As the client's item list does: the thing at the first place goes into the hand, and the one in
// the hand to the second place. Stacks the client merges stay two things here.
void GameServer::MoveItem(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kMoveItemId);
    if (message.size() != kMoveItemSize)
    {
        m_log(head + " malformed size=" + std::to_string(message.size()));
        return;
    }
    const std::string from = Cell(message, 1), to = Cell(message, 4);
    m_log(head + " move-item from=" + from + " to=" + to + " role=" + Quoted(player.role.name));
    auto at = [&](const Item& item) {
        return item.place == GetU8(message, 1) && item.x == GetU8(message, 2) &&
               (item.place == kWornPlace || item.y == GetU8(message, 3));
    };
    auto& items = player.role.items;
    const auto target = std::find_if(items.begin(), items.end(), at);
    const std::uint32_t taken = target != items.end() ? target->serverId : 0;
    for (Item& item : items)
        if (item.serverId == player.held)
        {
            item.place = GetU8(message, 4);
            item.x = GetU8(message, 5);
            item.y = GetU8(message, 6);
        }
    for (Item& item : items)
        if (item.serverId == taken)
        {
            item.place = kHandPlace;
            item.x = item.y = 0;
        }
    player.held = taken;
    Bytes answer = message;
    answer[0] = static_cast<char>(kItemMovedId);
    Send(player, answer, "item-moved from=" + from + " to=" + to);
}

// The count comes off the stack into the hand, as a thing of its own.
void GameServer::SplitItem(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kSplitItemId);
    if (message.size() != kSplitItemSize)
    {
        m_log(head + " malformed size=" + std::to_string(message.size()));
        return;
    }
    const std::uint32_t id = GetU32(message, 1);
    const int count = static_cast<int>(GetU32(message, 5));
    const std::string line = head + " split-item id=" + std::to_string(id) + " count=" + std::to_string(count) +
                             " flag=" + std::to_string(static_cast<int>(GetU32(message, 9)));
    auto& items = player.role.items;
    const auto stack = std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.serverId == id; });
    if (stack == items.end() || count < 1 || count >= stack->stack || player.held)
    {
        m_log(line + " refused");
        return;
    }
    m_log(line);
    stack->stack -= count;
    Item part = *stack;
    part.serverId = m_world.NewItemId();
    part.stack = count;
    part.place = kHandPlace;
    part.x = part.y = 0;
    const Item left = *stack;
    items.push_back(part);
    player.held = part.serverId;
    Send(player, ItemData(left, false), "item-update " + ItemWords(left));
    Send(player, ItemData(part), "item " + ItemWords(part));
}

void GameServer::UseItem(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kUseItemId);
    if (message.size() != 8)
    {
        m_log(head + " malformed size=" + std::to_string(message.size()));
        return;
    }
    const unsigned place = GetU8(message, 1), x = GetU8(message, 2), y = GetU8(message, 3);
    Role& role = player.role;
    const auto item = std::find_if(role.items.begin(), role.items.end(), [&](const Item& i) {
        return i.place == place && i.x == x && i.y == y;
    });
    const std::string where = " place=" + std::to_string(place) + " x=" + std::to_string(x) + " y=" + std::to_string(y);
    if (item == role.items.end())
    {
        m_log(head + " use-item" + where + " known=no role=" + Quoted(player.role.name));
        return;
    }
    if (item->genre == kMedicineGenre && (item->detail == kLifeDetail || item->detail == kManaDetail))
    {
        Gauge& gauge = item->detail == kLifeDetail ? role.life : role.mana;
        gauge.now = std::min(gauge.most, gauge.now + kPotionPerLevel * item->level);
    }
    const std::uint32_t serverId = item->serverId;
    const int left = --item->stack;
    m_log(head + " use-item" + where + " id=" + std::to_string(serverId) + " left=" + std::to_string(left) +
          " role=" + Quoted(player.role.name));
    if (left > 0)
        Send(player, ItemData(*item, false), "item-update " + ItemWords(*item));
    else
    {
        role.items.erase(item);
        Send(player, ItemRemoved(serverId), "item-removed id=" + std::to_string(serverId));
    }
    Send(player, VitalValues(role), "vital-values " + Gauges(role));
}

void GameServer::PickUp(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kPickUpId);
    if (message.size() != 8)
    {
        m_log(head + " malformed size=" + std::to_string(message.size()));
        return;
    }
    const std::uint32_t objectId = GetU32(message, 1);
    auto& ground = m_world.ground;
    const auto thing = std::find_if(ground.begin(), ground.end(), [&](const GroundItem& g) {
        return g.objectId == objectId && g.map == player.map;
    });
    m_log(head + " pick-up object=" + std::to_string(objectId) + " known=" + (thing != ground.end() ? "yes" : "no") +
          " role=" + Quoted(player.role.name));
    if (thing == ground.end())
        return;
    Item item = thing->item;
    item.place = GetU8(message, 5);
    item.x = GetU8(message, 6);
    item.y = GetU8(message, 7);
    const GroundItem taken = *thing;
    ground.erase(thing);
    for (Player& other : m_players)
        if (other.map == taken.map)
            Send(other, RemoveObject(taken.objectId), "object-remove id=" + std::to_string(taken.objectId));
    Give(player, item, "picked-up");
}

void GameServer::Buy(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kBuyId);
    if (message.size() != 7)
    {
        m_log(head + " malformed size=" + std::to_string(message.size()));
        return;
    }
    const int page = static_cast<int>(GetU32(message, 1));
    const int column = GetU8(message, 5);
    const unsigned count = GetU8(message, 6);
    // The page of a shop with type tabs is the type's index.
    const int row = page >= 0 && static_cast<size_t>(page) < player.shopRows.size() ? player.shopRows[size_t(page)] : -1;
    const Goods* goods = m_world.FindGoods(row, column);
    Role& role = player.role;
    // The first bag cell nothing lies in, the bag's size when every cell is taken.
    unsigned cell = 0;
    while (cell < kBagWidth * kBagHeight && std::any_of(role.items.begin(), role.items.end(), [&](const Item& i) {
               return i.place == kBagPlace && i.x == cell % kBagWidth && i.y == cell / kBagWidth;
           }))
        ++cell;
    const unsigned long long cost = goods ? static_cast<unsigned long long>(goods->price) * count : 0;
    const bool sold = goods && count > 0 && cost <= role.money && cell < kBagWidth * kBagHeight;
    m_log(head + " buy row=" + std::to_string(row) + " page=" + std::to_string(page) + " column=" +
          std::to_string(column) + " count=" + std::to_string(count) + " known=" + (goods ? "yes" : "no") +
          " sold=" + (sold ? "yes" : "no") + " role=" + Quoted(role.name));
    if (sold)
    {
        role.money -= static_cast<std::uint32_t>(cost);
        Item item = goods->item;
        item.stack = static_cast<int>(count);
        item.serverId = m_world.NewItemId();
        item.place = kBagPlace;
        item.x = cell % kBagWidth;
        item.y = cell / kBagWidth;
        Give(player, item, "bought");
    }
    // The money either way: the client waits for an answer before it trades again.
    Send(player, Money(role), "money carried=" + std::to_string(role.money) + " storage=" + std::to_string(role.storage));
}

// The market's request for a page: page 1 holds every listing of the world, the others none.
void GameServer::MarketQuery(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kMarketQueryId);
    if (message.size() != kMarketQuerySize)
    {
        m_log(head + " malformed size=" + std::to_string(message.size()));
        return;
    }
    int values[9];
    for (unsigned i = 0; i < 9; ++i)
        values[i] = static_cast<int>(GetU32(message, 1 + 4 * i));
    m_log(head + " market-query size=" + std::to_string(message.size()) + " page=" + std::to_string(values[0]) +
          " category=" + std::to_string(values[2]) + "," + std::to_string(values[3]) + "," +
          std::to_string(values[4]) + " series=" + std::to_string(values[5]) + " level=" + std::to_string(values[6]) +
          " attribute=" + std::to_string(values[7]) + "," + std::to_string(values[8]) +
          " role=" + Quoted(player.role.name));
    if (values[0] != 1)
        return;
    const size_t count = std::min<size_t>(m_world.listings.size(), kMarketCells);
    for (size_t cell = 0; cell < count; ++cell)
    {
        const Listing& listing = m_world.listings[cell];
        Send(player, MarketListing(listing, unsigned(cell)),
             "market-listing cell=" + std::to_string(cell) + " id=" + std::to_string(listing.id) + " seller=" +
                 Quoted(listing.seller) + " price=" + std::to_string(listing.price));
    }
}

void GameServer::GeneralCommand(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kGeneralCommandId);
    if (message.size() != kGeneralCommandSize || GetU16(message, 1) != kGeneralCommandSize - 1)
    {
        m_log(head + " malformed size=" + std::to_string(message.size()));
        return;
    }
    const unsigned command = GetU16(message, 3);
    const int map = static_cast<int>(GetU32(message, 5));
    m_log(head + " general-command " + std::to_string(command) + " " + std::to_string(map) + " " +
          std::to_string(static_cast<int>(GetU32(message, 9))) + " " +
          std::to_string(static_cast<int>(GetU32(message, 13))) + " role=" + Quoted(player.role.name));
    const int values[3] = {map, static_cast<int>(GetU32(message, 9)), static_cast<int>(GetU32(message, 13))};
    if (command == kFeatureCommand && values[0] == kLifeSkillCraft)
        if (const CraftRule* craft = m_world.CraftOf(values[1], values[2] % 100))
        {
            ViewAnswer answer;
            answer.name = "lifeskill_LoadViewData";
            answer.data = LifeSkillCraft(player, *craft, values[2]) ? "1" : "0";
            SendView(player, answer);
            return;
        }
    if (command == kDailyQuestCommand && m_world.dailyQuest.set)
        DailyQuestRequest(player, values);
    else if (command == kTravelCommand || command == kJourneyCommand)
        TravelRequest(player, command, values);
    else
        for (const ViewAnswer* view : m_world.ViewsOf(command, values))
        {
            ViewAnswer answer = *view;
            for (size_t at = answer.data.find("{C}"); at != std::string::npos; at = answer.data.find("{C}", at))
                answer.data.replace(at, 3, std::to_string(values[2]));
            SendView(player, answer);
        }
    // A craft is done at once: the server's close of the crafting window.
    if (command == kCraftCommand)
        Send(player, ServerCommand(kCraftClose, 0), "command " + std::to_string(kCraftClose) + " craft-close");
}

void GameServer::DailyQuestRequest(Player& player, const int (&values)[3])
{
    const std::string tail = " role=" + Quoted(player.role.name);
    if (values[1] == kQuestAccept)
    {
        m_log("game " + std::to_string(player.link->id) + " quest accept" + tail);
        SetTask(player, kHeldQuestTask, m_world.dailyQuest.held);
        SetTask(player, kQuestGoalTask, m_world.dailyQuest.goal);
    }
    else if (values[1] == kQuestComplete)
    {
        Bytes choice;
        PutU8(choice, kRewardChoiceId);
        PutU32(choice, 0);
        Send(player, choice, "reward-choice");
    }
}

void GameServer::RewardChoice(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kRewardChosenId);
    if (!WellSized(m_log, head, message, kRewardChosenSize))
        return;
    m_log(head + " reward-chosen choice=" + std::to_string(GetU32(message, 1)) + " role=" + Quoted(player.role.name));
    int done = 0;
    for (const auto& task : player.role.tasks)
        if (task.first == kDoneTodayTask)
            done = std::atoi(task.second.c_str());
    SetTask(player, kHeldQuestTask, "0");
    SetTask(player, kDoneTodayTask, std::to_string(done + kOneDoneToday));
}

void GameServer::SetTask(Player& player, unsigned number, const std::string& value)
{
    auto& tasks = player.role.tasks;
    auto found = std::find_if(tasks.begin(), tasks.end(), [&](const auto& t) { return t.first == number; });
    if (found == tasks.end())
        found = tasks.insert(tasks.end(), {number, value});
    found->second = value;
    Send(player, TaskValue(number, value), "task-value number=" + std::to_string(number) + " value=" + Quoted(value));
}

// The map windows' travels name no place (0, 0): the demo world's maps are reached through its
// NPCs, so those are only logged. A travel to a map the world lacks, such as the default town of
// automatic play, leads to the first map, the world's town.
void GameServer::TravelRequest(Player& player, unsigned command, const int (&values)[3])
{
    const std::string tail = " role=" + Quoted(player.role.name);
    const std::string head = "game " + std::to_string(player.link->id) + " travel";
    const MapEntry* entry = m_world.FindMap(values[0]);
    if (command == kTravelCommand)
    {
        if (values[1] == 0 && values[2] == 0)
        {
            m_log(head + " no-place" + tail);
            return;
        }
        TravelTo(player, entry ? *entry : m_world.FirstMap(), "travel");
    }
    else if (entry)
        TravelTo(player, *entry, "journey");
    else
        m_log(head + " unknown-map" + tail);
}

void GameServer::Give(Player& player, Item item, const std::string& why)
{
    player.role.items.push_back(item);
    Send(player, ItemData(item), "item " + why + " " + ItemWords(item));
}

void GameServer::Bite()
{
    for (Player& player : m_players)
    {
        if (!player.entered)
            continue;
        Gauge& life = player.role.life;
        const unsigned before = life.now;
        for (const WorldNpc& npc : m_world.npcs)
        {
            const long long dx = npc.x - player.x, dy = npc.y - player.y;
            if (npc.bite == 0 || npc.map != player.map || dx * dx + dy * dy > kBiteRange * kBiteRange)
                continue;
            // The demo world has no death: a bite leaves at least one point of life.
            life.now = life.now > npc.bite ? life.now - npc.bite : 1;
            m_log("game " + std::to_string(player.link->id) + " bite npc=" + std::to_string(npc.serverId) +
                  " role=" + Quoted(player.role.name) + " life=" + std::to_string(life.now));
        }
        if (life.now != before)
            Send(player, VitalValues(player.role), "vital-values " + Gauges(player.role));
    }
}

bool GameServer::LifeSkillCraft(Player& player, const CraftRule& craft, int value)
{
    // A batch of processing travels in the thousands; every other craft is one.
    const int batch = value / 1000 > 0 ? value / 1000 : 1;
    auto& items = player.role.items;
    const auto material = std::find_if(items.begin(), items.end(), [&](const Item& item) {
        return item.genre == craft.materialGenre && item.detail == craft.materialDetail && item.place == kBagPlace;
    });
    auto& tasks = player.role.tasks;
    auto task = [&](unsigned number) {
        auto found = std::find_if(tasks.begin(), tasks.end(), [&](const auto& t) { return t.first == number; });
        if (found == tasks.end())
            found = tasks.insert(tasks.end(), {number, "0"});
        return found;
    };
    const auto energy = task(craft.energyTask);
    const int energyLeft = std::atoi(energy->second.c_str()) - craft.cost * batch;
    // Only a stack that keeps at least one piece is taken from: the world has no removal message.
    if (material == items.end() || material->stack <= craft.materialCount * batch || energyLeft < 0)
        return false;
    material->stack -= craft.materialCount * batch;
    Send(player, ItemData(*material, false), "item-update " + ItemWords(*material));
    energy->second = std::to_string(energyLeft);
    Send(player, TaskValue(energy->first, energy->second),
         "task-value number=" + std::to_string(energy->first) + " value=" + Quoted(energy->second));
    const auto skill = task(craft.skillTask);
    skill->second = std::to_string(std::atoi(skill->second.c_str()) + craft.experience * batch);
    Send(player, TaskValue(skill->first, skill->second),
         "task-value number=" + std::to_string(skill->first) + " value=" + Quoted(skill->second));
    return true;
}

// A view of another player of the world: its worn things, by the server id the client names.
void GameServer::ViewEquipment(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kViewEquipmentId);
    if (message.size() != kViewEquipmentSize)
    {
        m_log(head + " malformed size=" + std::to_string(message.size()));
        return;
    }
    const std::uint32_t id = GetU32(message, 1);
    m_log(head + " view-equipment id=" + std::to_string(id) + " name=" + Quoted(GetText(message, 5, 32)) +
          " role=" + Quoted(player.role.name));
    const Player* viewed = FindPlayer(id);
    if (!viewed)
        return;
    Send(player, EquipmentView(*viewed),
         "equipment-view id=" + std::to_string(id) + " role=" + Quoted(viewed->role.name));
}

// The price the keeper gives a thing of its bag; the client shows it as the thing's listed price.
void GameServer::StallPrice(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kStallPriceId);
    if (!WellSized(m_log, head, message, kStallPriceSize))
        return;
    const std::uint32_t id = GetU32(message, 1);
    const std::int32_t price = static_cast<std::int32_t>(GetU32(message, 5));
    auto item = std::find_if(player.role.items.begin(), player.role.items.end(),
                             [id](const Item& i) { return i.serverId == id && i.place == kBagPlace; });
    const bool taken = item != player.role.items.end() && price >= 0;
    m_log(head + " stall-price item=" + std::to_string(id) + " price=" + std::to_string(price) + " taken=" +
          (taken ? "yes" : "no") + " role=" + Quoted(player.role.name));
    if (!taken)
        return;
    item->stallPrice = static_cast<std::uint32_t>(price);
    Send(player, ItemData(*item, false), "item priced " + ItemWords(*item) + " price=" + std::to_string(price));
    if (!player.stallName.empty())
        RefreshStall(player);
}

// A stall opens with a name and at least one priced thing; the name sent again closes it.
void GameServer::StallName(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kStallNameId);
    if (!WellSized(m_log, head, message, kStallNameSize))
        return;
    const std::string name = GetText(message, 1, kStallNameSize - 1);
    m_log(head + " stall-name name=" + Quoted(name) + " role=" + Quoted(player.role.name));
    if (!player.stallName.empty())
    {
        CloseStall(player, "closed");
        return;
    }
    const auto priced = std::count_if(player.role.items.begin(), player.role.items.end(),
                                      [](const Item& i) { return i.place == kBagPlace && i.stallPrice > 0; });
    if (priced == 0 || name.empty())
    {
        Bytes refusal;
        PutU8(refusal, kStallWithoutPricesId);
        Send(player, refusal, "stall-without-prices");
        return;
    }
    player.stallName = name;
    m_log("game " + std::to_string(player.link->id) + " stall-open name=" + Quoted(name) + " priced=" +
          std::to_string(priced) + " role=" + Quoted(player.role.name));
    SendAppearance(player);
}

// The keeper's priced things, then the stall shown; a player without a stall is a stall gone.
void GameServer::ViewStall(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kViewStallId);
    if (!WellSized(m_log, head, message, kViewStallSize))
        return;
    const std::uint32_t id = GetU32(message, 1);
    const Player* keeper = FindPlayer(id);
    const bool open = keeper && keeper != &player && keeper->map == player.map && !keeper->stallName.empty();
    m_log(head + " view-stall id=" + std::to_string(id) + " open=" + (open ? "yes" : "no") + " role=" +
          Quoted(player.role.name));
    if (!open)
    {
        Send(player, StallState(kStallViewId, id, false), "stall-view id=" + std::to_string(id) + " gone");
        return;
    }
    player.viewedStall = id;
    for (const Item& item : keeper->role.items)
        if (item.place == kBagPlace && item.stallPrice > 0)
            Send(player, StallItem(item), "stall-item " + ItemWords(item) + " price=" + std::to_string(item.stallPrice));
    Send(player, StallState(kStallViewId, id, true), "stall-view id=" + std::to_string(id) + " name=" +
                                                         Quoted(keeper->stallName));
}

// A purchase from the stall viewed: the thing goes from the keeper's bag into the buyer's cell,
// its price the other way; the viewers load the stall again.
void GameServer::StallBuy(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kStallBuyId);
    if (!WellSized(m_log, head, message, kStallBuySize))
        return;
    const std::uint32_t id = GetU32(message, 1), keeperId = GetU32(message, 5);
    const unsigned place = GetU8(message, 9), x = GetU8(message, 10), y = GetU8(message, 11);
    Player* keeper = FindPlayer(keeperId);
    Role& role = player.role;
    std::vector<Item>* goods = keeper && keeper != &player && !keeper->stallName.empty() ? &keeper->role.items : nullptr;
    auto item = goods ? std::find_if(goods->begin(), goods->end(), [id](const Item& i) {
                            return i.serverId == id && i.place == kBagPlace && i.stallPrice > 0;
                        })
                      : std::vector<Item>::iterator();
    const bool known = goods && item != goods->end();
    const bool cellFree = place == kBagPlace && x < kBagWidth && y < kBagHeight &&
                          std::none_of(role.items.begin(), role.items.end(), [&](const Item& i) {
                              return i.place == kBagPlace && i.x == x && i.y == y;
                          });
    const bool sold = known && cellFree && item->stallPrice <= role.money;
    m_log(head + " stall-buy item=" + std::to_string(id) + " keeper=" + std::to_string(keeperId) + " cell=" +
          std::to_string(x) + "," + std::to_string(y) + " known=" + (known ? "yes" : "no") + " sold=" +
          (sold ? "yes" : "no") + " role=" + Quoted(role.name));
    if (sold)
    {
        Item bought = *item;
        goods->erase(item);
        role.money -= bought.stallPrice;
        keeper->role.money += bought.stallPrice;
        Send(*keeper, ItemRemoved(bought.serverId), "item-removed id=" + std::to_string(bought.serverId) + " sold");
        Send(*keeper, Money(keeper->role), "money carried=" + std::to_string(keeper->role.money) + " storage=" +
                                               std::to_string(keeper->role.storage));
        bought.stallPrice = 0;
        bought.x = x;
        bought.y = y;
        Give(player, bought, "bought-from-stall");
        RefreshStall(*keeper);
    }
    // The money either way: the client waits for an answer before it moves things again.
    Send(player, Money(role), "money carried=" + std::to_string(role.money) + " storage=" + std::to_string(role.storage));
}

void GameServer::StallLeave(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kStallLeaveId);
    if (!WellSized(m_log, head, message, 1))
        return;
    m_log(head + " stall-leave id=" + std::to_string(player.viewedStall) + " role=" + Quoted(player.role.name));
    player.viewedStall = 0;
}

void GameServer::CloseStall(Player& keeper, const std::string& why)
{
    m_log("game " + std::to_string(keeper.link->id) + " stall-close by=" + why + " role=" + Quoted(keeper.role.name));
    keeper.stallName.clear();
    SendAppearance(keeper);
    StallGone(keeper.serverId);
}

void GameServer::StallGone(std::uint32_t keeperId)
{
    for (Player& viewer : m_players)
        if (viewer.viewedStall == keeperId)
        {
            viewer.viewedStall = 0;
            Send(viewer, StallState(kStallViewId, keeperId, false), "stall-view id=" + std::to_string(keeperId) + " gone");
        }
}

void GameServer::RefreshStall(const Player& keeper)
{
    for (Player& viewer : m_players)
        if (viewer.viewedStall == keeper.serverId)
            Send(viewer, StallState(kStallChangedId, keeper.serverId, true),
                 "stall-changed id=" + std::to_string(keeper.serverId));
}

void GameServer::SendAppearance(const Player& player)
{
    const std::string what = "appearance id=" + std::to_string(player.serverId) + " stall=" +
                             (player.stallName.empty() ? "0" : "1");
    for (Player& other : m_players)
        if (&other == &player || other.map == player.map)
            Send(other, Appearance(player), what);
}

// A team of the player alone, its captain: the team's value is the captain's server id.
void GameServer::CreateTeam(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kCreateTeamId);
    if (!WellSized(m_log, head, message, kCreateTeamSize))
        return;
    const bool created = player.teamCaptain == 0;
    m_log(head + " team-create created=" + (created ? "yes" : "no") + " role=" + Quoted(player.role.name));
    if (!created)
        return;
    player.teamCaptain = player.serverId;
    player.teamMembers.clear();
    Bytes answer;
    PutU8(answer, kTeamCreatedId);
    PutU32(answer, player.serverId);
    Send(player, answer, "team-created id=" + std::to_string(player.serverId));
}

// A captain's invitation to a player outside a team, found by its server id or else its name.
void GameServer::InviteToTeam(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kInviteTeamId);
    if (!WellSized(m_log, head, message, kInviteTeamSize))
        return;
    const std::uint32_t id = GetU32(message, 9);
    const std::string name = GetText(message, 13, 32);
    Player* invited = FindPlayer(id);
    if (!invited)
        invited = FindPlayer(name);
    const bool sent = invited && invited != &player && invited->teamCaptain == 0 &&
                      player.teamCaptain == player.serverId && player.teamMembers.size() + 1 < kTeamPersons;
    m_log(head + " team-invite id=" + std::to_string(id) + " name=" + Quoted(name) + " sent=" + (sent ? "yes" : "no") +
          " role=" + Quoted(player.role.name));
    if (!sent)
        return;
    invited->teamInvitation = player.serverId;
    Send(*invited, TeamInvitation(player), "team-invitation captain=" + std::to_string(player.serverId) + " name=" +
                                               Quoted(player.role.name));
}

// Only the invitation the player was sent can be accepted, while its captain's team has room.
void GameServer::AnswerTeamInvitation(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kAnswerInvitationId);
    if (!WellSized(m_log, head, message, kAnswerInvitationSize))
        return;
    const bool accepted = GetU8(message, 1) == 1;
    const std::uint32_t captainId = GetU32(message, 2);
    const bool invited = captainId != 0 && player.teamInvitation == captainId;
    if (invited)
        player.teamInvitation = 0;
    Player* captain = invited ? FindPlayer(captainId) : nullptr;
    const bool joined = accepted && captain && captain->teamCaptain == captain->serverId && player.teamCaptain == 0 &&
                        captain->teamMembers.size() + 1 < kTeamPersons;
    m_log(head + " team-answer captain=" + std::to_string(captainId) + " accepted=" + (accepted ? "yes" : "no") +
          " invited=" + (invited ? "yes" : "no") + " joined=" + (joined ? "yes" : "no") + " role=" +
          Quoted(player.role.name));
    if (!joined)
        return;
    // The others hear of the new member before it reads the whole team.
    for (std::uint32_t memberId : captain->teamMembers)
        if (Player* member = FindPlayer(memberId))
            Send(*member, TeamMember(player), "team-member-joined id=" + std::to_string(player.serverId));
    Send(*captain, TeamMember(player), "team-member-joined id=" + std::to_string(player.serverId));
    captain->teamMembers.push_back(player.serverId);
    player.teamCaptain = captain->serverId;
    Send(player, TeamInfo(*captain), "team-info captain=" + std::to_string(captain->serverId) + " persons=" +
                                         std::to_string(captain->teamMembers.size() + 1));
}

// The player reads its own id gone, as its team does.
void GameServer::LeaveTeamRequest(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kLeaveTeamId);
    if (!WellSized(m_log, head, message, kLeaveTeamSize))
        return;
    m_log(head + " team-leave-request in-team=" + (player.teamCaptain ? "yes" : "no") + " role=" +
          Quoted(player.role.name));
    if (player.teamCaptain == 0)
        return;
    LeaveTeam(player);
    player.teamCaptain = 0;
    player.teamMembers.clear();
    Bytes left;
    PutU8(left, kMemberLeftId);
    PutU32(left, player.serverId);
    Send(player, left, "team-member-left id=" + std::to_string(player.serverId) + " own");
}

void GameServer::LeaveTeam(const Player& gone)
{
    if (gone.teamCaptain == 0)
        return;
    m_log("game " + std::to_string(gone.link->id) + " team-leave captain=" + std::to_string(gone.teamCaptain) +
          " role=" + Quoted(gone.role.name));
    auto left = [](std::uint32_t id) {
        Bytes message;
        PutU8(message, kMemberLeftId);
        PutU32(message, id);
        return message;
    };
    if (gone.teamCaptain == gone.serverId)
    {
        // Each member reads its own id gone: its team is over.
        for (std::uint32_t memberId : gone.teamMembers)
            if (Player* member = FindPlayer(memberId))
            {
                member->teamCaptain = 0;
                Send(*member, left(memberId), "team-member-left id=" + std::to_string(memberId) + " team-ended");
            }
        return;
    }
    Player* captain = FindPlayer(gone.teamCaptain);
    if (!captain)
        return;
    auto& members = captain->teamMembers;
    members.erase(std::remove(members.begin(), members.end(), gone.serverId), members.end());
    const std::string what = "team-member-left id=" + std::to_string(gone.serverId);
    Send(*captain, left(gone.serverId), what);
    for (std::uint32_t memberId : members)
        if (Player* member = FindPlayer(memberId))
            Send(*member, left(gone.serverId), what);
}

// Ready for trade requests: the client's state and the looks of its player on its map.
void GameServer::OpenForTrade(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kTradeOpenId);
    if (message.size() < 3 || GetU16(message, 1) != message.size() - 1)
    {
        m_log(head + " malformed size=" + std::to_string(message.size()));
        return;
    }
    const bool ready = player.tradePartner == 0 && player.stallName.empty();
    m_log(head + " trade-open ready=" + (ready ? "yes" : "no") + " role=" + Quoted(player.role.name));
    if (!ready)
        return;
    player.tradeReady = true;
    Send(player, TradeAnswer(kTradeReady, 0), "trade-answer ready");
    SendTradeReady(player);
}

void GameServer::CloseForTrade(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kTradeCloseId);
    if (!WellSized(m_log, head, message, 1))
        return;
    m_log(head + " trade-close role=" + Quoted(player.role.name));
    if (player.tradePartner != 0)
        return;
    player.tradeReady = false;
    player.tradeAsker = 0;
    Send(player, TradeAnswer(kTradeNotReady, 0), "trade-answer not-ready");
    SendTradeReady(player);
}

// A trade request reaches a player of the same map who is ready for one and trades with nobody.
void GameServer::AskToTrade(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kTradeInviteId);
    if (!WellSized(m_log, head, message, kTradeInviteSize))
        return;
    const std::uint32_t id = GetU32(message, 1), kind = GetU32(message, 5);
    Player* asked = FindPlayer(id);
    const bool sent = kind == kTradeKind && asked && asked != &player && asked->map == player.map &&
                      asked->tradeReady && asked->tradePartner == 0 && player.tradePartner == 0;
    m_log(head + " trade-invite id=" + std::to_string(id) + " kind=" + std::to_string(kind) + " sent=" +
          (sent ? "yes" : "no") + " role=" + Quoted(player.role.name));
    if (!sent)
        return;
    asked->tradeAsker = player.serverId;
    // The first word is what the answer names the asking player by: its server id here too.
    Bytes request;
    PutU8(request, kTradeRequestId);
    PutU32(request, player.serverId);
    PutU32(request, player.serverId);
    PutU32(request, kTradeKind);
    Send(*asked, request, "trade-request from=" + std::to_string(player.serverId));
}

// Only the request the player was sent can be accepted, while the asking player is still free.
void GameServer::AnswerPlayerRequest(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kPlayerRequestAnswerId);
    if (!WellSized(m_log, head, message, kPlayerRequestAnswerSize))
        return;
    const bool accepted = GetU8(message, 1) == 1;
    const std::uint32_t askerId = GetU32(message, 2), kind = GetU32(message, 6);
    const bool asked = askerId != 0 && kind == kTradeKind && player.tradeAsker == askerId;
    if (asked)
        player.tradeAsker = 0;
    Player* asker = asked ? FindPlayer(askerId) : nullptr;
    const bool started = accepted && asker && asker->map == player.map && asker->tradePartner == 0 &&
                         player.tradePartner == 0;
    m_log(head + " trade-reply from=" + std::to_string(askerId) + " accepted=" + (accepted ? "yes" : "no") +
          " asked=" + (asked ? "yes" : "no") + " started=" + (started ? "yes" : "no") + " role=" +
          Quoted(player.role.name));
    if (!started)
        return;
    for (Player* side : {&player, asker})
    {
        Player& other = side == &player ? *asker : player;
        side->tradePartner = other.serverId;
        side->tradeMoney = 0;
        side->tradeLocked = side->tradeConfirmed = false;
        Send(*side, TradeAnswer(kTrading, other.serverId), "trade-answer trading with=" + Quoted(other.role.name));
    }
}

// The money a side offers, up to what it carries, while it has not locked: the partner sees it.
void GameServer::OfferMoney(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kTradeMoneyId);
    if (!WellSized(m_log, head, message, kTradeMoneySize))
        return;
    const std::int32_t amount = static_cast<std::int32_t>(GetU32(message, 1));
    Player* partner = player.tradePartner ? FindPlayer(player.tradePartner) : nullptr;
    const bool taken = partner && !player.tradeLocked && amount >= 0 &&
                       static_cast<std::uint32_t>(amount) <= player.role.money;
    m_log(head + " trade-money amount=" + std::to_string(amount) + " taken=" + (taken ? "yes" : "no") + " role=" +
          Quoted(player.role.name));
    if (!taken)
        return;
    player.tradeMoney = static_cast<std::uint32_t>(amount);
    const Role& role = player.role;
    Send(player, Money(role, player.tradeMoney), "money carried=" + std::to_string(role.money - player.tradeMoney) +
                                                     " storage=" + std::to_string(role.storage) + " offered=" +
                                                     std::to_string(player.tradeMoney));
    Bytes offer;
    PutU8(offer, kPartnerMoneyId);
    PutU32(offer, player.tradeMoney);
    PutU32(offer, 0);                         // no Xu: the demo world keeps none
    Send(*partner, offer, "trade-partner-money amount=" + std::to_string(player.tradeMoney));
}

// Locks, confirmations once both are locked, and the cancel; both confirmed end the trade done.
void GameServer::TradeDecision(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kTradeDecisionId);
    if (!WellSized(m_log, head, message, kTradeDecisionSize))
        return;
    const unsigned code = GetU8(message, 1);
    Player* partner = player.tradePartner ? FindPlayer(player.tradePartner) : nullptr;
    m_log(head + " trade-decision code=" + std::to_string(code) + " trading=" + (partner ? "yes" : "no") + " role=" +
          Quoted(player.role.name));
    if (!partner)
        return;
    if (code == kTradeCancel)
    {
        EndTrade(player, false, "cancelled");
        return;
    }
    if (code == kTradeLock)
        player.tradeLocked = true;
    else if (code == kTradeConfirm && player.tradeLocked && partner->tradeLocked)
        player.tradeConfirmed = true;
    else
        return;
    SendTradeLocks(player, *partner);
    if (player.tradeConfirmed && partner->tradeConfirmed)
        EndTrade(player, true, "confirmed");
}

void GameServer::SendTradeReady(const Player& player)
{
    const unsigned state = player.tradeReady ? kReadyToTradeState : 0;
    const std::string what = "special-state id=" + std::to_string(player.serverId) + " state=" + std::to_string(state);
    for (Player& other : m_players)
        if (&other == &player || other.map == player.map)
            Send(other, SpecialState(player.serverId, state), what);
}

void GameServer::SendTradeLocks(Player& one, Player& other)
{
    for (Player* side : {&one, &other})
    {
        const Player& partner = side == &one ? other : one;
        Bytes locks;
        PutU8(locks, kTradeLocksId);
        PutU32(locks, 0);                     // no number to ask for
        PutU32(locks, 0);
        PutU8(locks, side->tradeLocked ? 1 : 0);
        PutU8(locks, partner.tradeLocked ? 1 : 0);
        PutU8(locks, side->tradeConfirmed ? 1 : 0);
        PutU8(locks, partner.tradeConfirmed ? 1 : 0);
        Send(*side, locks, std::string("trade-locks own=") + (side->tradeLocked ? "1" : "0") + "," +
                               (side->tradeConfirmed ? "1" : "0") + " partner=" + (partner.tradeLocked ? "1" : "0") +
                               "," + (partner.tradeConfirmed ? "1" : "0"));
    }
}

void GameServer::EndTrade(Player& player, bool done, const std::string& why)
{
    Player* partner = FindPlayer(player.tradePartner);
    m_log("game " + std::to_string(player.link->id) + " trade-end done=" + (done ? "yes" : "no") + " by=" + why +
          " role=" + Quoted(player.role.name));
    // What a side offered must still be there.
    done = done && partner && player.tradeMoney <= player.role.money && partner->tradeMoney <= partner->role.money;
    if (done)
    {
        player.role.money = player.role.money - player.tradeMoney + partner->tradeMoney;
        partner->role.money = partner->role.money - partner->tradeMoney + player.tradeMoney;
    }
    for (Player* side : {&player, partner})
    {
        if (!side)
            continue;
        side->tradePartner = 0;
        side->tradeMoney = 0;
        side->tradeLocked = side->tradeConfirmed = false;
        Bytes end;
        PutU8(end, kTradeEndId);
        PutU8(end, done ? 1 : 0);
        Send(*side, end, std::string("trade-end ") + (done ? "done" : "failed"));
        const Role& role = side->role;
        Send(*side, Money(role), "money carried=" + std::to_string(role.money) + " storage=" + std::to_string(role.storage));
    }
}

void GameServer::Closed(Link& link)
{
    auto found = std::find_if(m_players.begin(), m_players.end(), [&](const Player& p) { return p.link == &link; });
    if (found == m_players.end())
        return;
    const Player gone = *found;
    m_players.erase(found);
    m_log("game " + std::to_string(link.id) + " left role=" + Quoted(gone.role.name));
    TellFriends(gone, 0);
    SendOthers(gone, Remove(gone.serverId), "npc-remove id=" + std::to_string(gone.serverId));
    StallGone(gone.serverId);
    // Its link is closed: only those it leaves behind are told.
    LeaveTeam(gone);
    if (Player* partner = gone.tradePartner ? FindPlayer(gone.tradePartner) : nullptr)
        EndTrade(*partner, false, "partner-left");
}

void GameServer::Tick(std::uint64_t nowMs)
{
    if (nowMs >= m_nextWander)
    {
        m_nextWander = nowMs + kWanderMs;
        for (WorldNpc& npc : m_world.npcs)
        {
            if (npc.wander <= 0)
                continue;
            // xorshift: a walk to a point about the NPC's home, alternately walking and running.
            m_wanderSeed ^= m_wanderSeed << 13;
            m_wanderSeed ^= m_wanderSeed >> 17;
            m_wanderSeed ^= m_wanderSeed << 5;
            const int span = npc.wander * 2 + 1;
            npc.x = npc.homeX + static_cast<int>(m_wanderSeed % span) - npc.wander;
            npc.y = npc.homeY + static_cast<int>((m_wanderSeed >> 16) % span) - npc.wander;
            const bool run = (m_wanderSeed & 0x100) != 0;
            for (Player& player : m_players)
                if (player.entered && player.map == npc.map)
                    Send(player, Move(run ? kNpcRunId : kNpcWalkId, npc.serverId, npc.x, npc.y),
                         std::string(run ? "npc-run" : "npc-walk") + " id=" + std::to_string(npc.serverId) + " " +
                             Position(npc.x, npc.y));
        }
    }
    if (nowMs >= m_nextBite)
    {
        m_nextBite = nowMs + kBiteMs;
        Bite();
    }
    if (nowMs >= m_nextBattle)
    {
        m_nextBattle = nowMs + kBattleMs;
        BattleLines();
    }
    if (nowMs >= m_nextPing)
    {
        m_nextPing = nowMs + kPingMs;
        ++m_pingValue;
        for (Player& player : m_players)
            if (player.entered)
                Send(player, Ping(m_pingValue), "ping value=" + std::to_string(m_pingValue));
    }
}

void GameServer::ServerChange(Link& link, const unsigned char address[4], unsigned port)
{
    const std::string ticket = m_world.NewTicket(link.account, link.selectedRole);
    Bytes message;
    PutU8(message, kServerChangeId);
    message += ticket;
    for (int i = 0; i < 4; ++i)
        PutU8(message, address[i]);
    PutU16(message, port);
    link.sendFrame(message);
    m_log(EventHead(link, "sent", kServerChangeId) + " server-change address=" + std::to_string(address[0]) + "." +
          std::to_string(address[1]) + "." + std::to_string(address[2]) + "." + std::to_string(address[3]) +
          " port=" + std::to_string(port) + " ticket=" + Hex(ticket));
}

void GameServer::Send(Player& player, const Bytes& message, const std::string& what)
{
    player.link->sendFrame(message);
    m_log(EventHead(*player.link, "sent", GetU8(message, 0)) + " " + what);
}

void GameServer::SendOthers(const Player& from, const Bytes& message, const std::string& what)
{
    for (Player& other : m_players)
        if (&other != &from && other.map == from.map)
            Send(other, message, what);
}

GameServer::Player* GameServer::FindPlayer(const Link& link)
{
    for (Player& player : m_players)
        if (player.link == &link)
            return &player;
    return nullptr;
}

GameServer::Player* GameServer::FindPlayer(std::uint32_t serverId)
{
    for (Player& player : m_players)
        if (player.serverId == serverId)
            return &player;
    return nullptr;
}

GameServer::Player* GameServer::FindPlayer(const std::string& role)
{
    for (Player& player : m_players)
        if (player.role.name == role)
            return &player;
    return nullptr;
}

Bytes GameServer::EnterSubWorld(const Player& player, const std::string& occupation)
{
    Bytes message;
    PutU8(message, kEnterSubWorldId);
    PutU32(message, static_cast<std::uint32_t>(player.map));
    PutU32(message, static_cast<std::uint32_t>((player.y / kRegionHeight) << 16 | ((player.x / kRegionWidth) & 0xFFFF)));
    PutU8(message, kNoWeather);
    PutU32(message, 0);                       // game loop
    for (int i = 0; i < 16; ++i)
        PutU32(message, 0);
    PutU32(message, 0);                       // second price level
    PutU32(message, 100);                     // price level in percent
    PutU8(message, 0);                        // place-values flag
    PutText(message, occupation, kEnterSubWorldSize - message.size());
    return message;
}

Bytes GameServer::SyncPlayerNpc(const Player& player)
{
    WorldNpc npc;
    npc.serverId = player.serverId;
    npc.templateId = player.role.sex ? kPlayerTemplateFemale : kPlayerTemplateMale;
    npc.kind = kPlayerKind;
    npc.series = player.role.series;
    npc.level = player.role.level;
    npc.x = player.x;
    npc.y = player.y;
    npc.name = player.role.name;
    return SyncNpc(npc, player.role.life);
}

Bytes GameServer::SyncNpc(const WorldNpc& npc, const Gauge& life)
{
    Bytes body;
    PutU8(body, npc.camp);
    PutU8(body, npc.camp);
    PutU8(body, npc.series);
    PutU32(body, life.now);
    PutU32(body, life.most);
    PutU8(body, 0);                           // no state of its own
    PutU8(body, kStandAction);                // command
    PutU8(body, npc.kind);
    PutU8(body, 0);                           // name colour class
    PutU8(body, 0);                           // NPC value
    PutU8(body, 0);                           // direction
    PutU32(body, static_cast<std::uint32_t>(npc.x));
    PutU32(body, static_cast<std::uint32_t>(npc.y));
    PutU32(body, npc.serverId);
    PutU16(body, npc.level);
    PutU16(body, static_cast<unsigned>(npc.templateId) & 0xFFFF);
    body += npc.name.substr(0, 32);           // the rest of the message, not terminated
    return Variable(kSyncNpcId, body);
}

Bytes GameServer::NpcState(std::uint32_t serverId, int x, int y, unsigned camp, const Gauge& life)
{
    Bytes message;
    PutU8(message, kNpcStateId);
    PutU32(message, serverId);
    PutU32(message, static_cast<std::uint32_t>(x));
    PutU32(message, static_cast<std::uint32_t>(y));
    PutU8(message, camp);
    PutU32(message, life.now);
    PutU32(message, life.most);
    PutU8(message, kStandAction);             // server action
    PutU8(message, kWalkSpeed);
    PutU8(message, kRunSpeed);
    PutU16(message, 0);                       // attack speed
    PutU16(message, 0);                       // cast speed
    PutU16(message, 0);                       // no timed states
    PutZeros(message, kNpcStateSize - message.size());   // no state effects
    return message;
}

Bytes GameServer::PlayerData(const Player& player)
{
    const Role& role = player.role;
    Bytes message;
    PutU8(message, kPlayerDataId);
    PutU32(message, player.serverId);
    PutU8(message, role.level);
    PutU8(message, role.sex);
    PutU8(message, 0);
    PutU8(message, role.series);
    PutU32(message, role.life.most);          // base maximum life
    PutU32(message, role.stamina.most);       // base maximum stamina
    PutU32(message, role.mana.most);          // base maximum mana
    PutU32(message, 0);
    PutU16(message, role.attributePoints);    // free attribute points
    PutU16(message, role.skillPoints);        // free skill points
    for (unsigned attribute : role.attributes)
        PutU16(message, attribute);           // strength, dexterity, vitality, energy
    PutU16(message, 0);                       // luck
    PutU32(message, 0);                       // experience
    PutU8(message, 0);                        // TransLife level
    PutU32(message, 0);                       // leadership experience
    PutU8(message, role.faction == 255 ? 0xFF : role.faction);
    PutU8(message, 0xFF);                     // first faction: none
    PutU32(message, 0);                       // factions joined
    PutU32(message, static_cast<std::uint32_t>(kNone));   // messenger
    PutU32(message, static_cast<std::uint32_t>(kNone));   // chat room
    PutU16(message, 0);
    PutU16(message, 0);
    PutU32(message, 0);
    PutU32(message, role.money);              // carried money
    PutU32(message, role.storage);            // storage money
    PutU32(message, 0);
    PutU8(message, 0);
    PutU32(message, 0);
    PutZeros(message, kPlayerDataSize - message.size());
    return message;
}

Bytes GameServer::PlaceLocal(const Player& player)
{
    Bytes message;
    PutU8(message, kPlaceLocalId);
    PutU32(message, player.serverId);
    PutU32(message, static_cast<std::uint32_t>(player.x));
    PutU32(message, static_cast<std::uint32_t>(player.y));
    PutZeros(message, kPlaceLocalSize - message.size());
    return message;
}

Bytes GameServer::Appearance(const Player& player)
{
    Bytes message;
    PutU8(message, kAppearanceId);
    PutU32(message, player.serverId);
    PutU16(message, 0xFFFF);                  // no team
    PutU8(message, 0);                        // horse
    PutU8(message, 255);
    PutU8(message, 0);                        // helm
    PutU8(message, 0);                        // armour
    PutU16(message, 0);                       // weapon
    PutU16(message, 0);                       // changed appearance
    PutU8(message, 0);
    PutU8(message, 0);
    PutU32(message, 0);
    PutU8(message, (player.fight ? 1 : 0) | (player.stallName.empty() ? 0 : kStallFlag));   // flags
    PutZeros(message, kAppearanceSize - message.size());
    return message;
}

Bytes GameServer::OwnGuild(const Guild& guild, const std::string& role)
{
    Bytes message = GuildMessage(kOwnGuild, kOwnGuildSize);
    message[4] = 1;                                       // in the guild
    message[5] = static_cast<unsigned char>(RankIn(guild, role));
    // No camp: the players keep their own, as the demo world's other steps expect; the guild window
    // shows the guild's camp from the answer to its information request.
    message[8] = static_cast<unsigned char>(guild.members.size());
    SetTextAt(message, 14, guild.name, 32);
    SetTextAt(message, 78, guild.master, 32);
    SetU32At(message, 370, guild.treasury);
    SetU32At(message, 374, guild.level);
    return message;
}

Bytes GameServer::ShownGuild(const Guild& guild, std::uint32_t shownId)
{
    Bytes message = GuildMessage(kShownGuild, kShownGuildSize);
    SetU32At(message, 4, shownId);
    SetU32At(message, 8, guild.treasury);
    message[16] = static_cast<unsigned char>(guild.camp);
    SetU32At(message, 18, guild.level);
    message[34] = static_cast<unsigned char>(guild.members.size());
    SetTextAt(message, 300, guild.name, 32);
    SetTextAt(message, 366, guild.master, 32);
    return message;
}

Bytes GameServer::MemberPage(const Guild& guild, unsigned start, std::string& names)
{
    const unsigned count =
        start < guild.members.size() ? std::min<unsigned>(kPageEntries, unsigned(guild.members.size()) - start) : 0;
    Bytes message = GuildMessage(kMemberPage, kPageHeadSize + count * kPageEntrySize);
    message[20] = static_cast<unsigned char>(start);
    message[21] = static_cast<unsigned char>(count);
    SetTextAt(message, 22, guild.name, 32);
    for (unsigned i = 0; i < count; ++i)
    {
        const std::string& name = guild.members[start + i];
        const Player* member = FindPlayer(name);
        const size_t at = kPageHeadSize + i * kPageEntrySize;
        SetTextAt(message, at, name, 32);
        SetU32At(message, at + 36, member ? member->serverId : 0);
        SetU32At(message, at + 41, member && member->entered ? 1 : 0);
        names += (names.empty() ? "" : ",") + name + (member && member->entered ? ":online" : ":offline");
    }
    return message;
}

void GameServer::GuildRequest(Player& player, const Bytes& message)
{
    const std::string head = EventHead(*player.link, "recv", kGuildId);
    const std::string role = " role=" + Quoted(player.role.name);
    if (message.size() < 17 || GetU8(message, 3) != kGuildInfoRequest)
    {
        m_log(head + " guild size=" + std::to_string(message.size()) + " bytes=" + Hex(message) + role);
        return;
    }
    const unsigned kind = GetU8(message, 4);
    const std::uint32_t value = GetU32(message, 5), start = GetU32(message, 9);
    if (kind == kInfoOfPlayer)
    {
        m_log(head + " guild-info id=" + std::to_string(value) + role);
        auto shown = std::find_if(m_players.begin(), m_players.end(), [value](const Player& p) { return p.serverId == value; });
        const Guild* guild = shown == m_players.end() ? nullptr : m_world.GuildOf(shown->role.name);
        if (guild)
            Send(player, ShownGuild(*guild, value),
                 "guild name=" + Quoted(guild->name) + " shown=" + Quoted(shown->role.name));
        return;
    }
    if (kind == kInfoMemberPage)
    {
        m_log(head + " member-page list=0 start=" + std::to_string(start) + role);
        const Guild* guild = m_world.GuildOf(player.role.name);
        std::string names;
        if (guild)
        {
            const Bytes page = MemberPage(*guild, start, names);
            Send(player, page, "member-page name=" + Quoted(guild->name) + " start=" + std::to_string(start) +
                                   " members=" + names);
        }
        return;
    }
    m_log(head + " guild-info kind=" + std::to_string(kind) + " bytes=" + Hex(message) + role);
}

Bytes GameServer::ExtraData(const Player& player, const Guild* guild)
{
    Bytes message;
    PutU8(message, kExtraDataId);
    PutU32(message, player.serverId);
    PutU8(message, 0);                        // no rank title
    PutU16(message, 0);                       // rank
    PutU8(message, 0);
    PutU8(message, 1);                        // grade 0
    PutU8(message, 0);                        // no decorations
    PutU8(message, 0);
    PutU32(message, guild ? guild->id : 0);
    if (guild)
    {
        PutU8(message, 0);                    // no guild icon
        PutU8(message, RankIn(*guild, player.role.name));
        PutText(message, guild->name, 16);
    }
    PutZeros(message, kExtraDataSize - message.size());
    return message;
}

Bytes GameServer::VitalValues(const Role& role)
{
    Bytes message;
    PutU8(message, kVitalValuesId);
    PutU16(message, role.life.now);
    PutU16(message, role.mana.now);
    PutU16(message, role.stamina.now);
    PutU8(message, 0);                        // not in a team
    return message;
}

Bytes GameServer::Money(const Role& role, std::uint32_t offered)
{
    Bytes message;
    PutU8(message, kMoneyId);
    PutU32(message, role.money - offered);
    PutU32(message, role.storage);
    PutU32(message, offered);
    return message;
}

Bytes GameServer::TeamInfo(const Player& captain)
{
    std::vector<const Player*> persons = {&captain};
    for (std::uint32_t memberId : captain.teamMembers)
        if (const Player* member = FindPlayer(memberId))
            persons.push_back(member);
    Bytes message;
    PutU8(message, kTeamInfoId);
    PutU8(message, 0);                        // closed to applications
    for (unsigned i = 0; i < kTeamPersons; ++i)
        PutU32(message, i < persons.size() ? persons[i]->serverId : 0);
    for (unsigned i = 0; i < kTeamPersons; ++i)
        PutText(message, i < persons.size() ? persons[i]->role.name : "", 32);
    PutU32(message, 0);                       // mode
    PutU32(message, 0);                       // no leadership experience
    for (unsigned i = 0; i < kTeamPersons; ++i)
        PutU8(message, i < persons.size() ? persons[i]->role.level : 0);
    for (unsigned i = 0; i < kTeamPersons; ++i)
        PutU32(message, i < persons.size() ? static_cast<std::uint32_t>(persons[i]->map) : 0);
    for (unsigned i = 0; i < kTeamPersons; ++i)
    {
        const int faction = i < persons.size() && persons[i]->role.faction != kNoFaction
                                ? static_cast<int>(persons[i]->role.faction) : kNone;
        PutU32(message, static_cast<std::uint32_t>(faction));
    }
    for (unsigned i = 0; i < kTeamPersons; ++i)
        PutU32(message, static_cast<std::uint32_t>(kNone));   // no team skill
    return message;
}

Bytes GameServer::TeamMember(const Player& member)
{
    Bytes message;
    PutU8(message, kMemberJoinedId);
    PutU8(message, member.role.level);
    PutU32(message, static_cast<std::uint32_t>(member.map));
    PutU32(message, member.role.faction != kNoFaction ? member.role.faction : static_cast<std::uint32_t>(kNone));
    PutU32(message, static_cast<std::uint32_t>(kNone));
    PutU32(message, member.serverId);
    PutText(message, member.role.name, 32);
    return message;
}

// The captain's name runs to the message's end.
Bytes GameServer::TeamInvitation(const Player& captain)
{
    Bytes body;
    PutU32(body, captain.serverId);
    body += captain.role.name.substr(0, 31);
    return Variable(kTeamInvitationId, body);
}

Bytes GameServer::TradeAnswer(unsigned answer, std::uint32_t partner)
{
    Bytes message;
    PutU8(message, kTradeAnswerId);
    PutU8(message, answer);
    PutU32(message, partner);
    PutU32(message, 0);
    return message;
}

// Without an advert's text.
Bytes GameServer::SpecialState(std::uint32_t serverId, unsigned state)
{
    Bytes body;
    PutU32(body, serverId);
    PutU8(body, state);
    return Variable(kSpecialStateId, body);
}

Bytes GameServer::ItemData(const Item& item, bool isNew)
{
    Bytes message;
    PutU8(message, kItemDataId);
    PutU32(message, isNew ? 1 : 0);           // a new item, or one the client has
    PutU32(message, 0);
    PutU32(message, 0);
    PutU32(message, item.stallPrice);         // its price in the role's stall
    PutItemKind(message, item);
    PutU8(message, item.place);
    PutU8(message, item.x);
    PutU8(message, item.y);
    PutZeros(message, 5 * 4 + 8);             // item values 4 to 8, unread bytes
    PutU32(message, 0);                       // generation value: no luck
    PutGeneration(message, item);
    PutU16(message, 0);                       // generation version
    PutU32(message, static_cast<std::uint32_t>(item.durability));
    PutU32(message, item.seed);
    PutU8(message, 0);
    PutU32(message, static_cast<std::uint32_t>(item.stack));
    PutZeros(message, kItemDataMessageSize - message.size());   // unlocked, no expiry, no extra values
    return message;
}

Bytes GameServer::ItemRemoved(std::uint32_t serverId)
{
    Bytes message;
    PutU8(message, kItemRemovedId);
    PutU32(message, serverId);
    return message;
}

Bytes GameServer::GroundObject(const GroundItem& thing)
{
    // The object's values as the client reads a thing on the ground: the item's server id, genre,
    // detail, one cell by one, the plain name colour, no magic attributes.
    Bytes body;
    PutU8(body, 0);                           // state
    PutU32(body, thing.objectId);
    PutU32(body, kItemTemplate);
    PutU32(body, thing.item.serverId);
    PutU32(body, static_cast<std::uint32_t>(thing.x));
    PutU32(body, static_cast<std::uint32_t>(thing.y));
    PutU32(body, thing.item.genre);
    PutU32(body, static_cast<std::uint32_t>(thing.item.detail));
    PutU8(body, 0);                           // direction
    PutU8(body, 1);                           // width
    PutU16(body, 0);                          // the template's frame
    PutU8(body, 1);                           // height
    PutU8(body, 0);                           // name colour
    PutU32(body, 0);                          // magic attributes
    PutU32(body, 0);
    PutU8(body, 0);                           // lying still, no sound
    body += thing.name.substr(0, 32);
    return Variable(kAddObjectId, body);
}

Bytes GameServer::RemoveObject(std::uint32_t objectId)
{
    Bytes message;
    PutU8(message, kRemoveObjectId);
    PutU32(message, objectId);
    PutU8(message, 0);
    return message;
}

Bytes GameServer::SkillList(const Role& role)
{
    Bytes body;
    for (const auto& skill : role.skills)
    {
        PutU16(body, skill.first);
        PutU8(body, skill.second);
        PutU32(body, 0);
    }
    return Variable(kSkillListId, body);
}

Bytes GameServer::Skill(unsigned skill, unsigned level, unsigned points)
{
    Bytes message;
    PutU8(message, kSkillId);
    PutU32(message, skill);
    PutU32(message, level);
    PutU32(message, 0);                       // added level
    PutU32(message, 0);                       // experience
    PutU32(message, 0);                       // the server's value
    PutU32(message, points);                  // free skill points left
    PutZeros(message, kSkillSize - message.size());
    return message;
}

Bytes GameServer::TaskValue(unsigned number, const std::string& value)
{
    Bytes message;
    PutU8(message, kTaskValueId);
    PutU16(message, number);
    PutText(message, value, kTaskValueSize - message.size());
    return message;
}

// The skill, its level, the time in frames and a keep flag of 0.
Bytes GameServer::AddState(const TimedState& state)
{
    Bytes body;
    PutU32(body, state.skill);
    PutU32(body, state.level);
    PutU32(body, state.seconds * kFramesPerSecond);
    PutU32(body, 0);
    return Variable(kAddStateId, body);
}

// The data is the key, "|" and the text, a byte and the note's 32-bit value (0).
Bytes GameServer::QuestNoteAction(const QuestNote& note, bool variant)
{
    Bytes data = note.key + "|" + note.text;
    PutU8(data, 0);
    PutU32(data, 0);
    Bytes body;
    PutU8(body, 0);                               // show in the front end
    PutU8(body, kQuestNoteAction);
    PutU8(body, 0);
    PutU8(body, 0);                               // literal text
    PutU8(body, 0);
    PutU32(body, variant ? 1 : 0);
    PutU32(body, note.kind);                      // parameter
    PutU32(body, 0);
    PutU32(body, static_cast<std::uint32_t>(data.size()));
    PutZeros(body, 260);                          // no link text
    return Variable(kScriptActionId, body + data);
}

// The data is the text and a 4-byte tail whose first 16 bits are the count or the duration.
Bytes GameServer::NewsAction(unsigned type, unsigned kind, const std::string& text, unsigned count)
{
    Bytes data = text;
    PutU16(data, count);
    PutU16(data, 0);
    Bytes body;
    PutU8(body, 0);                               // show in the front end
    PutU8(body, type);
    PutU8(body, kind);
    PutU8(body, 0);                               // literal text
    PutU8(body, 0);
    PutZeros(body, 3 * 4);                        // variant and parameters
    PutU32(body, static_cast<std::uint32_t>(data.size()));
    PutZeros(body, 260);                          // no link text
    return Variable(kScriptActionId, body + data);
}

// The record's name, a value, the two sides' counts (the panel takes them from the channel) and
// the time left; the rest and the ten rows of the ranking stay zero.
Bytes GameServer::BattleRecord(const Battle& battle, const std::string& role)
{
    Bytes message;
    PutU8(message, kBattleRecordId);
    PutZeros(message, kBattleRecordAt - message.size());
    PutText(message, battle.name, 64);
    PutU32(message, 0);
    PutU32(message, 12);                  // the sides' players
    PutU32(message, 9);
    PutU32(message, battle.seconds * kFramesPerSecond);
    PutZeros(message, 8);
    PutU32(message, 340);                 // the player's score, deaths and longest streak
    PutU32(message, 2);
    PutU32(message, battle.streak);
    for (unsigned k = 0; k < 3; ++k)      // its counts and points of the first three items
    {
        PutU32(message, 5 - k);
        PutU32(message, 50 - 10 * k);
    }
    PutZeros(message, kBattleRowsAt - message.size());
    std::string hero;
    Tcvn3FromUtf8(u8"Hiệp khách ", hero);
    for (unsigned k = 0; k < kRankRows; ++k)
    {
        Bytes row;
        PutU8(row, k % 2);                // the camp
        PutText(row, k == 0 ? role : hero + std::to_string(k + 1), 35);
        PutU32(row, 1);                   // valid
        PutU32(row, k % 4);               // the guild
        PutU32(row, 900 - 60 * k);        // the score, deaths, longest streak, players killed
        PutU32(row, k);
        PutU32(row, k == 0 ? battle.streak : 10 - k);
        PutU32(row, 12 - k);
        PutU32(row, 0);
        PutU32(row, 30 - k);              // monsters killed
        PutZeros(row, 12);
        PutU32(row, k % 3);               // things picked up
        PutU32(row, 0);
        PutU32(row, 1 + k % 2);           // the flag's picture
        PutZeros(row, kBattleRowSize - row.size());
        message += row;
    }
    return message;
}

Bytes GameServer::ChannelLine(std::uint32_t channel, const std::string& text)
{
    Bytes line;
    PutU8(line, kChannelChat);
    PutZeros(line, 6);
    PutText(line, "", 32);
    PutU32(line, channel);
    PutU8(line, static_cast<unsigned>(text.size()));
    PutZeros(line, kItemDataSize);
    PutU8(line, 0);
    line += text;
    return Variable(kChatId, line);
}

Bytes GameServer::MarketListing(const Listing& listing, unsigned cell)
{
    const Item& item = listing.item;
    Bytes message;
    PutU8(message, kMarketListingId);
    PutU32(message, 0);                       // the seller's server value
    PutU32(message, cell);
    PutU32(message, listing.id);              // what a purchase names it by
    PutText(message, listing.seller, 32);
    const int values[11] = {listing.price, 1, 1, static_cast<int>(item.nature), static_cast<int>(item.genre), item.detail,
                            item.particular, static_cast<int>(item.series), static_cast<int>(item.level), 0, item.stack};
    for (int value : values)
        PutU32(message, static_cast<std::uint32_t>(value));
    PutZeros(message, 12 * 4);                // no magic attributes
    return message;
}

Bytes GameServer::ViewData(const ViewAnswer& view)
{
    Bytes message;
    PutU8(message, kViewDataId);
    PutText(message, view.name, kViewDataOffset - message.size());
    PutText(message, view.data, kViewDataSize - message.size());
    return message;
}

// The figures (strength to mana, resistances, the companion's values and the detailed text) are
// the viewed player's own: the demo server keeps them to itself and sends zeros.
Bytes GameServer::EquipmentView(const Player& viewed)
{
    Bytes message;
    PutU8(message, kEquipmentViewId);
    PutU32(message, viewed.serverId);
    PutZeros(message, kEquipmentViewItems - message.size());
    for (unsigned place = 0; place < kWornPlaces; ++place)
    {
        Bytes entry;
        for (const Item& item : viewed.role.items)
        {
            if (item.place != kWornPlace || item.x != place)
                continue;
            PutItemKind(entry, item);
            PutU32(entry, 0);                       // no luck
            PutZeros(entry, 8);                     // no parameter, unlocked
            PutGeneration(entry, item);
            PutU32(entry, 0);                       // no item value 10
            PutU16(entry, 0);                       // generation version
            PutU32(entry, item.seed);
            break;
        }
        PutZeros(entry, kEquipmentViewItemSize - entry.size());
        message += entry;
    }
    return message;
}

Bytes GameServer::StallItem(const Item& item)
{
    Bytes message;
    PutU8(message, kStallItemId);
    PutItemKind(message, item);
    PutU8(message, 0);                        // no luck
    PutGeneration(message, item);
    PutU16(message, 0);                       // generation version
    PutU32(message, item.seed);
    PutU32(message, item.serverId);           // the value a purchase names it by
    PutU32(message, item.stallPrice);
    PutU32(message, item.x);                  // its cell: the stall's grid is the bag's
    PutU32(message, item.y);
    PutU16(message, static_cast<unsigned>(item.stack));
    PutZeros(message, kStallItemSize - message.size());   // no item value 10, parameter or fortune
    return message;
}

Bytes GameServer::StallState(unsigned id, std::uint32_t keeper, bool flag)
{
    Bytes message;
    PutU8(message, id);
    PutU32(message, keeper);
    PutU32(message, flag ? 1 : 0);
    return message;
}

Bytes GameServer::ServerCommand(unsigned subCode, int value)
{
    Bytes message;
    PutU8(message, kCommandId);
    PutZeros(message, 2);
    PutU16(message, subCode);
    PutU32(message, static_cast<std::uint32_t>(value));
    return message;
}

Bytes GameServer::TransactionReply(const Transaction& transaction)
{
    const bool pending = transaction.requestId != 0;
    Bytes message;
    PutU8(message, kCommandId);
    PutU16(message, kTransactionReplySize - 1);
    PutU16(message, kTransactionReplyCode);
    PutU32(message, static_cast<std::uint32_t>(transaction.requestId));
    message += "VNP1";
    PutU16(message, 1);
    PutU16(message, pending ? transaction.status : 0);
    PutText(message, pending ? transaction.id : "", 16);
    PutU32(message, static_cast<std::uint32_t>(pending ? transaction.kind : 0));
    PutU32(message, kTransactionEpoch);
    PutU32(message, static_cast<std::uint32_t>(pending ? transaction.valueA : 0));
    PutU32(message, static_cast<std::uint32_t>(pending ? transaction.valueB : 0));
    return message;
}

Bytes GameServer::Ping(std::uint32_t value)
{
    Bytes message;
    PutU8(message, kPingId);
    PutU32(message, value);
    return message;
}

Bytes GameServer::Remove(std::uint32_t serverId)
{
    Bytes message;
    PutU8(message, kRemoveNpcId);
    PutU32(message, serverId);
    PutU32(message, 1);                       // unlinked from its region
    return message;
}

Bytes GameServer::Move(unsigned id, std::uint32_t serverId, int x, int y)
{
    Bytes message;
    PutU8(message, id);
    PutU32(message, serverId);
    PutU32(message, static_cast<std::uint32_t>(x));
    PutU32(message, static_cast<std::uint32_t>(y));
    return message;
}
}
