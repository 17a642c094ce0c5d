/*
 * Loads a whole file into the caller's memory block, refusing empty or oversized files.
 */
#include "ImageBytes.h"

#include "KPakFile.h"
#include "MemoryFunctions.h"

int g_ReadImageFile(const char* name, KMemClass& data)
{
    KPakFile file;
    if (!file.Open(name))
        return 0;
    const unsigned long size = file.Size();
    if (size == 0 || size > KMEM_MAX_ALLOC || !data.Alloc(size))
        return 0;
    // A short read frees the block, so a partial image is not left behind.
    if (file.Read(data.GetMemPtr(), size) != size)
    {
        data.Free();
        return 0;
    }
    return 1;
}
