#pragma once

// The item search box of the bag, the extra bag and the storage chest: an edit of 80 bytes that
// shows a grey hint while it is empty.
#include "KWndEdit.h"

class KUiItemSearchBox : public KWndEdit80
{
public:
    KUiItemSearchBox();
    ~KUiItemSearchBox() override;

    void PaintWindow() override;
};
