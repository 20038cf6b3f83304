/*
 * Checks fLib's helpers and the date formatters with tables of inputs and exact results. The first
 * fixture fixes the time zone to UTC and collects console lines, so that times and printed dumps
 * can be compared literally. The geometry fixture adds a device whose orientation the tests set
 * and a window they resize. There the pattern is to change G.config, call setGlobals and read back
 * both G and G.config, since setGlobals writes corrected values into the settings. A value it has
 * corrected must be set again before the next call.
 */
#include "app/dates.h"
#include "globals.h"
#include "modules/flib.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/stage.h"
#include "support/fixture.h"

#include <QJsonArray>

#include <ctime>

using namespace plvtest;

namespace {

// 5 January 2021, 00:00:00 UTC.
constexpr qint64 kJan5th2021 = 1609804800;

// The console callback given to the base class writes into the member console, which is
// constructed after the base. It may therefore run only once the constructor has finished.
class FlibTest : public PlatformTest {
protected:
    FlibTest() : PlatformTest(Needs().console([this](const QString &line) { console << line; })) {}
    void SetUp() override
    {
        PlatformTest::SetUp();
        qputenv("TZ", "UTC");
        // Makes the C library read TZ again; without it a zone already loaded would stay in use
        // and the expected hours would be wrong on machines outside UTC.
        tzset();
    }
    QStringList console;
};

} // namespace

// -- the date formatter --

class FormatDateTest : public FlibTest {};

// Hour 0 and hour 12 both print as 12 and differ only in AM and PM. %l pads with a space, not a
// zero: 13:07 is the base plus 46800 plus 420 seconds and gives " 1:07PM".
TEST_F(FormatDateTest, twelveHourClockAroundMidnightAndNoon)
{
    struct Row {
        int hour, minute;
        const char *expected;
    };
    for (const Row &r : {Row{0, 5, "12:05AM"}, Row{9, 5, " 9:05AM"}, Row{12, 0, "12:00PM"}, Row{13, 7, " 1:07PM"},
                         Row{23, 59, "11:59PM"}}) {
        const qint64 t = kJan5th2021 + r.hour * 3600 + r.minute * 60;
        EXPECT_EQ(formatDate(QStringLiteral("%l:%M%p"), t), QString::fromLatin1(r.expected)) << r.hour << ":" << r.minute;
    }
}

// %x is day, month, year and %X the time, both without leading zeros, so 9:05:03 comes out as
// "9:5:3". With the single tokens only %H is unpadded, while %M and %S keep two digits.
TEST_F(FormatDateTest, logStampAndTwentyFourHourClockAreUnpadded)
{
    const qint64 t = kJan5th2021 + 9 * 3600 + 5 * 60 + 3;
    EXPECT_EQ(formatDate(QStringLiteral("%x %X"), t), QStringLiteral("5/1/2021 9:5:3"));
    EXPECT_EQ(formatDate(QStringLiteral("%H:%M"), t), QStringLiteral("9:05"));
    EXPECT_EQ(formatDate(QStringLiteral("%H:%M:%S"), t), QStringLiteral("9:05:03"));
}

// This formatter knows few tokens and copies the others through unchanged, %Y included, and it
// does not shorten a double percent sign. Formats in strftime style belong to cachedDate, tested
// below.
TEST_F(FormatDateTest, unknownTokensAndPlainTextAreKept)
{
    const qint64 t = kJan5th2021 + 13 * 3600;
    EXPECT_EQ(formatDate(QStringLiteral("%Y-%m-%d"), t), QStringLiteral("%Y-%m-%d"));
    EXPECT_EQ(formatDate(QStringLiteral("at %H o'clock %%"), t), QStringLiteral("at 13 o'clock %%"));
    EXPECT_EQ(formatDate(QString(), t), QString());
}

TEST_F(FormatDateTest, noTimeMeansNowOnTheProgramClock)
{
    // The clock starts at 01:00:00 and 61 seconds of program time pass, so the result must be
    // 1:01:01. The system's own time plays no part.
    clock().setEpochStart(kJan5th2021 + 3600);
    advance(61000);
    EXPECT_EQ(formatDate(QStringLiteral("%H:%M:%S")), QStringLiteral("1:01:01"));
}

TEST_F(FormatDateTest, platformFormatterKeepsStrftimeTokens)
{
    EXPECT_EQ(cachedDate(QStringLiteral("%M:%S"), 125), QStringLiteral("02:05"));
    EXPECT_EQ(cachedDate(QStringLiteral("%Y-%m-%d"), kJan5th2021), QStringLiteral("2021-01-05"));
    EXPECT_FALSE(formatDate().isEmpty());
    // The time is 3 hours, 4 minutes and 5 seconds past midnight, so each field has its own value
    // and a swap of two would show.
    const DateTable d = dateTable(kJan5th2021 + 3 * 3600 + 4 * 60 + 5);
    EXPECT_EQ(d.year, 2021);
    EXPECT_EQ(d.month, 1);
    EXPECT_EQ(d.day, 5);
    EXPECT_EQ(d.hour, 3);
    EXPECT_EQ(d.min, 4);
    EXPECT_EQ(d.sec, 5);
    EXPECT_EQ(d.wday, 3); // a Tuesday, Sunday being 1
}

// -- timer and clock texts --

TEST_F(FlibTest, secondsToClockTable)
{
    struct Row {
        const char *edge;
        double seconds;
        bool withHours;
        const char *expected;
    };
    // Without hours the hour part is dropped, not carried over: 3725 seconds is 1:02:05 and shows
    // as "02:05", not "62:05". Zero is a case of its own and shows "00:00" even when hours are
    // asked for. A negative value is formatted by its size with a minus in front, fractions are
    // cut off, and the hour field grows past two digits when it has to.
    const Row rows[] = {
        {"zero", 0, false, "00:00"},
        {"zeroWithHours", 0, true, "00:00"},
        {"oneMinuteFive", 65, false, "01:05"},
        {"oneMinuteFiveWithHours", 65, true, "00:01:05"},
        {"anHourDroppedWithoutHours", 3600, false, "00:00"},
        {"anHourWithHours", 3600, true, "01:00:00"},
        {"hoursNotFoldedIntoMinutes", 3725, false, "02:05"},
        {"hoursMinutesSeconds", 3725, true, "01:02:05"},
        {"negativeShowsMinusAndAbsoluteValue", -65, false, "-01:05"},
        {"negativeWithHours", -3725, true, "-01:02:05"},
        {"fractionFloored", 59.9, false, "00:59"},
        {"hundredHours", 360000, true, "100:00:00"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(fLib::SecondsToClock(r.seconds, r.withHours), QString::fromLatin1(r.expected)) << r.edge;
}

TEST_F(FlibTest, updateClockFollowsTheClockSettings)
{
    clock().setEpochStart(kJan5th2021 + 13 * 3600 + 7 * 60);
    // G.clock only watches this item; the test owns it and deletes it below. From then on G.clock
    // reads as null, which updateClock must check before it sets a text.
    auto *appClock = new plat::TextItem(QString(), 24);
    G.clock = appClock;
    fLib::updateClock();
    EXPECT_EQ(G.clockFormat, QStringLiteral("%l:%M%p"));
    EXPECT_EQ(appClock->text(), QStringLiteral(" 1:07PM"));

    G.config.set(QStringLiteral("clockSuffix"), false);
    fLib::updateClock();
    EXPECT_EQ(appClock->text(), QStringLiteral(" 1:07"));

    G.config.set(QStringLiteral("clockHours24"), true);
    fLib::updateClock();
    EXPECT_EQ(G.clockFormat, QStringLiteral("%H:%M"));
    EXPECT_EQ(appClock->text(), QStringLiteral("13:07"));

    delete appClock;
    fLib::updateClock(); // a clock that has gone is left alone
    EXPECT_TRUE(G.clock.isNull());
}

// -- colours --

TEST_F(FlibTest, hexColoursToFractionsAndBack)
{
    // Each pair of digits becomes a fraction of 255: 10 is 16, 43 is 67 and 3e is 62. Input must
    // be exactly six hex digits in either case, so "#10433", six characters with a hash, is
    // refused too.
    const auto c = fLib::convertHexToRGB(QStringLiteral("10433e"));
    ASSERT_TRUE(c.has_value());
    EXPECT_DOUBLE_EQ(c->r, 16 / 255.0);
    EXPECT_DOUBLE_EQ(c->g, 67 / 255.0);
    EXPECT_DOUBLE_EQ(c->b, 62 / 255.0);
    EXPECT_TRUE(fLib::convertHexToRGB(QStringLiteral("C3C3E5")).has_value());
    for (const char *bad : {"", "12345", "1234567", "zzzzzz", "#10433"})
        EXPECT_FALSE(fLib::convertHexToRGB(QString::fromLatin1(bad)).has_value()) << bad;

    // A channel is cut down to a whole number, not rounded: 0.5 times 255 is 127.5 and gives 7F.
    // The output is in capitals, whatever the case of the text the colour came from.
    EXPECT_EQ(fLib::convertRGBToHex(1, 0.5, 0), QStringLiteral("FF7F00"));
    EXPECT_EQ(fLib::convertRGBToHex(0, 0, 0), QStringLiteral("000000"));
    EXPECT_EQ(fLib::convertRGBToHex(*c), QStringLiteral("10433E"));
}

// The result 0 stands for black text and 1 for the other choice. For a grey all channels are
// equal, so the luminance is the channel itself: 80 is 128 / 255, about 0.502, and 7f is 127 /
// 255, about 0.498, one on each side of the border.
TEST_F(FlibTest, contrastPicksBlackTextOnLightColours)
{
    EXPECT_EQ(fLib::contrastHex(QStringLiteral("ffffff")), 0);
    EXPECT_EQ(fLib::contrastHex(QStringLiteral("000000")), 1);
    EXPECT_EQ(fLib::contrastHex(QStringLiteral("808080")), 0); // luminance just above a half
    EXPECT_EQ(fLib::contrastHex(QStringLiteral("7f7f7f")), 1);
}

TEST_F(FlibTest, themeColoursFollowTheOrderOfTheCurrentTheme)
{
    const auto &colours = fLib::fillThemeColors();
    ASSERT_EQ(colours.size(), 4u);
    EXPECT_EQ(fLib::convertRGBToHex(colours[1]), QStringLiteral("10433E"));

    // theme is a copy, so the new order takes effect only after it is set back into the settings
    // and fillThemeColors has run again.
    QJsonObject theme = G.config.object(QStringLiteral("currentTheme"));
    theme.insert(QStringLiteral("order"), QJsonArray{"000000", "77d4c9", "10433e", "nonsense"});
    G.config.set(QStringLiteral("currentTheme"), theme);
    fLib::fillThemeColors();
    ASSERT_EQ(G.themeColors.size(), 4u);
    EXPECT_EQ(fLib::convertRGBToHex(G.themeColors[0]), QStringLiteral("000000"));
    EXPECT_EQ(fLib::convertRGBToHex(G.themeColors[2]), QStringLiteral("10433E"));
    // A slot that holds no colour takes the built-in one and says so.
    EXPECT_EQ(fLib::convertRGBToHex(G.themeColors[3]), QStringLiteral("000000"));
    // The warning counts slots from 1, so index 3 is reported as colour 4. The list keeps its four
    // entries, which means users of it can index it even when the theme is faulty.
    EXPECT_TRUE(G.PTDEBUGLOG.last().contains(QStringLiteral("WARNING: theme colour 4")));
}

// -- small helpers --

TEST_F(FlibTest, fitInBoxKeepsTheAspectRatio)
{
    // The smaller of the two ratios decides. For 800 x 400 they are 0.8 and 1.25, giving 800 x
    // 256; for 800 x 200 the height decides with 0.625. A picture that already fits is enlarged
    // only when the last argument is true, here by 1.2 to 1200 x 384. An empty size gives an empty
    // size and no division by zero.
    EXPECT_EQ(fLib::fitInBox(1000, 320, 800, 400, false), QSizeF(800, 256));
    EXPECT_EQ(fLib::fitInBox(1000, 320, 800, 200, false), QSizeF(625, 200));
    EXPECT_EQ(fLib::fitInBox(1000, 320, 1200, 640, false), QSizeF(1000, 320));
    EXPECT_EQ(fLib::fitInBox(1000, 320, 1200, 640, true), QSizeF(1200, 384));
    EXPECT_EQ(fLib::fitInBox(0, 0, 100, 100), QSizeF(0, 0));
}

TEST_F(FlibTest, ipAddressTable)
{
    // Four groups of one to three digits, none above 255, and nothing around them. Leading zeros
    // are accepted, a trailing space is not.
    for (const char *good : {"192.168.1.10", "0.0.0.0", "255.255.255.255", "010.0.0.1"})
        EXPECT_TRUE(fLib::isIpAddress(QString::fromLatin1(good))) << good;
    for (const char *bad : {"256.1.1.1", "1.2.3", "1.2.3.4.5", "a.b.c.d", "", "1.2.3.4 ", "1..2.3", "1234.1.1.1"})
        EXPECT_FALSE(fLib::isIpAddress(QString::fromLatin1(bad))) << bad;
}

TEST_F(FlibTest, base64InSlicesEqualsOnePiece)
{
    // Stepping by 7 runs through all byte values. The length of 1000 is 333 groups of three and
    // one byte over, so the text ends in exactly two padding signs. Finding the first of them at
    // size - 2 shows that no slice was padded in the middle, which would happen if slices were cut
    // at lengths not divisible by three.
    QByteArray data;
    for (int i = 0; i < 1000; ++i)
        data.append(char(i * 7));
    const QByteArray encoded = fLib::base64encode(data);
    EXPECT_EQ(encoded, data.toBase64());
    EXPECT_EQ(encoded.indexOf('='), encoded.size() - 2);
    EXPECT_EQ(fLib::base64decode(encoded), data);
    EXPECT_EQ(fLib::base64encode(QByteArray()), QByteArray());
}

TEST_F(FlibTest, distanceBetweenPoints)
{
    EXPECT_DOUBLE_EQ(fLib::distance(QPointF(0, 0), QPointF(3, 4)), 5);
    EXPECT_DOUBLE_EQ(fLib::distance(QPointF(-1, 2), QPointF(-1, 2)), 0);
}

TEST_F(FlibTest, printRDumpsNestedRecordsAndMasksSecrets)
{
    // QJsonObject keeps its keys sorted, so the order of the lines is fixed. A nested record is
    // indented to the column where its own "table" starts, ten characters in for pb. The password
    // is masked by its key, and an empty line closes each dump.
    fLib::print_r(QJsonObject{{"a", "x"}, {"n", 2}, {"pb", QJsonObject{{"rows", 3}}}, {"szPassword", "7304"}});
    const QStringList expected{
        "table {",
        "  [a] => \"x\"",
        "  [n] => 2",
        "  [pb] => table {",
        "            [rows] => 3",
        "          }",
        "  [szPassword] => \"****\"",
        "}",
        "",
    };
    EXPECT_EQ(console, expected);
    console.clear();
    fLib::print_r(QJsonValue(true));
    EXPECT_EQ(console, (QStringList{"  true", ""}));
}

TEST_F(FlibTest, fileExistsOnlyWhenItCanBeRead)
{
    // An empty name counts as no file, although the path it leads to may be the directory itself.
    // The last check shows that the directory argument matters: the same name in Caches is not
    // found.
    EXPECT_FALSE(fLib::doesFileExist(QStringLiteral("nothing.json"), plat::Dir::Documents));
    EXPECT_FALSE(fLib::doesFileExist(QString(), plat::Dir::Documents));
    plat::writeFileAtomic(plat::pathFor(QStringLiteral("here.json")), "{}");
    EXPECT_TRUE(fLib::doesFileExist(QStringLiteral("here.json"), plat::Dir::Documents));
    EXPECT_FALSE(fLib::doesFileExist(QStringLiteral("here.json"), plat::Dir::Caches));
}

// -- screen geometry --

class FlibGeometryTest : public FlibTest {
protected:
    // setDevice takes over the device, so a plain pointer is kept from before the move and lets
    // tests turn the device later.
    void SetUp() override
    {
        FlibTest::SetUp();
        auto d = std::make_unique<plat::FakeDevice>();
        device = d.get();
        plat::setDevice(std::move(d));
        landscape(QSize(480, 320));
        G.orientation = QStringLiteral("LANDSCAPE"); // as every settings load leaves it
    }
    void landscape(QSize window)
    {
        plat::stage().setContentSize(480, 320);
        plat::stage().setWindowSize(window);
    }
    // Reads the row count back from the settings, where setGlobals leaves its result.
    double pegRows() const { return G.config.member(QStringLiteral("pegBoard"), QStringLiteral("rows")).toDouble(); }
    plat::FakeDevice *device = nullptr;
};

TEST_F(FlibGeometryTest, defaultsDockTheToolbarOnTheRight)
{
    fLib::setGlobals();
    EXPECT_EQ(G.orientation, QStringLiteral("LANDSCAPE"));
    EXPECT_EQ(G.screenWidth, 480);
    EXPECT_EQ(G.screenHeight, 320);
    EXPECT_EQ(G.menuLeft, G.screenLeft);
    EXPECT_EQ(G.menuTop, G.screenTop);
    // The toolbar takes a strip of 40 units, so 480 leaves 440 for the menu, while the centre is
    // still that of the full 480 x 320. The peg board's height of 80 is 25 percent of 320.
    EXPECT_EQ(G.menuWidth, 440);
    EXPECT_EQ(G.menuHeight, 320);
    EXPECT_EQ(G.centerX, 240);
    EXPECT_EQ(G.centerY, 160);
    EXPECT_EQ(fLib::getScreenXY(), QPointF(0, 0));
    EXPECT_EQ(G.config.number(QStringLiteral("headerHeightPixels")), 30);
    EXPECT_EQ(G.config.number(QStringLiteral("footerHeightPixels")), 21);
    EXPECT_EQ(G.config.member(QStringLiteral("pegBoard"), QStringLiteral("height")).toDouble(), 80);
    EXPECT_EQ(G.config.member(QStringLiteral("pegBoard"), QStringLiteral("ticketHeight")).toDouble(), 27);
}

TEST_F(FlibGeometryTest, eachDockSideTakesItsStrip)
{
    struct Row {
        int no;
        QRectF menu;
        QPointF corner;
    };
    // Sides 1 to 4 are top, bottom, left and right. The strip is 40 units, and only top and left
    // move the menu's corner. An unknown number such as 9 is treated like 4.
    for (const Row &r : {Row{1, QRectF(0, 40, 480, 280), QPointF(0, 40)}, Row{2, QRectF(0, 0, 480, 280), QPointF(0, 0)},
                         Row{3, QRectF(40, 0, 440, 320), QPointF(40, 0)}, Row{4, QRectF(0, 0, 440, 320), QPointF(0, 0)},
                         Row{9, QRectF(0, 0, 440, 320), QPointF(0, 0)}}) {
        G.config.set(QStringLiteral("toolbarDockLandscapeNo"), r.no);
        fLib::setGlobals();
        EXPECT_EQ(QRectF(G.menuLeft, G.menuTop, G.menuWidth, G.menuHeight), r.menu) << "side " << r.no;
        EXPECT_EQ(fLib::getScreenXY(), r.corner) << "side " << r.no;
    }
}

TEST_F(FlibGeometryTest, portraitUsesItsOwnDockSideFromTheNextCall)
{
    G.config.set(QStringLiteral("toolbarDockPortraitNo"), 1);
    G.orientation = QStringLiteral("LANDSCAPE");
    device->held = plat::Orientation::Portrait;
    fLib::setGlobals();
    EXPECT_EQ(G.orientation, QStringLiteral("PORTRAIT"));
    EXPECT_EQ(G.menuTop, G.screenTop); // the side was chosen before the orientation changed
    fLib::setGlobals();
    EXPECT_EQ(G.menuTop, G.screenTop + 40);

    // Lying flat or an unknown position says nothing about how the screen is turned, so the last
    // known orientation is kept.
    device->held = plat::Orientation::FaceUp;
    fLib::setGlobals();
    EXPECT_EQ(G.orientation, QStringLiteral("PORTRAIT"));
    device->held = plat::Orientation::Unknown;
    fLib::setGlobals();
    EXPECT_EQ(G.orientation, QStringLiteral("PORTRAIT"));
}

TEST_F(FlibGeometryTest, letterboxMarginsBelongToTheScreen)
{
    landscape(QSize(1000, 320)); // scale 1: 260 units of margin on each side
    fLib::setGlobals();
    EXPECT_EQ(G.screenLeft, -260);
    EXPECT_EQ(G.screenWidth, 1000);
    EXPECT_EQ(G.menuLeft, -260);
    EXPECT_EQ(G.menuWidth, 960);

    // The scale is 333 / 320, about 1.04, which makes the width about 961.9 units. Screen sizes
    // are cut down to whole units.
    landscape(QSize(1001, 333)); // a scale that leaves fractions
    fLib::setGlobals();
    EXPECT_EQ(G.screenWidth, std::floor(G.screenWidth));
    EXPECT_EQ(G.screenHeight, std::floor(G.screenHeight));
}

TEST_F(FlibGeometryTest, pegBoardRowsFromItsHeightPercent)
{
    struct Row {
        double percent;
        double expectedPercent;
        double rows;
    };
    for (const Row &r : {Row{25, 25, 3}, Row{20, 20, 2}, Row{21, 21, 3}, Row{30, 30, 3}, Row{31, 31, 4}, Row{50, 50, 5},
                         Row{12, 15, 2}, Row{55, 55, 2}}) {
        // Set back for each row, because a percentage outside the known ranges leaves the rows as
        // they are: 55 keeps this 2. Up to 20 gives 2 rows, 21 to 30 gives 3, 31 gives 4 and 50
        // gives 5. 12 is first raised to the minimum of 15. The height is cut down to whole units,
        // so 21 percent of 320 is 67.
        G.config.setMember(QStringLiteral("pegBoard"), QStringLiteral("rows"), 2);
        G.config.set(QStringLiteral("pegBoardHeightPercent"), r.percent);
        fLib::setGlobals();
        EXPECT_EQ(G.config.number(QStringLiteral("pegBoardHeightPercent")), r.expectedPercent) << r.percent;
        EXPECT_EQ(pegRows(), r.rows) << r.percent;
        EXPECT_EQ(G.config.member(QStringLiteral("pegBoard"), QStringLiteral("height")).toDouble(),
                  std::floor(320 * r.expectedPercent / 100))
            << r.percent;
    }
    // 20.5 lies between the ranges that give 2 and 3 rows. Starting from 4 shows that neither was
    // applied.
    G.config.setMember(QStringLiteral("pegBoard"), QStringLiteral("rows"), 4);
    G.config.set(QStringLiteral("pegBoardHeightPercent"), 20.5);
    fLib::setGlobals();
    EXPECT_EQ(pegRows(), 4); // between two ranges: the rows stay
}

TEST_F(FlibGeometryTest, clockOnlyBoardTakesTheMinimumHeight)
{
    G.config.set(QStringLiteral("peggingEnabled"), false);
    G.config.set(QStringLiteral("pegBoardHeightPercent"), 40);
    fLib::setGlobals();
    EXPECT_EQ(G.config.number(QStringLiteral("pegBoardHeightPercent")), 15);
    G.config.set(QStringLiteral("clockForceEnabled"), false);
    // The call before wrote 15 into the settings, so 40 has to be set again. With the forced clock
    // off as well, the minimum height is no longer imposed.
    G.config.set(QStringLiteral("pegBoardHeightPercent"), 40);
    fLib::setGlobals();
    EXPECT_EQ(G.config.number(QStringLiteral("pegBoardHeightPercent")), 40);
}

TEST_F(FlibGeometryTest, footerIsTallForThreeLinesOrLargeText)
{
    // Without the consecutive number the footer falls from the default 21 to 12. Large text then
    // makes it 28, though that number is still off.
    G.config.set(QStringLiteral("printConsecNum"), false);
    fLib::setGlobals();
    EXPECT_EQ(G.config.number(QStringLiteral("footerHeightPixels")), 12);
    G.config.set(QStringLiteral("footerTextSize"), 8); // half of footerTextSizeMax
    fLib::setGlobals();
    EXPECT_EQ(G.config.number(QStringLiteral("footerHeightPixels")), 28);
}

TEST_F(FlibGeometryTest, horizontalModeForcesRefreshOnFinish)
{
    G.config.set(QStringLiteral("refreshOnFinish"), false);
    fLib::setGlobals();
    EXPECT_TRUE(G.config.boolean(QStringLiteral("refreshOnFinish")));

    // The first call has written true into refreshOnFinish, so it is cleared again. With
    // horizontalMode gone from the settings, setGlobals stores it as false and leaves
    // refreshOnFinish alone.
    G.config.set(QStringLiteral("refreshOnFinish"), false);
    G.config.remove(QStringLiteral("horizontalMode"));
    fLib::setGlobals();
    EXPECT_EQ(G.config.value(QStringLiteral("horizontalMode")), QJsonValue(false));
    EXPECT_FALSE(G.config.boolean(QStringLiteral("refreshOnFinish")));
}

TEST_F(FlibGeometryTest, setGlobalsReloadsTheLanguageFile)
{
    // The file is written after the fixture's set-up, so its text can only be seen if setGlobals
    // itself reads the language again.
    plat::writeFileAtomic(plat::pathFor(QStringLiteral("PLVLanguage.def")), "5=RENEW\n");
    fLib::setGlobals();
    EXPECT_EQ(language::text(5), QStringLiteral("RENEW"));
}
