/*
 * Checks how an attribute record becomes a line of item text: template expansion, tier labels,
 * skill bonuses, the size limit and the fallback for absent templates. The Descriptions fixture
 * writes small settings files and loads them into g_MagicDesc, g_OrdinSkillsSetting,
 * g_SkillManager and KFactionTable; the tests then mostly go through Describe, which wraps
 * g_GetMagicAttribDesc. Because those tables are global, a test that rewrites a settings file has
 * to call Load again before its expectations mean anything. The last test repeats a few checks on
 * the generated game folder instead of the handwritten files.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Start/CoreKeyState.h"
#include "Start/CoreSettings.h"
#include "FakeKeyState.h"
#include "GameFolder.h"
#include "Item/KMagicAttrib.h"
#include "Item/KMagicDesc.h"
#include "Item/MagicAttribName.h"
#include "Start/KFactionTable.h"
#include "LooseGameFolder.h"
#include "Skill/KSkillManager.h"
#include "TextBytes.h"

namespace
{
// The templates of the fixture, by attribute name, as readable text.
const std::pair<const char*, const char*> kTemplates[] = {
    {"lifemax_v", u8"Sinh lực tối đa: #d1+ điểm"},
    {"lifemax_p", u8"Sinh lực tối đa: #d1~ điểm"},
    {"life_v", "#d1"},
    {"mana_v", "#d2_ #d3_ #d6_ #d7_ #d9_ #dA_ #dx_"},
    {"series_dmgphysic_enhance_v", "#dD1"},
    {"series_dmgmagic_enhance_v", "#dD1"},
    {"poisonres_v", "id #a1_"},
    {"allres_v", "#b1_|#c1_|#e1_|#h1_|#i1_|#o1_|#r1_|#u1_|#y1_|#z1_"},
    {"missle_lifetime_v", u8"#f1  giây"},
    {"missle_speed_v", "<#g1_#j1_#q1_#Z1_>"},
    {"skill_costtype_v", "#k1"},
    {"skill_appendskill", "#l1"},
    {"requiremenpai", "#m1"},
    {"dec_percasttime", "#n1+"},
    {"fasthitrecover_v", "#n1~"},
    {"visionradius_p", "#n1"},
    {"block_rate", "#p1+"},
    {"anti_block_rate", "#p1~"},
    {"enhancehit_p", "#p1"},
    {"requireseries", "#s1"},
    {"hide", "x#t1"},
    {"require_fortune_value", "#v1"},
    {"lucky_p", "#v1~"},
    {"weapondamagemin_v", "#w1"},
    {"requiresex", "#x1"},
    {"strength_v", u8"Sức mạnh: #d1+ điểm"},
    {"dexterity_v", u8"Thân pháp #d1điểm"},
    {"energy_v", "life #d1"},
    {"vitality_v", "life #d"},
    {"staminamax_v", "life #"},
    {"item_reserve2", "-1"},
    {"manamax_v", "#d1 %d %s \\n"},
};

// Style and name length matter here: styles 0 and 3 let the name show, style 4 makes skill 152
// appear as its number, and the 70-digit name of skill 153 is longer than the 63 characters that
// reach the text.
const char kSkills[] =
    "SkillId\tSkillName\tSkillStyle\tMaxLevel\tAttrib\r\n"
    "1\tfist\t0\t1\t0\r\n"
    "150\tsword dance\t0\t20\t10\r\n"
    "151\tstill water\t3\t20\t12\r\n"
    "152\tbroken\t4\t20\t12\r\n"
    "153\t" "0123456789012345678901234567890123456789012345678901234567890123456789\t0\t20\t10\r\n";

class Descriptions : public tq::LooseGameFolder
{
protected:
    // A failed ASSERT in SetUp keeps googletest from running the test body, so no test describes
    // attributes from half-loaded tables.
    void SetUp() override
    {
        tq::LooseGameFolder::SetUp();
        std::string ini = "[Descript]\r\n";
        // The readable templates become TCVN3 here, one byte a letter, because the game text is
        // compared and cut by bytes.
        for (const auto& entry : kTemplates)
            ini += std::string(entry.first) + "=" + tq::Tcvn3(entry.second) + "\r\n";
        WriteGameFile("\\settings\\MagicDesc.Ini", ini);
        WriteGameFile("\\settings\\Skills.txt", kSkills);
        // The section number is not the value an attribute uses: the wood faction of section 0 is
        // the one that requiremenpai names with the value 2.
        WriteGameFile("\\settings\\faction.ini",
                      "[0]\r\nSeries=S_WOOD\r\nName=" + tq::Tcvn3(u8"Lục Diệp") + "\r\n");
        ASSERT_EQ(g_MagicDesc.Load(), 1);
        ASSERT_EQ(g_OrdinSkillsSetting.Load("\\settings\\Skills.txt"), 1);
        ASSERT_EQ(g_SkillManager.Init(), 1);
        ASSERT_EQ(KFactionTable::Init(), 1);
    }
};

// The defaults ask for a plain line: index -1 earns no tier label, and series 5 lies just past the
// five series 0 to 4, so letters that depend on the series come out empty.
struct Options
{
    bool needValue = false;
    int index = -1;
    bool detail = false;
    bool hideZero = false;
    bool signet = false;
    bool ornament = false;
    int nature = 0;
    int series = 5;
};

// Copies the text into a string at once, so a later call cannot change what a test already holds.
// A null result becomes "(null)", since building a string from a null pointer is undefined, and
// tests can still tell it from an empty line.
std::string Describe(int id, int v0, int v1 = 0, int v2 = 0, Options o = Options())
{
    KMagicAttrib attr = {id, {v0, v1, v2}};
    const char* text = g_GetMagicAttribDesc(&attr, o.needValue, o.index, o.detail, o.hideZero, o.signet,
                                            o.ornament, o.nature, o.series);
    return text ? text : "(null)";
}

Options InSeries(int series)
{
    Options o;
    o.series = series;
    return o;
}

struct Case
{
    const char* what;
    int id;
    // Selectors 1, 2 and 3 pick one of these; 6, 7, 9 and A split one by 256. From 1000, 22 and
    // 513, A gives 1000 / 256 = 3 and 7 the remainder 232, while 6 gives 513 / 256 = 2 and 9 the
    // remainder 1. Selector x gives the first value. Values a case leaves out are zero.
    int values[3];
    // Decides the words of allres_v and whether selector D quarters a value: 100 becomes 25 for
    // the physical attribute in series 0 and 1 and for the magic one in series 1, but stays 100
    // for physical in 2 and magic in 0. Series 5 and -1 give no words at all.
    int series;
    const char* text;   // readable; compared as TCVN3
};
}

// A placeholder is '#', a letter for the kind of value, a selector and a modifier, four bytes that
// are all consumed. That is why "#d1điểm" gives "150iểm": the first letter of the word is taken as
// the modifier. It also explains the '_' fillers and the doubled space after "#f1", of which one
// survives. A template that ends early still expands, so "#d" prints 150, while a lone '#' prints
// nothing.
TEST_F(Descriptions, LettersSelectorsAndModifiers)
{
    // Modifiers depend on the letter. With #d, '+' signs a positive number but leaves 0 bare, and
    // '~' flips the sign, so 150 gives -150 and -30 gives +30. With #n and #p, '~' shows a minus
    // for either sign: 52 and -52 both give -10 after the division by 5, and 250 and -30 give
    // -2.50 and -0.30 after the division by 100. Under #f the value is divided by 18, so 45 prints
    // 2.5.
    const Case cases[] = {
        {"plus sign", magic_lifemax_v, {150}, 5, u8"Sinh lực tối đa: +150 điểm"},
        {"plus, negative", magic_lifemax_v, {-30}, 5, u8"Sinh lực tối đa: -30 điểm"},
        {"tilde", magic_lifemax_p, {150}, 5, u8"Sinh lực tối đa: -150 điểm"},
        {"tilde, negative", magic_lifemax_p, {-30}, 5, u8"Sinh lực tối đa: +30 điểm"},
        {"plus, zero", magic_lifemax_v, {0}, 5, u8"Sinh lực tối đa: 0 điểm"},
        {"plain", magic_life_v, {-7}, 5, "-7"},
        {"selectors", magic_mana_v, {1000, 22, 513}, 5, "22 513 2 232 1 3 1000"},
        {"selectors keep the sign", magic_mana_v, {-1000, -22, -513}, 5, "-22 -513 -2 -232 -1 -3 -1000"},
        {"a quarter for gold", magic_series_dmgphysic_enhance_v, {100}, 0, "25"},
        {"a quarter for wood", magic_series_dmgphysic_enhance_v, {100}, 1, "25"},
        {"whole for water", magic_series_dmgphysic_enhance_v, {100}, 2, "100"},
        {"magic, wood", magic_series_dmgmagic_enhance_v, {100}, 1, "25"},
        {"magic, gold", magic_series_dmgmagic_enhance_v, {100}, 0, "100"},
        {"the id", magic_poisonres_v, {1}, 5, "id 365"},
        {"series words", magic_allres_v, {1}, 3,
         u8"đóng băng|định thân|Hỏa sát|Kháng băng|kim|thọ thương|Phòng thủ vật lý|kháng hỏa|tê liệt|thủy"},
        {"series words of gold", magic_allres_v, {1}, 0,
         u8"tê liệt|làm choáng|Sát thương vật lý|Kháng hỏa|mộc|định thân|Kháng độc|phòng thủ vật lý|"
           u8"thọ thương|hỏa"},
        {"no series", magic_allres_v, {1}, 5, "|||||||||"},
        {"a negative series", magic_allres_v, {1}, -1, "|||||||||"},
        {"seconds", magic_missle_lifetime_v, {45}, 5, u8"2.5 giây"},
        {"negative seconds", magic_missle_lifetime_v, {-9}, 5, u8"-0.5 giây"},
        {"letters for nothing", magic_missle_speed_v, {7}, 5, "<>"},
        {"life", magic_skill_costtype_v, {1}, 5, u8"Sinh Lực\n"},
        {"stamina", magic_skill_costtype_v, {2}, 5, u8"Thể Lực\n"},
        {"money", magic_skill_costtype_v, {3}, 5, u8"Tiền\n"},
        {"mana", magic_skill_costtype_v, {0}, 5, u8"Nội Lực\n"},
        {"innate skill", magic_skill_appendskill, {0}, 5, u8"vốn có"},
        {"a skill", magic_skill_appendskill, {150}, 5, "[ sword dance ]"},
        {"a state skill", magic_skill_appendskill, {151}, 5, "[ still water ]"},
        {"a skill of no style", magic_skill_appendskill, {152}, 5, "[ 152 ]"},
        {"a long skill name", magic_skill_appendskill, {153}, 5,
         "[ 012345678901234567890123456789012345678901234567890123456789012 ]"},
        {"no such skill", magic_skill_appendskill, {999}, 5, "[ 999 ]"},
        {"beyond the skills", magic_skill_appendskill, {2001}, 5, "[ 2001 ]"},
        {"a faction", magic_requiremenpai, {2}, 5, u8"Lục Diệp"},
        {"no faction", magic_requiremenpai, {15}, 5, ""},
        {"a negative faction", magic_requiremenpai, {-1}, 5, ""},
        {"fifths", magic_dec_percasttime, {52}, 5, "+10"},
        {"fifths, negative", magic_dec_percasttime, {-52}, 5, "-10"},
        {"fifths under one", magic_dec_percasttime, {3}, 5, "+0"},
        {"fifths, tilde", magic_fasthitrecover_v, {52}, 5, "-10"},
        {"fifths, tilde, negative", magic_fasthitrecover_v, {-52}, 5, "-10"},
        {"fifths, plain", magic_visionradius_p, {-52}, 5, "-10"},
        {"hundredths", magic_block_rate, {250}, 5, "+2.50"},
        {"hundredths, negative", magic_block_rate, {-30}, 5, "-0.30"},
        {"hundredths, tilde", magic_anti_block_rate, {250}, 5, "-2.50"},
        {"hundredths, tilde, negative", magic_anti_block_rate, {-30}, 5, "-0.30"},
        {"hundredths, plain", magic_enhancehit_p, {-30}, 5, "-0.30"},
        {"gold series", magic_requireseries, {0}, 5, u8"Hệ Kim"},
        {"earth series", magic_requireseries, {4}, 5, u8"Hệ Thổ "},
        {"no series name", magic_requireseries, {5}, 5, u8"Vô Hệ "},
        {"a negative series name", magic_requireseries, {-1}, 5, u8"Vô Hệ "},
        {"shown from 1", magic_hide, {1}, 5, "x"},
        {"hidden below 1", magic_hide, {0}, 5, ""},
        {"a positive value", magic_require_fortune_value, {5}, 5, "+5"},
        {"no positive value", magic_require_fortune_value, {-5}, 5, ""},
        {"a positive value, tilde", magic_lucky_p, {5}, 5, "-5"},
        {"darts", magic_weapondamagemin_v, {100}, 5, u8"phi tiêu"},
        {"gauntlets", magic_weapondamagemin_v, {206}, 5, u8"triền thủ"},
        {"gauntlets too", magic_weapondamagemin_v, {209}, 5, u8"triền thủ"},
        {"bare hands", magic_weapondamagemin_v, {5}, 5, u8"ngoại công"},
        {"male", magic_requiresex, {0}, 5, "Nam"},
        {"female", magic_requiresex, {1}, 5, u8"Nữ"},
        {"a letter as the modifier", magic_dexterity_v, {150}, 5, u8"Thân pháp 150iểm"},
        {"cut after the selector", magic_energy_v, {150}, 5, "life 150"},
        {"cut after the letter", magic_vitality_v, {150}, 5, "life 150"},
        {"cut after the mark", magic_staminamax_v, {150}, 5, "life "},
        {"hidden", magic_item_reserve2, {150}, 5, ""},
        {"no template", magic_anti_lightingres_p, {42}, 5, "anti_lightingres_p: 42 "},
        {"no attribute", 9999, {42}, 5, "normal_end: 42 "},
        {"formats stay text", magic_manamax_v, {4}, 5, "4%d %s \\n"},
    };
    // A skill id without a usable name prints as its number. A template of "-1" hides the line,
    // whereas a missing template falls back to the attribute's name, a colon and the value.
    // Percent signs and backslashes in a template are copied, not interpreted.
    for (const Case& c : cases)
        EXPECT_EQ(Describe(c.id, c.values[0], c.values[1], c.values[2], InSeries(c.series)), tq::Tcvn3(c.text))
            << c.what;
}

TEST_F(Descriptions, NullRecordsEmptyValuesAndFixedTexts)
{
    EXPECT_EQ(g_GetMagicAttribDesc(nullptr, false, -1, false, false, false, false, 0, 5), nullptr);
    Options needValue;
    needValue.needValue = true;
    // needValue looks at the first value alone: it is 0 here, so the result is null although the
    // other two are 5.
    EXPECT_EQ(Describe(magic_lifemax_v, 0, 5, 5, needValue), "(null)");
    EXPECT_EQ(Describe(magic_lifemax_v, 1, 0, 0, needValue), tq::Tcvn3(u8"Sinh lực tối đa: +1 điểm"));
    EXPECT_EQ(Describe(magic_crafting_empty, 0), tq::Tcvn3(u8"<color=yellow>Chưa khảm nạm<color>"));
    // Has to follow the crafting_empty call directly, since another description in between could
    // leave its own text in Result().
    EXPECT_STREQ(g_MagicDesc.Result(), "") << "the fixed text is not the result text";

    // With hideZero a zero empties the whole line for the letters d, n and p, but the #f template
    // still prints 0.0. Index 6 is set because it would otherwise allow a gold label in front.
    Options hideZero;
    hideZero.hideZero = true;
    hideZero.index = 6;
    EXPECT_EQ(Describe(magic_lifemax_v, 0, 0, 0, hideZero), "") << "labels go with the line";
    EXPECT_EQ(Describe(magic_dec_percasttime, 0, 0, 0, hideZero), "");
    EXPECT_EQ(Describe(magic_block_rate, 0, 0, 0, hideZero), "");
    EXPECT_EQ(Describe(magic_missle_lifetime_v, 0, 0, 0, hideZero), tq::Tcvn3(u8"0.0 giây"));
}

// The value packs a level bonus and a skill id as bonus * 10000 + id, so 20150 is skill 150 at +2.
// The bonus stops at 10 and the rest stays in the id: 150150 gives +10 and 50150. An exact
// multiple counts one bonus fewer, so 20000 reads as id 10000 at +1, and 10000, like the smaller
// 150 and -5, leaves an empty text.
TEST_F(Descriptions, SkillLevelBonuses)
{
    // addskill_v has no entry in kTemplates, so the wording expected here does not come from the
    // settings file.
    struct Bonus
    {
        int value;
        const char* text;
    } cases[] = {
        {20150, u8"Kỹ năng [ sword dance ] +2 cấp"},
        {10150, u8"Kỹ năng [ sword dance ] +1 cấp"},
        {100001, u8"Kỹ năng [ fist ] +10 cấp"},
        {20999, u8"Kỹ năng [ 999 ] +2 cấp"},
        {22001, u8"Kỹ năng [ 2001 ] +2 cấp"},
        {150150, u8"Kỹ năng [ 50150 ] +10 cấp"},
        {20000, u8"Kỹ năng [ 10000 ] +1 cấp"},
        {10000, ""},
        {150, ""},
        {-5, ""},
    };
    for (const Bonus& c : cases)
        EXPECT_EQ(Describe(magic_addskill_v, c.value), tq::Tcvn3(c.text)) << c.value;
}

// Up to three labels stand before the text, in the order gold tier, signet, ornament, each
// followed by one space. The gold label appears at index 6 and 7 but not at 5, the signet label at
// 2 and 7 but not at 1.
TEST_F(Descriptions, LabelsComeBeforeTheText)
{
    const std::string text = tq::Tcvn3(u8"Sinh lực tối đa: +150 điểm");
    const std::string text100 = tq::Tcvn3(u8"Sinh lực tối đa: +100 điểm");
    // The gold label counts this attribute in tens: 150 shows +15, and 100 shows +10 in another
    // colour.
    Options gold;
    gold.index = 6;
    EXPECT_EQ(Describe(magic_lifemax_v, 150, 0, 0, gold), "<color=green>[+15]<color> " + text);
    EXPECT_EQ(Describe(magic_lifemax_v, 100, 0, 0, gold), "<color=255,0,66>[+10]<color> " + text100);
    Options purple = gold;
    purple.nature = 1;
    EXPECT_EQ(Describe(magic_lifemax_v, 150, 0, 0, purple), text) << "only normal items hide gold tiers";
    Options early = gold;
    early.index = 5;
    EXPECT_EQ(Describe(magic_lifemax_v, 150, 0, 0, early), text);

    // The signet label counts the same attribute in twenties: 300 shows +15, and the 150 used
    // further down shows +7 with the fraction dropped.
    Options signet;
    signet.signet = true;
    signet.index = 2;
    EXPECT_EQ(Describe(magic_lifemax_v, 300, 0, 0, signet),
              "<color=255,0,66>[+15]<color> " + tq::Tcvn3(u8"Sinh lực tối đa: +300 điểm"));
    signet.index = 1;
    EXPECT_EQ(Describe(magic_lifemax_v, 300, 0, 0, signet), tq::Tcvn3(u8"Sinh lực tối đa: +300 điểm"));

    Options all;
    all.index = 7;
    all.signet = true;
    all.ornament = true;
    EXPECT_EQ(Describe(magic_lifemax_v, 150, 0, 0, all),
              "<color=green>[+15]<color> <color=yellow>[+7]<color> <color=green>[+7]<color> " + text);
}

TEST_F(Descriptions, TierDetailsWhileAltIsHeld)
{
    // Stands in for the key function behind g_pfnAsyncKeyState, so Alt counts as up until Press,
    // whatever the real keyboard does.
    tq::FakeKeyState<&g_pfnAsyncKeyState> keys;
    Options detail;
    detail.detail = true;
    EXPECT_EQ(Describe(magic_strength_v, 20, 0, 0, detail), tq::Tcvn3(u8"Sức mạnh: +20 điểm")) << "Alt is up";
    keys.Press(VK_MENU);
    // The detail goes in right after the number. 20 shows just its tier, T10, whereas 13 below
    // also shows the range 13-14 of tier 7. The two spaces before the unit are the detail's own
    // closing space and the one from the template.
    EXPECT_EQ(Describe(magic_strength_v, 20, 0, 0, detail),
              tq::Tcvn3(u8"Sức mạnh: +20 <color=Yellow>(T10)<color>  điểm"));
    EXPECT_EQ(Describe(magic_strength_v, 13, 0, 0, detail),
              tq::Tcvn3(u8"Sức mạnh: +13 (<color=green>T7<color> 13-14 MA: 97) điểm"));
    EXPECT_EQ(Describe(magic_require_fortune_value, 5, 0, 0, detail),
              "+5 <color=green>(T5)<color> MA: 47");
    EXPECT_EQ(Describe(magic_strength_v, 13), tq::Tcvn3(u8"Sức mạnh: +13 điểm")) << "no detail asked for";
    // At index 6 the gold label takes over: tier 7 moves to the front as [+7], and the inline
    // detail is left out although Alt is still held.
    Options goldHidden = detail;
    goldHidden.index = 6;
    EXPECT_EQ(Describe(magic_strength_v, 13, 0, 0, goldHidden),
              "<color=green>[+7]<color> " + tq::Tcvn3(u8"Sức mạnh: +13 điểm"));
}

TEST_F(Descriptions, TheResultNeverOutgrowsItsText)
{
    // Already longer as a template than the 255 bytes that are kept, so the raw template is cut as
    // well as the finished line.
    const std::string longTemplate(300, 'a');
    std::string words;
    // 63 placeholders make 252 bytes, so this template loads whole and the cut can only come from
    // its expansion, 63 times 17 bytes or 1071.
    for (int i = 0; i < 63; ++i)
        words += "#e1_";
    WriteGameFile("\\settings\\MagicDesc.Ini", "[Descript]\r\nlifemax_v=" + longTemplate +
                                                    "\r\nallres_v=" + words +
                                                    "\r\nskill_appendskill=#l1_#l1_#l1_#l1_#l1_\r\n");
    // Replaces the templates that SetUp loaded; without it the expectations would meet the old
    // ones.
    ASSERT_EQ(g_MagicDesc.Load(), 1);
    Options gold = InSeries(0);
    gold.index = 6;
    gold.signet = true;
    gold.ornament = true;
    const std::string labels = "<color=green>[+15]<color> <color=yellow>[+7]<color> <color=green>[+7]<color> ";
    // The labels take 77 of the 255 bytes, which leaves 178 letters of the template.
    EXPECT_EQ(Describe(magic_lifemax_v, 150, 0, 0, gold), (labels + longTemplate).substr(0, 255));
    EXPECT_EQ(strlen(g_GetMagicAttribDescript(magic_lifemax_v)), 255u);

    std::string expanded;
    for (int i = 0; i < 63; ++i)
        expanded += tq::Tcvn3(u8"Sát thương vật lý");
    EXPECT_EQ(Describe(magic_allres_v, 1, 0, 0, InSeries(0)), expanded.substr(0, 255));

    // One bracketed name is 67 bytes, so three fit whole (201) and the cut falls 54 bytes into the
    // fourth.
    const std::string name = "[ 012345678901234567890123456789012345678901234567890123456789012 ]";
    EXPECT_EQ(Describe(magic_skill_appendskill, 153), (name + name + name + name + name).substr(0, 255));
}

// The raw accessor returns the template unexpanded. It answers "-1" for a template stored as -1,
// for an attribute without one and for the id 5000, so a caller cannot tell these apart by its
// result.
TEST_F(Descriptions, RawTemplates)
{
    EXPECT_EQ(g_GetMagicAttribDescript(magic_lifemax_v), tq::Tcvn3(u8"Sinh lực tối đa: #d1+ điểm"));
    EXPECT_STREQ(g_GetMagicAttribDescript(magic_item_reserve2), "-1");
    EXPECT_STREQ(g_GetMagicAttribDescript(magic_anti_lightingres_p), "-1") << "no template";
    EXPECT_STREQ(g_GetMagicAttribDescript(5000), "-1");
}

// SetUp has already loaded good templates, so each case also shows that Load drops the old ones,
// even when it returns 0.
TEST_F(Descriptions, WithoutItsFileEveryAttributeHasTheDefaultTemplate)
{
    struct File
    {
        const char* what;
        bool write;
        // A std::string, because two cases hold zero bytes, where a plain C string would end.
        std::string bytes;
        // A return of 1 does not promise a usable template: the binary case returns it and still
        // ends with the default text.
        int loaded;
    } cases[] = {
        {"no file", false, "", 0},
        {"an empty file", true, "", 0},
        {"binary bytes", true, tq::Bytes("\xff\xfe[Descript\0lifemax_v=#d1\x01"), 1},
        {"a packed file that lies", true, tq::Bytes("PACK\x10\0\0\0\xff\xff\0\0\x01\0\0\0garbage"), 0},
    };
    for (const File& c : cases)
    {
        // Clears what SetUp or the previous case wrote; the first case depends on there being no
        // file at all.
        RemoveGameFile("\\settings\\MagicDesc.Ini");
        if (c.write)
            WriteGameFile("\\settings\\MagicDesc.Ini", c.bytes);
        EXPECT_EQ(g_MagicDesc.Load(), c.loaded) << c.what;
        EXPECT_EQ(Describe(magic_lifemax_v, 150), "lifemax_v: 150 ") << c.what;
        EXPECT_STREQ(g_GetMagicAttribDescript(magic_lifemax_v), "-1") << c.what;
    }
}

namespace
{
// Adds no SetUp of its own, so a test using it must load the tables before it describes anything.
class GeneratedDescriptions : public tq::GeneratedGameFolder
{
};
}

TEST_F(GeneratedDescriptions, TheGameFolderDescribesAttributesAndSkillBonuses)
{
    ASSERT_EQ(g_MagicDesc.Load(), 1);
    ASSERT_EQ(g_OrdinSkillsSetting.Load("\\settings\\Skills.txt"), 1);
    ASSERT_EQ(g_SkillManager.Init(), 1);
    ASSERT_EQ(KFactionTable::Init(), 1);
    EXPECT_EQ(Describe(magic_lifemax_v, 150), tq::Tcvn3(u8"Sinh lực tối đa: +150 điểm"));
    EXPECT_EQ(Describe(magic_addskill_v, 20150), tq::Tcvn3(u8"Kỹ năng [ Thanh Trúc kiếm pháp ] +2 cấp"));
    // The same faction is value 3 here and 2 in the handwritten files: the number depends on the
    // faction table that was loaded.
    EXPECT_EQ(Describe(magic_requiremenpai, 3), tq::Tcvn3(u8"Yêu cầu môn phái: Lục Diệp"));
    EXPECT_EQ(Describe(magic_series_dmgphysic_enhance_v, 100, 0, 0, InSeries(1)),
              tq::Tcvn3(u8"Độc sát tăng: +25 điểm"));
    EXPECT_EQ(Describe(magic_item_reserve2, 1), "");
    // Walks the whole range of attribute names with non-zero values; a line may be empty, as for
    // item_reserve2, but must not be null.
    for (int id = 0; id < MAGIC_ATTRIB_NAME_COUNT; ++id)
        EXPECT_NE(Describe(id, 1, 1, 1), "(null)") << id;
}
