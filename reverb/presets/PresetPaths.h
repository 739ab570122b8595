#pragma once
// Path texts of the preset browser: folder membership, names made from files and files made
// from names. Paths are generic ("/" between elements) and compared byte for byte.
#include <string>

namespace Kelmora::GUI {

// The characters a proposed preset file name may not hold; each becomes '_'.
extern const std::string kInvalidFileNameChars;

// The preset file extension, with its dot.
extern const char* const kPresetExtension;

// True when `file` is `folder` itself or lies anywhere below it (whole path elements only:
// "/a/Presets2/x" is not in "/a/Presets"). A trailing separator on the folder does not matter,
// the root folder "/" holds every absolute path, and an empty folder holds nothing.
bool IsPathInFolder(const std::string& file, const std::string& folder);

// IsPathInFolder after both texts were normalised (NormalisePath): the test for "is this file
// inside the factory (or user) preset folder".
bool IsInPresetFolder(const std::string& file, const std::string& folder);

// Runs of "/" become one, "." elements and a trailing "/" go; a leading "/" stays. ".."
// elements are kept (the file system, not the text, decides where they lead).
std::string NormalisePath(const std::string& path);

// `folder`, then "/" unless the folder is empty or already ends in "/" or ":", then `name`.
std::string JoinFolderAndName(const std::string& folder, const std::string& name);

// The last element of a path ("" for a path ending in "/").
std::string LastElement(const std::string& path);
// Everything before the last element, without the separator ("/" for a file in the root).
std::string ParentFolder(const std::string& path);

// The program name a preset file gives: its file name cut before the last ".fxp" (case
// sensitive, not necessarily at the end: "Hall.fxp.old" gives "Hall"), else the whole name.
std::string ProgramNameFromFile(const std::string& path);

// The file name the save dialog proposes for a program: the name's first 255 characters with
// every invalid file-name character replaced by '_', then ".fxp". A name in UTF-8 is cut at a
// character boundary.
std::string ProposedFileName(const std::string& programName);

}  // namespace Kelmora::GUI
