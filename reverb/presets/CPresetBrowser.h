#pragma once
// The editor's preset-file operations: load and save through the effect, the load and save
// dialogs, the user-folder chooser, Quick Save, previous/next preset and the preset menu's
// commands. It keeps the editor's preset state (current file, the dialogs' start folders, the
// folder iterator) and reaches the rest of the editor through IPresetBrowserOwner.
//
// The dialogs run beside the host: each is started and returns at once; its answer continues the
// action later, from the editor's idle (or at once, when the dialog answers before its start
// returns). They are the dialog frame's: one at a time, and whether one is open is the frame's
// to say. An answer never reaches a browser that ended its dialogs.
//
// Paths are generic ("/" between elements). Everything runs on the editor's (GUI) thread.
#include <functional>
#include <memory>
#include <string>

#include <boost/filesystem/path.hpp>

#include "platform/os/message_box.h"

class CFrame;
class Naldor_vst;
struct CFileDialogRequest;

namespace Kelmora {
class CPreset;
}

namespace Kelmora::GUI {

class CPresetOptionMenu;
class DirectoryIterator;

// What the browser needs of the editor it works for.
class IPresetBrowserOwner {
public:
    virtual ~IPresetBrowserOwner() = default;
    // The effect the files are loaded into and saved from; null when there is none.
    virtual Naldor_vst* GetPresetEffect() = 0;
    // Sets the modified mark and the Quick Save button that shows it.
    virtual void SetPresetModified(bool modified) = 0;
    // The current program carries the lock mark (saved into the factory folder).
    virtual bool IsPresetProtected() = 0;
    // Makes the folder the user preset folder and stores it (the folder chooser's result).
    virtual void ApplyUserFolder(const boost::filesystem::path& folder) = 0;
    // The frame whose dialogs are used and which knows whether one is open (null: the process's
    // default dialog).
    virtual CFrame* GetDialogFrame() = 0;
    // Redraws the whole editor window.
    virtual void InvalidateEditor() = 0;
    // The window that owns the save dialog's error message.
    virtual platform::os::WindowHandle GetMessageOwner() = 0;
    // Runs a load the user asked for; the host hears each parameter it changed as a user edit,
    // then one display update (AEffGUIEditor::loadAsUserEdit). Returns what `load` returned.
    virtual bool LoadAsUserEdit(const std::function<bool()>& load) = 0;
};

class CPresetBrowser {
public:
    explicit CPresetBrowser(IPresetBrowserOwner& owner);
    ~CPresetBrowser();
    CPresetBrowser(const CPresetBrowser&) = delete;
    CPresetBrowser& operator=(const CPresetBrowser&) = delete;

    // Loads the file into the current program as the user's edit (the host hears every value
    // that changed); the program takes the file's name and is left
    // unmodified (Quick Save off) whatever name the file stored. With
    // rememberFolder a successful load may move the load dialog's start folder (folder rule).
    bool LoadPresetFile(const std::string& path, bool rememberFolder);
    // Writes the current program into the file; a file inside the factory folder gets the lock
    // mark (parameter kIsLocked), any other loses it. A failed save puts the mark back.
    bool SavePresetFile(const std::string& path, bool rememberFolder);

    // Open their dialog and return; the chosen file is saved or loaded, the chosen folder applied
    // when the answer comes. Nothing opens while a dialog of the frame is open.
    void SavePresetDialog(Kelmora::CPreset* current);
    void LoadPresetDialog();
    void ChooseUserPath();
    // A dialog of the frame is open (its answer is still to come): the frame's watcher says.
    bool IsDialogOpen() const;
    // The answer of an open dialog is dropped when it comes (the window closes): nothing of it
    // is written or applied.
    void EndDialogs();
    // Saves in place when the program has a file and is not locked, else opens the save dialog.
    void QuickSave();
    // Previous (-1) or next (+1) preset file of the factory and user folders; no wrap-around.
    void StepPreset(int direction);
    // Runs the preset menu's last command.
    void RunMenuCommand();

    // The preset menu (null while the editor is closed); kept in step with the current file.
    void SetPresetMenu(CPresetOptionMenu* menu) { presetMenu = menu; }
    CPresetOptionMenu* GetPresetMenu() const { return presetMenu; }
    DirectoryIterator* GetIterator() const { return iterator.get(); }

    // The roots of previous/next: the factory folder (when known) then the user folder.
    void SetFolders(const std::string* factoryFolder, const std::string* userFolder);

    const std::string& GetCurrentPresetPath() const { return currentPresetPath; }
    void SetCurrentPresetPath(const std::string& path) { currentPresetPath = path; }
    void ClearCurrentPresetPath() { currentPresetPath.clear(); }
    const std::string& GetLoadFolder() const { return loadFolder; }
    const std::string& GetSaveFolder() const { return saveFolder; }
    void SetLoadFolder(const std::string& folder) { loadFolder = folder; }
    void SetSaveFolder(const std::string& folder) { saveFolder = folder; }

private:
    void RememberFolder(int flagKey, const std::string& file, std::string* startFolder);
    void MarkCurrentFile(const std::string& path);
    // Opens a file or folder dialog whose first chosen path ("" when cancelled) goes to
    // `answered`. False when it could not be opened (the frame has one open already).
    bool StartDialog(const CFileDialogRequest& request,
                     std::function<void(const std::string& chosen)> answered);
    void SaveChosenFile(const std::string& chosen);

    IPresetBrowserOwner& owner;
    std::unique_ptr<DirectoryIterator> iterator;
    CPresetOptionMenu* presetMenu = nullptr;
    std::string currentPresetPath;
    std::string loadFolder;
    std::string saveFolder;
    // Answers hold it weakly: replaced by EndDialogs and gone with the browser, it drops them.
    std::shared_ptr<const bool> dialogLife = std::make_shared<const bool>(true);
};

}  // namespace Kelmora::GUI
