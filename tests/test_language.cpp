/*
 * Checks how a language file on disk changes the numbered texts of the program. A typical test
 * writes the file through the fixture, calls language::reload() and then looks texts up by id. The
 * global G is shared state: its language table, option lists and debug log are read back after the
 * reload. The write has to come before the reload, because lookups are answered from the loaded
 * table. One parameterised suite covers the line format, and the single tests cover missing ids, a
 * missing or read-only file and labels that must not follow the file.
 */
#include "globals.h"
#include "modules/language.h"
#include "modules/logging.h"
#include "platform/files.h"
#include "support/fixture.h"

#include <QFile>

using namespace plvtest;

namespace {

class LanguageTest : public PlatformTest {
protected:
    LanguageTest() : PlatformTest(Needs().quietConsole()) {}
    QString languagePath() const { return plat::pathFor(QStringLiteral("PLVLanguage.def")); }
    // Has to return void, because a failing ASSERT_TRUE leaves the function without a value.
    void writeLanguageFile(const QByteArray &text) { ASSERT_TRUE(plat::writeFileAtomic(languagePath(), text)); }
    bool logged(const QString &text) const
    {
        for (const QString &e : G.PTDEBUGLOG) {
            // The blank in front ties the match to a whole message after its prefix: an entry
            // ending in "Reloading language file" counts only if a blank stands before
            // "Reloading".
            if (e.endsWith(QLatin1Char(' ') + text))
                return true;
        }
        return false;
    }
};

struct LineCase {
    const char *edge;
    QByteArray line;
    QString expected; // the text of id 12 afterwards
};

class LanguageLineTest : public LanguageTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LanguageLineTest, fileLineGivesIdTwelve)
{
    writeLanguageFile(GetParam().line);
    language::reload();
    EXPECT_EQ(language::text(12), GetParam().expected);
    EXPECT_EQ(language::text(13), QStringLiteral("PEGGED")); // the neighbour stays
}

// Expected wherever a row gives id 12 no usable line, so that the text from before the reload
// stays.
const QString kBuiltIn12 = QStringLiteral("LIVE");

// Only the first equals sign divides a line, so "12=a=b" gives "a=b". In "12=Two\\nLines" the file
// holds a backslash and an n, which reading turns into a real line break. The byte order mark is a
// separate literal because a hex escape takes in all hex digits after it, and would swallow the
// "12".
INSTANTIATE_TEST_SUITE_P(
    Lines, LanguageLineTest,
    ::testing::Values(LineCase{"plain", "12=Live", QStringLiteral("Live")},
                      LineCase{"escapedLineBreak", "12=Two\\nLines", QStringLiteral("Two\nLines")},
                      LineCase{"equalsInsideText", "12=a=b", QStringLiteral("a=b")},
                      LineCase{"emptyText", "12=", QString()},
                      LineCase{"blanksAroundId", " 12 =Spaced", QStringLiteral("Spaced")},
                      LineCase{"tabRemoved", "12=Tab\tbed", QStringLiteral("Tabbed")},
                      LineCase{"crlfLineEnd", "11=x\r\n12=Windows\r\n", QStringLiteral("Windows")},
                      LineCase{"laterLineWins", "12=first\n12=second\n", QStringLiteral("second")},
                      LineCase{"utf8Text", "12=Caf\xc3\xa9", QStringLiteral("Caf\u00e9")},
                      LineCase{"byteOrderMark", "\xef\xbb\xbf" "12=Marked", QStringLiteral("Marked")},
                      LineCase{"idNotANumber", "abc=text\n", kBuiltIn12},
                      LineCase{"lineWithoutEquals", "12 Live\n", kBuiltIn12},
                      LineCase{"emptyLines", "\n\n\n", kBuiltIn12},
                      LineCase{"badLineThenGood", "junk\n12=After\n", QStringLiteral("After")}),
    [](const ::testing::TestParamInfo<LineCase> &row) { return std::string(row.param.edge); });

TEST_F(LanguageTest, missingIdReadsLangIdAndIsNotAdded)
{
    EXPECT_EQ(language::text(400), QStringLiteral("langID 400"));
    // The lookup just before must not have added an entry for 400.
    EXPECT_FALSE(G.language.has(400));
    EXPECT_EQ(language::text(1), QStringLiteral("EDIT"));
    EXPECT_EQ(language::text(71), QStringLiteral("Order Ticket Setup"));
    EXPECT_EQ(language::text(124), QStringLiteral("OK"));
}

TEST_F(LanguageTest, fileNamingOneIdChangesOnlyThatId)
{
    // A copy, not a reference: the reload changes G.language, and the loop needs the texts from
    // before it.
    const language::Table before = G.language;
    writeLanguageFile("5=AGAIN\n");
    language::reload();
    EXPECT_EQ(language::text(5), QStringLiteral("AGAIN"));
    for (int id = 1; id <= 340; ++id) {
        if (id != 5) {
            EXPECT_EQ(language::text(id), before.text(id)) << id;
        }
    }
    EXPECT_TRUE(logged(QStringLiteral("Reloading language file")));
}

TEST_F(LanguageTest, noFileLogsNothingAndCreatesNothing)
{
    language::reload();
    EXPECT_FALSE(logged(QStringLiteral("Reloading language file")));
    EXPECT_FALSE(QFile::exists(languagePath()));
    EXPECT_EQ(language::text(12), kBuiltIn12);
}

TEST_F(LanguageTest, readingLeavesTheFileAsItWas)
{
    const QByteArray text = "12=Kept\n13=Too\n";
    writeLanguageFile(text);
    QFile::setPermissions(languagePath(), QFileDevice::ReadOwner);
    language::reload(); // a file the program may only read is still read
    EXPECT_EQ(language::text(12), QStringLiteral("Kept"));
    QFile::setPermissions(languagePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // An unreadable file yields empty bytes here, which differ from the text and fail the test.
    EXPECT_EQ(plat::readFile(languagePath()).value_or(QByteArray()), text);
}

TEST_F(LanguageTest, choiceLabelsKeepTheBuiltInTexts)
{
    writeLanguageFile("96=Tillflaggen\n135=Oben\n138=Rechts\n322=Zeile 1\n");
    language::reload();
    EXPECT_EQ(language::text(135), QStringLiteral("Oben"));
    EXPECT_EQ(G.toolbarDockOptions.at(0).label, language::builtInText(135));
    EXPECT_EQ(G.ticketTitleOptions.at(0).label, language::builtInText(96));
    EXPECT_EQ(G.ticketTitleOptions.at(8).label, language::builtInText(322));
    // The file still lies on disk with its own text for 138, yet the new label must be the
    // built-in one.
    resetGlobals(); // a fresh state is built from the built-in texts, not the file's
    EXPECT_EQ(G.toolbarDockOptions.at(3).label, language::builtInText(138));
    EXPECT_EQ(G.toolbarDockOptions.at(3).name, QStringLiteral("RIGHT"));
}

} // namespace
