/*
 * Enters a folder for a drive letter in the platform's drive map and clears that letter on
 * destruction, without remembering an earlier mapping.
 */
#include "tools/testsupport/ScopedDrive.h"

#include "platform/os/drive_map.h"

namespace testsupport {

ScopedDrive::ScopedDrive(char letter, const std::filesystem::path& folder) : letter_(letter) {
    platform::os::setDriveFolder(letter, folder.string());
}

ScopedDrive::~ScopedDrive() { platform::os::clearDriveFolder(letter_); }

}  // namespace testsupport
