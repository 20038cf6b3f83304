/*
 * Decides what a press does to the mode flags, without touching the display or the global state.
 * pressMode works on a copy of the current modes and returns it with two instructions, whether to
 * dispatch and what to do with the colour bar; the caller carries them out. A press that doesn't
 * apply returns the modes unchanged.
 */
#include "modules/toolbar/modes.h"

#include "scenes/sceneRegistry.h"

namespace toolBar {

using scenes::kArchive;
using scenes::kOrders;

PressOutcome pressMode(const Modes &modes, Press press, const QString &screen, bool pegging)
{
    PressOutcome out;
    out.modes = modes;
    Modes &m = out.modes;
    switch (press) {
    case Press::Finish:
    case Press::FinishFromTimer:
        out.colourBar = ColourBarChange::Hide;
        // The timer's press sets the flag even if it is already on, so it always dispatches; a
        // touch on an active FINISH only switches it off.
        m.finish = press == Press::FinishFromTimer ? true : !modes.finish;
        if (m.finish) {
            m.peg = false;
            m.edit = false;
            out.dispatch = true;
        }
        break;
    case Press::Peg:
        if (!pegging)
            break;
        // Set before the screen check, so PEG closes the colour bar on other screens too.
        out.colourBar = ColourBarChange::Hide;
        if (screen != kOrders)
            break;
        m.peg = !modes.peg;
        if (m.peg) {
            m.finish = false;
            m.edit = false;
            out.dispatch = true;
        }
        break;
    case Press::Recall:
        out.colourBar = ColourBarChange::Hide;
        m.recall = !modes.recall;
        if (screen == kArchive && m.recall) {
            m.edit = false;
            m.finish = false;
            m.peg = false;
            out.dispatch = true;
        }
        break;
    case Press::EditTap:
        if (screen != kOrders)
            break;
        m.edit = !modes.edit;
        m.finish = false;
        m.peg = false;
        out.colourBar = ColourBarChange::Hide;
        // Unlike the other modes, a single tap on EDIT dispatches when switching off as well.
        out.dispatch = true;
        break;
    case Press::EditDoubleTap:
        if (screen != kOrders)
            break;
        if (modes.edit) {
            m.edit = false;
            out.colourBar = ColourBarChange::Hide;
        } else {
            m.edit = true;
            m.finish = false;
            m.peg = false;
            out.colourBar = ColourBarChange::Show;
            out.dispatch = true;
        }
        break;
    // RECALL and the colour bar are left as they are.
    case Press::Navigate:
        m.finish = false;
        m.peg = false;
        m.edit = false;
        break;
    }
    return out;
}

int nextEditTapCount(int count)
{
    // A third release returns the count to 0, which the tap timer takes as no gesture.
    return count >= 2 ? 0 : count + 1;
}

} // namespace toolBar
