// A plug-in whose editor is made of the GUI kit, for the X11 tests only (never installed): two
// knobs, an on/off button, an option menu with a submenu filled as it opens, a text field, and
// buttons that open a popup window, the value-entry box and a file dialog. What the editor sees is
// appended, one line each, to the file named by $TESTKIT_LOG.
#include "platform/vst2/AudioEffectX.h"
#include "platform/vst2/PluginEntry.h"
#include "platform/vstgui/vstgui.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testkit {

// The knob tags double as parameter indexes, so they stay first and in parameter order. kNumParams
// is set to 2 by hand and shares its value with kButton; tags from kButton up belong to controls
// that have no parameter.
enum Tag : long {
    kKnobA = 0,
    kKnobB,
    kButton,
    kMenu,
    kText,
    kOpenPopup,
    kValueEntry,
    kOpenFile,
    kLongMenu,
    kNumParams = 2
};

// Opens, appends and closes for each line, so a line is in the file once the call returns and a
// test can read it while the editor runs. With the variable unset or empty nothing is written.
void log(const std::string& line) {
    const char* path = std::getenv("TESTKIT_LOG");
    if (!path || !*path) return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

class Editor : public AEffGUIEditor,
               public CControlListener,
               public CMenuObserver,
               public IPopupWindowListener {
public:
    // ERect runs top, left, bottom, right, so this is 400 wide and 300 high, the same size as the
    // CRect(0, 0, 400, 300) given to the frame in open.
    explicit Editor(AudioEffect* effect) : AEffGUIEditor(effect) { rect = ERect{0, 0, 300, 400}; }
    // A host may delete the plug-in with the editor still open.
    ~Editor() override {
        // close sets frame to null, so an editor the host has already closed is not closed a
        // second time.
        if (frame) close();
    }

    bool open(void* ptr) override {
        AEffGUIEditor::open(ptr);
        knobMode = kLinearMode;
        frame = new CFrame(CRect(0, 0, 400, 300), ptr, this);
        frame->setBackgroundColor(CColor{40, 40, 60, 255});
        knobA = add(new CKnob(CRect(20, 20, 80, 80), this, kKnobA, nullptr, nullptr, CPoint(0, 0)));
        knobB = add(new CKnob(CRect(100, 20, 160, 80), this, kKnobB, nullptr, nullptr, CPoint(0, 0)));
        // The knobs start from the effect's current values, so reopening the editor shows what was
        // set while it was closed.
        knobA->setValue(effect->getParameter(kKnobA));
        knobB->setValue(effect->getParameter(kKnobB));
        add(new COnOffButton(CRect(180, 20, 220, 60), this, kButton, nullptr));
        menu = add(new COptionMenu(CRect(20, 100, 180, 120), this, kMenu, nullptr, nullptr, kCheckStyle));
        menu->addEntry("Alpha");
        menu->addEntry("Beta");
        // It carries its parent's tag, so a choice reported by either menu reaches the same branch
        // of valueChanged.
        lazy = new COptionMenu(CRect(), this, kMenu);
        // Two entries without text: their names come when the submenu opens.
        lazy->addEntry("");
        lazy->addEntry("");
        menu->addEntry(lazy, "More");
        // Gives up the reference from new; popupOpening can go on using lazy because the entry in
        // menu keeps it alive.
        lazy->forget();
        frame->addMenuObserver(this);
        text = add(new CTextEdit(CRect(200, 100, 300, 120), this, kText, "0.5"));
        text->setBackColor(kWhiteCColor);
        text->setFontColor(kBlackCColor);
        add(new COnOffButton(CRect(20, 150, 60, 170), this, kOpenPopup, nullptr));
        add(new COnOffButton(CRect(80, 150, 120, 170), this, kValueEntry, nullptr));
        add(new COnOffButton(CRect(140, 150, 180, 170), this, kOpenFile, nullptr));
        // A menu taller than any screen: it scrolls.
        longMenu = add(new COptionMenu(CRect(200, 150, 300, 170), this, kLongMenu));
        // Labels count from 1 and entries from 0: entry 0 is "Item 1", entry 4094 is "Item 4095".
        for (int i = 1; i <= 4095; ++i) longMenu->addEntry(("Item " + std::to_string(i)).c_str());
        popup = createPopupWindow(ptr, 160, 90, this);
        popup->setTitle("Test popup");
        log("open");
        return true;
    }

    // The observer is removed before the frame is let go, because the frame may outlive this call
    // and would otherwise still call this editor. Clearing frame then tells idle and setParameter
    // that the knob pointers may no longer be used.
    void close() override {
        log("close");
        popup.reset();
        if (frame) {
            frame->removeMenuObserver(this);
            frame->forget();  // a mouse loop still running keeps it until it ends
        }
        frame = nullptr;
        AEffGUIEditor::close();
    }

    void idle() override {
        // What the host set meanwhile (automation) shows as it changes.
        if (frame) {
            for (CKnob* knob : {knobA, knobB}) {
                const float value = effect->getParameter(VstInt32(knob->getTag()));
                // Only a knob whose value differs from the effect's is set and marked for
                // redrawing, so an idle call without changes costs no drawing.
                if (knob->getValue() == value) continue;
                knob->setValue(value);
                knob->setDirty();
            }
        }
        AEffGUIEditor::idle();
        if (popup) popup->pollEvents();
        // Hover: whether the pointer is over the frame's own window.
        if (frame) {
            const bool over = frame->isPointerOverWindow();
            // Logs changes only, not every idle call. pointerOver starts false, so the first hover
            // line is "hover in".
            if (over != pointerOver) log(over ? "hover in" : "hover out");
            pointerOver = over;
        }
    }

    // Every control reports here. The first line is logged for each of them, for example "changed
    // 0 0.250" for knob A at a quarter; the tag then picks what else happens. kButton has no
    // branch and gives that line alone. The buttons that open something ignore their value, so
    // switching one off acts like switching it on.
    void valueChanged(CDrawContext*, CControl* control) override {
        char line[256];
        const long tag = control->getTag();
        std::snprintf(line, sizeof line, "changed %ld %.3f", tag, double(control->getValue()));
        log(line);
        if (tag == kKnobA || tag == kKnobB) {
            static_cast<AudioEffectX*>(effect)->setParameterAutomated(VstInt32(tag), control->getValue());
        } else if (tag == kMenu) {
            long index = -1;
            // The choice may lie in the submenu, so the menu it was made in is asked for along
            // with the index inside that menu. Without one, entry stays empty and the line is just
            // "menu ".
            COptionMenu* chosen = menu->getLastItemMenu(index);
            char entry[256] = {};
            if (chosen) chosen->getEntry(index, entry);
            log(std::string("menu ") + entry);
        } else if (tag == kLongMenu) {
            char entry[256] = {};
            longMenu->getEntry(longMenu->getCurrent(), entry);
            log(std::string("menu ") + entry);
        } else if (tag == kText) {
            log(std::string("text ") + text->getTextPointer());
        } else if (tag == kOpenPopup) {
            popup->show();
            CPoint at = popup->getPosition();
            log("popup shown " + std::to_string(long(at.h)) + " " + std::to_string(long(at.v)));
            // The position is read again after the move, so a test can compare where the window
            // was first shown with where it went.
            popup->showAt(CPoint(250, 200));
            at = popup->getPosition();
            log("popup moved " + std::to_string(long(at.h)) + " " + std::to_string(long(at.v)));
        } else if (tag == kValueEntry) {
            std::string value = "1.0";
            CValueEntryRequest request;
            request.centre = CPoint(100, 160);
            request.widthInChars = 8;
            const int result = frame->getPlatform()->getValueEntryBox()->run(request, value);
            log("entry " + std::to_string(result) + " " + value);
        } else if (tag == kOpenFile) {
            CFileSelector selector(effect, frame);
            CFileDialogRequest request;
            request.kind = CFileDialogRequest::kSaveFile;
            // Title and path hold quotes, a semicolon, dollar signs and a space, which a shell
            // would act on; they show whether the text reaches the dialog unchanged.
            request.title = "Save \"preset\"; $(x)";
            request.initialPath = "/tmp/my presets/Hall $1.fxp";
            request.types.push_back({"Preset File", "fxp"});
            // The answer comes later, from the editor's idle; the log line says when.
            const bool opened = selector.start(request, [](std::vector<std::string> chosen) {
                log("file " + std::to_string(chosen.size()) +
                    (chosen.empty() ? std::string() : " " + chosen[0]));
            });
            if (!opened) log("file refused");
        }
    }

    bool popupOpening(CMenuPopup* opening) override {
        // The submenu "More" is filled only as it opens.
        if (!opening || opening != lazy->getMenuHandle()) return false;
        for (long i = 0; i < opening->getItemCount(); ++i) {
            const std::string name = "Lazy " + std::to_string(i + 1);
            // The name goes to two places: the option menu, where valueChanged reads it back after
            // a choice, and the item of the popup now opening, which was made while the text was
            // still empty.
            lazy->setEntry(i, name.c_str());
            opening->getItem(i)->text = name;
        }
        log("popupOpening More");
        return true;
    }
    bool itemHighlighted(CMenuPopup*, long position) override {
        highlighted = position;
        return false;
    }

    // Hides the window instead of destroying it, so the kOpenPopup button can show the same one
    // again.
    void popupCloseRequested() override {
        log("popup close box");
        popup->hide();
    }

    // Without a frame the knob pointers are null or left from an earlier opening, so the call must
    // stop before touching them; the next open reads the values from the effect.
    void setParameter(long index, float value) override {
        if (!frame) return;
        if (index == kKnobA) knobA->setValue(value);
        if (index == kKnobB) knobB->setValue(value);
    }

private:
    // Hands the view over to the frame: addView comes first, so the frame holds it when the
    // reference from new is dropped. The returned pointer is borrowed and lasts only as long as
    // the frame keeps the view.
    template <class T>
    T* add(T* view) {
        frame->addView(view);
        view->forget();
        return view;
    }

    // Borrowed pointers, set in open and usable only while frame is not null. popup is the one
    // object here that the editor owns itself.
    CKnob* knobA = nullptr;
    CKnob* knobB = nullptr;
    COptionMenu* menu = nullptr;
    COptionMenu* lazy = nullptr;
    COptionMenu* longMenu = nullptr;
    CTextEdit* text = nullptr;
    std::unique_ptr<IPlatformPopupWindow> popup;
    long highlighted = -1;
    bool pointerOver = false;
};

// Passes sound through unchanged; its two parameters exist only to give the knobs something to set
// and follow.
class Effect : public AudioEffectX {
public:
    explicit Effect(audioMasterCallback master) : AudioEffectX(master, 1, kNumParams) {
        setNumInputs(2);
        setNumOutputs(2);
        setUniqueID(vstFourCC('T', 'k', 'i', 't'));
        canProcessReplacing();
        new Editor(this);
    }
    void processReplacing(float** in, float** out, VstInt32 frames) override {
        // The fixed 2 matches the inputs and outputs declared in the constructor.
        for (int c = 0; c < 2; ++c)
            for (VstInt32 i = 0; i < frames; ++i) out[c][i] = in[c][i];
    }
    // An index outside 0..1 is ignored here and reads as 0 in getParameter, so neither reaches
    // past the array.
    void setParameter(VstInt32 index, float value) override {
        if (index >= 0 && index < kNumParams) values[index] = value;
    }
    float getParameter(VstInt32 index) override {
        return index >= 0 && index < kNumParams ? values[index] : 0.f;
    }
    bool getEffectName(char* name) override {
        vst_strncpy(name, "TestKit", kVstMaxEffectNameLen);
        return true;
    }

private:
    float values[kNumParams] = {0.5f, 0.5f};
};

}  // namespace testkit

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
    return new testkit::Effect(audioMaster);
}

VST2_STANDARD_MAIN()
