// Shows a plug-in's editor the way a Linux host does: a top-level X11 window of the size the editor
// asks for, whose id is handed to effEditOpen, with regular idle calls; optionally saves a PNG of it.
#pragma once

#include <string>

#include "tools/vsthost/Plugin.h"

namespace vsthost {

struct EditorOptions {
  double seconds = 0.0;    // how long to show it; 0: until the user closes the window
  std::string screenshot;  // PNG written just before the editor closes; empty: none
  int idleMilliseconds = 20;
};

// Throws Error without an X display, when the plug-in has no editor or the screenshot fails.
void runEditor(Plugin& plugin, const EditorOptions& options);

}  // namespace vsthost
