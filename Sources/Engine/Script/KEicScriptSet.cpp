/*
 * Builds the set through KScriptSet's constructors and adds nothing more.
 */
#include "KEicScriptSet.h"

KEicScriptSet::KEicScriptSet() {}

KEicScriptSet::KEicScriptSet(int keyStyle) : KScriptSet(keyStyle) {}
