#pragma once
// For tests that load a plug-in into their own process, as a host does.
namespace testsupport {

// Keeps Cairo (and with it pixman, FreeType and fontconfig) loaded for the rest of the process, as
// in a real host, which draws with them itself. Otherwise unloading the last plug-in unloads them
// too, and what they keep for the life of the process shows up in the leak check as leaks of an
// unknown module that no suppression can name. The plug-in itself is still unloaded.
void KeepDrawingLibrariesLoaded();

}  // namespace testsupport
