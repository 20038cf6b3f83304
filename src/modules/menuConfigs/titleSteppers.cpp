/*
 * Steps the two ticket title settings, whose handlers share titleStep: the row's field tells which
 * setting is written, and the label follows the stepper's value in every phase.
 */
#include "modules/menuConfigs.h"

#include "globals.h"
#include "modules/menuConfigs/setting.h"

namespace menus {

namespace {

bool titleStep(const StepperPress &press)
{
    if (!press.stepper || !press.row)
        return false;
    const int value = press.stepper->value();
    if (press.phase == plat::kit::StepperPhase::Increment || press.phase == plat::kit::StepperPhase::Decrement)
        setting::write(press.row->field, value);
    if (press.row->labelObject)
        press.row->labelObject->setText(ticketTitleLabel(value));
    return true;
}

} // namespace

bool ticketTitleHandler(const StepperPress &press)
{
    return titleStep(press);
}

bool fallbackTicketTitleHandler(const StepperPress &press)
{
    return titleStep(press);
}

QString ticketTitleLabel(int type)
{
    const std::vector<ChoiceEntry> &list = G.ticketTitleOptions;
    // Types count from 1: with three options, 1 gives list[0] and 3 gives list[2], while 0 or 4
    // gives an empty label.
    return type >= 1 && type <= int(list.size()) ? list[size_t(type - 1)].shownLabel() : QString();
}

} // namespace menus
