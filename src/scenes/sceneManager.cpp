/*
 * Carries out every change, load and removal of a screen and builds the background and heading bar
 * that screens use. A change runs from gotoScene, which closes the input gate, through doScene,
 * which registers the screen with the director if needed, shows it and removes a left screen
 * marked destroyOnExit; the screen's "DIDSHOW" then reaches callBack, which opens the gate. The
 * functions share G: sceneIndex holds the screens asked for and not yet removed, and
 * state.lastScene drives both the removal and the back icon. Fixed facts about a screen come from
 * the registry table.
 */
#include "scenes/sceneManager.h"

#include "app/startup.h"
#include "modules/controlPanel.h"
#include "modules/logging.h"
#include "modules/toolbar/buttonSets.h"
#include "platform/anim.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "scenes/sceneRegistry.h"

#include <cmath>

// Copies the two exit flags of each listed row into a map keyed by screen name. Rows marked
// outsideSceneList are left out, so a later sceneEntry for the users page, for instance, finds
// nothing here and falls back to both flags false.
std::map<QString, Globals::SceneEntry> Globals::builtInSceneList()
{
    std::map<QString, SceneEntry> list;
    for (const scenes::SceneInfo &row : scenes::registry())
        if (row.inSceneList)
            list[row.name] = SceneEntry{row.destroyOnExit, row.doNotRestore};
    return list;
}

namespace sceneMan {

using logging::print;

namespace {

using scenes::kNull;

// The factory of a screen the program can build; null otherwise.
const plat::SceneFactory *factoryOf(const QString &name)
{
    // The pointer returned leads into the registry's static table, so it stays valid after this
    // call.
    const scenes::SceneInfo *row = scenes::find(name);
    return row && row->factory ? &row->factory : nullptr;
}

// The platform's director is replaced by tests, so registration is checked
// at every use rather than done once at start.
bool ensureRegistered(const QString &name)
{
    // A name the director already holds is accepted without a look at the table, so a screen
    // registered there directly takes precedence over the table's factory.
    plat::Director &d = plat::director();
    if (d.isRegistered(name))
        return true;
    const plat::SceneFactory *factory = factoryOf(name);
    if (!factory)
        return false;
    d.registerScene(name, *factory);
    return true;
}

// The visible screen in content units, whole units wide and high, as the
// geometry last computed it.
QRectF screenBounds()
{
    // Sizes of zero mean the geometry has not run yet. The stage's bounds then serve, rounded
    // down: a visible width of 800.6 gives 800.
    if (G.screenWidth > 0 && G.screenHeight > 0)
        return QRectF(G.screenLeft, G.screenTop, G.screenWidth, G.screenHeight);
    const QRectF vis = plat::stage().visibleBounds();
    return QRectF(vis.left(), vis.top(), std::floor(vis.width()), std::floor(vis.height()));
}

// Asks the set in G, not the locked flag of the table row.
bool isLockable(const QString &scene)
{
    return G.scenesWithLocks.contains(scene);
}

QString imagePath(const char *name)
{
    return plat::pathFor(QString::fromLatin1(name), plat::Dir::Resources);
}

} // namespace

QRectF menuArea()
{
    if (G.menuWidth > 0 && G.menuHeight > 0)
        return QRectF(G.menuLeft, G.menuTop, G.menuWidth, G.menuHeight);
    return screenBounds();
}

// Only asks and registers nothing, so it can be called without changing the director.
bool isKnownScreen(const QString &name)
{
    return plat::director().isRegistered(name) || factoryOf(name) != nullptr;
}

SceneEntry sceneEntry(const QString &name)
{
    // Looked up with find rather than by index, so asking for an unlisted screen does not add an
    // entry for it.
    auto it = G.sceneList.find(name);
    return it == G.sceneList.end() ? SceneEntry{} : it->second;
}

// Does the work for both modes: records the screen being left, builds the options record, loads or
// shows the target, then removes the recorded screen if its entry says so. An empty name skips the
// load or change, but the removal check at the end still runs.
void doScene(const QString &name, const SceneOptions &options, Mode mode)
{
    plat::Director &director = plat::director();
    // The blank screen is not recorded, so passing through it keeps the earlier screen as the last
    // one.
    const QString current = director.currentName();
    if (current != kNull)
        G.state.lastScene = current;

    SceneOptions built;
    if (options.contains(QStringLiteral("params"))) {
        // A record that already has "params" is taken as it stands, without the transition
        // defaults of G. Any other record becomes the parameters as a whole: {"id": 5} with a
        // transitionTime of 300 gives {"time": 300, "params": {"id": 5}}.
        built = options;
    } else {
        if (!G.transition.isEmpty())
            built.insert(QStringLiteral("effect"), G.transition);
        if (G.transitionTime)
            built.insert(QStringLiteral("time"), *G.transitionTime);
        if (!options.isEmpty())
            built.insert(QStringLiteral("params"), options);
    }
    // The caller's own time and effect win over the defaults set above. In the wrapped case they
    // also stay inside "params", since the whole record was copied there.
    if (options.contains(QStringLiteral("time")))
        built.insert(QStringLiteral("time"), options.value(QStringLiteral("time")));
    if (options.contains(QStringLiteral("effect")))
        built.insert(QStringLiteral("effect"), options.value(QStringLiteral("effect")));

    if (!name.isEmpty()) {
        if (!ensureRegistered(name)) {
            lprint(QStringLiteral("[SCENEMAN] doScene > ERROR: no such screen: ") + name);
            // The current screen stays, so its input must not stay blocked.
            if (mode == Mode::Show)
                G.BLOCK_INPUT = false;
        } else {
            // A name enters the index once, at its first use, so the index keeps the order in
            // which screens were first asked for. removeAllScenes relies on this order.
            if (!G.sceneIndex.contains(name)) {
                G.sceneIndex.append(name);
                lprint(QStringLiteral("[SCENEMAN] doScene > Creating Scene: ") + name.toUpper());
            } else {
                lprint(QStringLiteral("[SCENEMAN] doScene > Load Scene: ") + name.toUpper());
            }
            if (mode == Mode::Load) {
                lprint(QStringLiteral("[SCENEMAN] LOADING scene"), name);
                // A load hands over the whole built record, while a show below passes just its
                // "params" part. A missing "time" becomes 0 there through toInt.
                director.load(name, built);
            } else {
                lprint(QStringLiteral("[SCENEMAN] SHOWING scene"), name);
                director.change(name, built.value(QStringLiteral("time")).toInt(),
                                built.value(QStringLiteral("params")).toMap());
            }
        }
    }

    // A screen left for itself is the screen just shown: it stays.
    const QString left = G.state.lastScene;
    // Going from the order summary to the orders screen leaves the summary in lastScene; its entry
    // has destroyOnExit, so it is removed. Showing the summary again from itself makes both names
    // equal, and it stays.
    if (!left.isEmpty() && sceneEntry(left).destroyOnExit && !(mode == Mode::Show && left == name)) {
        lprint(QStringLiteral("Destroying Scene: "), left);
        removeScene(left);
    }
    countScenes();
}

void gotoScene(const QString &name, const SceneOptions &options)
{
    // Running animations are cancelled before the gate closes and the change starts. The gate is
    // opened again by callBack on "DIDSHOW", or by doScene when it refuses the name, so a screen
    // shown this way must send that report.
    plat::anim::cancelAll();
    G.BLOCK_INPUT = true;
    QString target = name;
    // The two older names are mapped to the control panel while the development flag is set.
    // Without it they go on unchanged, and having no row they are refused unless the director
    // knows them.
    if (G.dev.useControlPanel && target == scenes::kSetupAlias) {
        print(QStringLiteral("WARNING: OVERRIDING CALL TO SCENES.SETUP!"));
        target = scenes::kNewSetup;
    } else if (G.dev.useControlPanel && target == scenes::kASetupAlias) {
        print(QStringLiteral("WARNING: OVERRIDING CALL TO SCENES.ASETUP!"));
        target = scenes::kNewSetup;
    }
    doScene(target, options, Mode::Show);
}

void loadScene(const QString &name, const SceneOptions &options)
{
    doScene(name, options, Mode::Load);
}

void removeScene(const QString &name, bool recycle)
{
    // The index entry goes first, so checkSceneExists already answers false when the director
    // removes the screen.
    G.sceneIndex.removeAll(name);
    plat::director().remove(name, recycle);
}

void removeAllScenes(bool recycle)
{
    // The loop walks a copy because removeScene takes names out of G.sceneIndex meanwhile. It runs
    // backwards, so the screen indexed last goes first.
    const QStringList names = G.sceneIndex;
    for (auto it = names.crbegin(); it != names.crend(); ++it) {
        if (*it != kNull)
            removeScene(*it, recycle);
    }
}

bool checkSceneExists(const QString &name)
{
    // True means asked for through doScene and not removed since; it does not mean that the screen
    // is visible.
    return G.sceneIndex.contains(name);
}

void callBack(const QString &sceneName, const QString &message)
{
    // Any message is logged, but "DIDSHOW" alone has an effect. The start-up code is told last,
    // when the gate is open and the rebuild flag is cleared.
    print(QStringLiteral("SCENEMAN CALLBACK: Received: ") + sceneName + QLatin1Char(' ') + message);
    if (message == QLatin1String("DIDSHOW")) {
        G.BLOCK_INPUT = false;
        // The rebuild shows no screen before the one it ends on.
        G.rebuildingScreens = false;
        initScreenReported(sceneName);
    }
}

void countScenes()
{
    // Logs the name of the current screen and counts nothing; without a current screen it stays
    // silent.
    const QString current = plat::director().currentName();
    if (!current.isEmpty())
        lprint(QStringLiteral("[SCENEMAN] countScenes > Current Scene: ") + current.toUpper());
}

plat::RectItem *newBackground(BackgroundOptions options)
{
    const QRectF screen = screenBounds();
    auto *bg = new plat::RectItem(screen.left(), screen.top(), screen.width(), screen.height());
    plat::setObjectName(bg, QStringLiteral("Scene Background"));
    bg->setFill(options.colour.value_or(plat::rgbF(0.9, 0.9, 0.9)));
    bg->setStroke(options.strokeColor.value_or(plat::rgbF(0.2, 0.2, 0.2)), options.strokeWidth.value_or(0));
    bg->onTouch = [](const plat::TouchEvent &) { return true; };
    return bg;
}

QString newPageHeadingTitle(const QString &title, const QString &page)
{
    const QString current = page.isEmpty() ? plat::director().currentName() : page;
    // The users page is tested by name because its row is not marked as locked. It therefore gets
    // the suffix, but newPageHeading does not turn its bar yellow.
    if (isLockable(current) || current == scenes::kUserOptions)
        return title + cpanel::getTitleSuffix();
    return title;
}

PageHeading *newPageHeading(const QString &title, BackIcon back, const QString &page)
{
    const QString text = newPageHeadingTitle(title, page);
    // The suffix is there exactly while a role edits locks.
    const bool editing = !cpanel::getTitleSuffix().isEmpty();
    const bool yellow = editing && isLockable(page.isEmpty() ? plat::director().currentName() : page);

    const QRectF menu = menuArea();
    const double barHeight = G.pageHeaderBackgroundHeight;
    const double textHeight = G.pageHeaderTextHeight;
    // The parts are created as children of the heading, which itself has no parent until the
    // caller inserts it. With a text height of 12 the icon covers 8 to 20 from the left edge and
    // the label starts at 26.
    auto *heading = new PageHeading;
    heading->background = new plat::RectItem(menu.left(), menu.top(), menu.width(), barHeight, heading);
    heading->background->setStroke(plat::rgbF(0.75, 0.75, 0.75), 1);
    heading->background->setFill(yellow ? plat::rgbF(1, 1, 0) : plat::rgbF(0.8, 0.8, 0.8));

    const double midY = menu.top() + barHeight / 2;
    const double iconX = menu.left() + 14;
    heading->icon = new plat::ImageItem(imagePath("images/cp-icon-settings.png"), textHeight, textHeight, heading);
    heading->icon->setTint(plat::rgbF(0.35, 0.35, 0.35));
    plat::placeAnchored(heading->icon, QPointF(iconX, midY), QPointF(0.5, 0.5));

    heading->label = new plat::TextItem(text, textHeight, heading);
    heading->label->setBold(true);
    heading->label->setColor(yellow ? plat::rgbF(0, 0, 0) : plat::rgbF(0.35, 0.35, 0.35));
    plat::placeAnchored(heading->label, QPointF(iconX + textHeight, midY), QPointF(0, 0.5));

    if (back == BackIcon::Show) {
        // For a bar 20 high the icon is 18 wide and centred 18 from the right edge, which leaves 9
        // free beside it.
        const double side = 0.9 * barHeight;
        heading->back = new plat::ImageItem(imagePath("images/cp-icon-back.png"), side, side, heading);
        heading->back->setTint(QColor(0x00, 0xaa, 0x9f));
        plat::placeAnchored(heading->back, QPointF(menu.left() + menu.width() - side, midY), QPointF(0.5, 0.5));
        heading->back->onTouch = backButtonHandler;
    }
    return heading;
}

QString backTarget(const QString &page, const QString &lastScene)
{
    // The toolbar setup page has a fixed parent and leads to the layout menu. The pegging page has
    // none, and an unknown name has no row, so both give lastScene.
    const scenes::SceneInfo *row = scenes::find(page);
    return row && !row->backParent.isEmpty() ? row->backParent : lastScene;
}

void showToolbarButtons(const QString &screen)
{
    const scenes::SceneInfo *row = scenes::find(screen);
    if (row && row->toolbarSet)
        toolBar::showButtonsFor(*row->toolbarSet);
}

bool backButtonHandler(const plat::TouchEvent &event)
{
    // Earlier phases are swallowed too, so nothing beneath the icon sees part of the touch.
    if (event.phase != plat::TouchEvent::Phase::Ended)
        return true;
    const QString target = backTarget(G.state.thisScene, G.state.lastScene);
    if (target != G.state.lastScene)
        print(QStringLiteral("WARNING: Overridden last scene"));
    // The change may remove the page that holds the icon whose touch is
    // running; it is made once the touch has returned.
    plat::clock().once(0, [target](plat::TimerId) { gotoScene(target); });
    return true;
}

} // namespace sceneMan
