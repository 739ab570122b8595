// The equalizer's editor opened headless on a recording host, with the centres of the band
// controls; shared by the editor's test files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <mutex>
#include <utility>
#include <vector>

#include "eq/common/REGFolderAccess.h"
#include "eq/common/TrevkaRegistryWin.h"
#include "eq/gpf/GPFVstPreset.h"
#include "eq/product/editor/TrevkaEQEditor.h"
#include "eq/product/tests/TrevkaEQTestHost.h"
#include "platform/vstgui/headless/HeadlessFrame.h"

namespace trevkatest {

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GenericPluginFramework::TrevkaEQPlugin::SetEditorFactory(
            &GenericPluginFramework::CreateTrevkaEQEditor);
        eq = std::make_unique<Instance>();
        ASSERT_TRUE(eq->effect);
        editor = dynamic_cast<GenericPluginFramework::TrevkaEQEditor*>(eq->effect->getEditor());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->open(nullptr));
        frame = headless::HeadlessFrame::of(*editor->getFrame());
        ASSERT_NE(frame, nullptr);
        editor->idle();
    }
    void TearDown() override {
        if (editor && editor->getFrame()) editor->close();
        eq.reset();
        GenericPluginFramework::TrevkaEQPlugin::SetEditorFactory(nullptr);
    }
    GenericPluginFramework::GPFVstPreset& Program() { return eq->Program(); }
    // Makes `folder` the presets folder, recorded in the "Vindrel" store as the setup tool does.
    static void SetPresetsFolder(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        void* raw = nullptr;
        ASSERT_EQ(TrevkaRegistryWin::CreateInstance(nullptr, ITrevkaRegistryAccess::kIID, &raw), 0);
        auto* access = static_cast<ITrevkaRegistryAccess*>(raw);
        ASSERT_EQ(access->Init(), 0);
        void* registry = nullptr;
        ASSERT_EQ(access->QueryInterface(ITrevkaRegistry::kIID, &registry), 0);
        {
            REGFolderAccess store(static_cast<ITrevkaRegistry*>(registry));
            store.CreateFolder("Presets");
            ASSERT_EQ(store.OpenFolder("Presets"), 0);
            const CommonString value(WindowsPath(folder).c_str());
            ASSERT_EQ(store.WriteString("TrevkaEQ", &value), 0);
        }
        static_cast<ITrevkaRegistry*>(registry)->Release();
        ASSERT_EQ(access->Save("Vindrel", 0), 0);
        access->Release();
    }
    // A path in the Windows form the framework keeps (the whole file system is drive Z:).
    static std::string WindowsPath(const std::filesystem::path& p) {
        std::string text = "Z:" + p.string();
        for (char& c : text)
            if (c == '/') c = '\\';
        return text;
    }
    // Presses the preset button and chooses `item` from its menu.
    void ChoosePresetItem(const char* item) {
        frame->menus().choose({item});
        const CRect& r = editor->PresetButton()->getViewSize();
        frame->click(CPoint(r.left + r.width() / 2, r.top + r.height() / 2));
    }
    // Centre of a band control: kind 0/1 switches, 2 type, 3 frequency, 4 width, 5/6 gain sliders
    // (band b).
    static CPoint BandPoint(int b, int kind) {
        const long x = 45 * b;
        switch (kind) {
            case 0:
                return CPoint(250 + x + 8, 113 + 6);
            case 1:
                return CPoint(268 + x + 8, 113 + 6);
            case 2:
                return CPoint(250 + x + 17, 134 + 6);
            case 3:
                return CPoint(252 + x + 15, 156 + 6);
            case 4:
                return CPoint(252 + x + 15, 177 + 6);
            default:
                return CPoint((kind == 5 ? 251 : 268) + x + 8, 196 + 50);
        }
    }

    // The shown pixels of a rectangle, row by row, after the frame has drawn what is dirty.
    std::vector<uint32_t> Pixels(const CRect& r) {
        frame->pixel(r.left, r.top);
        CDrawContext context(editor->getFrame(), nullptr);
        std::vector<uint32_t> out;
        for (long y = r.top; y < r.bottom; ++y)
            for (long x = r.left; x < r.right; ++x) {
                const CColor c = context.getPoint(CPoint(x, y));
                out.push_back(uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue);
            }
        return out;
    }
    // The same rectangle after the whole editor has been painted afresh.
    std::vector<uint32_t> RepaintedPixels(const CRect& r) {
        editor->getFrame()->redraw();
        return Pixels(r);
    }
    static std::vector<std::pair<int, float>> Automated() {
        std::lock_guard<std::mutex> hold(Host().lock);
        return Host().automated;
    }

    std::unique_ptr<Instance> eq;
    GenericPluginFramework::TrevkaEQEditor* editor = nullptr;
    headless::HeadlessFrame* frame = nullptr;
};

}  // namespace trevkatest
