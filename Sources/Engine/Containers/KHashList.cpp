/*
 * Defines the destructor, which leaves nodes still in the list undeleted.
 */
#include "KHashList.h"

KHashList::~KHashList() {}
