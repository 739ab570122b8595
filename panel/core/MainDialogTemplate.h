#pragma once
#include "panel/host/DialogTemplate.h"

namespace panel::core {

// Dialog template 102: the panel's main window with every control, shown and hidden.
host::DialogTemplate mainDialogTemplate();

}  // namespace panel::core
