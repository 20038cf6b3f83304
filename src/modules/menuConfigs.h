#pragma once

// The option-menu builder of the settings pages. A page describes its rows
// as a list of OptionItem records and hands it to createOptionMenu, which
// draws a caption and a control per row and binds each control to its key
// of `config`: a control writes its key the moment the user changes it. The
// page saves the settings file when it is left; the text entry saves at
// once. A column of large buttons comes from a list of MenuEntry records
// through createMenu.
//
//   std::vector<menus::OptionItem> items = {
//       menus::OptionItem::heading(QStringLiteral("Clock")),
//       menus::OptionItem::slider(QStringLiteral("Clock Text Size"), QStringLiteral("clockSize")),
//       menus::OptionItem::onOff(QStringLiteral("Show AM/PM"), QStringLiteral("clockSuffix"))
//           .inGroup(QStringLiteral("clockOptions")),
//       menus::OptionItem::textInput(QStringLiteral("Peg Timer MAX Value"), QStringLiteral("pegtimerStartValue")),
//   };
//   menus::OptionView *view = menus::createOptionMenu(items);
//   view->setParentItem(page);
//
// A row's caption is its `label` when it has one, else its `name`; pages
// give the language text as the label and the English text as the name,
// which log lines and ids use.

#include "modules/settingsActions.h"
#include "platform/display.h"
#include "platform/kit/controls.h"

#include <QColor>
#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace plat::kit {
class Button;
class ScrollView;
} // namespace plat::kit

namespace menus {

// The module's name in its trace lines.
extern const QString kModule; // "menu-configs"

class OptionRow;
class OptionView;

// -- what a page's own handler is told --

struct StepperPress {
    plat::kit::StepperPhase phase = plat::kit::StepperPhase::Increment;
    plat::kit::Stepper *stepper = nullptr; // its value, minimum and maximum
    OptionRow *row = nullptr;              // its field and value text
};
struct SwitchRelease {
    bool isOn = false; // the state after the release
    plat::kit::OnOffSwitch *toggle = nullptr;
    OptionRow *row = nullptr;
};
struct SegmentPress {
    int segmentNumber = 0; // from 1
    QString segmentLabel;
    plat::kit::SegmentedControl *control = nullptr;
    OptionRow *row = nullptr;
};

// Each returns true when it handled the touch. A handler may rebuild the
// page that holds its control: the control is then deleted after the
// handler has returned, never during it.
using StepperHandler = std::function<bool(const StepperPress &)>;
using SwitchHandler = std::function<bool(const SwitchRelease &)>;
using SegmentHandler = std::function<bool(const SegmentPress &)>;
// Buttons tell every phase of a touch; `id` is the button's label and
// `field` the item's key.
using ButtonHandler = std::function<bool(const ButtonPress &)>;

// A stock segment handler: the row's key takes the pressed segment's number.
bool storeSegmentNumber(const SegmentPress &press);

// The title steppers of the ticket header page, each for its own setting
// ("ticketTitleTypeNo", "fallBackTicketTitleTypeNo"): a step stores the
// stepper's value under the row's key at once; every press, one at either
// bound too, shows the label of that title type as the value text.
bool ticketTitleHandler(const StepperPress &press);
bool fallbackTicketTitleHandler(const StepperPress &press);
// The label of a ticket title type in the language in force; "" for a
// number that names none.
QString ticketTitleLabel(int type);

// -- the rows --

// What a text input's keyboard leaves out.
struct KeyboardParams {
    bool suppressChangeKeyboard = false; // no change-layout key
    bool suppressSpaceKey = false;       // no space key on the number pad
};

// One row of an option page. The makers below give each kind in one line;
// the refiners after them add what sets a row apart.
struct OptionItem {
    // "heading", "description", "seperator", "stepper", "switch", "slider",
    // "segmented", "button" or "textInput"; anything else gives a caption
    // with no control.
    QString widgetType;
    QString name;                 // English; the caption when there is no label
    std::optional<QString> label; // the language text shown instead of the name
    bool title = true;            // false: an empty caption
    QString field;                // the key of `config` the control shows and writes
    // Steppers and sliders: the range. Unset: the setting's own bounds.
    std::optional<double> min;
    std::optional<double> max;
    // Steppers: the value text shows this text of the value instead of the
    // number (the label of a choice list's entry).
    std::function<QString(int value)> labelfield;
    // The page's own reaction, used instead of the builder's: the one that
    // fits the kind. A segmented control and a button act only through it.
    StepperHandler stepperHandler;
    SwitchHandler switchHandler;
    SegmentHandler segmentHandler;
    ButtonHandler buttonHandler;
    QStringList segments; // left to right
    // Switches: the value texts for on and off, shown with hasValueText.
    QString on;
    QString off;
    bool hasValueText = false;
    // Switches of one list with equal group names: at most one is on.
    QString switchGroup;
    // Text inputs: "numbers" (the default) or "smallLetters" (with the row
    // of digits); the keyboard's switches; a password is masked and its
    // stored value never shown.
    QString keyboardMode = QStringLiteral("numbers");
    KeyboardParams keyboardParams;
    bool isPassword = false;
    // Descriptions: text colour (black at alpha 0.5 when unset), width
    // (the menu width less 30 when unset) and size (0.8 of a caption's
    // when unset).
    std::optional<QColor> colour;
    std::optional<double> width;
    std::optional<double> fontSize;

    static OptionItem heading(const QString &name);
    static OptionItem description(const QString &text);
    static OptionItem separator();
    static OptionItem stepper(const QString &name, const QString &field);
    static OptionItem onOff(const QString &name, const QString &field);
    static OptionItem slider(const QString &name, const QString &field);
    static OptionItem segmented(const QString &name, const QString &field, const QStringList &segments,
                                SegmentHandler handler = storeSegmentNumber);
    static OptionItem button(const QString &name, ButtonHandler handler, const QString &field = {});
    static OptionItem textInput(const QString &name, const QString &field);

    OptionItem &labelled(const QString &text);
    OptionItem &noCaption();
    OptionItem &bounds(double lowest, double highest);
    OptionItem &labels(std::function<QString(int value)> textOf);
    OptionItem &valueTexts(const QString &onText, const QString &offText);
    // The value texts "ON" and "OFF" of the language table.
    OptionItem &onOffTexts();
    OptionItem &inGroup(const QString &group);
    OptionItem &keyboard(const QString &mode, KeyboardParams params = {});
    OptionItem &password();
    OptionItem &textColour(const QColor &c);
    OptionItem &textWidth(double w);
    OptionItem &textSize(double size);
    OptionItem &onStep(StepperHandler handler);
    OptionItem &onSwitch(SwitchHandler handler);

    // The caption text: "" without a title, else the label, else the name.
    QString caption() const;
};

// The label of entry `value` (from 1) of a choice list; "" outside it.
template <class Entries>
QString labelOf(const Entries &list, int value)
{
    return value >= 1 && value <= int(list.size()) ? list[size_t(value - 1)].label : QString();
}

// One built row: a group holding the row's control and value text, tagged
// with its kind ("heading", "description", "separator", "switch", "slider",
// "textinput"; steppers, segmented controls and buttons carry no tag).
class OptionRow : public plat::Group {
    Q_OBJECT
public:
    using plat::Group::Group;
    QString field;
    int itemIndex = -1;                       // position of its item in the view's list
    QPointer<plat::TextItem> caption;         // in the content, beside the row
    QGraphicsItem *control = nullptr;         // the row's first object
    QPointer<plat::TextItem> labelObject;     // the value text, where there is one
};

// The view createOptionMenu returns: a scroll view over the menu area (or a
// plain group) whose `content` holds every row. Callers may add objects
// under the rows (from contentHeight() down) and then call remeasure().
class OptionView : public plat::Group {
    Q_OBJECT
public:
    OptionView(std::vector<OptionItem> items, QGraphicsItem *parent = nullptr);
    plat::Group *content() const { return m_content; }
    plat::kit::ScrollView *scrollView() const { return m_scroll; } // nullptr when plain
    // The running position after the last row: where objects added below
    // the rows begin.
    double contentHeight() const { return m_contentHeight; }
    // Measures the scroll area again after objects were added to the content.
    void remeasure();

    const std::vector<OptionItem> &items() const { return m_items; }
    const std::vector<QPointer<OptionRow>> &rows() const { return m_rows; }
    // The row of a key (the first), or nullptr.
    OptionRow *rowFor(const QString &field) const;
    // The switch made for an item: its `displayObject`; nullptr for others.
    plat::kit::OnOffSwitch *displayObject(int itemIndex) const;

    // For the builder.
    void setContent(plat::Group *content, plat::kit::ScrollView *scroll);
    void addRow(OptionRow *row);
    void setDisplayObject(int itemIndex, plat::kit::OnOffSwitch *toggle);
    void setContentHeight(double h) { m_contentHeight = h; }

private:
    std::vector<OptionItem> m_items;
    std::vector<QPointer<OptionRow>> m_rows;
    std::vector<QPointer<plat::kit::OnOffSwitch>> m_switches; // by item
    plat::Group *m_content = nullptr;
    plat::kit::ScrollView *m_scroll = nullptr;
    double m_contentHeight = 0;
};

// Builds an option view from the items, in list order. `scrollable` false
// keeps the rows from scrolling; `plainGroup` true gives a plain group at
// (0, 0) for the caller to place instead of a scroll view over the menu area.
OptionView *createOptionMenu(std::vector<OptionItem> items, bool scrollable = true, bool plainGroup = false);

// -- a column of large buttons --

// One button: `name` is the English text and, when the others are absent,
// the id and the label too. The handler is told of every phase of a touch,
// with the button's id and screen.
struct MenuEntry {
    QString name;
    std::optional<QString> label;
    std::optional<QString> id;
    ButtonHandler handler;
    std::optional<QString> scene;
};

// The group createMenu returns.
class MenuButtonColumn : public plat::Group {
    Q_OBJECT
public:
    using plat::Group::Group;
    plat::Group *content() const { return m_content; } // where the buttons are
    plat::kit::ScrollView *scrollView() const { return m_scroll; } // nullptr without scrolling
    const std::vector<QPointer<plat::kit::Button>> &buttons() const { return m_buttons; }
    // The height the buttons take, from the top of the first.
    double columnHeight() const { return m_height; }

    // For the builder.
    void setContent(plat::Group *content, plat::kit::ScrollView *scroll);
    void addButton(plat::kit::Button *button, double bottom);

private:
    plat::Group *m_content = this;
    plat::kit::ScrollView *m_scroll = nullptr;
    std::vector<QPointer<plat::kit::Button>> m_buttons;
    double m_height = 0;
};

// Builds the column: buttons half the screen wide, centred in the menu
// width, one and a half button heights apart. `scrollable` puts them into a
// scroll view under the order-grid top. An empty list logs a warning and
// gives an empty group.
MenuButtonColumn *createMenu(const std::vector<MenuEntry> &entries, bool scrollable = true);

// -- the text entry --

// What the Edit button of a text input hands the text entry overlay.
struct TextEntryParams {
    QString field;
    QString name;                        // the item's English name, for log lines
    QString caption;                     // the row's caption, shown over the entry
    QPointer<plat::TextItem> textLabel;  // the value text beside the Edit button
    QString keyboardMode;
    KeyboardParams keyboardParams;
    bool isPassword = false;
    QJsonValue prevValue;                // the value at build time; never a password

    QVariantMap toVariant() const;
    static TextEntryParams fromVariant(const QVariantMap &params);
};

// Opens the text entry overlay over the current page.
void openTextEntry(const TextEntryParams &params);

enum class Entry { Saved, Cancelled };

// Ends an entry: hides the overlay, stores a saved value in the setting and
// writes the settings file at once, and destroys the keyboard. `value` is
// the typed text, or nothing when a password entry keeps the stored
// password. A setting that holds a number takes the text as a number. Text
// that is no number, or a value the setting cannot use (a port outside 1 to
// 65535, an address that is neither IPv4 nor a host name), keeps the setting
// as it was, with a "WARNING: " line, and the value text shows it again.
// `caller` is printed to the console.
void closeOverlay(const std::optional<QString> &value, const QString &field, plat::TextItem *textLabel, Entry entry,
                  const QString &caller, bool isPassword);

// The text a value text shows for a setting's value: the value as text, or
// one "*" per character for a password.
QString shownValue(const QJsonValue &value, bool isPassword);

// -- the sound page --

// The press handler of the sound page's steppers: a step stores the
// stepper's value, an entry of `soundFiles`, and drops the sound loaded
// last; every press, at an end of the list too, plays the chosen entry as a
// preview at the current volume ("NONE" plays nothing), and the value text
// shows its label.
bool soundSelectHandler(const StepperPress &press);

// -- menu tables --

// Builds the menu tables again with the language texts in force. May be
// called at any time.
void getMenuData();

} // namespace menus
