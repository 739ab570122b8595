// A passive multi-line text: a fixed number of lines drawn one under the other over the
// control's background, each with its own alignment (the editor's welcome text and hover help).
// Setting the text a line already has, or clearing twice, causes no redraw.
#pragma once

#include "platform/vstgui/vstgui.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kelmora::GUI {

class CInfoDisplay : public CControl {
public:
    struct Settings {
        int32_t lineCount;
        int32_t charactersPerLine;
        int32_t lineSpacing;
        int32_t fontSize;
        CColor fontColour;
        int32_t font;
        int32_t fontStyle;
    };

    CInfoDisplay(const Settings* settings, const CRect& size, CControlListener* listener, long tag,
                 CBitmap* background);
    ~CInfoDisplay() override;

    void draw(CDrawContext* context) override;
    bool removed(CView* parent) override;
    bool attached(CView* parent) override;

    virtual void ClearLines();
    // Keeps the first characters-per-line characters; the same text again changes nothing (not
    // even the alignment). Lines outside the display are ignored.
    virtual void SetLine(int line, const std::string& text, int alignment);
    virtual std::string GetLine(int line) const;

    int32_t GetLineCount() const { return lineCount; }
    int32_t GetFontSize() const { return fontSize; }
    int GetAlignment(int line) const;

private:
    std::vector<std::string> lines;
    std::vector<int32_t> alignments;
    COffscreenContext* offscreen = nullptr;
    int32_t lineCount;
    int32_t charactersPerLine;
    int32_t fontSize;
    int32_t lineSpacing;
    int32_t font;
    int32_t fontStyle;
    CColor fontColour;
    int32_t lineWidth;
    bool cleared = true;
};

}  // namespace Kelmora::GUI
