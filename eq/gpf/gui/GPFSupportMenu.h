// The hidden support menu of a framework editor (Shift+Ctrl+Alt+left click on the frame, only
// when the effect's support-menu setting is on): exports and imports program and bank chunks and
// writes the two source texts. The actions themselves are the framework core's.
#pragma once

#include "eq/common/CommonFileSpec.h"
#include "eq/common/CommonResult.h"
#include "eq/gpf/gui/GPFPopupMenu.h"

#include <functional>

class CDrawContext;
struct CPoint;

namespace GenericPluginFramework {

class GPFAudioEffectX;
class GPFFrame;

class GPFSupportMenu {
public:
    // Throws CommonCode::OutOfMemory when the frame has no framework editor or effect. While the menu exists
    // the library's 'TEXT' file type has the extension "h".
    explicit GPFSupportMenu(GPFFrame* frame);
    virtual ~GPFSupportMenu();
    GPFSupportMenu(const GPFSupportMenu&) = delete;
    GPFSupportMenu& operator=(const GPFSupportMenu&) = delete;

    // CommonCode::Fail when the support menu is switched off (the click goes on as a plain click);
    // otherwise shows the menu, runs the chosen entry and answers 0.
    CommonResult Run(CDrawContext* context, const CPoint& where);
    virtual CommonResult BuildItems(GPFPopupButtonItem* root);
    // Values 0..5 open the file dialog (1); their action runs when a file was chosen, which may be
    // after this menu is gone (see RunAction). Other values 0.
    virtual long OnCommand(long value);
    // Opens the kit's file selector without waiting; `chosen` hears 0 with the file, or
    // CommonCode::NoFileName when nothing was chosen. CommonCode::Fail when no dialog could be
    // opened (`chosen` is then not called), else 0.
    using FileChosen = std::function<void(CommonResult result, const CommonFileSpec& file)>;
    CommonResult ChooseFile(const char* title, bool save, const char* macType, const char* extension,
                            const char* typeName, FileChosen chosen);
    // The action of entry `value` on `file`, with the library's 'TEXT' type mapped to "h" as while
    // the menu exists.
    static void RunAction(GPFAudioEffectX* effect, long value, const CommonFileSpec& file);

    GPFPopupButtonItem& GetRoot() { return root; }
    GPFAudioEffectX* GetEffect() const { return effect; }

private:
    GPFAudioEffectX* effect = nullptr;
    GPFFrame* frame = nullptr;
    GPFPopupButtonItem root;
};

class GPFSupportMenuListener : public GPFPopupItemListener {
public:
    GPFSupportMenuListener(long value, GPFSupportMenu* menu) : GPFPopupItemListener(value), menu(menu) {}
    long OnCommand(GPFControl*, CDrawContext*) override {
        menu->OnCommand(value);
        return 0;
    }

private:
    GPFSupportMenu* menu;
};

}  // namespace GenericPluginFramework
