// Where the service NPCs of each town stand, for the town trip and the quest chain: the potion
// seller, the general store, the storage chest, the coachman and the quest giver.
#include "KAutoPlay.h"

#include "Shell/CoreQueryHelpers.h"

namespace
{
// Map 1 is the generated Vân Khê: the seller west of the square, the chest and the quest giver in
// the north, the coachman at the south gate. The rows of the other towns stand where their own
// maps put those NPCs.
constexpr KAutoPlay::KAutoPosition kPositions[KAutoPlay::AUTO_POSITIONS] = {
    {325, 3, 49120, 100896}, {520, 3, 50784, 103712},
    {1, 0, 51424, 206176}, {1, 1, 51424, 206560}, {1, 2, 52480, 205696},
    {1, 3, 52096, 207488}, {1, 4, 51456, 205696},
    {11, 0, 59712, 101056}, {11, 1, 60480, 101920}, {11, 2, 58336, 100448},
    {11, 3, 56736, 97888}, {11, 4, 59232, 102560},
    {20, 0, 53376, 101568}, {20, 1, 54176, 102144}, {20, 2, 52128, 100608},
    {20, 3, 50144, 98112}, {20, 4, 52960, 102592},
    {37, 0, 51328, 93600}, {37, 1, 51936, 94464}, {37, 2, 49792, 92960},
    {37, 3, 47840, 90528}, {37, 4, 50816, 95136},
    {53, 0, 48960, 108256}, {53, 1, 49888, 109088}, {53, 2, 47616, 107392},
    {53, 3, 45792, 105024}, {53, 4, 48352, 109728},
    {78, 0, 51552, 103808}, {78, 1, 52128, 104352}, {78, 2, 49984, 103040},
    {78, 3, 48320, 100480}, {78, 4, 51040, 105216},
    {80, 0, 51168, 103744}, {80, 1, 51328, 104192}, {80, 2, 49216, 103168},
    {80, 3, 47776, 100512}, {80, 4, 50432, 105344},
    {99, 0, 53856, 99648}, {99, 1, 54464, 100576}, {99, 2, 52384, 99200},
    {99, 3, 50880, 96288}, {99, 4, 53504, 100992},
    {100, 0, 49856, 96896}, {100, 1, 50560, 97504}, {100, 2, 48256, 96288},
    {100, 3, 46656, 93568}, {100, 4, 49600, 98688},
    {101, 0, 40704, 109440}, {101, 1, 41312, 109888}, {101, 2, 39424, 108864},
    {101, 3, 37536, 106336}, {101, 4, 40384, 111072},
    {121, 0, 41056, 96256}, {121, 1, 41632, 96512}, {121, 2, 39392, 95328},
    {121, 3, 37760, 92608}, {121, 4, 40480, 97344},
    {153, 0, 47296, 90848}, {153, 1, 48192, 91392}, {153, 2, 46016, 90464},
    {153, 3, 44480, 87936}, {153, 4, 47232, 92352},
    {162, 0, 55808, 89824}, {162, 1, 56672, 90688}, {162, 2, 54400, 89088},
    {162, 3, 52800, 86432}, {162, 4, 55296, 91456},
    {174, 0, 47168, 102432}, {174, 1, 47776, 103008}, {174, 2, 46016, 101312},
    {174, 3, 44288, 98720}, {174, 4, 46976, 103872},
    {176, 0, 57760, 108256}, {176, 1, 58240, 108736}, {176, 2, 56160, 107328},
    {176, 3, 54912, 105248}, {176, 4, 57568, 109760},
};

constexpr int CountFilled()
{
    int nCount = 0;
    for (const KAutoPlay::KAutoPosition& position : kPositions)
        nCount += position.nMapId != 0;
    return nCount;
}
static_assert(CountFilled() == 77, "two waiting maps with their coachman and fifteen towns with five roles each");
}   // namespace

const KAutoPlay::KAutoPosition& KAutoPlay::AutoPosition(int nEntry)
{
    return kPositions[nEntry];
}

int KAutoPlay::FindAutoPosition(int nRole)
{
    if (!m_bPositionsShown)
    {
        g_ConsolePrint("InitFkAutoPos count: %d/%d\n", CountFilled(), AUTO_POSITIONS);
        m_bPositionsShown = 1;
    }
    const int nMapId = CurrentMapId();
    for (int i = 0; i < AUTO_POSITIONS; ++i)
        if (kPositions[i].nMapId == nMapId && kPositions[i].nRole == nRole && nMapId != 0)
            return i;
    return -1;
}
