#pragma once

// The glow drawn under an activity reward: effect sprite nEffect of the reward effects, shown.
class KWndImage;

void g_ShowRewardEffect(KWndImage& image, int nEffect);
