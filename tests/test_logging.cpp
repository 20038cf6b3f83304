/*
 * Follows the debug log from a single lprint call to the file, the mail and the session reset.
 * Entries gather in G.PTDEBUGLOG, a save writes them to the file named by G.debugLogFile, and a
 * check by age and size may delete that file first. The fixture sets a known clock and time zone,
 * so the buffer, the captured console lines and the file can be compared with exact texts. Paths
 * and stamps live in the global G and are set before the call that reads them.
 */
#include "app/dates.h"
#include "app/session.h"
#include "globals.h"
#include "modules/logging.h"
#include "platform/alertbox.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/mail.h"
#include "support/fixture.h"
#include "support/heldWrites.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <ctime>

using namespace plvtest;

namespace {

// 5 January 2021, 09:05:03 UTC.
constexpr qint64 kMorning = 1609837503;

// Brings together the buffer, the files and the console lines, with helpers that build an old log
// or fill the buffer.
class LogTest : public PlatformTest {
protected:
    LogTest() : PlatformTest(Needs().console([this](const QString &line) { console << line; })) {}
    void SetUp() override
    {
        PlatformTest::SetUp();
        // Entries show local time, so the zone is pinned; tzset makes the C library take up the
        // changed variable. In a zone such as UTC+1 kMorning would read 10:5:3 and the expected
        // texts would fail.
        qputenv("TZ", "UTC");
        tzset();
        clock().setEpochStart(kMorning);
    }

    QString logPath() const { return plat::pathFor(G.debugLogFile); }
    QString stampPath() const { return plat::pathFor(QStringLiteral("logtime.txt")); }
    QStringList logLines() const
    {
        const QString text = QString::fromUtf8(plat::readFile(logPath()).value_or(QByteArray()));
        QStringList lines = text.split(QLatin1Char('\n'));
        // A text that ends in a line feed leaves an empty last part, which is dropped here. An
        // absent log reads as empty and splits into one empty part, so it gives an empty list.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    // An existing debug log of `size` bytes last changed `age` seconds ago.
    void oldLog(qint64 age, qint64 size = 10)
    {
        QFile f(logPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The size counts the closing line feed, so it must be at least 1: a size of 10 writes
        // nine x and one line feed.
        f.write(QByteArray(size - 1, 'x') + '\n');
        // The bytes have to leave the buffer before the time is set; a write at close would move
        // the modification time to the present again.
        f.flush();
        ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(clock().epochSeconds() - age),
                                  QFileDevice::FileModificationTime));
    }
    void fill(int entries)
    {
        for (int i = 1; i <= entries; ++i)
            lprint(QStringLiteral("entry"), i);
    }
    int count(const QString &ending) const
    {
        // Compares the ending, so "entry 1" does not count "entry 10" or "entry 5001", which a
        // search for a substring could not promise.
        return int(std::count_if(G.PTDEBUGLOG.begin(), G.PTDEBUGLOG.end(),
                                 [&](const QString &e) { return e.endsWith(ending); }));
    }

    QStringList console;
};

TEST_F(LogTest, entryAndConsoleLineFormats)
{
    lprint(QStringLiteral("a"), 1, true);
    ASSERT_EQ(G.PTDEBUGLOG.size(), 1);
    EXPECT_EQ(G.PTDEBUGLOG.last(), QStringLiteral("5/1/2021 9:5:3      a 1 true"));
    EXPECT_EQ(console.last(), QStringLiteral("[L] \ta\t1\ttrue"));

    // Five spaces follow the time and an argument adds one space before its text, hence six spaces
    // before a first argument and five when there is none.
    lprint();
    EXPECT_EQ(G.PTDEBUGLOG.last(), QStringLiteral("5/1/2021 9:5:3     "));
    lprint(QStringLiteral("Reloading language file"));
    EXPECT_EQ(G.PTDEBUGLOG.last(), QStringLiteral("5/1/2021 9:5:3      Reloading language file"));
}

TEST_F(LogTest, everyArgumentHasAText)
{
    // A null pointer, an empty optional and a JSON null all read nil, and a JSON object reads
    // table in place of its contents. 10000000 must come out in plain digits, not with an
    // exponent.
    lprint(2.5, 10000000, false, nullptr, std::optional<int>(), QJsonValue(QJsonObject{{"k", 1}}), QJsonValue(),
           QJsonValue(QStringLiteral("t")), "chars");
    EXPECT_TRUE(G.PTDEBUGLOG.last().endsWith(QStringLiteral("      2.5 10000000 false nil nil table nil t chars")));
    EXPECT_EQ(logging::tag(QStringLiteral("FLIB"), QStringLiteral("loadConfig")), QStringLiteral("[FLIB] loadConfig > "));
}

TEST_F(LogTest, traceLinesNameTheModuleInCapitals)
{
    logging::enterFunction(QStringLiteral("patchConfig"), QStringLiteral("flib"));
    EXPECT_TRUE(G.PTDEBUGLOG.last().endsWith(QStringLiteral("      [FLIB] patchConfig  >> Entering...")));
    logging::exitFunction(QStringLiteral("patchConfig"), QStringLiteral("FLIB"));
    EXPECT_TRUE(G.PTDEBUGLOG.last().endsWith(QStringLiteral("      [FLIB] patchConfig  << Exiting...")));
    logging::enterFunction(QString(), QStringLiteral("module"));
    EXPECT_TRUE(G.PTDEBUGLOG.last().endsWith(QStringLiteral("      [MODULE] UNDEFINED  >> Entering...")));
    logging::exitFunction(QStringLiteral("f"), QString());
    EXPECT_TRUE(G.PTDEBUGLOG.last().endsWith(QStringLiteral("      [UNDEFINED] f  << Exiting...")));
}

TEST_F(LogTest, loggingOffWritesNothing)
{
    logging::appDebug(false);
    lprint(QStringLiteral("quiet"));
    EXPECT_TRUE(G.PTDEBUGLOG.isEmpty());
    EXPECT_TRUE(console.isEmpty());
    logging::print(QStringLiteral("console"), 1);
    EXPECT_EQ(console, QStringList{QStringLiteral("console\t1")});
}

TEST_F(LogTest, periodicSaveWritesOnlyPastFiftyEntries)
{
    logging::startPeriodicSave();
    fill(50);
    advance(G.debugInterval);
    EXPECT_FALSE(QFile::exists(logPath())) << "exactly 50 entries stay in memory";
    EXPECT_EQ(G.PTDEBUGLOG.size(), 50);

    lprint(QStringLiteral("the fifty-first"));
    // The timer repeats, and the 51st entry waits for the end of the second interval: one unit
    // short of it there is still no file.
    advance(G.debugInterval - 1);
    EXPECT_FALSE(QFile::exists(logPath()));
    advance(1);
    const QStringList lines = logLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QString::number(clock().epochSeconds())) << "a new log begins with its creation time";
    EXPECT_EQ(lines.filter(QStringLiteral("      entry ")).size(), 50);
    EXPECT_EQ(lines.filter(QStringLiteral("the fifty-first")).size(), 1);
    // The entry about the write is logged after the buffer was emptied, so it is left over.
    EXPECT_EQ(G.PTDEBUGLOG.size(), 1);
    EXPECT_TRUE(G.PTDEBUGLOG.first().endsWith(QStringLiteral("      Wrote to Debug Logs...")));
}

TEST_F(LogTest, periodicSaveNeverForces)
{
    logging::startPeriodicSave();
    fill(10);
    advance(3 * G.debugInterval);
    EXPECT_FALSE(QFile::exists(logPath()));
    EXPECT_EQ(G.PTDEBUGLOG.size(), 10);
}

TEST_F(LogTest, forcedSaveWritesTheEntriesAndTheCheckItLogged)
{
    fill(10);
    logging::saveLog(true);
    const QStringList lines = logLines();
    ASSERT_GE(lines.size(), 12);
    EXPECT_EQ(lines.at(0), QString::number(kMorning));
    for (int i = 1; i <= 10; ++i)
        EXPECT_TRUE(lines.at(i).endsWith(QStringLiteral("      entry %1").arg(i))) << i;
    // These three are logged while the save is under way and still go out in the same write,
    // behind the entries that were there before.
    EXPECT_EQ(lines.filter(QStringLiteral("Debug Log does not exist. Creating one.")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("Creating Log File...")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("Resetting Session Time")).size(), 1);
    EXPECT_EQ(G.PTDEBUGLOG.size(), 1);
    EXPECT_TRUE(G.PTDEBUGLOG.first().endsWith(QStringLiteral("Wrote to Debug Logs...")));
    EXPECT_EQ(plat::readFile(stampPath()).value_or(QByteArray()), QByteArray::number(kMorning));

    fill(3);
    logging::saveLog(true); // an existing log is appended to
    const QStringList more = logLines();
    EXPECT_EQ(more.mid(0, lines.size()), lines);
    EXPECT_EQ(more.filter(QStringLiteral("Existing Debug Log found")).size(), 1);
    EXPECT_EQ(more.filter(QStringLiteral("      entry ")).size(), 13);
}

TEST_F(LogTest, aNewLogWaitsForNoDisk)
{
    HeldWrites held; // a disk that answers no write until let go
    fill(3);
    logging::saveLog(true);
    EXPECT_EQ(logLines().filter(QStringLiteral("      entry ")).size(), 3);
    // The stamp is still with the file writer, and read back from there.
    EXPECT_FALSE(QFileInfo::exists(stampPath()));
    EXPECT_EQ(plat::readFile(stampPath()).value_or(QByteArray()), QByteArray::number(kMorning));
    // The writes are let go first, so that the wait has something it can finish. QFile then reads
    // the disk itself, whereas plat::readFile also finds a stamp that is still pending.
    held.release();
    plat::waitForFileWrites();
    QFile stamp(stampPath());
    ASSERT_TRUE(stamp.open(QIODevice::ReadOnly));
    EXPECT_EQ(stamp.readAll(), QByteArray::number(kMorning));
}

TEST_F(LogTest, forcedSaveOfAFullBufferFlushesTwice)
{
    fill(51);
    logging::saveLog(true);
    // With 51 entries the limit alone causes a first write, which leaves its own "Wrote to Debug
    // Logs..." in the buffer. The forced write puts that one in the file and leaves a second, so
    // one is found in each place.
    EXPECT_EQ(logLines().filter(QStringLiteral("Wrote to Debug Logs...")).size(), 1);
    EXPECT_EQ(G.PTDEBUGLOG.size(), 1);
}

TEST_F(LogTest, ageLimitAtItsBoundary)
{
    struct Row {
        const char *edge;
        qint64 age;
        bool deleted;
    };
    // The age is taken in whole hours and must exceed 48: 176340 seconds divide to 48 and the file
    // stays, 176400 divide to 49 and it goes.
    for (const Row &r : {Row{"fortyEightHoursFiftyNine", 48 * 3600 + 59 * 60, false}, Row{"fortyNineHours", 49 * 3600, true},
                         Row{"justChanged", 0, false}}) {
        // The counts below look through the whole buffer, so entries from the row before would be
        // counted again.
        G.PTDEBUGLOG.clear();
        oldLog(r.age);
        logging::checkLogs();
        EXPECT_EQ(!QFile::exists(logPath()), r.deleted) << r.edge;
        EXPECT_EQ(count(QStringLiteral("Log File Deleted")), r.deleted ? 1 : 0) << r.edge;
        EXPECT_EQ(count(QStringLiteral("Hours Since File Created:  %1").arg(r.age / 3600)), 1) << r.edge;
        EXPECT_EQ(G.lastLogTimeStamp, clock().epochSeconds() - r.age) << r.edge;
    }
}

TEST_F(LogTest, sizeLimitAtItsBoundary)
{
    oldLog(60, G.maxDebugLogSize);
    logging::checkLogs();
    EXPECT_TRUE(QFile::exists(logPath())) << "exactly the limit stays";
    oldLog(60, G.maxDebugLogSize + 1);
    logging::checkLogs();
    EXPECT_FALSE(QFile::exists(logPath()));
    EXPECT_EQ(count(QStringLiteral("log file is over max size, delete it")), 1);
}

TEST_F(LogTest, tooOldAndTooLargeIsDeletedOnce)
{
    // Both limits are broken. The first deletes the log and its stamp; the second tries again and
    // finds neither, which gives one "does not exist" entry for each.
    oldLog(50 * 3600, G.maxDebugLogSize + 1);
    plat::writeFileAtomic(stampPath(), "1");
    logging::checkLogs();
    EXPECT_EQ(count(QStringLiteral("Log File Deleted")), 1);
    EXPECT_EQ(count(QStringLiteral("Log File TimeStamp Deleted")), 1);
    EXPECT_EQ(G.PTDEBUGLOG.filter(QStringLiteral("Attempted to delete Log File ... Log File does not exist...")).size(), 1);
    EXPECT_EQ(G.PTDEBUGLOG.filter(QStringLiteral("Attempted to delete Log File TimeStamp... File does not exist...")).size(),
              1);
}

TEST_F(LogTest, afterADeletionTheSameFlushStartsAFileWithoutCreationTime)
{
    oldLog(49 * 3600);
    fill(2);
    logging::saveLog(true);
    const QStringList lines = logLines();
    ASSERT_FALSE(lines.isEmpty());
    // The check inside the save deleted the 49 hour old file, so the write creates it anew, but
    // with no creation time in front: entry 1 is the first line.
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("      entry 1"))) << lines.first().toStdString();
    EXPECT_FALSE(QFile::exists(stampPath()));
}

TEST_F(LogTest, unwritableLogKeepsItsEntriesForTheNextFlush)
{
    G.debugLogFile = QStringLiteral("no/such/folder/log.txt");
    fill(3);
    logging::saveLog(true);
    // A failed write must not empty the buffer. The folder in the path does not exist, so the file
    // cannot be opened.
    EXPECT_GE(G.PTDEBUGLOG.filter(QStringLiteral("      entry ")).size(), 3);
    EXPECT_TRUE(console.filter(QStringLiteral("ERROR: could not write the debug log")).size() == 1);
}

TEST_F(LogTest, aLogThatCannotBeWrittenKeepsOnlyItsNewestFiveThousandEntries)
{
    G.debugLogFile = QStringLiteral("no/such/folder/log.txt");
    fill(5003);
    logging::saveLog(true);
    EXPECT_EQ(G.PTDEBUGLOG.size(), 5000);
    EXPECT_EQ(count(QStringLiteral("      entry 1")), 0) << "the oldest go first";
    EXPECT_EQ(count(QStringLiteral("      entry 5003")), 1);
    // The save's own entries may take up some of the 5000 places, so the number kept is counted
    // here and not assumed.
    const qsizetype kept = G.PTDEBUGLOG.filter(QStringLiteral("      entry ")).size();

    G.debugLogFile = QStringLiteral("plovaradebuglog.txt");
    logging::saveLog(true);
    EXPECT_EQ(logLines().filter(QStringLiteral("      entry ")).size(), kept) << "what was kept is written next";
}

TEST_F(LogTest, entriesReadAndAreWrittenAsTheyWereLogged)
{
    const QString text = QStringLiteral("Bestellung f\u00fcr Tisch 4 \u2013 caf\u00e9\nzweite Zeile");
    lprint(QStringLiteral("first"));
    lprint(text);
    lprint(QString());
    ASSERT_EQ(G.PTDEBUGLOG.size(), 3);
    EXPECT_TRUE(G.PTDEBUGLOG.at(1).endsWith(QLatin1Char(' ') + text));
    EXPECT_TRUE(G.PTDEBUGLOG.last().endsWith(QLatin1Char(' ')));
    EXPECT_EQ(G.PTDEBUGLOG.filter(QStringLiteral("zweite Zeile")).size(), 1) << "one entry, line end and all";

    logging::saveLog(true);
    // Read as a whole, since logLines would split the second entry at its own line end.
    const QString file = QString::fromUtf8(plat::readFile(logPath()).value_or(QByteArray()));
    EXPECT_TRUE(file.contains(QLatin1Char(' ') + text + QLatin1Char('\n')));
    EXPECT_TRUE(file.contains(QStringLiteral("      first\n")));
}

TEST_F(LogTest, mailOfTheLogCarriesTheDeviceFactsAndTheFile)
{
    auto device = std::make_unique<plat::FakeDevice>();
    device->facts.model = QStringLiteral("Kitchen PC");
    device->facts.platformName = QStringLiteral("linux");
    device->facts.platformVersion = QStringLiteral("6.1");
    device->facts.architecture.clear(); // a fact the system does not report
    plat::setDevice(std::move(device));
    auto sender = std::make_unique<plat::RecordingMailSender>();
    // The mail layer takes ownership of the sender, so this pointer only serves to look at the
    // requests and must not be used after the sender is replaced below.
    plat::RecordingMailSender *mail = sender.get();
    plat::setMailSender(std::move(sender));

    logging::emailLog();
    ASSERT_EQ(mail->requests.size(), 1u);
    const plat::MailRequest &r = mail->requests.front();
    EXPECT_EQ(r.subject, QStringLiteral("Plovara Debug Log File"));
    EXPECT_EQ(r.to, QStringList{logging::supportMailAddress()});
    ASSERT_EQ(r.attachments.size(), 1u);
    // A copy of the log as it stood, as plain text: it holds the tills' XML.
    EXPECT_NE(r.attachments.front().path, logPath());
    // The two fallbacks differ, so a copy and a log that are both unreadable do not pass as equal.
    EXPECT_EQ(plat::readFile(r.attachments.front().path).value_or("?"), plat::readFile(logPath()).value_or(""));
    EXPECT_EQ(r.attachments.front().contentType, QStringLiteral("text/plain; charset=utf-8"));
    const QStringList body = r.body.split(QLatin1Char('\n'));
    EXPECT_EQ(body.mid(0, 7), (QStringList{"", "Version: 2.156", "Protocol: 2.2", "Device Model: Kitchen PC",
                                           "Platform: linux (6.1)", "Architecture: nil", ""}));
    EXPECT_TRUE(r.body.endsWith(QStringLiteral("please include the time & date of the problem.\n")));
    EXPECT_TRUE(plat::openAlertBoxes().isEmpty());

    // The first mail opened no box; an unavailable sender must lead to exactly one, which shows a
    // fixed message and not the sender's own reason.
    mail->reply = plat::MailOutcome{plat::MailOutcome::Status::Unavailable, QStringLiteral("no mail program")};
    logging::emailLog();
    const QList<plat::AlertBox *> boxes = plat::openAlertBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.front()->title(), QStringLiteral("Alert!"));
    EXPECT_EQ(boxes.front()->message(), QStringLiteral("Mail cannot be send."));
    EXPECT_EQ(boxes.front()->buttonLabels(), QStringList{QStringLiteral("OK")});
    boxes.front()->dismiss();
    plat::setMailSender(nullptr);
    plat::setDevice(nullptr);
}

// -- the session check --

class LogSessionTimeTest : public LogTest {
protected:
    // The last log write and the check, as local dates and times.
    bool resets(const char *lastWrite, const char *check)
    {
        const auto t = [](const char *s) {
            return QDateTime::fromString(QString::fromLatin1(s), QStringLiteral("yyyy-MM-dd HH:mm")).toSecsSinceEpoch();
        };
        // A reset brings this count to 0, so the 5 tells afterwards whether one took place.
        G.culledTicketCount = 5;
        G.lastLogTimeStamp = t(lastWrite);
        G.lastLogTime = dateTable(t(lastWrite));
        // The clock adds the time already run to its start, so that time is taken off: with 20
        // seconds run, the start lies 20 seconds before the check, and the present is the check
        // itself.
        clock().setEpochStart(t(check) - clock().msSinceStart() / 1000);
        checkSessionTime();
        return G.culledTicketCount == 0;
    }
};

TEST_F(LogSessionTimeTest, sessionBeginsAgainFromFourOnALaterDate)
{
    struct Row {
        const char *edge;
        const char *lastWrite;
        const char *check;
        bool reset;
    };
    // A reset needs a later date and an hour of four or more, or a gap of over 24 hours: 01:00 to
    // 01:30 the next day is 24.5 hours and resets before four. From the 31st to the 1st the day
    // number falls, so comparing day numbers alone would miss the month and year rows.
    const Row rows[] = {
        {"yesterdayCheckedBeforeFour", "2021-03-04 22:00", "2021-03-05 03:30", false},
        {"yesterdayCheckedAfterFour", "2021-03-04 22:00", "2021-03-05 04:10", true},
        {"yesterdayAtFourExactly", "2021-03-04 22:00", "2021-03-05 04:00", true},
        {"sameDay", "2021-03-05 05:00", "2021-03-05 23:59", false},
        {"overADayAgoAtAnyHour", "2021-03-04 01:00", "2021-03-05 01:30", true},
        {"endOfMonth", "2021-03-31 22:00", "2021-04-01 04:10", true},
        {"overNewYear", "2021-12-31 22:00", "2022-01-01 04:10", true},
        {"overNewYearBeforeFour", "2021-12-31 22:00", "2022-01-01 03:10", false},
        {"clockWentBack", "2021-03-06 10:00", "2021-03-05 10:00", false},
    };
    for (const Row &r : rows)
        EXPECT_EQ(resets(r.lastWrite, r.check), r.reset) << r.edge;
}

TEST_F(LogSessionTimeTest, resetClearsTheSessionStatistics)
{
    G.culledTicketElapsedTime = 900;
    G.allTicketsFormattedAverageTime = QStringLiteral("03:00");
    auto *average = new plat::TextItem(QStringLiteral("03:00"), 10);
    G.sessionAverageTimer = average;
    // With no last log time there is nothing to compare, and the session resets.
    G.lastLogTimeStamp.reset();
    checkSessionTime();
    EXPECT_EQ(G.culledTicketCount, 0);
    EXPECT_EQ(G.culledTicketElapsedTime, 0);
    EXPECT_EQ(G.allTicketsFormattedAverageTime, QStringLiteral("00:00"));
    EXPECT_TRUE(G.sessionAverageTimer.isNull());
    EXPECT_TRUE(G.PTDEBUGLOG.last().endsWith(QStringLiteral("      Resetting Session Time")));
    // The reset only lets go of the text item and does not delete it, so that is left to the test.
    delete average;

    G.lastLogTimeStamp = clock().epochSeconds();
    G.lastLogTime = dateTable(*G.lastLogTimeStamp);
    checkSessionTime();
    EXPECT_TRUE(G.PTDEBUGLOG.last().endsWith(QStringLiteral("      Checked Session Time. No action required.")));
}

} // namespace
