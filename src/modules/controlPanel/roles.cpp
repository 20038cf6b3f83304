/*
 * Keeps the roles and the lock scores in one state object that G owns and moduleState() makes on
 * first use. Loading runs a table file through readTable() and a parser, which drops unusable
 * entries one by one; the result then replaces the list or map in memory as a whole. Saving writes
 * that memory back. Lookups such as getMinRoleByScore() return pointers into the live lists, so a
 * pointer must not be kept across a load or any other change to the list.
 */
#include "modules/controlPanel/state.h"

#include "modules/flib.h"
#include "modules/language.h"
#include "modules/logging.h"
#include "platform/files.h"

#include <QJsonArray>

namespace cpanel {

const QString kModule = QStringLiteral("CONTROLPANEL");

namespace {

// The built-in roles; their pass codes are settings of the installation.
std::vector<UserRole> builtInRoles()
{
    // The order counts: kDefaultCodeKeys is matched to these entries by position, and
    // resetManagerRole() takes the second one.
    return {
        {QStringLiteral("Admin"), 9, QStringLiteral("ffe500"), QString()},
        {QStringLiteral("Manager"), 5, QStringLiteral("ff5500"), QString()},
    };
}

const char *const kDefaultCodeKeys[] = {"adminDefaultPassCode", "managerDefaultPassCode"};

void takeDefaultCodes(Globals::ControlPanelState &s)
{
    // Stops at the shorter of the two lists. Only the built-in roles are written; a copy already
    // made into userRoles keeps its codes.
    for (size_t i = 0; i < std::size(kDefaultCodeKeys) && i < s.defaultUserRoles.size(); ++i) {
        const QString key = QString::fromLatin1(kDefaultCodeKeys[i]);
        s.defaultUserRoles[i].passCode = G.config.text(key);
    }
}

QString fileTag(const char *function)
{
    return logging::tag(kModule, QString::fromLatin1(function));
}

// The roles a role file holds, or nothing when it holds none.
std::optional<std::vector<UserRole>> rolesFrom(const QJsonValue &table, const QString &logTag)
{
    // A damaged entry costs only itself. When no entry survives, the answer is nothing rather than
    // an empty list, so the caller falls back to the built-in roles and is never left without a
    // role.
    if (!table.isArray())
        return std::nullopt;
    std::vector<UserRole> roles;
    for (const QJsonValue &entry : table.toArray()) {
        std::optional<UserRole> role = UserRole::fromJson(entry);
        if (!role) {
            lprint(logTag, QStringLiteral("WARNING: an entry that is no user role is left out"));
            continue;
        }
        // The role is kept despite the warning, so it still counts in getMinRoleByScore() and is
        // written back by the next save.
        if (!isUsablePassCode(role->passCode))
            lprint(logTag, QStringLiteral("WARNING: the role ") + role->roleName +
                               QStringLiteral(" has no usable pass code and cannot be unlocked"));
        roles.push_back(*role);
    }
    if (roles.empty())
        return std::nullopt;
    return roles;
}

std::optional<std::map<QString, int>> locksFrom(const QJsonValue &table, const QString &logTag)
{
    // Unlike the role list, an empty object is a valid result here: it means that no locks are
    // set.
    if (!table.isObject())
        return std::nullopt;
    std::map<QString, int> locks;
    const QJsonObject o = table.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it.value().isDouble()) {
            lprint(logTag, QStringLiteral("WARNING: the lock ") + it.key() + QStringLiteral(" has no score and is left out"));
            continue;
        }
        // A fraction is cut off, so a stored 5.7 becomes the score 5.
        locks[it.key()] = int(it.value().toDouble());
    }
    return locks;
}

// Reads a table file of the documents directory. A file that is there but
// holds no table is kept aside as ".bad", so a later save cannot overwrite
// what it held without a trace.
template <class T, class Parse>
std::optional<T> readTable(const QString &name, const char *function, const QString &loadingLine,
                           const QString &missingLine, Parse parse)
{
    const QString logTag = fileTag(function);
    logging::enterFunction(QString::fromLatin1(function), kModule);
    std::optional<T> result;
    if (!fLib::doesFileExist(name, plat::Dir::Documents)) {
        lprint(logTag, missingLine);
    } else {
        lprint(logTag, loadingLine + name);
        QString error;
        const std::optional<QJsonValue> table = plat::loadTable(name, plat::Dir::Documents, &error);
        if (table)
            result = parse(*table, logTag);
        // Empty for two reasons: the file could not be loaded, or the parser refused what it held.
        // Only the first can fill in the error text. A file that does not exist never gets here.
        if (!result) {
            lprint(logTag, QStringLiteral("ERROR: ") + name + QStringLiteral(" holds no usable table") +
                               (error.isEmpty() ? QString() : QStringLiteral(": ") + error));
            // The raw bytes are read again because the table is only the parsed form, and after a
            // failed load there is not even that.
            if (const auto bytes = plat::readFile(plat::pathFor(name)))
                fLib::moveAside(name, *bytes, logTag);
        }
    }
    logging::exitFunction(QString::fromLatin1(function), kModule);
    return result;
}

} // namespace

Globals::ControlPanelState &moduleState()
{
    // The default codes are taken before the copy, so both role lists start out with the same
    // codes.
    if (!G.controlPanel) {
        G.controlPanel = std::make_shared<Globals::ControlPanelState>();
        G.controlPanel->defaultUserRoles = builtInRoles();
        takeDefaultCodes(*G.controlPanel);
        G.controlPanel->userRoles = G.controlPanel->defaultUserRoles;
    }
    return *G.controlPanel;
}

std::weak_ptr<Globals::ControlPanelState> stateHandle()
{
    // Makes the state first; otherwise an early caller would get a handle that is already empty.
    moduleState();
    return G.controlPanel;
}

QJsonObject UserRole::toJson() const
{
    return QJsonObject{{"roleName", roleName}, {"roleScore", roleScore}, {"lockColour", lockColour}, {"passCode", passCode}};
}

std::optional<UserRole> UserRole::fromJson(const QJsonValue &v)
{
    // Name and score are required. A missing colour or pass code becomes an empty string:
    // lockTint() then gives white, and no typed code matches.
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    if (!o.value(QStringLiteral("roleName")).isString() || !o.value(QStringLiteral("roleScore")).isDouble())
        return std::nullopt;
    UserRole r;
    r.roleName = o.value(QStringLiteral("roleName")).toString();
    // toInt() gives 0 for a number that is not whole, so 5.5 is read as 0 and not as 5.
    r.roleScore = o.value(QStringLiteral("roleScore")).toInt();
    r.lockColour = o.value(QStringLiteral("lockColour")).toString();
    const QJsonValue code = o.value(QStringLiteral("passCode"));
    // A code may stand in the file as a number. Going through qint64 keeps all its digits: 1234567
    // gives "1234567", where the default text of a double would be "1.23457e+06".
    r.passCode = code.isDouble() ? QString::number(qint64(code.toDouble())) : code.toString();
    return r;
}

std::vector<UserRole> &userRoles()
{
    return moduleState().userRoles;
}

const std::vector<UserRole> &defaultUserRoles()
{
    return moduleState().defaultUserRoles;
}

std::map<QString, int> &lockIDs()
{
    return moduleState().lockIDs;
}

std::optional<int> currentRoleScoreUnlocked()
{
    return moduleState().currentRoleScoreUnlocked;
}

std::optional<QString> currentRoleNameUnlocked()
{
    return moduleState().currentRoleNameUnlocked;
}

bool currentRoleIsEditing()
{
    return moduleState().currentRoleIsEditing;
}

void clearUnlockedScore()
{
    // Only the score goes. The unlocked name and the editing flag stay as they are.
    moduleState().currentRoleScoreUnlocked.reset();
}

void unlockRole(const UserRole &role)
{
    Globals::ControlPanelState &s = moduleState();
    s.currentRoleScoreUnlocked = role.roleScore;
    s.currentRoleNameUnlocked = role.roleName;
}

QString userRoleFile()
{
    return moduleState().userRoleFile;
}

QString lockFile()
{
    return moduleState().lockFile;
}

void loadUserRoleFile()
{
    Globals::ControlPanelState &s = moduleState();
    const auto roles = readTable<std::vector<UserRole>>(s.userRoleFile, "loadUserRoleFile",
                                                        QStringLiteral("Loading User Roles from file "),
                                                        QStringLiteral("No User Roles file to load"), rolesFrom);
    // Without a file the built-in roles stand, with the default codes in force.
    s.userRoles = roles ? *roles : s.defaultUserRoles;
}

void saveUserRoleFile()
{
    Globals::ControlPanelState &s = moduleState();
    QJsonArray table;
    for (UserRole &role : s.userRoles) {
        // Changes the role in memory too, so a plain code is digested once and memory and file
        // agree. A digest passes through unchanged, which makes repeated saves harmless.
        role.passCode = storedForm(role.passCode);
        table.append(role.toJson());
    }
    lprint(fileTag("saveUserRoleFile"), QStringLiteral("Saving User Roles to file ") + s.userRoleFile);
    if (!plat::saveTable(table, s.userRoleFile, plat::Dir::Documents, true))
        lprint(fileTag("saveUserRoleFile"), QStringLiteral("ERROR: could not write ") + s.userRoleFile);
}

void loadLockFile()
{
    Globals::ControlPanelState &s = moduleState();
    const auto locks = readTable<std::map<QString, int>>(s.lockFile, "loadLockFile",
                                                         QStringLiteral("Loading Lock IDs from file "),
                                                         QStringLiteral("No Lock IDs file to load"), locksFrom);
    // Without a usable file the locks in memory stay, whereas loadUserRoleFile() goes back to the
    // built-in roles.
    if (locks)
        s.lockIDs = *locks;
}

void saveLockFile()
{
    Globals::ControlPanelState &s = moduleState();
    QJsonObject table;
    for (const auto &[id, score] : s.lockIDs)
        table.insert(id, score);
    lprint(fileTag("saveLockFile"), QStringLiteral("Saving Lock IDs to file ") + s.lockFile);
    if (!plat::saveTable(table, s.lockFile, plat::Dir::Documents))
        lprint(fileTag("saveLockFile"), QStringLiteral("ERROR: could not write ") + s.lockFile);
}

const UserRole *getMinRoleByScore(int score)
{
    // Finds the weakest role that still opens the score. With the built-in scores 9 and 5, a score
    // of 5 gives Manager, 6 gives Admin and 10 gives null. Of roles with equal scores the first in
    // the list wins.
    const UserRole *best = nullptr;
    for (const UserRole &role : userRoles())
        if (role.roleScore >= score && (!best || role.roleScore < best->roleScore))
            best = &role;
    return best;
}

bool sameRoleName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

const UserRole *defaultRoleNamed(const QString &name)
{
    for (const UserRole &role : defaultUserRoles())
        if (sameRoleName(role.roleName, name))
            return &role;
    return nullptr;
}

QColor lockTint(int score)
{
    const UserRole *role = getMinRoleByScore(score);
    // With no role or an empty colour this is a bare "#", which is no valid colour and so ends up
    // as white.
    const QColor tint(QLatin1Char('#') + (role ? role->lockColour : QString()));
    return role && tint.isValid() ? tint : QColor(Qt::white);
}

QString getTitleSuffix()
{
    const Globals::ControlPanelState &s = moduleState();
    // Needs both the flag and a name; with Admin unlocked the suffix is " - Role ADMIN Editing
    // Locks".
    if (s.currentRoleIsEditing && s.currentRoleNameUnlocked)
        return QStringLiteral(" - Role ") + s.currentRoleNameUnlocked->toUpper() + QStringLiteral(" Editing Locks");
    return QString();
}

QString text(int id)
{
    return language::text(id);
}

} // namespace cpanel

void applyDefaultPassCodes()
{
    // Renews the built-in roles only. Where no role file exists, loadUserRoleFile() has to run
    // afterwards to bring the new codes into userRoles.
    cpanel::takeDefaultCodes(cpanel::moduleState());
}
