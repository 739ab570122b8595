// Names and texts from outside, any bytes: what the name path keeps, hands a host and writes is
// well-formed UTF-8, and the kit draws any of them onto a picture and leaves its draw context
// without error.
#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "eq/gpf/fuzz/FuzzPlugin.h"
#include "platform/os/utf8_text.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFont.h"
#include "platform/vstgui/TextFit.h"
#include "tools/testsupport/HostOrder.h"

namespace {

// Well-formed UTF-8 as iconv reads it, not as our own reader does.
bool WellFormed(const std::string& text) {
    return testsupport::IsUtf8(text);
}

void Check(bool holds) {
    if (!holds) std::abort();
}

// The one rule: CleanUtf8 gives UTF-8 and leaves UTF-8 alone; KeptText keeps a start of the text
// within its store, cut between characters when the text is UTF-8.
void CheckRule(const std::string& bytes, size_t store) {
    const std::string clean = platform::os::CleanUtf8(bytes);
    Check(WellFormed(clean));
    Check(platform::os::IsUtf8(bytes) == WellFormed(bytes));
    Check(!platform::os::IsUtf8(bytes) || clean == bytes);
    const std::string kept = platform::os::KeptText(bytes, store);
    Check(kept.size() <= store && bytes.compare(0, kept.size(), kept) == 0);
    Check(!platform::os::IsUtf8(bytes) || platform::os::IsUtf8(kept));
    char copied[25];
    platform::os::CopyUtf8(bytes, copied, sizeof copied);
    Check(WellFormed(copied));
}

std::string ReadHostText(AEffect* effect, VstInt32 opcode, VstInt32 index = 0) {
    char text[256] = {};
    effect->dispatcher(effect, opcode, index, 0, text, 0.0f);
    Check(strnlen(text, sizeof text) <= kVstMaxProgNameLen);
    return text;
}

// A program name set by the host, read back, written into a program chunk and loaded from it.
void CheckProgramName(const std::string& bytes) {
    GenericPluginFramework::GPFTestPlugin* plugin = gpffuzz::Plugin();
    AEffect* effect = plugin->getAeffect();
    std::string name = bytes.c_str();  // a host hands a C string
    effect->dispatcher(effect, effSetProgramName, 0, 0, name.data(), 0.0f);
    const std::string shown = ReadHostText(effect, effGetProgramName);
    Check(WellFormed(shown));
    Check(ReadHostText(effect, effGetProgramNameIndexed, plugin->getProgram()) == shown);
    void* data = nullptr;
    const VstInt32 size = plugin->getChunk(&data, true);
    Check(size > 0 && data != nullptr);
    std::string chunk(static_cast<const char*>(data), static_cast<size_t>(size));
    Check(plugin->setChunk(chunk.data(), size, true) == size);
    // The chunk holds the name as UTF-8 in the program's 23 bytes: the shown name or a start of it.
    const std::string reloaded = ReadHostText(effect, effGetProgramName);
    Check(WellFormed(reloaded) && shown.compare(0, reloaded.size(), reloaded) == 0);
}

// The kit measures, draws and fits the text onto a picture; the context must end without error.
void CheckDrawing(const std::string& bytes, uint8_t style) {
    static cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 160, 40);
    CDrawContext context(nullptr, picture);
    context.setFont(style % kNumStandardFonts, 0, (style >> 4) & (kBoldFace | kItalicFace | kUnderlineFace));
    const char* text = bytes.c_str();
    context.getStringWidth(text);
    context.drawString(text, CRect(0, 0, 160, 20), (style & 0x80) != 0);
    const std::string fitted = FitTextWithEllipsis(context, bytes, 60);
    Check(WellFormed(fitted));
    context.drawString(fitted.c_str(), CRect(0, 20, 60, 40));
    Check(cairo_status(context.getCairo()) == CAIRO_STATUS_SUCCESS);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Names are short; a few hundred bytes cover every form and keep each run quick.
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, std::min<size_t>(size - 1, 512));
    CheckRule(bytes, data[0] % 32);
    CheckProgramName(bytes);
    CheckDrawing(bytes, data[0]);
    return 0;
}
