/*
 * Turns a page's button records into drawn items. createMenuButtons registers the lock slots, asks
 * panelLayout for bands and centres, draws the bands and headers, and has doButton build each
 * button around its own origin before moving it to its centre. Lock state is read when a button is
 * drawn and copied into the DrawnButton, where checkLockedAccess later finds it. Touches on the
 * square or the label travel through forwardTo to the record's handler.
 */
#include "modules/controlPanel/state.h"

#include "modules/flib.h"
#include "modules/logging.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "scenes/sceneManager.h"

#include <cmath>

namespace cpanel {

namespace {

constexpr double kCell = 36;
constexpr double kSquare = kCell - 1;
constexpr double kIcon = kCell - 2 * 6;
constexpr double kLabelWidth = 1.45 * kCell;
constexpr double kLabelTop = kSquare / 2 + 1;
constexpr double kLabelSize = 6;
constexpr double kHeaderSize = 36 * 0.25;
constexpr int kButtonsPerRow = 7;
constexpr int kAnyRole = 999;

// Halves go up: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
double roundHalfUp(double v)
{
    return std::floor(v + 0.5);
}

// A missing string and one that convertHexToRGB rejects both end in the fallback, so a malformed
// colour still leaves a drawable button.
QColor hexColour(const std::optional<QString> &hex, const QColor &fallback)
{
    if (!hex)
        return fallback;
    const std::optional<Rgb> rgb = fLib::convertHexToRGB(*hex);
    return rgb ? rgb->color() : fallback;
}

QString imagePath(const QString &file)
{
    return plat::pathFor(QStringLiteral("images/") + file, plat::Dir::Resources);
}

// Hands every touch of a part of the button to the button's handler, with
// the button as the target. The end of a touch reaches the handler once the
// touch has returned: the handler may then remove the page, and the button
// with it.
plat::TouchHandler forwardTo(DrawnButton *button, plat::TouchHandler handler)
{
    // Turns null when the button is destroyed. An ended touch still waiting on the timer is then
    // dropped.
    QPointer<DrawnButton> guard(button);
    return [guard, handler](const plat::TouchEvent &e) {
        if (!guard || !handler)
            return false;
        plat::TouchEvent ev = e;
        ev.target = guard.data();
        if (ev.phase != plat::TouchEvent::Phase::Ended)
            return handler(ev);
        plat::clock().once(0, [guard, handler, ev](plat::TimerId) mutable {
            if (!guard)
                return;
            ev.target = guard.data();
            handler(ev);
        });
        return true;
    };
}

// A score of 999 gets no padlock. In lock edit mode every other button with a slot gets an
// EditPadlock, white while unlocked, so that a lock can be added as well as removed. Outside it
// only locked buttons get one: with a role of score 5 unlocked, a lock of 5 shows the open padlock
// and a lock of 9 the closed one.
void drawPadlock(DrawnButton *drawn, const MenuButton &record, bool locked, int score)
{
    if (score == kAnyRole)
        return;
    const QColor tint = locked ? lockTint(score) : QColor(Qt::white);
    if (currentRoleIsEditing()) {
        if (!record.lockID)
            return;
        auto *padlock = new EditPadlock(imagePath(QStringLiteral("padlock-locked.png")), 0.85 * kIcon * 1.25,
                                        0.75 * kIcon * 1.25, drawn);
        padlock->lockID = *record.lockID;
        padlock->buttonName = record.name;
        padlock->setTint(tint);
        padlock->setOpacity(0.75);
        plat::placeAnchored(padlock, QPointF(0.55 * kSquare, -0.55 * kSquare), QPointF(0.5, 0.5));
        padlock->onTouch = lockEditHandler;
        plat::setObjectName(padlock, QStringLiteral("Edit Padlock ") + record.name);
        drawn->lockImg = padlock;
        return;
    }
    if (!locked)
        return;
    const std::optional<int> unlocked = currentRoleScoreUnlocked();
    const bool open = unlocked && *unlocked >= score;
    auto *padlock = new plat::ImageItem(
        imagePath(open ? QStringLiteral("padlock-unlocked.png") : QStringLiteral("padlock-locked.png")), 0.85 * kIcon,
        0.75 * kIcon, drawn);
    padlock->setTint(tint);
    plat::placeAnchored(padlock, QPointF(0.45 * kSquare, -0.45 * kSquare), QPointF(0.5, 0.5));
    plat::setObjectName(padlock, (open ? QStringLiteral("Open Padlock ") : QStringLiteral("Padlock ")) + record.name);
    drawn->lockImg = padlock;
}

} // namespace

PanelLayout panelLayout(const std::vector<MenuSection> &sections)
{
    PanelLayout layout;
    const double headerHeight = G.pageHeaderBackgroundHeight;
    // Counting at least four sections keeps short pages from stretching their bands: with 400
    // units below the page header, a single section still gets a band of 100.
    const double n = std::max<double>(double(sections.size()), 4);
    layout.bandHeight = roundHalfUp((G.menuHeight - headerHeight) / n);
    // A menu width of 490 gives a step of 40, which puts the seven centres of a row from 40 to 400
    // (step + 6 * 1.5 * step) past the left edge, unless lower bands cap the step.
    layout.step = std::min(roundHalfUp(G.menuWidth / 12.25), layout.bandHeight);
    layout.margin = roundHalfUp(layout.step * 0.25);

    double top = G.menuTop + headerHeight;
    for (size_t s = 0; s < sections.size(); ++s) {
        const std::vector<MenuButton> &menu = sections[s].menu;
        // Rounds up: 7 buttons make one row and 8 make two, while an empty section still takes one
        // band.
        const int rows = std::max<int>(1, int((menu.size() + kButtonsPerRow - 1) / kButtonsPerRow));
        std::vector<QPointF> centres;
        for (int row = 0; row < rows; ++row) {
            layout.bands.push_back({QRectF(G.menuLeft, top, G.menuWidth, layout.bandHeight), int(s), row == 0});
            for (int k = 0; k < kButtonsPerRow && size_t(row * kButtonsPerRow + k) < menu.size(); ++k)
                centres.emplace_back(G.menuLeft + layout.step + k * 1.5 * layout.step, top + layout.bandHeight / 2);
            top += layout.bandHeight;
        }
        // Added for an empty section too, since createMenuButtons looks centres up by section
        // index.
        layout.centres.push_back(std::move(centres));
    }
    return layout;
}

plat::TextItem *doHeader(const std::optional<MenuSectionHeader> &header)
{
    if (!header)
        return nullptr;
    const QString shown = header->label.value_or(header->name);
    if (shown.isEmpty())
        return nullptr;
    auto *text = new plat::TextItem(shown, kHeaderSize);
    text->setBold(true);
    text->setColor(plat::rgbF(0.35, 0.35, 0.35));
    return text;
}

DrawnButton *doButton(const MenuButton &record)
{
    auto *drawn = new DrawnButton;
    drawn->id = record.name;
    drawn->name = record.name;
    drawn->scene = record.scene;
    plat::setObjectName(drawn, QStringLiteral("Panel Button ") + record.name);

    auto *square = new plat::RectItem(-kSquare / 2, -kSquare / 2, kSquare, kSquare, drawn);
    square->setCornerRadius(3);
    square->setFill(hexColour(record.colour, plat::rgbF(0.8, 0.8, 0.8)));
    if (record.image) {
        auto *icon = new plat::ImageItem(imagePath(*record.image), kIcon, kIcon, drawn);
        icon->setTint(hexColour(record.iconColour, QColor(Qt::white)));
        plat::placeAnchored(icon, QPointF(0, 0), QPointF(0.5, 0.5));
    }
    auto *label = new plat::TextItem(record.label.value_or(record.name), kLabelSize, drawn);
    label->setWrapWidth(kLabelWidth);
    label->setAlign(plat::TextItem::Align::Center);
    label->setColor(hexColour(record.labelColour, plat::rgbF(0.35, 0.35, 0.35)));
    label->setPos(-kLabelWidth / 2, kLabelTop);

    // With settingsLocksActive off the result is dropped: the button stays unlocked, shows no
    // padlock, and checkLockedAccess lets it through.
    auto [locked, score] = isButtonLocked(record);
    if (!G.dev.settingsLocksActive)
        locked = false;
    if (locked) {
        drawn->locked = true;
        drawn->lockScore = score;
        drawn->lockID = record.lockID.value_or(QString());
    }
    if (G.dev.settingsLocksActive)
        drawPadlock(drawn, record, locked, score);

    square->onTouch = forwardTo(drawn, record.handler);
    label->onTouch = forwardTo(drawn, record.handler);
    return drawn;
}

plat::Group *createMenuButtons(std::vector<MenuSection> &sections)
{
    // Has to come before doButton: isButtonLocked reads a slot absent from the table as unlocked,
    // so a new button with a default of 999 would otherwise be drawn open.
    checkUpdateLocks(sections);
    const PanelLayout layout = panelLayout(sections);
    auto *group = new plat::Group;
    plat::setObjectName(group, QStringLiteral("Panel Buttons"));
    for (const PanelLayout::Band &band : layout.bands) {
        auto *rect = new plat::RectItem(band.rect.x(), band.rect.y(), band.rect.width(), band.rect.height(), group);
        // The shade follows the section, not the row, so the rows of a long section look like one
        // band.
        const double grey = band.section % 2 == 0 ? 0.95 : 0.85;
        rect->setFill(plat::rgbF(grey, grey, grey, 0.5));
        rect->setStroke(plat::rgbF(0.55, 0.55, 0.55, 0.5), 1);
        if (!band.firstRowOfSection)
            continue;
        if (plat::TextItem *header = doHeader(sections[size_t(band.section)].header)) {
            header->setParentItem(group);
            plat::placeAnchored(header, QPointF(G.menuLeft + layout.margin, band.rect.top() + layout.margin),
                                QPointF(0, 1));
        }
    }
    // Added after the bands, because Qt paints later siblings on top.
    for (size_t s = 0; s < sections.size(); ++s) {
        for (size_t b = 0; b < sections[s].menu.size(); ++b) {
            DrawnButton *drawn = doButton(sections[s].menu[b]);
            drawn->setParentItem(group);
            drawn->setPos(layout.centres[s][b]);
        }
    }
    return group;
}

bool genericButtonHandler(const plat::TouchEvent &event)
{
    if (event.phase != plat::TouchEvent::Phase::Ended)
        return true;
    QGraphicsObject *object = event.target ? event.target->toGraphicsObject() : nullptr;
    const auto *button = qobject_cast<const DrawnButton *>(object);
    if (!button)
        return true;
    const QString pressed = QStringLiteral("CONTROL PANEL '") + button->name + QStringLiteral("' Button was pressed");
    // Tested before the lock, so that no pass code is asked for a page that cannot open.
    if (button->scene && !sceneMan::isKnownScreen(*button->scene)) {
        lprint(pressed + QStringLiteral("; its page ") + *button->scene + QStringLiteral(" is not in this build yet"));
        return true;
    }
    lprint(pressed);
    // Copied because the action may run after the pass code dialog, when the button may be gone.
    const std::optional<QString> scene = button->scene;
    checkLockedAccess(button, [scene] {
        if (scene)
            sceneMan::gotoScene(*scene);
    });
    return true;
}

} // namespace cpanel
