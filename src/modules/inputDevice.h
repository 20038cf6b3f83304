#pragma once

// Bump bars and keyboards. A bump bar's keys arrive as ordinary key events;
// one listener turns each released key into one of eleven input actions
// through the key table: the row and ticket cursors (MOVE, NUM), HOME, END,
// HOLD, and the toolbar's PEG, FINISH (here SERVE) and RECALL. It works on
// every screen; on the key-assignment page it only echoes what a key would
// do, or hands the key to the row that waits for one.

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QGraphicsObject;

namespace plat {
class Group;
struct KeyEvent;
}
namespace oLib {
class TicketList;
}
namespace menus {
struct ButtonPress;
struct SwitchRelease;
}

namespace inputDevices {

// -- the key table --

// The input actions; the number of each is what a row of the key table
// stores, in memory and in "KVinputConfig.json".
enum class InputAction { Num = 1, MoveUp, MoveDown, MoveLeft, MoveRight, Peg, Serve, Recall, Home, End, Hold };
constexpr int kInputActionCount = 11;

struct InputActionEntry {
    InputAction id;
    QString name;       // the English identifier: "NUM", "MOVE UP", ...
    int labelText = 0;  // the language text of its label; 0: the name itself
    QString label() const;
};
// The eleven actions, in the order of their numbers.
const std::vector<InputActionEntry> &inputActions();
// The action of a row's number, or nullptr outside 1 to 11.
const InputActionEntry *inputAction(int assign);

// One row of the key table: the key name as the platform reports it, the
// action's number and, on NUM rows only, the number the key enters (10 adds
// ten in tens mode and is the digit 0 in direct entry).
struct InputAssignment {
    QString key;
    int assign = 0;
    std::optional<int> value;
    friend bool operator==(const InputAssignment &, const InputAssignment &) = default;
};
using KeyTable = std::vector<InputAssignment>;

// The modifier and system keys, which never act and are never assigned.
const QStringList &ignoredKeys();
bool isIgnoredKey(const QString &key);

// The built-in layouts of a bump bar mounted horizontally (the table at
// start) and vertically: 20 rows each, the letter keys first.
KeyTable horizontalLayout();
KeyTable verticalLayout();
// Put a built-in layout in force; nothing is saved or redrawn.
void setBekayDefaults();
void setBekayVertical();

// The table in force, shared by the whole program.
const KeyTable &inputAssignments();
void setInputAssignments(KeyTable table);

// The row that decides what a key does: the last row with that key. Keys
// need not be unique. Nullptr when no row has the key.
const InputAssignment *assignmentFor(const KeyTable &table, const QString &key);
// What the key-assignment page echoes for a row: the action's name, on a
// NUM row "NUM" and the value ("NUM 1").
QString echoName(const InputAssignment &row);

// A key table as read from "KVinputConfig.json" (which may come from the
// till), checked row by row: a row whose action is not 1 to 11, whose NUM
// value is not 1 to 10, or whose key is empty or an ignored key is left out
// with a warning. A file with no row left, or not holding a table at all,
// gives the horizontal layout (`builtIn`).
struct CheckedKeyTable {
    KeyTable rows;
    QStringList warnings; // each begins "WARNING: "
    bool builtIn = false;
};
CheckedKeyTable checkKeyTable(const QJsonValue &file);

// Reads "KVinputConfig.json" from the documents directory into the table in
// force, logging each row left out. Without the file the table in memory
// stays. The layout settings are not applied here.
void loadConfig();

// -- the listener --

// Reads the key table and starts listening to the keys, for the life of
// the process. Called once by the start-up, after the orders screen is shown.
void start();

// The key listener. Only the release of a key acts, once however long it
// was held, and only when its press reached the program while it had the
// focus. Ignored keys, and every key while the screens are being rebuilt,
// are logged and do nothing. Returns true (the key is consumed) only for the
// release of "back" on a phone or tablet.
bool onKeyEvent(const plat::KeyEvent &e);

// Runs the action of the key's row; on the key-assignment page only echoes
// it. A key that no row has does nothing.
void checkAssignedActions(const QString &key);

// For the key-assignment page: while `receiver` is set, the next key that
// would act goes to it instead, once. An empty receiver ends the wait.
using KeyReceiver = std::function<void(const QString &key)>;
void waitForKey(KeyReceiver receiver);
bool waitingForKey();
// Where the page shows the echo of each key ("9 - NUM 1"); without it the
// echo is only logged.
void setEchoLine(KeyReceiver show);

// -- the key-assignment page --

// The page of the screen "scenes.deviceAssign": the layout switches and the
// key table, where a tapped row takes the next key pressed. While it is
// shown every key is echoed on its action line instead of acting. Each of
// its controls and each assigned key is saved at once.

// Reads "KVinputConfig.json" and builds the page; returns its group, which
// the screen puts into its view.
plat::Group *init();
enum class SaveInput { No, Yes };
// Puts the layout the settings ask for in force (vertical, else with
// `bumpBarDefaults` horizontal, else the table as it stands), saves it when
// asked, and rebuilds the page. Returns the page's inner group.
plat::Group *checkSetBeKayDefaults(SaveInput save);
// The parts of the page, each built anew into the inner group.
void rePopulateScrollview();
void doBeKayThreeStuff();
void createScrollview();
void doActionButtons();
// A release on a row's action or key button: the row waits for the next key.
enum class RowButton { Action, Key };
void handleButtonEvent(int row, RowButton button);
// Gives the key to the waiting row, shows it and saves the table.
void setKeyAssignment(const QString &key);
// The page's two message lines; nothing on any other screen.
void doAssignMessage(const QString &text);
void doActionMessage(const QString &text);
// Writes "KVinputConfig.json" with the table in force, then the settings.
void saveInputAssignments();
// The handlers of "Set to Defaults", "Set to Vertical?" and "Numeric Mode".
bool bekayDefaults2(const menus::ButtonPress &press);
bool bekayVertical(const menus::SwitchRelease &release);
bool numericModeHandler(const menus::SwitchRelease &release);
// The page as it stands, for its screen and its tests: the row that waits
// for a key (from 1; 0 when none), the label of a row's action and key
// buttons, and the message lines' texts.
int waitingRow();
QString actionButtonLabel(int row);
QString keyButtonLabel(int row);
QString assignLine();
QString actionLine();
// The set-up (a layout, the entry mode, or a key while a layout was in
// force) was changed since the page was built.
bool setupChangedOnPage();
// The page is gone: an open wait for a key ends and the echo stops. After a
// change of the set-up every order is deleted 1000 ms later and the screens
// are rebuilt, ending on the control panel.
void leaveAssignPage();

// -- the press actions (each acts on the selection and the toolbar) --

void pressPegButton();
void pressFinishButton();
void pressRecallButton();
void pressHomeButton();
void pressEndButton();
void pressHoldButton();

// -- the ticket and row cursors --

// Marks (true) or unmarks (false) the row at `row` (from 1) of an item list
// as the cursor row. Unmarking also takes the row's highlight away through
// the row selection. A missing list or row changes nothing.
void setSelected(oLib::TicketList *list, int row, bool state);

// MOVE UP and DOWN walk the rows of the selected ticket, wrapping round;
// MOVE LEFT and RIGHT walk the tickets in ticket-number order, wrapping
// round, across the grid and the peg board. `key` is the released key.
void doMove(const QString &key);
// NUM: chooses a ticket by its number, in tens mode (a key of value 10 adds
// ten, 2000 ms to the next key) or, with `bumpBarDirectNumberEntry`, as
// digits looked up 2000 ms after the last one.
void doNum(const QString &key);

enum class Directive { Exact, Next, Prev, Highest, Lowest };
// The ticket (or pegged cell) of the grid on the screen shown with the
// number asked for, or the next, previous, highest or lowest number; on the
// orders screen with pegging on the peg board takes part. Nullptr when none,
// and always on screens without tickets.
QGraphicsObject *findTicket(int number = 1, Directive directive = Directive::Exact);

// The search of one group as plain numbers: the position of the chosen
// number among `numbers` (group order; the first wins a tie), or nothing.
std::optional<size_t> pickTicketNumber(const std::vector<int> &numbers, int number, Directive directive);
// Which of the two finds wins when the grid and the peg board both found a
// ticket: true for the grid's.
bool gridFindWins(int gridNumber, int pegNumber, Directive directive);

} // namespace inputDevices
