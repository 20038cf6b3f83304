/*
 * Builds and runs the key-assignment page: option menus on the left, the scrolling key list on the
 * right, a message line above and below. A control that changes the set-up stores its setting, has
 * the layout flags applied, saves table and settings and gets the page content built anew. A
 * tapped row starts a wait in the key listener, whose next key comes back through
 * setKeyAssignment. All of this shares one Page record, which init sets up before anything is
 * drawn and leaveAssignPage clears, scheduling a rebuild of the screens after a change.
 */
#include "modules/inputDevice.h"

#include "app/reinit.h"
#include "globals.h"
#include "modules/flib.h"
#include "modules/inputDevice/state.h"
#include "modules/language.h"
#include "modules/logging.h"
#include "modules/menuConfigs.h"
#include "modules/themes.h"
#include "modules/toolbar/items.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "scenes/sceneRegistry.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <tuple>
#include <utility>

namespace inputDevices {

namespace {

using Page = Globals::InputDeviceState::AssignPage;

constexpr double kButtonWidth = 80;
constexpr double kButtonHeight = 30;
constexpr double kRowStep = 1.5 * kButtonHeight;
constexpr double kKeyButtonX = 1.5 * kButtonWidth; // from the action button's left edge
constexpr double kListWidth = 228;
// The narrowest column in which an option menu still reads well.
constexpr double kNarrowestColumn = 90;
constexpr double kAssignSize = 14;
constexpr double kActionSize = 18;
constexpr int kReInitDelayMs = 1000;

Page &page()
{
    return moduleState().page;
}

bool pageShown()
{
    return plat::director().currentName() == scenes::kDeviceAssign;
}

// Something the page is rebuilt from while one of its controls runs its
// touch handler: it disappears now and is deleted once the touch returned.
void retire(QGraphicsObject *item)
{
    if (!item)
        return;
    item->setVisible(false);
    item->deleteLater();
}

QRectF menuArea()
{
    return QRectF(G.menuLeft, G.menuTop, G.menuWidth, G.menuHeight);
}

// The band between the assign line and the action line.
QRectF bodyArea()
{
    const QRectF menu = menuArea();
    // The message lines get 28 below the page header and 54 above the menu's lower edge. On a very
    // low screen the height stops at 0 instead of going negative.
    const double top = menu.top() + G.pageHeaderBackgroundHeight + 2 * kAssignSize;
    const double bottom = menu.bottom() - 2.5 * 1.2 * kActionSize;
    return QRectF(menu.left(), top, menu.width(), std::max(0.0, bottom - top));
}

// The key list at the right of the band, the options to its left.
QRectF listArea()
{
    const QRectF body = bodyArea();
    // A body 480 wide gives the list its full 228; one 200 wide gives it 180, which keeps 10 free
    // at either side.
    const double width = std::min(kListWidth, std::max(0.0, body.width() - 20));
    return QRectF(body.right() - 10 - width, body.top(), width, body.height());
}

QRectF optionsArea()
{
    const QRectF body = bodyArea();
    return QRectF(body.left(), body.top(), std::max(0.0, listArea().left() - 10 - body.left()), body.height());
}

QString rowActionLabel(const InputAssignment &row)
{
    // A NUM row shows the number it enters, since the action's name would be the same on all such
    // rows. A number without an action gives an empty label.
    if (row.assign == int(InputAction::Num) && row.value)
        return QString::number(*row.value);
    const InputActionEntry *action = inputAction(row.assign);
    return action ? action->label() : QString();
}

plat::TextItem *messageLine(const QString &text, double size, const QColor &colour, double centreY)
{
    const Page &p = page();
    // The line hangs on the page group, not the inner group, so retiring the inner group does not
    // take it along; rePopulateScrollview retires both lines itself.
    auto *line = new plat::TextItem(text, size, p.pageGroup.data());
    line->setBold(true);
    line->setColor(colour);
    const double width = 0.8 * G.menuWidth;
    line->setWrapWidth(width);
    line->setAlign(plat::TextItem::Align::Center);
    // The wrap width has to be set before this, because the wrapped height decides where the line
    // is centred.
    line->setPos(G.menuLeft + (G.menuWidth - width) / 2, centreY - line->height() / 2);
    plat::toFront(line);
    return line;
}

plat::TextItem *newAssignLine(const QString &text)
{
    const double centre = G.menuTop + G.pageHeaderBackgroundHeight + kAssignSize;
    return messageLine(text, kAssignSize, themes::themeColour(2), centre);
}

plat::TextItem *newActionLine(const QString &text)
{
    const double centre = G.menuTop + G.menuHeight - 1.5 * 1.2 * kActionSize;
    return messageLine(text, kActionSize, plat::rgbF(1, 0, 0), centre);
}

// The file holds the version that wrote it and the key table in row order.
QJsonObject inputFile()
{
    QJsonArray rows;
    for (const InputAssignment &row : inputAssignments()) {
        QJsonObject o{{QStringLiteral("key"), row.key}, {QStringLiteral("assign"), row.assign}};
        // The value is written for NUM rows only, so a number left on another kind of row does not
        // reach the file.
        if (row.assign == int(InputAction::Num) && row.value)
            o.insert(QStringLiteral("value"), *row.value);
        rows.append(o);
    }
    return QJsonObject{{QStringLiteral("savedAppVersion"), G.appVersion}, {QStringLiteral("inputAssignments"), rows}};
}

void writeInputFile()
{
    const QString name = G.inputConfigFile;
    lprint(QStringLiteral("Saving Input Device Config to file ") + name);
    if (!plat::saveTable(inputFile(), name, plat::Dir::Documents))
        lprint(logging::tag(kModule, QStringLiteral("saveInputAssignments")) + QStringLiteral("ERROR: could not write ") +
               name);
}

plat::kit::Button *rowButton(const QString &label, QGraphicsItem *parent)
{
    plat::kit::ButtonLook look;
    look.fill = plat::rgbF(0.3, 0.3, 0.3);
    look.fillOver = plat::rgbF(0.5, 0.5, 0.5);
    look.stroke = plat::rgbF(1, 1, 1);
    look.strokeOver = look.stroke;
    look.strokeWidth = 1;
    look.cornerRadius = 5;
    look.label = plat::rgbF(1, 1, 1);
    look.labelOver = look.label;
    look.fontSize = 8;
    return new plat::kit::Button(label, kButtonWidth, kButtonHeight, look, parent);
}

} // namespace

plat::Group *init()
{
    lprint(QStringLiteral("Initialising Input Device Setup..."));
    loadConfig();
    Page &p = page();
    // The record is emptied first so that an old waiting row or changed flag does not carry over.
    // The group must then exist before the layout call below, because rePopulateScrollview does
    // nothing without it.
    p = Page{};
    p.pageGroup = new plat::Group;
    setEchoLine([](const QString &echo) { doActionMessage(echo); });
    checkSetBeKayDefaults(SaveInput::No);
    lprint(QStringLiteral("Done Initialising Input Device Setup..."));
    return p.pageGroup.data();
}

plat::Group *checkSetBeKayDefaults(SaveInput save)
{
    // The vertical flag wins when both are on; with neither, the table stays as it was loaded or
    // assigned row by row.
    if (G.config.boolean(QStringLiteral("bumpBarOrientation")))
        setBekayVertical();
    else if (G.config.boolean(QStringLiteral("bumpBarDefaults")))
        setBekayDefaults();
    // Saving waits until the layout is chosen, so that the file holds the table now in force.
    if (save == SaveInput::Yes)
        saveInputAssignments();
    rePopulateScrollview();
    return page().inner.data();
}

void rePopulateScrollview()
{
    Page &p = page();
    if (!p.pageGroup)
        return;
    // A wait for a key belongs to a row of the list that goes now.
    if (p.waitingRow)
        waitForKey({});
    p.waitingRow = 0;
    retire(p.assignLine.data());
    retire(p.actionLine.data());
    retire(p.inner.data());
    p.rowButtons.clear();
    // The new inner group must exist before the two builders run, since both hang their views on
    // it.
    p.inner = new plat::Group(p.pageGroup.data());
    doBeKayThreeStuff();
    createScrollview();
    p.actionLine = newActionLine(language::text(108));
    p.assignLine = newAssignLine(language::text(107));
}

namespace {

// The two option menus of the page, their descriptions `width` wide.
std::pair<std::vector<menus::OptionItem>, std::vector<menus::OptionItem>> optionMenus(double width)
{
    using menus::OptionItem;
    const QColor red = plat::rgbF(1, 0, 0);
    std::vector<OptionItem> first = {
        OptionItem::description(language::text(286)).textWidth(width).textColour(red),
        OptionItem::description(language::text(235)).textWidth(width),
        OptionItem::button(QStringLiteral("Set to Defaults"), bekayDefaults2, QStringLiteral("bumpBarDefaults"))
            .labelled(language::text(236)),
    };
    std::vector<OptionItem> second = {
        OptionItem::description(language::text(285)).textWidth(width),
        OptionItem::onOff(QStringLiteral("Set to Vertical?"), QStringLiteral("bumpBarOrientation"))
            .labelled(language::text(237))
            .onSwitch(bekayVertical),
        OptionItem::onOff(QStringLiteral("Numeric Mode"), QStringLiteral("bumpBarDirectNumberEntry"))
            .labelled(language::text(308))
            .onSwitch(numericModeHandler),
    };
    return {std::move(first), std::move(second)};
}

constexpr double kDescriptionWidth = 140;

} // namespace

void doBeKayThreeStuff()
{
    Page &p = page();
    const QRectF area = optionsArea();
    auto *column = new plat::kit::ScrollView(area.width(), area.height(), p.inner.data());
    column->setPos(area.topLeft());
    column->setScrollsHorizontally(false);
    column->setBackgroundVisible(false);
    plat::setObjectName(column, QStringLiteral("Bump Bar Options"));

    // One menu above the other where they fit; else side by side where the
    // area is wide enough for two columns; else one above the other in the
    // area, which then scrolls.
    auto build = [&](double columnWidth) {
        // The text stays 10 narrower than its column and at most 140 wide: a column of 170 gives
        // 140, one of 90 gives 80.
        auto [first, second] = optionMenus(std::min(kDescriptionWidth, columnWidth - 10));
        menus::OptionView *menu1 = menus::createOptionMenu(std::move(first), false, true);
        menus::OptionView *menu2 = menus::createOptionMenu(std::move(second), false, true);
        menu1->setParentItem(column->content());
        menu2->setParentItem(column->content());
        return std::pair(menu1, menu2);
    };
    auto [menu1, menu2] = build(area.width());
    // When stacked, the second menu is pulled up by 20 over the end of the first, so the same 20
    // comes off here: heights of 200 and 150 need 330.
    const bool fits = menu1->contentHeight() - 20 + menu2->contentHeight() <= area.height();
    // An area 400 wide gives columns of 170; one 170 wide gives 85, below the narrowest column, so
    // the menus stay stacked.
    const double columnWidth = std::min(area.width() / 2, kDescriptionWidth + 30);
    if (!fits && columnWidth >= kNarrowestColumn) {
        // These menus were made a moment ago and no touch handler of theirs is running, so they
        // are deleted directly instead of retired. They are built again because the descriptions
        // wrap differently in the narrower column.
        delete menu1;
        delete menu2;
        std::tie(menu1, menu2) = build(columnWidth);
        menu2->setPos(columnWidth, 0);
    } else {
        menu2->setPos(0, menu1->contentHeight() - 20);
    }
    column->remeasure();
    plat::toBack(column);
}

void createScrollview()
{
    Page &p = page();
    const QRectF area = listArea();
    auto *list = new plat::kit::ScrollView(area.width(), area.height(), p.inner.data());
    list->setPos(area.topLeft());
    list->setScrollsHorizontally(false);
    list->setBackgroundColor(plat::rgbF(0.85, 0.85, 0.85));
    list->setBackgroundVisible(true);
    plat::setObjectName(list, QStringLiteral("Key Assignments"));
    // doActionButtons finds the list through the page record, so it has to be stored before that
    // call. Remeasuring waits until the rows are in.
    p.list = list;
    doActionButtons();
    list->remeasure();
}

void doActionButtons()
{
    Page &p = page();
    plat::kit::ScrollView *list = p.list.data();
    if (!list)
        return;
    const double rowWidth = kKeyButtonX + kButtonWidth + 20;
    // rowWidth is 120 + 80 + 20 = 220, so in a view 228 wide the buttons start at 14 and the band
    // runs from 8 to 220, with 8 free on both sides.
    const double x = std::max(0.0, (list->viewWidth() - rowWidth) / 2) + 10;
    const KeyTable &table = inputAssignments();
    p.rowButtons.clear();
    for (int i = 0; i < int(table.size()); ++i) {
        // Rows count from 1 because a waitingRow of 0 means that none waits. The release handlers
        // capture this number and not the table entry, since the table may have been replaced by
        // the time of the tap.
        const int row = i + 1;
        const double top = 6 + i * kRowStep;
        auto *band = new plat::RectItem(x - 6, top - 3, rowWidth - 8, kButtonHeight + 6, list->content());
        band->setFill(plat::rgbF(1, 1, 1, 0.5));
        band->setStroke(QColor(Qt::transparent), 0);
        band->setCornerRadius(4);
        plat::kit::Button *action = rowButton(rowActionLabel(table[size_t(i)]), list->content());
        action->setPos(x, top);
        action->setId(QStringLiteral("ACTION"));
        action->setProperty("row", row);
        action->onRelease = [row](const plat::kit::ButtonEvent &) { handleButtonEvent(row, RowButton::Action); };
        plat::kit::Button *key = rowButton(table[size_t(i)].key, list->content());
        key->setPos(x + kKeyButtonX, top);
        key->setId(QStringLiteral("KEY"));
        key->setProperty("row", row);
        key->onRelease = [row](const plat::kit::ButtonEvent &) { handleButtonEvent(row, RowButton::Key); };
        p.rowButtons.push_back({action, key});
    }
}

// Both buttons of a row start the same wait, so the second argument is not used. A row outside the
// list is ignored before any state changes.
void handleButtonEvent(int row, RowButton)
{
    Page &p = page();
    if (row < 1 || row > int(p.rowButtons.size()))
        return;
    p.waitingRow = row;
    waitForKey([](const QString &key) { setKeyAssignment(key); });
    const Page::RowButtons &buttons = p.rowButtons[size_t(row - 1)];
    const QString label = buttons.action ? buttons.action->label() : QString();
    doAssignMessage(language::text(109) + QStringLiteral(" '") + label + QLatin1Char('\''));
    // The marks stay until setKeyAssignment writes the new key or the list is rebuilt.
    if (buttons.key)
        buttons.key->setLabel(QStringLiteral("???"));
}

void setKeyAssignment(const QString &key)
{
    Page &p = page();
    // Taking the row and resetting it in one step leaves no row waiting, even when the range check
    // below returns early.
    const int row = std::exchange(p.waitingRow, 0);
    KeyTable table = inputAssignments();
    if (row < 1 || row > int(table.size()))
        return;
    table[size_t(row - 1)].key = key;
    setInputAssignments(std::move(table));
    if (row <= int(p.rowButtons.size()) && p.rowButtons[size_t(row - 1)].key)
        p.rowButtons[size_t(row - 1)].key->setLabel(key);
    doAssignMessage(language::text(107));

    const QString defaults = QStringLiteral("bumpBarDefaults");
    const QString vertical = QStringLiteral("bumpBarOrientation");
    const bool layoutWasOn = G.config.boolean(defaults) || G.config.boolean(vertical);
    // Both flags must go off: with one still set, the next checkSetBeKayDefaults would put a
    // built-in layout back over this key.
    G.config.set(defaults, false);
    G.config.set(vertical, false);
    // With both flags already off the settings have not changed, so only the key table is written
    // and setupChanged keeps its value.
    if (layoutWasOn) {
        fLib::saveConfig();
        p.setupChanged = true;
    }
    writeInputFile();
}

// Keys can be released on other screens too, so nothing is drawn unless the page is shown. If the
// line is gone but the page group exists, a new line is made with the text.
void doAssignMessage(const QString &text)
{
    if (!pageShown())
        return;
    Page &p = page();
    if (p.assignLine)
        p.assignLine->setText(text);
    else if (p.pageGroup)
        p.assignLine = newAssignLine(text);
}

void doActionMessage(const QString &text)
{
    if (!pageShown())
        return;
    Page &p = page();
    if (p.actionLine)
        p.actionLine->setText(text);
    else if (p.pageGroup)
        p.actionLine = newActionLine(text);
}

void saveInputAssignments()
{
    writeInputFile();
    fLib::saveConfig();
}

namespace {

// Each control of the page changes the set-up: the layout flags are applied
// again, the table and the settings saved and the page rebuilt.
bool setUpChanged(const QString &key, bool value)
{
    // The value has to be stored first, because the layout flags are read again below. The changed
    // flag outlasts the rebuild, which replaces the inner group but keeps the page record.
    G.config.set(key, value);
    page().setupChanged = true;
    checkSetBeKayDefaults(SaveInput::Yes);
    return true;
}

} // namespace

bool bekayDefaults2(const menus::ButtonPress &press)
{
    // Other phases change nothing, so the page is rebuilt once for a press, when it ends.
    if (press.phase != plat::TouchEvent::Phase::Ended)
        return true;
    lprint(QStringLiteral("'Set to Defaults' Button was pressed"));
    return setUpChanged(QStringLiteral("bumpBarDefaults"), true);
}

bool bekayVertical(const menus::SwitchRelease &release)
{
    return setUpChanged(QStringLiteral("bumpBarOrientation"), release.isOn);
}

bool numericModeHandler(const menus::SwitchRelease &release)
{
    return setUpChanged(QStringLiteral("bumpBarDirectNumberEntry"), release.isOn);
}

int waitingRow()
{
    // The stored row counts only while the listener still waits for a key.
    return waitingForKey() ? page().waitingRow : 0;
}

QString actionButtonLabel(int row)
{
    const Page &p = page();
    if (row < 1 || row > int(p.rowButtons.size()) || !p.rowButtons[size_t(row - 1)].action)
        return QString();
    return p.rowButtons[size_t(row - 1)].action->label();
}

QString keyButtonLabel(int row)
{
    const Page &p = page();
    if (row < 1 || row > int(p.rowButtons.size()) || !p.rowButtons[size_t(row - 1)].key)
        return QString();
    return p.rowButtons[size_t(row - 1)].key->label();
}

QString assignLine()
{
    return page().assignLine ? page().assignLine->text() : QString();
}

QString actionLine()
{
    return page().actionLine ? page().actionLine->text() : QString();
}

bool setupChangedOnPage()
{
    return page().setupChanged;
}

void leaveAssignPage()
{
    Page &p = page();
    // The wait and the echo both call back into this page, so they are ended before its record is
    // cleared.
    if (p.waitingRow)
        waitForKey({});
    setEchoLine({});
    // Copied out because the reset below clears it; a second call then finds no change and
    // schedules nothing.
    const bool changed = p.setupChanged;
    p = Page{};
    if (!changed)
        return;
    lprint(QStringLiteral("The bump bar set-up was changed: every order is deleted and the screens are rebuilt"));
    // The delayed step captures nothing from the page, whose record is already empty when it runs.
    plat::clock().once(kReInitDelayMs, [](plat::TimerId) {
        ReInitRequest request;
        request.callingFrom = QStringLiteral("deviceAssign");
        request.scene = scenes::kNewSetup;
        request.deleteOrders = true;
        reInit(request);
    });
}

} // namespace inputDevices
