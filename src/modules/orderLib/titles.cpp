/*
 * Works out the texts of a ticket's header and the next free ticket number. getTicketTitle tries
 * the configured title type and then the fallback type through titleOfType, which gets the raw
 * value and its prefix from sourceOfType. A type without a value hands over to the next choice,
 * down to the key itself. The global orders and settings are only read here, so a number from
 * nextTicketNumber stays free until a record holds it.
 */
#include "modules/orderLib/titles.h"

#include "globals.h"

#include <QRegularExpression>

#include <vector>

namespace oLib {

namespace {

struct TitleSource {
    std::optional<QString> value;
    const char *prefix = "";
};

TitleSource sourceOfType(const OrderRecord &r, int type)
{
    switch (type) {
    case 1:
        return {r.orderNumber, ""};
    case 2:
        return {r.orderNumber2, "Order No: "};
    case 3:
        return {r.checkNumber, ""};
    case 4:
        return {r.tableNumber, "Table No: "};
    case 5:
        return {r.consec, "Consec No: "};
    case 6:
        return {r.checkText, ""};
    case 7:
        return {r.locationText, ""};
    case 8:
        return {r.websaleID, "Web Sale ID: "};
    default:
        break;
    }
    if (type >= 9 && type <= 13 && r.webshopInfo && r.webshopInfo->orderInfo) {
        const QStringList &lines = *r.webshopInfo->orderInfo;
        const int line = type - 9;
        if (line < lines.size())
            return {lines.at(line), ""};
    }
    return {};
}

} // namespace

std::optional<QString> titleOfType(const OrderRecord &record, int type, bool suppressPrefix)
{
    const TitleSource source = sourceOfType(record, type);
    if (!source.value)
        return std::nullopt;
    // An `orderNumber2` of exactly "-1" counts as absent, so the next choice of title is tried.
    if (type == 2 && *source.value == QLatin1String("-1"))
        return std::nullopt;
    return (suppressPrefix ? QString() : QString::fromLatin1(source.prefix)) + *source.value;
}

QString getTicketTitle(const QString &key)
{
    const OrderRecord *record = G.orderData.find(key);
    if (!record)
        return key;
    const bool suppress = G.config.boolean(QStringLiteral("suppressTitlePrefix"));
    for (const char *setting : {"ticketTitleTypeNo", "fallBackTicketTitleTypeNo"}) {
        if (std::optional<QString> title = titleOfType(*record, G.config.integer(QLatin1String(setting)), suppress))
            return *title;
    }
    if (record->consec)
        return (suppress ? QString() : QStringLiteral("Consec No: ")) + *record->consec;
    return key;
}

std::optional<QString> normalisedCovers(const QString &covers)
{
    // The whole text must be one number: " 4 ", "-2" and ".5" pass and come back unchanged, spaces
    // included.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    if (number.match(covers).hasMatch())
        return covers;
    // "4 adults, 2 kids" gives "4", and "12 pers" gives "1".
    for (const QChar c : covers) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return QString(c);
    }
    return std::nullopt;
}

int nextTicketNumber()
{
    // The smallest number not taken is at most one more than the count of
    // numbers taken, so a flag for each number up to that count suffices.
    const size_t bound = G.orderData.size() + (G.startupBackup ? G.startupBackup->size() : 0) + 1;
    std::vector<bool> taken(bound + 1, false);
    auto take = [&taken, bound](const OrderStore &store) {
        for (const auto &[key, record] : store) {
            // The check for 1 or more comes before the cast, as a negative number would turn into
            // a huge index. Numbers above the bound cannot change the answer.
            if (record.ticketNumber && *record.ticketNumber >= 1 && size_t(*record.ticketNumber) <= bound)
                taken[size_t(*record.ticketNumber)] = true;
        }
    };
    take(G.orderData);
    // Orders of the backup that may still be restored keep their numbers.
    if (G.startupBackup)
        take(*G.startupBackup);
    int n = 1;
    // Needs no end check: there is one flag more than there are records, so one from 1 to the
    // bound stays clear. Three orders holding 1, 2 and 4 without a backup give 3.
    while (taken[size_t(n)])
        ++n;
    return n;
}

} // namespace oLib
