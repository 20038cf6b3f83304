#pragma once

// The program's way to its screens. Every change of screen, every load and
// every removal goes through here, so that the input gate, the scene index
// and the record of the screen shown and left stay right.

#include "globals.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace plat {
class Scene;
} // namespace plat

using SceneEntry = Globals::SceneEntry;

namespace sceneMan {

// Options of a change, all optional: "time" (ms), "effect" and "params" (a
// record handed to the screen).
using SceneOptions = QVariantMap;

enum class Mode { Load, Show };

// Changes to the screen, creating it first when needed. A screen reached
// this way gets the options' "params" (or, without them, the whole options
// record) in its create and show phases.
void gotoScene(const QString &name, const SceneOptions &options = {});
// Creates the screen without showing it; its create phase receives the
// built options record, with the caller's parameters under "params".
void loadScene(const QString &name, const SceneOptions &options = {});
void doScene(const QString &name, const SceneOptions &options, Mode mode);
// The screen's destruction phase runs; its next use creates it anew.
void removeScene(const QString &name, bool recycle = false);
// Removes every indexed screen but the blank screen.
void removeAllScenes(bool recycle = false);
bool checkSceneExists(const QString &name);
// Screens report "DIDSHOW" at the end of their show; that opens the input gate.
void callBack(const QString &sceneName, const QString &message);
void countScenes();

// The scene-list entry of a screen; a screen without one has both flags false.
SceneEntry sceneEntry(const QString &name);

// True when the program has a screen of that name. doScene registers a
// known screen with the platform the first time it is asked for.
bool isKnownScreen(const QString &name);

// The menu area of the settings pages, as the geometry last computed it;
// the visible screen before there is one.
QRectF menuArea();

struct BackgroundOptions {
    std::optional<QColor> colour;      // default grey 0.9
    std::optional<QColor> strokeColor; // default grey 0.2
    std::optional<double> strokeWidth; // default none
};
// A full-screen rectangle over the visible screen that swallows touches. The
// screen inserts it into its own view as its first object.
plat::RectItem *newBackground(BackgroundOptions options = {});

// The heading bar of a settings page, across the menu area.
class PageHeading : public plat::Group {
public:
    plat::RectItem *background = nullptr;
    plat::ImageItem *icon = nullptr;
    plat::TextItem *label = nullptr;
    plat::ImageItem *back = nullptr; // absent without the back icon
};
// `page` is the screen the heading is for; empty: the screen shown now. A
// screen that builds its heading before it is shown names itself.
enum class BackIcon { Show, Hide };
PageHeading *newPageHeading(const QString &title, BackIcon back = BackIcon::Show, const QString &page = {});
// Only the title text, with the suffix of the unlocked role where it applies.
QString newPageHeadingTitle(const QString &title, const QString &page = {});

// The back icon's touch listener: on "ended" goes to the last screen, or to
// the fixed parent of the page shown.
bool backButtonHandler(const plat::TouchEvent &event);
// Where the back icon of `page` leads when the last screen was `lastScene`.
QString backTarget(const QString &page, const QString &lastScene);

// Shows and hides the toolbar buttons that belong to the screen; a screen
// without a set of its own leaves them as they are.
void showToolbarButtons(const QString &screen);

} // namespace sceneMan
