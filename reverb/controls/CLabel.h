// A static text drawn with the parameter display's font, colours and alignment.
#pragma once

#include "platform/vstgui/vstgui.h"

namespace Kelmora::GUI {

class CLabel : public CParamDisplay {
public:
    static constexpr size_t kMaxTextLength = 255;

    CLabel(const CRect& size, const char* text = nullptr);
    ~CLabel() override;

    void draw(CDrawContext* context) override;
    // Keeps the first 255 characters; null changes nothing.
    void SetText(const char* text);
    const char* GetText() const { return text; }

protected:
    char text[kMaxTextLength + 1] = {};
};

}  // namespace Kelmora::GUI
