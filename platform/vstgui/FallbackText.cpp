#include "platform/vstgui/FallbackText.h"

#include "platform/os/utf8_text.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kittext {
namespace {

// The code point starting at text[i] of valid UTF-8; i moves past it.
char32_t nextCodePoint(const std::string& text, size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    const int more = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : 3;
    char32_t c = lead & (0x3F >> more);
    for (int k = 0; k < more && i < text.size(); ++k)
        c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    return c;
}

// The installed fonts for one request, best first, as fontconfig sorts them; each kept only
// when it adds characters the ones before it lack.
class FallbackFonts {
public:
    explicit FallbackFonts(const FontRequest& font)
        : family(font.family ? font.family : ""), slant(font.slant), weight(font.weight) {
        FcPattern* pattern = requestPattern();
        FcResult result = FcResultNoMatch;
        set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
        FcPatternDestroy(pattern);
        if (set != nullptr) faces.assign(size_t(set->nfont), nullptr);
    }
    ~FallbackFonts() {
        for (cairo_font_face_t* face : faces)
            if (face != nullptr) cairo_font_face_destroy(face);
        if (set != nullptr) FcFontSetDestroy(set);
    }
    FallbackFonts(const FallbackFonts&) = delete;
    FallbackFonts& operator=(const FallbackFonts&) = delete;

    // The first font that has the character; 0 (the requested face) when none has it.
    int fontFor(char32_t c) const {
        if (set == nullptr) return 0;
        for (int i = 0; i < set->nfont; ++i) {
            FcCharSet* chars = nullptr;
            if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch &&
                FcCharSetHasChar(chars, FcChar32(c)))
                return i;
        }
        return 0;
    }

    // The cairo face of font i (i > 0), made on first use.
    cairo_font_face_t* face(int i) {
        if (set == nullptr || i <= 0 || i >= set->nfont) return nullptr;
        if (faces[size_t(i)] == nullptr) {
            FcPattern* request = requestPattern();
            FcPattern* prepared = FcFontRenderPrepare(nullptr, request, set->fonts[i]);
            FcPatternDestroy(request);
            if (prepared == nullptr) return nullptr;
            faces[size_t(i)] = cairo_ft_font_face_create_for_pattern(prepared);
            FcPatternDestroy(prepared);
        }
        return faces[size_t(i)];
    }

private:
    // The request as fontconfig completes it, made anew for each use rather than kept: fontconfig
    // holds a pattern's values at offsets from the pattern, which a leak checker cannot follow, so
    // a kept pattern shows as leaked in any check while the program runs (libFuzzer's between
    // inputs).
    FcPattern* requestPattern() const {
        FcPattern* pattern = FcPatternCreate();
        if (!family.empty())
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pattern, FC_SLANT,
                            slant == CAIRO_FONT_SLANT_NORMAL   ? FC_SLANT_ROMAN
                            : slant == CAIRO_FONT_SLANT_ITALIC ? FC_SLANT_ITALIC
                                                               : FC_SLANT_OBLIQUE);
        FcPatternAddInteger(pattern, FC_WEIGHT,
                            weight == CAIRO_FONT_WEIGHT_BOLD ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        return pattern;
    }

    std::string family;
    cairo_font_slant_t slant;
    cairo_font_weight_t weight;
    FcFontSet* set = nullptr;
    std::vector<cairo_font_face_t*> faces;
};

std::mutex cacheMutex;

FallbackFonts& fontsFor(const FontRequest& font) {
    // Freed with the library: a host that unloads the plug-in and loads it again gets a new one.
    // Cairo and fontconfig keep their own data until the process ends, so it is still there.
    static std::map<std::string, std::unique_ptr<FallbackFonts>> cache;
    const std::string key =
        std::string(font.family ? font.family : "") + '\n' + char('0' + font.slant) + char('0' + font.weight);
    auto& entry = cache[key];
    if (!entry) entry = std::make_unique<FallbackFonts>(font);
    return *entry;
}

struct Run {
    cairo_font_face_t* face;  // null: the requested face
    std::string text;
};

// The text in runs of one font each. Characters of the requested font's first choice stay with the
// face the caller selected, so plain text draws exactly as cairo_show_text would draw it.
std::vector<Run> splitRuns(const FontRequest& font, const std::string& text) {
    std::string clean = cleanUtf8(text);
    std::vector<Run> runs;
    // Every font the kit asks for has ASCII: such text needs no font search.
    if (std::all_of(clean.begin(), clean.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        runs.push_back({nullptr, std::move(clean)});
        return runs;
    }
    std::lock_guard<std::mutex> lock(cacheMutex);
    FallbackFonts& fonts = fontsFor(font);
    for (size_t i = 0; i < clean.size();) {
        const size_t start = i;
        const char32_t c = nextCodePoint(clean, i);
        const int index = c < 0x80 ? 0 : fonts.fontFor(c);
        cairo_font_face_t* face = index == 0 ? nullptr : fonts.face(index);
        if (runs.empty() || runs.back().face != face) runs.push_back({face, {}});
        runs.back().text.append(clean, start, i - start);
    }
    return runs;
}

}  // namespace

std::string cleanUtf8(const std::string& bytes) {
    const std::string text = platform::os::CleanUtf8(bytes);
    // Noncharacters are well-formed UTF-8, which hosts may keep, yet Cairo refuses them.
    std::string drawn;
    drawn.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const char32_t c = nextCodePoint(text, i);
        if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
            drawn += "\xEF\xBF\xBD";  // U+FFFD
        else
            drawn.append(text, start, i - start);
    }
    return drawn;
}

void selectFont(cairo_t* cr, const FontRequest& font, double size) {
    cairo_select_font_face(cr, font.family, font.slant, font.weight);
    cairo_set_font_size(cr, size);
}

cairo_text_extents_t textExtents(cairo_t* cr, const FontRequest& font, const std::string& text) {
    cairo_text_extents_t all{};
    cairo_font_face_t* requested = cairo_font_face_reference(cairo_get_font_face(cr));
    double left = 0, right = 0, top = 0, bottom = 0;
    bool ink = false;
    for (const Run& run : splitRuns(font, text)) {
        cairo_set_font_face(cr, run.face != nullptr ? run.face : requested);
        cairo_text_extents_t e{};
        cairo_text_extents(cr, run.text.c_str(), &e);
        if (e.width > 0 || e.height > 0) {
            const double l = all.x_advance + e.x_bearing, r = l + e.width;
            const double t = e.y_bearing, b = t + e.height;
            left = ink ? std::min(left, l) : l;
            right = ink ? std::max(right, r) : r;
            top = ink ? std::min(top, t) : t;
            bottom = ink ? std::max(bottom, b) : b;
            ink = true;
        }
        all.x_advance += e.x_advance;
        all.y_advance += e.y_advance;
    }
    cairo_set_font_face(cr, requested);
    cairo_font_face_destroy(requested);
    if (ink) {
        all.x_bearing = left;
        all.width = right - left;
        all.y_bearing = top;
        all.height = bottom - top;
    }
    return all;
}

void showText(cairo_t* cr, const FontRequest& font, const std::string& text) {
    cairo_font_face_t* requested = cairo_font_face_reference(cairo_get_font_face(cr));
    for (const Run& run : splitRuns(font, text)) {
        cairo_set_font_face(cr, run.face != nullptr ? run.face : requested);
        cairo_show_text(cr, run.text.c_str());
    }
    cairo_set_font_face(cr, requested);
    cairo_font_face_destroy(requested);
}

}  // namespace kittext
