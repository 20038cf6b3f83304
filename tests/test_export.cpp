/*
 * Runs exportLib's transfers of settings and image files in both directions against a fake till
 * and checks what reaches each side. A test puts files in the display's documents or in the till's
 * folder, starts sendData or getData, and lets the event loop turn until transferRunning is false.
 * The outcome is then read from four places: the alerts rebuilt out of G.PTDEBUGLOG, the captured
 * log and console, the files on both sides, and the till's counts of requests and sessions. The
 * fixture owns the folder, the till's address in G.config and the log capture, so its set-up and
 * tear-down order matters.
 */
#include "globals.h"
#include "modules/export.h"
#include "modules/inputDevice.h"
#include "modules/logging.h"
#include "modules/ticketColours.h"
#include "platform/files.h"
#include "support/fakeTill.h"
#include "support/fixture.h"
#include "support/tillFolder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>

#include <optional>
#include <ostream>

using plvtest::FakeTill;
using plvtest::Needs;

namespace {

// The till folder is created with this password and G.config holds the same one, so requests are
// accepted until a test changes either side. It is also the text searched for when a test checks
// that the password did not leave the display.
const QString kPassword = QStringLiteral("2468");
const QString kConfig = QStringLiteral("KVconfig.json");
const QString kColours = QStringLiteral("KVcolorConfig.json");
const QString kInput = QStringLiteral("KVinputConfig.json");
const QString kLogo = QStringLiteral("plvlogo.png");

// Encodes a one-colour picture in memory. The sides are chosen by the caller because the import
// limits are tested on width and height separately, and a flat colour keeps even the largest
// pictures small in bytes.
QByteArray png(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// A whole, decodable picture in another format. When it is refused, the reason can only be its
// format and not damaged data.
QByteArray jpeg(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG");
    return bytes;
}

// Builds a settings document that carries a version stamp. The tests use 2.156 for a file that is
// to be taken and 2.155 for one that must be turned down as a version mismatch.
QByteArray stamped(const QString &version, const QJsonObject &members = {})
{
    return plvtest::stampedSettings(members, version);
}

// One alert as the log tells it: its title, then its message.
struct Shown {
    QString title;
    // Stays empty when the log holds a title with no message entry after it.
    QString msg;
};

class ExportTest : public plvtest::PlatformTest {
protected:
    ExportTest() : PlatformTest(Needs().content(480, 320).window(QSize(1920, 1080)).toolbar()) {}

    // The base class comes first because the rest needs its platform. The log capture exists
    // before the orders screen starts, and isStartup is cleared last, after a second of program
    // time. If the till is null the assertion ends the set-up, the test body is skipped and
    // TearDown still runs, which is why TearDown uses calls that also work on an empty logs or
    // folder.
    void SetUp() override
    {
        PlatformTest::SetUp();
        folder = std::make_unique<plvtest::TillFolder>(kPassword);
        till = folder->till();
        ASSERT_TRUE(till);
        logs.emplace();
        startOrdersScreen();
        advance(1000);
        G.isStartup = false;
    }
    // Undoes SetUp from the end. Alert boxes and the log capture go before the globals are reset,
    // the folder goes after them, and queued events are delivered while the base class still has
    // its platform up. After folder.reset() the till pointer must not be used.
    void TearDown() override
    {
        plvtest::dismissAlertBoxes();
        logs.reset();
        resetGlobals();
        folder.reset();
        QCoreApplication::processEvents();
        PlatformTest::TearDown();
    }

    // Starts a transfer and waits for its end. True says only that nothing is running any more: it
    // also comes back when there was nothing to send or when files failed, so tests read the
    // outcome from lastAlert() and the till.
    bool send(const QStringList &names)
    {
        exportLib::sendData(names);
        return runUntil([] { return !exportLib::transferRunning(); });
    }
    bool fetch(const QStringList &names)
    {
        exportLib::getData(names);
        return runUntil([] { return !exportLib::transferRunning(); });
    }

    // Rebuilds the alerts from the debug log in the order they were raised. An entry with the
    // title marker starts a new alert and a following entry with the message marker fills its
    // text, so "... ALERTED USER: COMMS" and then "...  Alerted User:  Success" give one pair. The
    // search is case-sensitive, which keeps the two markers apart. A message with no title before
    // it is dropped.
    std::vector<Shown> alerts() const
    {
        std::vector<Shown> out;
        for (const QString &entry : G.PTDEBUGLOG) {
            const QString title = QStringLiteral(" ALERTED USER: ");
            const QString message = QStringLiteral(" Alerted User:  ");
            if (const qsizetype i = entry.indexOf(title); i >= 0)
                out.push_back({entry.mid(i + title.size()), {}});
            else if (const qsizetype j = entry.indexOf(message); j >= 0 && !out.empty())
                out.back().msg = entry.mid(j + message.size());
        }
        return out;
    }
    // Returns an empty pair when no alert was raised, so that a comparison fails with a readable
    // message instead of calling back() on an empty vector.
    Shown lastAlert() const
    {
        const std::vector<Shown> all = alerts();
        return all.empty() ? Shown{} : all.back();
    }
    QString log() const { return logs->log(); }
    QString console() const { return logs->console(); }

    std::unique_ptr<plvtest::TillFolder> folder;
    // Borrowed from folder in SetUp and not deleted here; it is good for as long as folder is.
    FakeTill *till = nullptr;
    std::optional<plvtest::LogCapture> logs;
};

// -- sending --

TEST_F(ExportTest, onlyTheFilesThatExistAreSentAndEachHasItsLine)
{
    // Just one of the three names in configFilesToSend gets a file. The two absent ones cost a
    // warning in the log but neither a request to the till nor a line in the alert.
    plvtest::putDocument(kConfig, stamped(QStringLiteral("2.156"), {{QStringLiteral("columns"), 4}}));
    ASSERT_TRUE(send(G.configFilesToSend));

    EXPECT_EQ(till->requests().size(), 1);
    EXPECT_TRUE(log().contains(QStringLiteral("WARNING: sendData aborted - KVcolorConfig.json does not exist")));
    EXPECT_TRUE(log().contains(QStringLiteral("WARNING: sendData aborted - KVinputConfig.json does not exist")));
    EXPECT_EQ(lastAlert().title, QStringLiteral("COMMS Result"));
    EXPECT_EQ(lastAlert().msg, QStringLiteral("Success on file KVconfig.json\n"));
    EXPECT_EQ(plat::jsonDecode(folder->read(kConfig))->toObject().value(QStringLiteral("columns")), QJsonValue(4));

    // The request count is still 1 from the first send, so the second send reached the till with
    // nothing. Its alert is raised all the same, with an empty message.
    ASSERT_TRUE(plat::removeFile(plat::pathFor(kConfig)));
    ASSERT_TRUE(send(G.configFilesToSend));
    EXPECT_EQ(till->requests().size(), 1) << "nothing to send, nothing sent";
    EXPECT_EQ(lastAlert().title, QStringLiteral("COMMS Result"));
    EXPECT_EQ(lastAlert().msg, QString());
}

// Three keys must be gone from the till's copy and the rest untouched. The byte search for the
// password value would also catch it under some other key, and the size check, three members fewer
// than G.config, shows that nothing else was dropped along with them. The local file must keep the
// password, since the display needs it to reach its till.
TEST_F(ExportTest, theTillsCopyOfTheSettingsHoldsNoPasswordOrPassCode)
{
    plvtest::putDocument(kConfig, plat::jsonEncode(G.config.json()));
    ASSERT_TRUE(send({kConfig}));

    const QJsonObject copy = plat::jsonDecode(folder->read(kConfig))->toObject();
    ASSERT_FALSE(copy.isEmpty());
    for (const char *secret : {"szPassword", "adminDefaultPassCode", "managerDefaultPassCode"})
        EXPECT_FALSE(copy.contains(QLatin1String(secret))) << secret;
    EXPECT_FALSE(folder->read(kConfig).contains(kPassword.toUtf8()));
    EXPECT_EQ(copy.value(QStringLiteral("port")), QJsonValue(till->port())) << "the rest goes as it is";
    EXPECT_EQ(copy.size(), G.config.json().size() - 3);
    EXPECT_TRUE(plat::jsonDecode(plvtest::documentsFile(kConfig))->toObject().contains(QStringLiteral("szPassword")))
        << "the local file keeps it";
}

// The text breaks off after a comma, so it cannot be parsed and its password cannot be taken out;
// the file is therefore held back whole. The till's folder reads "(missing)" for a file it does
// not have. The colour file after it is still sent, which makes one request in total.
TEST_F(ExportTest, aSettingsFileThatIsNotARecordIsNotSent)
{
    plvtest::putDocument(kConfig, "{\"szPassword\":\"2468\",");
    plvtest::putDocument(kColours, stamped(QStringLiteral("2.156")));
    ASSERT_TRUE(send({kConfig, kColours}));
    EXPECT_EQ(till->requests().size(), 1);
    EXPECT_EQ(folder->read(kConfig), QByteArray("(missing)"));
    EXPECT_EQ(lastAlert().msg, QStringLiteral("Error: The settings file is not a JSON record; it is not sent\n"
                                              "Success on file KVcolorConfig.json\n"));
}

// Only RESPONSE counts as stored; the reply decides each file's line.
TEST_F(ExportTest, theTillsAnswerToEachFileDecidesItsLine)
{
    struct Row {
        const char *reply;
        QString line;
    };
    // The reply must be well-formed XML before its element name counts: an empty RESPONSE is a
    // success, but an opening tag that is never closed is an unexpected reply, like plain text or
    // a blank line. A FAILEDERROR hands its own text to the user, or "Unknown Error" when it has
    // none.
    const Row rows[] = {
        {"<RESPONSE><MESSAGE>Saved</MESSAGE></RESPONSE>\r\n", QStringLiteral("Success on file KVcolorConfig.json")},
        {"<RESPONSE/>\r\n", QStringLiteral("Success on file KVcolorConfig.json")},
        {"<FAILEDERROR>Disk full</FAILEDERROR>\r\n", QStringLiteral("Error: Disk full")},
        {"<FAILEDERROR></FAILEDERROR>\r\n", QStringLiteral("Error: Unknown Error")},
        {"<SAVED>yes</SAVED>\r\n", QStringLiteral("Error: unexpected reply")},
        {"OK\r\n", QStringLiteral("Error: unexpected reply")},
        {"<RESPONSE>\r\n", QStringLiteral("Error: unexpected reply")},
        {"\r\n", QStringLiteral("Error: unexpected reply")},
    };
    plvtest::putDocument(kColours, stamped(QStringLiteral("2.156")));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.reply);
        till->setRawReply(row.reply);
        ASSERT_TRUE(send({kColours}));
        EXPECT_EQ(lastAlert().msg, row.line + QLatin1Char('\n'));
    }
}

// Protocol 2.1 is refused before any connection is made. The alerts are already there when the
// calls return, so they are checked without turning the event loop. The wait of 200 afterwards has
// a condition that is never met; it gives a stray connection time to show up before the count is
// compared with 0.
TEST_F(ExportTest, belowProtocolTwoPointTwoNothingMoves)
{
    plvtest::putDocument(kConfig, stamped(QStringLiteral("2.156")));
    G.config.set(QStringLiteral("nProtocolInUse"), 2.1);

    exportLib::sendData(G.configFilesToSend);
    EXPECT_EQ(lastAlert().title, QStringLiteral("COMMS ERROR"));
    EXPECT_EQ(lastAlert().msg, QStringLiteral("WARNING: NOT exporting data to till - incompatible protocol version"));
    exportLib::getData(G.configFilesToSend);
    EXPECT_EQ(lastAlert().msg, QStringLiteral("WARNING: NOT importing data from till - incompatible protocol version"));
    EXPECT_FALSE(exportLib::transferRunning());
    runUntil([] { return false; }, 200);
    EXPECT_EQ(till->connections(), 0);
}

// The till holds back its answer, which keeps the first transfer open while both directions are
// tried again. The refused calls write a warning each and raise no alert, so a single alert
// remains at the end, that of the first transfer. The last wait would reveal a refused call that
// had been queued instead of dropped.
TEST_F(ExportTest, aSecondTransferWhileOneWaitsIsRefused)
{
    plvtest::putDocument(kConfig, stamped(QStringLiteral("2.156")));
    till->setReply(FakeTill::Reply::Hold);
    exportLib::sendData({kConfig});
    ASSERT_TRUE(runUntil([&] { return till->held() == 1; }));
    exportLib::getData({kConfig});
    exportLib::sendData({kConfig});
    EXPECT_EQ(log().count(QStringLiteral("WARNING: A settings transfer with the till is still running")), 2);

    till->sendHeld();
    ASSERT_TRUE(runUntil([] { return !exportLib::transferRunning(); }));
    runUntil([] { return false; }, 200);
    EXPECT_EQ(till->requests().size(), 1);
    EXPECT_EQ(alerts().size(), 1u);
    EXPECT_EQ(lastAlert().msg, QStringLiteral("Success on file KVconfig.json\n"));
}

// -- fetching --

TEST_F(ExportTest, fetchedFilesAreTakenAndApplied)
{
    // The settings file changes two keys and says nothing of rows, which must keep its value of 5,
    // while a key the display may not know is stored as it came. The input assignments take effect
    // at once. The colour file is only written to disk, byte for byte, and the colours in memory
    // stay equal to the snapshot taken before the fetch.
    folder->put(kConfig, stamped(QStringLiteral("2.156"), {{QStringLiteral("columns"), 5},
                                                        {QStringLiteral("olderKey"), QStringLiteral("kept")}}));
    const QJsonArray keys{QJsonObject{{QStringLiteral("key"), QStringLiteral("x")}, {QStringLiteral("assign"), 7}}};
    folder->put(kInput, stamped(QStringLiteral("2.156"), {{QStringLiteral("inputAssignments"), keys}}));
    folder->put(kColours, stamped(QStringLiteral("2.156"), {{QStringLiteral("DEPTS"), QJsonArray()}}));
    const QJsonObject coloursBefore = ticketColourConfigs().toJson();

    ASSERT_TRUE(fetch(G.configFilesToSend));
    EXPECT_EQ(lastAlert().title, QStringLiteral("COMMS"));
    EXPECT_EQ(lastAlert().msg, QStringLiteral("Success: 'KVconfig.json' Settings imported\n"
                                              "Success: 'KVcolorConfig.json' Settings imported\n"
                                              "Success: 'KVinputConfig.json' Settings imported\n"));
    EXPECT_TRUE(log().contains(QStringLiteral("Importing Plovara Config From Till...")));
    EXPECT_EQ(G.config.value(QStringLiteral("columns")), QJsonValue(5));
    EXPECT_EQ(G.config.value(QStringLiteral("olderKey")), QJsonValue(QStringLiteral("kept")));
    EXPECT_EQ(G.config.value(QStringLiteral("rows")), QJsonValue(5)) << "what the file lacks stays as it was";
    EXPECT_EQ(folder->read(kColours), plvtest::documentsFile(kColours));
    EXPECT_EQ(ticketColourConfigs().toJson(), coloursBefore) << "the colours are read at their next load";
    ASSERT_EQ(inputDevices::inputAssignments().size(), 1u);
    EXPECT_EQ(inputDevices::inputAssignments()[0], (inputDevices::InputAssignment{QStringLiteral("x"), 7, {}}));
}

// The settings file of another display keeps this one's way to its till,
// and its values go through the merge of a local load.
TEST_F(ExportTest, anImportedSettingsFileKeepsTheLinkInForceAndIsMerged)
{
    const QJsonValue port = G.config.value(QStringLiteral("port"));
    // Address, port and password belong to this display's own link and are ignored when they come
    // from the till. The collectionPort is text where a number is expected, so 8080 stays and the
    // log says so; clockSize is an ordinary value and is taken. The saved file is checked as well
    // as G.config, because the next load starts from it.
    folder->put(kConfig, stamped(QStringLiteral("2.156"), {{QStringLiteral("szTillIPAddress"), QStringLiteral("10.1.1.9")},
                                                        {QStringLiteral("port"), 6001},
                                                        {QStringLiteral("szPassword"), QStringLiteral("9999")},
                                                        {QStringLiteral("collectionPort"), QStringLiteral("9090")},
                                                        {QStringLiteral("clockSize"), 30}}));
    ASSERT_TRUE(fetch({kConfig}));
    EXPECT_EQ(lastAlert().msg, QStringLiteral("Success: 'KVconfig.json' Settings imported\n"));

    EXPECT_EQ(G.config.text(QStringLiteral("szTillIPAddress")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(G.config.value(QStringLiteral("port")), port);
    EXPECT_EQ(G.config.text(QStringLiteral("szPassword")), kPassword);
    EXPECT_EQ(G.config.value(QStringLiteral("clockSize")), QJsonValue(30));
    EXPECT_EQ(G.config.value(QStringLiteral("collectionPort")), QJsonValue(8080)) << "a value of the wrong kind";
    EXPECT_TRUE(log().contains(QStringLiteral("Data Format Changed! collectionPort")));
    const QJsonObject saved = plat::jsonDecode(plvtest::documentsFile(kConfig))->toObject();
    EXPECT_EQ(saved.value(QStringLiteral("szTillIPAddress")), QJsonValue(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(saved.value(QStringLiteral("port")), port);
    EXPECT_EQ(saved.value(QStringLiteral("szPassword")), QJsonValue(kPassword));
    EXPECT_EQ(saved.value(QStringLiteral("clockSize")), QJsonValue(30));
    EXPECT_FALSE(log().contains(QStringLiteral("9999"))) << "the other display's password is not logged";

    // A second fetch would fail if the imported address, port or password had come into force.
    ASSERT_TRUE(fetch({kConfig}));
    EXPECT_EQ(till->sessions().size(), 2u) << "the link still reaches its till";
}

TEST_F(ExportTest, aFileThatIsNotTakenLeavesTheLocalFileAndTheNextIsFetched)
{
    struct Row {
        const char *edge;
        std::optional<QByteArray> onTill; // nothing: the till has no such file
        QByteArray rawReply;              // replaces the till's answer when set
        QString message;
    };
    const QString mismatch = QStringLiteral("Settings were not Imported - Plovara version mismatch");
    const QString none = QStringLiteral("Settings file does not exist");
    // In the first five rows the till has something to give but the stamp does not fit. The
    // version must be a string inside a record, so the number 2.156 and a list holding "2.156" are
    // both mismatches. In the others no file data can be had, and absent, empty and unreadable
    // data share one message.
    const Row rows[] = {
        {"otherVersion", stamped(QStringLiteral("2.155")), {}, mismatch},
        {"numberVersion", "{\"savedAppVersion\":2.156}", {}, mismatch},
        {"noStamp", "{\"columns\":4}", {}, mismatch},
        {"notJson", "columns=4", {}, mismatch},
        {"aList", "[\"2.156\"]", {}, mismatch},
        {"tillHasNone", std::nullopt, {}, none},
        {"configWithoutData", {}, "<CONFIG><FILENAME>KVconfig.json</FILENAME></CONFIG>\r\n", none},
        {"emptyData", {}, "<CONFIG><FILENAME>KVconfig.json</FILENAME><DATA></DATA></CONFIG>\r\n", none},
        {"otherReply", {}, "<RESPONSE/>\r\n", none},
        {"brokenXml", {}, "<CONFIG><DATA>e30=</CONFIG>\r\n", none},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.edge);
        plvtest::putDocument(kConfig, stamped(QStringLiteral("2.156"), {{QStringLiteral("columns"), 3}}));
        // Takes away the copy left by the row before; otherwise the row tillHasNone would still
        // find the list put there by aList.
        QFile::remove(folder->path(kConfig));
        if (row.onTill)
            folder->put(kConfig, *row.onTill);
        folder->put(kColours, stamped(QStringLiteral("2.156")));
        // An empty raw reply puts the till back to its normal answers, so a row with its own file
        // is not answered with the previous row's text.
        till->setRawReply(row.rawReply.isEmpty() ? QByteArray() : row.rawReply);
        if (!row.rawReply.isEmpty()) {
            // The till answers every request this way; only the first file is looked at.
            ASSERT_TRUE(fetch({kConfig}));
            EXPECT_EQ(lastAlert().msg, QStringLiteral("Error: 'KVconfig.json' ") + row.message + QLatin1Char('\n'));
        } else {
            ASSERT_TRUE(fetch({kConfig, kColours}));
            EXPECT_EQ(lastAlert().msg, QStringLiteral("Error: 'KVconfig.json' ") + row.message +
                                           QStringLiteral("\nSuccess: 'KVcolorConfig.json' Settings imported\n"));
        }
        // The colour file taken after it reloads the settings file, which
        // keeps its own values.
        EXPECT_EQ(plat::jsonDecode(plvtest::documentsFile(kConfig))->toObject().value(QStringLiteral("columns")), QJsonValue(3));
        EXPECT_TRUE(log().contains(QStringLiteral("ERROR: ") + row.message));
    }
}

TEST_F(ExportTest, aFetchedFileThatCannotBeWrittenIsAnErrorAndTheOldOneStays)
{
    // A folder in the file's place: nothing can be written there.
    ASSERT_TRUE(QDir(docsDir()).mkdir(kColours));
    folder->put(kColours, stamped(QStringLiteral("2.156")));
    folder->put(kInput, stamped(QStringLiteral("2.156"), {{QStringLiteral("inputAssignments"), QJsonArray()}}));

    ASSERT_TRUE(fetch({kColours, kInput}));
    const QString msg = lastAlert().msg;
    // Only the start is compared, because the reason after the colon comes from the system. The
    // input file behind it must still be imported.
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Error: 'KVcolorConfig.json' Could not write KVcolorConfig.json: "))) << msg.toStdString();
    EXPECT_TRUE(msg.endsWith(QStringLiteral("\nSuccess: 'KVinputConfig.json' Settings imported\n"))) << msg.toStdString();
    EXPECT_TRUE(QFileInfo(plat::pathFor(kColours)).isDir());
    EXPECT_TRUE(console().contains(QStringLiteral("File error: ")));
}

// -- images --

TEST_F(ExportTest, aFetchedPngIsWrittenByteForByteAndTheScreensAreRebuilt)
{
    // The bytes of a PNG signature include CR LF, the same pair that ends the till's replies, so a
    // transfer that treated the content as lines would damage the picture.
    const QByteArray logo = png(64, 32);
    ASSERT_TRUE(logo.contains("\r\n")) << "the signature holds a CR LF";
    folder->put(kLogo, logo);
    ASSERT_TRUE(fetch({kLogo}));
    EXPECT_EQ(lastAlert().msg, QStringLiteral("Success: 'plvlogo.png' Settings imported\n"));
    EXPECT_EQ(plvtest::documentsFile(kLogo), logo);
    EXPECT_TRUE(log().contains(QStringLiteral("Decoding image....")));

    // The rebuild is put off: nothing is on the console when the transfer ends, and the call
    // appears within the next 500 ms of program time.
    EXPECT_FALSE(console().contains(QStringLiteral("*** reInit Called From export:getData")));
    advance(500);
    EXPECT_TRUE(console().contains(QStringLiteral("*** reInit Called From export:getData")));
}

TEST_F(ExportTest, anImageThatIsNotASmallPngIsRefusedAndTheOldOneStays)
{
    struct Row {
        const char *edge;
        QByteArray bytes;
        QString message;
    };
    // Half the bytes are cut from the end, so the PNG signature and header remain and the fault
    // shows only on decoding. The oversized file is a good 8 x 8 picture with kMaxImageBytes of
    // filler behind it, which puts it over the byte limit by the length of the picture itself.
    // Each side limit is passed by one pixel, 4097, with the other side at 2.
    QByteArray truncated = png(300, 300);
    truncated.chop(truncated.size() / 2);
    QByteArray huge = png(8, 8);
    huge.append(QByteArray(exportLib::kMaxImageBytes, 'x'));
    const Row rows[] = {
        {"jpeg", jpeg(16, 16), QStringLiteral("The file is not a PNG image")},
        {"text", "<html>not an image</html>", QStringLiteral("The file is not a PNG image")},
        {"truncated", truncated, QStringLiteral("The PNG image cannot be decoded")},
        {"tooWide", png(exportLib::kMaxImageSide + 1, 2), QStringLiteral("The image is larger than 4096 x 4096 pixels")},
        {"tooTall", png(2, exportLib::kMaxImageSide + 1), QStringLiteral("The image is larger than 4096 x 4096 pixels")},
        {"tooManyBytes", huge, QStringLiteral("The image is larger than 8 MiB")},
    };
    const QByteArray old = png(10, 10);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.edge);
        plvtest::putDocument(kLogo, old);
        folder->put(kLogo, row.bytes);
        ASSERT_TRUE(fetch({kLogo}));
        EXPECT_TRUE(lastAlert().msg.startsWith(QStringLiteral("Error: 'plvlogo.png' ") + row.message))
            << lastAlert().msg.toStdString();
        EXPECT_EQ(plvtest::documentsFile(kLogo), old);
    }
    // The limit is inclusive: 4096 x 4096 gives no fault. The function is asked directly, without
    // a transfer.
    EXPECT_EQ(exportLib::imageFault(png(exportLib::kMaxImageSide, exportLib::kMaxImageSide)), std::nullopt)
        << "the largest image is taken";
    // Twice the time in which a good image brings on the rebuild, so a refused one is shown not to
    // cause it.
    advance(1000);
    EXPECT_FALSE(console().contains(QStringLiteral("*** reInit Called From export:getData")));
}

TEST_F(ExportTest, aFailedRequestNamesItsFileAndTheNextIsStillFetched)
{
    folder->put(kColours, stamped(QStringLiteral("2.156")));
    till->setReply(FakeTill::Reply::CloseEarly);
    ASSERT_TRUE(fetch({kConfig, kColours}));
    EXPECT_EQ(lastAlert().msg, QStringLiteral("Error: 'KVconfig.json' Connection closed unexpectedly\n"
                                              "Error: 'KVcolorConfig.json' Connection closed unexpectedly\n"));

    till->setReply(FakeTill::Reply::Answer);
    // The display now sends a password the till does not accept. The till answers properly this
    // time, and its refusal appears in the line of the file, just as a broken connection did.
    G.config.set(QStringLiteral("szPassword"), QStringLiteral("1111"));
    ASSERT_TRUE(fetch({kColours}));
    EXPECT_EQ(lastAlert().msg, QStringLiteral("Error: 'KVcolorConfig.json' Invalid Password\n"));
}

TEST_F(ExportTest, theResultAlertShowsALineForEachFile)
{
    // Mixes a mismatch, a success and an absent file. The lines keep the order of
    // configFilesToSend whatever the outcome of each, and title and text are looked for on the
    // stage itself, not in the log.
    folder->put(kConfig, stamped(QStringLiteral("2.155")));
    folder->put(kColours, stamped(QStringLiteral("2.156")));
    ASSERT_TRUE(fetch(G.configFilesToSend));
    const QString summary = QStringLiteral("Error: 'KVconfig.json' Settings were not Imported - Plovara version mismatch\n"
                                           "Success: 'KVcolorConfig.json' Settings imported\n"
                                           "Error: 'KVinputConfig.json' Settings file does not exist\n");
    EXPECT_TRUE(plvtest::stageShowsText(QStringLiteral("COMMS")));
    EXPECT_TRUE(plvtest::stageShowsText(summary));
    plvtest::saveScreen(plvtest::renderStage(QSize(1920, 1080)), QStringLiteral("transfer-result-alert"));
}

} // namespace
