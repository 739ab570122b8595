#pragma once
// Which folder may include which: the layer table of docs/ARCHITECTURE.md, read from the page
// itself so that the page and the check can never disagree, and a scan of a source tree against it.
#include <filesystem>
#include <string>
#include <vector>

namespace layering {

// One row of the table: files in `folder` (and in its subfolders without a row of their own) may
// include files of their own folder and of the folders in `mayInclude`. An entry ending in "/*"
// stands for that folder and everything below it; one naming a source file allows that file only;
// one in angle brackets ("<X11/*>") allows a family of system headers that only the folders naming
// it may include. Whatever the rows say, only tools/ and test code may include tools/.
struct LayerRule {
    std::string folder;
    std::vector<std::string> mayInclude;
};

// The rows of the first Markdown table under the heading "## Layers".
std::vector<LayerRule> ParseLayerTable(const std::string& markdown);

struct Violation {
    std::string file;  // relative to the scanned root
    int line = 0;
    std::string include;
    std::string reason;
};

// Every `#include` of every C/C++ file below the top folders the rules name, each resolved as
// the compiler would (quoted ones beside the including file first, then both kinds in the root
// and the folders the tree's CMakeLists.txt put on the include path); a quoted include of product
// code that resolves to nothing is reported, an angle-bracket one is taken for a system header.
// Code in a `tests/`
// or `fuzz/` folder belongs to the module above it and may also include `platform/*`, `tools/*`,
// any system header and test code of the same top folder or of tools/ (the shared fixtures); no
// other code may include test code.
std::vector<Violation> CheckTree(const std::filesystem::path& root, const std::vector<LayerRule>& rules);

std::string Describe(const Violation& violation);

// A cycle among the rows (a row that allows another which, directly or through others, allows it
// back): the folders along it with the first repeated at the end; empty when the table has none.
// A cycle would let two layers use each other, so neither is below the other.
std::vector<std::string> FindCycle(const std::vector<LayerRule>& rules);

}  // namespace layering
