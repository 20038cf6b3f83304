/*
 * Holds the one table of settings, with the kind, built-in value, limits and scope of each key,
 * and answers lookups in it. The makers (flag, number, text, record, list) and the chained Row
 * setters describe the rows in table(); the first lookup turns them into an Index of rows and
 * pointers, kept for the life of the program. find looks a key up silently, while rowFor also
 * checks the kind and records misuse in a list that takeMisreadKeys empties. Computed built-in
 * values may ask for other built-in values, which works because they are evaluated only after the
 * index exists.
 */
#include "app/settingsRegistry.h"

#include "globals.h"
#include "modules/themes.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/errors.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <memory>
#include <utility>

namespace settings {

namespace {

// Kept in a function so that the list exists at its first use, whichever file's static objects are
// set up first. A key misread twice stands in it twice.
QStringList &misreadKeys()
{
    static QStringList keys;
    return keys;
}

// For use inside computed values. It goes through the index, so it must not be called while
// table() is still building the rows.
double builtInNumber(const char *key)
{
    return builtIn(QLatin1String(key)).toDouble();
}

// The entry of a choice list that a built-in number names, from 1.
const ChoiceEntry &builtInChoice(const std::vector<ChoiceEntry> &choices, const char *numberKey)
{
    // Numbers count from 1 and the vector from 0, so 4 picks element 3. at() throws when the list
    // in G has not been filled yet or is too short.
    return choices.at(size_t(builtInNumber(numberKey)) - 1);
}

QJsonValue builtInThemes()
{
    return themes::builtInThemesJson();
}

// The peg board's layout from the screen size: its height a share of the
// screen's, its cells a fifth of the width and half the height each.
QJsonValue builtInPegBoard()
{
    // These are doubles so that the divisions below keep their fractions until they are rounded.
    const double cols = 5;
    const double rows = 2;
    const double height = std::floor(G.screenHeight * builtInNumber("pegBoardHeightPercent") / 100 + 0.5);
    // Adding 0.5 before floor rounds to the nearest whole number. On a 1366 by 768 screen, 25
    // percent gives a height of 192, cells 273 wide (from 273.2) and 96 high. The percentage is
    // the built-in one, not the one a settings file holds.
    return QJsonObject{
        {"cols", cols},
        {"rows", rows},
        {"height", height},
        {"ticketWidth", std::floor(G.screenWidth / cols + 0.5)},
        {"ticketHeight", std::floor(height / rows + 0.5)},
    };
}

// Every key of the settings record, in the order of its groups.
std::vector<Row> table()
{
    // A key read through Config needs a row here, or rowFor reports it. Functions are only stored
    // at this point, not run; when one is asked later it may build on other rows, as
    // receiveTimerMultiplier does with 1000 / 20 = 50. Keys are matched with their case, so
    // "fallBackTicketTitleType", a text, and "fallbackTicketTitleType", a record, are two separate
    // settings. A number given to listIndex should agree with the length of the list it chooses
    // from, because reads accept any whole number up to it.
    return {
        // General.
        flag("horizontalMode", true),
        flag("bumpBarDirectNumberEntry", false),
        flag("hideTranslateButton", false),
        flag("hideFlipTicketButton", false),
        flag("hideMagPanelButton", false),
        flag("superConsolidate", false),
        flag("changed", false),
        number("lastSessionStartTime", [] { return QJsonValue(double(plat::clock().epochSeconds())); }),
        // Sounds. The volume and channel bounds of the sound page are fields of G.
        number("selectedSound", 2).listIndex(8),
        number("soundVolume", 80),
        number("audioChannels", 3),
        number("selectedMaxTimeSound", 7).listIndex(8),
        // Screen pacing, demo tickets and archive.
        number("sceneDelay", 10).bounds({"sceneDelayMin", 10}, {"sceneDelayMax", 500}),
        number("numberDemoTickets", 3).bounds({"minDemoTickets", 1}, {"maxDemoTickets", 100}),
        number("demoTicketInterval", 3).bounds({"demoTicketIntervalMin", 1}, {"demoTicketIntervalMax", 20}),
        number("maxFinishedTickets", 20).bounds({"maxFinishedTicketsMin", 10}, {"maxFinishedTicketsMax", 40}),
        number("highlightStrokeWidth", 4),
        // Themes and images.
        list("themes", builtInThemes),
        record("currentTheme", [] { return QJsonValue(themes::builtInThemes().front().toJson()); }),
        flag("customBackgroundEnabled", false),
        flag("customLogoEnabled", false),
        // Till link.
        text("szTillIPAddress", "127.0.0.1").accepting(Accepts::HostAddress),
        number("port", 5559).accepting(Accepts::Port),
        number("nShortTimeout", 4.5),
        number("nGetDataTimeout", 8),
        number("receiveTimerInterval", 20),
        number("receiveTimerMultiplier", [] { return QJsonValue(1000.0 / builtInNumber("receiveTimerInterval")); }),
        text("szProtocol", "2.2"),
        number("nProtocolInUse",
               [] { return QJsonValue(builtIn(QStringLiteral("szProtocol")).toString().toDouble()); }),
        text("szPassword", "7304"),
        flag("regWindowConsolidate", false),
        // Default pass codes of the two user roles.
        text("adminDefaultPassCode", "4261"),
        text("managerDefaultPassCode", "6042"),
        // Order grid and timers.
        flag("snapToGrid", true),
        flag("fixedLengthTickets", false),
        number("columns", 7).pageLimits(1, 10),
        number("rows", 5).pageLimits(1, 20),
        flag("timersEnabled", true),
        flag("timersCountDown", true),
        number("timerStartValue", 1200),
        flag("displayHours", false),
        number("timerAmberValue", 900),
        flag("ticketToTimerColors", false),
        flag("autoFinishOnTimer", false),
        flag("autoUnpegOnTimer", false),
        flag("unpegAtAmber", false),
        flag("refreshOnFinish", false),
        flag("autoScrollToNewTicket", false),
        // Pegging and peg timers.
        flag("peggingEnabled", true),
        flag("clockForceEnabled", true),
        flag("timersPersistAfterPeg", false),
        flag("pegtimersEnabled", true),
        flag("pegtimersCountDown", true),
        number("pegtimerStartValue", 1200),
        flag("pegtimerDisplayHours", false),
        number("pegtimerAmberValue", 900),
        flag("peggedTicketToTimerColors", false),
        // Kitchen printing and modifiers.
        flag("printToKP", false),
        flag("printNotesToKP", true),
        flag("printInfoNotesToKP", true),
        flag("prinCustInfoToKP", false),
        number("printerDevice", 1),
        flag("printWhenRowEdited", false),
        flag("ignoreModifiers", false),
        // Clock.
        number("clockSize", 24).bounds({"clockSizeMin", 10}, {"clockSizeMax", 48}),
        flag("clockSuffix", true),
        flag("clockHours24", false),
        // Ticket layout, colours and texts.
        number("headerHeightPercent", 45),
        number("headerHeightPixels", 1),
        number("headerTextSize", 8).bounds({"headerTextSizeMin", 6}, {"headerTextSizeMax", 20}),
        number("timerTextSize", 12).bounds({"timerTextSizeMin", 6}, {"timerTextSizeMax", 20}),
        number("footerHeightPercent", 16),
        number("footerHeightPixels", 1),
        number("footerTextSize", 6).bounds({"footerTextSizeMin", 4}, {"footerTextSizeMax", 16}),
        flag("footerColourFromMachineID", false),
        flag("footerColourFromLocation", false),
        flag("footerColourFromWebsale", false),
        flag("itemColourFromKPCat", false),
        flag("itemColourFromKPGroup", false),
        flag("itemColourFromKPDept", false),
        flag("printClerk", true),
        flag("printMachineID", true),
        flag("printConsecNum", true),
        flag("printOrigTime", false),
        flag("printPrice", false),
        flag("hideTicketNumber", false),
        flag("suppressTitlePrefix", false),
        flag("showOrderInfoLines", true),
        flag("showOrderNotesLines", true),
        // Item order and arrangement.
        flag("sortByCat", false),
        flag("sortByDept", false),
        flag("sortByGroup", false),
        flag("sortBySeat", false),
        flag("sortGroupHeader", false),
        flag("setMenuItemPrefix", false),
        flag("consolidateItems", false),
        // Bump bar.
        flag("bumpBarDefaults", false),
        flag("bumpBarOrientation", false),
        // Collection display locale: the device's, with "-" between its parts.
        text("wendaryLocale",
             [] { return QJsonValue(plat::device().localeId().replace(QLatin1Char('_'), QLatin1Char('-'))); }),
        // Item and summary text.
        number("itemTextSize", 6).bounds({"itemTextSizeMin", 4}, {"itemTextSizeMax", 14}),
        flag("autoSizeItemText", false),
        number("summaryTextSize", 8).bounds({"summaryTextSizeMin", 6}, {"summaryTextSizeMax", 20}),
        // Toolbar.
        number("toolbarSize", 40).bounds({"toolbarSizeMin", 26}, {"toolbarSizeMax", 56}),
        number("toolbarDockLandscapeNo", 4).listIndex(4),
        record("toolbarDockLandscape",
               [] { return QJsonValue(builtInChoice(G.toolbarDockOptions, "toolbarDockLandscapeNo").toJson()); }),
        number("toolbarDockPortraitNo", 4).listIndex(4),
        record("toolbarDockPortrait",
               [] { return QJsonValue(builtInChoice(G.toolbarDockOptions, "toolbarDockPortraitNo").toJson()); }),
        // Peg board.
        record("pegBoard", builtInPegBoard),
        flag("pegBoardAutoRefresh", false),
        number("pegBoardHeightPercent", 25).bounds({"pegBoardHeightPercentMin", 15}, {"pegBoardHeightPercentMax", 50}),
        // Ticket title: the names of the title types the numbers choose.
        text("ticketTitleType",
             [] { return QJsonValue(builtInChoice(G.ticketTitleOptions, "ticketTitleTypeNo").name); }),
        number("ticketTitleTypeNo", 1).listIndex(13),
        text("fallBackTicketTitleType",
             [] { return QJsonValue(builtInChoice(G.ticketTitleOptions, "fallBackTicketTitleTypeNo").name); }),
        number("fallBackTicketTitleTypeNo", 2).listIndex(13),
        // Item text, collection display and customer information.
        flag("useAltItemText", false),
        flag("collectionEnabled", false),
        text("collectionIP", "127.0.0.1").accepting(Accepts::HostAddress),
        number("collectionPort", 8080).accepting(Accepts::Port),
        flag("customerInfoSettingsName", true),
        flag("customerInfoSettingsAddress", true),
        flag("customerInfoSettingsPhone", true),
        flag("customerInfoSettingsNotes", true),
        flag("printCustomerInfoSettingsName", true),
        flag("printCustomerInfoSettingsAddress", true),
        flag("printCustomerInfoSettingsPhone", true),
        flag("printCustomerInfoSettingsNotes", true),
        // Display link and others.
        text("thisKVName", "PLOVARA1"),
        flag("satKVEnabled", false),
        flag("satKVType", false),
        list("presetMessages", [] { return QJsonValue(QJsonArray{"TESTING", "PRESETMESSAGE2", "PRESETMESSAGE3"}); }),
        flag("satKVState", false),
        flag("prepTimestampEnabled", true),
        number("quickSet", 1).listIndex(3),
        // Keys outside the built-in record.
        flag("suppressKV", false).perStatusKey(),
        flag("suppressWD", false).perStatusKey(),
        flag("wendaryEatInTakeOutFilter", false).writtenAtRunTime(),
        record("fallbackTicketTitleType", [] { return QJsonValue(QJsonObject()); }).writtenAtRunTime(),
        text("savedAppVersion", "").writtenAtRunTime(),
    };
}

// The common maker behind the typed ones. A row carries either a fixed value with no function, or
// a null value with a function that works it out on request.
Row row(const char *key, Kind kind, QJsonValue value, Compute compute = nullptr)
{
    Row r;
    r.key = key;
    r.kind = kind;
    r.value = std::move(value);
    r.compute = compute;
    return r;
}

// The rows with the bound keys as number rows of their own, and where each
// key is found. Made once and never moved, so the pointers stay good.
struct Index {
    // The table as written, which is what rows() hands out. Bound keys are not among these rows,
    // so builtInConfig adds them itself.
    std::vector<Row> rows;
    // One plain number row for each bound key, so that a bound such as "sceneDelayMin" can be read
    // and checked like any other setting.
    std::vector<Row> boundRows;
    // Points into both vectors above, so neither may grow or be reassigned once this is filled.
    QHash<QString, const Row *> byKey;
    // Rows whose key is only the beginning of the real keys; they are kept apart because an exact
    // lookup would not find them.
    QHash<QString, const Row *> families;
};

std::unique_ptr<const Index> makeIndex()
{
    auto ix = std::make_unique<Index>();
    ix->rows = table();
    for (const Row &r : ix->rows) {
        for (const BoundKey &b : {r.min, r.max}) {
            if (b.key)
                ix->boundRows.push_back(number(b.key, b.builtIn));
        }
    }
    // A second pass, started only when boundRows is complete: push_back may move the elements to
    // new memory, and pointers taken earlier would dangle. If a key appeared twice, the later row
    // would replace the earlier one in the hash.
    for (const std::vector<Row> *rows : {&ix->rows, &ix->boundRows}) {
        for (const Row &r : *rows) {
            QHash<QString, const Row *> &where = r.scope == Scope::PerStatusKey ? ix->families : ix->byKey;
            where.insert(QLatin1String(r.key), &r);
        }
    }
    return ix;
}

const Index &index()
{
    // Built at the first call, and the language makes threads that arrive meanwhile wait for it.
    // makeIndex must not come back here by way of builtIn, since entering the initialisation of a
    // static again from within itself is undefined.
    static const std::unique_ptr<const Index> built = makeIndex();
    return *built;
}

} // namespace

// Like the other setters, returns the row itself so that calls can be chained in table(). The
// bounds are named by key, so a settings file can move them; range reads their current values from
// the config.
Row &Row::bounds(BoundKey lowest, BoundKey highest)
{
    min = lowest;
    max = highest;
    return *this;
}

// Fixed limits, for settings whose bounds are not settings themselves. range uses them only when
// the row has no bound keys.
Row &Row::pageLimits(int lowest, int highest)
{
    lowestOnPage = lowest;
    highestOnPage = highest;
    return *this;
}

Row &Row::listIndex(int entries)
{
    // The flag and the limits are set together: Config::integer tests indexesList and then takes
    // highestOnPage without checking that it holds a value.
    indexesList = true;
    return pageLimits(1, entries);
}

Row &Row::accepting(Accepts what)
{
    accepts = what;
    return *this;
}

Row &Row::writtenAtRunTime()
{
    // Any scope other than BuiltIn keeps the key out of builtInConfig, while find and the typed
    // reads still know it.
    scope = Scope::WrittenAtRunTime;
    return *this;
}

Row &Row::perStatusKey()
{
    // Sends the row to the families, so its name serves as a prefix and not as a key of its own.
    scope = Scope::PerStatusKey;
    return *this;
}

Row flag(const char *key, bool builtIn)
{
    return row(key, Kind::Flag, builtIn);
}

Row number(const char *key, double builtIn)
{
    return row(key, Kind::Number, builtIn);
}

// For numbers that depend on the clock or on another setting; the function is called when the
// value is wanted, not when the table is made.
Row number(const char *key, Compute builtIn)
{
    return row(key, Kind::Number, QJsonValue(), builtIn);
}

Row text(const char *key, const char *builtIn)
{
    // The literal is read as UTF-8, so characters beyond ASCII in a built-in text survive.
    return row(key, Kind::Text, QString::fromUtf8(builtIn));
}

Row text(const char *key, Compute builtIn)
{
    return row(key, Kind::Text, QJsonValue(), builtIn);
}

Row record(const char *key, Compute builtIn)
{
    return row(key, Kind::Record, QJsonValue(), builtIn);
}

Row list(const char *key, Compute builtIn)
{
    return row(key, Kind::List, QJsonValue(), builtIn);
}

const std::vector<Row> &rows()
{
    return index().rows;
}

const Row *find(const QString &key)
{
    const Index &ix = index();
    // An exact match comes first, so a complete key wins over a family that it happens to begin
    // with.
    if (const Row *r = ix.byKey.value(key))
        return r;
    // A family key is its row's name and the id of one of its members.
    for (auto it = ix.families.begin(); it != ix.families.end(); ++it) {
        // Something must follow the family name: "suppressKV12" finds the row "suppressKV", but
        // "suppressKV" alone finds nothing. QHash has no fixed order, so no family name may be the
        // beginning of another.
        if (key.size() > it.key().size() && key.startsWith(it.key()))
            return it.value();
    }
    return nullptr;
}

const Row *rowFor(const QString &key, std::optional<Kind> readAs)
{
    const Row *row = find(key);
    // Without readAs only the existence of the row is checked. The last message can therefore use
    // *readAs: a row that was found fails the test only when a kind was asked for and differs.
    PLV_VERIFY(row && (!readAs || row->kind == *readAs), {
        misreadKeys().append(key);
        if (!row)
            plat::warn(QStringLiteral("ERROR: setting ") + key + QStringLiteral(" is not in the settings registry"));
        else
            plat::warn(QStringLiteral("ERROR: setting ") + key + QStringLiteral(" is a ") + kindName(row->kind)
                       + QStringLiteral(", read as a ") + kindName(*readAs));
        return nullptr;
    });
    return row;
}

QStringList takeMisreadKeys()
{
    // Hands the list over and leaves an empty one behind, so that the next call returns only the
    // misreads since this one.
    return std::exchange(misreadKeys(), {});
}

QJsonValue builtIn(const QString &key)
{
    const Row *row = rowFor(key);
    return row ? row->builtIn() : QJsonValue(QJsonValue::Undefined);
}

std::optional<Kind> kindOf(const QJsonValue &v)
{
    // Null and Undefined have no kind, so they never equal the kind a caller expects. Config
    // handles them apart from values of the wrong kind, which are the ones that warn.
    switch (v.type()) {
    case QJsonValue::Bool:
        return Kind::Flag;
    case QJsonValue::Double:
        // A number no settings file can hold counts as none.
        if (!std::isfinite(v.toDouble()))
            break;
        return Kind::Number;
    case QJsonValue::String:
        return Kind::Text;
    case QJsonValue::Object:
        return Kind::Record;
    case QJsonValue::Array:
        return Kind::List;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return std::nullopt;
}

QString kindName(Kind kind)
{
    // The switch has no default, so that compilers which check enumerations can point out a Kind
    // added later without a name here.
    switch (kind) {
    case Kind::Flag:
        return QStringLiteral("flag");
    case Kind::Number:
        return QStringLiteral("number");
    case Kind::Text:
        return QStringLiteral("text");
    case Kind::Record:
        return QStringLiteral("record");
    case Kind::List:
        return QStringLiteral("list");
    }
    return {};
}

} // namespace settings
