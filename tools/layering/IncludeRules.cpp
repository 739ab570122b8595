/*
 * Checks the project's #include lines against a table of layers written in Markdown.
 * ParseLayerTable turns the table into rules; CheckTree then reads the source files under the top
 * folders those rules name, resolves each include to a file in the tree, finds the row of both
 * ends and reports what the including row does not allow. FindCycle looks at the rules alone and
 * tells whether the rows lead back to one another. Nothing is kept between calls, but the internal
 * Place results point into the rules passed in, so that vector must stay unchanged while they are
 * in use.
 */
#include "tools/layering/IncludeRules.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace layering {
namespace {

const std::set<std::string> kTestFolders = {"tests", "fuzz"};
// Serves two purposes: it picks the files CheckTree reads, and it decides whether a table entry
// names one file or a folder. Adding an extension changes both.
const std::set<std::string> kSourceExtensions = {".h", ".hpp", ".hh", ".c", ".cc", ".cpp", ".cxx", ".inc"};

// "\r" is in the set so that a document with Windows line ends parses the same. Blank text gives
// an empty string.
std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Splits a table row at its bars: "| `a` | `b`, `c` |" gives two cells. A line that does not start
// with a bar gives none, which is how ParseLayerTable notices the end of a table.
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> result;
    std::string body = trim(row);
    if (body.empty() || body.front() != '|') return result;
    body = body.substr(1);
    if (!body.empty() && body.back() == '|') body.pop_back();
    std::stringstream in(body);
    std::string cell;
    while (std::getline(in, cell, '|')) result.push_back(trim(cell));
    return result;
}

// Returns just what stands between backticks, so a cell may hold commas and prose around the
// names.
std::vector<std::string> backticked(const std::string& cell) {
    std::vector<std::string> tokens;
    static const std::regex token("`([^`]+)`");
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), token); it != std::sregex_iterator();
         ++it) {
        tokens.push_back((*it)[1]);
    }
    return tokens;
}

// Empty parts and "." are dropped, so "./a//b/" gives a and b. A ".." is kept as it is.
std::vector<std::string> segments(const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream in(path);
    std::string part;
    while (std::getline(in, part, '/')) {
        if (!part.empty() && part != ".") parts.push_back(part);
    }
    return parts;
}

std::string join(const std::vector<std::string>& parts, size_t count) {
    std::string result;
    for (size_t i = 0; i < count && i < parts.size(); ++i) result += (i ? "/" : "") + parts[i];
    return result;
}

// The added slash keeps a folder such as "reverb2" from counting as below "reverb".
bool isBelow(const std::string& path, const std::string& folder) {
    return path == folder || path.rfind(folder + "/", 0) == 0;
}

// Where a file sits: its module (the longest folder with a row) and whether it is test code.
struct Place {
    // Points into the caller's rules; null when no row covers the folder.
    const LayerRule* rule = nullptr;
    bool test = false;
    std::string top;  // the first folder of the path
};

// With a row for "reverb/dsp", the file "reverb/dsp/tests/a.cpp" is cut at "tests", leaving
// "reverb/dsp" and test set. Test code thus belongs to the module it sits in. The path must have
// at least one part, since the last is removed unconditionally.
Place placeOf(const std::string& relativeFile, const std::vector<LayerRule>& rules) {
    std::vector<std::string> parts = segments(relativeFile);
    parts.pop_back();  // the file name
    Place place;
    place.top = parts.empty() ? "" : parts.front();
    const auto testFolder = std::find_if(parts.begin(), parts.end(),
                                         [](const std::string& p) { return kTestFolders.count(p) != 0; });
    place.test = testFolder != parts.end();
    // Without a test folder testFolder is the end, and nothing is erased.
    parts.erase(testFolder, parts.end());
    const std::string folder = join(parts, parts.size());
    for (const LayerRule& rule : rules) {
        // The longest match wins whatever the order of the rows, so "reverb/editor" takes its
        // files away from "reverb". Of two rows with the same folder, the first is kept.
        if (isBelow(folder, rule.folder) && (!place.rule || rule.folder.size() > place.rule->folder.size())) {
            place.rule = &rule;
        }
    }
    return place;
}

// An entry naming a source file ("reverb/editor/ReverbLayout.h") allows that one file, not its folder.
bool namesFile(const std::string& entry) {
    return kSourceExtensions.count(fs::path(entry).extension().string()) != 0;
}

// targetFolder is the folder of the target's row, not the directory the file lies in. A row may
// always include itself. Callers that ask about a whole row leave targetFile out, and then entries
// that name a file match nothing.
bool allows(const LayerRule& rule, const std::string& targetFolder, const std::string& targetFile = "") {
    if (targetFolder == rule.folder) return true;
    for (const std::string& entry : rule.mayInclude) {
        if (namesFile(entry)) {
            if (entry == targetFile) return true;
        } else if (entry.size() > 2 && entry.compare(entry.size() - 2, 2, "/*") == 0) {
            if (isBelow(targetFolder, entry.substr(0, entry.size() - 2))) return true;
        } else if (entry == targetFolder) {
            return true;
        }
    }
    return false;
}

// "<X11/*>" matches "X11/Xlib.h"; "<hidapi*>" matches "hidapi.h" and "hidapi/hidapi.h".
bool matchesSystemFamily(const std::string& family, const std::string& header) {
    // Cuts off the angle brackets, so the family must have both; CheckTree collects just such
    // entries.
    std::string pattern = family.substr(1, family.size() - 2);
    if (!pattern.empty() && pattern.back() == '*') {
        pattern.pop_back();
        return header.rfind(pattern, 0) == 0;
    }
    return header == pattern;
}

// The length of the first of `prefixes` that `token` starts with; 0 for none.
size_t prefixLength(const std::string& token, std::initializer_list<const char*> prefixes) {
    for (const std::string prefix : prefixes) {
        if (token.rfind(prefix, 0) == 0) return prefix.size();
    }
    return 0;
}

// The folders the build puts on the include path, relative to the root ("" is the root itself):
// every folder below the root that a CMakeLists.txt names in (target_)include_directories, as
// ${PROJECT_SOURCE_DIR}/..., ${CMAKE_CURRENT_SOURCE_DIR}/... or a relative path. Folders of the
// build tree and other variables are left out: nothing there is checked.
std::vector<std::string> includeRoots(const fs::path& root, const std::set<std::string>& tops) {
    std::vector<fs::path> lists = {root / "CMakeLists.txt"};
    for (const std::string& top : tops) {
        // With an error code, a top folder that does not exist is passed over instead of throwing.
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root / top, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file() && it->path().filename() == "CMakeLists.txt")
                lists.push_back(it->path());
        }
    }
    // Directory order differs between file systems, and the order of the lists decides which
    // include folder is searched first. Sorting makes results repeatable; the root's own list
    // stays in front.
    std::sort(lists.begin() + 1, lists.end());

    // Group 1 tells whether the call starts with a target name, group 2 holds the arguments up to
    // the first closing bracket. Case is ignored because CMake ignores it in command names.
    static const std::regex call(R"((target_)?include_directories\s*\(([^)]*)\))", std::regex::icase);
    static const std::regex comment("#[^\n]*");
    static const std::set<std::string> keywords = {"PUBLIC", "PRIVATE", "INTERFACE",
                                                   "SYSTEM", "BEFORE",  "AFTER"};
    std::vector<std::string> roots = {""};
    for (const fs::path& list : lists) {
        std::ifstream in(list);
        std::stringstream buffer;
        buffer << in.rdbuf();
        // Comments go before the search, so a commented-out call adds no folder and a bracket in a
        // comment can't end the arguments early.
        const std::string text = std::regex_replace(buffer.str(), comment, "");
        const fs::path listFolder = list.parent_path().lexically_relative(root);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator();
             ++it) {
            std::stringstream arguments((*it)[2].str());
            std::string token;
            bool skipTarget = (*it)[1].matched;
            while (arguments >> token) {
                if (skipTarget) {
                    skipTarget = false;
                    continue;
                }
                if (token.size() >= 2 && token.front() == '"' && token.back() == '"')
                    token = token.substr(1, token.size() - 2);
                if (keywords.count(token)) continue;
                fs::path base = listFolder;
                // Plain tokens get a leading slash so they look like the remainder after a
                // variable. In reverb/CMakeLists.txt, "include" becomes base "reverb" and rest
                // "/include", hence "reverb/include"; "${PROJECT_SOURCE_DIR}/common" becomes base
                // "" and rest "/common", hence "common".
                std::string rest = "/" + token;
                if (const size_t n = prefixLength(token, {"${PROJECT_SOURCE_DIR}", "${CMAKE_SOURCE_DIR}"})) {
                    base = "";
                    rest = token.substr(n);
                } else if (const size_t m = prefixLength(
                               token, {"${CMAKE_CURRENT_SOURCE_DIR}", "${CMAKE_CURRENT_LIST_DIR}"})) {
                    rest = token.substr(m);
                } else if (fs::path(token).is_absolute()) {
                    continue;  // outside the tree
                }
                // Other variables (the build tree's folders among them) and generator expressions
                // name nothing this check reads.
                if (rest.find('$') != std::string::npos || (!rest.empty() && rest.front() != '/')) continue;
                // relative_path() removes the leading slash; joined with it, the rest would count
                // as absolute and replace the base.
                std::string relative =
                    (base / fs::path(rest).relative_path()).lexically_normal().generic_string();
                while (!relative.empty() && relative.back() == '/') relative.pop_back();
                // A path that comes back to the root, such as "reverb/..", normalizes to "."; the
                // root is written as "" here, so the duplicate test below recognizes it.
                if (relative == ".") relative.clear();
                // Leads out of the tree, where no row applies.
                if (relative.rfind("..", 0) == 0) continue;
                if (std::find(roots.begin(), roots.end(), relative) == roots.end()) roots.push_back(relative);
            }
        }
    }
    return roots;
}

// Looks an include up as the compiler would: a quoted one next to the including file first, then
// both kinds in the include folders. Nothing found means a system (or missing) header.
std::optional<std::string> resolve(const fs::path& root, const std::vector<std::string>& roots,
                                   const std::string& includingFile, const std::string& header, bool quoted) {
    std::vector<fs::path> candidates;
    if (quoted) candidates.push_back(fs::path(includingFile).parent_path() / header);
    for (const std::string& base : roots) candidates.push_back(fs::path(base) / header);
    for (const fs::path& candidate : candidates) {
        // Normalizing turns "reverb/dsp/../editor/A.h" into "reverb/editor/A.h". placeOf compares
        // path text, so an unresolved ".." would put the file in the wrong row.
        const fs::path normal = candidate.lexically_normal();
        if (normal.empty() || *normal.begin() == "..") continue;
        std::error_code ec;
        if (fs::is_regular_file(root / normal, ec)) return normal.generic_string();
    }
    return std::nullopt;
}

}  // namespace

// Reads the first table under the "## Layers" heading and stops at its end, so later tables in the
// same document are ignored. Without that heading or table the result is empty.
std::vector<LayerRule> ParseLayerTable(const std::string& markdown) {
    std::vector<LayerRule> rules;
    std::stringstream in(markdown);
    std::string line;
    bool inSection = false;
    bool inTable = false;
    while (std::getline(in, line)) {
        // Matches second-level headings alone: "### " has a third "#" where the space should be,
        // so a subheading before the table does not leave the section.
        if (line.rfind("## ", 0) == 0) {
            if (inTable) break;
            inSection = trim(line) == "## Layers";
            continue;
        }
        if (!inSection) continue;
        const std::vector<std::string> row = cells(line);
        if (row.size() < 2) {
            if (inTable) break;  // the table ended
            continue;
        }
        inTable = true;
        const std::vector<std::string> folder = backticked(row[0]);
        // A row counts when its first cell has exactly one backticked name; one with none or
        // several adds no rule.
        if (folder.size() != 1) continue;  // the header and its rule line
        rules.push_back({folder.front(), backticked(row[1])});
    }
    return rules;
}

// Violations come out in order of file path and then line. A rule's folder must have at least one
// real part, as its first is taken as a top folder to search.
std::vector<Violation> CheckTree(const fs::path& root, const std::vector<LayerRule>& rules) {
    std::set<std::string> tops;
    std::set<std::string> families;
    for (const LayerRule& rule : rules) {
        tops.insert(segments(rule.folder).front());
        for (const std::string& entry : rule.mayInclude) {
            // A system header is controlled as soon as some row names its family; headers that
            // match no family are free for everyone.
            if (entry.size() > 2 && entry.front() == '<' && entry.back() == '>') families.insert(entry);
        }
    }

    const std::vector<std::string> roots = includeRoots(root, tops);
    std::vector<std::string> files;
    for (const std::string& top : tops) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root / top, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file() && kSourceExtensions.count(it->path().extension().string())) {
                files.push_back(it->path().lexically_relative(root).generic_string());
            }
        }
    }
    std::sort(files.begin(), files.end());

    // Anchored at the line start, so a commented-out "// #include" is not taken for one, while
    // spaces around the "#" are accepted.
    static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Violation> violations;
    for (const std::string& file : files) {
        const Place from = placeOf(file, rules);
        std::ifstream in(root / file);
        std::string text;
        int number = 0;
        while (std::getline(in, text)) {
            ++number;
            std::smatch match;
            if (!std::regex_search(text, match, includeLine)) continue;
            const std::string header = match[2];
            const std::string written = match[1] == "<" ? "<" + header + ">" : "\"" + header + "\"";
            auto report = [&](const std::string& reason) {
                violations.push_back({file, number, written, reason});
            };
            if (!from.rule) {
                report("this folder has no row in the layer table of docs/ARCHITECTURE.md");
                // One report for the file is enough: without a row, each further include would
                // fail for the same reason.
                break;
            }

            const bool quoted = match[1] == "\"";
            const std::optional<std::string> target = resolve(root, roots, file, header, quoted);
            if (!target) {
                // A system header: only the controlled families are checked, and only in product
                // code (tests may drive X11 through XTest, for example).
                if (from.test) continue;
                if (quoted) {
                    // It would otherwise pass unchecked as a system header, whatever it names.
                    report(
                        "names no file beside this one nor in an include folder of a CMakeLists.txt "
                        "(system headers go in angle brackets)");
                    continue;
                }
                for (const std::string& family : families) {
                    if (matchesSystemFamily(family, header) &&
                        std::find(from.rule->mayInclude.begin(), from.rule->mayInclude.end(), family) ==
                            from.rule->mayInclude.end()) {
                        report(from.rule->folder + " may not include " + family);
                    }
                }
                continue;
            }

            const Place to = placeOf(*target, rules);
            if (!to.rule) continue;  // outside every layer (e.g. a top folder the table does not name)
            if (to.test) {
                if (!from.test)
                    report("only test code may include test code");
                else if (to.top != from.top && to.top != "tools")
                    report("test code may include test code of its own top folder and tools/ only");
                continue;
            }
            // Test code may use platform and tools freely; for other product code it is bound by
            // the row of the module it sits in.
            if (from.test && (isBelow(to.rule->folder, "platform") || isBelow(to.rule->folder, "tools")))
                continue;
            // Tools are never linked into a deliverable, so nothing outside them may build on them,
            // whatever a row says.
            if (isBelow(to.rule->folder, "tools") && from.top != "tools") {
                report("only tools and test code may include tools/");
                continue;
            }
            if (allows(*from.rule, to.rule->folder, *target)) continue;
            report(from.rule->folder + " may not include " + to.rule->folder);
        }
    }
    return violations;
}

// Returns the folders along the first cycle found, with the first one repeated at the end: if a
// leads to b, b to c and c back to b, the result is b, c, b. Empty when there is none.
std::vector<std::string> FindCycle(const std::vector<LayerRule>& rules) {
    // Depth-first over the rows; a row met again while it is still on the path closes a cycle.
    enum class Mark { New, OnPath, Done };
    std::vector<Mark> marks(rules.size(), Mark::New);
    // The rows from the starting one to the current one, in order; the cycle is cut out of this
    // list.
    std::vector<size_t> path;
    std::vector<std::string> cycle;
    std::function<bool(size_t)> visit = [&](size_t row) {
        marks[row] = Mark::OnPath;
        path.push_back(row);
        for (size_t next = 0; next < rules.size(); ++next) {
            // A row may always include itself, which would otherwise count as a cycle of one. Rows
            // that repeat the same folder are skipped for the same reason.
            if (next == row || rules[next].folder == rules[row].folder) continue;
            // A file entry leads to the row that holds the file.
            const bool fileEdge = std::any_of(
                rules[row].mayInclude.begin(), rules[row].mayInclude.end(), [&](const std::string& entry) {
                    return namesFile(entry) && placeOf(entry, rules).rule == &rules[next];
                });
            // allows() is asked without a file here, so file entries have to be covered by
            // fileEdge.
            if (!fileEdge && !allows(rules[row], rules[next].folder)) continue;
            if (marks[next] == Mark::OnPath) {
                const auto start = std::find(path.begin(), path.end(), next);
                for (auto it = start; it != path.end(); ++it) cycle.push_back(rules[*it].folder);
                cycle.push_back(rules[next].folder);
                return true;
            }
            // A found cycle returns at once through all levels, leaving path and marks as they
            // are; the search ends there, so nothing reads them again. Rows marked Done are known
            // to lead to no cycle and are not entered twice.
            if (marks[next] == Mark::New && visit(next)) return true;
        }
        path.pop_back();
        marks[row] = Mark::Done;
        return false;
    };
    // Every row is tried as a start, since some may not be reachable from the first.
    for (size_t row = 0; row < rules.size(); ++row) {
        if (marks[row] == Mark::New && visit(row)) break;
    }
    return cycle;
}

// Gives one line such as: reverb/dsp/A.cpp:3: #include <X11/Xlib.h>: reason. The include keeps the
// brackets or quotes it was written with.
std::string Describe(const Violation& violation) {
    return violation.file + ":" + std::to_string(violation.line) + ": #include " + violation.include + ": " +
           violation.reason;
}

}  // namespace layering
