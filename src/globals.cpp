#include "globals.h"

#include "modules/flib.h"
#include "scenes/sceneRegistry.h"

#include <QJsonArray>

Globals G;

namespace {

std::vector<ChoiceEntry> choices(const std::vector<std::pair<QString, int>> &namesAndTextIds)
{
    std::vector<ChoiceEntry> out;
    int id = 1;
    for (const auto &[name, textId] : namesAndTextIds)
        out.push_back({name, textId ? language::builtInText(textId) : name, id++});
    return out;
}

TicketColourConfigs::Category plainRows(int count)
{
    TicketColourConfigs::Category rows;
    for (int i = 1; i <= count; ++i)
        rows[i] = TicketColourEntry{QString(), QStringLiteral("ffffff"), i, std::nullopt};
    return rows;
}

QStringList builtInDemoData()
{
    return {
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<KPPRINT><HEADER><CHECKNUMBER>1</CHECKNUMBER><ORDERNUMBER>1</ORDERNUMBER><COVERS>2</COVERS>"
            "<TABLE>4</TABLE><NEWHEADER><CHECKTEXT>DEMO</CHECKTEXT><EATINTEXT record=\"1\">EAT IN</EATINTEXT>"
            "<LOCATIONTEXT>Restaurant</LOCATIONTEXT></NEWHEADER></HEADER>"
            "<ITEM>Cheeseburger<QTY>1</QTY><PRICE>8.50</PRICE><RECORD>101</RECORD><NUMBER>1</NUMBER>"
            "<DEPT number=\"1\" name=\"FOOD\"/><GROUP number=\"1\" name=\"MAINS\"/><CAT number=\"1\" name=\"GRILL\"/></ITEM>"
            "<ITEM>No Onions<QTY>1</QTY><RECORD>501</RECORD><CONDIMENT/>"
            "<DEPT number=\"1\" name=\"FOOD\"/><GROUP number=\"5\" name=\"CONDIMENTS\"/><CAT number=\"1\" name=\"GRILL\"/></ITEM>"
            "<ITEM>Fries<QTY>1</QTY><PRICE>2.50</PRICE><RECORD>201</RECORD><NUMBER>2</NUMBER>"
            "<DEPT number=\"1\" name=\"FOOD\"/><GROUP number=\"2\" name=\"SIDES\"/><CAT number=\"2\" name=\"FRYER\"/></ITEM>"
            "<TRAILER><CLERK>DEMO</CLERK><MACHINE>TILL 1</MACHINE><TIME>12:00</TIME><CONSEC>90001</CONSEC></TRAILER>"
            "</KPPRINT>"),
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<KPPRINT><HEADER><CHECKNUMBER>2</CHECKNUMBER><ORDERNUMBER>2</ORDERNUMBER><COVERS>1</COVERS>"
            "<NEWHEADER><CHECKTEXT>DEMO</CHECKTEXT><EATINTEXT record=\"2\">TAKE OUT</EATINTEXT></NEWHEADER></HEADER>"
            "<ITEM>Margherita Pizza<QTY>1</QTY><PRICE>9.00</PRICE><RECORD>301</RECORD><NUMBER>1</NUMBER>"
            "<DEPT number=\"1\" name=\"FOOD\"/><GROUP number=\"3\" name=\"PIZZA\"/><CAT number=\"3\" name=\"OVEN\"/></ITEM>"
            "<TRAILER><CLERK>DEMO</CLERK><MACHINE>TILL 2</MACHINE><TIME>12:01</TIME><CONSEC>90002</CONSEC></TRAILER>"
            "</KPPRINT>"),
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<KPPRINT><HEADER><CHECKNUMBER>3</CHECKNUMBER><ORDERNUMBER>3</ORDERNUMBER><COVERS>4</COVERS>"
            "<TABLE>12</TABLE><NEWHEADER><CHECKTEXT>DEMO</CHECKTEXT><EATINTEXT record=\"1\">EAT IN</EATINTEXT>"
            "<LOCATIONTEXT>Terrace</LOCATIONTEXT></NEWHEADER></HEADER>"
            "<ITEM>Tomato Soup<QTY>2</QTY><PRICE>4.00</PRICE><RECORD>401</RECORD><NUMBER>1</NUMBER><SEAT>1</SEAT>"
            "<DEPT number=\"1\" name=\"FOOD\"/><GROUP number=\"4\" name=\"STARTERS\"/><CAT number=\"4\" name=\"COLD\"/></ITEM>"
            "<ITEM>Sirloin Steak<QTY>2</QTY><PRICE>18.00</PRICE><RECORD>102</RECORD><NUMBER>2</NUMBER><SEAT>2</SEAT>"
            "<DEPT number=\"1\" name=\"FOOD\"/><GROUP number=\"1\" name=\"MAINS\"/><CAT number=\"1\" name=\"GRILL\"/></ITEM>"
            "<ITEM>Medium Rare<QTY>1</QTY><RECORD>502</RECORD><CONDIMENT/>"
            "<DEPT number=\"1\" name=\"FOOD\"/><GROUP number=\"5\" name=\"CONDIMENTS\"/><CAT number=\"1\" name=\"GRILL\"/></ITEM>"
            "<ITEM>Well Done<QTY>1</QTY><RECORD>503</RECORD><CONDIMENT/>"
            "<DEPT number=\"1\" name=\"FOOD\"/><GROUP number=\"5\" name=\"CONDIMENTS\"/><CAT number=\"1\" name=\"GRILL\"/></ITEM>"
            "<ITEM>Garden Salad<QTY>1</QTY><PRICE>5.50</PRICE><RECORD>402</RECORD><NUMBER>3</NUMBER><SEAT>3</SEAT>"
            "<DEPT number=\"1\" name=\"FOOD\"/><GROUP number=\"2\" name=\"SIDES\"/><CAT number=\"4\" name=\"COLD\"/></ITEM>"
            "<ITEM>Dressing on the side<QTY>1</QTY><TEXTMESSAGE/></ITEM>"
            "<ITEM>Chocolate Cake<QTY>4</QTY><PRICE>6.00</PRICE><RECORD>601</RECORD><NUMBER>4</NUMBER><SEAT>4</SEAT>"
            "<DEPT number=\"1\" name=\"FOOD\"/><GROUP number=\"6\" name=\"DESSERTS\"/><CAT number=\"4\" name=\"COLD\"/></ITEM>"
            "<TRAILER><CLERK>DEMO</CLERK><MACHINE>TILL 1</MACHINE><TIME>12:02</TIME><CONSEC>90003</CONSEC></TRAILER>"
            "</KPPRINT>"),
    };
}

QJsonValue categoryToJson(const TicketColourConfigs::Category &rows)
{
    QJsonArray a;
    int next = 1;
    for (const auto &[index, entry] : rows) {
        if (index < 1)
            continue;
        for (; next < index; ++next)
            a.append(QJsonValue::Null);
        a.append(entry.toJson());
        next = index + 1;
    }
    return a;
}

// Accepts the array this program writes and a record keyed by index, which
// is how a list with gaps can also arrive.
TicketColourConfigs::Category categoryFromJson(const QJsonValue &v)
{
    TicketColourConfigs::Category rows;
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (auto e = TicketColourEntry::fromJson(a.at(i)))
                rows[int(i) + 1] = *e;
        }
    } else if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool ok = false;
            const int index = it.key().toInt(&ok);
            if (!ok || index < 1)
                continue;
            if (auto e = TicketColourEntry::fromJson(it.value()))
                rows[index] = *e;
        }
    }
    return rows;
}

} // namespace

QJsonObject ChoiceEntry::toJson() const
{
    return QJsonObject{{"name", name}, {"label", label}, {"id", id}};
}

QJsonObject TicketColourEntry::toJson() const
{
    QJsonObject o{{"name", name}, {"colour", colour}, {"id", id}};
    if (tID)
        o.insert(QStringLiteral("tID"), *tID);
    return o;
}

std::optional<TicketColourEntry> TicketColourEntry::fromJson(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    TicketColourEntry e;
    e.name = o.value(QStringLiteral("name")).toString();
    e.colour = o.value(QStringLiteral("colour")).toString(QStringLiteral("ffffff"));
    e.id = o.value(QStringLiteral("id")).toInt();
    const QJsonValue tid = o.value(QStringLiteral("tID"));
    if (tid.isDouble())
        e.tID = tid.toInt();
    return e;
}

TicketColourConfigs TicketColourConfigs::builtIn()
{
    TicketColourConfigs c;
    c.DEPTS = plainRows(250);
    c.GROUPS = plainRows(250);
    c.KPCATS = plainRows(200);
    c.LOCATIONS = plainRows(20);
    const std::vector<std::pair<QString, QString>> misc{
        {QStringLiteral("LOCATION"), QStringLiteral("00ff00")},
        {QStringLiteral("EAT IN TEXT"), QStringLiteral("ff0000")},
        {QStringLiteral("SET MENU HEADER"), QStringLiteral("ffffff")},
        {QStringLiteral("WEB SALE"), QStringLiteral("ffffff")},
        {QStringLiteral("TEXT MESSAGES"), QStringLiteral("ffffff")},
        {QStringLiteral("RED TEXT"), QStringLiteral("ff0000")},
        {QStringLiteral("APP CLOCK"), QStringLiteral("000000")},
    };
    int id = 1;
    for (const auto &[name, colour] : misc) {
        c.MISC[id] = TicketColourEntry{name, colour, id, std::nullopt};
        ++id;
    }
    return c;
}

QStringList TicketColourConfigs::categoryNames()
{
    return {QStringLiteral("DEPTS"), QStringLiteral("GROUPS"), QStringLiteral("KPCATS"), QStringLiteral("LOCATIONS"),
            QStringLiteral("MISC")};
}

TicketColourConfigs::Category *TicketColourConfigs::category(const QString &name)
{
    if (name == QLatin1String("DEPTS"))
        return &DEPTS;
    if (name == QLatin1String("GROUPS"))
        return &GROUPS;
    if (name == QLatin1String("KPCATS"))
        return &KPCATS;
    if (name == QLatin1String("LOCATIONS"))
        return &LOCATIONS;
    if (name == QLatin1String("MISC"))
        return &MISC;
    return nullptr;
}

const TicketColourConfigs::Category *TicketColourConfigs::category(const QString &name) const
{
    return const_cast<TicketColourConfigs *>(this)->category(name);
}

QJsonObject TicketColourConfigs::toJson() const
{
    QJsonObject o;
    QJsonObject terms;
    for (const auto &[name, entry] : terminals)
        terms.insert(name, entry.toJson());
    o.insert(QStringLiteral("terminals"), terms);
    for (const QString &name : categoryNames())
        o.insert(name, categoryToJson(*category(name)));
    if (savedAppVersion)
        o.insert(QStringLiteral("savedAppVersion"), *savedAppVersion);
    return o;
}

TicketColourConfigs TicketColourConfigs::fromJson(const QJsonObject &o)
{
    TicketColourConfigs c = builtIn();
    const QJsonObject terms = o.value(QStringLiteral("terminals")).toObject();
    for (auto it = terms.begin(); it != terms.end(); ++it) {
        if (auto e = TicketColourEntry::fromJson(it.value()))
            c.terminals[it.key()] = *e;
    }
    for (const QString &name : categoryNames()) {
        const QJsonValue v = o.value(name);
        if (v.isArray() || v.isObject())
            *c.category(name) = categoryFromJson(v);
    }
    const QJsonValue version = o.value(QStringLiteral("savedAppVersion"));
    if (version.isString())
        c.savedAppVersion = version.toString();
    return c;
}

Globals::Globals()
    : language(language::Table::builtIn())
    , ticketColourConfigs(TicketColourConfigs::builtIn())
{
    highlightColours = {QStringLiteral("FF0000"), QStringLiteral("0066FF"), QStringLiteral("33CC33"),
                        QStringLiteral("FF9900")};
    highlightColorSelected = highlightColours.front();
    soundFiles = {
        {QStringLiteral("NONE"), QStringLiteral("NONE"), 1},
        {QStringLiteral("bell"), QStringLiteral("Bell"), 2},
        {QStringLiteral("bing"), QStringLiteral("Bing"), 3},
        {QStringLiteral("ding"), QStringLiteral("Ding"), 4},
        {QStringLiteral("lion"), QStringLiteral("Lion"), 5},
        {QStringLiteral("orderorder"), QStringLiteral("OrderOrder"), 6},
        {QStringLiteral("alert1"), QStringLiteral("Alert"), 7},
        {QStringLiteral("warning"), QStringLiteral("Warning"), 8},
    };
    toolbarDockOptions = choices({{"TOP", 135}, {"BOTTOM", 136}, {"LEFT", 137}, {"RIGHT", 138}});
    ticketTitleOptions = choices({
        {"Respects Till Flags", 96},
        {"Order Number", 97},
        {"Check Number", 98},
        {"Table Number", 99},
        {"Consecutive Number", 100},
        {"Check Text", 181},
        {"Location Text", 207},
        {"Web Sale ID", 243},
        {"Web Sale ORDERINFOLINE 1", 322},
        {"Web Sale ORDERINFOLINE 2", 323},
        {"Web Sale ORDERINFOLINE 3", 324},
        {"Web Sale ORDERINFOLINE 4", 325},
        {"Web Sale ORDERINFOLINE 5", 326},
    });
    scenesWithLocks = scenes::lockedPages();
    configFilesToSend = {configFile, colourConfigFile, inputConfigFile};
    demoData = builtInDemoData();
}

void resetGlobals()
{
    G = Globals();
    fLib::setScreenBounds();
    G.config = Config(builtInConfig());
    G.defaults = Config(fLib::deepCopy(G.config.json()).toObject());
    applyDefaultPassCodes();
}
