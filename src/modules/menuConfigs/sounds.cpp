/*
 * Handles presses on a sound stepper: a step stores the new choice under the row's field, then the
 * sound is played and the row's label updated.
 */
#include "modules/menuConfigs.h"

#include "globals.h"
#include "modules/menuConfigs/setting.h"
#include "modules/orderLib/orderLib.h"
#include "platform/kit/controls.h"

namespace menus {

bool soundSelectHandler(const StepperPress &press)
{
    using plat::kit::StepperPhase;
    if (!press.stepper || !press.row || press.row->field.isEmpty())
        return false;
    const QString &key = press.row->field;
    if (press.phase == StepperPhase::Increment || press.phase == StepperPhase::Decrement) {
        setting::write(key, press.stepper->value());
        G.soundEffect.reset();
    }
    // Read from the config, not the stepper, so phases that store nothing still use the stored
    // choice.
    const int chosen = G.config.integer(key);
    oLib::playSoundFile(chosen);
    if (press.row->labelObject)
        press.row->labelObject->setText(labelOf(G.soundFiles, chosen));
    return true;
}

} // namespace menus
