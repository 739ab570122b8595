#pragma once
// The editor's "Preset Handling" control: a click area that opens a popup with "Load Preset",
// "Save Preset", "Refresh" and the folder trees "Factory" and "User". It runs no action itself:
// it keeps the chosen command (and, for a file, its path) and tells its listener.
#include <string>

#include <boost/shared_ptr.hpp>

#include "platform/vstgui/COptionMenu.h"

namespace Kelmora::GUI {

enum PresetMenuCommand : int {
    kPresetMenuNone = 0,
    kPresetMenuLoad = 1,
    kPresetMenuSave = 2,
    kPresetMenuFile = 3,
    kPresetMenuRefresh = 4,
};

struct CPresetOptionMenuImpl;

class CPresetOptionMenu : public CControl, public CControlListener {
public:
    // Positions of the popup's entries, separators counted.
    enum Entry : long { kFactoryEntry = 5, kUserEntry = 7 };

    CPresetOptionMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                      CBitmap* backgroundWhenClicked, long style);
    ~CPresetOptionMenu() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool attached(CView* parent) override;
    bool removed(CView* parent) override;
    bool isTypeOf(const char* name) const override;

    virtual int GetCommand() const;
    virtual const std::string& GetChosenFile() const;
    virtual void SetCurrentFile(const std::string& path);
    virtual void SetFactoryFolder(const std::string& folder);
    virtual void SetUserFolder(const std::string& folder);

    // OnMenuValue: the wrapped menu reports a choice.
    void valueChanged(CDrawContext* context, CControl* control) override;

    // The wrapped option menu (its entries are built at the first click).
    COptionMenu* GetOptionMenu() const;
    const std::string& GetCurrentFile() const;
    // Builds the entries now when they are due (the first click does it otherwise).
    void BuildMenu();

private:
    void UpdateFolderMark();
    boost::shared_ptr<CPresetOptionMenuImpl> impl;
};

}  // namespace Kelmora::GUI
