/*
 * Wraps one option menu in a control, so that a click opens a popup of preset commands and two
 * folder trees and the choice comes back as a stored command. The click enters through mouse,
 * which rebuilds the entries when a folder has changed, hands the current file to the trees, marks
 * the folder that holds it and then lets the wrapped menu take the click. That menu reports to
 * valueChanged, which turns the choice into a command, and a path for a file, before it calls the
 * control's own listener. The listener should read both during that call, since a later choice
 * overwrites them.
 */
#include "reverb/presets/CPresetOptionMenu.h"

#include <cstring>

#include <boost/filesystem/exception.hpp>
#include <boost/filesystem/path.hpp>

#include "platform/vstgui/CFrame.h"
#include "reverb/presets/CFileOptionMenu.h"
#include "reverb/presets/PresetPaths.h"
#include "reverb/shell/FxpFile.h"
#include "reverb/shell/UserMessage.h"

namespace fs = boost::filesystem;

namespace Kelmora::GUI {

struct CPresetOptionMenuImpl {
    std::string factoryFolder;
    std::string userFolder;
    boost::shared_ptr<COptionMenu> optionMenu;
    int command = kPresetMenuNone;
    // Belongs to kPresetMenuFile; the other commands leave the path of an earlier choice here.
    std::string chosenFile;
    std::string currentFile;
    // Starts true so that the first BuildMenu fills the menu even when no folder was set; after
    // that a changed folder sets it again.
    bool needsRebuild = true;
};

namespace {

// The kit's check style with its "every entry its own mark" bit.
constexpr long kEntryMarkStyle = kMultipleCheckStyle;

// Deleter for the shared pointer below: views are reference counted, so the holder gives up its
// reference instead of deleting the view.
void ForgetView(CView* view) {
    if (view != nullptr) view->forget();
}

// Two paths differ when either orders before the other element by element.
bool Differs(const std::string& a, const std::string& b) {
    return fs::path(a) != fs::path(b);
}

// The caller owns the reference the menu is created with and has to forget it once a parent menu
// holds the folder menu.
CFileOptionMenu* MakeFolderMenu(const std::string& folder, CFrame* frame) {
    auto* menu = new CFileOptionMenu(folder);
    menu->setParentFrame(frame);
    menu->filter = &PresetFileFilter;
    menu->extension = kPresetExtension;
    return menu;
}

}  // namespace

CPresetOptionMenu::CPresetOptionMenu(const CRect& size, CControlListener* listener, long tag,
                                     CBitmap* background, CBitmap* backgroundWhenClicked, long style)
    : CControl(size, listener, tag, background), impl(new CPresetOptionMenuImpl) {
    // Passing this as the listener is what routes the popup's choice into valueChanged.
    impl->optionMenu.reset(new COptionMenu(size, this, tag, background, backgroundWhenClicked, style),
                           &ForgetView);
}

CPresetOptionMenu::~CPresetOptionMenu() = default;

COptionMenu* CPresetOptionMenu::GetOptionMenu() const {
    return impl->optionMenu.get();
}

const std::string& CPresetOptionMenu::GetCurrentFile() const {
    return impl->currentFile;
}

void CPresetOptionMenu::draw(CDrawContext* context) {
    if (impl->optionMenu) impl->optionMenu->draw(context);
    setDirty(false);
}

bool CPresetOptionMenu::attached(CView* parent) {
    CControl::attached(parent);
    if (COptionMenu* menu = impl->optionMenu.get()) {
        // Its popups belong to the editor's frame; its position is this control's.
        menu->setParentFrame(getFrame());
        menu->setParentView(parent);
        menu->attached(parent);
        // BuildMenu is public and may have run before this control had a frame, so folder menus
        // that exist by now are given the present one.
        for (long i = 0; i < menu->getNbSubMenus(); ++i) menu->getSubMenu(i)->setParentFrame(getFrame());
    }
    return true;
}

bool CPresetOptionMenu::removed(CView* parent) {
    // The reverse of the order in attached: the wrapped menu leaves first, while this control is
    // still in place.
    if (COptionMenu* menu = impl->optionMenu.get()) menu->removed(parent);
    return CControl::removed(parent);
}

bool CPresetOptionMenu::isTypeOf(const char* name) const {
    return (name != nullptr && std::strcmp(name, "CPresetOptionMenu") == 0) || CControl::isTypeOf(name);
}

int CPresetOptionMenu::GetCommand() const {
    return impl->command;
}

const std::string& CPresetOptionMenu::GetChosenFile() const {
    return impl->chosenFile;
}

void CPresetOptionMenu::SetCurrentFile(const std::string& path) {
    // Compared as paths, not as texts: "/a//b.fxp" equals "/a/b.fxp", so the spelling stored first
    // stays.
    if (Differs(path, impl->currentFile)) impl->currentFile = path;
}

void CPresetOptionMenu::SetFactoryFolder(const std::string& folder) {
    if (!Differs(folder, impl->factoryFolder)) return;
    impl->factoryFolder = folder;
    impl->needsRebuild = true;
}

void CPresetOptionMenu::SetUserFolder(const std::string& folder) {
    if (!Differs(folder, impl->userFolder)) return;
    impl->userFolder = folder;
    impl->needsRebuild = true;
}

void CPresetOptionMenu::BuildMenu() {
    COptionMenu* menu = impl->optionMenu.get();
    if (menu == nullptr || !impl->needsRebuild) return;
    try {
        menu->removeAllEntry();
        menu->addEntry("Load Preset");
        menu->addEntry("Save Preset");
        menu->addEntry("-");
        menu->addEntry("Refresh");
        menu->addEntry("-");
        CFileOptionMenu* factory = MakeFolderMenu(impl->factoryFolder, getFrame());
        menu->addEntry(factory, "Factory");
        // Gives back the creation reference after addEntry, which leaves the parent menu in charge
        // of the folder menu's life.
        factory->forget();
        menu->addEntry("-");
        CFileOptionMenu* user = MakeFolderMenu(impl->userFolder, getFrame());
        menu->addEntry(user, "User");
        user->forget();
    } catch (const fs::filesystem_error& error) {
        UserMessage(nullptr, error.what(), "Kelmora Reverb", 0, true);
    }
    // Cleared after an error as well: the message is not repeated at each click, and the entries
    // added before the error stay until a folder changes.
    impl->needsRebuild = false;
}

void CPresetOptionMenu::UpdateFolderMark() {
    COptionMenu* menu = impl->optionMenu.get();
    const long style = menu->getStyle();
    long entry = -1;
    // The factory folder is tested first, so it wins when one folder lies inside the other. With
    // factory folder "/f", the file "/f/Halls/A.fxp" marks entry 5.
    if (IsPathInFolder(impl->currentFile, impl->factoryFolder)) {
        entry = kFactoryEntry;
    } else if (IsPathInFolder(impl->currentFile, impl->userFolder)) {
        entry = kUserEntry;
    }
    if (entry < 0) {
        // A file outside both folders, or no file, leaves nothing to mark: the mark style goes and
        // marks from an earlier click are wiped.
        menu->setStyle(style & ~kEntryMarkStyle);
        for (long i = 0; i < menu->getNbEntries(); ++i) menu->checkEntry(i, false);
        return;
    }
    menu->setStyle(style | kEntryMarkStyle);
    menu->checkEntryAlone(entry);
}

void CPresetOptionMenu::mouse(CDrawContext* context, CPoint& where, long buttons) {
    COptionMenu* menu = impl->optionMenu.get();
    if (menu == nullptr || !getMouseEnabled()) return;
    // Must come first, because the folder menus addressed below exist only once the entries are
    // built.
    BuildMenu();
    // These are submenu numbers, not entry positions: 0 is the tree at entry 5, 1 the tree at
    // entry 7. The cast gives null for a submenu that a failed build did not add.
    for (long i = 0; i < 2; ++i) {
        if (auto* files = dynamic_cast<CFileOptionMenu*>(menu->getSubMenu(i))) {
            files->setParentFrame(getFrame());
            files->SetCurrentFile(impl->currentFile);
        }
    }
    UpdateFolderMark();
    menu->mouse(context, where, buttons);
}

void CPresetOptionMenu::valueChanged(CDrawContext* context, CControl*) {
    if (COptionMenu* menu = impl->optionMenu.get()) {
        long index = 0;
        if (COptionMenu* chosen = menu->getLastItemMenu(index)) {
            if (chosen == menu) {
                // Separators are not counted here, unlike in the Entry enum: "Refresh" stands at
                // position 3 in the popup but arrives as 2.
                switch (menu->getCurrent(nullptr, false)) {
                    case 0:
                        impl->command = kPresetMenuLoad;
                        break;
                    case 1:
                        impl->command = kPresetMenuSave;
                        break;
                    case 2:
                        impl->command = kPresetMenuRefresh;
                        break;
                    default:
                        impl->command = kPresetMenuNone;
                        break;
                }
            } else if (chosen == menu->getSubMenu(0) || chosen == menu->getSubMenu(1)) {
                impl->command = kPresetMenuFile;
                // The static cast holds because BuildMenu adds no submenus except those made by
                // MakeFolderMenu.
                impl->chosenFile = static_cast<CFileOptionMenu*>(chosen)->GetSelectedFile();
            }
        }
    }
    if (listener != nullptr) listener->valueChanged(context, this);
}

}  // namespace Kelmora::GUI
