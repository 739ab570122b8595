/*
 * Turns a file dialog request into a command line for zenity or kdialog and turns the program's
 * output back into a list of paths. start finds the owner, picks the program and its argument
 * builder, and hands both the arguments and a callback to the owner. The result reaches the caller
 * through that callback, not through start's return value, which only tells whether a dialog was
 * started. For several files both builders ask for one path per line, the form splitLines reads.
 */
#include "platform/vstgui/SystemFileDialog.h"

#include "platform/os/modal_dialog.h"

#include <cstdio>

namespace {

// Filter names may not hold the characters the programs use to separate their parts.
std::string cleanName(std::string name) {
    for (char& c : name)
        if (c == '|' || c == '(' || c == ')' || c == '\n') c = ' ';
    return name;
}

// An empty extension or "*" matches everything, and "wav" gives "*.wav". Blanks separate patterns,
// "|" separates pattern from name and a newline separates kdialog's filters, so each becomes "_":
// "a b" gives the single pattern "*.a_b".
std::string pattern(const CFileDialogType& type) {
    std::string extension = type.extension;
    for (char& c : extension)
        if (c == ' ' || c == '|' || c == '\n') c = '_';
    return extension.empty() || extension == "*" ? "*" : "*." + extension;
}

// Empty lines are dropped, so the newline that ends the output adds no empty path: "/a\n/b\n"
// gives two entries. A last line without a newline still counts.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::vector<std::string> SystemFileDialog::zenityArguments(const CFileDialogRequest& request,
                                                           unsigned long parentWindow) {
    // Each value is joined to its option with "=", so a title or path that starts with "-" cannot
    // be taken for another option.
    std::vector<std::string> args{"zenity", "--file-selection"};
    if (!request.title.empty()) args.push_back("--title=" + request.title);
    // With its window, but not modal: the host's other windows keep their keys.
    if (parentWindow != 0) args.push_back("--attach=" + std::to_string(parentWindow));
    switch (request.kind) {
        case CFileDialogRequest::kSaveFile:
            args.push_back("--save");
            args.push_back("--confirm-overwrite");
            break;
        case CFileDialogRequest::kMultipleFiles:
            args.push_back("--multiple");
            // zenity's default separator is "|", which splitLines would not split at.
            args.push_back("--separator=\n");
            break;
        case CFileDialogRequest::kFolder:
            args.push_back("--directory");
            break;
        default:
            break;
    }
    if (!request.initialPath.empty()) {
        std::string start = request.initialPath;
        // A folder is opened as a folder (zenity wants the trailing "/"); a save proposes a name.
        if (request.kind == CFileDialogRequest::kFolder && start.back() != '/') start += '/';
        args.push_back("--filename=" + start);
    }
    if (request.kind != CFileDialogRequest::kFolder) {
        for (const CFileDialogType& type : request.types)
            args.push_back("--file-filter=" + cleanName(type.name) + " | " + pattern(type));
        if (!request.types.empty()) args.push_back("--file-filter=All files | *");
    }
    return args;
}

std::vector<std::string> SystemFileDialog::kdialogArguments(const CFileDialogRequest& request,
                                                            unsigned long parentWindow) {
    std::vector<std::string> args{"kdialog"};
    if (parentWindow != 0) {
        args.emplace_back("--attach");
        args.push_back(std::to_string(parentWindow));
    }
    if (!request.title.empty()) {
        args.push_back("--title");
        args.push_back(request.title);
    }
    std::string filter;
    // kdialog takes one argument for all filters, pattern first, for example "*.wav|Wave" and
    // "*.aif|AIFF" joined by a newline.
    for (const CFileDialogType& type : request.types) {
        if (!filter.empty()) filter += "\n";
        filter += pattern(type) + "|" + cleanName(type.name);
    }
    // A start that looks like an option is made a path.
    std::string start = request.initialPath.empty() ? "." : request.initialPath;
    if (start[0] == '-') start = "./" + start;
    switch (request.kind) {
        case CFileDialogRequest::kSaveFile:
            args.push_back("--getsavefilename");
            break;
        case CFileDialogRequest::kMultipleFiles:
            args.push_back("--multiple");
            args.push_back("--separate-output");
            args.push_back("--getopenfilename");
            break;
        case CFileDialogRequest::kFolder:
            args.push_back("--getexistingdirectory");
            break;
        default:
            args.push_back("--getopenfilename");
            break;
    }
    // The start is passed even when the request names none, because kdialog reads these arguments
    // by position: without the "." the filter would be taken as the start path.
    args.push_back(start);
    if (request.kind != CFileDialogRequest::kFolder && !filter.empty()) args.push_back(filter);
    return args;
}

bool SystemFileDialog::start(const CFileDialogRequest& request, Done done) {
    platform::os::DialogOwner* const dialogOwner =
        owner != nullptr ? owner : platform::os::CurrentDialogOwner();
    if (dialogOwner == nullptr) {
        std::fprintf(stderr, "no file dialog: no window to show it for\n");
        return false;
    }
    const unsigned long parent = dialogOwner->DialogParentWindow();
    // Stays empty when neither program is found, which is the test below; a built vector holds at
    // least the program's name.
    std::vector<std::string> args;
    if (platform::os::ProgramOnPath("zenity"))
        args = zenityArguments(request, parent);
    else if (platform::os::ProgramOnPath("kdialog"))
        args = kdialogArguments(request, parent);
    if (args.empty()) {
        std::fprintf(stderr,
                     "no file dialog: neither zenity nor kdialog is installed (Debian package zenity)\n");
        return false;
    }
    const bool multiple = request.kind == CFileDialogRequest::kMultipleFiles;
    // The callback holds its own copy of the flag and the moved-in done, so it needs neither the
    // request nor this object to be alive when the program ends.
    const bool started = dialogOwner->StartDialog(
        args, [multiple, done = std::move(done)](std::optional<platform::os::ProgramResult> result) {
            if (!result || result->exitCode != 0) return done(std::nullopt);  // cancelled
            std::vector<std::string> paths = splitLines(result->output);
            // Success without output counts as cancelled too, so done gets either no list or one
            // with at least one path.
            if (paths.empty()) return done(std::nullopt);
            if (!multiple) paths.resize(1);
            done(std::move(paths));
        });
    if (!started)
        std::fprintf(stderr, "no file dialog: another dialog is open, or %s could not start\n",
                     args[0].c_str());
    return started;
}
