/*
 * Checks three picture controls against a recording renderer that knows three pictures of set
 * sizes: a plain image, a bar that shows part of its picture, and an image that moves along a
 * line. The tests set up controls from layout sections and read back their size, position and
 * frame, or paint them and decode the recorded draw calls. The controls reach the renderer through
 * the global g_pRepresentShell, which some tests set to null to see how they manage without it.
 */
#include "ControlFixture.h"

#include "KWndImage.h"
#include "KWndImagePart.h"
#include "KWndMovingImage.h"

namespace
{
class ImageTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The icon has 5 frames of 40 x 30 pixels and the bar one frame of 100 x 60; the tests'
        // numbers rest on these, and a name not added here counts as an unknown picture.
        m_Represent.AddSprite("\\spr\\icon.spr", 5, 40, 30);
        m_Represent.AddBitmap("\\img\\back.bmp", 64, 48);
        m_Represent.AddSprite("\\spr\\bar.spr", 1, 100, 60);
    }

    struct Part
    {
        int left, top, right, bottom, y;
    };
    // The part the bar draws now.
    Part PartDrawn(KWndImagePart& bar)
    {
        m_Represent.Clear();
        bar.PaintWindow();
        const std::vector<KDrawPicturePart> parts = Drawn<KDrawPicturePart>(DRAW_GENRE_PICTURE_PART);
        // Any count but one gives -1 everywhere, which differs from the zeros of an empty part
        // that was drawn.
        if (parts.size() != 1)
            return {-1, -1, -1, -1, -1};
        const KDrawPicturePart& p = parts[0];
        return {p.srcLeft, p.srcTop, p.srcRight, p.srcBottom, p.y};
    }
};

std::vector<int> Size(const KWndWindow& wnd)
{
    int w = 0, h = 0;
    wnd.GetSize(&w, &h);
    return {w, h};
}

std::vector<int> Position(const KWndWindow& wnd)
{
    int x = 0, y = 0;
    wnd.GetPosition(&x, &y);
    return {x, y};
}

TEST_F(ImageTest, AMissingSideIsTakenFromThePicture)
{
    Layout("[A]\r\nImage=\\spr\\icon.spr\r\n[B]\r\nImage=\\spr\\icon.spr\r\nWidth=50\r\n"
           "[C]\r\nImage=\\img\\back.bmp\r\nImgType=1\r\nHeight=10\r\n[D]\r\nImage=\\spr\\none.spr\r\n");
    KWndImage a, b, c, d;
    ASSERT_EQ(a.Init(Ini(), "A"), 1);
    b.Init(Ini(), "B");
    c.Init(Ini(), "C");
    d.Init(Ini(), "D");
    EXPECT_EQ(Size(a), (std::vector<int>{40, 30}));
    EXPECT_EQ(Size(b), (std::vector<int>{50, 30}));
    EXPECT_EQ(Size(c), (std::vector<int>{64, 10})) << "a bitmap asked as a bitmap";
    EXPECT_EQ(Size(d), (std::vector<int>{0, 0})) << "a picture the renderer does not know";
    EXPECT_EQ(a.Init(nullptr, "A"), 0);

    g_pRepresentShell = nullptr;
    KWndImage e;
    e.Init(Ini(), "A");
    EXPECT_EQ(Size(e), (std::vector<int>{0, 0})) << "no renderer, no size";
}

TEST_F(ImageTest, TheFrameKeyChangesTheFrameOnlyWhenGiven)
{
    Layout("[Three]\r\nImage=\\spr\\icon.spr\r\nFrame=3\r\n[Minus]\r\nImage=\\spr\\icon.spr\r\nFrame=-1\r\n"
           "[None]\r\nImage=\\spr\\icon.spr\r\n");
    KWndImage image;
    image.Init(Ini(), "None");
    EXPECT_EQ(image.GetFrame(), 0);
    image.Init(Ini(), "Three");
    EXPECT_EQ(image.GetFrame(), 3);
    // The same control is set up again. Frame=-1 reads like an absent key, so 3 stays from the
    // section before; SetFrame, in contrast, does store a negative number.
    image.Init(Ini(), "Minus");
    EXPECT_EQ(image.GetFrame(), 3);
    image.Init(Ini(), "None");
    EXPECT_EQ(image.GetFrame(), 3);
    image.SetFrame(-2);
    EXPECT_EQ(image.GetFrame(), -2);
    EXPECT_EQ(image.GetFrameIndex(), 0xFFFE);
}

TEST_F(ImageTest, PaintingDrawsThePictureAtTheControlsCornerWithoutSteppingIt)
{
    Layout("[Icon]\r\nImage=\\spr\\icon.spr\r\nLeft=7\r\nTop=9\r\nFrame=2\r\n");
    KWndImage image;
    m_Parent.SetPosition(100, 50);
    m_Parent.AddChild(&image);
    image.Init(Ini(), "Icon");
    m_Represent.Clear();
    image.PaintWindow();
    image.PaintWindow();
    const std::vector<KDrawPicture> drawn = Drawn<KDrawPicture>(DRAW_GENRE_PICTURE);
    ASSERT_EQ(drawn.size(), 2u);
    // The layout's place is relative to the parent: 100 + 7 = 107 and 50 + 9 = 59.
    EXPECT_EQ(drawn[1].x, 107);
    EXPECT_EQ(drawn[1].y, 59);
    EXPECT_EQ(drawn[1].frame, 2) << "painting never advances the frame";
    EXPECT_EQ(std::string(drawn[1].name), "\\spr\\icon.spr");
    EXPECT_EQ(drawn[1].imageType, IMAGE_TYPE_SPRITE);
    EXPECT_EQ(drawn[1].colour >> 24, 0xFFu);
    EXPECT_EQ(m_Represent.Log().OfSlot(20)[0].n[2], 1) << "screen coordinates";
}

TEST_F(ImageTest, ATransparentImageIsHitOnlyOverVisiblePixels)
{
    // Frame 1 is opaque only in a 10 x 10 square at (20, 10) of the picture.
    m_Represent.SetFrame("\\spr\\icon.spr", 1, 20, 10, 10, 10);
    Layout("[Trans]\r\nImage=\\spr\\icon.spr\r\nTrans=1\r\nFrame=1\r\nLeft=100\r\nTop=100\r\n"
           "[Bitmap]\r\nImage=\\img\\back.bmp\r\nTrans=1\r\nImgType=1\r\nLeft=100\r\nTop=100\r\n");
    KWndImage trans, bitmap;
    trans.Init(Ini(), "Trans");
    bitmap.Init(Ini(), "Bitmap");
    // Point (125, 115) is (25, 15) in the picture, inside the opaque square; (105, 105) is (5, 5),
    // outside it, and 145 lies past the width of 40.
    EXPECT_NE(trans.PtInWindow(125, 115), 0);
    EXPECT_EQ(trans.PtInWindow(105, 105), 0) << "inside the rectangle over a transparent pixel";
    EXPECT_EQ(trans.PtInWindow(145, 115), 0) << "outside the rectangle";
    EXPECT_EQ(bitmap.GetFlags() & WNDIMG_S_TRANSPARENT_HIT, 0u) << "a bitmap has no alpha to test";
    m_Represent.Clear();
    EXPECT_NE(bitmap.PtInWindow(101, 101), 0);
    EXPECT_TRUE(m_Represent.Log().OfSlot(17).empty()) << "the rectangle decides";

    g_pRepresentShell = nullptr;
    EXPECT_NE(trans.PtInWindow(105, 105), 0) << "without a renderer the rectangle decides";
}

TEST_F(ImageTest, SetImageRestartsThePictureAndMayTakeItsSize)
{
    KWndImage image;
    image.SetFrame(4);
    image.SetImage(IMAGE_TYPE_SPRITE, "\\spr\\icon.spr", true);
    EXPECT_EQ(image.GetFrame(), 0);
    EXPECT_EQ(image.GetFrameCount(), 5);
    EXPECT_EQ(Size(image), (std::vector<int>{40, 30}));
    image.SetImage(IMAGE_TYPE_SPRITE, "\\spr\\bar.spr", false);
    EXPECT_EQ(Size(image), (std::vector<int>{40, 30}));
    // With the size left alone the frame count is 0, although the bar has one frame; the old
    // picture's 5 is not kept.
    EXPECT_EQ(image.GetFrameCount(), 0);
    EXPECT_STREQ(image.GetImageFile(), "\\spr\\bar.spr");
    const std::string longName(200, 'n');
    image.SetImage(IMAGE_TYPE_SPRITE, longName.c_str(), false);
    EXPECT_EQ(std::string(image.GetImageFile()), longName.substr(0, 127));
    image.SetFrame(2);
    image.ClearImage();
    EXPECT_STREQ(image.GetImageFile(), "");
    EXPECT_EQ(image.GetFrame(), 2);
}

TEST_F(ImageTest, CloneCopiesTheWindowAndThePicture)
{
    Layout("[Icon]\r\nImage=\\spr\\icon.spr\r\nLeft=7\r\nTop=9\r\nFrame=2\r\nValue=12\r\nTrans=1\r\n");
    KWndImage from, to;
    from.Init(Ini(), "Icon");
    from.Clone(&to);
    from.Clone(nullptr);
    EXPECT_EQ(Size(to), (std::vector<int>{40, 30}));
    EXPECT_EQ(Position(to), (std::vector<int>{7, 9}));
    EXPECT_EQ(to.GetValue(), 12);
    EXPECT_EQ(to.GetFrame(), 2);
    EXPECT_STREQ(to.GetImageFile(), "\\spr\\icon.spr");
    EXPECT_EQ(to.GetFlags() & WNDIMG_S_TRANSPARENT_HIT, WNDIMG_S_TRANSPARENT_HIT);
}

TEST_F(ImageTest, APartBarShowsItsShareOfThePicture)
{
    Layout("[Left]\r\nImage=\\spr\\bar.spr\r\nWidth=100\r\nHeight=60\r\n"
           "[Right]\r\nImage=\\spr\\bar.spr\r\nPartType=1\r\n[Top]\r\nImage=\\spr\\bar.spr\r\nPartType=2\r\n"
           "[Bottom]\r\nImage=\\spr\\bar.spr\r\nPartType=3\r\n[Odd]\r\nImage=\\spr\\bar.spr\r\nPartType=7\r\n");
    struct Case
    {
        const char* section;
        int value, max;
        Part part;
    };
    // The part is side * value / max, rounded down: 100 * 1 / 3 = 33. Right and Bottom measure it
    // from the far edge, so 1 of 4 starts at 100 - 25 = 75. The value is kept between 0 and max, a
    // max of 0 shows the whole picture, and the unknown PartType=7 works like the left one.
    const Case cases[] = {
        {"Left", 1, 3, {0, 0, 33, 60}},       {"Left", -5, 3, {0, 0, 0, 0}},
        {"Left", 7, 5, {0, 0, 100, 60}},      {"Left", 0, 0, {0, 0, 100, 60}},
        {"Right", 1, 4, {75, 0, 100, 60}},    {"Top", 1, 3, {0, 0, 100, 20}},
        {"Bottom", 1, 3, {0, 40, 100, 60}},   {"Odd", 1, 2, {0, 0, 50, 60}},
        // Experience and money values: the products need more than 32 bits.
        {"Left", 2000000000, 2100000000, {0, 0, 95, 60}},
        {"Bottom", 1500000000, 2000000000, {0, 15, 100, 60}},
    };
    for (const Case& c : cases)
    {
        KWndImagePart bar;
        ASSERT_EQ(bar.Init(Ini(), c.section), 1);
        // For the large values 100 * 2000000000 / 2100000000 is 95, and the 45 rows of the last
        // case start at 60 - 45 = 15.
        bar.SetPartValue(c.value, c.max);
        const Part p = PartDrawn(bar);
        EXPECT_EQ((std::vector<int>{p.left, p.top, p.right, p.bottom}),
                  (std::vector<int>{c.part.left, c.part.top, c.part.right, c.part.bottom}))
            << c.section << " " << c.value << " of " << c.max;
    }
    KWndImagePart sized;
    sized.Init(Ini(), "Right");
    // Unlike KWndImage, the bar does not take a missing side from its picture.
    EXPECT_EQ(Size(sized), (std::vector<int>{0, 0})) << "the bar's size is the layout's";
}

TEST_F(ImageTest, APartBarWithAPictureTheRendererLacksDrawsNothingAndAsksOnce)
{
    Layout("[Bar]\r\nImage=\\spr\\gone.spr\r\n");
    KWndImagePart bar;
    bar.Init(Ini(), "Bar");
    m_Represent.Clear();
    bar.SetPartValue(1, 2);
    bar.SetPartValue(2, 2);
    // The failed lookup is remembered: two values are set after the log is cleared, yet the
    // renderer is asked once.
    EXPECT_EQ(m_Represent.Log().OfSlot(15).size(), 1u) << "GetImageInfo";
    // A right edge of 0 and not -1 means that a draw call was made, with an empty part.
    EXPECT_EQ(PartDrawn(bar).right, 0);
}

TEST_F(ImageTest, AMovingImageStandsAtItsFractionOfTheWay)
{
    Layout("[Moving]\r\nImage=\\spr\\icon.spr\r\nLeft=100\r\nTop=50\r\nEndPos=300,50\r\n"
           "[Diagonal]\r\nLeft=10\r\nTop=20\r\nEndPos=20,60\r\n[Still]\r\nLeft=100\r\nTop=50\r\n");
    struct Case
    {
        const char* section;
        int step, total;
        std::vector<int> at;
    };
    // The place is start + (end - start) * step / total: for 1 of 4 it is 100 + 200 / 4 = 150. A
    // step outside the range goes past either end, 5 of 4 to 350 and -1 of 4 to 50; a total of 0
    // means the end itself. Without EndPos the image stays. In the last case 200 * 1500000000
    // needs more than 32 bits.
    const Case cases[] = {
        {"Moving", 1, 4, {150, 50}},  {"Moving", 4, 4, {300, 50}},  {"Moving", 5, 4, {350, 50}},
        {"Moving", 1, 0, {300, 50}},  {"Moving", -1, 4, {50, 50}},  {"Diagonal", 1, 2, {15, 40}},
        {"Still", 3, 4, {100, 50}},   {"Moving", 0, 1, {100, 50}},
        {"Moving", 1500000000, 2000000000, {250, 50}},
    };
    for (const Case& c : cases)
    {
        KWndMovingImage image;
        ASSERT_EQ(image.Init(Ini(), c.section), 1);
        const int y = image.SetMoveValue(c.step, c.total);
        EXPECT_EQ(Position(image), c.at) << c.section << " " << c.step << " of " << c.total;
        EXPECT_EQ(y, c.at[1]);
    }

    KWndMovingImage from, to;
    from.Init(Ini(), "Moving");
    from.SetMoveValue(1, 2);
    from.Clone(&to);
    EXPECT_EQ(Position(to), (std::vector<int>{200, 50}));
    // From half way at 200 the clone reaches 300 only if the end of its way was copied along with
    // its position.
    to.SetMoveValue(1, 1);
    EXPECT_EQ(Position(to), (std::vector<int>{300, 50})) << "the clone knows the way";
}
}
