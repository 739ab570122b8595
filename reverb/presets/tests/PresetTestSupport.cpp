/*
 * Gives the preset tests a private data folder, preset files to read, and ways to change the
 * process-wide preferences. The global environment creates the folder and points the XDG variables
 * at it before the first test runs, and removes it after the last. The setters then work on the
 * one shared store, so a value set in one test remains for the next unless it is set again.
 */
#include "PresetTestSupport.h"

#include <cstdlib>
#include <memory>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <tinyxml.h>

#include "reverb/shell/FxpFile.h"
#include "reverb/shell/Preference.h"
#include "tools/testsupport/TempFolder.h"

namespace presettest {
namespace {

struct AppDataEnvironment : ::testing::Environment {
    void SetUp() override {
        folder = std::make_unique<testsupport::TempFolder>("kelmora-presets");
        home = folder->makeFolder("user");
        // The variables must be set before anything first asks for the preference store, which
        // reads its folder once.
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        setenv("XDG_DATA_DIRS", folder->makeFolder("common").c_str(), 1);
        folder->makeFolder("user/Kelmora/Reverb/Presets");
    }
    void TearDown() override { folder.reset(); }
    std::unique_ptr<testsupport::TempFolder> folder;
    std::string home;
};
// Registered while globals are initialised, so it is in place before the tests run. GoogleTest
// owns the object and deletes it; this pointer only gives access to it.
AppDataEnvironment* environment =
    static_cast<AppDataEnvironment*>(::testing::AddGlobalTestEnvironment(new AppDataEnvironment));

}  // namespace

std::string DataHome() {
    return environment->home;
}

std::string WritePreset(const std::string& path, const std::string& programName) {
    const std::string document =
        "<KelmoraDocument DocVersion=\"10101\"><KelmoraReverb "
        "DocVersion=\"10102\"><Preset PresetVersion=\"10102\"><PresetName>" +
        programName + "</PresetName></Preset></KelmoraReverb></KelmoraDocument>";
    const std::vector<char> body(document.begin(), document.end());
    const std::vector<char> image = fxp::BuildProgramFile(body, {1, 1, 24, programName});
    // writeFile comes after this so that a preset can be placed in a subfolder that does not exist
    // yet.
    boost::filesystem::create_directories(boost::filesystem::path(path).parent_path());
    testsupport::writeFile(path, std::string(image.begin(), image.end()));
    return path;
}

void SetIntPreference(int key, int value) {
    Kelmora::Persistence::CPreference::Instance()->Set(key, &value);
}

void SetFlagPreference(const char* element, int value) {
    auto* store = Kelmora::Persistence::CPreference::Instance();
    TiXmlDocument document;
    // A failed ASSERT leaves only this helper; the calling test carries on unless it checks for
    // the failure.
    ASSERT_TRUE(document.LoadFile(store->GetFileName().c_str()))
        << store->GetFileName() << document.ErrorDesc();
    TiXmlElement* root = document.RootElement();
    ASSERT_NE(root, nullptr);
    TiXmlElement* flag = root->FirstChildElement(element);
    // InsertEndChild stores a copy of the element and returns that copy, so the attribute has to
    // be set on the returned node.
    if (flag == nullptr) flag = root->InsertEndChild(TiXmlElement(element))->ToElement();
    flag->SetAttribute("Value", value);
    ASSERT_TRUE(document.SaveFile(store->GetFileName().c_str()));
    // The file was changed behind the store's back; without this the store would go on using its
    // earlier values.
    store->Reload();
}

void SetPathPreference(int key, const std::string& path) {
    const boost::filesystem::path value(path);
    Kelmora::Persistence::CPreference::Instance()->Set(key, &value);
}

VstIntPtr QuietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

}  // namespace presettest
