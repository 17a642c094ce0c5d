// What an NPC draws of itself: its figure and, above its head, its numbers, bubble, bars and names.
// The painting of the NPC record, apart from its simulation.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Start/CoreDisplayOptions.h"
#include "Start/CoreFrameTime.h"
#include "Start/CoreGlobals.h"
#include "CoreMath.h"
#include "Scene/CorePicture.h"
#include "CoreOperations.h"
#include "EncodedText.h"
#include "KNpc.h"
#include "KNpcSet.h"
#include "Player/KPlayer.h"
#include "World/KSubWorld.h"
#include "World/KSubWorldSet.h"
#include "StringFunctions.h"
#include "Tcvn3Text.h"
#include "iRepresentShell.h"

namespace
{
const std::uint32_t kWhite = 0xFFFFFFFF;
const std::uint32_t kBlack = 0xFF000000;
const std::uint32_t kGrey = 0x808080;
const std::uint32_t kSecondNameColor = 0x40B62F;
const std::uint32_t kTitleColor = 0xFFCE42F5;
const std::uint32_t kTargetLineColor = 0xFFF2FF00;
const std::uint32_t kStallColor = 0xEED66A;
const std::uint32_t kVendettaColor = 0xFF0000;
const std::uint32_t kRangeColor = 0xFFB3B3B3;

const int kChatFontSize = 12;
const int kChatLineWidth = 36;       // characters
const int kChatLineHeight = 13;
const int kChatPlayerLines = 2;
const int kChatNpcLines = 6;
const int kChatPrefixName = 32;
// The room for a whole bubble before trimming: the speaker prefix and the text share these bytes
// in SetChatBubble.
const int kChatInputLimit = 1024;
const int kLineHeight = 13;          // a line of the 12-pixel font above the head

const int kLifeBarHalfWidth = 20;
const int kLifeBarHeight = 3;
const int kBigLife = 1000000;        // from here the percent is taken without overflow
const int kSecondBarOffset = 8;
const int kDecorationShift = 40;
const int kSecondNameLift = 28;

// Taken off the attack radius before the circle is drawn, so a radius under 64 draws nothing.
const int kRangeMargin = 64;
// The circle takes eight points a step and about 0.7 steps per unit of radius, so this holds a
// whole circle up to a radius of about 440.
const int kMaxRangePoints = 2500;
const int kPointBatch = 500;

// The count a number starts with. It falls by one at each painting and faster when newer numbers
// arrive, and its path and fading are worked out from it.
const int kFloatFrames = 90;
const int kFloatVariants = 5;
// The limit for one number and also for a batched sum. It has ten digits, so it stays inside an
// int and inside the digit buffers.
const int kFloatMaxValue = 1000000000;
// In game loop counts: the first 18 gather into one batch buffer, the next 18 into the other.
const int kFloatBatchCycle = 36;
const int kFloatMaxDigits = 12;
const int kFloatMaxSprites = 50;
const int kFloatPlainFont = 16;

constexpr KTcvn3Text kCitizen(u8"Cư Dân Tharnel");
constexpr KTcvn3Text kEscort(u8"Tiêu Xa - %d Sao");
constexpr KTcvn3Text kRankLine(u8"Hạng %d");
constexpr KTcvn3Text kGathering(u8"Đang thu thập");
constexpr KTcvn3Text kVendetta(u8"[%s] đang cừu sát đại hiệp");
// One fixed size gives texts of different lengths the same type, so that they can stand in one
// array.
typedef KTcvn3Text<24> KRankText;
constexpr KRankText kTongRank[] = {u8"Bang Chúng", u8"Đường Chủ", u8"Trưởng lão", u8"Bang chủ"};

// Other NPCs of the guild-war camp are never drawn.
const int kUnseenCamp = camp_tongwar;

// The sub-worlds whose names read differently: escorted carts, and the realm in which the players
// of camp 4 stay nameless.
const int kEscortWorld = 21;
const int kNamelessWorld = 968;

const char kSeriesIcon[] = "\\Spr\\Ui3\\Npc\\kt_series%d.spr";
// The stall sign's pieces: \spr\Ui3\摆摊\摆摊头顶条－中/右/左.spr in GBK.
const char kStallMiddle[] = "\\spr\\Ui3\\\xB0\xDA\xCC\xAF\\\xB0\xDA\xCC\xAF\xCD\xB7\xB6\xA5\xCC\xF5\xA3\xAD\xD6\xD0"
                            ".spr";
const char kStallRight[] = "\\spr\\Ui3\\\xB0\xDA\xCC\xAF\\\xB0\xDA\xCC\xAF\xCD\xB7\xB6\xA5\xCC\xF5\xA3\xAD\xD3\xD2"
                           ".spr";
const char kStallLeft[] = "\\spr\\Ui3\\\xB0\xDA\xCC\xAF\\\xB0\xDA\xCC\xAF\xCD\xB7\xB6\xA5\xCC\xF5\xA3\xAD\xD7\xF3"
                          ".spr";
const char kGatherBar[] = "\\spr\\Ui3\\loading\\mainBar.spr";
const char kGatherFill[] = "\\spr\\Ui3\\loading\\loading.spr";
const char kVendettaIcon[] = "\\spr\\Ui3\\auto\\pk.spr";
const char kAutoFightSign[] = "\\spr\\effect\\autofight.spr";

struct KFloatSprite
{
    const char* pszFile;
    int nAdvance;
};
// Indexed by the kind of the number, 0 to 11. AddFloatingNumber turns other kinds away, so the
// table must grow together with that test.
const KFloatSprite kFloatSprites[12] = {
    {"\\spr\\text\\red-20.spr", 16},    {"\\spr\\text\\yellow-23.spr", 20}, {"\\spr\\text\\orange-23.spr", 20},
    {"\\spr\\text\\green-23.spr", 20},  {"\\spr\\text\\orange-23.spr", 20}, {"\\spr\\text\\exp.spr", 16},
    {"\\spr\\text\\violet-20.spr", 16}, {"\\spr\\text\\ne.spr", 16},        {"\\spr\\text\\ne.spr", 16},
    {"\\spr\\text\\thu.spr", 16},       {"\\spr\\text\\hoagiai.spr", 16},   {"\\spr\\text\\green-14.spr", 16},
};
// The full sideways drift of each variant. Successive numbers take successive variants, so that
// they spread out instead of covering one another.
const int kFloatPathOffset[kFloatVariants] = {-56, 56, -28, 28, 0};
const int kLabelFrame = 10;          // the frames after the ten digits hold the labels

// Arrows that close in on the target's name and distance. Each side is seven characters wide in
// all six patterns, so the centred text does not jump when the pattern changes.
const char* const kTargetLine[] = {
    ">      %s %d      <", ">>     %s %d     <<", ">>>    %s %d    <<<",
    ">>>>   %s %d   <<<<", ">>>>>  %s %d  <<<<<", ">>>>>> %s %d <<<<<<",
};

bool Option(int nOption)
{
    return g_GetDisplayOption(nOption) != 0;
}

// Null when the local player has no NPC in range; index 0 counts as none. Callers must test the
// result.
KNpc* LocalPlayerNpc()
{
    const int nIndex = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    return nIndex > 0 && nIndex < MAX_NPC ? &Npc[nIndex] : nullptr;
}

// Counts bytes, which serves as a character count because the texts drawn here are measured as one
// byte per character.
int TextLength(const char* pszText)
{
    return static_cast<int>(std::strlen(pszText));
}

// One line of text centred over x at a height.
void DrawCentred(const char* pszText, int x, int y, int z, int nFontSize, std::uint32_t uColor, std::uint32_t uBorder,
                 int nShift = 0)
{
    // A character is taken as half the font size wide, so half the line is a quarter of the font
    // size per character: ten characters at size 12 start 30 to the left of x.
    const int nLeft = x - nFontSize * TextLength(pszText) / 4 + nShift;
    g_pRepresent->DrawText(nFontSize, pszText, -1, nLeft, y, uColor, 0, z, uBorder);
}

// Fills the record without drawing it, so that callers can gather several pictures and hand them
// over in one call.
void SetPicture(KDrawPicture& picture, const char* pszFile, int nFrame, int x, int y, int z, std::uint32_t uColor,
                std::uint8_t uFlags)
{
    g_SetSpritePicture(picture, pszFile, nFrame, x, y, z, uColor, RENDER_STYLE_ALPHA, uFlags);
}

void DrawPicture(const char* pszFile, int nFrame, int x, int y, int z)
{
    KDrawPicture picture;
    SetPicture(picture, pszFile, nFrame, x, y, z, kBlack, 0);
    g_pRepresent->DrawPrimitives(1, &picture, DRAW_GENRE_PICTURE, false);
}

// The colour of a current camp over players and hostile NPCs.
std::uint32_t CampColor(int nCamp, bool bPlayer)
{
    static const std::uint32_t kCampColor[9] = {kWhite,     0xFFFFA85E, 0xFFFF92FF, 0xFF55FF91, 0xFFFF0000,
                                                kWhite,     0xFFEE1289, kWhite,     0xFF6826AE};
    if (nCamp >= 0 && nCamp <= 8)
        return kCampColor[nCamp];
    // A camp outside the table: white for a player, and for others the same colour as camp 2.
    return bPlayer ? kWhite : 0xFFFF92FF;
}

std::uint32_t OrdinaryNameColor(int nCamp, int nColor)
{
    static const std::uint32_t kNameColor[4] = {kWhite, 0x6569D7, 0xFFD94E, 0xEB8500};
    if (nCamp == camp_gm)
        return 0xFFEE1289;
    // An index outside the four colours gives black instead of reading past the table.
    return nColor >= 0 && nColor < 4 ? kNameColor[nColor] : kBlack;
}

std::uint32_t EscortColor(int nStars)
{
    // The steps are 3, 6 and 9 stars inclusive: 4 already takes the second colour and 10 the last.
    return nStars <= 3 ? 0x686966 : nStars <= 6 ? 0x740DBD : nStars <= 9 ? 0xD5DE26 : 0xCF5A00;
}

// One filled rectangle of a bar, from x1 to x2 at the map row y, between two heights.
void AddBarPiece(KDrawLine* pOut, int* pnCount, int x1, int x2, int y, int z, std::uint32_t uColor)
{
    // The two corners carry the same map row and differ in height, so the rectangle stands upright
    // over the figure.
    pOut[*pnCount] = KDrawLine{x1, y, z + kLifeBarHeight, x2, y, z, uColor};
    ++*pnCount;
}

// A bar of a percent 0..100 at the map row y: the filled part, then the rest in grey.
void DrawBar(int x, int y, int z, int nPercent, std::uint32_t uColor)
{
    KDrawLine pieces[2];
    int n = 0;
    const int nLeft = x - kLifeBarHalfWidth;
    // The bar is 40 wide, so 30 percent gives 12 and the split lies at x - 8. The division cuts
    // down: at 1 or 2 percent the filled piece has no width.
    const int nSplit = nLeft + nPercent * 2 * kLifeBarHalfWidth / 100;
    // An empty or a full bar needs one piece, anything between needs two, so there is at least one
    // piece to draw.
    if (nPercent > 0)
        AddBarPiece(pieces, &n, nLeft, nSplit, y, z, uColor);
    if (nPercent < 100)
        AddBarPiece(pieces, &n, nSplit, x + kLifeBarHalfWidth, y, z, kGrey);
    g_pRepresent->DrawPrimitives(n, pieces, DRAW_GENRE_FILL_RECT, false);
}
}

// ---------------------------------------------------------------------------------------------
// Heights

int KNpc::GetHeadHeight() const
{
    // The base from which the head layer stacks its lines. For players the share of a sitting
    // action is rounded by MulDiv: in an action of 20 frames, frame 14 gives 7 and changes
    // nothing, while frame 16 gives 8 and lowers the head by 24. The last frame lowers it by the
    // full 30.
    int nHeight = m_nStature + m_nHeight;
    if (m_nKind != kind_player)
        return nHeight;
    // A player shown with an NPC's figure takes a flat height; sitting and riding do not change
    // it.
    if (m_nFeatureNpc)
        return nHeight + 100;
    nHeight += 84;
    // A sitting figure sinks into its seat over the last part of the action.
    if (m_nAction == NPC_ACTION_SIT && m_nActionFrames > 0 && !m_Res.IsFullBodyArmor() &&
        MulDiv(10, m_nActionFrame, m_nActionFrames) > 7)
        nHeight -= MulDiv(30, m_nActionFrame, m_nActionFrames);
    if (m_bRideHorse)
        nHeight += 38;
    return nHeight;
}

bool KNpc::IsHiddenByOption() const
{
    return Option(COPT_ONLY_OWN_PLAYER) && !IsLocalPlayer();
}

bool KNpc::IsEnemyOfLocalPlayer() const
{
    // The relation is asked from the local player's side. Without a local NPC nobody counts as an
    // enemy.
    const KNpc* pLocal = LocalPlayerNpc();
    return pLocal && (NpcSet.GetRelation(pLocal->m_nIndex, m_nIndex) & NPC_RELATION_ENEMY) != 0;
}

// Reckons the room the head lines take, so that Paint can set the state effects above them. An
// enemy player with life bar, name, title and tong gives 3 + 5 + 13 + 13 + 13 = 47.
int KNpc::HeadLinesSpace() const
{
    // The same kinds as in PaintChatBubble. A bubble replaces the names, so its lines alone are
    // counted; keep the two tests alike.
    const bool bBubble = m_nKind == kind_normal || m_nKind == kind_player || m_nKind == kind_dialoger;
    if (bBubble && m_nChatLen > 0 && m_nChatLines > 0)
        return m_nChatLines * kLineHeight;
    int nSpace = 0;
    if (NpcSet.GetShowLifeFlag() && (m_nKind == kind_player || m_nKind == kind_partner) && m_nCurLifeMax > 0 &&
        m_btPKFight != 2 && IsEnemyOfLocalPlayer())
        nSpace = 3;
    if (NpcSet.GetShowNameFlag())
    {
        if (nSpace)
            nSpace += 5;
        if (m_nKind == kind_player || m_nKind == kind_dialoger)
            nSpace += kLineHeight;
    }
    if (m_szTitle[0])
        nSpace += kLineHeight;
    if (m_nTongId)
        nSpace += kLineHeight;
    return nSpace;
}

// ---------------------------------------------------------------------------------------------
// Body layer

void KNpc::Paint()
{
    if (m_nIndex <= 0 || !g_pRepresent)
        return;
    const bool bLocal = IsLocalPlayer();
    if (bLocal && Option(COPT_ATTACK_RANGE))
        PaintAttackRange();
    // The local player passes this test whatever the options say. The others leave before the
    // turning step, so their shown direction stands still while they are not drawn.
    if (!bLocal && (m_nCurCamp == kUnseenCamp || IsHidden() ||
                    (Option(COPT_HIDE_NPCS) && (m_nKind == kind_normal || m_nKind == kind_dialoger))))
        return;

    // The figure turns half the rest of the way each frame, and at least one step, so that it
    // always ends facing where it goes.
    if (m_nShownDir != m_nDir)
    {
        // There are 64 directions in a ring, and the difference is brought to the shorter way
        // round. From 60 to 4 it is -56, which becomes 8; the figure then passes 0, 2 and 3 and
        // reaches 4 in four frames.
        int nTurn = m_nDir - m_nShownDir;
        if (nTurn >= 33)
            nTurn -= 64;
        else if (nTurn < -32)
            nTurn += 64;
        // The second remainder brings a negative result back into 0..63: from 2 towards 60 the
        // half step is -3, and -1 becomes 63.
        m_nShownDir = ((m_nShownDir + (nTurn / 2 ? nTurn / 2 : nTurn)) % 64 + 64) % 64;
    }
    // Tested after the turn, so a figure hidden by this option keeps following its direction and
    // does not swing round when it is shown again.
    if (IsHiddenByOption())
        return;

    KNpcResDrawInfo info{};
    info.bHideState = IsHidden();
    info.bHeadText = m_szTitle[0] != 0 || m_nTongId != 0;
    info.bFeature = m_nFeatureNpc != 0;
    // The local player keeps the full figure even when the other players are drawn simply.
    const bool bSimple = Option(COPT_SIMPLE_PLAYERS) && m_nKind == kind_player && !bLocal;
    m_Res.Draw(m_nShownDir, m_nActionFrames, m_nActionFrame, !bSimple, info);
    m_Res.DrawSpecialState(GetHeadHeight() + HeadLinesSpace());

    // The hidden and camp tests matter here for the local player alone, since other NPCs that fail
    // them have already returned above.
    if (Option(COPT_TARGET_HIGHLIGHT) && m_nIndex == Player[CLIENT_PLAYER_INDEX].m_nSelectedNpc && !IsHidden() &&
        m_nCurCamp != kUnseenCamp && m_nKind != kind_normal)
        m_Res.DrawPartsHighlighted();
}

// The points of a circle by the midpoint algorithm, each octant mirrored from the first.
void KNpc::PaintAttackRange()
{
    const int nRadius = m_nAttackRadius - kRangeMargin;
    if (nRadius < 0)
        return;
    int cx, cy;
    GetMapPos(&cx, &cy);
    ++cx;
    ++cy;
    // Static to keep the large array off the stack. All NPCs share it, so it must be filled and
    // drawn within one call.
    static KDrawPoint s_Points[kMaxRangePoints];
    int n = 0;
    auto Put = [&n, cx, cy](int dx, int dy) {
        if (n < kMaxRangePoints)
            s_Points[n++] = KDrawPoint{cx + dx, cy + dy, 0, kRangeColor};
    };
    // d tells whether the next point falls inside the circle; if not, y steps down as well. For a
    // radius of 5 the first octant is (0,5), (1,5), (2,5), (3,4), and the loop ends once x passes
    // y.
    for (int x = 0, y = nRadius, d = 1 - nRadius; x <= y; ++x)
    {
        // Where x is 0 or equals y some mirrored points fall together and are drawn twice.
        Put(x, y), Put(-x, y), Put(x, -y), Put(-x, -y);
        Put(y, x), Put(-y, x), Put(y, -x), Put(-y, -x);
        if (d < 0)
            d += 2 * x + 3;
        else
            d += 2 * (x - y--) + 5;
    }
    // The last batch takes what is left: 1200 points go out as 500, 500 and 200.
    for (int i = 0; i < n; i += kPointBatch)
        g_pRepresent->DrawPrimitives(std::min(kPointBatch, n - i), &s_Points[i], DRAW_GENRE_POINT, false);
}

// ---------------------------------------------------------------------------------------------
// Head layer

void KNpc::PaintHead()
{
    if (m_nIndex <= 0 || !g_pRepresent)
        return;
    if (!IsLocalPlayer() && IsHidden())
        return;
    // The option takes away numbers, bubble, bar and stall sign, but the name lines further down
    // do not depend on it.
    const bool bShown = !IsHiddenByOption();
    const int h = GetHeadHeight();
    if (bShown)
        PaintFloatingNumbers(h / 2);
    // PaintChatBubble returns the height unchanged when it draws nothing, and a greater one
    // otherwise, so a difference from h is the sign that a bubble is there.
    const int nAbove = bShown ? PaintChatBubble(h) : h;
    const bool bTarget = m_nIndex == Player[CLIENT_PLAYER_INDEX].m_nSelectedNpc;
    // With the life flag on, four kinds carry a bar. With it off, just the selected ordinary NPC
    // does.
    const bool bLifeBar = bShown && (NpcSet.GetShowLifeFlag() ? m_nKind == kind_normal || m_nKind == kind_player ||
                                                                    m_nKind == kind_partner || m_nKind == kind_hostile
                                                              : bTarget && m_nKind == kind_normal);
    // A bubble takes the place of the names; the stall sign and the life bar stay at the head's
    // own height beneath it.
    if (nAbove != h)
    {
        PaintStallBar(h, h, kChatFontSize, kBlack);
        if (bLifeBar)
            PaintLifeBar(h, true);
        return;
    }
    int nNext = h;
    if (bLifeBar)
    {
        // Forced, because PaintLifeBar by itself refuses ordinary NPCs and the choice has been
        // made above. An unchanged height means no bar was drawn, and then no gap is added.
        nNext = PaintLifeBar(h, true);
        if (nNext != h)
            nNext += 5;
    }
    int nTop = h;
    if (NpcSet.GetShowNameFlag())
        nTop = PaintHeadInfo(nNext, bTarget ? 14 : kChatFontSize, kBlack);
    else if (bTarget)
        PaintHeadInfo(nNext, kChatFontSize, kBlack);
    if (bShown)
        PaintStallBar(nTop, h, kChatFontSize, kBlack);
}

int KNpc::PaintChatBubble(int nHeight)
{
    if ((m_nKind != kind_normal && m_nKind != kind_player && m_nKind != kind_dialoger) || m_nChatLen <= 0 ||
        m_nChatLines <= 0 || !g_pRepresent)
        return nHeight;
    int x, y;
    GetMapPos(&x, &y);
    // Half the font size for each character and half a size to spare: 20 characters give 126.
    const int nWidth = m_nChatWidth * kChatFontSize / 2 + kChatFontSize / 2;
    KTextOutParam param{};
    param.x = x - nWidth / 2;
    param.y = y;
    // The text hangs from its top edge, so its height is the head plus all lines and a gap of 10:
    // two lines start 36 above the head.
    param.z = nHeight + m_nChatLines * kChatLineHeight + 10;
    param.lineLimit = static_cast<std::int16_t>(m_nChatLines);
    param.colour = kWhite;
    param.borderColour = kBlack;
    g_pRepresent->DrawEncodedText(kChatFontSize, &param, m_szChat, m_nChatLen, nWidth);
    return param.z;
}

// Returns the height for the next line, or the height it was given when no bar is drawn. PaintHead
// relies on that difference.
int KNpc::PaintLifeBar(int nHeight, bool bForce)
{
    if (!g_pRepresent || (!bForce && m_nKind != kind_player && m_nKind != kind_partner && m_nKind != kind_hostile) ||
        m_nCurLifeMax <= 0 || (!IsLocalPlayer() && IsHidden()))
        return nHeight;
    // For a large maximum the maximum is divided first: 25,000,000 of 50,000,000 is 25,000,000 /
    // 500,000 = 50. Below the limit the product is taken in 64 bits. Both cut down, so 1 of 300
    // shows as 0.
    long long nPercent = m_nCurLifeMax >= kBigLife ? m_nCurLife / (m_nCurLifeMax / 100)
                                                   : static_cast<long long>(m_nCurLife) * 100 / m_nCurLifeMax;
    const bool bAlive = IsAlive();
    if (!bAlive)
        nPercent = 0;
    // Life above its maximum still draws a full bar and not one that runs past its end.
    if (nPercent > 100)
        nPercent = 100;
    if (nPercent < 0)
        return nHeight;

    std::uint32_t uColor = nPercent >= 50 ? 0x00FF00 : nPercent >= 25 ? 0xFFFF00 : 0xFF0000;
    if (!bAlive)
        uColor = 0xFF0000;
    // The tests from here on overwrite the colour chosen from the percent, and the last one that
    // holds wins, so their order is their rank.
    if ((m_nKind == kind_player || m_nKind == kind_partner) && IsEnemyOfLocalPlayer())
        uColor = 0xE7C200;
    // The index is checked before the player record is read, as an NPC may belong to no player.
    const bool bKilling = m_nPlayerIndex > 0 && m_nPlayerIndex < MAX_PLAYER &&
                          Player[m_nPlayerIndex].m_cPK.m_nEnmityState == 2;
    if (m_btPKFight == 2 || bKilling)
        uColor = 0xEE1289;
    if (m_nPlayerData[2] > 9)
        uColor = 0xFF0042;

    int x, y;
    GetMapPos(&x, &y);
    DrawBar(x, y, nHeight, static_cast<int>(nPercent), uColor);
    if (!m_btSecondBar)
        return nHeight + 5;
    // The second bar keeps the height and moves by map row instead. Its value is already a percent
    // and is capped at 100 so that it stays within the width.
    DrawBar(x, y - kSecondBarOffset, nHeight, std::min<int>(m_btSecondBar, 100), 0xFFFFFF);
    return nHeight + 7;
}

// Draws the lines for the NPC's kind from the given height upwards and returns the height above
// the last, so that further parts can be stacked on it. Other kinds draw nothing and return it
// unchanged.
int KNpc::PaintHeadInfo(int nHeight, int nFontSize, std::uint32_t uBorderColor)
{
    if (!g_pRepresent)
        return nHeight;
    switch (m_nKind)
    {
    case kind_normal:
    case kind_dialoger:
        return PaintNormalNames(nHeight, nFontSize, uBorderColor);
    case kind_player:
        return PaintPlayerNames(nHeight, nFontSize, uBorderColor);
    case kind_hostile:
    {
        int x, y;
        GetMapPos(&x, &y);
        DrawCentred(m_szName, x, y, nHeight, nFontSize, CampColor(m_nCurCamp, false), uBorderColor,
                    m_btDecoration[2] ? kDecorationShift : 0);
        return nHeight + nFontSize + 1;
    }
    default:
        return nHeight;
    }
}

// Ordinary and dialog NPCs: a name "-second" shows the template's name under the second one.
int KNpc::PaintNormalNames(int nHeight, int nFontSize, std::uint32_t uBorderColor)
{
    // This changes the record itself: the second name moves to m_szAltName and the template's name
    // takes its place. Unless that name begins with '-' too, later paintings find nothing to do.
    if (m_szName[0] == '-')
    {
        g_StrCpyLen(m_szAltName, m_szName + 1, sizeof(m_szAltName));
        g_StrCpyLen(m_szName, m_szTemplateName, sizeof(m_szName));
    }
    int x, y;
    GetMapPos(&x, &y);
    const int nStep = nFontSize + 1;
    const bool bNormal = m_nKind == kind_normal;
    char szSecond[80];
    // A copy, so that the escort line below can replace the text without touching the name kept in
    // the record.
    g_StrCpyLen(szSecond, m_szAltName, sizeof(szSecond));
    std::uint32_t uSecondColor = kSecondNameColor;
    // In this sub-world the line with the stars replaces the second name, and m_nCastSpeed
    // supplies the number of stars. An NPC with neither a second name nor a leading space in its
    // name keeps its usual lines.
    if (bNormal && SubWorldId() == kEscortWorld && (m_szAltName[0] || m_szName[0] == ' '))
    {
        snprintf(szSecond, sizeof(szSecond), kEscort.c_str(), m_nCastSpeed);
        uSecondColor = EscortColor(m_nCastSpeed);
    }
    if (!bNormal)
    {
        // A dialog NPC's second name stands one line above its name.
        DrawCentred(m_szName, x, y, nHeight, nFontSize, kWhite, uBorderColor);
        if (!szSecond[0])
            return nHeight + nStep;
        DrawCentred(szSecond, x, y, nHeight + nStep, nFontSize, uSecondColor, uBorderColor);
        return nHeight + 2 * nStep;
    }

    if (szSecond[0])
        DrawCentred(szSecond, x, y, nHeight + kSecondNameLift, nFontSize, uSecondColor, uBorderColor);
    DrawCentred(m_szName, x, y, nHeight, nFontSize, OrdinaryNameColor(m_nCurCamp, m_btNameColor), uBorderColor);
    // Leaves out the icon for the GM camp, for name colours above 2 and for a negative series,
    // which has no icon file.
    if (m_nCurCamp != camp_gm && m_btNameColor <= 2 && m_nSeries >= 0)
    {
        char szIcon[64];
        snprintf(szIcon, sizeof(szIcon), kSeriesIcon, m_nSeries);
        // Half the name's width plus 2 puts the icon just past the right end of the centred name.
        DrawPicture(szIcon, 0, x + nFontSize * TextLength(m_szName) / 4 + 2, y, nHeight + nFontSize);
    }
    // Painting also refreshes the stored distance to the local player, so m_nPlayerDistance is as
    // old as the last time these names were drawn.
    if (const KNpc* pLocal = LocalPlayerNpc())
    {
        int px, py;
        pLocal->GetMapPos(&px, &py);
        m_nPlayerDistance = g_GetDistance(x, y, px, py);
    }
    // At font size 12 this is 13 for a single name and 41 with a second one.
    return nHeight + (szSecond[0] ? kSecondNameLift : 0) + nStep;
}

int KNpc::PaintPlayerNames(int nHeight, int nFontSize, std::uint32_t uBorderColor)
{
    int x, y;
    GetMapPos(&x, &y);
    const int nStep = nFontSize + 1;
    const bool bOther = !IsLocalPlayer();
    // The local player still sees his own name there. For the others the tong line is dropped as
    // well, since it would tell who they are.
    const bool bNameless = bOther && SubWorldId() == kNamelessWorld && m_nCurCamp == 4;
    const char* pszName = bOther && (Option(COPT_PLAIN_PLAYER_NAMES) || bNameless) ? kCitizen.c_str() : m_szName;
    DrawCentred(pszName, x, y, nHeight, nFontSize, CampColor(m_nCurCamp, true), uBorderColor,
                m_btDecoration[2] ? kDecorationShift : 0);
    nHeight += nStep;

    if (m_nTongId && !bNameless)
    {
        char szTong[80];
        // The member's own title goes first, then the name of one of the four ranks; another rank
        // is shown as its number in brackets.
        if (m_szTongTitle[0])
            snprintf(szTong, sizeof(szTong), "%s %s", m_szTongName, m_szTongTitle);
        else if (m_nTongRank >= 0 && m_nTongRank < 4)
            snprintf(szTong, sizeof(szTong), "%s %s", m_szTongName, kTongRank[m_nTongRank].c_str());
        else
            snprintf(szTong, sizeof(szTong), "%s [%d]", m_szTongName, m_nTongRank);
        DrawCentred(szTong, x, y, nHeight, nFontSize, kWhite, uBorderColor);
        nHeight += nStep;
    }
    char szLine[96];
    if (m_szTitle[0])
        g_StrCpyLen(szLine, m_szTitle, sizeof(m_szTitle));
    else if (m_nRank >= 1 && m_nRank <= 9)
        snprintf(szLine, sizeof(szLine), kRankLine.c_str(), m_nRank);
    else
        szLine[0] = 0;
    if (szLine[0])
    {
        DrawCentred(szLine, x, y, nHeight, nFontSize, kTitleColor, uBorderColor);
        nHeight += nStep;
    }
    const int nTarget = m_nTargetIndex;
    // The slot must still hold the NPC it is numbered for; a mismatch means the target index no
    // longer names a live record, and no line is drawn.
    if (!bOther && Option(COPT_ATTACK_RANGE) && nTarget > 0 && nTarget < MAX_NPC && Npc[nTarget].m_nIndex == nTarget)
    {
        int tx, ty;
        Npc[nTarget].GetMapPos(&tx, &ty);
        // Each pattern lasts two loop counts, so the arrows run through once in twelve.
        const int nPattern = GameLoop() / 2 % 6;
        snprintf(szLine, sizeof(szLine), kTargetLine[nPattern], Npc[nTarget].m_szName, g_GetDistance(x, y, tx, ty));
        DrawCentred(szLine, x, y, nHeight, nFontSize, kTargetLineColor, uBorderColor);
        nHeight += nStep;
    }
    return nHeight;
}

void KNpc::PaintStallBar(int nTop, int /*nHeight*/, int nFontSize, std::uint32_t uBorderColor)
{
    if (m_nKind != kind_player || !g_pRepresent)
        return;
    int x, y;
    GetMapPos(&x, &y);
    if (m_bStall)
    {
        // The sign: a middle piece repeated under the name, closed by its two end pieces.
        const int nWidth = nFontSize * TextLength(m_szName) / 2 + 10;
        KImageInfo middle{}, left{};
        g_pRepresent->GetImageInfo(kStallMiddle, &middle, IMAGE_TYPE_SPRITE);
        g_pRepresent->GetImageInfo(kStallLeft, &left, IMAGE_TYPE_SPRITE);
        // Without a known width one piece is taken to cover the whole sign, which also keeps the
        // division below from dividing by zero.
        const int nPiece = middle.width > 0 ? middle.width : nWidth;
        // Rounded up so that the sign is never narrower than the name needs: a width of 100 with
        // pieces of 32 takes 4 pieces, 128 in all, starting 64 left of x.
        const int nPieces = (nWidth + nPiece - 1) / nPiece;
        const int nLeft = x - nPieces * nPiece / 2;
        const int z = nTop + nFontSize + 4;
        // One left end, up to 64 middle pieces and one right end. The loop stops at 65 so that the
        // right end still has its slot.
        KDrawPicture pieces[2 + 64];
        int n = 0;
        SetPicture(pieces[n++], kStallLeft, 0, nLeft - left.width, y, z, kBlack, 0);
        for (int i = 0; i < nPieces && n < 65; ++i)
            SetPicture(pieces[n++], kStallMiddle, 0, nLeft + i * nPiece, y, z, kBlack, 0);
        SetPicture(pieces[n++], kStallRight, 0, nLeft + nPieces * nPiece, y, z, kBlack, 0);
        g_pRepresent->DrawPrimitives(n, pieces, DRAW_GENRE_PICTURE, false);
        DrawCentred(m_szName, x, y, nTop, nFontSize, kStallColor, uBorderColor);
    }
    // The values 0 and 100 and above mean that nothing is being gathered.
    if (m_btGatherPercent >= 1 && m_btGatherPercent <= 99)
    {
        // The display runs against the stored value: 30 shows as 70%, and the fill is 70 * 130 /
        // 100 = 91, made even as frame 90.
        const int nLeftPercent = 100 - m_btGatherPercent;
        // The fill's frames come in pairs: the even one below the fill's share of 130.
        const int nFill = nLeftPercent * 130 / 100 & ~1;
        DrawPicture(kGatherBar, 0, x + 80, y + 550, 0);
        DrawPicture(kGatherFill, nFill, x + 80, y + 550, 0);
        char szText[64];
        snprintf(szText, sizeof(szText), "%d%%", nLeftPercent);
        g_pRepresent->DrawText(kChatFontSize, szText, -1, x - 2, y + 228, kStallColor, 0, 10, uBorderColor);
        // Four states of ten loop counts each: one, two and three dots, then none.
        const int nDots = GameLoop() % 40 / 10;
        static const char* const kDots[4] = {" .", " ..", " ...", ""};
        snprintf(szText, sizeof(szText), "%s%s", kGathering.c_str(), kDots[nDots]);
        g_pRepresent->DrawText(kChatFontSize, szText, -1, x - 42, y + 200, kStallColor, 0, 10, uBorderColor);
    }
    // The banner stands over the local player's own figure, drawn once, with its own line.
    const KPlayerPK& pk = Player[CLIENT_PLAYER_INDEX].m_cPK;
    if (IsLocalPlayer() && pk.m_szEnmityName[0])
    {
        char szName[sizeof(pk.m_szEnmityName) + 1];
        g_StrCpyLen(szName, pk.m_szEnmityName, sizeof(szName));
        char szText[128];
        snprintf(szText, sizeof(szText), kVendetta.c_str(), szName);
        g_pRepresent->DrawText(kChatFontSize, szText, -1, x - 95, y - 300, kVendettaColor, 0, 0, uBorderColor);
        DrawPicture(kVendettaIcon, 0, x - 120, y - 320, 0);
    }
    const KAutoPlay& autoPlay = Player[CLIENT_PLAYER_INDEX].m_cAutoPlay;
    // The sign runs through ten frames, each held for two loop counts, while the switch is on and
    // the work is not paused.
    if (IsLocalPlayer() && autoPlay.Value(APS_SWITCH) && !autoPlay.m_Work.bPaused)
        DrawPicture(kAutoFightSign, GameLoop() / 2 % 10, x, y, 200);
}

// ---------------------------------------------------------------------------------------------
// Chat bubble

bool KNpc::SetChatBubble(const char* pszName, const char* pszText, int nLength, bool bEncode)
{
    if (!pszText || nLength <= 0)
        return false;
    unsigned char buffer[kChatInputLimit];
    int n = 0;
    // A leading tab asks for the text without a speaker. It is not shown itself, and a tab alone
    // sets no bubble.
    if (pszText[0] == '\t')
    {
        ++pszText;
        if (--nLength <= 0)
            return false;
    }
    else
    {
        // The speaker in yellow, then the text in its own colours.
        const unsigned char kSpeaker[] = {TEC_COLOR, 0xFF, 0xFF, 0x00};
        std::memcpy(buffer, kSpeaker, sizeof(kSpeaker));
        n = sizeof(kSpeaker);
        // At most 32 bytes of the name are taken, so with the colour code, the colon and the
        // restore code the prefix stays within 38 bytes.
        const int nName = pszName ? static_cast<int>(strnlen(pszName, kChatPrefixName)) : 0;
        std::memcpy(buffer + n, pszName, nName);
        n += nName;
        buffer[n++] = ':';
        buffer[n++] = TEC_COLOR_RESTORE;
    }
    // The text gets what the prefix has left of the buffer; anything longer is cut.
    const int nText = std::min(nLength, kChatInputLimit - n);
    std::memcpy(buffer + n, pszText, nText);
    if (bEncode)
    {
        int nPlain = 0;
        // Encodes in place behind the prefix, and the length it returns, not the original one,
        // moves the end on.
        n += TEncodeText(buffer + n, nText, &nPlain);
    }
    else
        n += nText;

    const bool bPlayer = m_nKind == kind_player;
    // Goes in as the room in m_szChat, less one byte for the closing zero, and comes back as the
    // length of the trimmed text.
    int nSize = sizeof(m_szChat) - 1;
    TGetLimitLenEncodedString(buffer, n, kChatFontSize, kChatLineWidth, m_szChat, &nSize,
                              bPlayer ? kChatPlayerLines : kChatNpcLines, 0);
    // A length that cannot be right becomes an empty bubble, which PaintChatBubble then skips.
    if (nSize < 0 || nSize >= static_cast<int>(sizeof(m_szChat)))
        nSize = 0;
    m_szChat[nSize] = 0;
    m_nChatLen = nSize;
    // Counted on the trimmed text, since the painting takes its height from this count and its
    // width from m_nChatWidth.
    m_nChatLines = TGetEncodedTextLineCount(reinterpret_cast<unsigned char*>(m_szChat), nSize, kChatLineWidth,
                                            &m_nChatWidth, kChatFontSize, 0, 0, 0);
    if (bPlayer && m_nChatLines > 1)
        m_nChatLines = kChatPlayerLines;
    m_dwChatTime = g_GetFrameTime();
    return true;
}

void KNpc::ClearChatBubble()
{
    // The text itself may stay: a zero length is enough to keep PaintChatBubble and HeadLinesSpace
    // from using it.
    m_nChatLen = 0;
    m_nChatLines = 0;
    m_nChatWidth = 0;
    m_dwChatTime = 0;
}

// ---------------------------------------------------------------------------------------------
// Floating numbers

void KNpc::AddFloatingNumber(int nValue, int nKind)
{
    // Here m_nKind is the kind of NPC and nKind the kind of number. The bounds on nKind protect
    // the sprite table, and a value below 1 is not worth showing.
    if (IsHiddenByOption() || m_nKind >= kind_partner || nKind < 0 || nKind > 11 || nValue < 1 ||
        nValue > kFloatMaxValue)
        return;
    if (Option(COPT_BATCHED_NUMBERS) && Option(COPT_STYLED_NUMBERS) && nKind < NPC_FLOAT_BATCH_KINDS)
    {
        // Counts 0 to 17 of the cycle add to buffer 0 and 18 to 35 to buffer 1, so one buffer
        // gathers while the other has been shown.
        const int nBuffer = GameLoop() % kFloatBatchCycle < kFloatBatchCycle / 2 ? 0 : 1;
        int& nSum = m_FloatNum.anBatch[nBuffer][nKind];
        // The sum is taken in 64 bits. If 600,000,000 is waiting and 500,000,000 comes, the first
        // is shown at once and the second starts a new sum.
        if (static_cast<long long>(nSum) + nValue > kFloatMaxValue)
        {
            ShowFloatingNumber(nSum, nKind);
            nSum = 0;
        }
        nSum += nValue;
        return;
    }
    ShowFloatingNumber(nValue, nKind);
}

// The newest number takes the slot nearest its end; every other one hurries on meanwhile, damage,
// yellow numbers and kind 6 the fastest.
void KNpc::ShowFloatingNumber(int nValue, int nKind)
{
    KNpcFloatNumber* slots = m_FloatNum.Slot;
    for (int i = 0; i < NPC_FLOAT_NUMBERS; ++i)
    {
        const int nOld = slots[i].nKind;
        slots[i].nFrames = std::max(0, slots[i].nFrames - (nOld == 0 || nOld == 1 || nOld == 6 ? 6 : 2));
    }
    // The search runs downwards with a strict comparison, so among equal slots the last one is
    // taken. If all are still running, the one nearest its end is lost.
    int nLeast = NPC_FLOAT_NUMBERS - 1;
    for (int i = NPC_FLOAT_NUMBERS - 2; i >= 0; --i)
        if (slots[i].nFrames < slots[nLeast].nFrames)
            nLeast = i;
    slots[nLeast] = KNpcFloatNumber{kFloatFrames, nValue, nKind, m_FloatNum.nVariantCounter};
    m_FloatNum.nVariantCounter = (m_FloatNum.nVariantCounter + 1) % kFloatVariants;
    // Longest remaining first, so the newest number leads. The painting goes through the slots in
    // this order, and when sprites run short it is the oldest numbers that lose theirs.
    std::stable_sort(slots, slots + NPC_FLOAT_NUMBERS,
                     [](const KNpcFloatNumber& a, const KNpcFloatNumber& b) { return a.nFrames > b.nFrames; });
}

// Shows the sum of each kind as one number and empties the buffer for its next half cycle.
void KNpc::ShowFloatingBatch(int nBuffer)
{
    for (int nKind = 0; nKind < NPC_FLOAT_BATCH_KINDS; ++nKind)
    {
        int& nSum = m_FloatNum.anBatch[nBuffer][nKind];
        if (nSum > 0)
            ShowFloatingNumber(nSum, nKind);
        nSum = 0;
    }
}

// Writes at most nRoom sprites and returns how many, so that the caller can append the next number
// behind them.
int KNpc::AddFloatingDigits(KDrawPicture* pOut, int nRoom, const KNpcFloatNumber& number, int nHeight) const
{
    int x, y;
    GetMapPos(&x, &y);
    const int nAge = kFloatFrames - number.nFrames;
    // Full strength down to 51 frames left, then five less each frame: 250 at 50, 50 at 10.
    const std::uint32_t uAlpha = number.nFrames > 50 ? 255 : number.nFrames * 5;
    // The drift is complete at age 10. For variant 0 at age 3 it is 7 * -56 / 14 = -28, half the
    // way.
    x += (nAge < 10 ? nAge + 4 : 14) * kFloatPathOffset[number.nVariant % kFloatVariants] / 14;
    // The rise speeds up to 30 at age 11, then goes on evenly: 36 at age 12 and two more each
    // frame. The variant adds 0, 12 or 24 so that neighbours do not stand level.
    y -= number.nVariant % 3 * 12 + (nAge > 11 ? 2 * nAge + 12 : nAge * nAge / 4) + nHeight + 112;
    // This shrinks by two a frame and so cancels the even rise: from age 12 on the two add up to
    // 192, and the number hangs still while it fades.
    if (number.nKind == 6)
        y -= 2 * number.nFrames;

    const KFloatSprite& sprite = kFloatSprites[number.nKind];
    char szDigits[16];
    const int nDigits = std::min(kFloatMaxDigits, snprintf(szDigits, sizeof(szDigits), "%d", number.nValue));
    // The place of the first digit's centre: three digits with an advance of 16 start at x - 16
    // and end at x + 16.
    const int nFirst = x - (nDigits - 1) * sprite.nAdvance / 2;
    const std::uint32_t uColor = uAlpha << 24 | 0xFFFFFF;
    int n = 0;
    auto Put = [&](int nFrame, int nX) {
        if (n < nRoom)
            SetPicture(pOut[n++], sprite.pszFile, nFrame, nX, y, 0, uColor, PICTURE_FLAG_CENTRE);
    };
    if (number.nKind >= 6 && number.nKind <= 10)
    {
        // The label stands left of the digits, and the gap depends on the kind because the labels
        // are not spaced alike.
        const int nGap = number.nKind == 9 ? 30 : number.nKind == 10 ? 60 : number.nKind == 6 ? sprite.nAdvance : 20;
        Put(kLabelFrame, nFirst - nGap);
    }
    for (int i = 0; i < nDigits; ++i)
        Put(szDigits[i] - '0', nFirst + i * sprite.nAdvance);
    // Kind 6 has a second label after the digits; kind 11 has its single label there instead of in
    // front.
    if (number.nKind == 6)
        Put(kLabelFrame + 1, nFirst + nDigits * sprite.nAdvance);
    else if (number.nKind == 11)
        Put(kLabelFrame, nFirst + nDigits * sprite.nAdvance);
    return n;
}

void KNpc::PaintFloatingNumbers(int nHeight)
{
    if (!g_pRepresent)
        return;
    int x, y;
    GetMapPos(&x, &y);
    if (!Option(COPT_STYLED_NUMBERS))
    {
        for (KNpcFloatNumber& number : m_FloatNum.Slot)
        {
            // The plain style shows kind 0 alone. The other kinds keep their frames until a newer
            // number hurries them on.
            if (number.nKind != 0 || number.nFrames <= 0)
                continue;
            char szText[16];
            const int nLength = snprintf(szText, sizeof(szText), "%d", number.nValue);
            g_pRepresent->DrawText(kFloatPlainFont, szText, -1, x - 4 * nLength, y, 0xFF0000, 0,
                                   nHeight - number.nFrames + kFloatFrames, kBlack);
            // The count falls by painting, and the text climbs by one for each frame lost.
            --number.nFrames;
        }
        return;
    }
    if (Option(COPT_BATCHED_NUMBERS))
    {
        // A buffer is shown at the last count of its half, 17 or 35, just before AddFloatingNumber
        // turns to the other one.
        const int nPhase = GameLoop() % kFloatBatchCycle;
        if (nPhase == kFloatBatchCycle / 2 - 1)
            ShowFloatingBatch(0);
        else if (nPhase == kFloatBatchCycle - 1)
            ShowFloatingBatch(1);
    }
    KDrawPicture sprites[kFloatMaxSprites];
    int n = 0;
    for (KNpcFloatNumber& number : m_FloatNum.Slot)
    {
        // Tested before the count goes down, so a number that is drawn has at least one frame left
        // and its age starts at 1.
        if (number.nFrames <= 1 || number.nValue <= 0)
            continue;
        --number.nFrames;
        n += AddFloatingDigits(sprites + n, kFloatMaxSprites - n, number, nHeight);
    }
    if (n > 0)
        g_pRepresent->DrawPrimitives(n, sprites, DRAW_GENRE_PICTURE, false);
}
