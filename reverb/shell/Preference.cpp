/*
 * Keeps integer and path preferences in an in-memory XML document and mirrors changes to a file
 * found in the application-data folders. Load finds or creates the file, adds missing elements and
 * settles the two folder paths; until it gets through, loaded stays false and Get, Set and Reload
 * do nothing. Set changes the document, tells the listeners and then saves. The document's own
 * value holds the file path, so saving needs nothing but the document. One mutex governs the life
 * of the process-wide store, while two locks in the store guard its document and its listener
 * list.
 */
#include "reverb/shell/Preference.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <cstdlib>
#include <optional>

#include <boost/filesystem/operations.hpp>

#include "platform/os/app_folders.h"
#include "platform/os/atomic_file.h"
#include "reverb/shell/UserMessage.h"

namespace fs = boost::filesystem;

namespace Kelmora::Persistence {
namespace {

const char* const kReverbSubPath = "/Kelmora/Reverb/";
const char* const kPreferenceFileName = "Preference.xml";
const char* const kPresetsSubPath = "/Presets/";
// A new user's own presets: beside the factory folder, never inside its tree (a preset saved
// there would be listed under Factory and locked as a factory preset).
const char* const kUserPresetsSubPath = "/User Presets/";
// The text a path key holds until something is stored in it.
const char* const kNotSet = "not set";
const char* const kCommonSubPath = "/Kelmora/Common/";
const char* const kRootName = "KelmoraReverbPreference";

enum class KeyKind { kInteger, kPath };

// The kind decides which default counts: defaultInteger for integer keys, defaultText for path
// keys. It also decides where the value sits in the file, in a "Value" attribute or in a text
// child.
struct KeyInfo {
    const char* element;
    KeyKind kind;
    int defaultInteger;
    const char* defaultText;
    bool createdWhenMissing;
};

// Indexed directly by PreferenceKey, so a row's position must equal its enum number: key 8
// (kUserPath) reads the "UserPath" row. Renaming an element leaves the values in existing files
// unreachable.
const KeyInfo kKeys[kPreferenceKeyCount] = {
    {"KnobMode", KeyKind::kInteger, 2, nullptr, true},
    {"GlobalLoadCacheFlag", KeyKind::kInteger, 0, nullptr, false},
    {"GlobalSaveCacheFlag", KeyKind::kInteger, 0, nullptr, false},
    {"MouseWheelEnable", KeyKind::kInteger, 1, nullptr, true},
    {"LevelMeterEnable", KeyKind::kInteger, 1, nullptr, true},
    {"FlipShift", KeyKind::kInteger, 0, nullptr, true},
    {"IgnoreDryWet", KeyKind::kInteger, 0, nullptr, true},
    {"IgnoreBitDepth", KeyKind::kInteger, 0, nullptr, true},
    {"UserPath", KeyKind::kPath, 0, kNotSet, true},
    {"PresetPath", KeyKind::kPath, 0, kNotSet, true},
};

// The order in which missing elements are appended to a file.
const int kCreationOrder[] = {kUserPath,         kPresetPath, kKnobMode,     kMouseWheelEnable,
                              kLevelMeterEnable, kFlipShift,  kIgnoreDryWet, kIgnoreBitDepth};

// Held while the process-wide store is created, handed out or withdrawn. It is not recursive, so
// code running under it must not call Instance().
std::mutex instanceMutex;
CPreference* instance = nullptr;
// Never goes back to false: after destruction, Instance() throws instead of building a second
// store during process exit.
std::atomic<bool> destroyed{false};

void DeleteInstanceAtExit() {
    CPreference::DestroyInstance();
}

// The error_code overload does not throw; a path whose state cannot be determined counts as
// absent.
bool Exists(const std::string& path) {
    boost::system::error_code error;
    return fs::exists(fs::path(path), error);
}

// Generic form of a stored path: no trailing separator (except for the root itself).
std::string WithoutTrailingSeparators(std::string text) {
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    // "/a/b//" becomes "/a/b", while "/" keeps its single character because the loop stops at size
    // 1.
    return text;
}

// A stored path is readable unless a component holds a control character; any other
// byte is allowed in a Linux file name.
bool IsValidPathText(const std::string& text) {
    // The cast to unsigned char matters: with a signed char, UTF-8 bytes from 0x80 up would be
    // negative and count as below 0x20.
    if (text.empty()) return false;
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Reads as far as the digits go: "12abc" gives 12, while text without a leading number and a
// missing attribute (null) give 0. A value beyond int is clamped, so 3000000000 gives 2147483647.
int LeadingInteger(const char* text) {
    if (text == nullptr) return 0;
    const long value = std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

bool GetReverbFolder(std::string* out) {
    return FindInAppData(out, kReverbSubPath);
}

// Looks only in the first reverb folder that exists. If the user's folder exists without the file,
// the common folder is not searched for one.
bool FindPreferenceFile(std::string* out) {
    if (out == nullptr) return false;
    std::string folder;
    if (!GetReverbFolder(&folder)) return false;
    const std::string file = JoinPath(folder, kPreferenceFileName);
    if (!Exists(file)) return false;
    *out = file;
    return true;
}

// Null when the file's top element has another name; Load then leaves the store unloaded and the
// file as it was.
TiXmlElement* RootOf(TiXmlDocument& document) {
    TiXmlNode* node = document.FirstChild(kRootName);
    return node != nullptr ? node->ToElement() : nullptr;
}

// Prints the whole document to memory first, then hands the finished text over in one call, with
// the document's value as the target path.
platform::os::SaveResult SaveDocument(const TiXmlDocument& document) {
    TiXmlPrinter printer;
    document.Accept(&printer);
    return platform::os::SaveFileContents(document.ValueStr(), printer.CStr(), printer.Size());
}

// The preference file's name, as message 29 names it.
std::string FileNameOf(const TiXmlDocument& document) {
    return fs::path(document.ValueStr()).filename().string();
}

// Appends the default elements that the file lacks and saves it.
bool writePreferenceDefaults(TiXmlDocument& document) {
    TiXmlElement* root = RootOf(document);
    if (root == nullptr) return false;
    for (int key : kCreationOrder) {
        const KeyInfo& info = kKeys[key];
        // The test is for presence only, so an element that exists keeps its content, even when
        // Get could not read it.
        if (root->FirstChild(info.element) != nullptr) continue;
        TiXmlElement element(info.element);
        if (info.kind == KeyKind::kPath) {
            // The placeholder text node is needed: Set and Load replace the text of an existing
            // child and never add one, so a path element without it could not be stored to.
            element.InsertEndChild(TiXmlText(info.defaultText));
        } else {
            element.SetAttribute("Value", info.defaultInteger);
        }
        root->InsertEndChild(element);
    }
    SaveDocument(document);  // the file is rewritten at every load; a failure is not reported
    return true;
}

}  // namespace

// Works on plain text, so a leading slash in `relative` does not make it absolute: "/data/" with
// "/Kelmora/Reverb/" gives "/data/Kelmora/Reverb". A base of "/" gets no second separator, and an
// empty base gives a path starting at the root.
std::string JoinPath(const std::string& base, const std::string& relative) {
    std::string tail = relative;
    while (!tail.empty() && tail.front() == '/') tail.erase(tail.begin());
    while (!tail.empty() && tail.back() == '/') tail.pop_back();
    std::string head = WithoutTrailingSeparators(base);
    if (tail.empty()) return head;
    if (head.empty() || head.back() != '/') head.push_back('/');
    return head + tail;
}

bool FindInAppData(std::string* out, const fs::path& relative) {
    if (out == nullptr) return false;
    // The order is the precedence: a path in the user's folder hides the same path in the common
    // one.
    const std::optional<std::string> folders[] = {platform::os::UserAppDataFolder(),
                                                  platform::os::CommonAppDataFolder()};
    for (const std::optional<std::string>& folder : folders) {
        // An application-data folder that the platform cannot name is skipped, not treated as an
        // error.
        if (!folder) continue;
        const std::string candidate = JoinPath(*folder, relative.string());
        if (Exists(candidate)) {
            *out = candidate;
            return true;
        }
    }
    return false;
}

bool GetCommonFolder(std::string* out) {
    return FindInAppData(out, kCommonSubPath);
}

CPreference::CPreference() = default;

CPreference::~CPreference() {
    std::lock_guard<std::mutex> guard(instanceMutex);
    // A standalone store is not the registered instance, so its destruction leaves the
    // process-wide one usable.
    if (instance == this) {
        instance = nullptr;
        destroyed = true;
    }
}

CPreference* CPreference::Instance() {
    std::lock_guard<std::mutex> guard(instanceMutex);
    if (destroyed) throw CPreferenceException("CPreferenceException DeadReference");
    if (instance == nullptr) {
        // Text nodes of the preference file and of every chunk and preset document keep their
        // blanks from now on.
        TiXmlBase::SetCondenseWhiteSpace(false);
        CPreference* store = new CPreference();
        // Runs before the pointer is published and with instanceMutex held, so other threads wait
        // here and never see a half-loaded store. A failed load still gives a store, one whose
        // IsLoaded() is false.
        store->Load();
        instance = store;
        std::atexit(DeleteInstanceAtExit);
    }
    return instance;
}

// Uses the same file search as the process-wide store but does not touch `instance` or the
// destroyed flag, so it also works after DestroyInstance.
std::unique_ptr<CPreference> CPreference::CreateStandalone() {
    TiXmlBase::SetCondenseWhiteSpace(false);
    std::unique_ptr<CPreference> store(new CPreference());
    store->Load();
    return store;
}

// The pointer is taken out under the lock, but the delete comes after its release, because the
// destructor locks the same mutex and would otherwise deadlock. A second call deletes null, which
// does nothing. Calling it before any Instance() still bars later creation.
void CPreference::DestroyInstance() {
    CPreference* store = nullptr;
    {
        std::lock_guard<std::mutex> guard(instanceMutex);
        store = instance;
        instance = nullptr;
        destroyed = true;
    }
    delete store;
}

std::string CPreference::GetFileName() const {
    return document.ValueStr();
}

void CPreference::Load() {
    std::string file;
    if (!FindPreferenceFile(&file)) {
        // The second search confirms that the new file really reached the disk; if it did not,
        // `file` stays empty and the store remains unloaded.
        if (createDefaultPreferenceFile()) FindPreferenceFile(&file);
        if (file.empty()) return;
    }
    document.Clear();
    if (!document.LoadFile(file.c_str())) return;
    document.SetValue(file);
    if (!writePreferenceDefaults(document)) return;
    // Must come before the folder steps below, since Get refuses to answer while this is false.
    loaded = true;

    // A factory folder that no longer exists falls back to the Presets folder beside the
    // preference file.
    fs::path factory;
    std::string reverbFolder;
    // This also settles a fresh file: its "not set" is read as a relative path, which normally
    // does not exist, so the factory folder becomes the reverb folder's "Presets".
    if (Get(kPresetPath, &factory) && !Exists(factory.string()) && GetReverbFolder(&reverbFolder)) {
        TiXmlElement* element = FindKeyElement(kPresetPath);
        TiXmlNode* child = element != nullptr ? element->FirstChild() : nullptr;
        if (child != nullptr && child->ToText() != nullptr) {
            child->SetValue(JoinPath(reverbFolder, kPresetsSubPath));
            SaveDocument(document);
        }
    }
    // Comes after the factory folder is settled, because the user folder is checked against that
    // path.
    provideUserFolder();
}

void CPreference::provideUserFolder() {
    TiXmlElement* element = FindKeyElement(kUserPath);
    TiXmlNode* child = element != nullptr ? element->FirstChild() : nullptr;
    // Only the default text: a folder the user chose stays, even one that is gone for now.
    if (child == nullptr || child->ToText() == nullptr || child->ValueStr() != kNotSet) return;
    std::string reverbFolder;
    if (!GetReverbFolder(&reverbFolder)) return;
    const std::string folder = JoinPath(reverbFolder, kUserPresetsSubPath);
    fs::path factory;
    if (Get(kPresetPath, &factory)) {
        // The comparison adds a "/" to the tree so that only whole components match: "/d/Presets"
        // covers "/d/Presets/x" but not "/d/Presets 2".
        const std::string tree = WithoutTrailingSeparators(factory.string());
        if (folder == tree || folder.rfind(tree + "/", 0) == 0) return;  // inside the factory tree
    }
    boost::system::error_code error;
    fs::create_directories(fs::path(folder), error);
    // Decides by the result, not by the creation call, which also reports false for a folder that
    // already existed. If no folder is there, the text stays "not set" and the next load tries
    // again.
    if (!fs::is_directory(fs::path(folder), error)) return;
    child->SetValue(folder);
    SaveDocument(document);  // like the factory-folder reset: not reported, no listener told
}

// Writes just the declaration and an empty root; the key elements follow when Load reads the file
// back and adds the defaults. It needs an existing reverb folder and does not create one.
bool CPreference::createDefaultPreferenceFile() {
    std::string folder;
    if (!GetReverbFolder(&folder)) return false;
    TiXmlDocument fresh;
    fresh.InsertEndChild(TiXmlDeclaration("1.0", "", "yes"));
    TiXmlElement root(kRootName);
    root.SetAttribute("Version", 1);
    fresh.InsertEndChild(root);
    TiXmlPrinter printer;
    fresh.Accept(&printer);
    document.Clear();
    document.Parse(printer.CStr());
    if (document.Error()) return false;
    document.SetValue(JoinPath(folder, kPreferenceFileName));
    SaveDocument(document);
    return true;
}

TiXmlElement* CPreference::FindKeyElement(int key) {
    if (key < 0 || key >= kPreferenceKeyCount) return nullptr;
    TiXmlElement* root = RootOf(document);
    if (root == nullptr) return nullptr;
    TiXmlNode* node = root->FirstChild(kKeys[key].element);
    return node != nullptr ? node->ToElement() : nullptr;
}

// The caller's `out` must match the key's kind, as the cast cannot check it. FindKeyElement
// rejects keys out of range, so indexing kKeys afterwards stays within the table.
bool CPreference::Get(int key, void* out) {
    CScopedLock guard(documentLock);
    if (!loaded || out == nullptr) return false;
    TiXmlElement* element = FindKeyElement(key);
    if (element == nullptr) return false;
    if (kKeys[key].kind == KeyKind::kInteger) {
        *static_cast<int*>(out) = LeadingInteger(element->Attribute("Value"));
        return true;
    }
    TiXmlNode* child = element->FirstChild();
    if (child == nullptr || child->ToText() == nullptr) return false;
    const std::string text = child->ValueStr();
    if (!IsValidPathText(text)) return false;
    *static_cast<fs::path*>(out) = fs::path(WithoutTrailingSeparators(text));
    return true;
}

bool CPreference::Set(int key, const void* value) {
    CScopedLock guard(documentLock);
    if (!loaded || value == nullptr || key < 0 || key >= kPreferenceKeyCount) return false;
    TiXmlElement* element = FindKeyElement(key);
    bool changed = false;
    if (element != nullptr) {
        if (kKeys[key].kind == KeyKind::kInteger) {
            element->SetAttribute("Value", *static_cast<const int*>(value));
            changed = true;
        } else {
            TiXmlNode* child = element->FirstChild();
            if (child != nullptr && child->ToText() != nullptr) {
                child->SetValue(static_cast<const fs::path*>(value)->string());
                changed = true;
            }
        }
    }
    // Reached when the element is missing or a path element has no text child. The two cache flags
    // are not among the elements added by default, so setting them ends here unless the file
    // already has them.
    if (!changed) {
        ShowTableMessage(nullptr, kMsgPreferenceStoreFailed, kMsgPreferenceCaption, FileNameOf(document));
        return false;
    }
    // Listeners run with documentLock held and before the save, so a slow listener delays both the
    // file write and other threads' Get and Set.
    Notify(key, value);
    const platform::os::SaveResult saved = SaveDocument(document);
    if (!saved) {
        ShowSaveFailure(nullptr, saved, kMsgPreferenceStoreFailed, kMsgPreferenceCaption,
                        FileNameOf(document));
    }
    return true;
}

// Neither tells the listeners nor adds missing defaults, and it does not retry a load that failed
// at creation.
void CPreference::Reload() {
    CScopedLock guard(documentLock);
    if (!loaded) return;
    const std::string file = document.ValueStr();
    document.Clear();
    document.LoadFile(file.c_str());
    document.SetValue(file);
}

// Passes on the pointer given to Set, so a listener must copy what it wants to keep beyond the
// call.
void CPreference::Notify(int key, const void* value) {
    CScopedLock guard(listenerLock);
    for (CPreferenceListener* listener : listeners) listener->PreferenceChanged(key, value);
}

// Stores the bare pointer without owning it; a listener has to be removed before it is destroyed.
// One added twice is called twice per change.
void CPreference::AddListener(CPreferenceListener* listener) {
    if (listener == nullptr) return;
    CScopedLock guard(listenerLock);
    listeners.push_back(listener);
}

// Drops one registration per call; an unknown listener is ignored.
void CPreference::RemoveListener(CPreferenceListener* listener) {
    if (listener == nullptr) return;
    CScopedLock guard(listenerLock);
    const auto at = std::find(listeners.begin(), listeners.end(), listener);
    if (at != listeners.end()) listeners.erase(at);
}

}  // namespace Kelmora::Persistence
