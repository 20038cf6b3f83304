/*
 * Applies layout choices that need more than one setting written: the toolbar's side, a preview of
 * pending changes and the quick-setup presets. A toolbar press or a preview ends in a rebuild
 * requested through reInitUnlessRunning, which refuses while another start-up or rebuild is in
 * progress. A preset takes another path: its parameters are copied into the configuration, saved
 * and turned into new globals, and only then does a short timer change the scene. In both paths
 * the settings are written before the screens that depend on them are renewed.
 */
#include "modules/menuConfigs/layout.h"

#include "app/reinit.h"
#include "app/startup.h"
#include "globals.h"
#include "modules/flib.h"
#include "modules/language.h"
#include "modules/logging.h"
#include "modules/menuConfigs/setting.h"
#include "platform/clock.h"
#include "scenes/sceneManager.h"
#include "scenes/sceneRegistry.h"

namespace menus {

namespace {

constexpr int kQuickSetReturnMs = 125;

// The JSON keys are configuration keys: quickSetButtonHandler copies them over unchanged, so a
// misspelt key would set nothing useful. The peg board's share is the same 25 for each preset.
QuickSetOption preset(const char *name, int labelText, int id, int clock, int header, int footer, int timer, int item,
                      int columns, int rows, int toolbar)
{
    return {QString::fromLatin1(name), language::text(labelText), id,
            QJsonObject{{QStringLiteral("clockSize"), clock},
                        {QStringLiteral("headerTextSize"), header},
                        {QStringLiteral("footerTextSize"), footer},
                        {QStringLiteral("timerTextSize"), timer},
                        {QStringLiteral("itemTextSize"), item},
                        {QStringLiteral("columns"), columns},
                        {QStringLiteral("rows"), rows},
                        {QStringLiteral("toolbarSize"), toolbar},
                        {QStringLiteral("pegBoardHeightPercent"), 25}}};
}

} // namespace

// The ids must stay unique and match the numeric ids of the preset buttons, since a press finds
// its preset by that number. Id 3, for example, gives 4 columns, 3 rows and a toolbar size of 40.
std::vector<QuickSetOption> makeQuickSetOptions()
{
    return {
        preset("Large Monitor", 33, 1, 26, 10, 7, 12, 7, 7, 6, 28),
        preset("Large Tablet/Small Monitor", 34, 2, 20, 9, 7, 11, 7, 5, 4, 34),
        preset("Handheld", 35, 3, 16, 10, 8, 10, 8, 4, 3, 40),
    };
}

bool reInitUnlessRunning(const QString &callingFrom, const QString &target, const QString &who)
{
    // A refusal undoes nothing: settings the caller wrote beforehand stay written, and the request
    // is dropped rather than queued.
    if (initInProgress()) {
        logging::print(who + QStringLiteral("NOT doing reinit because we're already trying to!"));
        return false;
    }
    reInit({callingFrom, target, false});
    return true;
}

bool dockToolbarHandler2(const SegmentPress &press)
{
    const std::vector<ChoiceEntry> &sides = G.toolbarDockOptions;
    // Segments count from 1, so with two sides 0 and 3 are rejected before the list is indexed. An
    // empty list rejects every segment.
    if (press.segmentNumber < 1 || press.segmentNumber > int(sides.size()))
        return true;
    // The number and the entry it stands for are separate settings and have to change together.
    // Segment 2 stores the number 2 and the entry at index 1.
    setting::write(QStringLiteral("toolbarDockLandscapeNo"), press.segmentNumber);
    setting::write(QStringLiteral("toolbarDockLandscape"), sides[size_t(press.segmentNumber - 1)].toJson());
    // The portrait side keeps its own choice; only its stored entry is refreshed from the number.
    // That number also counts from 1, hence the minus one below.
    const int portrait = settings::choiceNumber(G.config, QStringLiteral("toolbarDockPortraitNo"), int(sides.size()));
    setting::write(QStringLiteral("toolbarDockPortrait"), sides[size_t(portrait - 1)].toJson());
    const QString caller = QStringLiteral("dockToolbarHandler2");
    reInitUnlessRunning(caller, scenes::kToolbarSetup, caller + QStringLiteral(": "));
    return true;
}

bool toolbarPreviewHandler(const ButtonPress &press)
{
    if (press.phase == plat::TouchEvent::Phase::Ended) {
        const QString caller = QStringLiteral("toolbarPreviewHandler");
        reInitUnlessRunning(caller, scenes::kToolbarSetup, caller + QStringLiteral(": "));
    }
    return true;
}

void quickSetButtonHandler(const ButtonPress &press)
{
    if (press.phase != plat::TouchEvent::Phase::Ended)
        return;
    lprint(QStringLiteral("'") + press.id + QStringLiteral("' Button was pressed"));
    bool isNumber = false;
    // toInt gives 0 for text that is no number, so the flag, not the value, tells whether the id
    // may be matched.
    const int number = press.id.toInt(&isNumber);
    // Points into G.quicksetOptions, so that list must not change until the parameters have been
    // copied.
    const QuickSetOption *chosen = nullptr;
    for (const QuickSetOption &option : G.quicksetOptions)
        if (isNumber && option.id == number)
            chosen = &option;
    if (!chosen) {
        lprint(QStringLiteral("WARNING: no quick setup option ") + press.id);
        return;
    }
    lprint(QStringLiteral("Setting option %1 ... ").arg(number) + chosen->name);
    G.config.set(QStringLiteral("quickSet"), number);
    for (auto it = chosen->params.begin(); it != chosen->params.end(); ++it)
        G.config.set(it.key(), it.value());
    // Saving and recomputing come after the whole preset is in the configuration, so neither works
    // on a mix of old and new sizes.
    fLib::saveConfig();
    fLib::setGlobals();
    // The timer fires after this call has returned, when the press may be gone, so the lambda
    // holds its own copy of the scene name.
    const QString scene = press.scene;
    plat::clock().once(kQuickSetReturnMs, [scene](plat::TimerId) {
        if (!scene.isEmpty())
            sceneMan::gotoScene(scene);
    });
}

} // namespace menus
