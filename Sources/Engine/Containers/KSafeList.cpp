/*
 * Leaves construction and destruction to the base list, the mutex and the event.
 */
#include "KSafeList.h"

KSafeList::KSafeList() {}

KSafeList::~KSafeList() {}
