// The maintenance pages reached from the control panel: the demo tickets,
// the save and load of the settings, and the restore of the order backup.

#include "app/reinit.h"
#include "app/startup.h"
#include "globals.h"
#include "modules/export.h"
#include "modules/flib.h"
#include "modules/language.h"
#include "modules/orderLib/backup.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/pegging.h"
#include "modules/orderLib/ticket.h"
#include "modules/toolbar/toolbar.h"
#include "platform/alertbox.h"
#include "platform/files.h"
#include "platform/kit/button.h"
#include "platform/kit/controls.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "scenes/sceneManager.h"
#include "scenes/sceneRegistry.h"
#include "scenetouch.h"
#include "support/fixture.h"
#include "support/ordersScreen.h"
#include "support/panel.h"
#include "support/pageVisit.h"
#include "support/settingsPage.h"
#include "support/tillFolder.h"

#include <QGraphicsScene>
#include <QJsonObject>

#include <algorithm>

using namespace plvtest;

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace
// QJsonValue comes from. With it, a failed comparison prints the JSON text of both values.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QJsonValue &v, std::ostream *os)
{
    *os << plat::jsonEncode(v).toStdString();
}
QT_END_NAMESPACE

namespace {

const QString kConfigFile = QStringLiteral("KVconfig.json");

using ScreenSize = PageView;

// Returns the first match in the scene's item order, or nullptr. T must be named at the call,
// because a lambda does not let the compiler deduce it through std::function.
template <class T>
T *visible(const std::function<bool(T *)> &match)
{
    for (QGraphicsItem *i : plat::stage().scene()->items()) {
        auto *t = dynamic_cast<T *>(i);
        if (t && t->isVisible() && match(t))
            return t;
    }
    return nullptr;
}

// Looks a button up by its id, not its label, so it still finds the button after a test has
// changed the language texts. The result may be nullptr; touch() asserts on that.
plat::kit::Button *buttonWithId(const QString &id)
{
    return visible<plat::kit::Button>([&](plat::kit::Button *b) { return b->id() == id; });
}

// Reads the file anew at each call, so it shows what has been saved and not what G.config holds.
// Without a readable table the result is a null value; a table that lacks the key gives an
// undefined one, and the two do not compare equal.
QJsonValue savedSetting(const QString &key)
{
    const auto v = plat::loadTable(kConfigFile);
    return v ? v->toObject().value(key) : QJsonValue();
}

// Adds to the page visits the two steps these tests share: touching a control that may be scrolled
// out of sight, and waiting for a rebuild. Plain tests take the first entry of kPageViews;
// MaintenanceScreen passes its parameter instead.
class MaintenanceTest : public PageVisitTest {
protected:
    explicit MaintenanceTest(ScreenSize size = kPageViews[0]) : PageVisitTest(size.window, size.content) {}

    // Touches a control after scrolling its view so that it shows.
    void touch(QGraphicsItem *item)
    {
        // A failed ASSERT leaves only this helper. The calling test records the failure and goes
        // on with its next line.
        ASSERT_NE(item, nullptr);
        if (auto *view = plat::kit::ScrollView::enclosing(item)) {
            // Content offsets run negative as the view scrolls down. An item whose origin is at
            // 300 in the content gives -(300 - 40) = -260, which puts it 40 below the top edge of
            // the view.
            const double top = view->content()->mapFromItem(item, QPointF()).y();
            view->setContentOffset(QPointF(0, -(top - 40)));
        }
        // The centre is worked out after the scrolling, since the item's place in the scene has
        // moved with the content.
        tap(centreOf(item));
        settle();
    }
    // Steps the time by 10 ms until the rebuild is over, for 10 seconds at the most. It returns
    // almost at once if no rebuild has begun, so a caller must first let a delayed one start.
    void rebuildEnds()
    {
        for (int ms = 0; ms < 10000 && initInProgress(); ms += 10)
            advance(10);
        ASSERT_FALSE(initInProgress());
        flushDeletes();
    }
};

// Drags a slider's thumb from its middle to `fraction` of its width.
void setSlider(plat::kit::Slider *slider, double fraction)
{
    ASSERT_NE(slider, nullptr);
    // The drag starts at the middle of the control wherever the value stands. On a slider 200 wide
    // it runs from 100 to 240 for a fraction of 1.2 and to -40 for -0.2, so both go past the ends.
    const double y = slider->height() / 2;
    drag(slider->mapToScene(QPointF(slider->width() / 2, y)), slider->mapToScene(QPointF(slider->width() * fraction, y)));
}

} // namespace

// -- demo tickets --

TEST_F(MaintenanceTest, demoSlidersWriteTheirKeysWithinTheirBoundsAndLeavingSavesThem)
{
    openFromPanel(QStringLiteral("Demo Tickets"));
    ASSERT_EQ(current(), scenes::kDemoData);
    EXPECT_TRUE(stageShowsText(language::text(133)));
    EXPECT_TRUE(stageShowsText(language::text(134)));

    std::vector<plat::kit::Slider *> sliders;
    for (QGraphicsItem *i : plat::stage().scene()->items())
        if (auto *s = dynamic_cast<plat::kit::Slider *>(i); s && s->isVisible())
            sliders.push_back(s);
    ASSERT_EQ(sliders.size(), 2u);
    // The scene lists its items by stacking, not by place on the page. Sorted from top to bottom,
    // index 0 is the number of tickets and index 1 the interval.
    std::sort(sliders.begin(), sliders.end(),
              [](auto *a, auto *b) { return a->scenePos().y() < b->scenePos().y(); });

    struct Case {
        const char *edge;
        double fraction;
        double tickets, interval;
    };
    // Both fractions lie outside the control, so the expected values show that an overshooting
    // drag stops at the bound: 100 and 20 at the right, 1 and 1 at the left.
    const Case cases[] = {{"farRightIsTheMaximum", 1.2, 100, 20}, {"farLeftIsTheMinimum", -0.2, 1, 1}};
    for (const Case &c : cases) {
        setSlider(sliders[0], c.fraction);
        setSlider(sliders[1], c.fraction);
        EXPECT_EQ(G.config.number(QStringLiteral("numberDemoTickets")), c.tickets) << c.edge;
        EXPECT_EQ(G.config.number(QStringLiteral("demoTicketInterval")), c.interval) << c.edge;
    }
    // The middle of a range from 1 to 100 is about 50, and the limits of 40 and 60 leave room for
    // the thumb's size and for rounding. The interval slider is not moved again, so it keeps the 1
    // of the last case until the page is left.
    setSlider(sliders[0], 0.5);
    const double tickets = G.config.number(QStringLiteral("numberDemoTickets"));
    EXPECT_GT(tickets, 40);
    EXPECT_LT(tickets, 60);
    // The file must still differ here. Otherwise the check after the back icon could not show that
    // leaving the page is what saves.
    EXPECT_NE(savedSetting(QStringLiteral("numberDemoTickets")), QJsonValue(tickets)) << "not saved before leaving";

    ASSERT_TRUE(tapBackIcon());
    settle();
    EXPECT_EQ(current(), scenes::kNewSetup);
    EXPECT_EQ(savedSetting(QStringLiteral("numberDemoTickets")), QJsonValue(tickets));
    EXPECT_EQ(savedSetting(QStringLiteral("demoTicketInterval")), QJsonValue(1));
}

TEST_F(MaintenanceTest, createDemoTicketsShowsTheOrdersAtOnceAndTheTicketsArriveOneIntervalApart)
{
    // There are two order files for three tickets, so the count that arrives follows the setting
    // and not the length of this list.
    G.demoData = {orderFile(QStringLiteral("simple.xml")), orderFile(QStringLiteral("webshop.xml"))};
    openFromPanel(QStringLiteral("Demo Tickets"));
    // The settings are written directly instead of through the sliders, and after the page has
    // opened. The button has to read them at the moment it is pressed.
    G.config.set(QStringLiteral("numberDemoTickets"), 3);
    G.config.set(QStringLiteral("demoTicketInterval"), 2);
    touch(buttonWithId(QStringLiteral("Create Demo Tickets")));
    EXPECT_EQ(current(), scenes::kOrders);
    EXPECT_TRUE(logged(QStringLiteral("'Create Demo Tickets' Button was pressed")));
    EXPECT_EQ(savedSetting(QStringLiteral("numberDemoTickets")), QJsonValue(3)) << "saved as the page was left";
    EXPECT_EQ(savedSetting(QStringLiteral("demoTicketInterval")), QJsonValue(2));

    // One sample is taken per second. With an interval of 2 the tickets arrive by seconds 2, 4 and
    // 6, which gives 0, 1, 1, 2, 2, 3, 3; the last sample shows that no fourth is on its way at
    // second 7.
    std::vector<size_t> seen;
    for (int s = 1; s <= 7; ++s) {
        advance(1000);
        seen.push_back(orderTickets().size());
    }
    EXPECT_EQ(seen, (std::vector<size_t>{0, 1, 1, 2, 2, 3, 3}));
    for (oLib::OrderTicket *t : orderTickets())
        EXPECT_TRUE(G.orderData.find(t->orderInd)->checkNumber.value_or(QString()).startsWith(QStringLiteral("Demo!")));
}

TEST_F(MaintenanceTest, clearAllTicketsLeavesThePageShowingThenRebuildsTheOrdersScreenEmpty)
{
    oLib::processXML(orderFile(QStringLiteral("simple.xml")));
    oLib::processXML(orderFile(QStringLiteral("eat-in.xml")));
    ASSERT_EQ(orderTickets().size(), 2u);
    openFromPanel(QStringLiteral("Demo Tickets"));
    touch(buttonWithId(QStringLiteral("Clear ALL Tickets")));
    EXPECT_EQ(current(), scenes::kDemoData);
    // The rebuild starts some time after the touch. Without this wait rebuildEnds() could find
    // nothing in progress and return before the orders have been cleared.
    settle(1000);
    rebuildEnds();
    EXPECT_EQ(current(), scenes::kOrders);
    EXPECT_TRUE(G.orderData.empty());
    EXPECT_TRUE(orderTickets().empty());
    // Orders are saved in the background, so the file is read only after the pending saves are
    // done. It must then hold an empty object, not be missing.
    oLib::waitForOrderSaves();
    EXPECT_EQ(plat::loadTable(QStringLiteral("orders.json")), QJsonValue(QJsonObject()));

    // The collection display's clear with its feed off only says so.
    openFromPanel(QStringLiteral("Demo Tickets"));
    touch(buttonWithId(QStringLiteral("Clear ALL Wendary Tickets")));
    EXPECT_EQ(current(), scenes::kDemoData);
    EXPECT_TRUE(logged(QStringLiteral("Can't clear Wendary data... Wendary not enabled!")));
}

// -- save and load --

TEST_F(MaintenanceTest, saveAndLoadPageRebuildsItsTextsAtEveryShowAndItsResetKeepsTheTillLink)
{
    openFromPanel(QStringLiteral("Save/Load Settings"));
    ASSERT_EQ(current(), scenes::kLoadSaveConfig);
    EXPECT_TRUE(stageShowsText(language::text(274)));
    for (const char *id : {"Export KV Config Data", "Import KV Config Data", "DELETE KV Config Data"})
        EXPECT_NE(buttonWithId(QString::fromLatin1(id)), nullptr) << id;

    // Back to the panel, a new language, and the page shows its texts.
    ASSERT_TRUE(tapBackIcon());
    settle();
    // Text 36 is the label of the export button and text 274 the explanation on the page. Both
    // change while the page is closed, so only a page that builds its texts again on being shown
    // can display them.
    G.language.set(36, QStringLiteral("Einstellungen senden"));
    G.language.set(274, QStringLiteral("Neue Erklärung"));
    // The back icon has already led to the panel, so its button is tapped directly here.
    ASSERT_TRUE(tapPanelButton(QStringLiteral("Save/Load Settings")));
    settle();
    ASSERT_NE(buttonWithId(QStringLiteral("Export KV Config Data")), nullptr);
    EXPECT_EQ(buttonWithId(QStringLiteral("Export KV Config Data"))->label(), QStringLiteral("Einstellungen senden"));
    EXPECT_TRUE(stageShowsText(QStringLiteral("Neue Erklärung")));
    EXPECT_FALSE(stageShowsText(language::builtInText(274))) << "the earlier content is gone";

    // The reset: built-in settings, but this display's till address.
    G.config.set(QStringLiteral("szTillIPAddress"), QStringLiteral("10.0.0.7"));
    G.config.set(QStringLiteral("columns"), 7);
    // Saving first puts the 7 into the file. The reset then has to replace a stored value, and the
    // comparison with the defaults cannot pass merely because the key was not written.
    fLib::saveConfig();
    touch(buttonWithId(QStringLiteral("DELETE KV Config Data")));
    rebuildEnds();
    EXPECT_EQ(current(), scenes::kOrders);
    EXPECT_EQ(G.config.value(QStringLiteral("columns")), G.defaults.value(QStringLiteral("columns")));
    EXPECT_EQ(savedSetting(QStringLiteral("szTillIPAddress")), QJsonValue(QStringLiteral("10.0.0.7")));
    EXPECT_EQ(savedSetting(QStringLiteral("columns")), G.defaults.value(QStringLiteral("columns")));
}

TEST_F(MaintenanceTest, exportAndImportTakeTheSettingsFilesToTheTillAndBack)
{
    auto folder = std::make_unique<TillFolder>(QStringLiteral("2468"));
    ASSERT_TRUE(folder->till());
    openFromPanel(QStringLiteral("Save/Load Settings"));
    // With the key removed, finding it in the file after the touch shows that the export writes
    // the version and saves the settings itself.
    G.config.remove(QStringLiteral("savedAppVersion"));
    G.config.set(QStringLiteral("columns"), 5);
    touch(buttonWithId(QStringLiteral("Export KV Config Data")));
    EXPECT_TRUE(logged(QStringLiteral("'Export KV Config Data' Button was pressed")));
    EXPECT_EQ(savedSetting(QStringLiteral("savedAppVersion")), QJsonValue(QStringLiteral("2.156")));
    EXPECT_EQ(current(), scenes::kLoadSaveConfig) << "the page stays while the files go";
    // The transfer runs on after the touch has returned, so the till's copy is read only when it
    // has ended. That copy holds the 5 which until the export was set in memory alone.
    ASSERT_TRUE(runUntil([] { return !exportLib::transferRunning(); }));
    const std::optional<QJsonValue> onTill = plat::jsonDecode(folder->read(kConfigFile));
    ASSERT_TRUE(onTill);
    EXPECT_EQ(onTill->toObject().value(QStringLiteral("columns")), QJsonValue(5));
    EXPECT_TRUE(stageShowsText(QStringLiteral("COMMS Result")));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("OK")));

    // A value unlike the exported 5 is needed, or the import could do nothing and the check would
    // still pass.
    G.config.set(QStringLiteral("columns"), 3);
    settle();
    touch(buttonWithId(QStringLiteral("Import KV Config Data")));
    EXPECT_TRUE(logged(QStringLiteral("'Import KV Config Data' Button was pressed")));
    ASSERT_TRUE(runUntil([] { return !exportLib::transferRunning(); }));
    EXPECT_EQ(G.config.value(QStringLiteral("columns")), QJsonValue(5));
    dismissAlertBoxes();
    // Runs while the till folder still exists, as `folder` is released only at the end of the test
    // body.
    resetGlobals();
}

// -- restore --

namespace {

// Pads the number with zeros to 32 hexadecimal digits, so 10 ends in "0a". The fixed width makes
// the text order equal the number order, which the sorted comparisons in the restore test rely on.
QString hexKey(int n)
{
    return QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0'));
}

// Derives the fields from the ticket number so that no two orders are alike: ticket 4 gets check
// number 2004 and consec 77004. For live and pegged orders serviceBackup() passes a small count as
// the timer value, for finished ones a number on the scale of receivedTime.
oLib::OrderRecord backedUpOrder(oLib::OrderStatus status, int ticketNumber, qint64 timerValue)
{
    oLib::OrderRecord r;
    r.orderStatus = status;
    r.checkNumber = QString::number(2000 + ticketNumber);
    r.consec = QString::number(77000 + ticketNumber);
    r.ticketNumber = ticketNumber;
    r.receivedTime = 1797999000 + ticketNumber;
    r.timerValue = timerValue;
    r.timer = oLib::OrderTimer{.decrease = true, .increase = false, .running = true, .prevValue = {}, .isNegative = false};
    r.items.push_back(item(QStringLiteral("Fish Supper"), QStringLiteral("1")));
    return r;
}

// Three live orders, one pegged and two finished.
oLib::OrderStore serviceBackup()
{
    oLib::OrderStore s;
    s.insert(hexKey(1), backedUpOrder(oLib::OrderStatus::Live, 1, 1150));
    s.insert(hexKey(2), backedUpOrder(oLib::OrderStatus::Live, 2, 905));
    s.insert(hexKey(3), backedUpOrder(oLib::OrderStatus::Live, 3, 42));
    oLib::OrderRecord pegged = backedUpOrder(oLib::OrderStatus::Pegged, 4, 600);
    pegged.wasPegged = true;
    // Differs from the timer value of 600, so the restore test can tell that this field came back
    // and was not filled from the other.
    pegged.timer->prevValue = 777;
    s.insert(hexKey(4), pegged);
    s.insert(hexKey(5), backedUpOrder(oLib::OrderStatus::Finished, 5, 1797999900));
    s.insert(hexKey(6), backedUpOrder(oLib::OrderStatus::Finished, 6, 1797999950));
    return s;
}

// Call it after the test's own orders have been processed, because their saves go to the same
// orders.json and would replace what is written here.
void writeBackup(const oLib::OrderStore &store)
{
    // A save still in flight would write over the backup put in place here.
    oLib::waitForOrderSaves();
    ASSERT_TRUE(plat::writeFileAtomic(plat::pathFor(QStringLiteral("orders.json")), plat::jsonEncode(oLib::toJson(store))));
    ASSERT_TRUE(plat::writeFileAtomic(plat::pathFor(QStringLiteral("orderlogtime.txt")), QByteArray("1797990000")));
}

} // namespace

TEST_F(MaintenanceTest, restoreFromThePageBringsEveryOrderBackWhereItsStatusSaysAndEndsOnTheOrders)
{
    // Printing is switched on so that the check at the end, that no print thread was started,
    // means something.
    G.config.set(QStringLiteral("printToKP"), true);
    oLib::processXML(orderFile(QStringLiteral("simple.xml"))); // on screen now, not in the backup
    const QString before = G.orderData.keys().front();
    ASSERT_EQ(orderTickets().size(), 1u);
    writeBackup(serviceBackup());

    openFromPanel(QStringLiteral("Restore Orders from Backup"));
    ASSERT_EQ(current(), scenes::kRestoreBackup);
    EXPECT_TRUE(stageShowsText(language::text(247)));
    plat::kit::Button *restore = buttonWithId(QStringLiteral("Restore Orders from Backup"));
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->label(), language::text(25));
    touch(restore);
    EXPECT_TRUE(logged(QStringLiteral("'Restore Orders from Backup' Button was pressed")));
    // The box does not open with the touch but a moment later, so it must be absent here and
    // present after a further 300 ms.
    EXPECT_FALSE(stageShowsText(QStringLiteral("Restore From Backup")));
    settle(300);
    EXPECT_TRUE(stageShowsText(QStringLiteral("Restore From Backup")));
    EXPECT_TRUE(logged(QStringLiteral("Order Tickets to Restore: 6")));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("OK")));
    settle();
    rebuildEnds();

    EXPECT_EQ(current(), scenes::kOrders) << "a rebuild never returns to the restore page";
    EXPECT_FALSE(sceneMan::checkSceneExists(scenes::kRestoreBackup));
    EXPECT_EQ(G.orderData.find(before), nullptr) << "the orders on screen before are gone";
    // The backup holds six orders. A seventh would mean that the one processed at the start had
    // been merged in instead of dropped.
    EXPECT_EQ(G.orderData.size(), 6);

    std::vector<QString> live;
    for (oLib::OrderTicket *t : orderTickets())
        live.push_back(t->orderInd);
    std::sort(live.begin(), live.end());
    EXPECT_EQ(live, (std::vector<QString>{hexKey(1), hexKey(2), hexKey(3)}));
    for (const QString &key : live) {
        const oLib::OrderRecord &r = *G.orderData.find(key);
        EXPECT_EQ(r.orderStatus, oLib::OrderStatus::Live);
        // The timers count down, so the restored value may be one lower than the stored one: 904
        // passes for a stored 905, 903 does not.
        EXPECT_LE(*serviceBackup().find(key)->timerValue - *r.timerValue, 1) << "the timer resumes as stored";
    }
    EXPECT_NE(oLib::findPeggedTicket(hexKey(4)), nullptr) << "on the peg board";
    ASSERT_NE(G.orderData.find(hexKey(4)), nullptr);
    EXPECT_EQ(G.orderData.find(hexKey(4))->timer->prevValue, std::optional<qint64>(777));

    std::vector<QString> archived;
    // If the recall view does not exist the list stays empty, and the comparison below fails in
    // place of a crash on a null pointer.
    if (G.recallScrollView)
        for (QGraphicsItem *child : G.recallScrollView->content()->childItems())
            if (auto *t = dynamic_cast<oLib::OrderTicket *>(child))
                archived.push_back(t->orderInd);
    std::sort(archived.begin(), archived.end());
    EXPECT_EQ(archived, (std::vector<QString>{hexKey(5), hexKey(6)}));
    EXPECT_FALSE(G.printTicketThread.isValid()) << "restored finished orders do not print";
    EXPECT_FALSE(G.restoringBackup);
}

TEST_F(MaintenanceTest, restoreCancelledOrWithoutBackupChangesNothingAndThePageIsGoneOnceLeft)
{
    oLib::processXML(orderFile(QStringLiteral("simple.xml")));
    const QStringList keys = G.orderData.keys();

    openFromPanel(QStringLiteral("Restore Orders from Backup"));
    // Processing the order may have a save under way. Deleting the file before that save has ended
    // would let it come back and hide the case without a backup.
    oLib::waitForOrderSaves();
    plat::removeFile(plat::pathFor(QStringLiteral("orders.json")));
    touch(buttonWithId(QStringLiteral("Restore Orders from Backup")));
    settle(300);
    EXPECT_TRUE(stageShowsText(QStringLiteral("No Order Backup Exists")));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("OK")));
    settle();

    writeBackup(serviceBackup());
    touch(buttonWithId(QStringLiteral("Restore Orders from Backup")));
    settle(300);
    ASSERT_TRUE(tapAlertButton(QStringLiteral("CANCEL")));
    settle();
    EXPECT_TRUE(logged(QStringLiteral("User CANCELLED restore from file")));
    // One comparison covers both attempts: neither the missing backup nor the cancelled restore
    // may have changed the set of orders.
    EXPECT_EQ(G.orderData.keys(), keys);
    EXPECT_FALSE(initInProgress());
    EXPECT_EQ(current(), scenes::kRestoreBackup);

    ASSERT_TRUE(tapBackIcon());
    settle();
    EXPECT_EQ(current(), scenes::kNewSetup);
    EXPECT_FALSE(sceneMan::checkSceneExists(scenes::kRestoreBackup)) << "removed when left";
}

// -- how the pages look --

class MaintenanceScreen : public MaintenanceTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    MaintenanceScreen() : MaintenanceTest(GetParam()) {}
    // Every text of the page lies inside the window's content and no two
    // texts overlap.
    static void expectLegible(const char *page)
    {
        const QRectF screen(G.screenLeft, G.screenTop, G.screenWidth, G.screenHeight);
        std::vector<QRectF> boxes;
        for (QGraphicsItem *i : plat::stage().scene()->items()) {
            // Texts of the navigation bar are left out because the bar does not belong to the
            // page. Empty texts are skipped as there is nothing to read.
            auto *t = dynamic_cast<plat::TextItem *>(i);
            if (!t || !t->isVisible() || t->text().isEmpty() || t->topLevelItem() == toolBar::navBar())
                continue;
            const QRectF box = t->mapRectToScene(t->boundingRect());
            EXPECT_TRUE(screen.contains(box)) << page << ": " << t->text().toStdString();
            // The new box is shrunk by 1 on each side, so boxes that touch or overlap by a hair
            // pass: 10 to 30 becomes 11 to 29 and clears a neighbour that starts at 29. Comparing
            // with earlier boxes covers each pair once.
            for (const QRectF &other : boxes)
                EXPECT_FALSE(box.adjusted(1, 1, -1, -1).intersects(other)) << page << ": " << t->text().toStdString();
            boxes.push_back(box);
        }
    }
};

TEST_P(MaintenanceScreen, everyPageIsRenderedLegibly)
{
    const ScreenSize size = GetParam();
    const struct {
        const char *name;
        QString button;
        QString page;
    } pages[] = {
        {"demoData", QStringLiteral("Demo Tickets"), scenes::kDemoData},
        {"loadSaveConfig", QStringLiteral("Save/Load Settings"), scenes::kLoadSaveConfig},
        {"restoreBackup", QStringLiteral("Restore Orders from Backup"), scenes::kRestoreBackup},
    };
    for (const auto &p : pages) {
        openFromPanel(p.button);
        ASSERT_EQ(current(), p.page);
        expectLegible(p.name);
        const QImage img = renderStage(size.window);
        saveScreen(img, QStringLiteral("maintenance-%1-%2").arg(QLatin1String(p.name), QLatin1String(size.edge)));
        // Going back to the panel gives the next page the same starting point.
        ASSERT_TRUE(tapBackIcon());
        settle();
    }
}

// Runs the page check once for each entry of kPageViews, with pageViewName giving each run its
// name.
INSTANTIATE_TEST_SUITE_P(Sizes, MaintenanceScreen, ::testing::ValuesIn(kPageViews),
                         pageViewName);
