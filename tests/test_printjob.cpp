/*
 * Checks kitchen print jobs in two ways. Whole jobs start from printFinishedOrder() or
 * printItemsToKP(), are sent by a task kept in the globals, and are read back from a fake till
 * that records what it received. The text alone is checked by calling kitchenPrintBody() and
 * kitchenPrintJob() directly. Orders, settings and the debug log all live in the global G, so the
 * fixture sets them up before each test and resets them after it. The clock is pinned to a fixed
 * morning because the time is part of the ticket.
 */
#include "globals.h"
#include "modules/comms.h"
#include "modules/logging.h"
#include "modules/orderLib/printjob.h"
#include "modules/orderLib/titles.h"
#include "modules/xmlsp.h"
#include "platform/alertbox.h"
#include "platform/task.h"
#include "support/fakeTill.h"
#include "support/fixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <ostream>

using plvtest::FakeTill;
using namespace oLib;

// Googletest finds this printer through the namespace of its argument, so it has to stand in the
// one Qt was built with. Failures then show a job as readable text and not as a list of byte
// values.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << '"' << b.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

const QString kPassword = QStringLiteral("2468");
const QString kKey = QStringLiteral("0123456789abcdef0123456789abcdef");

// 9:05 in the morning, local time, on an ordinary day.
qint64 nineOhFive()
{
    // Built from local date and time, so the ticket reads 9:05 in every time zone. The 30 seconds
    // do not appear in print.
    return QDateTime(QDate(2026, 3, 2), QTime(9, 5, 30)).toSecsSinceEpoch();
}

// An absent quantity and an empty one are different inputs; both are used below, and both print
// the name without a count.
OrderItem item(const char *name, std::optional<QString> qty)
{
    OrderItem i;
    i.name = QString::fromUtf8(name);
    i.qty = std::move(qty);
    return i;
}

// The order of the worked example: Burger twice and a text message.
OrderRecord burgerOrder()
{
    OrderRecord r;
    r.orderStatus = oLib::OrderStatus::Finished;
    r.clerk = QStringLiteral("Sam");
    r.machine = QStringLiteral("1");
    r.consec = QStringLiteral("1001");
    r.items.push_back(item("Burger", QStringLiteral("2")));
    OrderItem message = item("NO ONIONS", std::nullopt);
    message.textMessage = true;
    r.items.push_back(message);
    return r;
}

class PrintJobTest : public plvtest::PlatformTest {
protected:
    // Kitchen printing is switched on for every test here; the tests that need it off change the
    // setting themselves.
    PrintJobTest() : PlatformTest(plvtest::Needs().config({{"printToKP", true}}).quietConsole()) {}
    void SetUp() override
    {
        PlatformTest::SetUp();
        clock().setEpochStart(nineOhFive());
        ASSERT_TRUE(m_tillDir.isValid());
        // The asserts here stop a test before its body if the till does not come up, since waiting
        // for a job could then only run into the time limit.
        till = plvtest::startTill(m_tillDir.path(), kPassword);
        ASSERT_TRUE(till);
        // Done last, so that nothing logged during the setup can satisfy a check on the log.
        G.PTDEBUGLOG.clear();
    }

    void TearDown() override
    {
        // The order matters: boxes and globals go first, then the till they may still talk to.
        // Pending Qt events are worked off while the base fixture still stands.
        plvtest::dismissAlertBoxes();
        resetGlobals();
        till.reset();
        QCoreApplication::processEvents();
        PlatformTest::TearDown();
    }


    // A job is marked both by the flag and by its task. Waiting for both makes sure that the task
    // has ended completely before a test looks at the results.
    bool printerIdle() const { return !G.inPrinterComms && G.printTicketThread.isDead(); }

    QString log() const { return G.PTDEBUGLOG.join(QLatin1Char('\n')); }

    std::unique_ptr<FakeTill> till;

private:
    // Deletes the directory from disk along with the fixture; TearDown() has dropped the till by
    // then.
    QTemporaryDir m_tillDir;
};

TEST_F(PrintJobTest, finishedTicketReachesTheTillByteForByte)
{
    G.orderData.insert(kKey, burgerOrder());
    printFinishedOrder(kKey, QStringLiteral("Table No: 4"));
    // The flag is set before the call returns, while the sending itself still needs runUntil() to
    // let it proceed.
    EXPECT_TRUE(G.inPrinterComms);
    ASSERT_TRUE(runUntil([&] { return printerIdle(); }));

    // The section sign of the print codes travels as UTF-8; the hour is
    // padded with a blank.
    const QByteArray golden = "<PRINTING><PRINT><TARGET><TYPE>KP</TYPE><DEVICE>1</DEVICE></TARGET><DATA>"
                              "\xC2\xA7" "DTable No: 4" "\xC2\xA7" "d&#x000A;"
                              " 9:05  --  Sam  --  1&#x000A;&#x000A;"
                              "2 x Burger&#x000A;"
                              "NO ONIONS&#x000A;"
                              "</DATA></PRINT></PRINTING>\r";
    ASSERT_EQ(till->sessions().size(), 1);
    ASSERT_EQ(till->sessions()[0].requests.size(), 1);
    // The carriage return ends a request, and the till keeps requests without it, so it is put
    // back before comparing. Line feeds within the data travel as character references and leave
    // the end mark unambiguous.
    EXPECT_EQ(till->sessions()[0].requests[0] + "\r", golden);
    EXPECT_EQ(till->printJobs().size(), 1);
    // This order has no webshop data at all, so the entry depends on the setting and not on
    // whether any notes are there to print.
    EXPECT_TRUE(log().contains(QStringLiteral("Should print Online Order Notes To KP")));
    EXPECT_FALSE(log().contains(QStringLiteral("Should print Customer Info To KP")));
}

TEST_F(PrintJobTest, lineFeedInAnItemNameCannotAddARequest)
{
    OrderRecord r = burgerOrder();
    // The name carries a line break and a complete element. Either one, sent as it stands, could
    // end the data early or be read as a request of its own.
    r.items[0].name = QStringLiteral("Burger\r\n<GETPROGRAMDATA file=\"55\" />\n");
    r.clerk = QStringLiteral("Sam\n");
    G.orderData.insert(kKey, r);
    printFinishedOrder(kKey, QStringLiteral("Table\nNo: 4"));
    ASSERT_TRUE(runUntil([&] { return printerIdle(); }));
    ASSERT_EQ(till->requests().size(), 1) << "one job, one request";
    const QByteArray job = till->requests()[0];
    EXPECT_TRUE(job.startsWith("<PRINTING>"));
    EXPECT_TRUE(job.endsWith("</PRINTING>"));
    // The name's own breaks and angle brackets arrive as references. Of the two line feeds at the
    // end, the first belongs to the name and the second closes the item line. Quotes may stay as
    // they are within element text.
    EXPECT_TRUE(job.contains("2 x Burger&#x000D;&#x000A;&lt;GETPROGRAMDATA file=\"55\" /&gt;&#x000A;&#x000A;"));
    EXPECT_TRUE(job.contains("Table&#x000A;No: 4"));
    EXPECT_FALSE(job.contains('\n'));
    EXPECT_TRUE(till->printJobs().size() == 1);
}

// The body for one set of settings and one order, at 9:05.
struct BodyRow {
    // A row first changes the order, then the settings, and names the text expected below the item
    // lines. That text is in its escaped form, as kitchenPrintBody() returns it.
    const char *name;
    std::function<void(OrderRecord &)> order;
    std::function<void()> settings;
    QString expectedAfterItems; // what follows the item lines
};

// Without this, googletest would print the row as raw bytes.
void PrintTo(const BodyRow &row, std::ostream *os)
{
    *os << row.name;
}

// Each row runs as a test with its own fixture, so the settings changed by one are reset before
// the next.
class PrintJobBodies : public PrintJobTest, public ::testing::WithParamInterface<BodyRow> {};

TEST_P(PrintJobBodies, blocksFollowTheirSettings)
{
    const BodyRow &row = GetParam();
    OrderRecord r = burgerOrder();
    row.order(r);
    row.settings();
    const QString heading = QStringLiteral("\u00A7DT\u00A7d&#x000A; 9:05  --  Sam  --  1&#x000A;&#x000A;"
                                           "2 x Burger&#x000A;NO ONIONS&#x000A;");
    // The time is passed in, so nothing is sent and the till plays no part in this check.
    const QString body = kitchenPrintBody(r, QStringLiteral("T"), nineOhFive());
    EXPECT_EQ(body, heading + row.expectedAfterItems);
    // Whatever the order holds, the job stays one well-formed document whose
    // data reads back as the lines.
    const QString job = kitchenPrintJob(body);
    std::shared_ptr<xml::XmlNode> root;
    // The parser returns a node that stands for the document, with the job's outermost element as
    // its single child. A second child would mean that the data had broken out of the job.
    ASSERT_NO_THROW(root = xml::XmlParser().ParseXmlText(job));
    ASSERT_EQ(root->numChildren(), 1);
    EXPECT_EQ(root->children().front()->name(), QStringLiteral("PRINTING"));
    // The last character is the carriage return that ends the request; none may come before it.
    EXPECT_FALSE(job.chopped(1).contains(QLatin1Char('\r')));
    EXPECT_FALSE(job.contains(QLatin1Char('\n')));
}

const QString kSep = QStringLiteral("-------------------------&#x000A;");

std::vector<BodyRow> bodyRows()
{
    auto none = [] {};
    auto webshop = [](QStringList notes, QStringList info) {
        // The lists are captured by value, because the returned function is called long after
        // webshop() has ended.
        return [notes, info](OrderRecord &r) { r.webshopInfo = OrderWebshopInfo{notes, info}; };
    };
    // The rows pin down when a block appears. The first webshop info line is not printed, so three
    // lines give two and a single one gives no block at all. Notes print without any setting being
    // changed, customer details only once they are switched on. A block with nothing to show also
    // loses its separator and heading.
    return {
        BodyRow{"noWebshopNoCustomer", [](OrderRecord &) {}, none, QString()},
        BodyRow{"infoBlockStartsAtTheSecondLine", webshop({}, {"Title line", "Ring bell", "Side door"}),
                [] { G.config.set(QStringLiteral("printNotesToKP"), false); },
                QStringLiteral("&#x000A;") + kSep + QStringLiteral("Order Info Notes:&#x000A;&#x000A;"
                                                                   "Ring bell&#x000A;Side door&#x000A;&#x000A;")},
        BodyRow{"singleInfoLineGivesNoBlock", webshop({}, {"Title line"}), none, QString()},
        BodyRow{"notesOffInfoOffPrintsNeither", webshop({"Nut allergy"}, {"Title", "Ring bell"}),
                [] {
                    // Both lists hold printable text, the info list even a second line, so only
                    // the two switches can keep the blocks away.
                    G.config.set(QStringLiteral("printNotesToKP"), false);
                    G.config.set(QStringLiteral("printInfoNotesToKP"), false);
                },
                QString()},
        BodyRow{"noteWithMarkupIsEscaped", webshop({"Fish < 5 & chips >"}, {}), none,
                QStringLiteral("&#x000A;") + kSep
                    + QStringLiteral("Online Order Notes:&#x000A;&#x000A;Fish &lt; 5 &amp; chips &gt;&#x000A;&#x000A;")},
        BodyRow{"customerInfoOnWithoutCustomerGivesNoBlock", [](OrderRecord &) {},
                [] { G.config.set(QStringLiteral("prinCustInfoToKP"), true); }, QString()},
        BodyRow{"firstNameWithoutLastNameRunsIntoTheAddress",
                [](OrderRecord &r) {
                    // The first name is followed by a blank, and the line ends only after a last
                    // name. Without one, "Ann " and the address share a line. Fields not set leave
                    // no empty line: the post code is followed directly by the second phone
                    // number.
                    OrderCustomerInfo c;
                    c.firstName = QStringLiteral("Ann");
                    c.address1 = QStringLiteral("1 High St");
                    c.postCode = QStringLiteral("AB1 2CD");
                    c.phone2 = QStringLiteral("0123");
                    c.note1 = QStringLiteral("Gate <B>");
                    r.customerInfo = c;
                },
                [] { G.config.set(QStringLiteral("prinCustInfoToKP"), true); },
                QStringLiteral("&#x000A;") + kSep
                    + QStringLiteral("Customer Information:&#x000A;&#x000A;Ann 1 High St&#x000A;AB1 2CD&#x000A;"
                                     "0123&#x000A;Gate &lt;B&gt;&#x000A;&#x000A;")},
        BodyRow{"customerPartsSwitchedOff",
                [](OrderRecord &r) {
                    // With a last name present the name line is closed properly, giving "Ann Lee"
                    // on its own. The phone number is set but its part is switched off below.
                    OrderCustomerInfo c;
                    c.firstName = QStringLiteral("Ann");
                    c.lastName = QStringLiteral("Lee");
                    c.phone1 = QStringLiteral("0123");
                    r.customerInfo = c;
                },
                [] {
                    G.config.set(QStringLiteral("prinCustInfoToKP"), true);
                    G.config.set(QStringLiteral("printCustomerInfoSettingsPhone"), false);
                },
                QStringLiteral("&#x000A;") + kSep
                    + QStringLiteral("Customer Information:&#x000A;&#x000A;Ann Lee&#x000A;&#x000A;")},
        BodyRow{"customerWithOnlyHiddenPartsGivesNoBlock",
                [](OrderRecord &r) {
                    // The customer exists, but the only filled field is a hidden one, so the
                    // heading must go too and not stand above nothing.
                    OrderCustomerInfo c;
                    c.phone1 = QStringLiteral("0123");
                    r.customerInfo = c;
                },
                [] {
                    G.config.set(QStringLiteral("prinCustInfoToKP"), true);
                    G.config.set(QStringLiteral("printCustomerInfoSettingsPhone"), false);
                },
                QString()},
    };
}

// Googletest makes the row's name part of the test's name, so names must be unique and consist of
// letters, digits or underscores.
std::string bodyRowName(const ::testing::TestParamInfo<BodyRow> &row)
{
    return row.param.name;
}

INSTANTIATE_TEST_SUITE_P(PrintJob, PrintJobBodies, ::testing::ValuesIn(bodyRows()), bodyRowName);

TEST_F(PrintJobTest, missingClerkAndMachinePrintAsDashesAndTheDeviceIsTheSetting)
{
    OrderRecord r = burgerOrder();
    r.clerk.reset();
    r.machine.reset();
    // The quantity here is present but empty, unlike the absent one of a text message. It must not
    // print as " x " with nothing before it.
    r.items = {item("Tea & <cake>", QString())};
    G.config.set(QStringLiteral("printerDevice"), 3);
    const QString body = kitchenPrintBody(r, QStringLiteral("A&B"), nineOhFive());
    // Title and item are escaped exactly once, while the print codes around the title stay as they
    // are. The missing clerk and machine each become a dash, which keeps the heading's layout.
    EXPECT_EQ(body, QStringLiteral("\u00A7DA&amp;B\u00A7d&#x000A; 9:05  --  -  --  -&#x000A;&#x000A;"
                                   "Tea &amp; &lt;cake&gt;&#x000A;"));
    EXPECT_TRUE(kitchenPrintJob(body).startsWith(
        QStringLiteral("<PRINTING><PRINT><TARGET><TYPE>KP</TYPE><DEVICE>3</DEVICE></TARGET><DATA>")));
}

TEST_F(PrintJobTest, partialPrintOfEditedRowsUnderTheFirstRowsOrder)
{
    G.orderData.insert(kKey, burgerOrder());
    G.config.set(QStringLiteral("printWhenRowEdited"), true);
    // The item lines come from these rows alone: "Chips" is not in the stored order. The key of
    // the first row picks the order whose title, clerk and machine form the heading.
    printItemsToKP({{kKey, QStringLiteral("2"), QStringLiteral("Burger")},
                    {kKey, std::nullopt, QStringLiteral("NO ONIONS")},
                    {kKey, QStringLiteral("1"), QStringLiteral("Chips")}});
    ASSERT_TRUE(runUntil([&] { return printerIdle(); }));
    const QByteArray title = getTicketTitle(kKey).toUtf8();
    // The title is taken from the same function the job uses, so an empty one would match without
    // proving anything.
    ASSERT_FALSE(title.isEmpty());
    const QByteArray golden = "<PRINTING><PRINT><TARGET><TYPE>KP</TYPE><DEVICE>1</DEVICE></TARGET><DATA>"
                              "*** Partial *** &#x000A;"
                              "\xC2\xA7" "D" + title + "\xC2\xA7" "d&#x000A;"
                              " 9:05  --  Sam  --  1&#x000A;&#x000A;"
                              "2 x Burger&#x000A;NO ONIONS&#x000A;1 x Chips&#x000A;"
                              "</DATA></PRINT></PRINTING>";
    ASSERT_EQ(till->printJobs().size(), 1);
    EXPECT_EQ(till->printJobs()[0], golden);
    const QString rule = QStringLiteral("_____________________");
    const QString entries = log();
    EXPECT_TRUE(entries.contains(QStringLiteral("Printing PARTIAL Ticket to KP")));
    // QString::count() also counts overlapping matches, so exactly two means two separate rules of
    // just this length around the logged job.
    EXPECT_EQ(entries.count(rule), 2);
    EXPECT_TRUE(entries.contains(QString::fromUtf8(golden)));
}

TEST_F(PrintJobTest, nothingIsSentWhenPrintingIsOffOrTheTillTooOld)
{
    G.orderData.insert(kKey, burgerOrder());
    // Printing of edited rows has not been switched on in this test. The entry is logged all the
    // same, so it shows only that the call was made and not that a job was sent.
    printItemsToKP({{kKey, QStringLiteral("2"), QStringLiteral("Burger")}});
    EXPECT_TRUE(log().contains(QStringLiteral("Printing PARTIAL Ticket to KP")));

    G.config.set(QStringLiteral("printToKP"), false);
    printFinishedOrder(kKey, QStringLiteral("T"));

    // Printing is on again, so the order's status is now the only thing that stands in the way: a
    // live order is not printed.
    G.config.set(QStringLiteral("printToKP"), true);
    G.orderData.find(kKey)->orderStatus = oLib::OrderStatus::Live;
    printFinishedOrder(kKey, QStringLiteral("T"));

    // Finished once more, which leaves the protocol number as the single obstacle. This case
    // leaves a warning in the log.
    G.orderData.find(kKey)->orderStatus = oLib::OrderStatus::Finished;
    G.config.set(QStringLiteral("nProtocolInUse"), 2.1);
    printFinishedOrder(kKey, QStringLiteral("T"));
    EXPECT_TRUE(log().contains(QStringLiteral("WARNING: Kitchen print not sent")));

    printFinishedOrder(QStringLiteral("no such order"), QStringLiteral("T"));
    // No task was created in any of these cases; a job that had started and ended would have left
    // a valid one behind.
    EXPECT_FALSE(G.printTicketThread.isValid());
    EXPECT_FALSE(G.inPrinterComms);
    // False is the wanted result here: the limit of 200 passes without a connection. It guards
    // against a job that starts late.
    EXPECT_FALSE(runUntil([&] { return till->connections() > 0; }, 200));
}

TEST_F(PrintJobTest, jobsInQuickSuccessionEachReachTheTillAndARefusalEndsTheJob)
{
    OrderRecord first = burgerOrder();
    OrderRecord second = burgerOrder();
    second.items = {item("Soup", QStringLiteral("1"))};
    const QString secondKey = QStringLiteral("fedcba9876543210fedcba9876543210");
    G.orderData.insert(kKey, first);
    G.orderData.insert(secondKey, second);
    printFinishedOrder(kKey, QStringLiteral("One"));
    // The next call puts its own task into the global, so a copy is needed to follow the first job
    // to its end.
    const plat::Task firstJob = G.printTicketThread;
    printFinishedOrder(secondKey, QStringLiteral("Two"));
    EXPECT_FALSE(firstJob == G.printTicketThread);
    // printerIdle() looks only at the latest task, hence the separate check on the first. The till
    // must then hold both jobs in the order they were asked for.
    ASSERT_TRUE(runUntil([&] { return firstJob.isDead() && printerIdle(); }));
    ASSERT_EQ(till->printJobs().size(), 2);
    EXPECT_TRUE(till->printJobs()[0].contains("One"));
    EXPECT_TRUE(till->printJobs()[1].contains("1 x Soup"));

    // The till now answers with a refusal. The job has to end and not hang or keep the printer
    // busy, the till's text goes to the log, and the order keeps its status.
    till->setReply(FakeTill::Reply::Refuse);
    till->setRefusalText(QStringLiteral("Printer offline"));
    printFinishedOrder(kKey, QStringLiteral("One"));
    ASSERT_TRUE(runUntil([&] { return printerIdle(); }));
    EXPECT_TRUE(log().contains(QStringLiteral("Printer offline")));
    EXPECT_EQ(G.orderData.find(kKey)->orderStatus, oLib::OrderStatus::Finished);
}

} // namespace
