// The English words for a failed save (atomic_file.h), apart from the save itself so that a
// program that words its own messages does not carry these.
#include "platform/os/atomic_file.h"

namespace platform::os {

std::string SaveFailureReason(const SaveResult& result) {
    switch (result.failure) {
        case SaveFailure::kNone:
            return std::string();
        case SaveFailure::kFolderMissing:
            return "the folder \"" + result.where + "\" does not exist";
        case SaveFailure::kFolderNotWritable:
            return "the folder \"" + result.where + "\" cannot be written";
        case SaveFailure::kFileReadOnly:
            return "it is read-only";
        case SaveFailure::kOtherUsersFile:
            return "it belongs to another user";
        case SaveFailure::kLinkNotFollowed:
            return "it is a link that another user made in a shared folder, and such links are not followed";
        case SaveFailure::kNotRegularFile:
            return "it is not a regular file";
        case SaveFailure::kIoError:
            break;
    }
    return SystemErrorText(result.error);
}

}  // namespace platform::os
