#pragma once
// Texts cut to the width they have to fit in.
#include <string>

class CDrawContext;

// The text as the kit draws it (kittext::cleanUtf8: any bytes become UTF-8) when it fits `width`
// pixels in the context's current font; else its longest start that fits with an ellipsis ("…")
// after it, so the beginning, which names the thing, stays readable. Cuts fall between characters,
// and blanks before the ellipsis go. Only the ellipsis when not even one character fits with it.
std::string FitTextWithEllipsis(CDrawContext& context, const std::string& text, long width);
