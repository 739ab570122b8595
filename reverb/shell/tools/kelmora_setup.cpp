// kelmora-setup FACTORY_SOURCE: installs a user's KelmoraReverb preset folders. Copies the factory
// preset files found below FACTORY_SOURCE (subfolders kept) into the reverb's factory folder
// ($XDG_DATA_HOME/Kelmora/Reverb/Presets), leaving those already there unchanged alone, then opens
// the preference store the way the plug-in does: it creates "Preference.xml" when there is none and
// gives a user folder that is still "not set" the "User Presets" folder beside the factory folder.
// A user folder already chosen is kept.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include <boost/filesystem/operations.hpp>

#include "platform/os/app_folders.h"
#include "reverb/shell/Preference.h"

namespace fs = boost::filesystem;
using namespace Kelmora::Persistence;

namespace {

// Whether the files `a` and `b` both exist and hold the same bytes.
bool SameBytes(const fs::path& a, const fs::path& b) {
    boost::system::error_code error;
    const auto size = fs::file_size(a, error);
    if (error || fs::file_size(b, error) != size || error) return false;
    std::ifstream first(a.string(), std::ios::binary);
    std::ifstream second(b.string(), std::ios::binary);
    return first && second &&
           std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

// Copies every ".fxp" file below `source` into `target`, at the same place, unless the same file is
// there already (a second run rewrites nothing); counts the files found and copied; false on a
// failure.
bool CopyFactoryPresets(const fs::path& source, const fs::path& target, int* found, int* copied) {
    boost::system::error_code error;
    for (fs::recursive_directory_iterator it(source, error), end; !error && it != end; it.increment(error)) {
        if (!fs::is_regular_file(it->path(), error) || it->path().extension() != ".fxp") continue;
        const fs::path relative = fs::relative(it->path(), source, error);
        if (error) return false;
        fs::create_directories((target / relative).parent_path(), error);
        if (error) return false;
        ++*found;
        if (SameBytes(it->path(), target / relative)) continue;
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
    int found = 0;
    int copied = 0;
    if (error || !CopyFactoryPresets(fs::path(argv[1]), factory, &found, &copied)) {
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
    std::printf("KelmoraReverb presets: %s (%d factory presets, %d copied), user folder %s\n",
                factory.c_str(), found, copied, user.c_str());
    return 0;
}
