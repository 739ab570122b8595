// Shows a plug-in's editor the way a Linux host does: a top-level X11 window of the size the editor
// asks for, whose id is handed to effEditOpen, with regular idle calls; optionally saves a PNG of it.
#pragma once

#include <string>

#include "tools/vsthost/Plugin.h"

namespace vsthost {

struct EditorOptions {
    double seconds = 0.0;       // how long to show it; 0: until the user closes the window
    std::string screenshot;     // PNG written just before the editor closes (menus and popups that
                                // show included); empty: none
    int idleMilliseconds = 33;  // about 30 idle calls a second
    // Prints the longest effEditIdle and how long effEditClose took ("longest effEditIdle X ms
    // over N calls", "effEditClose X ms"): no host call may wait for a dialog.
    bool timeCalls = false;
    // Scripted input through XTest, steps separated by new lines or ';' (coordinates in the editor
    // window): move X Y | down B | up B | click B | wheel N (N > 0 away from the user) |
    // key KEYSYM | keydown KEYSYM | keyup KEYSYM (hold a key, e.g. Shift_L, Control_L, Alt_L, over
    // the steps between; keys still down when the script ends are released) | type TEXT | wait MS |
    // waitwindow NAME (until a window of that name shows, at most 15 s; a window that never shows
    // fails the run at that step, named on stderr, and the steps after it are not played; so do
    // movein, printwindow and closebox, which wait for their window the same way) | nowindow NAME
    // (once the editor has taken the input so far, as waitidle 3, no window of that name shows;
    // one that does fails the run there, as a missed waitwindow does) | waitedit LINE (until the
    // host has received that edit, a line as --print-edits prints it, once more than at the last
    // waitedit of the same line; at most 15 s) | waitidle N (until N more idle calls to the editor,
    // counted once the input so far has reached the X server, have ended; 2 means one began after
    // it, so the editor has taken that input and closed what modal part it opened; at most 15 s) |
    // closebox TITLE (the close box of a window) | screenshot FILE (a PNG of the editor as the
    // screen shows it now, open menus and popups included) | close (the host closes the editor,
    // even in a drag). The editor closes when the script has run (unless seconds asks for longer);
    // a waitedit or waitidle that ran out of time makes the run fail.
    std::string input;
    // Where the window's top-left corner goes on the screen; with placed, the window's place and
    // size on the screen are printed once the editor has opened ("window X Y W H").
    int x = 0, y = 0;
    bool placed = false;
};

// Runs one step list against the editor window from a connection of its own; false on a bad step.
bool parseInputScript(const std::string& script, std::string& error);

// Holds a connection to the X display for its lifetime (nothing when there is none).
class DisplayKeeper {
public:
    DisplayKeeper();
    ~DisplayKeeper();
    DisplayKeeper(const DisplayKeeper&) = delete;
    DisplayKeeper& operator=(const DisplayKeeper&) = delete;

private:
    void* display_;
};

// Throws Error without an X display, when the plug-in has no editor or the screenshot fails.
// False when a waitedit or waitidle step of the script ran out of time (the rest was played).
bool runEditor(Plugin& plugin, const EditorOptions& options);

}  // namespace vsthost
