#pragma once

// The kit's value controls bound to a setting, one line each:
//
//     auto *size = settings::boundSlider(QStringLiteral("clockSize"), 200, content);
//
// A bound control starts at the value `config` holds, takes its range from
// the setting's row of the registry (the bound keys as `config` holds them
// when the control is made, else the fixed limits of its page), and writes
// the setting, and `changed`, the moment the user changes it. The page
// saves the settings file. A page that wants its own reaction instead sets
// the control's handler afterwards; `written` runs after every write, for a
// value text beside the control.

#include "app/settings.h"
#include "platform/kit/controls.h"

#include <QString>
#include <QStringList>

#include <functional>

class QGraphicsItem;

namespace settings {

using Written = std::function<void()>;

// A number setting with a range: each step writes the stepper's value; a
// press at a bound writes nothing.
plat::kit::Stepper *boundStepper(const QString &key, QGraphicsItem *parent, Written written = {});
plat::kit::Stepper *boundStepper(const QString &key, Range range, QGraphicsItem *parent, Written written = {});
// A number setting with a range: every report of the slider writes the value
// its position stands for, rounded.
plat::kit::Slider *boundSlider(const QString &key, double width, QGraphicsItem *parent, Written written = {});
plat::kit::Slider *boundSlider(const QString &key, double width, Range range, QGraphicsItem *parent,
                               Written written = {});
// A flag: each flip writes the switch's new state. The switch's id is the key.
plat::kit::OnOffSwitch *boundSwitch(const QString &key, QGraphicsItem *parent, Written written = {});
// A number setting that chooses one of the segments, from 1: each press
// writes the pressed segment's number, also when it was chosen already. A
// value held outside the segments shows the built-in one.
plat::kit::SegmentedControl *boundSegments(const QString &key, const QStringList &segments, double segmentWidth,
                                           QGraphicsItem *parent, Written written = {});

} // namespace settings
