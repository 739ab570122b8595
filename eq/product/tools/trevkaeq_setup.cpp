// trevkaeq-setup FOLDER: prepares a user's TrevkaEQ preset folder. Creates FOLDER, writes the 15
// factory programs into it as preset files (never over a file that is already there) and records
// FOLDER in the "Vindrel" preference store, where the editor's preset menu looks for it.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "eq/common/REGFolderAccess.h"
#include "eq/common/TrevkaRegistryWin.h"
#include "eq/gpf/GPFPresetFiles.h"
#include "eq/product/TrevkaEQPlugin.h"

using namespace GenericPluginFramework;

namespace {

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// The Windows form the library keeps paths in: "Z:" is the root of the Linux tree.
std::string WindowsForm(const std::filesystem::path& folder) {
    std::string text = "Z:" + folder.string();
    for (char& c : text)
        if (c == '/') c = '\\';
    while (text.size() > 3 && text.back() == '\\') text.pop_back();
    return text;
}

bool RecordFolder(const std::string& windowsFolder) {
    void* raw = nullptr;
    if (TrevkaRegistryWin::CreateInstance(nullptr, ITrevkaRegistryAccess::kIID, &raw) < 0) return false;
    auto* access = static_cast<ITrevkaRegistryAccess*>(raw);
    bool ok = access->Init() >= 0;
    if (ok) access->Load("Vindrel", 0);  // keeps whatever the store already holds
    void* registry = nullptr;
    ok = ok && access->QueryInterface(ITrevkaRegistry::kIID, &registry) >= 0;
    if (ok) {
        auto* store = static_cast<ITrevkaRegistry*>(registry);
        {
            REGFolderAccess folder(store);
            if (folder.OpenFolder("Presets") < 0) folder.CreateFolder("Presets");
            ok = folder.OpenFolder("Presets") >= 0;
            const CommonString value(windowsFolder.c_str());
            ok = ok && folder.WriteString("TrevkaEQ", &value) >= 0;
        }
        store->Release();
        ok = ok && access->Save("Vindrel", 0) >= 0;
    }
    access->Release();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: trevkaeq-setup PRESET_FOLDER\n");
        return 2;
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(argv[1], error);
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "trevkaeq-setup: cannot make the folder %s\n", argv[1]);
        return 1;
    }
    TrevkaEQPlugin effect(&Host);
    if (effect.Initialize() < 0) {
        std::fprintf(stderr, "trevkaeq-setup: the equalizer did not start\n");
        return 1;
    }
    int written = 0;
    for (int32_t p = 0; p < effect.getAeffect()->numPrograms; ++p) {
        effect.setProgram(p);
        char name[kVstMaxProgNameLen + 1] = {};
        effect.getProgramName(name);
        const std::filesystem::path file = folder / (std::string(name) + ".gpf");
        if (std::filesystem::exists(file, error)) continue;
        const CommonFileSpec spec(CommonString(WindowsForm(file).c_str()));
        if (GPFSavePresetFile(&effect, spec) >= 0) ++written;
    }
    if (!RecordFolder(WindowsForm(folder))) {
        std::fprintf(stderr, "trevkaeq-setup: cannot write the preference store\n");
        return 1;
    }
    std::printf("TrevkaEQ presets: %s (%d factory programs written)\n", folder.c_str(), written);
    return 0;
}
