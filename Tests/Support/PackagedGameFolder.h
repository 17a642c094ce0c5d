#pragma once

#include "GameFolder.h"

namespace tq
{
// The test program's fixture folder (TQ_FIXTURE_DIR) as the game folder.
class PackagedGameFolder : public GameFolderTest
{
protected:
    PackagedGameFolder() : GameFolderTest(TQ_FIXTURE_DIR) {}
};
}
