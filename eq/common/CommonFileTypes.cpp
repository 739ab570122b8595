/*
 * Translates between type codes and file-name extensions by walking one shared list from its head,
 * so the earliest matching entry wins. The list is built on the first call that asks for the
 * global object, and registering or unregistering changes it for later lookups. A code of 0 stands
 * for no type: a lookup returns it for an unknown extension, and type lists refuse it and take it
 * as the end of their input.
 */
#include "eq/common/CommonFileTypes.h"

#include <cstdarg>
#include <cstring>

#include "eq/common/CommonStream.h"

namespace {
struct StartEntry {
    uint32_t type;
    const char* extension;
};
// Order matters where a type appears twice: MPEG translates to "mp3", its first entry, while both
// "mp3" and "mpeg" translate back to MPEG.
const StartEntry kStartTable[] = {
    {CommonFourCC("WAVE"), "wav"},  {CommonFourCC("W64 "), "w64"}, {CommonFourCC("AIFF"), "aif"},
    {CommonFourCC("AIFF"), "cdda"}, {CommonFourCC("MPEG"), "mp3"}, {CommonFourCC("MPEG"), "mpeg"},
    {CommonFourCC("shlb"), "dll"},  {CommonFourCC("APPL"), "exe"}, {CommonFourCC("TEXT"), "txt"},
    {CommonFourCC("MooV"), "mov"},  {CommonFourCC("AFxP"), "fxp"}, {CommonFourCC("AFxB"), "fxb"},
    {CommonFourCC("GPFp"), "gpf"},
};

CommonString Lower(const CommonString& text) {
    CommonString lower(text);
    lower.MakeLower();
    return lower;
}
}  // namespace

CommonObjectGlobal::CommonObjectGlobal(const char* productName) {
    if (productName != nullptr) productName_.assign(productName, strnlen(productName, 1023));
    // A failed allocation leaves the map null instead of throwing, so code that calls GetMap must
    // test the result.
    map_.reset(new (std::nothrow) CommonList<SMapFileTypeToExtension>());
    if (!map_) return;
    for (const StartEntry& e : kStartTable)
        map_->Append(SMapFileTypeToExtension{e.type, CommonString(e.extension)});
}

CommonObjectGlobal& CommonGetObjectGlobal() {
    static CommonObjectGlobal global("TrevkaEQ");
    return global;
}

CommonString& CommonFileTypeToExtension(CommonString& out, uint32_t type) {
    out = "";
    if (auto* map = CommonGetObjectGlobal().GetMap()) {
        for (CommonListIterator<SMapFileTypeToExtension> it(*map); it.GetOrNull(); it.Next()) {
            if (it.Get()->type == type) {
                out = it.Get()->extension;
                break;
            }
        }
    }
    return out;
}

uint32_t CommonExtensionToFileType(const CommonString& extension) {
    auto* map = CommonGetObjectGlobal().GetMap();
    if (map == nullptr) return 0;
    const CommonString lower = Lower(extension);
    // Stored extensions are lower case, so lowering the argument alone makes the match ignore
    // case: "WAV" finds "wav".
    for (CommonListIterator<SMapFileTypeToExtension> it(*map); it.GetOrNull(); it.Next())
        if (it.Get()->extension.IsEqual(lower)) return it.Get()->type;
    return 0;
}

CommonResult CommonRegisterFileType(uint32_t type, const CommonString& extension) {
    auto* map = CommonGetObjectGlobal().GetMap();
    if (map == nullptr) return CommonCode::TypeAlreadyRegistered;
    CommonString existing;
    // A type that already has an extension is refused even when the new extension is free, so
    // registering MPEG with "mpg" fails.
    if (CommonFileTypeToExtension(existing, type).GetLength() > 0) return CommonCode::TypeAlreadyRegistered;
    const CommonString lower = Lower(extension);
    if (CommonExtensionToFileType(lower) != 0) return CommonCode::TypeAlreadyRegistered;
    if (map->Append(SMapFileTypeToExtension{type, lower}) == 0) return CommonCode::OutOfMemory;
    return CommonCode::Success;
}

CommonResult CommonUnregisterFileType(uint32_t type) {
    auto* map = CommonGetObjectGlobal().GetMap();
    if (map == nullptr) return CommonCode::TypeNotRegistered;
    for (CommonListIterator<SMapFileTypeToExtension> it(*map); it.GetOrNull(); it.Next()) {
        if (it.Get()->type == type) {
            // Return at once, because the iterator still stands on the freed node. One entry goes
            // per call: after MPEG loses "mp3", it translates to "mpeg".
            map->RemoveNode(it.GetCurrent());
            return CommonCode::Success;
        }
    }
    return CommonCode::TypeNotRegistered;
}

// ---- CommonFileTypeList ------------------------------------------------------------------

CommonFileTypeList::CommonFileTypeList(int32_t count, ...) {
    va_list args;
    va_start(args, count);
    AddList(count, args);
    va_end(args);
}

CommonFileTypeList::CommonFileTypeList(const CommonFileTypeList& other) : CommonList() {
    *this = other;
}

CommonFileTypeList& CommonFileTypeList::operator=(const CommonFileTypeList& other) {
    // Without this test, RemoveAll would empty the list being copied from.
    if (this == &other) return *this;
    RemoveAll();
    for (auto* node = other.GetHead(); node != nullptr; node = node->next) Append(*node->cell);
    return *this;
}

uint32_t CommonFileTypeList::GetAt(int32_t index) const {
    if (index < 0 || index >= GetCount()) return 0;
    auto* node = GetHead();
    for (int32_t i = 0; i < index; ++i) node = node->next;
    return *node->cell;
}

int32_t CommonFileTypeList::Contains(uint32_t type) const {
    for (auto* node = GetHead(); node != nullptr; node = node->next)
        if (*node->cell == type) return 1;
    return 0;
}

int32_t CommonFileTypeList::Add(uint32_t type) {
    if (type == 0 || Contains(type)) return 0;
    return Append(type) != 0 ? 1 : 0;
}

int32_t CommonFileTypeList::Remove(uint32_t type) {
    for (auto* node = GetHead(); node != nullptr; node = node->next) {
        if (*node->cell == type) {
            // This frees the node, so the loop must not go on to read its next pointer.
            RemoveNode(node);
            return -1;
        }
    }
    return 0;
}

int32_t CommonFileTypeList::AddArray(int32_t count, const uint32_t* types) {
    int32_t added = 0;
    if (types == nullptr) return 0;
    // The count is tested before the element is read, so an array of exactly count types needs no
    // closing 0. With -1 and {A, B, A, 0} the result is 2, as Add returns 0 for the repeat.
    for (int32_t i = 0; (count < 0 || i < count) && types[i] != 0; ++i) added += Add(types[i]);
    return added;
}

int32_t CommonFileTypeList::AddList(int32_t count, va_list args) {
    int32_t added = 0;
    for (int32_t i = 0; count < 0 || i < count; ++i) {
        // The argument's type is not checked here, so callers must pass 32-bit values, and a
        // closing 0 when count is negative.
        const uint32_t type = va_arg(args, uint32_t);
        if (type == 0) break;
        added += Add(type);
    }
    return added;
}

int32_t CommonFileTypeList::AddTypes(int32_t count, ...) {
    va_list args;
    va_start(args, count);
    const int32_t added = AddList(count, args);
    va_end(args);
    return added;
}

CommonFileTypeList& CommonFileTypeList::SetTypes(int32_t count, ...) {
    RemoveAll();
    va_list args;
    va_start(args, count);
    AddList(count, args);
    va_end(args);
    return *this;
}
