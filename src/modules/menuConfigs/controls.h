#pragma once

// What the option-menu builder, its button column and the text entry share.

#include "modules/settingsActions.h"
#include "platform/kit/button.h"

namespace menus {

// The Edit button of a text input and the text entry's buttons: light grey,
// outlined in blue, with a bold black label.
plat::kit::ButtonLook editButtonLook();

// A touch on a kit button as its handler is told of it: a touch that ends
// off the button ends as cancelled.
ButtonPress pressOf(const plat::kit::ButtonEvent &e, const QString &id);

} // namespace menus
