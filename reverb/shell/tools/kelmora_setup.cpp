// kelmora-setup FACTORY_SOURCE: installs a user's KelmoraReverb preset folders. Copies the factory
// preset files found below FACTORY_SOURCE (subfolders kept) into the reverb's factory folder
// ($XDG_DATA_HOME/Kelmora/Reverb/Presets), then opens the preference store the way the plug-in
// does: it creates "Preference.xml" when there is none and gives a user folder that is still
// "not set" the "User Presets" folder beside the factory folder. A user folder already chosen is
// kept.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <boost/filesystem/operations.hpp>

#include "platform/os/app_folders.h"
#include "reverb/shell/Preference.h"

namespace fs = boost::filesystem;
using namespace Kelmora::Persistence;

namespace {

// Copies every ".fxp" file below `source` into `target`, at the same place; false on a failure.
bool CopyFactoryPresets(const fs::path& source, const fs::path& target, int* copied) {
    boost::system::error_code error;
    for (fs::recursive_directory_iterator it(source, error), end; !error && it != end; it.increment(error)) {
        if (!fs::is_regular_file(it->path(), error) || it->path().extension() != ".fxp") continue;
        const fs::path relative = fs::relative(it->path(), source, error);
        if (error) return false;
        fs::create_directories((target / relative).parent_path(), error);
        if (error) return false;
        fs::copy_file(it->path(), target / relative, fs::copy_options::overwrite_existing, error);
        if (error) return false;
        ++*copied;
    }
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelmora-setup FACTORY_SOURCE\n");
        return 2;
    }
    const std::optional<std::string> data = platform::os::UserAppDataFolder();
    if (!data) {
        std::fprintf(stderr, "kelmora-setup: neither XDG_DATA_HOME nor HOME is set\n");
        return 1;
    }
    const fs::path factory = fs::path(JoinPath(*data, "/Kelmora/Reverb/Presets"));
    boost::system::error_code error;
    fs::create_directories(factory, error);
    int copied = 0;
    if (error || !CopyFactoryPresets(fs::path(argv[1]), factory, &copied)) {
        std::fprintf(stderr, "kelmora-setup: cannot copy the factory presets from %s to %s\n", argv[1],
                     factory.c_str());
        return 1;
    }
    const std::unique_ptr<CPreference> store = CPreference::CreateStandalone();
    fs::path user;
    if (!store->IsLoaded() || !store->Get(kUserPath, &user)) {
        std::fprintf(stderr, "kelmora-setup: cannot read the preference file in %s\n",
                     factory.parent_path().c_str());
        return 1;
    }
    std::printf("KelmoraReverb presets: %s (%d factory presets), user folder %s\n", factory.c_str(), copied,
                user.c_str());
    return 0;
}
