/*
 * Builds the one shared state `G`: the constructor fills the fixed tables, then resetGlobals puts
 * a fresh object in place and adds the screen bounds, settings and pass codes. Choice labels are
 * stored from the built-in texts, while shownLabel looks the text up again at each call, so the
 * two can differ.
 */
#include "globals.h"

#include "modules/flib.h"
#include "modules/orderLib/demo.h"
#include "scenes/sceneRegistry.h"

#include <QJsonArray>

Globals G;

namespace {

// Ids follow the position in the list: {"BOTTOM", 136}, second in its list, gets id 2 and built-in
// text 136 as its label.
std::vector<ChoiceEntry> choices(const std::vector<std::pair<QString, int>> &namesAndTextIds)
{
    std::vector<ChoiceEntry> out;
    int id = 1;
    for (const auto &[name, textId] : namesAndTextIds)
        out.push_back({name, textId ? language::builtInText(textId) : name, id++, textId});
    return out;
}

} // namespace

QJsonObject ChoiceEntry::toJson() const
{
    return QJsonObject{{"name", name}, {"label", label}, {"id", id}};
}

QString ChoiceEntry::shownLabel() const
{
    return textId ? language::text(textId) : label;
}

Globals::Globals()
    : language(language::Table::builtIn())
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
    // The default member initialisers have run by now, so the three file names are set.
    configFilesToSend = {configFile, colourConfigFile, inputConfigFile};
    demoData = oLib::demoDocuments();
}

void resetGlobals()
{
    // Replaces the whole object, so it comes first: whatever was set in `G` before is lost.
    G = Globals();
    fLib::setScreenBounds();
    G.config = Config(builtInConfig());
    // A deep copy, so that later changes to `config` do not reach the defaults.
    G.defaults = Config(fLib::deepCopy(G.config.json()).toObject());
    // Reads `config`, so it must follow its assignment above.
    applyDefaultPassCodes();
}
