/*
 * Implements the keys of a preference tree: each value kind stores its data and converts it to and
 * from raw memory, a binary stream and text. Keys form a tree in which a parent owns its attached
 * children and keeps live names unique. Binary conversions rest on the throwing transfer helpers
 * at the end and run inside CommonBoundary, while text output goes through PutText, which copies a
 * whole text or refuses. A class table maps type codes to creators, so the codes must be
 * registered in a table before CommonCreateObject can make keys from it.
 */
#include "eq/common/REGKeys.h"

#include <cctype>
#include <charconv>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "eq/common/CommonStringParser.h"
#include "platform/os/c_locale.h"
#include "platform/os/scan_number.h"

namespace {
// Copies a text into the caller's buffer, or refuses when it does not fit.
CommonResult PutText(char* buffer, size_t capacity, const std::string& text) {
    // Zero capacity is refused first because the too-long path below writes one character.
    if (buffer == nullptr || capacity == 0) return CommonCode::OutOfMemory;
    // Equality is too long as well, since the terminator needs a place: with capacity 5, "true"
    // fits but "false" gives RegTooLong and an empty buffer.
    if (text.size() >= capacity) {
        buffer[0] = 0;
        return CommonCode::RegTooLong;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return CommonCode::Success;
}

// The separate declaration carries the format attribute, which GCC does not accept in this
// position on a definition; it makes the compiler check arguments against the format.
std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printed(const char* format, ...) {
    // Longer output would be cut off silently. The longest text printed here is a class id of 36
    // characters; a new format must stay below 64.
    char text[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// A scan of one number as scanf's "%d" or "%x" reads it: EOF (nothing but blanks) converts nothing
// and succeeds; a text with other characters where the number should be fails. A number too
// large for 32 bits keeps its low 32 bits.
CommonResult Scan(const char* text, int base, uint32_t* out, bool* converted) {
    // Returns before *converted is written, so callers must start it as false.
    if (text == nullptr) return CommonCode::OutOfMemory;
    const platform::os::ScannedNumber scanned = platform::os::ScanNumber(text, base);
    *converted = scanned.status == 1;
    // Without a conversion *out keeps the caller's value. Blank text thus ends in Success with
    // *converted false, and each caller decides what that means for its key.
    if (*converted) *out = scanned.value;
    return scanned.status == 0 ? CommonCode::RegBadFormat : CommonCode::Success;
}
}  // namespace

// ---- REGKeyBase ---------------------------------------------------------------------------

REGKeyBase::~REGKeyBase() {
    // Deleting a child runs this same destructor on it, so the whole subtree goes. Only the keys
    // are deleted in the loop; the list nodes must survive until RemoveAll because node->next is
    // still read.
    for (auto* node = children_.GetHead(); node != nullptr; node = node->next) delete *node->cell;
    children_.RemoveAll();
}

// The answer for kinds that carry no value and do not override it.
CommonResult REGKeyBase::SetData(const void*, int32_t) {
    return CommonCode::RegNoValue;
}
CommonResult REGKeyBase::GetData(const void**, int32_t*) const {
    return CommonCode::RegNoValue;
}
// A key without its own text form yields an empty string and Success, unlike the data methods
// above, which report RegNoValue.
CommonResult REGKeyBase::ToText(char* buffer, size_t capacity) const {
    return PutText(buffer, capacity, "");
}

// A parent can be set only once. This does not enter the key in the parent's child list;
// AttachChild does both.
bool REGKeyBase::SetParent(REGKeyBase* parent) {
    if (parent_ != nullptr) return false;
    parent_ = parent;
    return true;
}

// On success this key owns the child and will delete it. On any failure the child is unchanged and
// stays with the caller.
CommonResult REGKeyBase::AttachChild(REGKeyBase* child) {
    if (child == nullptr) return CommonCode::OutOfMemory;
    if (IsDeleted() || child->IsDeleted()) return CommonCode::RegInvalidKey;
    if (child->parent_ != nullptr) return CommonCode::RegAttachFailed;
    // Names are compared without regard to kind, so a bool and a string cannot share one under the
    // same parent. Keys marked deleted do not block their name, as FindChild passes over them.
    if (FindChild(child->name_.GetText()) != nullptr) return CommonCode::RegDuplicateName;
    if (children_.Append(child) == 0) return CommonCode::RegAttachFailed;
    // Set only after Append has worked; otherwise a child that failed to attach would be refused
    // by every later parent.
    child->parent_ = this;
    return CommonCode::Success;
}

// Looks at direct children only, and case matters. The name must not be null, since it goes
// straight to strcmp.
REGKeyBase* REGKeyBase::FindChild(const char* name) const {
    for (auto* node = children_.GetHead(); node != nullptr; node = node->next) {
        REGKeyBase* child = *node->cell;
        if (!child->IsDeleted() && std::strcmp(child->name_.GetText(), name) == 0) return child;
    }
    return nullptr;
}

// Matches by address, so it also removes a child that is marked deleted and that FindChild no
// longer returns. After Success the caller's pointer is dangling; a key that is not a direct child
// is left alone.
CommonResult REGKeyBase::DeleteChild(REGKeyBase* child) {
    for (auto* node = children_.GetHead(); node != nullptr; node = node->next) {
        if (*node->cell == child) {
            // The node leaves the list before the key is freed, and the method returns at once
            // because the loop could not step on from a removed node.
            children_.RemoveNode(node);
            delete child;
            return CommonCode::Success;
        }
    }
    return CommonCode::RegNotFound;
}

// ---- 32-bit kinds ---------------------------------------------------------------------------

CommonResult REGWordKey::InitValue() {
    word_ = 0;
    return CommonCode::Success;
}

CommonResult REGWordKey::SetData(const void* data, int32_t size) {
    if (data == nullptr || size != 4) return CommonCode::RegBadData;
    // Copies the bits as they are, so the same four bytes can hold an integer, a flag or a float.
    std::memcpy(&word_, data, 4);
    return CommonCode::Success;
}

CommonResult REGWordKey::GetData(const void** data, int32_t* size) const {
    if (data == nullptr && size == nullptr) return CommonCode::RegNoOutput;
    // Hands out the key's own storage, not a copy: the pointer lasts as long as the key, shows
    // later changes and must not be freed.
    if (data) *data = &word_;
    if (size) *size = 4;
    return CommonCode::Success;
}

CommonResult REGWordKey::ReadBinary(ICommonStream* stream) {
    return CommonBoundary([&]() -> CommonResult {
        // The read helper throws on a short stream before the assignment happens, so word_ then
        // keeps its old value.
        word_ = REGReadBigEndian32(stream);
        return CommonCode::Success;
    });
}

CommonResult REGWordKey::WriteBinary(ICommonStream* stream) const {
    return CommonBoundary([&]() -> CommonResult {
        REGWriteBigEndian32(stream, word_);
        return CommonCode::Success;
    });
}

CommonResult REGBoolKey::ReadBinary(ICommonStream* stream) {
    return CommonBoundary([&]() -> CommonResult {
        uint32_t word = 0;
        REGReadExact(stream, &word, 4);
        // The word is read without a byte swap, which does not matter for a test against zero. Any
        // nonzero pattern becomes 1.
        word_ = word != 0 ? 1 : 0;
        return CommonCode::Success;
    });
}

CommonResult REGBoolKey::WriteBinary(ICommonStream* stream) const {
    return CommonBoundary([&]() -> CommonResult {
        const uint32_t word = word_ != 0 ? 1 : 0;  // little-endian, as the format has it
        CommonStreamIO::WriteBlock(stream, &word, 4);
        return CommonCode::Success;
    });
}

CommonResult REGBoolKey::FromText(const char* text) {
    if (text == nullptr) return CommonCode::OutOfMemory;
    // The match is exact and in lower case: "True" or " true" gives RegBadFormat and leaves the
    // value alone.
    if (std::strcmp(text, "true") == 0) {
        word_ = 1;
    } else if (std::strcmp(text, "false") == 0) {
        word_ = 0;
    } else {
        return CommonCode::RegBadFormat;
    }
    return CommonCode::Success;
}

CommonResult REGBoolKey::ToText(char* buffer, size_t capacity) const {
    return PutText(buffer, capacity, word_ != 0 ? "true" : "false");
}

CommonResult REGLongKey::FromText(const char* text) {
    uint32_t value = 0;
    bool converted = false;
    const CommonResult rc = Scan(text, 10, &value, &converted);
    // Blank text reports Success yet keeps the old value. An oversized number wraps: 4294967297 is
    // stored as 1.
    if (converted) word_ = value;
    return rc;
}

CommonResult REGLongKey::ToText(char* buffer, size_t capacity) const {
    // The cast back to signed makes the word ffffffff print as -1.
    return PutText(buffer, capacity, Printed("%d", static_cast<int>(static_cast<int32_t>(word_))));
}

CommonResult REGInt32Key::FromText(const char* text) {
    uint32_t value = 0;
    bool converted = false;
    // Text is hexadecimal here, unlike REGLongKey: "10" is stored as 16 and printed back as
    // 00000010.
    const CommonResult rc = Scan(text, 16, &value, &converted);
    if (converted) word_ = value;
    return rc;
}

CommonResult REGInt32Key::ToText(char* buffer, size_t capacity) const {
    return PutText(buffer, capacity, Printed("%.8x", static_cast<unsigned>(word_)));
}

CommonResult REGFloatKey::FromText(const char* text) {
    if (text == nullptr) return CommonCode::OutOfMemory;
    // Parsed in the "C" locale whatever the host's locale is: a point is the decimal point.
    const char* p = text;
    while (*p != 0 && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p == 0) return CommonCode::Success;  // nothing to convert: the value stays
    char* end = nullptr;
    const float value = strtof_l(p, &end, platform::os::CLocale());
    // strtof_l leaves end at the start when it finds no number. Characters after a number are
    // ignored, so "1.5abc" gives 1.5.
    if (end == p) return CommonCode::RegBadFormat;
    // word_ is an integer, so the float's bits are copied rather than converted: 1.0 is kept as
    // 3f800000.
    std::memcpy(&word_, &value, 4);
    return CommonCode::Success;
}

CommonResult REGFloatKey::ToText(char* buffer, size_t capacity) const {
    float value;
    std::memcpy(&value, &word_, 4);
    // "%f" of the value widened to double, but independent of the host's locale.
    char text[512];
    // One byte is held back because to_chars writes no terminator. The widest float needs 47
    // characters (sign, 39 digits, point, 6 decimals), so the result's error code needs no check.
    // 1.5 comes out as "1.500000".
    const auto done =
        std::to_chars(text, text + sizeof text - 1, static_cast<double>(value), std::chars_format::fixed, 6);
    *done.ptr = 0;
    return PutText(buffer, capacity, text);
}

// ---- byte ----------------------------------------------------------------------------------

CommonResult REGByteKey::InitValue() {
    byte_ = 0;
    return CommonCode::Success;
}

CommonResult REGByteKey::SetData(const void* data, int32_t size) {
    if (data == nullptr || size != 1) return CommonCode::RegBadData;
    byte_ = *static_cast<const uint8_t*>(data);
    return CommonCode::Success;
}

CommonResult REGByteKey::GetData(const void** data, int32_t* size) const {
    if (data == nullptr && size == nullptr) return CommonCode::RegNoOutput;
    if (data) *data = &byte_;
    if (size) *size = 1;
    return CommonCode::Success;
}

CommonResult REGByteKey::ReadBinary(ICommonStream* stream) {
    return CommonBoundary([&]() -> CommonResult {
        REGReadExact(stream, &byte_, 1);
        return CommonCode::Success;
    });
}

CommonResult REGByteKey::WriteBinary(ICommonStream* stream) const {
    return CommonBoundary([&]() -> CommonResult {
        CommonStreamIO::WriteBlock(stream, &byte_, 1);
        return CommonCode::Success;
    });
}

CommonResult REGByteKey::FromText(const char* text) {
    uint32_t value = 0;
    bool converted = false;
    const CommonResult rc = Scan(text, 16, &value, &converted);
    // Differs from the word kinds: blank text sets the byte to 0 instead of keeping it. Only the
    // low 8 bits are stored, so the "ffffff80" that ToText prints reads back as 80.
    if (rc >= 0) byte_ = converted ? static_cast<uint8_t>(value) : 0;
    return rc;
}

CommonResult REGByteKey::ToText(char* buffer, size_t capacity) const {
    const int32_t widened = static_cast<int8_t>(byte_);  // sign-extended: 80 shows as ffffff80
    // Two digits are only the minimum: 7f needs a buffer of 3 characters, but bytes from 80 up
    // need 9.
    return PutText(buffer, capacity, Printed("%.2x", static_cast<unsigned>(widened)));
}

// ---- class id ------------------------------------------------------------------------------

CommonResult REGClassIDKey::InitValue() {
    id_ = CommonGUID{};
    return CommonCode::Success;
}

CommonResult REGClassIDKey::SetData(const void* data, int32_t size) {
    if (data == nullptr || size != 16) return CommonCode::RegBadData;
    std::memcpy(&id_, data, 16);
    return CommonCode::Success;
}

CommonResult REGClassIDKey::GetData(const void** data, int32_t* size) const {
    if (data == nullptr && size == nullptr) return CommonCode::RegNoOutput;
    if (data) *data = &id_;
    if (size) *size = 16;
    return CommonCode::Success;
}

CommonResult REGClassIDKey::ReadBinary(ICommonStream* stream) {
    return CommonBoundary([&]() -> CommonResult {
        // The first three fields are stored high byte first and so are read one by one; the last
        // eight bytes have no byte order and are taken as they come.
        id_.Data1 = REGReadBigEndian32(stream);
        uint8_t two[2];
        REGReadExact(stream, two, 2);
        // For example, the bytes 12 34 become 1234 in hexadecimal.
        id_.Data2 = static_cast<uint16_t>(two[0] << 8 | two[1]);
        REGReadExact(stream, two, 2);
        id_.Data3 = static_cast<uint16_t>(two[0] << 8 | two[1]);
        REGReadExact(stream, id_.Data4, 8);
        return CommonCode::Success;
    });
}

CommonResult REGClassIDKey::WriteBinary(ICommonStream* stream) const {
    return CommonBoundary([&]() -> CommonResult {
        REGWriteBigEndian32(stream, id_.Data1);
        // The shifts put the high byte first whatever the host's order is, mirroring ReadBinary; a
        // change to one side must be made to both.
        const uint8_t shorts[4] = {static_cast<uint8_t>(id_.Data2 >> 8), static_cast<uint8_t>(id_.Data2),
                                   static_cast<uint8_t>(id_.Data3 >> 8), static_cast<uint8_t>(id_.Data3)};
        CommonStreamIO::WriteBlock(stream, shorts, 4);
        CommonStreamIO::WriteBlock(stream, id_.Data4, 8);
        return CommonCode::Success;
    });
}

CommonResult REGClassIDKey::FromText(const char* text) {
    if (text == nullptr) return CommonCode::OutOfMemory;
    // Every piece lies at a fixed place: a shorter text cannot hold them all.
    if (std::strlen(text) < 36) return CommonCode::RegBadFormat;
    // Copies one piece out so that the scan stops at its end instead of running into the next
    // digits. The array holds the widest piece, 8 digits, plus a terminator.
    auto piece = [&](int at, int width, uint32_t* out) {
        char part[9] = {};
        std::memcpy(part, text + at, static_cast<size_t>(width));
        const platform::os::ScannedNumber scanned = platform::os::ScanNumber(part, 16);
        *out = scanned.value;
        return scanned.status == 1;
    };
    // Built in a local and stored only at the end, so a text that fails halfway leaves id_ as it
    // was.
    CommonGUID id{};
    uint32_t v = 0;
    if (!piece(0, 8, &v)) return CommonCode::RegBadFormat;
    id.Data1 = v;
    if (!piece(9, 4, &v)) return CommonCode::RegBadFormat;
    id.Data2 = static_cast<uint16_t>(v);
    if (!piece(14, 4, &v)) return CommonCode::RegBadFormat;
    id.Data3 = static_cast<uint16_t>(v);
    // Offsets of the digit pairs. They skip the character at 23, just as the pieces above skip 8,
    // 13 and 18; those separators are not checked.
    const int at[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (int i = 0; i < 8; ++i) {
        if (!piece(at[i], 2, &v)) return CommonCode::RegBadFormat;
        id.Data4[i] = static_cast<uint8_t>(v);
    }
    id_ = id;
    return CommonCode::Success;
}

CommonResult REGClassIDKey::ToText(char* buffer, size_t capacity) const {
    const uint8_t* d = id_.Data4;
    // Always 36 characters, laid out at the places FromText reads, so the buffer needs at least
    // 37.
    return PutText(buffer, capacity,
                   Printed("%8.8X-%4.4X-%4.4X-%2.2X%2.2X-%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X", id_.Data1,
                           id_.Data2, id_.Data3, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]));
}

// ---- strings and chunks ---------------------------------------------------------------------

CommonResult REGBytesKey::InitValue() {
    bytes_.clear();
    return CommonCode::Success;
}

CommonResult REGBytesKey::SetData(const void* data, int32_t size) {
    // Cleared before the arguments are checked, so a refused call also leaves the key empty. For
    // the same reason data must not point into this key's own bytes, such as a pointer obtained
    // from GetData.
    bytes_.clear();
    // Comes before the null check: null data with size 0 is a valid way to empty the key.
    if (size == 0) return CommonCode::Success;
    if (data == nullptr || size < 0) return CommonCode::RegBadData;
    try {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.assign(p, p + size);
        // The extra zero lets the bytes be used as a C string. An empty value gets none, and
        // bytes_ stays empty.
        if (terminated_) bytes_.push_back(0);
    } catch (const std::bad_alloc&) {
        bytes_.clear();
        return CommonCode::OutOfMemory;
    }
    return CommonCode::Success;
}

CommonResult REGBytesKey::GetData(const void** data, int32_t* size) const {
    if (data == nullptr && size == nullptr) return CommonCode::RegNoOutput;
    // An empty value still gets a readable address with a zero byte, so callers may treat it as an
    // empty C string; static storage keeps it valid after the return.
    static const uint8_t kNothing[1] = {0};
    if (data) *data = bytes_.empty() ? kNothing : bytes_.data();
    if (size) *size = Size();
    return CommonCode::Success;
}

CommonResult REGBytesKey::ReadBinary(ICommonStream* stream) {
    bytes_.clear();
    return CommonBoundary([&]() -> CommonResult {
        const uint32_t count = REGReadBigEndian32(stream);
        // The count is outside data: it cannot claim more than the stream still holds.
        if (count > static_cast<uint64_t>(stream->GetSize() - stream->GetPosition())) {
            CommonThrow(CommonCode::EndOfStream);
        }
        // Read into a temporary and passed through SetData so that the terminator rule is applied
        // in one place.
        std::vector<uint8_t> bytes(count);
        if (count > 0) REGReadExact(stream, bytes.data(), static_cast<int32_t>(count));
        return SetData(bytes.data(), static_cast<int32_t>(count));
    });
}

CommonResult REGBytesKey::WriteBinary(ICommonStream* stream) const {
    return CommonBoundary([&]() -> CommonResult {
        const int32_t n = Size();
        REGWriteBigEndian32(stream, static_cast<uint32_t>(n));
        // An empty value is written as its four-byte count alone, which ReadBinary accepts.
        if (n > 0) CommonStreamIO::WriteBlock(stream, bytes_.data(), n);
        return CommonCode::Success;
    });
}

CommonResult REGStringKey::FromText(const char* text) {
    if (text == nullptr) return CommonCode::OutOfMemory;
    return SetData(text, static_cast<int32_t>(std::strlen(text)));
}

CommonResult REGStringKey::ToText(char* buffer, size_t capacity) const {
    // Built from the length and not from a terminator, so a zero byte inside the value does not
    // shorten the copied text.
    return PutText(buffer, capacity,
                   std::string(reinterpret_cast<const char*>(bytes_.data()), static_cast<size_t>(Size())));
}

// Expects a count and then that many bytes, all hexadecimal and separated by blanks or tabs: "03
// 01 02 ff" gives three bytes, and a count of "10" asks for sixteen. Tokens beyond the count are
// not read.
CommonResult REGChunkKey::FromText(const char* text) {
    bytes_.clear();
    if (text == nullptr) return CommonCode::OutOfMemory;
    CommonStringParser parser(text);
    CommonString token;
    auto next = [&](uint32_t* value) {
        if (parser.ReadUntil(&token, " \t") == 0) return false;
        // Skips the separators now so that the next call starts on a token.
        parser.SkipWhile(" \t");
        const platform::os::ScannedNumber scanned = platform::os::ScanNumber(token.GetText(), 16);
        *value = scanned.value;
        return scanned.status == 1;  // characters after the number are ignored
    };
    uint32_t count = 0;
    if (!next(&count)) return CommonCode::RegBadFormat;
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < count; ++i) {  // each byte needs a token, so the text bounds the count
        uint32_t value = 0;
        if (!next(&value)) return CommonCode::RegBadFormat;
        bytes.push_back(static_cast<uint8_t>(value));
    }
    return SetData(bytes.data(), static_cast<int32_t>(bytes.size()));
}

CommonResult REGChunkKey::ToText(char* buffer, size_t capacity) const {
    if (buffer == nullptr || capacity == 0) return CommonCode::OutOfMemory;
    std::string text = Printed("%.2x ", static_cast<unsigned>(Size()));
    for (int32_t i = 0; i < Size(); ++i) {
        // The limit holds whatever the capacity is. 339 bytes pass with 1021 characters (4 for the
        // count, 3 for each byte); with 340, the check before the last byte sees 1021 and refuses.
        if (text.size() > 1020) {
            buffer[0] = 0;
            return CommonCode::RegTooLong;
        }
        text += Printed("%.2x ", static_cast<unsigned>(bytes_[static_cast<size_t>(i)]));
    }
    return PutText(buffer, capacity, text);
}

// ---- class table --------------------------------------------------------------------------

int32_t CommonClassTableEntry::Compare(const CollectionElement* other, int32_t) const {
    // Zero means a match, and only the code counts. The cast is unchecked, so a list of these
    // entries must hold nothing else.
    return static_cast<const CommonClassTableEntry*>(other)->code == code ? 0 : 1;
}

void CommonRegisterClass(CommonClassTable& holder, uint32_t code, CommonObjectCreator creator) {
    if (!holder.entries) holder.entries = std::make_unique<TDoubleList>(true);
    // A temporary entry serves as the search key; its null creator does not matter because Compare
    // ignores it.
    const CommonClassTableEntry key(code, nullptr);
    if (auto* found = static_cast<CommonClassTableEntry*>(holder.entries->Find(&key))) {
        // Registering a code again replaces its creator, which keeps one entry per code.
        found->creator = creator;
        return;
    }
    holder.entries->AddLast(new CommonClassTableEntry(code, creator));
}

void CommonUnregisterClass(CommonClassTable& holder, uint32_t code) {
    if (!holder.entries) return;
    const CommonClassTableEntry key(code, nullptr);
    holder.entries->DeleteMatch(&key);
}

// Null has several causes: an empty table, an unknown code, a null creator or a creator that
// returned null. Callers must check for it.
CommonBaseObject* CommonCreateObject(const CommonClassTable& holder, uint32_t code) {
    if (!holder.entries) return nullptr;
    const CommonClassTableEntry key(code, nullptr);
    auto* found = static_cast<CommonClassTableEntry*>(holder.entries->Find(&key));
    return found != nullptr && found->creator != nullptr ? found->creator() : nullptr;
}

namespace {
template <class Key>
CommonBaseObject* Make() {
    // The nothrow form turns a failed allocation into null, which CommonCreateObject passes on.
    return new (std::nothrow) Key();
}
struct KeyClass {
    uint32_t code;
    CommonObjectCreator creator;
};
// Both registration functions below read this table, so a new kind of key needs a row here to
// become creatable through them.
const KeyClass kKeyClasses[] = {
    {REGType::Folder, Make<REGDefaultKey>},    {REGType::Bool, Make<REGBoolKey>},
    {REGType::Byte, Make<REGByteKey>},         {REGType::Long, Make<REGLongKey>},
    {REGType::Int32, Make<REGInt32Key>},       {REGType::Float, Make<REGFloatKey>},
    {REGType::String, Make<REGStringKey>},     {REGType::Chunk, Make<REGChunkKey>},
    {REGType::ClassID, Make<REGClassIDKey>},   {REGType::Stream, Make<REGStreamKey>},
    {REGType::FileSpec, Make<REGFileSpecKey>},
};
}  // namespace

// A code that is not in kKeyClasses registers nothing and reports nothing.
void REGRegisterKeyClass(CommonClassTable& holder, uint32_t code) {
    for (const KeyClass& k : kKeyClasses)
        if (k.code == code) CommonRegisterClass(holder, k.code, k.creator);
}

void REGRegisterAllKeyClasses(CommonClassTable& holder) {
    for (const KeyClass& k : kKeyClasses) CommonRegisterClass(holder, k.code, k.creator);
}

// ---- big-endian transfers ---------------------------------------------------------------------

void REGReadExact(ICommonStream* stream, void* buffer, int32_t count) {
    // Goes in as the number of bytes wanted and comes back as the number read.
    int32_t n = count;
    const CommonResult rc = stream->Read(buffer, &n);
    // EndOfStream is let through because a read may reach the end and still deliver everything;
    // the count check below decides. Other failures are thrown unchanged.
    if (rc < 0 && rc != CommonCode::EndOfStream) CommonThrow(rc);
    if (n != count) CommonThrow(CommonCode::EndOfStream);
    stream->NotifyProgress();
}

uint32_t REGReadBigEndian32(ICommonStream* stream) {
    uint32_t big = 0;
    REGReadExact(stream, &big, 4);
    // On a little-endian host the swap turns the stream bytes 00 00 01 02 into 258.
    return CommonByteSwap32(big);
}

void REGWriteBigEndian32(ICommonStream* stream, uint32_t value) {
    const uint32_t big = CommonByteSwap32(value);
    CommonStreamIO::WriteBlock(stream, &big, 4);
}
