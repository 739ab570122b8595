/*
 * Treats an INI file as text loaded whole into memory. Reading and writing use the same helpers to
 * split that text into lines and recognise headers and keys, so a key that one finds the other
 * finds too. The lines are views into the loaded string, which must stay alive and unchanged while
 * they are in use. Nothing is kept between calls: a lookup loads the file again, and a write loads
 * it, edits a list of lines and hands the joined result to one atomic replacement.
 */
#include "panel/core/PrivateProfile.h"

#include "platform/os/atomic_file.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace panel::core {

namespace {

// Larger files are not profiles the panel wrote; reading stops here.
constexpr size_t kMaxFileBytes = 1 << 20;

// An unopenable file gives nothing, an empty one gives an empty string. A file above the cap comes
// back cut to exactly kMaxFileBytes, and the writer relies on that length to recognise it.
std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data(kMaxFileBytes, '\0');
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    // A file shorter than the buffer puts the stream in a failed state, so the byte count decides
    // the length, not the stream's state.
    data.resize(static_cast<size_t>(in.gcount()));
    return data;
}

bool writeFileAtomically(const std::filesystem::path& file, const std::string& data) {
    return platform::os::ReplaceFileContents(file.string(), data);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The result is a view into the caller's text; text of blanks alone becomes empty.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Changes ASCII letters alone, so matching doesn't depend on the locale and the bytes of
// multi-byte characters must agree exactly.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Keeps blank lines, so a rewrite preserves them, but a final newline adds no extra line:
// "a\r\n\r\nb\n" gives "a", "" and "b".
std::vector<std::string_view> splitLines(std::string_view data) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string_view::npos) end = data.size();
        std::string_view line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        // For a last line without a newline this steps past the end of the data, which ends the
        // loop.
        start = end + 1;
    }
    return lines;
}

// "[name]" gives name; anything else is no section header. Editors that save UTF-8 may put a
// byte-order mark before the first header; it is no part of the line's text.
std::optional<std::string_view> sectionName(std::string_view line) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // substr shortens itself on lines of fewer than three bytes, so the comparison simply fails
    // there.
    if (line.substr(0, kByteOrderMark.size()) == kByteOrderMark) line.remove_prefix(kByteOrderMark.size());
    line = trim(line);
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    const size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // Text after the bracket is ignored and blanks inside it are dropped: "[ setting ] x" gives
    // "setting".
    return trim(line.substr(1, close - 1));
}

// The first '=' separates, so a value may contain more of them: "a = b=c" gives "a" and "b=c".
std::optional<std::pair<std::string_view, std::string_view>> keyValue(std::string_view line) {
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return std::make_pair(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
}

// Cuts to at most `limit` bytes without splitting a UTF-8 character.
std::string limitBytes(std::string_view s, size_t limit) {
    if (s.size() <= limit) return std::string(s);
    // s[cut] is the first byte to be dropped. While it is a continuation byte the cut moves back,
    // so the whole character goes: two three-byte characters with a limit of 4 step from 4 to 3
    // and keep one character.
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return std::string(s.substr(0, cut));
}

}  // namespace

std::string getPrivateProfileString(const std::filesystem::path& file, std::string_view section,
                                    std::string_view key, std::string_view fallback, size_t bufferSize) {
    // The size counts a terminating zero, as for a C buffer; the test for 0 keeps the subtraction
    // from wrapping to a huge limit.
    const size_t limit = bufferSize > 0 ? bufferSize - 1 : 0;
    return readPrivateProfileString(file, section, key, fallback, bufferSize)
        .value_or(limitBytes(fallback, limit));
}

// The first matching key wins. A key present with an empty value gives the empty string, not the
// fallback.
std::optional<std::string> readPrivateProfileString(const std::filesystem::path& file,
                                                    std::string_view section, std::string_view key,
                                                    std::string_view fallback, size_t bufferSize) {
    const size_t limit = bufferSize > 0 ? bufferSize - 1 : 0;
    std::optional<std::string> data = readFile(file);
    if (!data) return std::nullopt;
    bool inSection = false;
    for (std::string_view line : splitLines(*data)) {
        if (auto name = sectionName(line)) {
            // Set afresh at each header, so a section that appears twice is searched in both
            // places.
            inSection = equalNoCase(*name, section);
            continue;
        }
        if (!inSection) continue;
        auto kv = keyValue(line);
        if (!kv || !equalNoCase(kv->first, key)) continue;
        std::string_view value = kv->second;
        // One pair of matching quotes around the value is removed.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return limitBytes(value, limit);
    }
    return limitBytes(fallback, limit);
}

// Replaces the first matching line and leaves later duplicates alone, which suits the reader,
// since it also takes the first. False means that the file could not be read whole or not
// replaced.
bool writePrivateProfileString(const std::filesystem::path& file, std::string_view section,
                               std::string_view key, std::string_view value) {
    std::string data;
    if (fileExists(file)) {
        std::optional<std::string> existing = readFile(file);
        // A length equal to the cap is refused as well, because a cut read looks just the same.
        if (!existing || existing->size() >= kMaxFileBytes)
            return false;  // never truncate a file we cannot read whole
        data = std::move(*existing);
    }
    // One CRLF anywhere selects CRLF for the whole result, so a file with mixed line ends comes
    // out uniform.
    const std::string eol = data.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    const std::string entry = std::string(key) + "=" + std::string(value);

    std::vector<std::string_view> lines = splitLines(data);
    std::vector<std::string> out;
    out.reserve(lines.size() + 3);
    bool inSection = false, sectionFound = false, written = false;
    size_t insertAt = 0;  // after the section's last non-blank line
    for (std::string_view line : lines) {
        if (auto name = sectionName(line)) {
            // Once the key is written, later sections of the same name are passed through. Until
            // then a repeated header moves the insertion point to the later section.
            inSection = !written && equalNoCase(*name, section);
            if (inSection) {
                sectionFound = true;
                // The header is not in the list yet, hence the + 1 to point behind it.
                insertAt = out.size() + 1;
            }
            out.emplace_back(line);
            continue;
        }
        if (inSection && !written) {
            auto kv = keyValue(line);
            if (kv && equalNoCase(kv->first, key)) {
                out.push_back(entry);
                written = true;
                continue;
            }
            if (!trim(line).empty()) insertAt = out.size() + 1;
        }
        out.emplace_back(line);
    }
    if (!written) {
        if (sectionFound) {
            // For "[setting]", "a=1", "" and "[x]" insertAt is 2, so the new key lands after "a=1"
            // and the blank line still separates the sections.
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
        } else {
            out.push_back("[" + std::string(section) + "]");
            out.push_back(entry);
        }
    }
    std::string result;
    for (const std::string& line : out) result += line + eol;
    return writeFileAtomically(file, result);
}

bool fileExists(const std::filesystem::path& file) {
    // With an error code the check reports a failure as false instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(file, ec);
}

// The source is held in memory before the target is touched, so copying a file onto itself keeps
// its content.
bool copyFileReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    return writeFileAtomically(to, content.str());
}

}  // namespace panel::core
