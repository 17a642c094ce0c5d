// The NPC pictures the windows show outside the world: the portrait beside an NPC's dialog and the
// look a mask gives, from the NPC resources, NpcS.txt and MaskRes.txt of the test's game folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "GameDataCodes.h"
#include "Item/KItem.h"
#include "KUiObject.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcResList.h"
#include "PackagedGameFolder.h"
#include "Player/KPlayer.h"
#include "RecordingClientCallback.h"
#include "RecordingRepresentShell.h"
#include "Script/ScriptRecords.h"
#include "Shell/KCoreShell.h"
#include "Start/CoreGlobals.h"
#include "Start/CoreSettings.h"
#include "TestSupport.h"

namespace
{
const int kNpc = 5;            // the ordinary type "Plain": a stand sprite of 8 frames in 8 directions
const int kMaskItem = 30;
const char kStand[] = "\\spr\\plain\\stand.spr";
const char kWalk[] = "\\spr\\plain\\walk.spr";

// Loads the NPC list, the NPC settings and the mask looks from the packaged folder, gives one NPC
// an appearance and puts recorders in place of the renderer and the client callback. Portraits are
// read from the notices a dialog sends, mask images from the returned file names.
class NpcPictures : public tq::PackagedGameFolder
{
protected:
    // Takes hold of both globals before SetUp points them at the recorders, so that the old values
    // can be put back.
    NpcPictures() : m_Represent(g_pRepresent), m_Callback(g_pClientCallback) {}

    void SetUp() override
    {
        // The game folder has to be there first, since the three tables are read from it; the list
        // in turn must be filled before "Plain" can be bound.
        tq::PackagedGameFolder::SetUp();
        ASSERT_TRUE(g_NpcResList.Init());
        ASSERT_TRUE(g_NpcSetting.Load("\\settings\\NpcS.txt"));
        ASSERT_TRUE(g_MaskChangeRes.Load("\\settings\\item\\MaskRes.txt"));
        ASSERT_TRUE(Npc[kNpc].m_Res.Bind("Plain", g_NpcResList));
        g_pRepresent = &m_Renderer;
        g_pClientCallback = &m_Notes;
    }
    void TearDown() override
    {
        g_NpcSetting.Clear();
        g_MaskChangeRes.Clear();
        // Builds a fresh item over the mask that a test may have left in the global array.
        new (&Item[kMaskItem]) KItem();
        Player[CLIENT_PLAYER_INDEX].m_nDialogNpc = 0;
        tq::PackagedGameFolder::TearDown();
    }

    // A dialog of the local script, with the variant flag that asks for the portrait or without.
    void ShowDialog(int nVariant)
    {
        KScriptActionData action{};
        action.btType = SCRIPT_ACTION_DIALOG;
        action.nVariant = nVariant;
        // Counts the letters of "Hello" without a terminating zero.
        action.nDataLength = 5;
        std::memcpy(action.szData, "Hello", 5);
        Player[CLIENT_PLAYER_INDEX].m_nDialogNpc = kNpc;
        Player[CLIENT_PLAYER_INDEX].OnScriptAction(&action);
    }

    tq::Restore<iRepresentShell*> m_Represent;
    tq::Restore<IClientCallback*> m_Callback;
    tq::RecordingRepresentShell m_Renderer;
    tq::RecordingClientCallback m_Notes;
};
}

TEST_F(NpcPictures, TheDialogPortraitIsAFirstPartsSpriteWithItsFramesPerDirection)
{
    KUiNpcPicture picture{};
    ASSERT_TRUE(KNpc::GetDialogNpcSpr(kNpc, &picture));
    EXPECT_STREQ(picture.szSprite, kStand) << "actions 3 and 9 have none: the stand";
    // 8 frames in 8 directions leave one frame per direction.
    EXPECT_EQ(picture.nFrameCount, 1);
    EXPECT_FALSE(KNpc::GetDialogNpcSpr(kNpc + 1, &picture)) << "an NPC without an appearance";
    // Index 0 and MAX_NPC, the first index past the array, are both refused.
    EXPECT_FALSE(KNpc::GetDialogNpcSpr(0, &picture));
    EXPECT_FALSE(KNpc::GetDialogNpcSpr(MAX_NPC, &picture));
}

TEST_F(NpcPictures, ADialogShowsThePortraitThatFitsIt)
{
    // One pixel below the limit of 400, so the first dialog gets its portrait. The second one,
    // with variant 0, does not ask for it.
    m_Renderer.AddSprite(kStand, 8, 399, 200, 0, 0, 8);
    ShowDialog(2);
    ShowDialog(0);
    tq::RecordingRepresentShell wide;
    wide.AddSprite(kStand, 8, 400, 200, 0, 0, 8);
    g_pRepresent = &wide;
    ShowDialog(2);
    const auto notes = m_Notes.Notices(CORENOTIFY_NPC_DIALOG);
    ASSERT_EQ(notes.size(), 3u);
    // Checked with an assertion, because the next line reads the picture that this value says is
    // there.
    ASSERT_NE(notes[0].n[2], 0);
    EXPECT_STREQ(notes[0].As<KUiNpcPicture>(1).szSprite, kStand);
    EXPECT_EQ(notes[1].n[2], 0) << "not asked for";
    EXPECT_EQ(notes[2].n[2], 0) << "400 pixels wide: the dialog without it";
}

TEST_F(NpcPictures, AMasksPictureIsTheLookItGives)
{
    char szFile[GDC_IMAGE_NAME_SIZE];
    // The result may be the stand or the walk sprite, so the call is repeated and each answer must
    // be one of the two.
    for (int i = 0; i < 8; ++i)
    {
        KNpc::GetMaskImage(0, szFile, sizeof(szFile));
        EXPECT_TRUE(std::set<std::string>({kStand, kWalk}).count(szFile)) << szFile;
    }
    KNpc::GetMaskImage(1, szFile, sizeof(szFile));
    EXPECT_STREQ(szFile, "\\spr\\item\\unknownitem.spr") << "a look that cannot be read";
    EXPECT_STREQ(Npc[kNpc].m_Res.GetNode()->GetName(), "Plain") << "nobody's appearance changes";

    KItem& mask = Item[kMaskItem];
    new (&mask) KItem();
    mask.m_nGenre = item_equip;
    mask.m_nDetailType = 11;
    // The same look number as in the second direct call above, so the shell must give the same
    // replacement picture and not the item's own image.
    mask.m_nParticularType = 1;
    std::strcpy(mask.m_szImage, "\\spr\\item\\mask.spr");
    KUiItemLocation ref{};
    ref.nGenre = UOG_ITEM;
    ref.nId = kMaskItem;
    EXPECT_EQ(g_CoreShell.GetGameData(GDC_OBJECT_IMAGE, &ref, reinterpret_cast<intptr_t>(szFile), 0), 1);
    EXPECT_STREQ(szFile, "\\spr\\item\\unknownitem.spr");
    // Only the detail type changes: 11 goes by the mask's look, 10 by the image stored in the
    // item.
    mask.m_nDetailType = 10;
    g_CoreShell.GetGameData(GDC_OBJECT_IMAGE, &ref, reinterpret_cast<intptr_t>(szFile), 0);
    EXPECT_STREQ(szFile, "\\spr\\item\\mask.spr") << "any other equipment shows its own image";
}
