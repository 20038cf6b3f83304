#include "app/startup.h"
#include "globals.h"
#include "modules/controlPanel.h"
#include "modules/export.h"
#include "modules/flib.h"
#include "modules/inputDevice.h"
#include "modules/logging.h"
#include "modules/orderLib/backup.h"
#include "modules/orderLib/orderLib.h"
#include "modules/settingsActions.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/scene.h"
#include "scenes/sceneRegistry.h"
#include "scenetouch.h"
#include "support/fakeTill.h"
#include "support/fixture.h"
#include "support/ordersScreen.h"
#include "support/tillFolder.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <optional>
#include <ostream>

using plvtest::FakeTill;
using plvtest::Needs;
using Phase = plat::TouchEvent::Phase;

// GoogleTest finds PrintTo through the namespace of its argument, so this overload stands in the
// one Qt declares QJsonValue in; failed comparisons then show the JSON text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QJsonValue &v, std::ostream *os)
{
    *os << plat::jsonEncode(v).toStdString();
}
QT_END_NAMESPACE

namespace {

const QString kPassword = QStringLiteral("2468");
const QString kConfig = QStringLiteral("KVconfig.json");
const QString kColours = QStringLiteral("KVcolorConfig.json");
const QString kInput = QStringLiteral("KVinputConfig.json");

using Handler = bool (*)(const menus::ButtonPress &);

using plvtest::documentsFile;
using plvtest::putDocument;
using plvtest::stampedSettings;

// The orders screen with its toolbar and a stand-in till, as the control
// panel would find them; the panel itself is a stand-in screen.
class ActionsTest : public plvtest::PlatformTest {
protected:
    ActionsTest() : PlatformTest(Needs().content(480, 320).fakeDevice().standIns({scenes::kNewSetup}).toolbar()) {}

    void SetUp() override
    {
        PlatformTest::SetUp();
        folder = std::make_unique<plvtest::TillFolder>(kPassword);
        // Points to a till owned by the TillFolder, so it is valid until TearDown resets folder.
        till = folder->till();
        ASSERT_TRUE(till);
        console.emplace();
        startOrdersScreen();
        advance(1000);
        G.isStartup = false;
        goTo(scenes::kNewSetup);
    }
    void TearDown() override
    {
        plvtest::dismissAlertBoxes();
        console.reset();
        resetGlobals();
        folder.reset();
        QCoreApplication::processEvents();
        PlatformTest::TearDown();
    }

    // The default press acts as the end of a touch with no access check in the way.
    static bool press(Handler handler, menus::ButtonPress p = {}) { return handler(p); }
    // Returns true at once when no transfer is running, so the press that starts one has to come
    // first.
    bool transferEnds()
    {
        return runUntil([] { return !exportLib::transferRunning(); });
    }
    // Steps the clock by 10 ms for at most 10 s and stops early once the rebuild is over. A failed
    // ASSERT_FALSE ends just this helper; the calling test continues.
    void rebuildEnds()
    {
        for (int ms = 0; ms < 10000 && initInProgress(); ms += 10)
            advance(10);
        ASSERT_FALSE(initInProgress());
    }
    static QString current() { return plat::director().currentName(); }
    int pressLines() const { return console->count(QStringLiteral("' Button was pressed")); }

    std::unique_ptr<plvtest::TillFolder> folder;
    FakeTill *till = nullptr;
    std::optional<plvtest::ConsoleCapture> console;
};

struct HandlerRow {
    const char *name;
    Handler handler;
};

// The table behind the gate test; a handler without a row here is not held to those rules.
const HandlerRow kHandlers[] = {
    {"sync", menus::syncButtonHandler},
    {"fullScreen", menus::toggleFullScreenHandler},
    {"export", menus::exportConfigButtonHandler},
    {"import", menus::importConfigButtonHandler},
    {"reset", menus::deleteConfigButtonHandler},
    {"restore", menus::restoreBackupHandler},
    {"demo", menus::demoDataButtonHandler},
    {"clearAll", menus::demoDataClearHandler},
    {"clearCollection", menus::wendaryDataClearHandler},
};

// Every handler takes every touch as handled but acts on nothing but the
// end of one, and on nothing while the input gate is shut.
TEST_F(ActionsTest, everyHandlerActsOnlyOnTheEndOfATouchWithTheGateOpen)
{
    putDocument(kConfig, plat::jsonEncode(G.config.json()));
    const QByteArray settings = documentsFile(kConfig);
    for (const HandlerRow &row : kHandlers) {
        SCOPED_TRACE(row.name);
        // Counts over all five calls of one handler: three other phases, one with the gate shut
        // and one with it open. The 1 expected at the end therefore belongs to the last call.
        int checks = 0;
        menus::ButtonPress p;
        // The check drops the action it is given, so it can be asked without anything being run.
        p.accessCheck = [&checks](std::function<void()>) { ++checks; };
        for (Phase phase : {Phase::Began, Phase::Moved, Phase::Cancelled}) {
            p.phase = phase;
            EXPECT_TRUE(row.handler(p));
        }
        G.BLOCK_INPUT = true;
        p.phase = Phase::Ended;
        EXPECT_TRUE(row.handler(p));
        G.BLOCK_INPUT = false;
        // With the gate open the end of the touch asks the access check,
        // which here never grants it.
        EXPECT_TRUE(row.handler(p));
        EXPECT_EQ(checks, 1);
    }
    // Long enough for actions that start late, such as the 300 ms before the restore question and
    // the second before the clearing.
    advance(10000);
    EXPECT_EQ(pressLines(), 0);
    EXPECT_EQ(current(), scenes::kNewSetup);
    EXPECT_EQ(till->connections(), 0);
    EXPECT_FALSE(initInProgress());
    EXPECT_EQ(documentsFile(kConfig), settings);
    EXPECT_TRUE(G.orderData.empty());
}

// -- sync and window mode --

TEST_F(ActionsTest, syncGoesToTheOrdersScreenAndEndsWithItsAlert)
{
    // Gives the till a file for each entry of G.comms, so that no request for one of them finds it
    // absent.
    for (const Globals::ProgramDataFile &entry : G.comms)
        folder->put(entry.fileNum + QStringLiteral(".xml"), "<PROGRAMDATA></PROGRAMDATA>");

    // A locked button: nothing happens until access is granted.
    std::function<void()> granted;
    menus::ButtonPress p;
    p.accessCheck = [&granted](std::function<void()> action) { granted = std::move(action); };
    EXPECT_TRUE(menus::syncButtonHandler(p));
    // The condition is false throughout, so this simply lets the loop run up to its limit before
    // the checks that nothing happened.
    runUntil([] { return false; }, 100);
    EXPECT_EQ(till->connections(), 0);
    EXPECT_EQ(current(), scenes::kNewSetup);
    ASSERT_TRUE(granted);

    granted();
    EXPECT_TRUE(console->has(QStringLiteral("'Sync With Till' Button was pressed")));
    // isValid comes first because a thread that has not been set must count as not yet started,
    // not as finished.
    ASSERT_TRUE(runUntil([] { return G.syncThread.isValid() && G.syncThread.isDead(); }));
    EXPECT_EQ(current(), scenes::kOrders);
    EXPECT_EQ(till->requests().size(), G.comms.size() + 1);
    EXPECT_TRUE(console->has(QStringLiteral("ALERTED USER: SYNC SUCCESSFUL")));
}

TEST_F(ActionsTest, fullScreenToggleSwitchesTheWindowAndRebuildsAndIsIgnoredMeanwhile)
{
    // The cast relies on the fixture asking for fakeDevice() in its Needs.
    auto &device = static_cast<plat::FakeDevice &>(plat::device());
    ASSERT_EQ(device.mode, plat::WindowMode::Normal);
    press(menus::toggleFullScreenHandler);
    EXPECT_TRUE(console->has(QStringLiteral("'Toggle FullScreen (F11!)' Button was pressed")));
    EXPECT_EQ(device.mode, plat::WindowMode::FullScreen);
    EXPECT_TRUE(console->has(QStringLiteral("*** reInit Called From toggleFullScreen")));

    // No time has been advanced since the first press, so the rebuild is still going on; the
    // second press must change neither the mode nor the count of press lines.
    press(menus::toggleFullScreenHandler);
    EXPECT_EQ(device.mode, plat::WindowMode::FullScreen) << "ignored while the screens are rebuilt";
    EXPECT_EQ(pressLines(), 1);
    rebuildEnds();
    EXPECT_EQ(current(), scenes::kOrders);
}

// -- the settings round trip --

// Export, reset, import: the settings come back as they were exported,
// except this display's way to its till, and the till never holds a
// password or pass code.
TEST_F(ActionsTest, settingsRoundTripThroughTheTillKeepsTheLocalLink)
{
    // Values that differ from the built-in ones, such as 4 columns instead of 7, so that the reset
    // can be told from the import later.
    G.config.set(QStringLiteral("columns"), 4);
    G.config.set(QStringLiteral("clockSize"), 30);
    G.config.set(QStringLiteral("suppressKV12"), true);
    G.config.set(QStringLiteral("collectionIP"), QStringLiteral("192.168.1.77"));
    const QJsonArray keys{QJsonObject{{QStringLiteral("key"), QStringLiteral("x")}, {QStringLiteral("assign"), 7}}};
    putDocument(kInput, stampedSettings({{QStringLiteral("inputAssignments"), keys}}));
    putDocument(kColours, stampedSettings({{QStringLiteral("DEPTS"), QJsonArray()}}));
    const QByteArray colours = documentsFile(kColours);
    const QByteArray input = documentsFile(kInput);

    press(menus::exportConfigButtonHandler);
    ASSERT_TRUE(transferEnds());
    EXPECT_TRUE(console->has(QStringLiteral("ALERTED USER: COMMS Result")));
    EXPECT_TRUE(console->has(QStringLiteral("Success on file KVconfig.json\nSuccess on file KVcolorConfig.json\n"
                                            "Success on file KVinputConfig.json\n")));
    // Taken after the export, because exporting stamps the settings with savedAppVersion first.
    const QJsonObject exported = G.config.json();
    EXPECT_EQ(exported.value(QStringLiteral("savedAppVersion")), QJsonValue(QStringLiteral("2.156")));
    EXPECT_EQ(plat::jsonDecode(documentsFile(kConfig))->toObject(), exported) << "stamped and saved before it is sent";
    const QByteArray tillCopy = plat::readFile(folder->path(kConfig)).value_or(QByteArray());
    const QJsonObject copy = plat::jsonDecode(tillCopy)->toObject();
    EXPECT_EQ(copy.value(QStringLiteral("savedAppVersion")), QJsonValue(QStringLiteral("2.156")));
    EXPECT_EQ(copy.value(QStringLiteral("columns")), QJsonValue(4));
    for (const char *secret : {"szPassword", "adminDefaultPassCode", "managerDefaultPassCode"})
        EXPECT_FALSE(copy.contains(QLatin1String(secret))) << secret;
    // Searches the raw bytes, so the password is found under whatever key it might stand.
    EXPECT_FALSE(tillCopy.contains(kPassword.toUtf8()));

    // This display now reaches the same till under another address, port
    // and password; its own key and colour files are gone.
    FakeTill other;
    // Port 0 lets the system pick a free port, which other.port() reports for the link below.
    ASSERT_TRUE(other.listen(0, QHostAddress(QStringLiteral("127.0.0.2"))));
    other.setPassword(QStringLiteral("1357"));
    // Both tills serve the same folder, so the files exported through the first can be fetched
    // through the second.
    other.setFolder(folder->dir());
    // The three keys that describe the way to the till: reset and import must both leave them as
    // set here.
    const QJsonObject link{{QStringLiteral("szTillIPAddress"), QStringLiteral("127.0.0.2")},
                           {QStringLiteral("port"), other.port()},
                           {QStringLiteral("szPassword"), QStringLiteral("1357")}};
    for (auto it = link.begin(); it != link.end(); ++it)
        G.config.set(it.key(), it.value());
    // With these gone, the comparison at the end fails unless the import writes them again.
    ASSERT_TRUE(plat::removeFile(plat::pathFor(kColours)));
    ASSERT_TRUE(plat::removeFile(plat::pathFor(kInput)));

    press(menus::deleteConfigButtonHandler);
    EXPECT_EQ(G.config.value(QStringLiteral("columns")), G.defaults.value(QStringLiteral("columns")));
    EXPECT_EQ(G.config.value(QStringLiteral("port")), link.value(QStringLiteral("port")));
    rebuildEnds();
    EXPECT_EQ(current(), scenes::kOrders);

    press(menus::importConfigButtonHandler);
    ASSERT_TRUE(transferEnds());
    EXPECT_TRUE(console->has(QStringLiteral("ALERTED USER: COMMS")));
    EXPECT_TRUE(console->has(QStringLiteral("Success: 'KVconfig.json' Settings imported\n"
                                            "Success: 'KVcolorConfig.json' Settings imported\n"
                                            "Success: 'KVinputConfig.json' Settings imported\n")));
    // One request per file, and at the second till, which shows that the import used the link in
    // force and not the exported one.
    EXPECT_EQ(other.requests().size(), 3);

    const QJsonObject now = G.config.json();
    // The union of both key sets, so a key lost or added by the import is compared too:
    // QJsonObject gives an undefined value for a missing key, which differs from a present one.
    QStringList all = exported.keys() + now.keys();
    all.removeDuplicates();
    for (const QString &key : all) {
        if (link.contains(key))
            EXPECT_EQ(now.value(key), link.value(key)) << key.toStdString();
        else
            EXPECT_EQ(now.value(key), exported.value(key)) << key.toStdString();
    }
    EXPECT_EQ(plat::jsonDecode(documentsFile(kConfig))->toObject(), now);
    EXPECT_EQ(documentsFile(kColours), colours);
    EXPECT_EQ(documentsFile(kInput), input);
    ASSERT_EQ(inputDevices::inputAssignments().size(), 1u);
    EXPECT_EQ(inputDevices::inputAssignments()[0].key, QStringLiteral("x"));
}

// -- the reset --

TEST_F(ActionsTest, resetPutsTheBuiltInSettingsBackButThisDisplaysLink)
{
    G.config.set(QStringLiteral("columns"), 4);
    G.config.set(QStringLiteral("szTillIPAddress"), QStringLiteral("10.0.0.5"));
    G.config.set(QStringLiteral("port"), 6001);
    G.config.set(QStringLiteral("szPassword"), QStringLiteral("1357"));
    G.config.set(QStringLiteral("suppressKV12"), true);
    // The reset needs an existing file, as the last part of this test shows.
    fLib::saveConfig();
    putDocument(kColours, stampedSettings({}));
    putDocument(kInput, stampedSettings({{QStringLiteral("inputAssignments"), QJsonArray()}}));
    putDocument(cpanel::userRoleFile(), "[]");
    const QByteArray colours = documentsFile(kColours);

    press(menus::deleteConfigButtonHandler);
    EXPECT_EQ(pressLines(), 0) << "the reset writes no press line";
    EXPECT_TRUE(console->has(QStringLiteral("Config Deleted")));
    // The built-in record plus the three link values and the changed flag. suppressKV12 is not
    // added, so the reset has to drop a key that was set before it.
    QJsonObject expected = G.defaults.json();
    expected.insert(QStringLiteral("szTillIPAddress"), QStringLiteral("10.0.0.5"));
    expected.insert(QStringLiteral("port"), 6001);
    expected.insert(QStringLiteral("szPassword"), QStringLiteral("1357"));
    expected.insert(QStringLiteral("changed"), true);
    EXPECT_EQ(G.config.json(), expected);
    EXPECT_EQ(plat::jsonDecode(documentsFile(kConfig))->toObject(), expected) << "the file exists again";
    EXPECT_EQ(current(), scenes::kOrders);
    rebuildEnds();
    EXPECT_EQ(current(), scenes::kOrders);
    EXPECT_EQ(documentsFile(kColours), colours);
    EXPECT_EQ(documentsFile(cpanel::userRoleFile()), QByteArray("[]"));

    // Without a settings file the reset only says so.
    ASSERT_TRUE(plat::removeFile(plat::pathFor(kConfig)));
    // 6 is a mark: it has to survive a reset that finds no file.
    G.config.set(QStringLiteral("columns"), 6);
    press(menus::deleteConfigButtonHandler);
    EXPECT_TRUE(console->has(QStringLiteral("Attempted to delete config... File does not exist...")));
    EXPECT_EQ(G.config.value(QStringLiteral("columns")), QJsonValue(6));
    EXPECT_EQ(documentsFile(kConfig), QByteArray("(missing)"));
    EXPECT_FALSE(initInProgress());
}

// -- orders --

TEST_F(ActionsTest, restoreAsksAfterItsDelayAndReplacesEveryOrder)
{
    oLib::processXML(plvtest::orderFile(QStringLiteral("simple.xml")));
    oLib::processXML(plvtest::orderFile(QStringLiteral("eat-in.xml")));
    oLib::saveOrders();
    // Both key lists are sorted before they are compared, so the check is about which orders are
    // there and not about their sequence.
    QStringList backedUp = G.orderData.keys();
    backedUp.sort();
    ASSERT_EQ(backedUp.size(), 2);
    // Order saves may still be under way, so the backup is read once they are done.
    oLib::waitForOrderSaves();
    const QByteArray backup = documentsFile(QStringLiteral("orders.json"));
    advance(2000);
    oLib::processXML(plvtest::orderFile(QStringLiteral("webshop.xml")));
    ASSERT_EQ(G.orderData.size(), 3);
    oLib::waitForOrderSaves();
    putDocument(QStringLiteral("orders.json"), backup); // as if the last save had failed

    press(menus::restoreBackupHandler);
    EXPECT_TRUE(console->has(QStringLiteral("'Restore Orders from Backup' Button was pressed")));
    // 299 ms and then 1 ms pin the delay at exactly 300 ms.
    advance(299);
    EXPECT_FALSE(plvtest::stageShowsText(QStringLiteral("Restore From Backup")));
    advance(1);
    EXPECT_TRUE(plvtest::stageShowsText(QStringLiteral("Restore From Backup")));
    EXPECT_TRUE(console->has(QStringLiteral("called from scenes.restoreBackup")));

    QGraphicsItem *ok = plvtest::itemNamed(QStringLiteral("Alert Button OK"));
    ASSERT_NE(ok, nullptr);
    plvtest::tap(plvtest::centreOf(ok));
    plvtest::flushDeletes();
    QStringList restored = G.orderData.keys();
    restored.sort();
    EXPECT_EQ(restored, backedUp) << "the backup's orders replace those in memory";
    rebuildEnds();
    EXPECT_EQ(plvtest::orderTickets().size(), 2u);
}

// Four tickets every two seconds from two documents: 1, 2, 1, 2 at 2, 4, 6
// and 8 s; a second press a second later runs its own schedule in between.
TEST_F(ActionsTest, demoTicketsArriveAtTheirIntervalTakingTheDocumentsInTurn)
{
    G.demoData = {plvtest::orderFile(QStringLiteral("simple.xml")), plvtest::orderFile(QStringLiteral("webshop.xml"))};
    const QString first = QStringLiteral("88231"); // the consecutive numbers of the two documents
    const QString second = QStringLiteral("88310");

    G.config.set(QStringLiteral("numberDemoTickets"), 4);
    G.config.set(QStringLiteral("demoTicketInterval"), 2);
    menus::ButtonPress p;
    p.scene = scenes::kOrders;
    const qint64 pressedAt = plat::clock().msSinceStart();
    press(menus::demoDataButtonHandler, p);
    EXPECT_TRUE(console->has(QStringLiteral("'Create Demo Tickets' Button was pressed")));
    EXPECT_EQ(current(), scenes::kOrders);
    advance(1000);
    // Lowered between the presses: the second press delivers 2 tickets while the first still
    // delivers its 4, so the number is fixed at the press. Together that makes 6.
    G.config.set(QStringLiteral("numberDemoTickets"), 2);
    press(menus::demoDataButtonHandler, p);

    QStringList arrived;
    QList<qint64> at;
    qsizetype seen = 0;
    // Starts at 1000 because that much has passed since the first press. Steps of 1 ms let each
    // arrival be dated exactly.
    for (int ms = 1000; ms < 12000; ++ms) {
        advance(1);
        // Handles the records added since the last step. seen works as an index, which relies on
        // keys() listing them in order of arrival and on none being removed.
        for (; seen < G.orderData.size(); ++seen) {
            const oLib::OrderRecord &r = *G.orderData.find(G.orderData.keys()[seen]);
            EXPECT_TRUE(r.checkNumber.value_or(QString()).startsWith(QStringLiteral("Demo!")));
            EXPECT_EQ(r.orderStatus, oLib::OrderStatus::Live);
            const QString consec = r.consec.value_or(QString());
            arrived << (consec == first ? QStringLiteral("1") : consec == second ? QStringLiteral("2") : consec);
            at << plat::clock().msSinceStart() - pressedAt;
        }
    }
    // The second press adds 1, 2 at 3 and 5 s, its schedule starting again with the first
    // document. Merged by time with 1, 2, 1, 2 at 2, 4, 6 and 8 s, that gives 1, 1, 2, 2, 1, 2.
    EXPECT_EQ(arrived, (QStringList{"1", "1", "2", "2", "1", "2"}));
    EXPECT_EQ(at, (QList<qint64>{2000, 3000, 4000, 5000, 6000, 8000}));
    EXPECT_EQ(plvtest::orderTickets().size(), 6u);
}

TEST_F(ActionsTest, clearAllTicketsEmptiesTheStoreAndTheBackupASecondLater)
{
    oLib::processXML(plvtest::orderFile(QStringLiteral("simple.xml")));
    oLib::processXML(plvtest::orderFile(QStringLiteral("eat-in.xml")));
    goTo(scenes::kNewSetup);
    press(menus::demoDataClearHandler);
    EXPECT_TRUE(console->has(QStringLiteral("'Clear ALL Tickets' Button was pressed")));
    // Nothing changes up to 999 ms; the millisecond after that starts the rebuild, which ends with
    // the store empty.
    advance(999);
    EXPECT_FALSE(initInProgress());
    EXPECT_EQ(G.orderData.size(), 2);
    advance(1);
    EXPECT_TRUE(initInProgress());
    rebuildEnds();
    EXPECT_EQ(current(), scenes::kOrders);
    EXPECT_TRUE(G.orderData.empty());
    oLib::waitForOrderSaves();
    // The backup is emptied and not deleted: the file still holds a JSON object, without entries.
    EXPECT_EQ(plat::loadTable(QStringLiteral("orders.json")), QJsonValue(QJsonObject()));
}

TEST_F(ActionsTest, collectionClearWithTheFeedOffOnlySaysSo)
{
    // Turned off explicitly, so the refusal does not hang on the built-in setting.
    G.config.set(QStringLiteral("collectionEnabled"), false);
    press(menus::wendaryDataClearHandler);
    EXPECT_TRUE(console->has(QStringLiteral("'Clear ALL Wendary Tickets' Button was pressed")));
    EXPECT_TRUE(console->has(QStringLiteral("Can't clear Wendary data... Wendary not enabled!")));
}

} // namespace
