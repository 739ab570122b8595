/*
 * Turns a tree of registry keys into text and back, and keeps that text in one file per user.
 * Reading goes from readWhole through logicalLines to parseRegistryText, where a section header
 * picks the key that the value lines below it fill. Writing walks the tree with printKey.
 * UserRegistry::update joins both under one exclusive lock: read, parse, change, print, replace.
 * Printer and parser must agree on escapes, prefixes and line joining, so a change to one side
 * needs its match on the other.
 */
#include "registry_store.h"

#include "platform/os/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "file_calls.h"

namespace platform::os {
namespace {

constexpr const char* kRoot = "HKEY_CURRENT_USER";
// Largest text readWhole accepts, 64 MiB. Beyond it the read fails, so update gives up and leaves
// the file alone.
constexpr size_t kMaxFileSize = 64u << 20;
// Limit for the bytes of one hex list, 16 MiB; parseHexBytes rejects a longer one.
constexpr size_t kMaxValueSize = 16u << 20;

// Compares byte by byte in lower case; when one name begins the other, the shorter comes first, so
// "Ab" sorts before "abc". The order of subkeys_ and the binary searches in it rest on this
// function.
int compareIgnoringCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // tolower is undefined for negative values other than EOF, hence the cast to unsigned
        // char.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Key names in the file: the characters that structure a key line are written as %XX.
std::string escapeKeyName(std::string_view name) {
    std::string out;
    // Taken as unsigned, bytes from 0x80 up (UTF-8 names) do not count as below 0x20 and stay as
    // they are.
    for (unsigned char c : name) {
        // The percent sign is escaped as well: a key named "%41" is written "%2541" and reads back
        // as "%41", not as "A".
        if (c == '\\' || c == '[' || c == ']' || c == '%' || c < 0x20 || c == 0x7F) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string unescapeKeyName(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A percent sign without two hex digits after it is kept as plain text, so "50%" reads as
        // "50%".
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
            hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// True for text with its one closing NUL. The test against 0x20 also catches a NUL in the middle.
// Strings that fail, empty data included, are written by printKey as hex(1) bytes instead.
bool printable(const std::vector<uint8_t>& data) {
    if (data.empty() || data.back() != 0) return false;
    for (size_t i = 0; i + 1 < data.size(); ++i)
        if (data[i] < 0x20 || data[i] == 0x7F) return false;
    return true;
}

// Writes the section of this key, then its subkeys depth first in sorted order. The path comes in
// already escaped; each name is escaped once, when it is appended.
void printKey(const RegistryKey& key, const std::string& path, std::string& out) {
    out += "[" + path + "]\r\n";
    for (const RegistryValue& v : key.values()) {
        out += v.name.empty() ? std::string("@") : quote(v.name);
        out += "=";
        if (v.type == kRegDword && v.data.size() == 4) {
            char text[16];
            // The first byte is the lowest: 02 01 00 00 prints as dword:00000102. A dword whose
            // data is not four bytes long takes the hex branch and keeps its type as hex(4).
            const uint32_t word = uint32_t{v.data[0]} | uint32_t{v.data[1]} << 8 | uint32_t{v.data[2]} << 16 |
                                  uint32_t{v.data[3]} << 24;
            std::snprintf(text, sizeof text, "dword:%08x", word);
            out += text;
        } else if (v.type == kRegSz && printable(v.data)) {
            // The closing NUL is left out here; parseValueLine adds it again.
            out += quote(std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size() - 1));
        } else {
            char prefix[24];
            if (v.type == kRegBinary) {
                std::snprintf(prefix, sizeof prefix, "hex:");
            } else {
                std::snprintf(prefix, sizeof prefix, "hex(%x):", v.type);
            }
            out += prefix;
            for (size_t i = 0; i < v.data.size(); ++i) {
                char byte[4];
                std::snprintf(byte, sizeof byte, i + 1 < v.data.size() ? "%02x," : "%02x", v.data[i]);
                out += byte;
                // Breaks the list after every 24 bytes, but not after the last byte: a backslash
                // there would make logicalLines join the next line to this value.
                if (i % 24 == 23 && i + 1 < v.data.size()) out += "\\\r\n  ";
            }
        }
        out += "\r\n";
    }
    out += "\r\n";
    for (size_t i = 0; i < key.subkeyCount(); ++i) {
        const RegistryKey* sub = key.subkeyAt(i);
        printKey(*sub, path + "\\" + escapeKeyName(sub->name()), out);
    }
}

// ---- parser -------------------------------------------------------------------------------

// The logical lines of the text: CR LF or LF ends a line; a hex value list that ends in a
// backslash goes on in the next line.
std::vector<std::string> logicalLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    bool joining = false;
    size_t i = 0;
    while (i < text.size()) {
        const size_t end = std::min(text.find('\n', i), text.size());
        std::string_view line = text.substr(i, end - i);
        i = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (joining) {
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        }
        // Outside a hex list a closing backslash is ordinary text. Once joining, the line no
        // longer needs "=hex" in it, as the middle lines of a list hold only bytes.
        const bool continues =
            !line.empty() && line.back() == '\\' && (joining || line.find("=hex") != std::string_view::npos);
        current.append(continues ? line.substr(0, line.size() - 1) : line);
        joining = continues;
        if (!continues) {
            lines.push_back(std::move(current));
            current.clear();
        }
    }
    // Reached with text left over only when the input ends right after a continuation.
    if (!current.empty()) lines.push_back(std::move(current));
    return lines;
}

// Reads the quoted text that starts at `at` and leaves `at` just past the closing quote, so the
// caller can go on from there. A backslash makes the next character literal. False without an
// opening or a closing quote.
bool parseQuoted(std::string_view line, size_t& at, std::string& out) {
    if (at >= line.size() || line[at] != '"') return false;
    ++at;
    out.clear();
    while (at < line.size()) {
        char c = line[at++];
        if (c == '"') return true;
        if (c == '\\' && at < line.size()) c = line[at++];
        out += c;
    }
    return false;
}

// Blanks and commas are skipped in any number, but each byte needs two digits: "01,ff" gives 1 and
// 255, while "1,ff" fails. An empty list is valid and gives no bytes. After a failure `out` may
// hold part of the list.
bool parseHexBytes(std::string_view text, std::vector<uint8_t>& out) {
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == ',')) ++i;
        if (i >= text.size()) break;
        const int hi = hexDigit(text[i]);
        const int lo = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
        if (hi < 0 || lo < 0) return false;
        if (out.size() >= kMaxValueSize) return false;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

// The line must not be empty, which parseRegistryText ensures. The key is touched only after the
// whole value has parsed, so a malformed line leaves an earlier value of that name in place.
void parseValueLine(std::string_view line, RegistryKey& key) {
    size_t at = 0;
    std::string name;
    if (line[0] == '@') {
        // The name stays empty, the form that printKey writes as @.
        at = 1;
    } else if (!parseQuoted(line, at, name)) {
        return;
    }
    if (at >= line.size() || line[at] != '=') return;
    std::string_view data = line.substr(at + 1);
    std::vector<uint8_t> bytes;
    if (data.rfind("dword:", 0) == 0) {
        data.remove_prefix(6);
        // Exactly eight digits fill the 32-bit word, so the shifts below lose nothing.
        if (data.size() != 8) return;
        uint32_t word = 0;
        for (char c : data) {
            const int d = hexDigit(c);
            if (d < 0) return;
            word = word << 4 | static_cast<uint32_t>(d);
        }
        key.setValue(name, kRegDword,
                     {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                      static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)});
    } else if (data.rfind("hex:", 0) == 0) {
        if (parseHexBytes(data.substr(4), bytes)) key.setValue(name, kRegBinary, std::move(bytes));
    } else if (data.rfind("hex(", 0) == 0) {
        const size_t close = data.find("):");
        // The digits start at index 4, after "hex(", so these bounds allow one to eight of them,
        // which fits a 32-bit type.
        if (close == std::string_view::npos || close < 5 || close > 12) return;
        uint32_t type = 0;
        for (char c : data.substr(4, close - 4)) {
            const int d = hexDigit(c);
            if (d < 0) return;
            type = type << 4 | static_cast<uint32_t>(d);
        }
        if (parseHexBytes(data.substr(close + 2), bytes)) key.setValue(name, type, std::move(bytes));
    } else if (!data.empty() && data[0] == '"') {
        size_t pos = 0;
        std::string text;
        if (!parseQuoted(data, pos, text)) return;
        bytes.assign(text.begin(), text.end());
        bytes.push_back(0);
        key.setValue(name, kRegSz, std::move(bytes));
    }
}

// Finds or creates the key a section header names. Null for another root, too many levels, or an
// empty or overlong element; the caller then skips the values of that section.
RegistryKey* openSection(std::string_view path, RegistryKey& hkcu) {
    // Elements are split at unescaped backslashes; escapes are undone per element.
    std::vector<std::string> elements;
    size_t start = 0;
    // Running up to path.size() itself lets the end of the path close the last element.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\') {
            elements.push_back(unescapeKeyName(path.substr(start, i - start)));
            start = i + 1;
        }
    }
    if (elements.empty() || compareIgnoringCase(elements[0], kRoot) != 0) return nullptr;
    // The root counts as a level. The limit also bounds how deep printKey recurses into a tree
    // read from a file.
    if (elements.size() > kRegistryMaxDepth) return nullptr;
    RegistryKey* key = &hkcu;
    for (size_t i = 1; i < elements.size(); ++i) {
        if (elements[i].empty()) return nullptr;
        key = key->createSubkey(elements[i]);
        if (key == nullptr) return nullptr;
    }
    return key;
}

// ---- the file -------------------------------------------------------------------------------

class FileLock {
public:
    // Without LOCK_NB in the operation, flock waits for other holders. If it fails, fd_ returns to
    // -1 and held() is false.
    FileLock(const std::string& path, int operation) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0 && ::flock(fd_, operation) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

bool makeFolders(const std::string& folder) {
    if (folder.empty()) return false;
    // Starting at 1 steps over the leading slash: "/home/u/.config" makes "/home", "/home/u" and
    // then the whole path. A folder that exists already is no error.
    size_t at = 1;
    while (at <= folder.size()) {
        const size_t slash = std::min(folder.find('/', at), folder.size());
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        at = slash + 1;
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Reads the whole file; a missing file gives an empty text.
std::optional<std::string> readWhole(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? std::optional<std::string>("") : std::nullopt;
    std::string text;
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(block, static_cast<size_t>(n));
        if (text.size() > kMaxFileSize) {  // not a registry this program wrote
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return text;
}

bool writeAtomically(const std::string& path, const std::string& text) {
    // The registry can hold personal settings: a new one only its owner may read. One that exists
    // keeps the mode its user gave it (0640 to share it with a group stays 0640).
    return ReplaceFileContents(path, text, 0600);
}

}  // namespace

// ---- RegistryKey --------------------------------------------------------------------------------

RegistryKey* RegistryKey::subkey(std::string_view name) {
    return const_cast<RegistryKey*>(static_cast<const RegistryKey*>(this)->subkey(name));
}

// Matches a single name, not a path: a backslash in it is an ordinary character.
const RegistryKey* RegistryKey::subkey(std::string_view name) const {
    if (name.empty()) return this;
    const auto at = std::lower_bound(
        subkeys_.begin(), subkeys_.end(), name,
        [](const auto& k, std::string_view n) { return compareIgnoringCase(k->name_, n) < 0; });
    return at != subkeys_.end() && compareIgnoringCase((*at)->name_, name) == 0 ? at->get() : nullptr;
}

RegistryKey* RegistryKey::createSubkey(std::string_view name) {
    if (name.empty()) return this;
    if (name.size() > kRegistryMaxKeyName) return nullptr;
    // The same search as in subkey, but its result is also the place where a new key keeps the
    // list sorted.
    const auto at = std::lower_bound(
        subkeys_.begin(), subkeys_.end(), name,
        [](const auto& k, std::string_view n) { return compareIgnoringCase(k->name_, n) < 0; });
    if (at != subkeys_.end() && compareIgnoringCase((*at)->name_, name) == 0) return at->get();
    // The vector holds pointers, so key addresses handed out earlier survive this insert.
    return subkeys_.insert(at, std::make_unique<RegistryKey>(std::string(name)))->get();
}

bool RegistryKey::deleteSubkey(std::string_view name) {
    if (name.empty()) return false;
    const auto at = std::find_if(subkeys_.begin(), subkeys_.end(),
                                 [&](const auto& k) { return compareIgnoringCase(k->name_, name) == 0; });
    // Erasing destroys the key and its values, so pointers to them must not be used afterwards.
    if (at == subkeys_.end() || (*at)->subkeyCount() > 0) return false;
    subkeys_.erase(at);
    return true;
}

// The pointer leads into values_ and may dangle once setValue adds a new name.
const RegistryValue* RegistryKey::value(std::string_view name) const {
    for (const RegistryValue& v : values_)
        if (compareIgnoringCase(v.name, name) == 0) return &v;
    return nullptr;
}

void RegistryKey::setValue(std::string_view name, uint32_t type, std::vector<uint8_t> data) {
    // An existing value keeps its place and the spelling of its name. Setting the same data again
    // thus prints the same text, which lets update skip the write.
    for (RegistryValue& v : values_) {
        if (compareIgnoringCase(v.name, name) == 0) {
            v.type = type;
            v.data = std::move(data);
            return;
        }
    }
    values_.push_back(RegistryValue{std::string(name), type, std::move(data)});
}

// ---- text -----------------------------------------------------------------------------------

void parseRegistryText(std::string_view text, RegistryKey& hkcu) {
    // Null until a usable header appears, and again after an unusable one; value lines are skipped
    // meanwhile.
    RegistryKey* section = nullptr;
    for (const std::string& raw : logicalLines(text)) {
        std::string_view line = raw;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            section = line.back() == ']' ? openSection(line.substr(1, line.size() - 2), hkcu) : nullptr;
        } else if (section != nullptr && (line[0] == '"' || line[0] == '@')) {
            parseValueLine(line, *section);
        }
    }
}

std::string printRegistryText(const RegistryKey& hkcu) {
    std::string out = "REGEDIT4\r\n\r\n";
    for (size_t i = 0; i < hkcu.subkeyCount(); ++i) {
        const RegistryKey* sub = hkcu.subkeyAt(i);
        printKey(*sub, std::string(kRoot) + "\\" + escapeKeyName(sub->name()), out);
    }
    return out;
}

// ---- UserRegistry ---------------------------------------------------------------------------

std::optional<std::string> UserRegistry::filePath() {
    // Only an absolute path counts; an unset, empty or relative one falls back to HOME.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (config != nullptr && config[0] == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') return std::nullopt;
        folder = std::string(home) + "/.config";
    }
    return folder + "/user-registry.reg";
}

bool UserRegistry::read(RegistryKey& hkcu) {
    const auto path = filePath();
    if (!path) return false;
    // Checked before locking, because FileLock would create the lock file, or fail where the
    // folder does not exist.
    if (::access(path->c_str(), F_OK) != 0) return true;  // nothing stored yet
    // The lock sits on a file of its own: the rename of a write puts a new file at the data path,
    // and a lock on the old one would no longer keep others out.
    const FileLock lock(*path + ".lock", LOCK_SH);
    if (!lock.held()) return false;
    const auto text = readWhole(*path);
    if (!text) return false;
    parseRegistryText(*text, hkcu);
    return true;
}

bool UserRegistry::update(const std::function<bool(RegistryKey&)>& change) {
    const auto path = filePath();
    if (!path || !makeFolders(folderOf(*path))) return false;
    // Held until return, so no other update can come between the read and the write and have its
    // change lost.
    const FileLock lock(*path + ".lock", LOCK_EX);
    if (!lock.held()) return false;
    const auto text = readWhole(*path);
    if (!text) return false;
    RegistryKey hkcu(kRoot);
    parseRegistryText(*text, hkcu);
    if (!change(hkcu)) return false;
    // An absent file reads as empty text, so the first accepted change is written even if it
    // yields only the header.
    const std::string updated = printRegistryText(hkcu);
    // A change that leaves the store as it was writes nothing: the file keeps its time.
    if (!text->empty() && updated == *text) return true;
    return writeAtomically(*path, updated);
}

}  // namespace platform::os
