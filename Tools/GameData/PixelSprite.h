#pragma once

// The SPR sprite of a pixel sprite's text (its form is told in PixelSpriteRules.cpp), for the rules
// that draw their sprites pixel by pixel; false with the error.
#include <string>

bool PixelSpriteBytes(const std::string& text, std::string& bytes, std::string& error);
