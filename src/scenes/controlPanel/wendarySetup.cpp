/*
 * Builds the settings page of the collection display. The fixed rows for switch, address, port and
 * locale come first; then one switch is added for each status key held in G.statuskeys. The field
 * names of those switches are put together at run time from the record number.
 */
#include "scenes/controlPanel/wendarySetup.h"

#include "globals.h"
#include "modules/language.h"
#include "modules/logging.h"

using language::text;
using menus::OptionItem;

namespace {

constexpr int kHeading = 15; // "Wendary"

std::vector<OptionItem> collectionItems()
{
    std::vector<OptionItem> items = {
        OptionItem::onOff(QStringLiteral("Wendary Enabled?"), QStringLiteral("collectionEnabled"))
            .labelled(text(30))
            .onOffTexts(),
        OptionItem::textInput(QStringLiteral("Wendary IP Address"), QStringLiteral("collectionIP")).labelled(text(31)),
        OptionItem::textInput(QStringLiteral("Wendary Port"), QStringLiteral("collectionPort")).labelled(text(32)),
        OptionItem::description(text(282)),
        OptionItem::textInput(QStringLiteral("Wendary Announce Locale"), QStringLiteral("wendaryLocale"))
            .labelled(text(281))
            .keyboard(QStringLiteral("smallLetters")),
    };
    // Without status keys the page ends after the fixed rows, with no separator or heading over an
    // empty list.
    if (G.statuskeys.empty()) {
        logging::print(QStringLiteral("WARNING: No statuskey entries"));
        return items;
    }
    items.push_back(OptionItem::separator());
    items.push_back(OptionItem::heading(QStringLiteral("Suppress By Status Key")).labelled(text(332)));
    // By record number.
    for (const auto &[record, key] : G.statuskeys) {
        // The number appears in both label and field: record 3 named "Eat in" gives the label "Eat
        // in (3)" and the field "suppressWD3". Two keys of the same name therefore keep separate
        // switches.
        const QString number = QString::number(record);
        items.push_back(OptionItem::onOff(key.name + QStringLiteral(" (") + number + QLatin1Char(')'),
                                          QStringLiteral("suppressWD") + number)
                            .onOffTexts());
    }
    return items;
}

} // namespace

WendarySetupScene::WendarySetupScene() : OptionPageScene({kHeading, &collectionItems}) {}
