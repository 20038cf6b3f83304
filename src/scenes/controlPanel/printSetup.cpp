/*
 * Lists the kitchen printer's settings as five switches and one number entry. It has no leaving()
 * hook, so going away saves the settings without rebuilding the screens.
 */
#include "scenes/controlPanel/printSetup.h"

#include "modules/language.h"

using language::text;
using menus::OptionItem;

namespace {

constexpr int kHeading = 199; // "Kitchen Printer"

// Unlike the switch helpers of the grid and pegging pages, this one also calls onOffTexts() on
// every row.
OptionItem onOff(const char *name, const char *field, int label)
{
    return OptionItem::onOff(QString::fromLatin1(name), QString::fromLatin1(field)).labelled(text(label)).onOffTexts();
}

std::vector<OptionItem> printerItems()
{
    // The device number is digits only: the pad can neither change layout
    // nor type a space.
    menus::KeyboardParams digitsOnly;
    // Both flags are set before the list is made, because the parameters are handed to the entry's
    // keyboard there.
    digitsOnly.suppressChangeKeyboard = true;
    digitsOnly.suppressSpaceKey = true;
    return {
        onOff("Print Finished Tickets To KP?", "printToKP", 200),
        onOff("Print Online Order Notes?", "printNotesToKP", 246),
        onOff("Print Order Info Lines?", "printInfoNotesToKP", 327),
        onOff("Print Customer Info?", "prinCustInfoToKP", 320),
        onOff("Print Ticket Items to KP when completed?", "printWhenRowEdited", 226),
        OptionItem::textInput(QStringLiteral("KP Device Number"), QStringLiteral("printerDevice"))
            .labelled(text(201))
            .keyboard(QStringLiteral("numbers"), digitsOnly),
    };
}

} // namespace

PrintSetupScene::PrintSetupScene() : OptionPageScene({kHeading, &printerItems}) {}
