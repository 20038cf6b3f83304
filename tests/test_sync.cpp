/*
 * Runs the program data sync against a fake till inside the test process. SetUp fills the till's
 * folder with one file for each entry of G.comms and a language file; runSync then starts a sync
 * and turns the event loop until the task in G.syncThread is dead. The tests compare what arrived
 * in the caches directory and in G, what the till was asked, and what the captured log and console
 * say. Some tests skip the till and call the status key reader on files they put in the caches
 * directory themselves. G outlives a test, so TearDown has to reset it.
 */
#include "app/progdatasync.h"
#include "globals.h"
#include "modules/comms.h"
#include "modules/language.h"
#include "modules/logging.h"
#include "platform/alertbox.h"
#include "platform/files.h"
#include "platform/task.h"
#include "support/fakeTill.h"
#include "support/fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ostream>

using plvtest::FakeTill;

namespace {

const QString kPassword = QStringLiteral("2468");

// Types 163 and 164 are kept and 165 is dropped, so a sync that works leaves two status keys, not
// three.
const QByteArray kStatusKeys = "<PROGRAMDATA>"
                               "<DATA><RECORD>12</RECORD><KEYTYPE>163</KEYTYPE><NAME>EAT IN</NAME></DATA>"
                               "<DATA><RECORD>13</RECORD><KEYTYPE>164</KEYTYPE><NAME>TAKE AWAY</NAME></DATA>"
                               "<DATA><RECORD>14</RECORD><KEYTYPE>165</KEYTYPE><NAME>DELIVERY</NAME></DATA>"
                               "</PROGRAMDATA>";

// A file that cannot be read gives empty bytes, so a comparison with real content fails instead of
// the test stopping.
QByteArray readAll(const QString &path)
{
    return plat::readFile(path).value_or(QByteArray());
}

class SyncTest : public plvtest::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        ASSERT_TRUE(m_tillDir.isValid());
        till = plvtest::startTill(m_tillDir.path(), kPassword);
        ASSERT_TRUE(till);
        m_logs.emplace();
        // Each file carries its entry's own name, so a file stored under the wrong name shows up
        // in the comparison.
        for (const Globals::ProgramDataFile &entry : G.comms)
            putOnTill(entry.fileNum + QStringLiteral(".xml"),
                      "<PROGRAMDATA><DATA><RECORD>1</RECORD><NAME>" + entry.name.toUtf8() + "</NAME></DATA></PROGRAMDATA>");
        // Has to follow the loop, which has already written a plain 53.xml for the STATUSKEYS
        // entry. Opening it for writing again truncates it.
        putOnTill(QStringLiteral("53.xml"), kStatusKeys);
        putOnTill(QStringLiteral("PLVLanguage.def"), "38=Sync Now\n");
    }

    // Takes things down in the reverse order of use: alert boxes go while the platform still
    // stands, and the log capture ends before G is reset. The event loop gets one more pass after
    // the till is gone, so events still queued are handled before the base class tears the
    // platform down.
    void TearDown() override
    {
        plvtest::dismissAlertBoxes();
        m_logs.reset();
        resetGlobals();
        till.reset();
        QCoreApplication::processEvents();
        PlatformTest::TearDown();
    }

    // A failed ASSERT leaves only this helper; the calling test goes on with the failure recorded.
    // The file is flushed and closed when f goes out of scope, so the till can serve it once this
    // returns.
    void putOnTill(const QString &name, const QByteArray &data)
    {
        QFile f(QDir(m_tillDir.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    void putInCache(const QString &name, const QByteArray &data)
    {
        ASSERT_TRUE(plat::writeFileAtomic(plat::pathFor(name, plat::Dir::Caches), data));
    }

    // Hides the base's runUntil to fix its last argument and to give the virtual time a default
    // limit of 60 s.
    bool runUntil(const std::function<bool()> &done, qint64 virtualLimitMs = 60000)
    {
        return PlatformTest::runUntil(done, virtualLimitMs, 30000);
    }
    // The validity check keeps a sync that was never started from counting as ended.
    bool syncEnded() const { return G.syncThread.isValid() && G.syncThread.isDead(); }
    // Returns false if the sync has not ended within the time limit. A second run in the same test
    // relies on syncProgData having put its new task in G.syncThread by the time it returns;
    // otherwise the dead task of the run before would end the wait at once.
    bool runSync(std::optional<bool> languageFlag = {}, bool showSuccess = false)
    {
        EXPECT_TRUE(syncProgData(languageFlag, showSuccess));
        EXPECT_FALSE(G.BLOCK_INPUT) << "the sync holds no input back while it waits";
        return runUntil([this] { return syncEnded(); });
    }

    QString console() const { return m_logs->console(); }
    QString log() const { return m_logs->log(); }
    // Counts over the whole capture, so alerts of earlier runs in the same test stay in the
    // number.
    int alerts() const { return int(log().count(QStringLiteral("ALERTED USER: "))); }

    std::unique_ptr<FakeTill> till;

private:
    QTemporaryDir m_tillDir;
    std::optional<plvtest::LogCapture> m_logs;
};

TEST_F(SyncTest, everyFileAndTheLanguageAreFetchedThenTheScreensAreRebuilt)
{
    // One switch is set before the sync, against the default of false. The sync has to create the
    // missing switches, such as suppressWD12, without overwriting this one.
    G.config.set(QStringLiteral("suppressKV12"), true);
    ASSERT_TRUE(runSync(std::nullopt, true));

    QList<QByteArray> expected;
    for (const Globals::ProgramDataFile &entry : G.comms) {
        expected.append("<GETPROGRAMDATA file=\"" + entry.fileNum.toUtf8() + "\" />");
        EXPECT_EQ(readAll(plat::pathFor(entry.fileName, plat::Dir::Caches)),
                  entry.name == QStringLiteral("STATUSKEYS")
                      ? kStatusKeys
                      : "<PROGRAMDATA><DATA><RECORD>1</RECORD><NAME>" + entry.name.toUtf8() + "</NAME></DATA></PROGRAMDATA>")
            << entry.fileName.toStdString();
    }
    // The language file is asked for last, after the data files in the order of G.comms. Six files
    // and this one make the seven requests that other tests count.
    expected.append("<LOADCONFIG><FILENAME>PLVLanguage.def</FILENAME></LOADCONFIG>");
    EXPECT_EQ(G.comms.size(), 6);
    EXPECT_EQ(till->requests(), expected);
    EXPECT_EQ(readAll(plat::pathFor(QStringLiteral("PLVLanguage.def"))), QByteArray("38=Sync Now\n"));
    EXPECT_EQ(language::text(38), QStringLiteral("Sync Now"));

    // Only the two kinds of status key the display knows, each with both switches.
    ASSERT_EQ(G.statuskeys.size(), 2u);
    EXPECT_EQ(G.statuskeys[12].name, QStringLiteral("EAT IN"));
    EXPECT_EQ(G.statuskeys[12].keyType, QStringLiteral("163"));
    EXPECT_EQ(G.statuskeys[13].name, QStringLiteral("TAKE AWAY"));
    EXPECT_EQ(G.statuskeys[13].keyType, QStringLiteral("164"));
    EXPECT_EQ(G.config.value(QStringLiteral("suppressKV12")), QJsonValue(true)) << "the user's choice stays";
    EXPECT_EQ(G.config.value(QStringLiteral("suppressWD12")), QJsonValue(false));
    EXPECT_EQ(G.config.value(QStringLiteral("suppressKV13")), QJsonValue(false));
    EXPECT_EQ(G.config.value(QStringLiteral("suppressWD13")), QJsonValue(false));
    EXPECT_FALSE(G.config.contains(QStringLiteral("suppressKV14")));

    EXPECT_TRUE(console().contains(QStringLiteral("*** reInit Called From main:loadLanguageFile")));
    EXPECT_TRUE(G.InitThread.isValid());
    EXPECT_EQ(alerts(), 1);
    EXPECT_TRUE(log().contains(QStringLiteral("ALERTED USER: SYNC SUCCESSFUL")));
    EXPECT_TRUE(log().contains(QStringLiteral("Doing Program Data Sync for 6 Data Items")));
    EXPECT_TRUE(log().contains(QStringLiteral("...GOT [PROGDATA]: STATUSKEYS, 53")));
}

TEST_F(SyncTest, noSuccessAlertAtStartUpOrWhenNotAskedFor)
{
    // Start-up holds back the success alert even when it is asked for. The second run is outside
    // start-up but does not ask. Both still have to reach reInit, hence the count of two.
    G.isStartup = true;
    ASSERT_TRUE(runSync(std::nullopt, true));
    G.isStartup = false;
    G.InitThread = {};
    ASSERT_TRUE(runSync());
    EXPECT_EQ(alerts(), 0);
    EXPECT_EQ(console().count(QStringLiteral("*** reInit Called From main:loadLanguageFile")), 2);
}

TEST_F(SyncTest, unreachableTillGivesOneAlertWithALinePerFileAndTheAddress)
{
    till->close();
    ASSERT_TRUE(runSync(std::nullopt, true));
    // Built in the order the alert has to use: a line for each file, the language line, text 276,
    // then the address. The alert is matched as one text, so a missing or moved line fails the
    // test.
    QString message;
    for (const Globals::ProgramDataFile &entry : G.comms)
        message += QStringLiteral("SYNC ERROR [PROGDATA]: ") + entry.name + QStringLiteral(", ") + entry.fileNum
                   + QStringLiteral(": Connection refused\n");
    message += QStringLiteral("SYNC ERROR [Language]: Connection refused\n\n\n") + language::text(276)
               + QStringLiteral("\n\n(Till IP Address : 127.0.0.1)\n");
    EXPECT_EQ(alerts(), 1);
    EXPECT_TRUE(plvtest::stageShowsText(message)) << log().toStdString();
    EXPECT_TRUE(plvtest::stageShowsText(QStringLiteral("SYNC ERROR")));
    EXPECT_FALSE(console().contains(QStringLiteral("reInit Called From")));
    EXPECT_TRUE(G.statuskeys.empty());

    // With the alert switched off for the build, the failure only reaches the console.
    G.dev.suppressSyncAlert = true;
    // The number of alerts stays at one, which is the alert of the first run.
    ASSERT_TRUE(runSync());
    EXPECT_EQ(alerts(), 1);
    EXPECT_TRUE(console().contains(QStringLiteral("WARNING: the sync alert is switched off")));
}

TEST_F(SyncTest, silentTillStillEndsTheSyncWhenEachPollGivesUp)
{
    G.config.set(QStringLiteral("receiveTimerMultiplier"), 5);
    // The till takes each request and never answers. All seven requests have to time out within
    // the 60 s of virtual time that runSync allows, and the errors are still gathered into one
    // alert.
    till->setReply(FakeTill::Reply::Silent);
    ASSERT_TRUE(runSync());
    EXPECT_EQ(till->requests().size(), 7);
    EXPECT_EQ(alerts(), 1);
    for (const Globals::ProgramDataFile &entry : G.comms)
        EXPECT_TRUE(log().contains(QStringLiteral("SYNC ERROR [PROGDATA]: ") + entry.name + QStringLiteral(", ")
                                   + entry.fileNum + QStringLiteral(": Timeout communicating with till")));
    EXPECT_TRUE(log().contains(QStringLiteral("SYNC ERROR [Language]: Timeout communicating with till")));
}

TEST_F(SyncTest, failedStatusKeyFetchReadsTheEarlierCopyAndListsTheError)
{
    putInCache(QStringLiteral("statuskeys.xml"), kStatusKeys);
    // The till still answers, but with errors such as "File 53 not found". The copy in the caches
    // directory must not be overwritten by that, and its two keys are read. Unlike with a closed
    // till, the language step still goes on to reInit.
    till->setFolder(QString());
    ASSERT_TRUE(runSync());
    EXPECT_EQ(G.statuskeys.size(), 2u);
    EXPECT_EQ(readAll(plat::pathFor(QStringLiteral("statuskeys.xml"), plat::Dir::Caches)), kStatusKeys);
    EXPECT_EQ(alerts(), 1);
    EXPECT_TRUE(log().contains(QStringLiteral("SYNC ERROR [PROGDATA]: STATUSKEYS, 53: File 53 not found")));
    EXPECT_TRUE(console().contains(QStringLiteral("reInit Called From main:loadLanguageFile")))
        << "a till without a language file still answers";
}

TEST_F(SyncTest, malformedStatusKeysLoseNothingElse)
{
    // RECORD is never closed, so the file arrives whole but cannot be parsed. Only fetching
    // decides about success: the other requests are still made and the success alert still comes.
    putOnTill(QStringLiteral("53.xml"), "<PROGRAMDATA><DATA><RECORD>12</DATA></PROGRAMDATA>");
    ASSERT_TRUE(runSync(std::nullopt, true));
    EXPECT_TRUE(G.statuskeys.empty());
    EXPECT_TRUE(log().contains(QStringLiteral("statuskeys.xml is not well-formed")));
    EXPECT_EQ(till->requests().size(), 7);
    EXPECT_TRUE(log().contains(QStringLiteral("ALERTED USER: SYNC SUCCESSFUL")));
}

TEST_F(SyncTest, secondSyncWhileOneWaitsIsRefused)
{
    till->setReply(FakeTill::Reply::Hold);
    syncProgData();
    const plat::Task first = G.syncThread;
    // Waits until the first request is stuck at the till, so the second call surely meets a
    // running sync. The handle saved above has to be the same afterwards, which shows that no new
    // task took its place.
    ASSERT_TRUE(runUntil([&] { return till->held() == 1; }));
    syncProgData({}, true);
    EXPECT_TRUE(first == G.syncThread);
    EXPECT_TRUE(log().contains(QStringLiteral("A sync with the till is still running")));
    // The mode has to change before the held reply is sent, or the next request would be held as
    // well. One held and six later requests make seven, so the refused sync sent nothing.
    till->setReply(FakeTill::Reply::Answer);
    till->sendHeld();
    ASSERT_TRUE(runUntil([&] { return syncEnded(); }));
    EXPECT_EQ(till->requests().size(), 7);
}

// The readers on their own, over files in the caches directory.
TEST_F(SyncTest, statusKeyReaderTakesOnlyCompleteKeysOfTheTwoKinds)
{
    // Only the first key is complete: its record "012" is read as 12. The others lack a name, a
    // type or a usable record, or stand under an element other than DATA. With key 99 set below,
    // two keys are left.
    putInCache(QStringLiteral("statuskeys.xml"),
               "<PROGRAMDATA>"
               "<DATA><RECORD>012</RECORD><KEYTYPE>163</KEYTYPE><NAME>EAT IN</NAME></DATA>"
               "<DATA><RECORD>20</RECORD><KEYTYPE>164</KEYTYPE></DATA>"
               "<DATA><RECORD>21</RECORD><NAME>NO TYPE</NAME></DATA>"
               "<DATA><RECORD>x</RECORD><KEYTYPE>164</KEYTYPE><NAME>BAD RECORD</NAME></DATA>"
               "<DATA><KEYTYPE>164</KEYTYPE><NAME>NO RECORD</NAME></DATA>"
               "<OTHER><RECORD>22</RECORD><KEYTYPE>164</KEYTYPE><NAME>NOT DATA</NAME></OTHER>"
               "</PROGRAMDATA>");
    G.statuskeys[99] = StatusKey{QStringLiteral("EARLIER"), QStringLiteral("164")};
    readStatusKeys();
    ASSERT_EQ(G.statuskeys.size(), 2u);
    EXPECT_EQ(G.statuskeys[12].name, QStringLiteral("EAT IN"));
    EXPECT_EQ(G.statuskeys[99].name, QStringLiteral("EARLIER")) << "keys of earlier syncs stay";
    EXPECT_TRUE(G.config.contains(QStringLiteral("suppressKV12")));
    EXPECT_FALSE(G.config.contains(QStringLiteral("suppressKV20")));

    // Neither a file with another root element nor a missing file may clear the keys already read.
    putInCache(QStringLiteral("statuskeys.xml"), "<OTHERDATA><DATA><RECORD>5</RECORD></DATA></OTHERDATA>");
    readStatusKeys();
    EXPECT_EQ(G.statuskeys.size(), 2u);
    QFile::remove(plat::pathFor(QStringLiteral("statuskeys.xml"), plat::Dir::Caches));
    readStatusKeys();
    EXPECT_EQ(G.statuskeys.size(), 2u);
    EXPECT_TRUE(console().contains(QStringLiteral("File error: ")));
    EXPECT_TRUE(console().contains(QStringLiteral("++++ PROCESSING STATUS KEYS ++++")));
}

TEST_F(SyncTest, statusKeyWhoseRecordIsNoWholeNumberIsSkippedWithAWarning)
{
    // 12.5 must not be cut down to 12, so the switches are looked up under both spellings.
    putInCache(QStringLiteral("statuskeys.xml"),
               "<PROGRAMDATA>"
               "<DATA><RECORD>12.5</RECORD><KEYTYPE>163</KEYTYPE><NAME>HALF</NAME></DATA>"
               "<DATA><RECORD>x</RECORD><KEYTYPE>164</KEYTYPE><NAME>LETTER</NAME></DATA>"
               "<DATA><RECORD>7</RECORD><KEYTYPE>164</KEYTYPE><NAME>WHOLE</NAME></DATA>"
               "</PROGRAMDATA>");
    readStatusKeys();
    ASSERT_EQ(G.statuskeys.size(), 1u);
    EXPECT_EQ(G.statuskeys[7].name, QStringLiteral("WHOLE"));
    for (const char *key : {"suppressKV12.5", "suppressWD12.5", "suppressKV12", "suppressKVx"})
        EXPECT_FALSE(G.config.contains(QLatin1String(key))) << key;
    EXPECT_TRUE(log().contains(QStringLiteral("WARNING: status key skipped, its record number is no whole number: 12.5")));
    EXPECT_TRUE(log().contains(QStringLiteral("WARNING: status key skipped, its record number is no whole number: x")));
}

TEST_F(SyncTest, listPluReaderFallsBackToTheText)
{
    // Not one of the six default entries, so it is added here and the requests rise to eight. NAME
    // wins over TEXT, as record 4 shows; record 5 has only TEXT and uses it. Record 6 has neither
    // and is left out, as is the entry without a record.
    G.comms.append({QStringLiteral("listplus.xml"), QStringLiteral("60"), QStringLiteral("LISTPLUS")});
    putOnTill(QStringLiteral("60.xml"), "<PROGRAMDATA>"
                                        "<DATA><RECORD>4</RECORD><NAME>Sauces</NAME><TEXT>ignored</TEXT></DATA>"
                                        "<DATA><RECORD>5</RECORD><TEXT>Sides</TEXT></DATA>"
                                        "<DATA><RECORD>6</RECORD></DATA>"
                                        "<DATA><NAME>No record</NAME></DATA>"
                                        "</PROGRAMDATA>");
    ASSERT_TRUE(runSync());
    EXPECT_EQ(G.listplus, (std::map<int, QString>{{4, QStringLiteral("Sauces")}, {5, QStringLiteral("Sides")}}));
    EXPECT_EQ(till->requests().size(), 8);
}

} // namespace
