#pragma once
// One control of a dialog: what a front end needs to draw it and what the program reads back.
#include "panel/host/Geometry.h"

#include <string>
#include <vector>

namespace panel::host {

enum class ControlKind {
    Static,
    GroupBox,
    PushButton,
    CheckBox,     // automatic: a click flips it before the program hears of it
    RadioButton,  // automatic: a click selects it and clears the others of its group
    Edit,
    UpDown,
    ListBox,
    ActiveX,
};

// Fonts the program assigns; a front end maps each to a real face and size.
enum class FontRole { Dialog, Label, Value };

struct Font {
    std::string face;
    int height = 0;  // cell height in logical units
    int weight = 400;
};

struct Control {
    int id = -1;  // -1: a label the program never addresses
    ControlKind kind = ControlKind::Static;
    std::string text;
    DuRect rect;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    FontRole font = FontRole::Dialog;
    bool pushLike = false;    // check box drawn as a button
    bool groupStart = false;  // first control of a radio group
    bool digitsOnly = false;  // edit that takes typed digits only
    bool defaultButton = false;
    int textLimit = 0;   // typed characters an edit accepts; 0 = no limit
    int rangeLower = 0;  // up-down range; fixes only the arrows' direction
    int rangeUpper = 100;
    std::vector<std::string> items;  // list box lines
};

enum class ControlChange { Text, Check, Enabled, Visible, Font, Range };

}  // namespace panel::host
