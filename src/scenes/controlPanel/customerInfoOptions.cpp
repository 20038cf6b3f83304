/*
 * Builds the rows of the customer information page out of one table of four parts that is run
 * through twice, once for each key prefix. The list is made when the page is created, so its
 * labels carry the language texts of that moment.
 */
#include "scenes/controlPanel/customerInfoOptions.h"

#include "modules/language.h"

using menus::OptionItem;

namespace {

// The name, address, phone and notes switches of one destination, whose
// keys are the prefix followed by the part.
void addParts(std::vector<OptionItem> &rows, const QString &prefix)
{
    const struct {
        const char *english;
        const char *part;
        int text;
    } parts[] = {{"Customer Name", "Name", 314},
                 {"Customer Address", "Address", 315},
                 {"Customer Phone", "Phone", 316},
                 {"Customer Notes", "Notes", 317}};
    // The setting's key is prefix and part joined: "printCustomerInfoSettings" with "Phone" gives
    // "printCustomerInfoSettingsPhone". The table's order is the order of the rows, so a part
    // added there appears under both headings.
    for (const auto &p : parts)
        rows.push_back(OptionItem::onOff(QString::fromLatin1(p.english), prefix + QLatin1String(p.part))
                           .labelled(language::text(p.text)));
}

std::vector<OptionItem> rows()
{
    std::vector<OptionItem> out;
    out.push_back(OptionItem::description(language::text(313)));
    addParts(out, QStringLiteral("customerInfoSettings"));
    out.push_back(OptionItem::description(language::text(321)));
    addParts(out, QStringLiteral("printCustomerInfoSettings"));
    return out;
}

} // namespace

CustomerInfoOptionsScene::CustomerInfoOptionsScene() : OptionPageScene({312, &rows}) {}
