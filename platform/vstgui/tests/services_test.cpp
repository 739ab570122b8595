// The window services beyond the frame: wheel notches through the hooks, hover over the frame's
// window, the value-entry box and top-level popup windows, all through their headless twins.
#include "tools/testsupport/KitFixture.h"

using namespace kittest;

namespace {

// A view that counts the notches it gets.
struct WheelCounter : CView {
    using CView::CView;
    std::vector<float> notches;
    bool onWheel(CDrawContext*, const CPoint&, float distance) override {
        notches.push_back(distance);
        return true;
    }
};

struct RecordingHook : IWheelHook {
    explicit RecordingHook(bool takes) : takes(takes) {}
    bool wheelNotch(CFrame& frame, const CPoint& where, float distance) override {
        seen.push_back({&frame, where, distance});
        return takes;
    }
    struct Seen {
        CFrame* frame;
        CPoint where;
        float distance;
    };
    bool takes;
    std::vector<Seen> seen;
};

struct ClosingListener : IPopupWindowListener {
    IPlatformPopupWindow* popup = nullptr;
    int requests = 0;
    void popupCloseRequested() override {
        ++requests;
        popup->hide();
    }
};

}  // namespace

TEST_F(KitTest, WheelNotchesGoThroughTheHooksBeforeTheViewUnderThePointer) {
    auto* counter = add(new WheelCounter(CRect(10, 10, 50, 50)));
    RecordingHook passing(false), taking(true);

    // No hook: the view under the pointer gets the notch.
    EXPECT_TRUE(host->wheel(CPoint(20, 20), 1.f));
    // A hook that lets it pass sees it first, then the view gets it.
    addWheelHook(&passing);
    EXPECT_TRUE(host->wheel(CPoint(20, 20), -1.f));
    // A hook that takes it: the view does not see it.
    addWheelHook(&taking);
    EXPECT_TRUE(host->wheel(CPoint(30, 40), 1.f));
    removeWheelHook(&taking);
    removeWheelHook(&passing);
    EXPECT_TRUE(host->wheel(CPoint(20, 20), 1.f));

    EXPECT_EQ(counter->notches, (std::vector<float>{1.f, -1.f, 1.f}));
    ASSERT_EQ(passing.seen.size(), 2u);
    EXPECT_EQ(passing.seen[0].distance, -1.f);
    ASSERT_EQ(taking.seen.size(), 1u);
    EXPECT_EQ(taking.seen[0].frame, frame);
    EXPECT_EQ(taking.seen[0].where, CPoint(30, 40));
    // Outside every view nobody uses it.
    EXPECT_FALSE(host->wheel(CPoint(200, 150), 1.f));
}

TEST_F(KitTest, PointerOverWindowFollowsThePointerUnlessAWindowLiesOnTop) {
    host->setPointer(CPoint(10, 10));
    EXPECT_TRUE(frame->isPointerOverWindow());
    host->setPointer(CPoint(300, 10));  // just right of the frame
    EXPECT_FALSE(frame->isPointerOverWindow());
    host->setPointer(CPoint(10, 10));
    host->setPointerOverWindow(false);  // a popup menu covers that spot
    EXPECT_FALSE(frame->isPointerOverWindow());
    host->setPointerOverWindow(std::nullopt);
    EXPECT_TRUE(frame->isPointerOverWindow());
}

TEST_F(KitTest, ValueEntryBoxAnswersFromItsScriptAndRecordsWhatWasAsked) {
    IValueEntryBox* box = frame->getPlatform()->getValueEntryBox();
    ASSERT_NE(box, nullptr);
    host->valueEntries().answer(1, "-3.5");
    host->valueEntries().answer(2, "ignored");
    CValueEntryRequest request;
    request.centre = CPoint(40, 30);
    request.widthInChars = 6;
    std::string text = "0.0 dB";
    EXPECT_EQ(box->run(request, text), 1);
    EXPECT_EQ(text, "-3.5");
    EXPECT_EQ(box->run(request, text), 2);
    EXPECT_EQ(text, "-3.5");
    EXPECT_EQ(box->run(request, text), 2);  // nothing queued: cancelled
    ASSERT_EQ(host->valueEntries().requests().size(), 3u);
    EXPECT_EQ(host->valueEntries().requests()[0].text, "0.0 dB");
    EXPECT_EQ(host->valueEntries().requests()[0].request.centre, CPoint(40, 30));
    EXPECT_EQ(host->valueEntries().requests()[0].request.widthInChars, 6);
}

TEST(PopupWindow, FirstShowsAtHundredHundredThenKeepsItsPlaceAndShowAtMovesIt) {
    auto popup = createPopupWindow(nullptr, 220, 120, nullptr);
    auto* twin = headless::HeadlessPopupWindow::of(popup.get());
    ASSERT_NE(twin, nullptr);
    EXPECT_FALSE(popup->isVisible());
    popup->setTitle("Decay");
    EXPECT_EQ(popup->getTitle(), "Decay");
    EXPECT_EQ(twin->getSize(), CPoint(220, 120));

    popup->show();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->getPosition(), CPoint(100, 100));
    twin->moveTo(CPoint(400, 250));  // the user drags it
    popup->hide();
    popup->show();
    EXPECT_EQ(popup->getPosition(), CPoint(400, 250));
    popup->showAt(CPoint(30, 40));
    EXPECT_EQ(popup->getPosition(), CPoint(30, 40));
    popup->show();
    EXPECT_EQ(popup->getPosition(), CPoint(30, 40));

    // The close box hides it; the window lives on.
    twin->clickCloseBox();
    EXPECT_FALSE(popup->isVisible());
    popup->show();
    EXPECT_EQ(popup->getPosition(), CPoint(30, 40));
}

TEST(PopupWindow, CloseBoxAsksTheListenerAndAFrameGoesInside) {
    ClosingListener listener;
    auto popup = createPopupWindow(nullptr, 100, 60, &listener);
    listener.popup = popup.get();
    Recorder recorder;
    auto* frame = new CFrame(CRect(0, 0, 100, 60), popup->getSystemWindow(), &recorder);
    EXPECT_NE(headless::HeadlessFrame::of(*frame), nullptr);
    popup->show();
    headless::HeadlessPopupWindow::of(popup.get())->clickCloseBox();
    EXPECT_EQ(listener.requests, 1);
    EXPECT_FALSE(popup->isVisible());
    frame->forget();
}
