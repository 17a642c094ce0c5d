#pragma once

// One animation of a missile: 0 launch, 1 flight, 2 vanish, 3 hit; also the sprite an effect of
// a hit plays.
struct KMissleAnimSlot
{
    enum
    {
        FILE_LENGTH = 100,
        COPY_LENGTH = 64,   // the table's names are kept to this many bytes
    };
    char szFile[FILE_LENGTH];
    int  nFrames;
    int  nInterval;
    int  nDirections;
    char szSound[FILE_LENGTH];
};
