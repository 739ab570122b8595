#include "reverb/presets/CFileOptionMenu.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "platform/vstgui/CFrame.h"
#include "reverb/presets/PresetPaths.h"

namespace fs = boost::filesystem;

namespace Kelmora::GUI {
namespace {

// The top nibble of a 16-bit command id names the file menu; 4 bits give 16 offsets.
constexpr long kMaxOffset = 15;
constexpr std::uint32_t kPositionMask = 0xFFF;
constexpr std::uint32_t kOwnerMask = 0xF000;

struct FolderEntry {
    std::string name;
    bool folder;
};

// The entries of one folder in name order (what the user sees in a file manager; the
// directory's own order is arbitrary on Linux). Hidden entries (names starting with '.')
// are left out, and so are "." and "..". False when the folder cannot be read.
bool ReadFolder(const std::string& folder, std::vector<FolderEntry>* entries) {
    boost::system::error_code error;
    fs::directory_iterator it(fs::path(folder), error);
    if (error) return false;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        boost::system::error_code statusError;
        entries->push_back({name, fs::is_directory(it->path(), statusError)});
    }
    std::sort(entries->begin(), entries->end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return true;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A file item's text: its name up to the last '.'.
std::string ItemText(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

constexpr unsigned kRadioMark = CMenuPopup::kChecked | CMenuPopup::kRadio;

// What a popup with nothing to list shows, so that it reads as empty rather than as a blank
// sliver; it can be neither chosen nor noted.
const char* const kEmptyRowText = "(empty)";

void ShowEmptyRow(CMenuPopup* popup) {
    if (popup->getItemCount() == 0) popup->appendItem(kEmptyRowText, -1, CMenuPopup::kDisabled);
}

}  // namespace

CFileOptionMenu::CFileOptionMenu(const std::string& folder)
    : COptionMenu(CRect(0, 0, 0, 0), nullptr, 0, nullptr, nullptr, 0), rootFolder(folder) {}

CFileOptionMenu::~CFileOptionMenu() {
    // A menu released while still observing its frame would leave a dangling observer.
    DetachOwnerWindow();
    nbEntries = 0;
}

CMenuPopup* CFileOptionMenu::appendItems(long& offset) {
    if (offset > kMaxOffset) return nullptr;
    auto* popup = new CMenuPopup;
    popupFolders.clear();
    popupFolders[popup] = rootFolder;
    AttachOwnerWindow();
    menuHandle = popup;
    idBase = static_cast<std::uint32_t>(offset) << 12;
    ++offset;
    nbEntries = 1;  // the kit then accepts the index 0 it passes for a chosen file
    return popup;
}

void CFileOptionMenu::removeItems() {
    DetachOwnerWindow();
    popupFolders.clear();
    menuHandle = nullptr;  // the shown tree owns the popups
}

COptionMenu* CFileOptionMenu::getItemMenu(long id, long&, long&) {
    return (static_cast<std::uint32_t>(id) & kOwnerMask) == (idBase & kOwnerMask) ? this : nullptr;
}

bool CFileOptionMenu::popupOpening(CMenuPopup* popup) {
    return FillSubmenu(popup);
}

bool CFileOptionMenu::itemHighlighted(CMenuPopup* popup, long position) {
    return NoteSelection(popup, position);
}

void CFileOptionMenu::AttachOwnerWindow() {
    CFrame* frame = getFrame();
    if (frame == nullptr || observedFrame == frame) return;
    DetachOwnerWindow();
    frame->addMenuObserver(this);
    observedFrame = frame;
}

void CFileOptionMenu::DetachOwnerWindow() {
    if (observedFrame == nullptr) return;
    observedFrame->removeMenuObserver(this);
    observedFrame = nullptr;
}

bool CFileOptionMenu::FillSubmenu(CMenuPopup* popup) {
    if (popup == nullptr) return false;
    const auto found = popupFolders.find(popup);
    if (found == popupFolders.end()) return false;
    if (popup->getItemCount() > 0) return false;  // filled once per showing
    const std::string folder = found->second;

    std::vector<FolderEntry> entries;
    if (!ReadFolder(folder, &entries)) {  // read again at the next showing
        ShowEmptyRow(popup);
        return true;
    }

    std::uint32_t counter = idBase;
    std::vector<std::string> files;
    for (const FolderEntry& entry : entries) {
        if ((counter & kPositionMask) >= kPositionMask) break;
        if (entry.folder) {
            auto* sub = new CMenuPopup;
            const std::string subFolder = NormalisePath(JoinFolderAndName(folder, entry.name));
            popupFolders[sub] = subFolder;
            const bool marked = currentFile == subFolder || StartsWith(currentFile, subFolder + "/");
            popup->appendSubmenu(entry.name, sub, marked ? kRadioMark : 0u);
            ++counter;
            continue;
        }
        if (!EndsWith(entry.name, extension)) continue;
        if (filter != nullptr && !filter(fs::path(JoinFolderAndName(folder, entry.name)))) continue;
        files.push_back(entry.name);
    }
    for (const std::string& name : files) {
        if ((counter & kPositionMask) >= kPositionMask) break;
        const bool marked = StartsWith(currentFile, JoinFolderAndName(folder, name));
        popup->appendItem(ItemText(name), static_cast<long>(counter), marked ? kRadioMark : 0u);
        ++counter;
    }
    ShowEmptyRow(popup);
    return true;
}

bool CFileOptionMenu::NoteSelection(CMenuPopup* popup, long position) {
    if (popup == nullptr) return false;
    const auto found = popupFolders.find(popup);
    if (found == popupFolders.end()) return false;
    const CMenuPopup::Item* item = popup->getItem(position & static_cast<long>(kPositionMask));
    if (item == nullptr || item->submenu != nullptr || item->separator) return false;
    if (item->flags & CMenuPopup::kDisabled) return true;  // the empty row names no file
    if (item->text.empty()) return true;
    selectedFile = JoinFolderAndName(found->second, item->text + kPresetExtension);
    return true;
}

bool CFileOptionMenu::isTypeOf(const char* name) const {
    return (name != nullptr && std::strcmp(name, "CFileOptionMenu") == 0) || COptionMenu::isTypeOf(name);
}

}  // namespace Kelmora::GUI
