/*
 * Checks the settings table against the built-in configuration record, and the typed reads of
 * G.config against both. The table gives each key its kind, scope and bounds; a read uses it to
 * decide whether the stored value can be taken or the built-in one must stand in. Bad stored data
 * leads to a warning in the log, once per write of the key, while a wrong key or wrong getter in
 * the program is collected for settings::takeMisreadKeys(). Tests store a value with G.config.set,
 * read it back through a getter, and then look at the result, the log and the unchanged record.
 */
#include "app/settings.h"
#include "globals.h"
#include "modules/themes.h"
#include "support/fixture.h"

#include <QSet>

#include <cmath>
#include <functional>
#include <limits>

using namespace plvtest;

namespace {

class SettingsRegistryTest : public PlatformTest {
protected:
    SettingsRegistryTest() : PlatformTest(Needs().quietConsole()) {}
};

// Every key of the table and every bound key beside it.
QStringList registeredKeys()
{
    QStringList keys;
    for (const settings::Row &row : settings::rows()) {
        keys << QLatin1String(row.key);
        for (const settings::BoundKey &b : {row.min, row.max}) {
            // A row without a bound carries a null key in that place, and it must be skipped here.
            if (b.key)
                keys << QLatin1String(b.key);
        }
    }
    return keys;
}

TEST_F(SettingsRegistryTest, everyKeyIsOnceInTheTableAndTheBuiltInRecordHoldsExactlyItsOwn)
{
    const QStringList keys = registeredKeys();
    // The set drops repeats, so a smaller size means a repeated name. Bound keys are in the list
    // too, so two rows may not share one, nor may a bound have a row of its own.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size()) << "a key is in the table twice";

    const QJsonObject record = builtInConfig();
    QStringList expected;
    for (const settings::Row &row : settings::rows()) {
        // A family is found by the keys of its members.
        const QString member = row.scope == settings::Scope::PerStatusKey ? QStringLiteral("12") : QString();
        // Compares addresses, not contents: find() has to return a pointer into the table that
        // rows() hands out. For a family the key gets a member ending, as in suppressKV plus 12.
        EXPECT_EQ(settings::find(QLatin1String(row.key) + member), &row) << row.key;
        // Rows of any other scope must be absent from the built-in record. They are left before
        // anything is added to the expected list, so the comparison at the end would also catch
        // one that slipped in.
        if (row.scope != settings::Scope::BuiltIn) {
            EXPECT_FALSE(record.contains(QLatin1String(row.key))) << row.key;
            continue;
        }
        expected << QLatin1String(row.key);
        // Ties the declared kind to the built-in value. If the two disagreed, the default itself
        // would be of the wrong kind for its key.
        EXPECT_EQ(settings::kindOf(record.value(QLatin1String(row.key))), row.kind) << row.key;
        for (const settings::BoundKey &b : {row.min, row.max}) {
            if (!b.key)
                continue;
            expected << QLatin1String(b.key);
            EXPECT_EQ(record.value(QLatin1String(b.key)), QJsonValue(b.builtIn)) << b.key;
            // An ASSERT, because the next line dereferences the result.
            ASSERT_TRUE(settings::find(QLatin1String(b.key))) << b.key;
            EXPECT_EQ(settings::find(QLatin1String(b.key))->kind, settings::Kind::Number) << b.key;
        }
    }
    QStringList held = record.keys();
    held.sort();
    expected.sort();
    // Equality works in both directions: a table key that the record lacks fails here, and so does
    // a record key that the table does not know.
    EXPECT_EQ(held, expected);
}

TEST_F(SettingsRegistryTest, rangesComeFromTheBoundKeysInForceOrThePageLimits)
{
    // Only the upper bound is overridden. The range must then be 10 to 60, with the lower end
    // still taken from its built-in value.
    G.config.set(QStringLiteral("clockSizeMax"), 60); // as a settings file may hold it
    const auto clock = settings::range(G.config, QStringLiteral("clockSize"));
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->min, 10);
    EXPECT_EQ(clock->max, 60);
    const auto columns = settings::range(G.config, QStringLiteral("columns"));
    ASSERT_TRUE(columns);
    EXPECT_EQ(columns->min, 1);
    EXPECT_EQ(columns->max, 10);
    // An empty result means that the keys give no range; the caller has to supply the bounds, as
    // the slider test for audioChannels does.
    EXPECT_FALSE(settings::range(G.config, QStringLiteral("soundVolume"))) << "its bounds are fields of G";
}

TEST_F(SettingsRegistryTest, aSoundNumberOutsideTheSoundListReadsAsTheBuiltInSound)
{
    struct Case {
        const char *edge;
        QJsonValue stored;
        int read;
    };
    // The list runs from 1 to 8 and the built-in sound is 2. The text "4" would name an entry if
    // it were converted, but it reads as 2 because text is not turned into a number.
    const Case cases[] = {
        {"first", 1, 1},
        {"last", 8, 8},
        {"belowTheList", 0, 2},
        {"aboveTheList", 42, 2},
        {"negative", -3, 2},
        {"aText", QStringLiteral("4"), 2},
    };
    for (const Case &c : cases) {
        G.config.set(QStringLiteral("selectedSound"), c.stored);
        EXPECT_EQ(G.config.integer(QStringLiteral("selectedSound")), c.read) << c.edge;
    }
    // 9 is one past the end of the list. The answer is 7 and not 2, so the fallback belongs to the
    // key and not to the list.
    G.config.set(QStringLiteral("selectedMaxTimeSound"), 9);
    EXPECT_EQ(G.config.integer(QStringLiteral("selectedMaxTimeSound")), 7);
}

TEST_F(SettingsRegistryTest, linkPortsAndAddressesTakeOnlyWhatTheLinksCanUse)
{
    struct Case {
        const char *key;
        QJsonValue typed;
        bool usable;
    };
    // Ports must be whole numbers from 1 to 65535. Text made of digits and dots has to be a full
    // IPv4 address, so 192.168.1 is refused instead of passing as a host name. A single trailing
    // dot is accepted, while an empty label, a leading hyphen, a space, a non-ASCII letter or an
    // appended port is not. The last two rows use keys without such a check, so an empty text and
    // a negative number pass.
    const Case cases[] = {
        {"port", 1, true},
        {"port", 65535, true},
        {"port", 0, false},
        {"port", 65536, false},
        {"port", 80.5, false},
        {"port", QStringLiteral("5559"), false},
        {"collectionPort", 8080, true},
        {"collectionPort", -1, false},
        {"szTillIPAddress", QStringLiteral("192.168.1.40"), true},
        {"szTillIPAddress", QStringLiteral("0.0.0.0"), true},
        {"szTillIPAddress", QStringLiteral("till-1.kitchen.local"), true},
        {"szTillIPAddress", QStringLiteral("localhost"), true},
        {"szTillIPAddress", QStringLiteral("TILL2."), true},
        {"szTillIPAddress", QStringLiteral("192.168.1.256"), false},
        {"szTillIPAddress", QStringLiteral("192.168.1"), false},
        {"szTillIPAddress", QStringLiteral("1.2.3.4.5"), false},
        {"szTillIPAddress", QStringLiteral(""), false},
        {"szTillIPAddress", QStringLiteral("till 1"), false},
        {"szTillIPAddress", QStringLiteral("-till"), false},
        {"szTillIPAddress", QStringLiteral("till..local"), false},
        {"szTillIPAddress", QStringLiteral("::1"), false},
        {"szTillIPAddress", QStringLiteral("caf\u00e9"), false},
        {"collectionIP", QStringLiteral("10.0.0.7"), true},
        {"collectionIP", QStringLiteral("10.0.0.7:8080"), false},
        {"szPassword", QStringLiteral(""), true},
        {"printerDevice", -4, true},
    };
    for (const Case &c : cases) {
        // The optional holds the reason for refusing a value, so an empty one means usable; hence
        // the negation below.
        const std::optional<QString> why = settings::unusable(QLatin1String(c.key), c.typed);
        EXPECT_EQ(!why, c.usable) << c.key << " " << c.typed.toVariant().toString().toStdString();
    }
    // DNS allows at most 63 characters in one label, so 63 passes and 64 fails.
    EXPECT_TRUE(settings::isHostName(QString(63, QLatin1Char('a'))));
    EXPECT_FALSE(settings::isHostName(QString(64, QLatin1Char('a'))));
}

TEST_F(SettingsRegistryTest, statusKeyFamiliesKnowTheirMembersOnly)
{
    // A member is the family prefix plus some ending, which need not be digits. The bare prefix is
    // no member, as the check after the loop shows.
    for (const char *key : {"suppressKV12", "suppressWD7", "suppressKVabc"})
        EXPECT_TRUE(settings::find(QLatin1String(key))) << key;
    EXPECT_FALSE(settings::find(QStringLiteral("suppressKV")));
    EXPECT_FALSE(G.config.boolean(QStringLiteral("suppressKV12"))) << "missing: off";
    G.config.set(QStringLiteral("suppressKV12"), true);
    EXPECT_TRUE(G.config.boolean(QStringLiteral("suppressKV12")));
    EXPECT_FALSE(builtInConfig().contains(QStringLiteral("suppressKV12")));
}

// -- reads of a key holding another kind --

struct WrongKindCase {
    const char *edge;
    const char *key;
    QJsonValue stored;
    // A function and not a stored result, so that a case can pick its own typed getter and the
    // test can repeat the read.
    std::function<QJsonValue()> read;
    QJsonValue expected;
    // Searched for as a part of a log entry, so the entry may hold more text around it.
    const char *warning; // the log line
};

class SettingsWrongKindTest : public SettingsRegistryTest, public ::testing::WithParamInterface<WrongKindCase> {};

TEST_P(SettingsWrongKindTest, readGivesTheBuiltInValueAndWarnsOnceUntilTheKeyIsWritten)
{
    const WrongKindCase &c = GetParam();
    // Must be in place before the first read, since that read is the one that prints the warning.
    LogCapture capture;
    G.config.set(QLatin1String(c.key), c.stored);
    EXPECT_EQ(c.read(), c.expected);
    // The second read gives the same value but adds no line, which is why the count below is still
    // 1.
    EXPECT_EQ(c.read(), c.expected);
    EXPECT_EQ(G.PTDEBUGLOG.filter(QLatin1String(c.warning)).size(), 1) << capture.log().toStdString();
    EXPECT_TRUE(capture.console().contains(QLatin1String(c.warning)));
    EXPECT_EQ(G.config.json().value(QLatin1String(c.key)), c.stored) << "the read changes nothing stored";

    // Writing the key makes it warn again even though the value is the same as before, so the
    // count goes from 1 to 2.
    G.config.set(QLatin1String(c.key), c.stored);
    c.read();
    EXPECT_EQ(G.PTDEBUGLOG.filter(QLatin1String(c.warning)).size(), 2) << "written again, it warns again";
}

// JSON has no notation for infinity, so a setting holding it counts as the wrong kind although its
// type is double.
const double kInfinity = std::numeric_limits<double>::infinity();

// A case supplies the bad value, the getter, the built-in answer and the exact warning. The
// password case checks that the log shows asterisks in place of the value. The edge text becomes
// the test name, and GoogleTest accepts only letters, digits and underscores there, without
// repeats.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsWrongKindTest,
    ::testing::Values(
        WrongKindCase{"textWhereANumberBelongs", "columns", "9",
                      [] { return QJsonValue(G.config.number(QStringLiteral("columns"))); }, 7,
                      "WARNING: setting columns has the wrong kind, using 7"},
        WrongKindCase{"numberNoFileCanHold", "timerStartValue", kInfinity,
                      [] { return QJsonValue(G.config.integer(QStringLiteral("timerStartValue"))); }, 1200,
                      "WARNING: setting timerStartValue has the wrong kind, using 1200"},
        WrongKindCase{"numberWhereAFlagBelongs", "peggingEnabled", 0,
                      [] { return QJsonValue(G.config.boolean(QStringLiteral("peggingEnabled"))); }, true,
                      "WARNING: setting peggingEnabled has the wrong kind, using true"},
        WrongKindCase{"recordWhereATextBelongs", "szTillIPAddress", QJsonObject{{"ip", "10.0.0.9"}},
                      [] { return QJsonValue(G.config.text(QStringLiteral("szTillIPAddress"))); }, "127.0.0.1",
                      "WARNING: setting szTillIPAddress has the wrong kind, using 127.0.0.1"},
        WrongKindCase{"secretIsNeverShown", "szPassword", true,
                      [] { return QJsonValue(G.config.text(QStringLiteral("szPassword"))); }, "7304",
                      "WARNING: setting szPassword has the wrong kind, using ****"},
        WrongKindCase{"runTimeKeyOutsideTheBuiltInRecord", "wendaryEatInTakeOutFilter", "yes",
                      [] { return QJsonValue(G.config.boolean(QStringLiteral("wendaryEatInTakeOutFilter"))); }, false,
                      "WARNING: setting wendaryEatInTakeOutFilter has the wrong kind, using false"},
        WrongKindCase{"memberOfARecord", "pegBoard", QJsonObject{{"cols", "five"}},
                      [] {
                          // Here pegBoard is a record as it should be and only its member is
                          // wrong. The check therefore reaches into the record, falls back for
                          // that member alone, and names it with a dotted path.
                          return QJsonValue(
                              G.config.memberNumber(QStringLiteral("pegBoard"), QStringLiteral("cols")));
                      },
                      5, "WARNING: setting pegBoard.cols has the wrong kind, using 5"}),
    [](const ::testing::TestParamInfo<WrongKindCase> &row) { return std::string(row.param.edge); });

TEST_F(SettingsRegistryTest, recordReadOfAnotherKindGivesTheBuiltInRecord)
{
    LogCapture capture;
    G.config.set(QStringLiteral("currentTheme"), QJsonArray{1, 2});
    EXPECT_EQ(G.config.object(QStringLiteral("currentTheme")), themes::builtInThemes().front().toJson());
    // A member read through the broken record gets the built-in member. It adds no second warning,
    // because the key has not been written since the first one.
    EXPECT_EQ(G.config.memberText(QStringLiteral("currentTheme"), QStringLiteral("name")), QStringLiteral("Plovara"));
    const QString warning = QStringLiteral("WARNING: setting currentTheme has the wrong kind, using table");
    EXPECT_EQ(G.PTDEBUGLOG.filter(warning).size(), 1);
}

TEST_F(SettingsRegistryTest, missingKeyOrMemberGivesTheBuiltInValueWithoutAWord)
{
    LogCapture capture;
    // Sets up three ways of having no value: a removed key, a stored null, and a record without
    // the member asked for. They are ordinary states, so the built-in value is given and nothing
    // is logged.
    G.config.remove(QStringLiteral("columns"));
    G.config.set(QStringLiteral("rows"), QJsonValue::Null);
    G.config.set(QStringLiteral("pegBoard"), QJsonObject{{"cols", 6}});
    EXPECT_EQ(G.config.number(QStringLiteral("columns")), 7);
    EXPECT_EQ(G.config.integer(QStringLiteral("rows")), 5);
    EXPECT_EQ(G.config.memberNumber(QStringLiteral("pegBoard"), QStringLiteral("cols")), 6);
    EXPECT_EQ(G.config.memberNumber(QStringLiteral("pegBoard"), QStringLiteral("ticketWidth")),
              G.defaults.member(QStringLiteral("pegBoard"), QStringLiteral("ticketWidth")).toDouble());
    EXPECT_TRUE(capture.log().isEmpty()) << capture.log().toStdString();
    // Reading does not put the default into the record; that takes a call to fillIn.
    EXPECT_FALSE(G.config.contains(QStringLiteral("columns")));

    G.config.fillIn(QStringLiteral("columns"));
    G.config.fillIn(QStringLiteral("suppressKV3"));
    EXPECT_EQ(G.config.value(QStringLiteral("columns")), QJsonValue(7));
    EXPECT_EQ(G.config.value(QStringLiteral("suppressKV3")), QJsonValue(false));
    G.config.set(QStringLiteral("suppressKV3"), true);
    G.config.fillIn(QStringLiteral("suppressKV3"));
    EXPECT_EQ(G.config.value(QStringLiteral("suppressKV3")), QJsonValue(true)) << "a value in place stays";
}

TEST_F(SettingsRegistryTest, wholeNumbersStayWithinTheRangeOfAnInt)
{
    // Converting a double beyond the int range is undefined in C++, so integer() has to clamp
    // first. 3.9 becomes 3, cut off and not rounded. The range of 1 to 10 for columns is not
    // applied by the read.
    G.config.set(QStringLiteral("columns"), 1e12);
    EXPECT_EQ(G.config.integer(QStringLiteral("columns")), std::numeric_limits<int>::max());
    G.config.set(QStringLiteral("columns"), 3.9);
    EXPECT_EQ(G.config.integer(QStringLiteral("columns")), 3);
}

TEST_F(SettingsRegistryTest, aNumberThatNamesNoEntryOfItsListReadsAsTheBuiltInEntry)
{
    LogCapture log;
    const QString key = QStringLiteral("ticketTitleTypeNo");
    // The entries run from 1 to 13. The values are one past the end, one before the start, a
    // negative number, and one too large for an int; all read as entry 1.
    for (double stored : {14.0, 0.0, -3.0, 1e12}) {
        G.config.set(key, stored);
        EXPECT_EQ(G.config.integer(key), 1) << stored;
    }
    G.config.set(key, 13);
    EXPECT_EQ(G.config.integer(key), 13);
    // 99 was not used in the loop, so the counted warnings can come only from the two reads below.
    G.config.set(key, 99);
    G.config.integer(key);
    G.config.integer(key);
    EXPECT_EQ(log.log().count(QStringLiteral("WARNING: setting ticketTitleTypeNo holds 99")), 1)
        << "warned once until written again";
    // A number setting that is no list index keeps its number.
    G.config.set(QStringLiteral("columns"), 99);
    EXPECT_EQ(G.config.integer(QStringLiteral("columns")), 99);
}

// -- faults of the program --

TEST_F(SettingsRegistryTest, keyNotInTheRegistryOrReadAsAnotherKindIsReported)
{
    // An unregistered key can be stored and read, but it has no default to fall back on.
    G.config.set(QStringLiteral("colums"), 9);
    EXPECT_EQ(G.config.number(QStringLiteral("colums")), 9) << "the program carries on with the value as it stands";
    EXPECT_FALSE(G.config.boolean(QStringLiteral("horizontalModus")));
    EXPECT_EQ(G.config.number(QStringLiteral("horizontalMode")), 0) << "a flag read as a number";
    EXPECT_FALSE(settings::range(G.config, QStringLiteral("clockSise")));
    EXPECT_TRUE(settings::builtIn(QStringLiteral("noSuchKey")).isUndefined());
    EXPECT_EQ(G.config.value(QStringLiteral("colums")), QJsonValue(9)) << "the record as it holds it";
    // The names come in the order of their first misuse, and "colums" stands there once although
    // it was read twice. Taking the list empties it, as the next check shows.
    EXPECT_EQ(settings::takeMisreadKeys(),
              (QStringList{"colums", "horizontalModus", "horizontalMode", "clockSise", "noSuchKey"}));
    EXPECT_TRUE(settings::takeMisreadKeys().isEmpty());
}

} // namespace
