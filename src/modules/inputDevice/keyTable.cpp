/*
 * Holds what the bump bar's keys mean: the actions, two built-in layouts and the checks on a key
 * table read from disk. loadConfig reads the file, checkKeyTable keeps its usable rows or falls
 * back to the horizontal layout, and the result becomes the table in force in the module state.
 * Key handling then goes from a key through assignmentFor to a row, and from the row's number
 * through inputAction to its action. That number is a position counted from 1, so the action list,
 * the enum and saved tables must agree on the order.
 */
#include "modules/inputDevice.h"

#include "globals.h"
#include "modules/inputDevice/state.h"
#include "modules/language.h"
#include "modules/logging.h"
#include "platform/files.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace inputDevices {

namespace {

// A built-in layout: the letter keys with their actions, then the NUM keys
// with the number each enters, both in row order.
KeyTable layout(std::initializer_list<std::pair<const char *, InputAction>> letters,
                std::initializer_list<std::pair<const char *, int>> numbers)
{
    KeyTable table;
    for (const auto &[key, action] : letters)
        table.push_back({QString::fromLatin1(key), int(action), std::nullopt});
    for (const auto &[key, value] : numbers)
        table.push_back({QString::fromLatin1(key), int(InputAction::Num), value});
    return table;
}

// A whole number from `low` to `high`, else nothing.
std::optional<int> wholeIn(const QJsonValue &v, int low, int high)
{
    if (!v.isDouble())
        return std::nullopt;
    // JSON numbers arrive as doubles: 3 passes, 3.5 does not. The range test comes before the
    // cast, so a huge number cannot overflow the int.
    const double d = v.toDouble();
    if (d != std::floor(d) || d < low || d > high)
        return std::nullopt;
    return int(d);
}

// Why a row of a file cannot stand in the key table, or empty when it can.
QString rowFault(const QJsonValue &v, InputAssignment &row)
{
    // Fills the row as it goes, so after a fault the row may be half set and must be dropped. The
    // value is read for NUM rows alone; on others it stays empty even if the file gives one.
    if (!v.isObject())
        return QStringLiteral("it is not a record");
    const QJsonObject o = v.toObject();
    const QJsonValue key = o.value(QStringLiteral("key"));
    if (!key.isString() || key.toString().isEmpty())
        return QStringLiteral("it has no key");
    row.key = key.toString();
    if (isIgnoredKey(row.key))
        return QStringLiteral("its key '%1' is never assigned").arg(row.key);
    const std::optional<int> assign = wholeIn(o.value(QStringLiteral("assign")), 1, kInputActionCount);
    if (!assign)
        return QStringLiteral("its action is not 1 to %1").arg(kInputActionCount);
    row.assign = *assign;
    if (row.assign == int(InputAction::Num)) {
        row.value = wholeIn(o.value(QStringLiteral("value")), 1, 10);
        if (!row.value)
            return QStringLiteral("its NUM value is not 1 to 10");
    }
    return {};
}

} // namespace

QString InputActionEntry::label() const
{
    // A text number of 0 means there is no translated label, as for NUM, and the plain name is
    // used.
    return labelText ? language::text(labelText) : name;
}

const std::vector<InputActionEntry> &inputActions()
{
    // Entry N has to be the action whose enum value is N, since inputAction indexes by value minus
    // 1 and key table files store that value. kInputActionCount bounds that index and has to match
    // the length of this list.
    static const std::vector<InputActionEntry> actions{
        {InputAction::Num, QStringLiteral("NUM"), 0},
        {InputAction::MoveUp, QStringLiteral("MOVE UP"), 113},
        {InputAction::MoveDown, QStringLiteral("MOVE DOWN"), 114},
        {InputAction::MoveLeft, QStringLiteral("MOVE LEFT"), 115},
        {InputAction::MoveRight, QStringLiteral("MOVE RIGHT"), 116},
        {InputAction::Peg, QStringLiteral("PEG"), 117},
        {InputAction::Serve, QStringLiteral("SERVE"), 119},
        {InputAction::Recall, QStringLiteral("RECALL"), 118},
        {InputAction::Home, QStringLiteral("HOME"), 111},
        {InputAction::End, QStringLiteral("END"), 112},
        {InputAction::Hold, QStringLiteral("HOLD"), 120},
    };
    return actions;
}

// Takes the number stored in a row, so 2 gives MOVE UP; a number out of range gives nullptr. The
// pointer refers to the static list and stays good when the key table is replaced.
const InputActionEntry *inputAction(int assign)
{
    if (assign < 1 || assign > kInputActionCount)
        return nullptr;
    return &inputActions()[size_t(assign - 1)];
}

const QStringList &ignoredKeys()
{
    static const QStringList keys{
        QStringLiteral("leftShift"),   QStringLiteral("rightShift"),   QStringLiteral("leftControl"),
        QStringLiteral("rightControl"), QStringLiteral("leftCommand"), QStringLiteral("rightCommand"),
        QStringLiteral("leftAlt"),     QStringLiteral("rightAlt"),     QStringLiteral("tab"),
        QStringLiteral("f11"),         QStringLiteral("function"),
    };
    return keys;
}

bool isIgnoredKey(const QString &key)
{
    return ignoredKeys().contains(key);
}

KeyTable horizontalLayout()
{
    using A = InputAction;
    // The number beside a digit key is what it enters, which need not be its own digit: here key 9
    // enters 1 and key 2 enters 10. doNum takes the value 10 as a ten or as the digit 0, depending
    // on the entry mode.
    return layout({{"a", A::Hold}, {"b", A::Serve}, {"e", A::End}, {"f", A::MoveRight}, {"c", A::Peg},
                   {"d", A::Recall}, {"g", A::MoveUp}, {"j", A::MoveLeft}, {"h", A::MoveDown}, {"i", A::Home}},
                  {{"9", 1}, {"7", 2}, {"5", 3}, {"3", 4}, {"1", 5}, {"0", 6}, {"8", 7}, {"6", 8}, {"4", 9}, {"2", 10}});
}

KeyTable verticalLayout()
{
    using A = InputAction;
    return layout({{"a", A::Peg}, {"b", A::Hold}, {"e", A::Home}, {"f", A::End}, {"c", A::Recall},
                   {"d", A::Serve}, {"g", A::MoveLeft}, {"j", A::MoveDown}, {"h", A::MoveRight}, {"i", A::MoveUp}},
                  {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}, {"9", 9}, {"0", 10}});
}

void setBekayDefaults()
{
    moduleState().inputAssignments = horizontalLayout();
}

void setBekayVertical()
{
    moduleState().inputAssignments = verticalLayout();
}

const KeyTable &inputAssignments()
{
    return moduleState().inputAssignments;
}

// Replaces the table whole; rows are not merged. Row pointers got from assignmentFor on the old
// table must not be used after this call.
void setInputAssignments(KeyTable table)
{
    moduleState().inputAssignments = std::move(table);
}

// The search runs to the end, so when a key occurs twice the later row wins. The result points
// into the table passed in, and is nullptr for a key without a row.
const InputAssignment *assignmentFor(const KeyTable &table, const QString &key)
{
    const InputAssignment *found = nullptr;
    for (const InputAssignment &row : table)
        if (row.key == key)
            found = &row;
    return found;
}

QString echoName(const InputAssignment &row)
{
    const InputActionEntry *action = inputAction(row.assign);
    if (!action)
        return QString();
    if (action->id == InputAction::Num)
        return action->name + QLatin1Char(' ') + (row.value ? QString::number(*row.value) : QStringLiteral("nil"));
    return action->name;
}

CheckedKeyTable checkKeyTable(const QJsonValue &file)
{
    CheckedKeyTable checked;
    // toObject gives an empty object for a value that is not one, so a null or wrongly shaped file
    // ends in the no-list warning.
    const QJsonValue list = file.toObject().value(QStringLiteral("inputAssignments"));
    if (!list.isArray()) {
        checked.warnings << QStringLiteral("WARNING: the key table file holds no list of key assignments");
    } else {
        const QJsonArray rows = list.toArray();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            InputAssignment row;
            const QString fault = rowFault(rows.at(i), row);
            // A bad row costs that row alone: of three rows with the second faulty, two stay and
            // the warning names row 2. As long as one row is usable, keys the file leaves out are
            // not filled in from a built-in layout.
            if (fault.isEmpty())
                checked.rows.push_back(row);
            else
                checked.warnings << QStringLiteral("WARNING: key table row %1 is left out: %2").arg(i + 1).arg(fault);
        }
        if (checked.rows.empty())
            checked.warnings << QStringLiteral("WARNING: the key table file holds no usable row");
    }
    if (checked.rows.empty()) {
        checked.rows = horizontalLayout();
        checked.builtIn = true;
        checked.warnings << QStringLiteral("WARNING: the bump bar uses the built-in horizontal layout");
    }
    return checked;
}

void loadConfig()
{
    const QString prefix = logging::tag(kModule, QStringLiteral("loadInputConfig"));
    const QString name = G.inputConfigFile;
    // Without a file the table in force stays as it is. A file that exists but cannot be read goes
    // on as a null value, which checkKeyTable answers with the horizontal layout.
    if (!plat::fileExists(plat::pathFor(name))) {
        lprint(prefix + QStringLiteral("No InputDevice Config file to load"));
        return;
    }
    lprint(prefix + QStringLiteral("Loading Input Device Config from file ") + name);
    QString error;
    const std::optional<QJsonValue> file = plat::loadTable(name, plat::Dir::Documents, &error);
    if (!file)
        lprint(prefix + QStringLiteral("WARNING: the key table file cannot be read: ") + error);
    CheckedKeyTable checked = checkKeyTable(file.value_or(QJsonValue()));
    for (const QString &warning : checked.warnings)
        lprint(prefix + warning);
    setInputAssignments(std::move(checked.rows));
}

} // namespace inputDevices
