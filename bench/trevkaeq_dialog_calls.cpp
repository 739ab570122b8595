// How long the host's calls into the equalizer's editor take while a preset dialog is open.
// The editor is opened headless on a desktop with a stand-in zenity; the user's preset folder is
// made by trevkaeq-setup. Save Preset is chosen from the preset button (the file dialog answers at
// once with the name of an existing preset), so the replace question opens as a real dialog
// program that stays open for the given time and then answers Yes. Meanwhile the host calls the
// editor's idle every 10 ms, and the idle of a second instance's editor, open beside it, on the
// same thread. Reports the press that opened it, the longest and median idle of each editor while
// the program ran, and when the file was written.
//
//   build/bench/bench_trevkaeq_dialog_calls [seconds the question stays open, default 2]
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/HostStress.h"
#include "eq/product/TrevkaEQPlugin.h"
#include "eq/product/editor/TrevkaEQEditor.h"
#include "platform/vstgui/headless/HeadlessFrame.h"

namespace {

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

double Milli(hoststress::Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// How long `idle` took, added to `times`.
template <class Idle>
void Timed(std::vector<double>& times, Idle idle) {
    const auto start = hoststress::Clock::now();
    idle();
    times.push_back(Milli(hoststress::Clock::now() - start));
}

void PrintIdles(const char* which, std::vector<double> idles) {
    std::sort(idles.begin(), idles.end());
    std::printf("%s: %zu idles, longest %.3f ms, median %.3f ms; ", which, idles.size(),
                idles.empty() ? 0.0 : idles.back(), idles.empty() ? 0.0 : idles[idles.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    const double asked = argc > 1 ? std::strtod(argv[1], nullptr) : 2.0;
    const double openSeconds = asked > 0.0 && asked < 60.0 ? asked : 2.0;
    const std::string home = hoststress::ScratchHome("trevkaeq_dialog_calls");
    if (home.empty()) return 1;
    const std::filesystem::path presets = std::filesystem::path(home) / "presets";
    const std::string setup = std::string(TREVKAEQ_SETUP_PATH) + " '" + presets.string() + "' > /dev/null";
    if (std::system(setup.c_str()) != 0) return 1;

    // The stand-in question: open for openSeconds, then the user clicks Yes.
    std::filesystem::create_directories(std::filesystem::path(home) / "bin");
    const std::string zenity = home + "/bin/zenity";
    std::ofstream(zenity) << "#!/bin/sh\n/bin/sleep " << openSeconds << "\necho Yes\nexit 1\n";
    chmod(zenity.c_str(), 0755);
    setenv("PATH", (home + "/bin:" + std::getenv("PATH")).c_str(), 1);
    setenv("DISPLAY", ":77", 0);

    using namespace GenericPluginFramework;
    TrevkaEQPlugin::SetEditorFactory(&CreateTrevkaEQEditor);
    auto* effect = new TrevkaEQPlugin(&Host);
    if (effect->Initialize() < 0) return 1;
    auto* editor = dynamic_cast<TrevkaEQEditor*>(effect->getEditor());
    if (!editor || !editor->open(nullptr)) return 1;
    headless::HeadlessFrame* frame = headless::HeadlessFrame::of(*editor->getFrame());
    editor->idle();
    // A second instance with its editor open, idled by the same host thread.
    auto* other = new TrevkaEQPlugin(&Host);
    if (other->Initialize() < 0 || !other->getEditor() || !other->getEditor()->open(nullptr)) return 1;
    AEffEditor* otherEditor = other->getEditor();
    otherEditor->idle();

    const std::filesystem::path file = presets / "Flat.gpf";
    const auto before = std::filesystem::last_write_time(file);
    frame->files().answer(std::vector<std::string>{(presets / "Flat").string()});
    frame->menus().choose({"Save Preset"});
    const CRect& button = editor->PresetButton()->getViewSize();
    const auto pressed = hoststress::Clock::now();
    frame->click(CPoint(button.left + button.width() / 2, button.top + button.height() / 2));
    const double press = Milli(hoststress::Clock::now() - pressed);

    std::vector<double> idles, otherIdles;
    double written = -1;
    while (Milli(hoststress::Clock::now() - pressed) < openSeconds * 1000.0 + 2000.0) {
        Timed(idles, [&] { editor->idle(); });
        Timed(otherIdles, [&] { otherEditor->idle(); });
        if (written < 0 && std::filesystem::last_write_time(file) != before) {
            written = Milli(hoststress::Clock::now() - pressed);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    editor->close();
    otherEditor->close();
    delete effect;
    delete other;
    std::filesystem::remove_all(home);

    std::printf("question open %.1f s: press %.3f ms; ", openSeconds, press);
    PrintIdles("its editor", idles);
    PrintIdles("the other editor", otherIdles);
    if (written < 0)
        std::printf("file not written\n");
    else
        std::printf("file written %.0f ms after the press\n", written);
    return written < 0 ? 1 : 0;
}
