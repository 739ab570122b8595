#pragma once
// The reverb's process-wide preference store over "Preference.xml" in the reverb's
// application-data folder ($XDG_DATA_HOME or the first $XDG_DATA_DIRS entry, then
// Kelmora/Reverb/). Values are addressed by small key numbers; every stored change is
// announced to the listeners and then written to the file at once.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <tinyxml.h>

#include "reverb/sync/CriticalSection.h"

namespace Kelmora::Persistence {

enum PreferenceKey : int {
    kKnobMode = 0,
    kGlobalLoadCacheFlag = 1,
    kGlobalSaveCacheFlag = 2,
    kMouseWheelEnable = 3,
    kLevelMeterEnable = 4,
    kFlipShift = 5,
    kIgnoreDryWet = 6,
    kIgnoreBitDepth = 7,
    kUserPath = 8,
    kPresetPath = 9,
    kPreferenceKeyCount = 10,
};

class CPreferenceException : public std::exception {
public:
    explicit CPreferenceException(std::string message) : message(std::move(message)) {}
    const char* what() const noexcept override { return message.c_str(); }

private:
    std::string message;
};

class CPreferenceListener {
public:
    // `value` points to an int (integer keys) or a boost::filesystem::path (path keys).
    virtual void PreferenceChanged(int key, const void* value) = 0;
    virtual ~CPreferenceListener() = default;
};

class CPreference {
public:
    // The process-wide store, created and loaded by the first call. Throws
    // CPreferenceException("CPreferenceException DeadReference") once it has been destroyed.
    static CPreference* Instance();

    // A store of its own, not the process-wide one, loaded like it (for tools and tests).
    static std::unique_ptr<CPreference> CreateStandalone();

    virtual ~CPreference();
    CPreference(const CPreference&) = delete;
    CPreference& operator=(const CPreference&) = delete;

    // Integer keys read into an int, path keys into a boost::filesystem::path (generic form).
    // False, with *out untouched, when the store is not loaded, out is null, or the key's
    // element is missing or unreadable.
    bool Get(int key, void* out);
    // `value` points to an int or a boost::filesystem::path by key kind. True when the value
    // is in the document and the listeners were told (a failed file write is reported to
    // the user but still gives true).
    bool Set(int key, const void* value);
    // Re-reads the file when the store is loaded.
    void Reload();

    void AddListener(CPreferenceListener* listener);
    void RemoveListener(CPreferenceListener* listener);

    bool IsLoaded() const { return loaded; }
    // The file the store reads and writes (empty when it has none).
    std::string GetFileName() const;

    // Runs the exit handler's work now: destroys the process-wide store for good.
    static void DestroyInstance();

private:
    CPreference();
    void Load();
    bool createDefaultPreferenceFile();
    // While the user folder is "not set": makes the reverb folder's "User Presets" folder and
    // stores it as the user folder (not announced; nothing listens while the store loads).
    void provideUserFolder();
    bool Save();
    void Notify(int key, const void* value);
    TiXmlElement* FindKeyElement(int key);

    TiXmlDocument document;
    bool loaded = false;
    std::vector<CPreferenceListener*> listeners;
    CCriticalSection listenerLock;  // guards `listeners` only
    // Get, Set and Reload run one at a time, whichever thread calls them.
    CCriticalSection documentLock;
};

// The first existing path among the user's and the common application-data folders
// joined with `relative`; false when `out` is null or nothing exists.
bool FindInAppData(std::string* out, const boost::filesystem::path& relative);
// FindInAppData with "/Kelmora/Common/".
bool GetCommonFolder(std::string* out);

// Path text helpers shared with the store's users: `base` joined with `relative` with
// exactly one separator between them and none at the end.
std::string JoinPath(const std::string& base, const std::string& relative);

}  // namespace Kelmora::Persistence
