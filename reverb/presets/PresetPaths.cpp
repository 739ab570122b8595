/*
 * Works on path texts alone and never asks the file system, so the results do not depend on
 * whether a file exists. IsPathInFolder compares the texts as given, while IsInPresetFolder first
 * brings both into one spelling with NormalisePath. The other functions split and join paths and
 * convert between program names and file names.
 */
#include "reverb/presets/PresetPaths.h"

#include <vector>

#include "platform/os/utf8_text.h"

namespace Kelmora::GUI {

const std::string kInvalidFileNameChars = "\"/\\:?<>|";
const char* const kPresetExtension = ".fxp";

namespace {

constexpr std::size_t kMaxProposedNameLength = 255;

// Stops at one character, so "/" survives and "//" becomes "/", which the caller treats as the
// root.
std::string WithoutTrailingSeparators(std::string text) {
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

bool IsPathInFolder(const std::string& file, const std::string& folder) {
    if (folder.empty() || file.empty()) return false;
    const std::string root = WithoutTrailingSeparators(folder);
    if (root == "/") return file.front() == '/';
    if (file.size() < root.size() || file.compare(0, root.size(), root) != 0) return false;
    // The character after the shared prefix decides: for root "/a/Presets", "/a/Presets/x" has a
    // "/" there and belongs, "/a/Presets2/x" has a "2" and does not.
    return file.size() == root.size() || file[root.size()] == '/';
}

bool IsInPresetFolder(const std::string& file, const std::string& folder) {
    return IsPathInFolder(NormalisePath(file), NormalisePath(folder));
}

std::string NormalisePath(const std::string& path) {
    if (path.empty()) return path;
    // For example "/a//./b/" yields the elements "a" and "b" and is put together again as "/a/b".
    std::vector<std::string> elements;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        const std::string element = path.substr(start, end - start);
        if (!element.empty() && element != ".") elements.push_back(element);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string result = path.front() == '/' ? "/" : "";
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i > 0) result += '/';
        result += elements[i];
    }
    // A relative path made only of "." elements has nothing left, and "." keeps it from turning
    // into the empty path.
    return result.empty() ? "." : result;
}

std::string JoinFolderAndName(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/' || folder.back() == ':') return folder + name;
    return folder + "/" + name;
}

std::string LastElement(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ParentFolder(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string ProgramNameFromFile(const std::string& path) {
    const std::string name = LastElement(path);
    const std::size_t at = name.rfind(kPresetExtension);
    return at == std::string::npos ? name : name.substr(0, at);
}

std::string ProposedFileName(const std::string& programName) {
    std::string name = programName.substr(0, platform::os::CutLength(programName, kMaxProposedNameLength));
    // Going byte by byte cannot damage a UTF-8 name: the invalid characters are all ASCII, and no
    // byte of a multi-byte character is.
    for (char& c : name) {
        if (kInvalidFileNameChars.find(c) != std::string::npos) c = '_';
    }
    // The extension comes on top of the limit, so a name cut to 255 gives a text of 259.
    return name + kPresetExtension;
}

}  // namespace Kelmora::GUI
