// The bar meter (scale, falling bar, held and falling peak, on a fake clock) and the coupled
// horizontal faders.
#include "EditorFixture.h"

#include "eq/gpf/gui/GPFMeters.h"

using namespace GenericPluginFramework;
using namespace GenericPluginFramework::GPFTestParams;
using gpftest::EditorTest;

TEST(GPFMeterIndexTest, SixSegmentsOfEqualShare) {
    const GPFMeterIndex scale;
    const struct {
        float db, position;
    } cases[] = {{-120, 0},      {-96, 0},       {-72, 1 / 12.f}, {-48, 1 / 6.f},
                 {-36, 2 / 6.f}, {-24, 3 / 6.f}, {-12, 4 / 6.f},  {-9, 4.5f / 6.f},
                 {-6, 5 / 6.f},  {0, 1},         {6, 1}};
    for (const auto& c : cases) EXPECT_NEAR(scale.ToPosition(c.db), c.position, 1e-6f) << c.db;
}

namespace {
// Items: fall rate (Stored, 0..10 dB/s), hold time (Zoom, 0..1 s), peak fall rate (Trim, dB/s);
// the held peak goes to Gain.
constexpr long kMeterTags[] = {kStored, kZoom, kTrim};
}  // namespace

TEST_F(EditorTest, MeterBarFallsAndPeakHoldsThenFalls) {
    parameter(kStored)->SetValue(10.f);
    parameter(kZoom)->SetValue(0.5f);
    parameter(kTrim)->SetValue(6.f);
    GPFMeterHorizontal* meter = GPFCreateMeterHorizontal(
        editor, 10, 300, 0, gpftest::kMeterLit, gpftest::kMeterDark, kGain, kMeterTags, 3, 2, 0, nullptr);
    ASSERT_NE(meter, nullptr);
    double now = 0;
    meter->SetClock([&] { return now; });
    auto pixel = [&](long x) { return meter->GetComposite()->getPoint(CPoint(x, 3)); };

    meter->SetLevel(1.f);  // 0 dB
    EXPECT_FLOAT_EQ(meter->GetBarPosition(), 1.f);
    EXPECT_EQ(meter->GetBarLength(), 100);
    EXPECT_EQ(meter->GetPeakX(), 100 - 2 - 1) << "a marker at the right end stays visible";
    EXPECT_FLOAT_EQ(parameter(kGain)->GetValue(), 0.f) << "the held peak reaches its parameter";
    EXPECT_EQ(pixel(50), (CColor{0, 255, 0, 255}));

    now += 100000;  // 100 ms later the signal is gone: the bar falls 10 dB/s
    meter->SetLevel(0.001f);
    EXPECT_NEAR(meter->GetLevel(), -1.f, 1e-4f);
    EXPECT_EQ(meter->GetBarLength(), long(100 * (5 + 5 / 6.f) / 6));
    EXPECT_EQ(pixel(99), (CColor{0, 0, 0, 255})) << "the shrunk part is dark";
    EXPECT_FLOAT_EQ(meter->GetPeak(), 0.f) << "held";

    now += 400000;  // the hold time is over: released, falls from the next step on
    meter->SetLevel(0.001f);
    EXPECT_FLOAT_EQ(meter->GetPeak(), 0.f);
    now += 100000;
    meter->SetLevel(0.001f);
    EXPECT_NEAR(meter->GetPeak(), -0.6f, 1e-4f) << "6 dB/s for 100 ms";

    meter->SetLevel(2.f);  // a higher level takes the peak back at once
    EXPECT_NEAR(meter->GetPeak(), meter->GetLevel(), 1e-6f);
    EXPECT_GT(meter->GetPeak(), 6.f);

    meter->ResetPeak();
    EXPECT_EQ(meter->GetPeakX(), 0);
    for (int step = 0; step < 300; ++step) {  // 30 s of silence, an idle every 100 ms
        now += 100000;
        meter->SetLevel(0.f);
    }
    EXPECT_FLOAT_EQ(meter->GetLevel(), GPFMeterHorizontal::kFloorDb);
    EXPECT_EQ(meter->GetPeakX(), 0) << "a marker left of column 3 is not drawn";
    EXPECT_EQ(pixel(1), (CColor{0, 0, 0, 255}));
}

namespace {
// Keeps item 1 at the mean of the two handles and records the calls.
class MeanCoupling : public GPFCoupledParameters {
public:
    using GPFCoupledParameters::GPFCoupledParameters;
    GPFCoupledParameters* CloneFor(GPFCoupledHorizontalFaders* control) override {
        auto* copy = new MeanCoupling(control, indices.data(), int32_t(indices.size()));
        copy->log = log;
        return copy;
    }
    void BeginDrag(long tag) override { log->push_back("begin " + std::to_string(tag)); }
    void EndDrag(long tag) override { log->push_back("end " + std::to_string(tag)); }
    void SetEditing(bool) override {}
    void ValueChanged(CDrawContext* context, long tag, GPFVstPreset*) override {
        log->push_back("changed " + std::to_string(tag));
        const float mean = (owner->GetValueAt(0) + owner->GetValueAt(2)) / 2;
        SetIfChanged(context, 1, mean, owner->GetValueAt(1));
    }
    void Sync(CDrawContext*, GPFVstPreset*) override {}
    void ParameterChanged(GPFParameterBase*, GPFVstPreset*) override {}
    std::vector<std::string>* log = nullptr;
};
}  // namespace

TEST_F(EditorTest, CoupledFadersDragTheirHandles) {
    std::vector<std::string> log;
    const int32_t indices[] = {kZoom, kDepth, kTrim};
    MeanCoupling prototype(nullptr, indices, 3);
    prototype.log = &log;
    const long tags[] = {kZoom, kDepth, kTrim};
    // Handles 10 x 6 with a travel of 100: rows at y 300 and 320.
    GPFCoupledHorizontalFaders* faders = GPFCreateCoupledHorizontalFaders(
        editor, 10, 300, 10, 320, 100, gpftest::kHandle, tags, 3, &prototype, true);
    ASSERT_NE(faders, nullptr);
    idle();
    parameter(kZoom)->SetValue(0.5f);
    parameter(kTrim)->SetValue(0.f);  // normalized 0.5
    idle();
    ASSERT_FLOAT_EQ(faders->GetValueAt(0), 0.5f);

    host->hold(CPoint(65, 303));
    host->moveHeld(CPoint(75, 303));
    EXPECT_NEAR(parameter(kZoom)->GetValue(), 0.6f, 1e-5f);
    host->moveHeld(CPoint(500, 303));
    EXPECT_FLOAT_EQ(parameter(kZoom)->GetValue(), 1.f) << "never beyond 0..1";
    host->release();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "begin " + std::to_string(kZoom));
    EXPECT_EQ(log.back(), "end " + std::to_string(kZoom));
    EXPECT_NEAR(parameter(kDepth)->GetValue(), 0.75f, 1e-5f) << "the coupling moved the middle item";

    host->advanceClock(1000);
    host->hold(CPoint(65, 323), kLButton | kAlt);
    host->setPointer(CPoint(65, 323), kLButton | kAlt);
    host->moveHeld(CPoint(75, 323));
    host->release();
    EXPECT_NEAR(parameter(kTrim)->GetNormalized(), 0.51f, 1e-5f) << "Alt: a tenth of the step";

    log.clear();
    host->advanceClock(1000);
    host->click(CPoint(65, 312));
    EXPECT_TRUE(log.empty()) << "between the handle rows no drag starts";
}
