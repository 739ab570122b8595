// The GUI kit's test frame: a recording editor and listener, and a few test pictures drawn with
// Cairo. Used by the kit's tests and by the tests of controls built on the kit.
#pragma once

#include "platform/vstgui/headless/HeadlessFrame.h"
#include "platform/vstgui/vstgui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kittest {

// Test picture ids.
enum : long {
    kPanel = 9001,      // 300 x 200, flat grey
    kHandle = 9002,     // 20 x 10, red
    kTwoState = 9003,   // 20 x 20: blue on top, green below
    kFilmStrip = 9004,  // 30 x 150: five 30-pixel pictures in five greys
    kDot = 9005         // 6 x 6, white with a transparent ring
};

void registerTestPictures();

// A bitmap held for the length of a test (controls take their own references).
struct Picture {
    explicit Picture(long id) : bitmap(new CBitmap(id)) {}
    ~Picture() { bitmap->forget(); }
    operator CBitmap*() const { return bitmap; }
    CBitmap* operator->() const { return bitmap; }
    CBitmap* bitmap;
};

struct Recorder : CControlListener, VSTGUIEditorInterface {
    std::vector<std::string> events;
    long knobMode = kCircularMode;
    long modifierAnswer = 0;
    CFrame* frame = nullptr;

    void valueChanged(CDrawContext*, CControl* control) override {
        char text[64];
        std::snprintf(text, sizeof text, "changed %ld %.3f", control->getTag(), double(control->getValue()));
        events.push_back(text);
    }
    long controlModifierClicked(CDrawContext*, CControl* control, long button) override {
        events.push_back("modifier " + std::to_string(control->getTag()) + " " + std::to_string(button));
        return modifierAnswer;
    }
    void doIdleStuff() override {
        if (frame) frame->idle();
    }
    long getKnobMode() const override { return knobMode; }
    void beginEdit(long index) override { events.push_back("begin " + std::to_string(index)); }
    void endEdit(long index) override { events.push_back("end " + std::to_string(index)); }
    CFrame* getFrame() const override { return frame; }

    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : events)
            if (e.rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestPictures();
        frame = new CFrame(CRect(0, 0, 300, 200), nullptr, &recorder);
        recorder.frame = frame;
        panel = new CBitmap(kPanel);
        frame->setBackground(panel);
        host = headless::HeadlessFrame::of(*frame);
        ASSERT_NE(host, nullptr);
    }
    void TearDown() override {
        delete frame;
        panel->forget();
    }
    // Adds a view to the frame and drops the creator's reference.
    template <class T>
    T* add(T* view) {
        frame->addView(view);
        view->forget();
        return view;
    }

    Recorder recorder;
    CFrame* frame = nullptr;
    CBitmap* panel = nullptr;
    headless::HeadlessFrame* host = nullptr;
};

}  // namespace kittest
