#pragma once
// A submenu of the kit's option menu that shows a folder tree of files: subfolders as cascading
// submenus first, then the files that carry the extension (and pass the filter), named without
// their extension. Every popup is read from disk only when it opens, once per showing, and the
// menu notes which file item the pointer was on, so that a chosen command tells "this file".
//
// The kit's popup protocol reaches it through three hooks: appendItems builds the (empty) root
// popup, getItemMenu claims the command ids of its tree, removeItems forgets the popups. While
// its popups are shown the menu observes its frame's menus (popup opening, item highlighted).
#include <cstdint>
#include <map>
#include <string>

#include <boost/filesystem/path.hpp>

#include "platform/vstgui/COptionMenu.h"

namespace Kelmora::GUI {

class CFileOptionMenu : public COptionMenu, public CMenuObserver {
public:
    using Filter = bool (*)(const boost::filesystem::path& file);

    // Items of one popup: positions 0..4094, command id = id base + position.
    static constexpr long kMaxItemsPerPopup = 4095;

    explicit CFileOptionMenu(const std::string& rootFolder);
    ~CFileOptionMenu() override;

    // The file whose item (and the subfolders on the way to it) get a radio mark in popups
    // filled from now on.
    void SetCurrentFile(const std::string& path) { currentFile = path; }
    // The file item highlighted last (empty until one was); it outlives the showing.
    std::string GetSelectedFile() const { return selectedFile; }
    const std::string& GetRootFolder() const { return rootFolder; }

    // Suffix a listed file name ends with (case-sensitive; empty lists every file).
    std::string extension;
    // A further test for files, given the full path; null lists every file with the extension.
    Filter filter = nullptr;

    // Kit hooks (BuildRootMenu, FreeMenu, OwnsCommand).
    CMenuPopup* appendItems(long& offset) override;
    void removeItems() override;
    COptionMenu* getItemMenu(long id, long& idxInMenu, long& offsetIdx) override;

    // Menu observer: fill a popup of this menu when it opens, note a highlighted file item.
    bool popupOpening(CMenuPopup* popup) override;
    bool itemHighlighted(CMenuPopup* popup, long position) override;

    bool FillSubmenu(CMenuPopup* popup);
    bool NoteSelection(CMenuPopup* popup, long position);

    bool isTypeOf(const char* name) const override;

private:
    void AttachOwnerWindow();
    void DetachOwnerWindow();

    std::map<CMenuPopup*, std::string> popupFolders;
    std::string rootFolder;
    std::string currentFile;
    std::string selectedFile;
    std::uint32_t idBase = 0;
    CFrame* observedFrame = nullptr;
};

}  // namespace Kelmora::GUI
