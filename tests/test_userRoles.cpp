/*
 * Drives the control panel's roles, locks and pass codes through simulated presses and number pad
 * entry, then checks the scene on show, the unlocked role, the log and the saved files. A test
 * that needs locks puts its table in force before the main page is drawn, then presses a button
 * and types a code. The role table, the lock table and the unlocked role are state shared through
 * cpanel, and showing the orders screen logs the role out. The last test calls the digest
 * functions alone, without a panel.
 */
#include "globals.h"
#include "modules/controlPanel.h"
#include "modules/controlPanel/state.h"
#include "modules/dialogs.h"
#include "modules/logging.h"
#include "modules/toolbar/toolbar.h"
#include "platform/files.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "scenes/sceneManager.h"
#include "scenes/sceneRegistry.h"
#include "scenetouch.h"
#include "support/fixture.h"
#include "support/panel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace plvtest;

namespace {

const QString kAdmin = QStringLiteral("4261");   // the built-in default codes
const QString kManager = QStringLiteral("6042");

// The slots of buttons on the main page and the users page.
const QString kLayoutSlot = QStringLiteral("490830");
const QString kThemesSlot = QStringLiteral("4fcb62");

// Roles, locks and pass codes as staff meet them: the control panel reached
// from the orders screen, codes typed on the number pad.
class UserRolesTest : public PanelTest {
protected:
    UserRolesTest() : PanelTest(QSize(1920, 1080)) {}
    // Types a code on the pad that must be open.
    void type(const QString &digits)
    {
        // A failed ASSERT in a helper returns from the helper alone and the calling test goes on,
        // so later failures may only follow from this one. The message gives the number of digits,
        // not the code.
        ASSERT_TRUE(padOpen()) << "no number pad for " << digits.size() << " digits";
        ASSERT_TRUE(typeOnPad(digits));
        advance(1);
    }
    static bool padOpen() { return dlgs::openNumberPad() != nullptr; }
    static bool alertOpen(const QString &message) { return stageShowsText(message); }
    void answerAlert(const QString &label)
    {
        ASSERT_TRUE(tapAlertButton(label)) << label.toStdString();
        advance(1);
    }
    // The users page, reached from the main page.
    void openUsersPage()
    {
        pressSetup();
        ASSERT_TRUE(press("Users / Access"));
        ASSERT_EQ(current(), scenes::kUserOptions);
    }
    // A lock table in force before the main page is first drawn.
    static void useLocks(const QJsonObject &locks)
    {
        ASSERT_TRUE(plat::saveTable(locks, QStringLiteral("lock-ids")));
        cpanel::loadLockFile();
    }
    static QString unlocked() { return cpanel::currentRoleNameUnlocked().value_or(QStringLiteral("none")); }
    // The file as it stands on the disk, once the saves handed over are written.
    static QByteArray fileText(const QString &name)
    {
        // Saves are written apart from the call that hands them over, so reading without the wait
        // could give the previous contents. A file that cannot be opened reads as empty bytes,
        // which roleFile() turns into an empty array.
        plat::waitForFileWrites();
        QFile f(plat::pathFor(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QJsonArray roleFile() { return QJsonDocument::fromJson(fileText("user-roles")).array(); }
    // Lock edit mode for the role of `code`, started from the users page; it
    // ends on the main page drawn with edit padlocks.
    void startLockEdit(const QString &code)
    {
        openUsersPage();
        ASSERT_TRUE(press("Edit Locks"));
        type(code);
        advance(400);
        ASSERT_EQ(current(), scenes::kNewSetup);
    }
};

TEST_F(UserRolesTest, aLockedButtonAsksForACodeAndTheRightOneOpensItsPageForThatRole)
{
    useLocks({{kLayoutSlot, 5}});
    pressSetup();
    // A Manager lock: an orange padlock, closed.
    QGraphicsItem *padlock = itemNamed("Padlock Layout");
    ASSERT_NE(padlock, nullptr);
    EXPECT_TRUE(static_cast<plat::ImageItem *>(padlock->toGraphicsObject())->sourcePath().endsWith("padlock-locked.png"));
    const QImage img = renderStage(QSize(1920, 1080));
    saveScreen(img, "control-panel-locked-landscape1920x1080");
    // The sample point is taken from the button's own position, 15.75 - 5 = 10.75 to the right and
    // 15.75 - 4 = 11.75 above it. It follows the button when the page is laid out differently, but
    // not a padlock moved within its button.
    const QPointF body = itemNamed("Panel Button Layout")->scenePos() + QPointF(15.75 - 5, -15.75 + 4);
    EXPECT_TRUE(near(colourAtContent(img, body), QColor(0xff, 0x55, 0x00), 30)) << colourAtContent(img, body).name().toStdString();
    EXPECT_EQ(itemNamed("Padlock Themes"), nullptr) << "an unlocked button has no padlock";

    ASSERT_TRUE(press("Layout"));
    EXPECT_EQ(current(), scenes::kNewSetup);
    ASSERT_TRUE(padOpen());
    EXPECT_TRUE(stageShowsText("Enter Pass Code"));
    type(kManager);
    EXPECT_EQ(current(), scenes::kLayoutMenu);
    EXPECT_EQ(unlocked(), "Manager");
    EXPECT_EQ(cpanel::currentRoleScoreUnlocked(), 5);
    EXPECT_TRUE(logged("Correct passcode entered for Role:\tManager"));

    // The page current when the role changed is drawn afresh at its next
    // visit, its padlock then open.
    EXPECT_TRUE(sceneMan::checkSceneExists(scenes::kNewSetup));
    // The old page still exists just after the unlock and is gone within this second. Without the
    // wait, pressSetup() could meet the old drawing with its closed padlock.
    advance(1000);
    EXPECT_FALSE(plat::director().exists(scenes::kNewSetup));
    pressSetup();
    EXPECT_NE(itemNamed("Open Padlock Layout"), nullptr);
    // Now the role opens its lock without asking.
    ASSERT_TRUE(press("Layout"));
    EXPECT_FALSE(padOpen());
    EXPECT_EQ(current(), scenes::kLayoutMenu);
}

TEST_F(UserRolesTest, aLockedSettingsActionRunsOnlyAfterTheCode)
{
    useLocks({{"4beb73", 5}});
    pressSetup();
    ASSERT_TRUE(press("Sync With Till"));
    ASSERT_TRUE(padOpen());
    // The press is only held back: neither the log line nor a change of scene may come before the
    // code. Once the code is right the same action runs without a second press.
    EXPECT_FALSE(logged("'Sync With Till' Button was pressed"));
    EXPECT_EQ(current(), scenes::kNewSetup);
    type(kManager);
    EXPECT_TRUE(logged("'Sync With Till' Button was pressed"));
    EXPECT_EQ(current(), scenes::kOrders);
    // The orders screen logged the role out again at once.
    EXPECT_EQ(unlocked(), "none");
    EXPECT_FALSE(plat::director().exists(scenes::kNewSetup));
}

TEST_F(UserRolesTest, aWrongCodeARoleTooLowAndEscOpenNothing)
{
    useLocks({{kLayoutSlot, 9}});
    pressSetup();
    // Each row is one way to fail at a lock of score 9. The row marked tooLow types a code that
    // does belong to a role, but its score of 5 falls short of 9; staff see the same alert as for
    // a wrong code, and only the log line differs.
    struct Row {
        const char *what;
        QString digits; // empty with escape: ESC; empty otherwise: OK on nothing
        bool escape;
        bool tooLow;
        bool alert;
    };
    const Row rows[] = {
        {"wrong code", "1111", false, false, true},
        {"Manager code on an Admin lock", kManager, false, true, true},
        {"OK on an empty entry", "", false, false, true},
        {"ESC", "", true, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        console.clear();
        ASSERT_TRUE(press("Layout"));
        ASSERT_TRUE(padOpen());
        if (row.escape)
            ASSERT_TRUE(escapePad());
        else
            type(row.digits);
        EXPECT_FALSE(padOpen());
        EXPECT_EQ(current(), scenes::kNewSetup);
        EXPECT_EQ(unlocked(), "none");
        EXPECT_EQ(alertOpen("Incorrect or no pass code entered."), row.alert);
        EXPECT_TRUE(logged(row.escape       ? "Cancelled access to Locked Setup Menu - User hit 'ESC'"
                           : row.tooLow     ? "Role is NOT sufficient to unlock button"
                                            : "User denied access - Incorrect or no password... "));
        if (row.alert)
            answerAlert("OK");
    }
    // The Admin code opens it.
    ASSERT_TRUE(press("Layout"));
    type(kAdmin);
    EXPECT_EQ(current(), scenes::kLayoutMenu);
    EXPECT_EQ(unlocked(), "Admin");
}

TEST_F(UserRolesTest, scoreNineHundredNinetyNineTakesAnyRoleAndTheCodeTypedSwitchesTheRole)
{
    // "Change Pass Code" always asks, and the code typed there makes its
    // role the unlocked one, a lower one too.
    openUsersPage();
    // The Admin is unlocked directly, without the pad, so the pad that opens next shows that an
    // unlocked role is no shortcut here. The Manager's code then takes the unlocked role down from
    // score 9 to 5.
    cpanel::unlockRole(cpanel::userRoles().at(0));
    ASSERT_TRUE(press("Change Pass Code"));
    ASSERT_TRUE(padOpen());
    type(kManager);
    EXPECT_EQ(unlocked(), "Manager");
    EXPECT_TRUE(logged("Initiating Passcode change request for user role Manager"));
    ASSERT_TRUE(escapePad());
    EXPECT_EQ(unlocked(), "Manager") << "ESC on the new code keeps the role";
    // "Users / Access" never asks.
    back();
    ASSERT_TRUE(press("Users / Access"));
    EXPECT_FALSE(padOpen());
}

TEST_F(UserRolesTest, theLastRoleWhoseCodeMatchesWins)
{
    // Both roles get the code 2468, though their digests differ because each has its own salt. The
    // Admin at index 0 matches and is logged, then the Manager at index 1 matches too and stays
    // unlocked. Either role could open a lock of score 5, so the role's name is what decides this
    // test.
    cpanel::userRoles()[0].passCode = cpanel::digestPassCode("2468");
    cpanel::userRoles()[1].passCode = cpanel::digestPassCode("2468");
    useLocks({{kLayoutSlot, 5}});
    pressSetup();
    ASSERT_TRUE(press("Layout"));
    type("2468");
    EXPECT_EQ(unlocked(), "Manager");
    EXPECT_TRUE(logged("Correct passcode entered for Role:\tAdmin"));
}

TEST_F(UserRolesTest, showingTheOrdersScreenLogsTheRoleOutAndEndsLockEditing)
{
    startLockEdit(kAdmin);
    EXPECT_TRUE(cpanel::currentRoleIsEditing());
    EXPECT_NE(itemNamed("Edit Padlock Layout"), nullptr);

    pressOrders();
    ASSERT_EQ(current(), scenes::kOrders);
    EXPECT_EQ(unlocked(), "none");
    EXPECT_FALSE(cpanel::currentRoleScoreUnlocked());
    EXPECT_FALSE(cpanel::currentRoleIsEditing());
    pressSetup();
    EXPECT_EQ(itemNamed("Edit Padlock Layout"), nullptr);
    EXPECT_TRUE(stageShowsText("Plovara Setup"));
}

TEST_F(UserRolesTest, logOutShowsTheUsersPageAgainForNoRole)
{
    openUsersPage();
    // Starting a code change and leaving it with ESC at the new code is how this test logs a role
    // in: the first code unlocks the Admin, and ESC keeps that role.
    ASSERT_TRUE(press("Change Pass Code"));
    type(kAdmin);
    ASSERT_TRUE(escapePad());
    // The page was drawn for no role; the next show draws it for the Admin.
    back();
    ASSERT_TRUE(press("Users / Access"));
    ASSERT_TRUE(panelButtonShown("Log Out"));
    ASSERT_TRUE(press("Log Out"));
    EXPECT_EQ(unlocked(), "none");
    // Logging out passes through the blank scene, and the users page comes back redrawn. Both ends
    // are checked: kNull at once, then kUserOptions after 400 ms with input free again.
    EXPECT_EQ(current(), scenes::kNull);
    advance(400);
    EXPECT_EQ(current(), scenes::kUserOptions);
    EXPECT_FALSE(G.BLOCK_INPUT);
    EXPECT_FALSE(panelButtonShown("Log Out"));
    EXPECT_TRUE(panelButtonShown("Edit Locks"));
}

TEST_F(UserRolesTest, anUnlockedRoleEditsTheLocksOnScreen)
{
    startLockEdit(kAdmin);
    EXPECT_TRUE(stageShowsText("Plovara Setup - Role ADMIN Editing Locks"));
    saveScreen(renderStage(QSize(1920, 1080)), "control-panel-lock-edit-landscape1920x1080");
    // Every lockable button gets a white edit padlock; the two that take any
    // role's code get none.
    EXPECT_NE(itemNamed("Edit Padlock Sync With Till"), nullptr);
    EXPECT_EQ(itemNamed("Edit Padlock Users / Access"), nullptr);
    auto *padlock = qobject_cast<cpanel::EditPadlock *>(itemNamed("Edit Padlock Layout")->toGraphicsObject());
    ASSERT_NE(padlock, nullptr);
    // The padlock's body as drawn: white while unlocked, Admin yellow once locked.
    auto body = [padlock] {
        return colourAtContent(renderStage(QSize(1920, 1080)), padlock->sceneBoundingRect().center() + QPointF(0, 4));
    };
    // Blue tells the two states apart: white has blue 255, the Admin's ffe500 has blue 0.
    EXPECT_GT(body().blue(), 200);

    ASSERT_TRUE(tapEditPadlock("Layout"));
    ASSERT_TRUE(alertOpen("Do you wish to lock 'Layout' with Admin passcode?"));
    answerAlert("Cancel");
    // Reading with [] gives 0 for an absent slot as well, and adds it to the map. This shows that
    // Cancel set no lock, not that the slot was registered.
    EXPECT_EQ(cpanel::lockIDs()[kLayoutSlot], 0);
    EXPECT_TRUE(logged("User cancelled change to lock status for Layout"));

    ASSERT_TRUE(tapEditPadlock("Layout"));
    answerAlert("OK");
    EXPECT_EQ(cpanel::lockIDs()[kLayoutSlot], 9);
    EXPECT_EQ(QJsonDocument::fromJson(fileText("lock-ids")).object().value(kLayoutSlot).toInt(), 9);
    EXPECT_TRUE(logged("Admin added a lock to Layout"));
    // The Admin's ffe500 is red 255, green 229 and blue 0, within all three limits. The Manager's
    // ff5500 has green 85 and would fail the second one.
    EXPECT_TRUE(body().red() > 200 && body().green() > 180 && body().blue() < 120) << body().name().toStdString();

    ASSERT_TRUE(tapEditPadlock("Layout"));
    ASSERT_TRUE(alertOpen("Do you wish to REMOVE the locked access for 'Layout'?"));
    answerAlert("OK");
    EXPECT_EQ(cpanel::lockIDs()[kLayoutSlot], 0);
    EXPECT_TRUE(logged("Admin removed the lock from Layout"));
    EXPECT_GT(body().blue(), 200);
    EXPECT_NE(itemNamed("Edit Padlock Layout"), nullptr) << "it can be locked again";
}

TEST_F(UserRolesTest, aManagerCannotTouchAnAdminLockAndAnAdminRaisesAManagerLock)
{
    // The lock's score against the editing role's decides what is asked. A higher one, 9 against
    // the Manager's 5, is refused; a lower one, 3 against 5, may be taken over; an equal one, 5
    // against 5, may be removed. An unlocked slot has score 0 and so counts as lower.
    useLocks({{kLayoutSlot, 9}, {kThemesSlot, 3}});
    startLockEdit(kManager);
    ASSERT_TRUE(tapEditPadlock("Layout"));
    EXPECT_TRUE(alertOpen("This lock belongs to a higher role and cannot be changed."));
    answerAlert("OK");
    EXPECT_EQ(cpanel::lockIDs()[kLayoutSlot], 9);
    // A lock of score 3 is below the Manager: it may take the Manager's.
    ASSERT_TRUE(tapEditPadlock("Themes"));
    EXPECT_TRUE(alertOpen("Do you wish to lock 'Themes' with Manager passcode?"));
    answerAlert("OK");
    EXPECT_EQ(cpanel::lockIDs()[kThemesSlot], 5);
    ASSERT_TRUE(tapEditPadlock("Themes"));
    EXPECT_TRUE(alertOpen("Do you wish to REMOVE the locked access for 'Themes'?"));
    answerAlert("Cancel");

    pressOrders();
    useLocks({{kLayoutSlot, 5}});
    startLockEdit(kAdmin);
    ASSERT_TRUE(tapEditPadlock("Layout"));
    EXPECT_TRUE(alertOpen("Do you wish to lock 'Layout' with Admin passcode?"));
    answerAlert("OK");
    EXPECT_EQ(cpanel::lockIDs()[kLayoutSlot], 9);
}

TEST_F(UserRolesTest, theTintOfAPadlockNamesTheLowestRoleThatOpensIt)
{
    // The role chosen is the lowest whose score is at least the lock's. For 7 the Manager's 5
    // falls short and the Admin's 9 gives ffe500; for 3 the Manager is enough and gives ff5500; no
    // role reaches 12, so the tint is white. The bound is inclusive, as 5 and 6 show below.
    EXPECT_EQ(cpanel::lockTint(7), QColor(0xff, 0xe5, 0x00));
    EXPECT_EQ(cpanel::lockTint(3), QColor(0xff, 0x55, 0x00));
    EXPECT_EQ(cpanel::lockTint(12), QColor(Qt::white));
    EXPECT_EQ(cpanel::getMinRoleByScore(5)->roleName, "Manager");
    EXPECT_EQ(cpanel::getMinRoleByScore(6)->roleName, "Admin");
    EXPECT_EQ(cpanel::getMinRoleByScore(10), nullptr);
}

TEST_F(UserRolesTest, aNewCodeMeetsItsRulesInOrder)
{
    // The Admin gets a code of its own so that its old code and its default differ. With the
    // default still in force, 4261 would break both rules and be reported under the earlier one,
    // same as old.
    cpanel::UserRole admin = cpanel::userRoles().at(0);
    admin.passCode = cpanel::digestPassCode("1357");
    cpanel::userRoles()[0] = admin;
    using cpanel::CodeRule;
    const struct {
        const char *code;
        CodeRule rule;
    } rows[] = {
        {"", CodeRule::Length},          {"123", CodeRule::Length},          {"1234567", CodeRule::Length},
        {"1357", CodeRule::SameAsOld},   {"4261", CodeRule::SameAsDefault},  {"6042", CodeRule::SameAsAnother},
        {"0420", CodeRule::Accepted},    {"987654", CodeRule::Accepted},
    };
    for (const auto &row : rows)
        EXPECT_EQ(cpanel::checkNewPassCode(row.code, admin), row.rule) << row.code;
    // Cook is not a built-in role, so it has no default to compare with. 2222 is long enough and
    // differs from the old 1111, which leaves the missing default as the reason for the refusal.
    cpanel::UserRole stranger{"Cook", 3, "00ff00", cpanel::digestPassCode("1111")};
    EXPECT_EQ(cpanel::checkNewPassCode("2222", stranger), CodeRule::NoDefault);
}

TEST_F(UserRolesTest, aChangedCodeIsSavedAsADigestAndOnlyItsDigitsOpen)
{
    openUsersPage();
    ASSERT_TRUE(press("Change Pass Code"));
    // A change takes three entries: the code in force, which also unlocks its role, the new code,
    // and the new code again. Nothing is saved until the last two agree.
    type(kAdmin);
    ASSERT_TRUE(stageShowsText("Enter New Pass Code"));
    type("0420");
    ASSERT_TRUE(stageShowsText("Confirm New Pass Code"));
    type("0420");
    EXPECT_TRUE(alertOpen("The new pass code has been saved."));
    EXPECT_TRUE(logged("New Password Verified... changing passcode!"));
    EXPECT_EQ(unlocked(), "Admin");
    answerAlert("OK");

    const QByteArray file = fileText("user-roles");
    const QJsonArray roles = roleFile();
    ASSERT_EQ(roles.size(), 2);
    for (const QJsonValue &role : roles) {
        const QString code = role.toObject().value("passCode").toString();
        // A digest is text in four fields parted by $: the method, the count of rounds, the salt
        // and the derived key. The prefix checked here pins the first two; the salt is field 2,
        // counted from 0.
        EXPECT_TRUE(code.startsWith("pbkdf2-sha256$20000$")) << code.toStdString();
        EXPECT_FALSE(cpanel::isPlainPassCode(code));
    }
    for (const QString &plain : {QStringLiteral("0420"), kAdmin, kManager})
        EXPECT_FALSE(file.contains(plain.toLatin1())) << plain.toStdString();
    EXPECT_EQ(QFile::permissions(plat::pathFor("user-roles")) & (QFile::ReadOther | QFile::ReadGroup), 0);
    // Each role has a salt of its own.
    EXPECT_NE(roles[0].toObject().value("passCode").toString().section('$', 2, 2),
              roles[1].toObject().value("passCode").toString().section('$', 2, 2));

    // Leading zeros count: "0420" opens the Admin, "420" and the old code nothing.
    pressOrders();
    // The orders screen has just logged the Admin out. Were the role still unlocked, the lock
    // would open without asking and neither wrong code would be tried.
    useLocks({{kLayoutSlot, 9}});
    pressSetup();
    for (const char *wrong : {"420", "4261"}) {
        ASSERT_TRUE(press("Layout"));
        type(wrong);
        EXPECT_EQ(unlocked(), "none") << wrong;
        answerAlert("OK");
    }
    ASSERT_TRUE(press("Layout"));
    type("0420");
    EXPECT_EQ(unlocked(), "Admin");

    // No typed or stored code reached the log or the console.
    logging::saveLog(true);
    const QString everything =
        G.PTDEBUGLOG.join('\n') + QString::fromUtf8(fileText(G.debugLogFile)) + console.join('\n');
    // A line known to have been logged must be found first. In an empty text the searches for
    // secrets below would pass and prove nothing.
    ASSERT_TRUE(everything.contains("New Password Verified"));
    for (const QString &secret : {QStringLiteral("0420"), kAdmin, kManager, roles[0].toObject().value("passCode").toString()})
        EXPECT_FALSE(everything.contains(secret)) << secret.toStdString();
}

TEST_F(UserRolesTest, aRejectedChangeLogsTheRoleOutAndSaysWhyASecondLater)
{
    // Each row is rejected at the new code, before a confirmation is asked. Here 4261 is both the
    // Admin's old code and its default, and it is reported as the old one.
    const struct {
        const char *code;
        const char *reason;
        const char *message;
    } rows[] = {
        {"12", "Passcode must be between 4 and 6 digits!", "Passcode must be between 4 and 6 digits!"},
        {"4261", "New passcode cannot be the same as old passcode", "New passcode cannot be the same as old passcode"},
        {"6042", "Passcode cannot be the same as another passcode", "Passcode cannot be the same as another passcode"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.code);
        console.clear();
        openUsersPage();
        ASSERT_TRUE(press("Change Pass Code"));
        type(kAdmin);
        type(row.code);
        EXPECT_TRUE(logged(QStringLiteral("WARNING: Rejected PassCode Change: [REASON] ") + row.reason));
        EXPECT_EQ(unlocked(), "none");
        EXPECT_FALSE(padOpen());
        // The alert is held back: it must be absent right after the entry, and 1000 ms later it
        // stands on a users page drawn for no role.
        EXPECT_FALSE(alertOpen(row.message));
        advance(1000);
        EXPECT_TRUE(alertOpen("Pass Code Not Changed"));
        EXPECT_TRUE(alertOpen(row.message));
        EXPECT_EQ(current(), scenes::kUserOptions);
        EXPECT_FALSE(panelButtonShown("Log Out"));
        answerAlert("OK");
        EXPECT_FALSE(plat::fileExists(plat::pathFor("user-roles")));
        pressOrders();
    }
}

TEST_F(UserRolesTest, aConfirmationThatDiffersChangesNothingAndKeepsTheRole)
{
    openUsersPage();
    ASSERT_TRUE(press("Change Pass Code"));
    type(kManager);
    // 5555 breaks no rule itself, so only the mismatch with 5556 stops the change. Unlike a
    // rejected new code, this leaves the role unlocked and shows its alert without a second's
    // delay.
    type("5555");
    type("5556");
    EXPECT_TRUE(logged("Verification passcode didn't match original passcode"));
    EXPECT_TRUE(alertOpen("Incorrect or no pass code entered."));
    EXPECT_EQ(unlocked(), "Manager");
    EXPECT_FALSE(plat::fileExists(plat::pathFor("user-roles")));
    EXPECT_TRUE(cpanel::passCodeMatches(kManager, cpanel::userRoles().at(1).passCode));
}

TEST_F(UserRolesTest, theAdminResetsTheManagerToItsDefaultCode)
{
    openUsersPage();
    ASSERT_TRUE(press("Change Pass Code"));
    type(kManager);
    type("7788");
    type("7788");
    answerAlert("OK");
    EXPECT_TRUE(cpanel::passCodeMatches("7788", cpanel::userRoles().at(1).passCode));

    // The Manager has no reset button; the Admin has.
    back();
    ASSERT_TRUE(press("Users / Access"));
    EXPECT_FALSE(panelButtonShown("Reset Manager To Default"));
    // Changing a code again serves to switch roles: the Admin's code replaces the Manager as the
    // unlocked role, and ESC ends the change. The page must then be left and entered again, since
    // its buttons are those of the role it was drawn for.
    ASSERT_TRUE(press("Change Pass Code"));
    type(kAdmin);
    ASSERT_TRUE(escapePad());
    back();
    ASSERT_TRUE(press("Users / Access"));
    ASSERT_TRUE(press("Reset Manager To Default"));
    EXPECT_FALSE(padOpen()) << "no pass code is asked";
    EXPECT_TRUE(alertOpen("The Manager pass code has been reset to its default."));
    answerAlert("OK");
    EXPECT_TRUE(cpanel::passCodeMatches(kManager, cpanel::userRoles().at(1).passCode));
    EXPECT_FALSE(fileText("user-roles").contains(kManager.toLatin1()));
    EXPECT_FALSE(fileText("user-roles").contains("7788"));
}

TEST_F(UserRolesTest, aRoleFileWithPlainCodesIsReadAndTheNextSaveWritesDigests)
{
    // A plain code may stand in the file as a number or as text. Only text keeps leading zeros:
    // 0033 as a number would be 33, which does not open the Manager.
    const QJsonArray plain{
        QJsonObject{{"roleName", "Admin"}, {"roleScore", 9}, {"lockColour", "ffe500"}, {"passCode", 1122}},
        QJsonObject{{"roleName", "Manager"}, {"roleScore", 5}, {"lockColour", "ff5500"}, {"passCode", "0033"}},
    };
    ASSERT_TRUE(plat::saveTable(plain, "user-roles"));
    cpanel::loadUserRoleFile();
    EXPECT_TRUE(logged("[CONTROLPANEL] loadUserRoleFile > \tLoading User Roles from file user-roles"));
    EXPECT_TRUE(cpanel::passCodeMatches("1122", cpanel::userRoles().at(0).passCode));
    EXPECT_TRUE(cpanel::passCodeMatches("0033", cpanel::userRoles().at(1).passCode));
    EXPECT_FALSE(cpanel::passCodeMatches("33", cpanel::userRoles().at(1).passCode));

    openUsersPage();
    ASSERT_TRUE(press("Change Pass Code"));
    type("0033");
    EXPECT_EQ(unlocked(), "Manager");
    type("4455");
    type("4455");
    answerAlert("OK");
    // Only the Manager's code was changed, yet the save covers the whole table. The Admin's plain
    // 1122 becomes a digest too and still matches afterwards.
    for (const QJsonValue &role : roleFile())
        EXPECT_FALSE(cpanel::isPlainPassCode(role.toObject().value("passCode").toString()));
    EXPECT_TRUE(cpanel::passCodeMatches("1122", cpanel::userRoles().at(0).passCode));
}

TEST_F(UserRolesTest, missingAndBrokenFilesLeaveTheBuiltInRolesAndAnEmptyLockTable)
{
    cpanel::loadUserRoleFile();
    cpanel::loadLockFile();
    EXPECT_TRUE(logged("[CONTROLPANEL] loadUserRoleFile > \tNo User Roles file to load"));
    EXPECT_TRUE(logged("[CONTROLPANEL] loadLockFile > \tNo Lock IDs file to load"));

    // The contents fail in three ways: no JSON, an object where an array is needed, and an array
    // without a role. Each file is set aside as user-roles.bad with its bytes unchanged, replacing
    // the one before, and the two built-in roles are in force.
    for (const QByteArray &broken : {QByteArray("not json"), QByteArray("{\"roleName\": \"Admin\"}"), QByteArray("[]")}) {
        SCOPED_TRACE(broken.toStdString());
        ASSERT_TRUE(plat::writeFileAtomic(plat::pathFor("user-roles"), broken));
        cpanel::loadUserRoleFile();
        ASSERT_EQ(cpanel::userRoles().size(), 2u);
        EXPECT_EQ(cpanel::userRoles()[0].roleName, "Admin");
        EXPECT_TRUE(cpanel::passCodeMatches(kAdmin, cpanel::userRoles()[0].passCode));
        EXPECT_FALSE(plat::fileExists(plat::pathFor("user-roles")));
        EXPECT_EQ(fileText("user-roles.bad"), broken);
    }
    // A role whose code is neither digits nor a digest of ours stays, but
    // nothing opens it.
    ASSERT_TRUE(plat::saveTable(QJsonArray{QJsonObject{{"roleName", "Admin"}, {"roleScore", 9}, {"passCode", "x1"}}},
                                "user-roles"));
    cpanel::loadUserRoleFile();
    // A file with one role replaces the built-in table as a whole: the Manager is not added back.
    // The stored text x1 does not even match itself when typed.
    ASSERT_EQ(cpanel::userRoles().size(), 1u);
    EXPECT_TRUE(logged("WARNING: the role Admin has no usable pass code and cannot be unlocked"));
    EXPECT_FALSE(cpanel::passCodeMatches("x1", cpanel::userRoles()[0].passCode));

    ASSERT_TRUE(plat::writeFileAtomic(plat::pathFor("lock-ids"), "{\"490830\": \"nine\", \"4fcb62\": 5}"));
    cpanel::loadLockFile();
    // Lock entries are judged one by one: the text "nine" is dropped and the 5 beside it kept.
    // Comparing the whole map also rules out that the dropped slot stays behind with score 0.
    EXPECT_EQ(cpanel::lockIDs(), (std::map<QString, int>{{"4fcb62", 5}}));
}

TEST_F(UserRolesTest, drawingAPanelRegistersItsSlotsAndKeepsStoredScores)
{
    useLocks({{kThemesSlot, 5}});
    pressSetup();
    const std::map<QString, int> &locks = cpanel::lockIDs();
    // at() is used because [] would add a missing slot with score 0 and make this check pass by
    // itself.
    EXPECT_EQ(locks.at(kLayoutSlot), 0);
    EXPECT_EQ(locks.at(kThemesSlot), 5);
    EXPECT_EQ(locks.count("444448"), 0u) << "the users page is not drawn yet";
    const QJsonObject saved = QJsonDocument::fromJson(fileText("lock-ids")).object();
    EXPECT_EQ(saved.size(), 15);
    EXPECT_EQ(saved.value(kThemesSlot).toInt(), 5);
    ASSERT_TRUE(press("Users / Access"));
    // 999 is not a rank to be reached but marks a button that takes any role's code. Compared as
    // an ordinary score, it would shut out even the Admin with 9.
    EXPECT_EQ(cpanel::lockIDs().at("444448"), 999);
    EXPECT_EQ(cpanel::lockIDs().at("444449"), 999);
}

TEST(PassCodeDigest, aDigestIsSaltedSlowAndCarriesItsCount)
{
    const QString a = cpanel::digestPassCode("1234");
    const QString b = cpanel::digestPassCode("1234");
    EXPECT_NE(a, b) << "a new salt each time";
    EXPECT_GT(a.size(), 8);
    EXPECT_TRUE(cpanel::passCodeMatches("1234", a));
    EXPECT_TRUE(cpanel::passCodeMatches("1234", b));
    EXPECT_FALSE(cpanel::passCodeMatches("12345", a));
    EXPECT_FALSE(cpanel::passCodeMatches("", a));
    // The count in the text is the count used.
    const QString fewer = cpanel::digestPassCode("1234", "salt", 1000);
    EXPECT_TRUE(fewer.startsWith("pbkdf2-sha256$1000$"));
    EXPECT_TRUE(cpanel::passCodeMatches("1234", fewer));
    // Only the count changes; salt and key stay. The check then derives with 1001 rounds what was
    // made with 1000, and the results differ.
    QString forged = fewer;
    forged.replace("$1000$", "$1001$");
    EXPECT_FALSE(cpanel::passCodeMatches("1234", forged));
    // What is neither plain digits nor a digest of ours matches nothing.
    for (const char *junk : {"", "abc", "123456789", "pbkdf2-sha256$99999999$c2FsdA==$AAAA", "pbkdf2-sha256$x$y$z"})
        EXPECT_FALSE(cpanel::passCodeMatches("1234", junk)) << junk;
    EXPECT_TRUE(cpanel::isPlainPassCode("0042"));
    EXPECT_FALSE(cpanel::isPlainPassCode("123456789"));
}

} // namespace
