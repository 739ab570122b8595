// The chunk documents: one program (preset document) or the whole bank (bank document) as
// compact XML text, written for the host and FXP files and read back from them.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <memory>
#include <string_view>

#include <tinyxml.h>

#include "platform/os/utf8_text.h"
#include "reverb/shell/FxpFile.h"
#include "reverb/shell/Naldor_vst.h"
#include "reverb/shell/Preference.h"

using namespace Kelmora;

namespace {

constexpr int kDocVersion = 10101;
constexpr int kProductVersion = 10102;
// Written to each preset and also the threshold on reading: a preset with a lower number gets its
// enable switches reset to their defaults. Raising it therefore makes more stored presets count as
// old.
constexpr int kPresetVersion = 10102;
// Our documents nest five levels deep; anything far deeper is refused before the
// recursive parser sees it.
constexpr int kMaxNesting = 32;

// XML element names cannot contain spaces, so "Rev Type" becomes "Rev_Type". Writing and reading
// both use this function and must agree, because a parameter is found again by this name alone.
std::string ElementName(const std::string& parameterName) {
    std::string name = parameterName;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

// Reads the number at the start of an attribute: "12abc" gives 12, while a missing attribute or
// text without digits gives 0. The clamp matters where long is wider than int, as a huge number
// would otherwise change in the conversion.
int LeadingInteger(const char* text) {
    if (text == nullptr) return 0;
    const long value = std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// True when no element of `text` nests deeper than `limit`. Counts start tags against end
// tags and empty-element tags, skipping comments, declarations and quoted attribute values;
// it may over-count, never under-count.
bool NestingWithin(std::string_view text, int limit) {
    // The number of elements open at position i. For "<a><b/></a>" it goes 1, 2, back to 1 at
    // "/>", then 0.
    int depth = 0;
    std::size_t i = 0;
    // Moves i behind the next occurrence of the end mark, or to the end of the text when there is
    // none, so an unterminated comment or tag ends the scan.
    auto skipPast = [&](std::string_view end) {
        const std::size_t at = text.find(end, i);
        i = at == std::string_view::npos ? text.size() : at + end.size();
    };
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        // Comments must be tested before the general "<!" case, because they may contain '>' and
        // end only at "-->".
        if (text.substr(i, 4) == "<!--") {
            i += 4;
            skipPast("-->");
        } else if (i + 1 < text.size() && (text[i + 1] == '!' || text[i + 1] == '?')) {
            i += 2;
            skipPast(">");
        } else if (i + 1 < text.size() && text[i + 1] == '/') {
            --depth;
            i += 2;
            skipPast(">");
        } else {
            // The check comes before the attributes are read, so the scan stops at the first start
            // tag beyond the limit: with 32, the 33rd level is refused.
            if (++depth > limit) return false;
            char quote = 0;
            char previous = 0;
            for (++i; i < text.size(); ++i) {
                const char c = text[i];
                // Inside quotes only the same quote character counts. A '>' or "/>" in an
                // attribute value therefore neither ends the tag nor lowers the depth.
                if (quote != 0) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    // A slash directly before '>' marks an empty element, which has no end tag to
                    // lower the depth later.
                    if (previous == '/') --depth;
                    ++i;
                    break;
                }
                previous = c;
            }
        }
    }
    return true;
}

}  // namespace

// Builds one "Preset" element and appends it to the parent. InsertEndChild stores a copy of what
// it is given, so each element must be complete before it is inserted, and the preset goes in
// last.
void Naldor_vst::WritePresetXml(const CPreset& preset, TiXmlElement* parent) {
    TiXmlElement presetElement("Preset");
    presetElement.SetAttribute("PresetVersion", kPresetVersion);
    for (const auto& [index, parameter] : preset.GetParameters()) {
        std::ostringstream value;  // default state: six significant digits, '.' as the point
        parameter->WriteValue(value);
        TiXmlElement element(ElementName(parameter->GetName()));
        element.SetAttribute("Value", value.str());
        presetElement.InsertEndChild(element);
    }
    TiXmlElement name("PresetName");
    // The program keeps a name that is not UTF-8 as it came; the document holds it as UTF-8.
    name.InsertEndChild(TiXmlText(platform::os::CleanUtf8(preset.GetName())));
    presetElement.InsertEndChild(name);
    parent->InsertEndChild(presetElement);
}

// Returns the size in bytes and points *data at chunkBuffer. That memory belongs to this object
// and is overwritten by the next call, so the caller must not free it. With a null data the
// document is still built and only its size is reported.
int Naldor_vst::WriteChunk(void** data, bool isPreset) {
    // Held to the end, so that the parameters cannot change between two elements of the same
    // document.
    ParameterSection lock(*this);
    TiXmlDocument document;
    TiXmlElement root("KelmoraDocument");
    root.SetAttribute("DocVersion", kDocVersion);
    TiXmlElement product("KelmoraReverb");
    product.SetAttribute("DocVersion", kProductVersion);
    if (isPreset) {
        WritePresetXml(*GetCurrentPreset(), &product);
    } else {
        const int count = presetBank->GetCount();
        TiXmlElement bank("Bank");
        bank.SetAttribute("Count", count);
        // Edits are made in currentPreset, a separate object from its slot in the bank. Without
        // this copy the bank document would hold that program as it was before the edits.
        presetBank->SetPreset(curProgram, *currentPreset);
        for (int i = 0; i < count; ++i) WritePresetXml(*presetBank->GetPreset(i), &bank);
        product.InsertEndChild(bank);
    }
    root.InsertEndChild(product);
    document.InsertEndChild(root);

    std::ostringstream text;
    text << document;
    const std::string printed = text.str();
    // The text is copied without a terminating zero, so the reader has to rely on the size.
    chunkBuffer.assign(printed.begin(), printed.end());
    if (data != nullptr) *data = chunkBuffer.data();
    return static_cast<int>(chunkBuffer.size());
}

// Returns 1 when the document was applied and 0 when it was refused. Each refusal happens before
// the first change to a program, so a rejected chunk leaves the state as it was.
int Naldor_vst::ReadChunk(const void* data, int size, bool isPreset, bool applyIgnorePreferences) {
    // The test for size <= 0 has to come before the cast, which would turn a negative size into a
    // huge one.
    if (data == nullptr || size <= 0 || static_cast<std::size_t>(size) > fxp::kMaxChunkSize) return 0;
    // The parser reads a terminated copy of exactly `size` bytes, never the host's memory.
    const std::string text(static_cast<const char*>(data), static_cast<std::size_t>(size));
    if (!NestingWithin(text, kMaxNesting)) return 0;
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (document.Error()) return 0;
    // The handle passes a missing element along as null, so one test at the end covers the whole
    // path. A bank document read as a preset also ends here, since it has no "Preset" directly
    // under "KelmoraReverb".
    TiXmlElement* element = TiXmlHandle(&document)
                                .FirstChildElement("KelmoraDocument")
                                .FirstChildElement("KelmoraReverb")
                                .FirstChildElement(isPreset ? "Preset" : "Bank")
                                .ToElement();
    if (element == nullptr) return 0;

    // Taken only now, so that parsing a large document does not hold up other users of the
    // parameters.
    ParameterSection lock(*this);
    if (isPreset) {
        // Reads straight into the current program, so parameters the document leaves out keep
        // their present values.
        ReadPresetXml(GetCurrentPreset(), element, applyIgnorePreferences);
        PushAllParameters();
        return 1;
    }
    const int count = presetBank->GetCount();
    // A bank is accepted only with the same number of programs. A missing attribute reads as 0 and
    // so does not match a filled bank.
    if (LeadingInteger(element->Attribute("Count")) != count) return 0;
    TiXmlElement* presetElement = element->FirstChildElement("Preset");
    if (presetElement == nullptr) return 0;
    // One scratch program serves every "Preset" in turn, so what one leaves out is carried
    // over from the one before.
    const std::unique_ptr<CPreset> scratch(currentPreset->CloneWithName(""));
    // The loop also ends when the elements run out: with three presets in a bank of ten, programs
    // 3 to 9 stay as they were. Elements beyond the count are ignored.
    for (int i = 0; i < count && presetElement != nullptr; ++i) {
        ReadPresetXml(scratch.get(), presetElement, applyIgnorePreferences);
        presetBank->SetPreset(i, *scratch);
        presetElement = presetElement->NextSiblingElement("Preset");
    }
    // The loop changed only the bank, so the selected program must still be carried over into the
    // current one.
    ApplyPreset(*presetBank->GetPreset(curProgram));
    return 1;
}

// Overwrites the program with what the element contains, then puts back the settings the user
// chose to keep. For a bank, the program passed in is a scratch copy of the current one, so with
// those preferences on, every program read gets the current levels or bit depth.
bool Naldor_vst::ReadPresetXml(CPreset* preset, TiXmlElement* presetElement, bool applyIgnorePreferences) {
    int ignoreDryWet = 0;
    int ignoreBitDepth = 0;
    if (applyIgnorePreferences) {
        Persistence::CPreference* preferences = Persistence::CPreference::Instance();
        // A preference that cannot be read counts as off, so the document's values apply.
        if (!preferences->Get(Persistence::kIgnoreDryWet, &ignoreDryWet)) ignoreDryWet = 0;
        if (!preferences->Get(Persistence::kIgnoreBitDepth, &ignoreBitDepth)) ignoreBitDepth = 0;
    }
    // These must be saved before the loop below, which may overwrite all five parameters.
    const float dryLevel = preset->GetValue(kDryLevel).ToFloat();
    const float wetLevel = preset->GetValue(kWetLevel).ToFloat();
    const float bitDepth = preset->GetValue(kBitDepth).ToFloat();
    const bool wetOn = preset->GetValue(kWetLevelEnable).ToBool();
    const bool dryOn = preset->GetValue(kDryLevelEnable).ToBool();

    for (const auto& [index, parameter] : preset->GetParameters()) {
        const TiXmlElement* element =
            presetElement->FirstChildElement(ElementName(parameter->GetName()).c_str());
        const char* value = element != nullptr ? element->Attribute("Value") : nullptr;
        // A missing element or attribute leaves the parameter unchanged, which lets documents with
        // fewer parameters load.
        if (value == nullptr) continue;
        std::istringstream stream(value);
        parameter->ReadValue(stream);
    }

    const TiXmlElement* name = presetElement->FirstChildElement("PresetName");
    const TiXmlNode* nameText = name != nullptr ? name->FirstChild() : nullptr;
    // An empty "PresetName" has no child node, so the program keeps the name it had.
    if (nameText != nullptr && nameText->ToText() != nullptr) preset->SetName(nameText->ValueStr());

    if (ignoreDryWet != 0) {
        preset->SetValue(kDryLevel, ParameterValue(dryLevel));
        preset->SetValue(kWetLevel, ParameterValue(wetLevel));
        preset->SetValue(kDryLevelEnable, ParameterValue(dryOn));
        // Applies only when the levels are not being kept; otherwise the defaults would overwrite
        // the switches just restored. A preset without a version attribute is left as read.
        preset->SetValue(kWetLevelEnable, ParameterValue(wetOn));
    } else if (const char* version = presetElement->Attribute("PresetVersion")) {
        // Presets from before the enable switches existed load with both paths on.
        if (LeadingInteger(version) < kPresetVersion) {
            preset->SetValue(kDryLevelEnable, preset->GetDefault(kDryLevelEnable));
            preset->SetValue(kWetLevelEnable, preset->GetDefault(kWetLevelEnable));
        }
    }
    if (ignoreBitDepth != 0) preset->SetValue(kBitDepth, ParameterValue(bitDepth));
    return true;
}
