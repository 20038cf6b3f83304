#include "modules/toolbar/buttonSets.h"

#include "modules/toolbar/toolbar.h"

#include <vector>

namespace toolBar {

namespace {

// The buttons and tiles of the bar that a set shows or hides. REFRESH and
// the LIVE tile are in no set: they are never hidden.
enum class Slot { Edit, Finish, Peg, Archived, ArchiveTile, Setup, Recall, Orders, AltOrders };

struct ButtonSetRow {
    ButtonSet set;
    std::vector<Slot> shown;
    std::vector<Slot> hidden;
};

const std::vector<ButtonSetRow> &buttonSets()
{
    using S = Slot;
    static const std::vector<ButtonSetRow> rows = {
        {ButtonSet::Orders, {S::Finish, S::Setup, S::Peg, S::Edit, S::Archived},
         {S::Recall, S::Orders, S::AltOrders, S::ArchiveTile}},
        {ButtonSet::Archive, {S::Recall, S::Orders, S::AltOrders, S::ArchiveTile},
         {S::Finish, S::Edit, S::Peg, S::Setup, S::Archived}},
        {ButtonSet::ControlPanel, {S::Orders}, {S::Setup, S::ArchiveTile}},
        {ButtonSet::LayoutPages, {S::Setup}, {S::Orders, S::ArchiveTile}},
        {ButtonSet::SettingsPages, {S::Setup}, {S::Orders}},
        // The bar rebuilt on the theme page shows every button but these; the
        // archive counts would stand over the LIVE tile.
        {ButtonSet::ThemePage, {S::Setup, S::Archived, S::Finish},
         {S::Orders, S::AltOrders, S::Recall, S::ArchiveTile}},
    };
    return rows;
}

QGraphicsItem *itemOf(const NavBar &bar, Slot slot)
{
    switch (slot) {
    case Slot::Edit:
        return bar.editButton;
    case Slot::Finish:
        return bar.finishButton;
    case Slot::Peg:
        return bar.pegButton;
    case Slot::Archived:
        return bar.archiveButton;
    case Slot::ArchiveTile:
        return bar.archiveStatsButton;
    case Slot::Setup:
        return bar.setupButton;
    case Slot::Recall:
        return bar.recallButton;
    case Slot::Orders:
        return bar.orderButton;
    case Slot::AltOrders:
        return bar.altOrderButton;
    }
    return nullptr;
}

} // namespace

void showButtonsFor(ButtonSet set)
{
    NavBar *bar = navBar();
    if (!bar)
        return;
    for (const ButtonSetRow &row : buttonSets()) {
        if (row.set != set)
            continue;
        for (Slot slot : row.shown)
            toggleVisible(itemOf(*bar, slot), true);
        for (Slot slot : row.hidden)
            toggleVisible(itemOf(*bar, slot), false);
    }
}

} // namespace toolBar
