/*
 * Exercises loading, merging and saving the settings and colour files, and reading single settings
 * back through Config. The load tests take the settings in force, alter a copy, write it under the
 * settings file's name, call fLib::loadConfig and compare G.config, the file on disk and the debug
 * log. The merge cases are rows of one table run by one parameterised test, while the others build
 * their own files. The tests work on the shared state behind G, so a value set before a load is
 * what that load falls back on.
 */
#include "globals.h"
#include "modules/controlPanel.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/themes.h"
#include "modules/ticketColours.h"
#include "platform/files.h"
#include "support/fixture.h"

#include <QFile>
#include <QJsonArray>

#include <functional>

using namespace plvtest;

namespace {

// An entry of the debug log that ends with `text` (an entry is the time, five
// blanks and the parts, each after a blank).
bool logged(const QString &text)
{
    // The match is on the tail of an entry, so callers begin their text with the blank before a
    // part; that keeps a longer word from matching by its ending.
    for (const QString &e : G.PTDEBUGLOG) {
        if (e.endsWith(text))
            return true;
    }
    return false;
}

class SettingsTest : public PlatformTest {
protected:
    // The lambda keeps a pointer to this object and appends to console, a member that is built
    // after the base class. The base must therefore not call it from its own constructor.
    SettingsTest() : PlatformTest(Needs().console([this](const QString &line) { console << line; })) {}
    void SetUp() override
    {
        // The ten themes set below are the reference list for the theme cases: a file with eight
        // takes its ninth and tenth from here.
        PlatformTest::SetUp();
        // Start-up copies the built-in themes into the settings before the load.
        G.config.set(QStringLiteral("themes"), themes::builtInThemesJson());
    }

    QString path(const QString &name) const { return plat::pathFor(name); }
    // A failed ASSERT_TRUE ends this helper and marks the test as failed, but the calling test
    // runs on, as it returns just from the function it stands in.
    void writeFile(const QString &name, const QByteArray &bytes) { ASSERT_TRUE(plat::writeFileAtomic(path(name), bytes)); }
    void writeRecord(const QString &name, const QJsonObject &o) { writeFile(name, plat::jsonEncode(o)); }
    QJsonObject savedRecord(const QString &name) const
    {
        // No table, or one that is not an object, comes back as an empty object, so a comparison
        // fails on it instead of reading a missing value.
        return plat::loadTable(name).value_or(QJsonValue()).toObject();
    }
    // The built-in settings as a file of this version would hold them.
    QJsonObject builtInFile() const { return G.config.json(); }

    QString everything() const { return G.PTDEBUGLOG.join(QLatin1Char('\n')) + console.join(QLatin1Char('\n')); }

    QStringList console;
};

// -- the merge --

struct MergeCase {
    // Doubles as the test's name suffix, so it has to be unique in the table and made of letters,
    // digits or underscores, as GoogleTest requires.
    const char *edge;
    std::function<void(QJsonObject &file)> prepare;
    std::function<void(const QJsonObject &written)> check;
};

class SettingsMergeTest : public SettingsTest, public ::testing::WithParamInterface<MergeCase> {};

// One run per table row: the row edits a full record, the load merges it, and the row checks the
// result. A load that merges without saving fails wherever the merge changed something.
TEST_P(SettingsMergeTest, loadMergesTheFileAndSavesItAtOnce)
{
    QJsonObject file = builtInFile();
    GetParam().prepare(file);
    writeRecord(G.configFile, file);
    fLib::loadConfig();
    const QJsonObject written = savedRecord(G.configFile);
    // The merged record is written before consolidateItems is switched off.
    QJsonObject inForce = G.config.json();
    // This key is copied from the file into the memory side before comparing. In the row that sets
    // it to true the file may hold true while memory holds false, and the records would differ
    // without the copy.
    inForce.insert(QStringLiteral("consolidateItems"), written.value(QStringLiteral("consolidateItems")));
    EXPECT_EQ(written, inForce) << "the merged settings are written back";
    GetParam().check(written);
}

QJsonObject theme(int num)
{
    return QJsonObject{{"num", num}, {"themeType", "custom"}, {"name", QStringLiteral("Mine %1").arg(num)},
                       {"colors", QJsonArray{"111111", "222222", "333333", "444444"}}};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsMergeTest,
    ::testing::Values(
        MergeCase{"missingKeyTakesTheValueInForce",
                  [](QJsonObject &f) { f.remove(QStringLiteral("columns")); },
                  [](const QJsonObject &w) {
                      EXPECT_EQ(w.value(QStringLiteral("columns")), QJsonValue(7));
                      EXPECT_TRUE(G.PTDEBUGLOG.filter(QStringLiteral(" New Key! columns >> changed to >>  7")).size() == 1);
                  }},
        MergeCase{"textWhereANumberBelongs",
                  [](QJsonObject &f) { f.insert(QStringLiteral("collectionPort"), "8080"); },
                  [](const QJsonObject &w) {
                      // QJsonValue compares kind as well as value, so the text "8080" left as it
                      // was would not pass for the number 8080.
                      EXPECT_EQ(w.value(QStringLiteral("collectionPort")), QJsonValue(8080));
                      EXPECT_EQ(G.PTDEBUGLOG
                                    .filter(QStringLiteral(
                                        " Data Format Changed! collectionPort >> changed to >>  number 8080"))
                                    .size(),
                                1);
                  }},
        MergeCase{"sameKindKeepsTheFileValueSilently",
                  [](QJsonObject &f) { f.insert(QStringLiteral("columns"), 9); },
                  [](const QJsonObject &w) {
                      // 9 differs from the 7 in force, which shows whose value was kept.
                      EXPECT_EQ(w.value(QStringLiteral("columns")), QJsonValue(9));
                      EXPECT_TRUE(G.PTDEBUGLOG.filter(QStringLiteral("columns")).isEmpty());
                  }},
        MergeCase{"keysOnlyInTheFileStay",
                  [](QJsonObject &f) {
                      // A flag, a text and a nested record stand for entries found in the file
                      // alone. The merge fills gaps but must not prune, whatever kind it meets.
                      f.insert(QStringLiteral("suppressKV12"), true);
                      f.insert(QStringLiteral("savedAppVersion"), "2.100");
                      f.insert(QStringLiteral("keyOfAnOlderVersion"), QJsonObject{{"deep", 1}});
                  },
                  [](const QJsonObject &w) {
                      EXPECT_EQ(w.value(QStringLiteral("suppressKV12")), QJsonValue(true));
                      EXPECT_EQ(w.value(QStringLiteral("savedAppVersion")), QJsonValue("2.100"));
                      EXPECT_EQ(w.value(QStringLiteral("keyOfAnOlderVersion")), QJsonValue(QJsonObject{{"deep", 1}}));
                  }},
        MergeCase{"twelveThemesKeepTheirLastTwo",
                  [](QJsonObject &f) {
                      // Ten themes in force plus numbers 11 and 12 make a list longer than the
                      // reference, so the last two have no counterpart to merge with.
                      QJsonArray themes = f.value(QStringLiteral("themes")).toArray();
                      themes.append(theme(11));
                      themes.append(theme(12));
                      f.insert(QStringLiteral("themes"), themes);
                  },
                  [](const QJsonObject &w) {
                      const QJsonArray themes = w.value(QStringLiteral("themes")).toArray();
                      ASSERT_EQ(themes.size(), 12);
                      EXPECT_EQ(themes.at(10), QJsonValue(theme(11)));
                      EXPECT_EQ(themes.at(11), QJsonValue(theme(12)));
                  }},
        MergeCase{"eightThemesGetNineAndTenFromTheReference",
                  [](QJsonObject &f) {
                      QJsonArray themes = f.value(QStringLiteral("themes")).toArray();
                      // Ten entries minus two leaves positions 0 to 7, so the merge has to supply
                      // positions 8 and 9.
                      themes.removeLast();
                      themes.removeLast();
                      f.insert(QStringLiteral("themes"), themes);
                  },
                  [](const QJsonObject &w) {
                      const QJsonArray themes = w.value(QStringLiteral("themes")).toArray();
                      ASSERT_EQ(themes.size(), 10);
                      EXPECT_EQ(themes.at(9).toObject().value(QStringLiteral("name")), QJsonValue("Brindleau"));
                      // A filled list entry is logged like a missing key, with its number as the
                      // key and the word table in place of its contents.
                      EXPECT_TRUE(logged(QStringLiteral(" New Key! 9 >> changed to >>  table")));
                  }},
        MergeCase{"pegBoardLackingOneMemberGetsOnlyThatOne",
                  [](QJsonObject &f) {
                      // ticketWidth is left out. The given height of 99 and ticketHeight of 11
                      // differ from the built-in 120 and 60, so replacing the record whole would
                      // be noticed.
                      f.insert(QStringLiteral("pegBoard"), QJsonObject{{"cols", 6}, {"rows", 4}, {"height", 99},
                                                                      {"ticketHeight", 11}});
                  },
                  [](const QJsonObject &w) {
                      const QJsonObject pb = w.value(QStringLiteral("pegBoard")).toObject();
                      EXPECT_EQ(pb.value(QStringLiteral("cols")), QJsonValue(6));
                      EXPECT_EQ(pb.value(QStringLiteral("rows")), QJsonValue(4));
                      EXPECT_EQ(pb.value(QStringLiteral("height")), QJsonValue(99));
                      EXPECT_EQ(pb.value(QStringLiteral("ticketHeight")), QJsonValue(11));
                      EXPECT_EQ(pb.value(QStringLiteral("ticketWidth")),
                                G.defaults.member(QStringLiteral("pegBoard"), QStringLiteral("ticketWidth")));
                  }},
        MergeCase{"savedBoundWinsOverTheBuiltInBound",
                  [](QJsonObject &f) { f.insert(QStringLiteral("toolbarSizeMax"), 60); },
                  [](const QJsonObject &w) {
                      EXPECT_EQ(w.value(QStringLiteral("toolbarSizeMax")), QJsonValue(60));
                  }},
        MergeCase{"consolidateItemsIsAlwaysOffAfterALoad",
                  [](QJsonObject &f) { f.insert(QStringLiteral("consolidateItems"), true); },
                  [](const QJsonObject &) {
                      // Asked of the settings in memory and not of the written record, because the
                      // switch-off comes after the save.
                      EXPECT_FALSE(G.config.boolean(QStringLiteral("consolidateItems")));
                      EXPECT_EQ(G.orientation, QStringLiteral("LANDSCAPE"));
                  }},
        MergeCase{"titleTypeStoredAsARecordBecomesTextAgain",
                  [](QJsonObject &f) { f.insert(QStringLiteral("ticketTitleType"), G.ticketTitleOptions[2].toJson()); },
                  [](const QJsonObject &w) {
                      // A record in place of a text counts as another kind, so the setting ends as
                      // plain text and the log names the new kind, string, before the value.
                      EXPECT_EQ(w.value(QStringLiteral("ticketTitleType")), QJsonValue("Respects Till Flags"));
                      EXPECT_TRUE(logged(QStringLiteral(
                          " Data Format Changed! ticketTitleType >> changed to >>  string Respects Till Flags")));
                  }},
        MergeCase{"recordWhereAListBelongsTakesTheList",
                  [](QJsonObject &f) { f.insert(QStringLiteral("presetMessages"), QJsonObject{{"1", "TESTING"}}); },
                  [](const QJsonObject &w) {
                      EXPECT_EQ(w.value(QStringLiteral("presetMessages")), G.defaults.value(QStringLiteral("presetMessages")));
                  }},
        MergeCase{"nullValueCountsAsMissing",
                  [](QJsonObject &f) { f.insert(QStringLiteral("rows"), QJsonValue::Null); },
                  [](const QJsonObject &w) {
                      // Null is a value in JSON, but the merge treats the key as absent and fills
                      // in the built-in 5.
                      EXPECT_EQ(w.value(QStringLiteral("rows")), QJsonValue(5));
                  }}),
    [](const ::testing::TestParamInfo<MergeCase> &row) { return std::string(row.param.edge); });

TEST_F(SettingsTest, laterLoadFillsFromTheSettingsInForceNotTheDefaults)
{
    // 9 in force against 7 in the defaults tells the two possible sources apart. The record taken
    // next already holds the 9, which is why columns is removed before it is written.
    G.config.set(QStringLiteral("columns"), 9);
    QJsonObject file = builtInFile();
    file.remove(QStringLiteral("columns"));
    writeRecord(G.configFile, file);
    fLib::loadConfig();
    EXPECT_EQ(G.config.number(QStringLiteral("columns")), 9);
    EXPECT_EQ(G.defaults.number(QStringLiteral("columns")), 7);
}

TEST_F(SettingsTest, missingFileKeepsTheSettingsAndWritesNothing)
{
    // 3 differs from the built-in 7, so a load that fell back on the defaults for want of a file
    // would show.
    G.config.set(QStringLiteral("columns"), 3);
    fLib::loadConfig();
    EXPECT_TRUE(logged(QStringLiteral(" [FLIB] loadConfig >  No Config file to load")));
    EXPECT_EQ(G.config.number(QStringLiteral("columns")), 3);
    EXPECT_FALSE(QFile::exists(path(G.configFile)));
    EXPECT_EQ(G.orientation, QStringLiteral("LANDSCAPE"));
}

TEST_F(SettingsTest, brokenFileIsKeptAsideAndTheSettingsInForceStay)
{
    // Three ways to be unusable: JSON cut off in the middle, valid JSON that is a list instead of
    // an object, and no bytes. The first contains columns 3, so the 7 checked below also proves
    // that no part of it was taken over.
    for (const QByteArray &broken : {QByteArray("{\"columns\": 3,"), QByteArray("[1, 2, 3]"), QByteArray("")}) {
        G.config.set(QStringLiteral("columns"), 7);
        G.PTDEBUGLOG.clear();
        writeFile(G.configFile, broken);
        fLib::loadConfig();
        EXPECT_EQ(G.config.number(QStringLiteral("columns")), 7) << broken.constData();
        EXPECT_FALSE(QFile::exists(path(G.configFile))) << broken.constData();
        // The bytes are kept unchanged under the .bad name, each round replacing the file of the
        // round before. For the empty file the fallback "missing" separates a file without bytes
        // from no file.
        EXPECT_EQ(plat::readFile(path(G.configFile + ".bad")).value_or("missing"), broken);
        EXPECT_EQ(G.PTDEBUGLOG.filter(QStringLiteral("ERROR: KVconfig.json cannot be read")).size(), 1);
        EXPECT_FALSE(G.config.boolean(QStringLiteral("consolidateItems")));
    }
    // The next save writes a good file again; the bad one stays for a look.
    fLib::saveConfig();
    EXPECT_EQ(savedRecord(G.configFile), G.config.json());
    EXPECT_TRUE(QFile::exists(path(G.configFile + ".bad")));
}

TEST_F(SettingsTest, settingsFileIsReadableByItsOwnerOnly)
{
    fLib::saveConfig();
    plat::waitForFileWrites();
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions p = QFile::permissions(path(G.configFile));
    EXPECT_TRUE(p & QFileDevice::ReadOwner);
    // The mask joins the six group and other bits, so the check fails as soon as one of them is
    // set.
    EXPECT_FALSE(p & others);
    EXPECT_TRUE(logged(QStringLiteral(" [FLIB] saveConfig > Saving Config to file KVconfig.json")));
}

TEST_F(SettingsTest, secretsNeverReachTheLogOrTheConsole)
{
    QJsonObject file = builtInFile();
    file.insert(QStringLiteral("szPassword"), 918273);         // another kind: replaced
    file.remove(QStringLiteral("adminDefaultPassCode"));        // missing: filled
    file.insert(QStringLiteral("managerDefaultPassCode"), true); // another kind
    // The three edits push each secret through a branch of the merge that writes a log entry about
    // the new value, which is where its text could escape.
    writeRecord(G.configFile, file);
    fLib::loadConfig();
    fLib::print_r(G.config.json());

    EXPECT_EQ(G.config.text(QStringLiteral("szPassword")), QStringLiteral("7304"));
    EXPECT_EQ(G.config.text(QStringLiteral("adminDefaultPassCode")), QStringLiteral("4261"));
    const QString all = everything();
    // Covers the number rejected from the file as well as codes in force, since the old value must
    // stay out of both outputs too.
    for (const char *secret : {"7304", "918273", "4261", "6042"})
        EXPECT_FALSE(all.contains(QLatin1String(secret))) << secret;
    EXPECT_TRUE(logged(QStringLiteral(" Data Format Changed! szPassword >> changed to >>  string ****")));
    EXPECT_TRUE(logged(QStringLiteral(" New Key! adminDefaultPassCode >> changed to >>  ****")));
    // QStringList::contains compares whole lines, so this fixes the leading blanks, the quotes and
    // the stars exactly.
    EXPECT_TRUE(console.contains(QStringLiteral("  [szPassword] => \"****\"")));
}

TEST_F(SettingsTest, rolePassCodesAreSettingsOfTheInstallation)
{
    EXPECT_EQ(cpanel::defaultUserRoles().at(0).passCode, G.config.text(QStringLiteral("adminDefaultPassCode")));
    QJsonObject file = builtInFile();
    file.insert(QStringLiteral("adminDefaultPassCode"), "1357");
    file.insert(QStringLiteral("managerDefaultPassCode"), "2468");
    writeRecord(G.configFile, file);
    fLib::loadConfig();
    // The roles are asked for again after the load, so they must reflect the settings at the time
    // of the call and not those of the first one.
    EXPECT_EQ(cpanel::defaultUserRoles().at(0).passCode, QStringLiteral("1357"));
    EXPECT_EQ(cpanel::defaultUserRoles().at(1).passCode, QStringLiteral("2468"));
    EXPECT_EQ(cpanel::defaultUserRoles().at(0).roleName, QStringLiteral("Admin"));
}

// -- the colour file --

TEST_F(SettingsTest, colourFileReplacesTheRecordWhole)
{
    // Starts from the built-in rows and cuts DEPTS down to two, so that a row-by-row merge would
    // be seen as a larger size.
    TicketColourConfigs c = TicketColourConfigs::builtIn();
    c.DEPTS.clear();
    c.DEPTS[3] = {QStringLiteral("Bar"), QStringLiteral("FF0000"), 3, std::nullopt};
    c.DEPTS[7] = {QStringLiteral("Kitchen"), QStringLiteral("00FF00"), 7, std::nullopt};
    c.terminals[QStringLiteral("TILL 1")] = {QStringLiteral("TILL 1"), QStringLiteral("0000FF"), 1, 17};
    c.savedAppVersion = QStringLiteral("2.156");
    QJsonObject file = c.toJson();
    // Replacing works per category: one that is absent from the file, here GROUPS, has to keep its
    // 250 built-in rows.
    file.remove(QStringLiteral("GROUPS"));
    writeRecord(G.colourConfigFile, file);

    fLib::loadColourConfigs();
    const TicketColourConfigs &got = ticketColourConfigs();
    ASSERT_EQ(got.DEPTS.size(), 2u) << "rows are not merged with the built-in ones";
    EXPECT_EQ(got.DEPTS.at(7).name, QStringLiteral("Kitchen"));
    EXPECT_EQ(got.DEPTS.at(3).colour, QStringLiteral("FF0000"));
    EXPECT_EQ(got.terminals.at(QStringLiteral("TILL 1")).tID, 17);
    EXPECT_EQ(got.savedAppVersion, QStringLiteral("2.156"));
    EXPECT_EQ(got.GROUPS.size(), 250u) << "a category the file lacks keeps its built-in rows";
    EXPECT_EQ(got.MISC.at(7).name, QStringLiteral("APP CLOCK"));
    EXPECT_EQ(got.toJson(), TicketColourConfigs::fromJson(got.toJson()).toJson());
    EXPECT_TRUE(logged(QStringLiteral(" [FLIB] loadColourConfigs > Loading Colour Config from file KVcolorConfig.json")));
}

TEST_F(SettingsTest, colourFileMissingOrBrokenKeepsTheColoursInForce)
{
    // A mark in the live colours. It is checked once at the end, after the load without a file and
    // the load of a broken one, so either of them resetting the colours would fail.
    ticketColourConfigs().MISC[1].colour = QStringLiteral("123456");
    fLib::loadColourConfigs();
    EXPECT_TRUE(logged(QStringLiteral(" [FLIB] loadColourConfigs > No Colour Config file to load")));
    writeFile(G.colourConfigFile, "not json");
    fLib::loadColourConfigs();
    EXPECT_EQ(ticketColourConfigs().MISC.at(1).colour, QStringLiteral("123456"));
    EXPECT_TRUE(QFile::exists(path(G.colourConfigFile + ".bad")));
}

// -- the shared state as built --

class SettingsSharedStateTest : public SettingsTest {};

TEST_F(SettingsSharedStateTest, freshStateHoldsTheBuiltInTables)
{
    // std::all_of is true for an empty range, so the size is asserted before the contents.
    ASSERT_EQ(G.pegIndex.size(), 100u);
    EXPECT_TRUE(std::all_of(G.pegIndex.begin(), G.pegIndex.end(), [](const QString &s) { return s.isEmpty(); }));
    EXPECT_EQ(G.highlightColorSelected, QStringLiteral("FF0000"));
    const std::vector<ThemeRecord> &builtInThemes = themes::builtInThemes();
    ASSERT_EQ(builtInThemes.size(), 10u);
    EXPECT_EQ(builtInThemes.front().order, builtInThemes.front().colors);
    EXPECT_TRUE(std::none_of(builtInThemes.begin() + 1, builtInThemes.end(),
                             [](const ThemeRecord &t) { return t.order.has_value(); }));
    EXPECT_EQ(builtInThemes.back().name, QStringLiteral("Brindleau"));
    EXPECT_EQ(G.soundFiles.size(), 8u);
    EXPECT_EQ(G.ticketTitleOptions.size(), 13u);
    EXPECT_EQ(G.ticketTitleOptions.at(12).id, 13);
    EXPECT_EQ(G.configFilesToSend, (QStringList{"KVconfig.json", "KVcolorConfig.json", "KVinputConfig.json"}));
    EXPECT_EQ(ticketColourConfigs().KPCATS.size(), 200u);
    EXPECT_EQ(ticketColourConfigs().LOCATIONS.size(), 20u);
    EXPECT_EQ(G.demoData.size(), 3);
    EXPECT_DOUBLE_EQ(G.pageHeaderBackgroundHeight, 23.1);

    // Changes the live role and then asks for the defaults: the two must not share storage, or an
    // edited code would become the default.
    cpanel::userRoles()[0].passCode = QStringLiteral("9999");
    EXPECT_EQ(cpanel::defaultUserRoles()[0].passCode, QStringLiteral("4261"));
}

TEST_F(SettingsSharedStateTest, builtInSettingsDeriveFromTheTables)
{
    const Config &c = G.defaults;
    EXPECT_EQ(c.object(QStringLiteral("currentTheme")), themes::builtInThemes().front().toJson());
    EXPECT_EQ(c.array(QStringLiteral("themes")).size(), 10);
    EXPECT_EQ(c.member(QStringLiteral("toolbarDockLandscape"), QStringLiteral("name")), QJsonValue("RIGHT"));
    EXPECT_EQ(c.number(QStringLiteral("receiveTimerMultiplier")), 50);
    EXPECT_EQ(c.number(QStringLiteral("nProtocolInUse")), 2.2);
    EXPECT_EQ(c.text(QStringLiteral("ticketTitleType")), QStringLiteral("Respects Till Flags"));
    EXPECT_EQ(c.text(QStringLiteral("fallBackTicketTitleType")), QStringLiteral("Order Number"));
    EXPECT_FALSE(c.text(QStringLiteral("wendaryLocale")).contains(QLatin1Char('_')));
    // Holds as long as the test clock still shows the second at which the defaults were built.
    EXPECT_EQ(c.number(QStringLiteral("lastSessionStartTime")), clock().epochSeconds());
    // The default stage is 320 x 480: a quarter of its height, a fifth of its width.
    EXPECT_EQ(c.member(QStringLiteral("pegBoard"), QStringLiteral("height")), QJsonValue(120));
    EXPECT_EQ(c.member(QStringLiteral("pegBoard"), QStringLiteral("ticketWidth")), QJsonValue(64));
    EXPECT_EQ(c.member(QStringLiteral("pegBoard"), QStringLiteral("ticketHeight")), QJsonValue(60));
    // The fixture has set the themes again before this, and the records are still equal because
    // that list is the one the defaults already hold.
    EXPECT_EQ(G.config.json(), G.defaults.json());
}

// A setting read again after any change reads as changed: writing it,
// writing one member of its record, removing it, writing a value of another
// kind; and a copy of the settings goes its own way.
TEST_F(SettingsTest, aSettingReadAfterAChangeReadsAsChanged)
{
    // Values are read, changed and read again, so a Config that remembered an earlier answer would
    // be caught giving the old one.
    Config &c = G.config;
    const QString volume = QStringLiteral("soundVolume");
    const QString sort = QStringLiteral("sortByCat");
    const QString board = QStringLiteral("pegBoard");

    c.set(volume, 40);
    c.set(sort, false);
    EXPECT_EQ(c.number(volume), 40);
    EXPECT_FALSE(c.boolean(sort));

    c.set(volume, 70);
    c.set(sort, true);
    EXPECT_EQ(c.number(volume), 70);
    EXPECT_EQ(c.integer(volume), 70);
    EXPECT_TRUE(c.boolean(sort));

    const QJsonObject before = c.object(board);
    c.setMember(board, QStringLiteral("rows"), 7);
    EXPECT_EQ(c.object(board).value(QStringLiteral("rows")).toDouble(), 7);
    EXPECT_EQ(c.member(board, QStringLiteral("rows")).toDouble(), 7);

    // Taken while the volume is 70; the later 15 must reach the original and leave the copy alone.
    const Config copy = c;
    c.set(volume, 15);
    EXPECT_EQ(c.number(volume), 15);
    EXPECT_EQ(copy.number(volume), 70);

    c.remove(volume);
    EXPECT_EQ(c.number(volume), settings::builtIn(volume).toDouble());

    G.PTDEBUGLOG.clear();
    c.set(sort, QStringLiteral("yes"));
    EXPECT_EQ(c.boolean(sort), settings::builtIn(sort).toBool());
    // The second read gives the same answer but adds no second warning, as the count below
    // requires.
    EXPECT_EQ(c.boolean(sort), settings::builtIn(sort).toBool());
    EXPECT_EQ(G.PTDEBUGLOG.filter(QStringLiteral("WARNING: setting sortByCat has the wrong kind")).size(), 1);
    c.set(sort, true);
    EXPECT_TRUE(c.boolean(sort));

    c.set(board, before);
    EXPECT_EQ(c.object(board), before);
}

// A choice number read from a settings file outside its list (or not a whole
// number) counts as its built-in choice; the toolbar's side follows it.
TEST_F(SettingsTest, aChoiceNumberOutsideItsListIsItsBuiltInChoice)
{
    // held is what a file could contain, expected what choiceNumber makes of it. For this setting
    // the list runs from 1 to 4 and the built-in choice is also 4, so the rows that fall back
    // expect 4.
    const struct {
        const char *edge;
        QJsonValue held;
        int expected;
    } cases[] = {
        {"first", 1, 1},  {"last", 4, 4},      {"zero", 0, 4},   {"pastTheList", 5, 4},
        {"negative", -2, 4}, {"fraction", 2.5, 4}, {"text", "LEFT", 4},
    };
    const QString key = QStringLiteral("toolbarDockLandscapeNo");
    for (const auto &c : cases) {
        G.config.set(key, c.held);
        EXPECT_EQ(settings::choiceNumber(G.config, key, 4), c.expected) << c.edge;
    }
    G.config.set(key, 3);
    // The side is read from the landscape setting, so the orientation is fixed first. Choice 3
    // gives LEFT; 9 is past the list, counts as the built-in 4 and gives RIGHT.
    G.orientation = QStringLiteral("LANDSCAPE");
    EXPECT_EQ(fLib::dockSide(), QStringLiteral("LEFT"));
    G.config.set(key, 9);
    EXPECT_EQ(fLib::dockSide(), QStringLiteral("RIGHT"));
    G.config.set(QStringLiteral("quickSet"), 7);
    // The last argument is the length of the list and not the fallback: 7 is beyond the 3 choices,
    // and the result is the built-in 1.
    EXPECT_EQ(settings::choiceNumber(G.config, QStringLiteral("quickSet"), 3), 1);
}

} // namespace
