/*
 * Tests the object set, which reads the object tables, hands out slots of the global Object table,
 * makes objects from templates or from a region's object file, and finds them by id, name or
 * screen point. A test that needs other tables writes them and calls g_ObjSet.Init again, since
 * the set reads its files there. New objects go to the front of the used list, which decides a
 * search where several objects match. PickRay adds a camera for the screen searches, and
 * GeneratedObjects checks the tables of the generated game folder.
 */
#include <cstring>
#include <string>

#include "FencedBuffer.h"
#include "GameFolder.h"
#include "KPakFile.h"
#include "OutputCapture.h"
#include "ObjectFixture.h"

namespace
{
class ObjSet : public ObjectTest
{
};

TEST_F(ObjSet, InitNeedsBothTablesAndHandsOutSlotOneFirst)
{
    OutputCapture out(1);
    EXPECT_EQ(g_ObjSet.Init(), 1);
    EXPECT_NE(out.Text().find("Init KObjSet\n"), std::string::npos);
    EXPECT_EQ(Add(T_TREE), 1);
    EXPECT_EQ(Add(T_TREE), 2);
    EXPECT_EQ(Add(T_TREE), 3);
    // A freed slot goes to the front of the free ones: 2 is handed out again before 4, which was
    // not used yet.
    Drop(2);
    EXPECT_EQ(g_ObjSet.GetFirstFree(), 2);
    EXPECT_EQ(Add(T_TREE), 2);

    // The money table alone is missing at first, and that is enough for Init to fail although the
    // templates are still there.
    RemoveGameFile("\\settings\\obj\\MoneyObj.txt");
    EXPECT_EQ(g_ObjSet.Init(), 0);
    RemoveGameFile("\\settings\\obj\\ObjData.txt");
    EXPECT_EQ(g_ObjSet.Init(), 0);
    EXPECT_EQ(Add(T_TREE), -1) << "without the table no template is valid";
}

// The object's kind comes from four bytes: Itemised begins with Item and gets 3, while Boxy is not
// Box with its ending zero and falls back to 0. GetTemplateKind compares the whole text and gives
// -1 for both.
TEST_F(ObjSet, KindsFromTheFirstFourBytesAndByFullName)
{
    struct Case
    {
        const char* text;
        int kind;          // by the first four bytes
        int fullNameKind;  // by the whole text
    };
    const Case cases[] = {
        {"MapObj", 0, 0},   {"Body", 1, 1},     {"Box", 2, 2},           {"Boxy", 0, -1},   {"Item", 3, 3},
        {"Itemised", 3, -1}, {"Money", 4, 4},   {"LoopSound", 5, 5},     {"RandSound", 6, 6}, {"Light", 7, 7},
        {"Door", 8, 8},     {"Trap", 9, 9},     {"Prop", 10, 10},        {"Obstacle", 11, 11}, {"Bo", 0, -1},
        {"", 0, -1},        {"map", 0, -1},
    };
    std::map<int, ObjRow> templates;
    int t = 1;
    for (const Case& c : cases)
        templates[t++] = Template("x", c.text);
    WriteTemplates(templates);
    ASSERT_EQ(g_ObjSet.Init(), 1);
    t = 1;
    for (const Case& c : cases)
    {
        const int index = Add(t);
        ASSERT_GT(index, 0) << c.text;
        EXPECT_EQ(Object[index].GetKind(), c.kind) << c.text;
        EXPECT_EQ(g_ObjSet.GetTemplateKind(t), c.fullNameKind) << c.text;
        ++t;
    }
    // Template numbers start at 1, so 0 lies before the first; after the loop t is 18, one past
    // the last of the 17 cases.
    EXPECT_EQ(g_ObjSet.GetTemplateKind(0), -1);
    EXPECT_EQ(g_ObjSet.GetTemplateKind(t), -1);

    // The answer is not a plain yes or no: it is 1 for kinds 0, 1, 5, 6 and 7, -1 for kind 11 and
    // 0 for the others listed.
    const int clientKinds[][2] = {{-1, 0}, {0, 1}, {1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 1},
                                  {6, 1},  {7, 1}, {8, 0}, {9, 0}, {10, 0}, {11, -1}};
    for (const auto& c : clientKinds)
        EXPECT_EQ(KObjSet::IsClientKind(c[0]), c[1]) << "kind " << c[0];
}

// Bodies and the move marker have fixed lives. The item shows the ordinary case, where life, name,
// height and both sprites come from its row.
TEST_F(ObjSet, TemplateLivesAndValues)
{
    const int body = Add(T_BODY);
    EXPECT_EQ(Object[body].m_nLife, 54) << "a body lives 54 frames whatever the table says";
    const int marker = Add(T_MARKER);
    EXPECT_EQ(Object[marker].m_nLife, 19) << "the move marker lives 19 frames";
    const int item = Add(T_ITEM);
    const KObj& obj = Object[item];
    EXPECT_EQ(obj.m_nLife, 100);
    EXPECT_EQ(obj.m_nDataID, T_ITEM);
    EXPECT_STREQ(obj.m_szName, "Sword");
    EXPECT_EQ(obj.m_nHeight, 30);
    EXPECT_STREQ(obj.m_cImage.m_szName, "\\spr\\obj\\item.spr");
    EXPECT_EQ(obj.m_cImage.m_nTotalFrame, 4);
    EXPECT_STREQ(obj.m_cSecondImage.m_szName, "\\spr\\obj\\drop.spr");
    EXPECT_EQ(obj.m_cSecondImage.m_nTotalFrame, 6);
    EXPECT_EQ(obj.m_cSecondImage.m_dwInterval, 8u) << "the second sprite takes the first's interval";
    EXPECT_EQ(obj.m_dwNameColor, 0xFFFFFFu);
    EXPECT_EQ(Object[Add(T_HIDDEN)].m_bHidden, 1);
}

TEST_F(ObjSet, FourDirectionSpritesSetTheDirection)
{
    auto templates = StandardTemplates();
    templates[T_TREE] = Template("Flag", "MapObj", "\\spr\\obj\\flag.spr", 2, 4, 8);
    // The column counts quarter turns of 16 units, so 3 becomes direction 48. With two frames for
    // a direction the sprite starts at frame 3 * 2 = 6.
    templates[T_TREE][25] = "3";   // facing right
    WriteTemplates(templates);
    ASSERT_EQ(g_ObjSet.Init(), 1);
    const int flag = Add(T_TREE);
    EXPECT_EQ(Object[flag].m_nDir, 48);
    EXPECT_EQ(Object[flag].m_cImage.m_nCurDir, 3);
    EXPECT_EQ(Object[flag].m_cImage.m_nCurFrame, 6);
    // Direction 16 replaces the template's 48. It is quarter 1, and both sprites have to turn with
    // it.
    const int turned = g_ObjSet.AddClientObject(0, T_TREE, -1, 16, 0, kCentreX, kCentreY, KClientObjInfo{});
    EXPECT_EQ(Object[turned].m_nDir, 16);
    EXPECT_EQ(Object[turned].m_cImage.m_nCurDir, 1);
    EXPECT_EQ(Object[turned].m_cSecondImage.m_nCurDir, 1);
    // A direction of -1 leaves the template's own, and the frame passed, 5, is used in place of
    // the 6 that direction starts at.
    const int framed = g_ObjSet.AddClientObject(0, T_TREE, -1, -1, 5, kCentreX, kCentreY, KClientObjInfo{});
    EXPECT_EQ(Object[framed].m_cImage.m_nCurFrame, 5);
}

TEST_F(ObjSet, RefusedTemplatesPlacesAndAFullTable)
{
    EXPECT_EQ(g_ObjSet.AddFromTemplate(0, 0, 0, 4, 1, 1, 0, 0), -1);
    EXPECT_EQ(g_ObjSet.AddFromTemplate(T_MARKER + 1, 0, 0, 4, 1, 1, 0, 0), -1);
    EXPECT_EQ(g_ObjSet.AddFromTemplate(T_TREE, 0, 1, 4, 1, 1, 0, 0), -1) << "only sub-world 0";
    EXPECT_EQ(g_ObjSet.AddFromTemplate(T_TREE, 0, 0, -1, 1, 1, 0, 0), -1);
    EXPECT_EQ(g_ObjSet.AddFromTemplate(T_TREE, 0, 0, MAX_REGION, 1, 1, 0, 0), -1);
    EXPECT_EQ(Add(T_TREE, 9 * 512, kCentreY), -1) << "a point left of the window";
    EXPECT_EQ(Add(T_TREE, kCentreX, 24 * 1024), -1) << "a point below the window";

    // AddFromTemplate fills a slot and notes the region's id, but does not put the object in the
    // region's list. The 7 ends up as its first value.
    const int placed = g_ObjSet.AddFromTemplate(T_TREE, 7, 0, 4, 3, 5, 1024, 2048);
    ASSERT_EQ(placed, 1);
    EXPECT_EQ(Object[placed].m_nValue[0], 7);
    EXPECT_EQ(Object[placed].m_nRegionId, SubWorld[0].m_Region[4].m_RegionID);
    EXPECT_TRUE(SubWorld[0].m_Region[4].m_ObjList.IsEmpty()) << "not linked before AddClientObject";
    // Slot 1 holds the object above and slot 0 is not handed out, so 2 to MAX_OBJECT - 1 are left.
    for (int i = 2; i < MAX_OBJECT; ++i)
        ASSERT_EQ(Add(T_TREE), i);
    EXPECT_EQ(Add(T_TREE), -1) << "255 objects fill the table";
}

TEST_F(ObjSet, TheServersRecordFillsTheObject)
{
    KClientObjInfo info{};
    info.nValue1 = 11;
    info.nValue2 = 12;
    info.nValue3 = 13;
    info.nValue4 = 14;
    info.nValue5 = 15;
    info.nValue6 = 2;
    info.nValue7 = 17;
    info.nValue8 = 18;
    info.bExtraFlag = 1;
    info.bSecondSprite = 1;
    std::strcpy(info.szName, "Blade");
    // The arguments after the template are state 0, direction -1 and frame 3. The frame has to
    // reach the falling sprite as well as the first one.
    const int item = g_ObjSet.AddClientObject(4321, T_ITEM, 0, -1, 3, kCentreX, kCentreY, info);
    ASSERT_GT(item, 0);
    const KObj& obj = Object[item];
    EXPECT_EQ(obj.m_nID, 4321);
    const int values[8] = {11, 12, 13, 14, 15, 2, 17, 18};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(obj.m_nValue[i], values[i]) << "value " << i + 1;
    EXPECT_EQ(obj.m_bExtraFlag, 1);
    EXPECT_STREQ(obj.m_szName, "Blade");
    EXPECT_EQ(obj.m_nSecondState, Obj_Second_Falling);
    EXPECT_EQ(obj.m_cSecondImage.m_nCurFrame, 3);
    EXPECT_EQ(obj.m_cImage.m_nCurFrame, 3);
    EXPECT_EQ(obj.m_nRegionIdx, SubWorld[0].m_nFocusRegion);
    EXPECT_NE(SubWorld[0].m_Region[obj.m_nRegionIdx].FindObjNode(item), nullptr);

    KClientObjInfo plain{};
    plain.bSecondSprite = 1;
    EXPECT_EQ(Object[g_ObjSet.AddClientObject(-5, T_MONEY, 0, -1, 0, kCentreX, kCentreY, plain)].m_nSecondState,
              Obj_Second_None)
        << "only items have a falling sprite";
    // A negative id is stored as 0.
    EXPECT_EQ(Object[g_ObjSet.AddClientObject(-5, T_MONEY, 0, -1, 0, kCentreX, kCentreY, plain)].m_nID, 0);
    EXPECT_STREQ(Object[Add(T_ITEM)].m_szName, "Sword") << "an empty name keeps the template's";
}

TEST_F(ObjSet, NameColoursFromTheTableAndValueSix)
{
    // Colour i has A=1, R=i, G=2 and B=3, packed with A in the highest byte: colour 15 is
    // 0x010F0203. Twenty sections are written to go past the limit of 16.
    std::string ini = "[List]\r\nCount=20\r\n";
    for (int i = 0; i < 20; ++i)
        ini += "[" + std::to_string(i) + "]\r\nA=1\r\nR=" + std::to_string(i) + "\r\nG=2\r\nB=3\r\n";
    WriteGameFile("\\settings\\obj\\ObjNameColor.ini", ini + "[3]\r\nR=9\r\n");
    ASSERT_EQ(g_ObjSet.Init(), 1);
    EXPECT_EQ(g_ObjSet.GetNameColor(0), 0x01000203u);
    EXPECT_EQ(g_ObjSet.GetNameColor(15), 0x010F0203u) << "Count 20 reads 16 colours";
    EXPECT_EQ(g_ObjSet.GetNameColor(16), 0x01000203u) << "beyond 15 colour 0";
    // Value 6 of the record is the number of the name colour. 5 picks its own colour, while 16 and
    // -1 are out of range and take colour 0.
    for (const auto& [value, colour] : std::map<int, std::uint32_t>{{5, 0x01050203u}, {16, 0x01000203u}, {-1, 0x01000203u}})
    {
        KClientObjInfo info{};
        info.nValue6 = value;
        EXPECT_EQ(Object[Add(T_ITEM, kCentreX, kCentreY, -1, info)].m_dwNameColor, colour) << "value 6 = " << value;
    }

    // Section 1 is within the count but absent, so its keys read as 0 and the colour is 0. Colour
    // 2 is beyond the count and stays white.
    WriteGameFile("\\settings\\obj\\ObjNameColor.ini", "[List]\r\nCount=2\r\n[0]\r\nR=255\r\n");
    ASSERT_EQ(g_ObjSet.Init(), 1);
    EXPECT_EQ(g_ObjSet.GetNameColor(0), 0x00FF0000u) << "missing keys are 0";
    EXPECT_EQ(g_ObjSet.GetNameColor(1), 0u);
    EXPECT_EQ(g_ObjSet.GetNameColor(2), 0xFFFFFFu) << "colours beyond the count are white";
    RemoveGameFile("\\settings\\obj\\ObjNameColor.ini");
    ASSERT_EQ(g_ObjSet.Init(), 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(g_ObjSet.GetNameColor(i), 0xFFFFFFu) << "without the file every colour is white";
}

TEST_F(ObjSet, FindsServerAndClientIdsAboveNineHundredNinetyNine)
{
    const int low = Add(T_ITEM, kCentreX, kCentreY, -1, KClientObjInfo{}, 999);
    const int first = Add(T_ITEM, kCentreX, kCentreY, -1, KClientObjInfo{}, 1000);
    const int second = Add(T_ITEM, kCentreX, kCentreY, -1, KClientObjInfo{}, 1000);
    EXPECT_GT(low, 0);
    EXPECT_EQ(g_ObjSet.FindObjectById(999), 0) << "ids below 1000 are never found";
    EXPECT_EQ(g_ObjSet.FindObjectById(1000), second) << "the newest is first in the used list";
    Drop(second);
    EXPECT_EQ(g_ObjSet.FindObjectById(1000), first);
    EXPECT_EQ(g_ObjSet.FindObjectById(1001), 0);
    // The object with id 999 is a Sword too, so the name search has no limit on ids to tell them
    // apart; the later one stands first in the used list and is found.
    EXPECT_EQ(g_ObjSet.FindObjectByName("Sword"), first);
    // The counter begins at 1000, the lowest id that FindObjectById finds.
    EXPECT_EQ(g_ObjSet.NextClientId(), 1000);
    EXPECT_EQ(g_ObjSet.NextClientId(), 1001);
}

// The tree is of kind 0, a client kind, and goes. The item is of kind 3, which belongs to the
// server, so the same call leaves it alone.
TEST_F(ObjSet, ClientObjectsAreRemovedOnlyByTheirKind)
{
    const int tree = Add(T_TREE);
    const int item = Add(T_ITEM);
    g_ObjSet.RemoveClientObj(item);
    g_ObjSet.RemoveClientObj(tree);
    EXPECT_TRUE(Alive(item));
    EXPECT_FALSE(Alive(tree));
}

// The object under a screen point, through the recording renderer's projection: the camera at
// the player, so the screen centre shows the player's foot point.
class PickRay : public ObjSet
{
protected:
    void SetUp() override
    {
        ObjSet::SetUp();
        m_Renderer.SetCamera(kCentreX, kCentreY, 0);
    }

    // The screen point of a map point on the ground.
    static void Screen(int x, int y, int* pX, int* pY)
    {
        *pX = x - kCentreX + 400;
        *pY = (y - kCentreY) / 2 + 300;
    }
};

TEST_F(PickRay, TheObjectNearestToTheRayWins)
{
    const int nearer = Add(T_ITEM, kCentreX + 10, kCentreY);
    const int farther = Add(T_ITEM, kCentreX - 20, kCentreY);
    // The tree stands right under the first click, at distance 0, and would win if its kind could
    // be picked.
    Add(T_TREE, kCentreX, kCentreY);   // not pickable
    EXPECT_EQ(g_ObjSet.SearchObjectAt(400, 300, 100), nearer);
    EXPECT_EQ(g_ObjSet.SearchObjectAt(400 - 20, 300, 100), farther);
    EXPECT_EQ(g_ObjSet.SearchObjectAt(400 + 10, 300, 5), nearer);
    // The nearest item is exactly 10 away: an object at the limit itself is already too far.
    EXPECT_EQ(g_ObjSet.SearchObjectAt(400, 300, 10), 0) << "no object nearer than the limit";
    EXPECT_EQ(g_ObjSet.SearchObjectAt(400 + 200, 300, 100), 0);
}

// Both objects lie 10 from the click. A later one has to be strictly closer to replace the best so
// far, so the first one met stays.
TEST_F(PickRay, AtEqualDistanceTheFirstInTheUsedListWins)
{
    const int older = Add(T_MONEY, kCentreX - 10, kCentreY);
    const int newer = Add(T_MONEY, kCentreX + 10, kCentreY);
    EXPECT_EQ(g_ObjSet.SearchObjectAt(400, 300, 100), newer) << "new slots go to the front of the used list";
    Drop(newer);
    EXPECT_EQ(g_ObjSet.SearchObjectAt(400, 300, 100), older);
}

TEST_F(PickRay, TheClickLiesWithinThePickHeightAboveTheFoot)
{
    const int item = Add(T_ITEM, kCentreX, kCentreY);   // pick height 30
    int x, y;
    struct Case
    {
        int dy;   // map pixels of the click's ground point from the foot
        bool picked;
    };
    // A dy of -70 is 35 screen pixels above the foot, y 265, and hits; -72 gives y 264 and misses,
    // and 2 gives y 301, below the foot, and misses. The values are even because Screen divides by
    // 2 and would round an odd one.
    for (const Case& c : {Case{0, true}, Case{-70, true}, Case{-72, false}, Case{2, false}})
    {
        Screen(kCentreX, kCentreY + c.dy, &x, &y);
        EXPECT_EQ(g_ObjSet.SearchObjectAt(x, y, 100), c.picked ? item : 0) << "dy " << c.dy;
    }
}

TEST_F(PickRay, PickableKindsOnly)
{
    const std::map<int, bool> kinds = {{T_BOX, true},   {T_ITEM, true},  {T_MONEY, true}, {T_DOOR, true},
                                       {T_PROP, true},  {T_BODY, false}, {T_TREE, false}, {T_OBSTACLE, false},
                                       {T_LIGHT, false}};
    for (const auto& [templateId, pickable] : kinds)
    {
        const int index = Add(templateId);
        EXPECT_EQ(g_ObjSet.SearchObjectAt(400, 300, 100), pickable ? index : 0) << "template " << templateId;
        // The objects share one point, so each has to go before the next is added, or a pickable
        // one left behind would answer for a kind that is not.
        Drop(index);
    }
}

TEST_F(PickRay, ARayWithoutHeightFindsNothing)
{
    // A projection in which the ray's two ends share their map y cannot tell where it passes.
    Add(T_ITEM, kCentreX, kCentreY);
    m_Renderer.SetFlatProjection(true);
    EXPECT_EQ(g_ObjSet.SearchObjectAt(400, 300, 100), 0);
}

// An object file of records (template, state, x, y, direction, name).
struct FileObj
{
    std::uint32_t templateId;
    std::int16_t state;
    int x, y;
    std::int8_t dir;
    std::string name;
};

// Builds the bytes of an object file: a 12-byte header that starts with the count, then for each
// object a 24-byte record followed by its name without an ending zero. The template is at byte 0,
// the state at 4, x at 8, y at 12, the direction at 20 and the name length at 22; the other bytes
// stay 0. The count is passed apart from the list, so a test can claim more objects than there
// are.
std::string ObjFile(const std::vector<FileObj>& objs, std::uint32_t count)
{
    std::string bytes(12, '\0');
    std::memcpy(&bytes[0], &count, 4);
    for (const FileObj& o : objs)
    {
        std::string record(24, '\0');
        std::memcpy(&record[0], &o.templateId, 4);
        std::memcpy(&record[4], &o.state, 2);
        std::memcpy(&record[8], &o.x, 4);
        std::memcpy(&record[12], &o.y, 4);
        record[20] = static_cast<char>(o.dir);
        const std::uint16_t length = static_cast<std::uint16_t>(o.name.size());
        std::memcpy(&record[22], &length, 2);
        bytes += record + o.name;
    }
    return bytes;
}

TEST_F(ObjSet, ObjectFilesMakeTheirClientKindsOnly)
{
    // Two of the four records become objects. The item is not a client kind and the point 0, 0
    // lies outside the loaded regions, but the reader still has to step over the item's name to
    // reach the light.
    const std::string file = ObjFile({{T_TREE, 0, kCentreX, kCentreY, 16, "Old pine"},
                                      {T_ITEM, 0, kCentreX, kCentreY, 0, "Not from a file"},
                                      {T_LIGHT, 1, kCentreX + 32, kCentreY, 0, std::string(130, 'n')},
                                      {T_TREE, 0, 0, 0, 0, "Outside"}},
                                     4);
    // Row 21 gives the folder v_021 and column 11 the file 011_Obj_C.dat.
    WriteGameFile("\\maps\\Plain\\v_021\\011_Obj_C.dat", file);
    EXPECT_EQ(g_ObjSet.LoadObjFile("maps\\Plain", 11, 21), 1);
    const int tree = g_ObjSet.FindObjectByName("Old pine");
    ASSERT_GT(tree, 0);
    EXPECT_EQ(Object[tree].m_nID, 0);
    EXPECT_EQ(Object[tree].m_nDir, 16);
    EXPECT_EQ(g_ObjSet.FindObjectByName("Not from a file"), 0) << "items are the server's";
    // The light has the slot right after the tree, so the refused item used none. It is made in
    // spite of its overlong name and keeps the template's, Lamp.
    EXPECT_EQ(g_ObjSet.FindObjectByName("Lamp"), tree + 1) << "a name of 130 bytes is passed over";
    EXPECT_EQ(Object[tree + 1].m_nState, 1);
    EXPECT_EQ(SubWorld[0].m_Region[SubWorld[0].m_nFocusRegion].m_ObjList.GetNodeCount(), 2);

    EXPECT_EQ(g_ObjSet.LoadObjFile("maps\\Plain", 10, 21), 0) << "no file";
    WriteGameFile("\\maps\\Plain\\v_021\\010_Obj_C.dat", std::string(11, '\0'));
    EXPECT_EQ(g_ObjSet.LoadObjFile("maps\\Plain", 10, 21), 0) << "shorter than its header";
    EXPECT_EQ(g_ObjSet.LoadObjFile("", 11, 21), 0);
}

TEST_F(ObjSet, DamagedObjectSectionsAreReadUpToTheirEnd)
{
    // The section is 12 + 29 + 30 = 71 bytes long, so the loop tries 72 lengths, from nothing to
    // the whole.
    const std::string whole = ObjFile({{T_TREE, 0, kCentreX, kCentreY, 0, "First"},
                                       {T_TREE, 0, kCentreX, kCentreY, 0, "Second"}},
                                      1000000);
    // Every cut of the section, and a count far beyond its records: nothing past its end is read.
    for (size_t length = 0; length <= whole.size(); ++length)
    {
        // The buffer is exactly as long as the cut; spare room behind the data would hide a read
        // past its end.
        FencedBuffer buffer(length);
        std::memcpy(buffer.Data(), whole.data(), length);
        // The four bytes of the count are enough for a 1, even where no record is whole.
        // LoadObjFile asks for more and gave 0 for 11 bytes in the test above.
        EXPECT_EQ(g_ObjSet.LoadObjSection(buffer.Data(), length), length >= 4 ? 1 : 0);
        EXPECT_TRUE(buffer.FrontIntact());
        // Longer cuts leave objects behind, which must not be there when the next length is tried.
        DropAll();
    }
    FencedBuffer buffer(whole.size());
    std::memcpy(buffer.Data(), whole.data(), whole.size());
    g_ObjSet.LoadObjSection(buffer.Data(), whole.size());
    EXPECT_GT(g_ObjSet.FindObjectByName("Second"), 0);
}
}

namespace
{
class GeneratedObjects : public tq::GeneratedGameFolder
{
protected:
    void TearDown() override
    {
        g_ObjSet.Init();   // back to the tables of no folder
        tq::GeneratedGameFolder::TearDown();
    }
};

TEST_F(GeneratedObjects, TheGameFolderHasTheTemplatesAndTheirSprites)
{
    ASSERT_EQ(g_ObjSet.Init(), 1);
    // 483 is the last template of the generated table, so the next number has no kind.
    const std::map<int, int> kinds = {{1, Obj_Kind_Body},  {2, Obj_Kind_Box},   {3, Obj_Kind_Item},
                                      {4, Obj_Kind_Money}, {5, Obj_Kind_Door},  {6, Obj_Kind_Light},
                                      {7, Obj_Kind_MapObj}, {8, Obj_Kind_Trap}, {9, Obj_Kind_Obstacle},
                                      {10, Obj_Kind_Prop}, {483, Obj_Kind_Body}};
    for (const auto& [templateId, kind] : kinds)
        EXPECT_EQ(g_ObjSet.GetTemplateKind(templateId), kind) << "template " << templateId;
    EXPECT_EQ(g_ObjSet.GetTemplateKind(484), -1);
    EXPECT_EQ(g_ObjSet.GetNameColor(1), 0x6569D7u);

    KTabFile table;
    ASSERT_TRUE(table.Load("\\settings\\obj\\ObjData.txt"));
    // Row 1 is the header and template n is row n + 1. In the NPC table it is row n + 2, because
    // templates there start at 0.
    for (int row = 2; row <= table.GetHeight(); ++row)
        for (int column : {5, 44})
        {
            char name[80];
            table.GetString(row, column, "", name, sizeof(name));
            KPakFile file;
            // An empty cell passes, as a template may go without a sprite in that column; a name
            // that is there has to open.
            EXPECT_TRUE(!name[0] || file.Open(name)) << name << " of template " << row - 1;
        }
}
}
