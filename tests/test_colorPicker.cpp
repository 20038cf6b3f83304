/*
 * Checks the colour chooser from its arithmetic up to its rendered picture. The first tests call
 * the colour functions directly: the hue along a bar, the colour in a square, and the inverse that
 * finds the marks for a colour. The on-screen tests open the chooser, let its 200 ms movement
 * pass, look its parts up by name and touch places given as fractions of the square or bar. Their
 * fixture collects the reported colours and counts touches that reach an item behind. The last
 * tests compare rendered pixels with the same colour functions and check the blur by itself.
 */
#include "globals.h"
#include "modules/colorPicker.h"
#include "modules/orderLib/orderLib.h"
#include "platform/anim.h"
#include "platform/display.h"
#include "platform/stage.h"
#include "scenes/sceneRegistry.h"
#include "scenetouch.h"
#include "support/fixture.h"
#include "modules/toolbar/toolbar.h"

#include <QGraphicsScene>
#include <QLinearGradient>

#include <vector>

using namespace plvtest;
using colorPicker::Rgba;

namespace {

// Channels run from 0 to 1, so one 8-bit step is 1/255, about 0.0039. This allows a little more
// than one such step, enough for a colour that was rounded to 8 bits on its way.
constexpr double kTolerance = 0.005;

::testing::AssertionResult sameColour(const Rgb &got, const Rgb &want, double tol = kTolerance)
{
    // The channels are compared one by one rather than as a distance, so a single channel that is
    // too far off fails the check even when the other two match exactly.
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

} // namespace

// -- the colour rules --

struct HueCase {
    const char *edge;
    // Fraction of the way down the bar: 0 is the top, 1 the bottom, and larger values lie below
    // it.
    double p;
    Rgb colour;
};

class HueBarColour : public ::testing::TestWithParam<HueCase> {};

TEST_P(HueBarColour, followsTheStopsDownTheBar)
{
    // The expected colours are pure hues, with one channel at 1 and one at 0; the square's tint
    // and shade play no part here.
    EXPECT_TRUE(sameColour(colorPicker::hueColour(GetParam().p), GetParam().colour));
}

// The stops divide the bar into six equal stretches, and between two stops one channel runs
// linearly. 1/12 is half of the first stretch, red to magenta, so blue is 0.5; 11/12 is half of
// the last, yellow to red, so green is 0.5. The edge texts become the test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stops, HueBarColour,
                         ::testing::Values(HueCase{"top_red", 0, {1, 0, 0}},
                                           HueCase{"halfwayToMagenta", 1.0 / 12, {1, 0, 0.5}},
                                           HueCase{"magenta", 1.0 / 6, {1, 0, 1}},
                                           HueCase{"blue_aThirdDown", 1.0 / 3, {0, 0, 1}},
                                           HueCase{"cyan_halfway", 0.5, {0, 1, 1}},
                                           HueCase{"green", 2.0 / 3, {0, 1, 0}},
                                           HueCase{"yellow", 5.0 / 6, {1, 1, 0}},
                                           HueCase{"orange", 11.0 / 12, {1, 0.5, 0}},
                                           HueCase{"bottom_redAgain", 1, {1, 0, 0}},
                                           HueCase{"belowTheBar_clamped", 1.5, {1, 0, 0}}),
                         [](const auto &param) { return std::string(param.param.edge); });

TEST(SquareColour, whiteTopLeftHueTopRightBlackAlongTheBottom)
{
    // Cyan has its 0 in red, unlike the red hue used further down, so swapped channels would show.
    const Rgb hue{0, 1, 1};
    EXPECT_TRUE(sameColour(colorPicker::colourAt(0, 1, hue), {1, 1, 1}));
    EXPECT_TRUE(sameColour(colorPicker::colourAt(1, 1, hue), hue));
    // With value 0 the saturation must not matter: the whole bottom edge is black.
    for (double s : {0.0, 0.3, 1.0})
        EXPECT_TRUE(sameColour(colorPicker::colourAt(s, 0, hue), {0, 0, 0})) << s;
    // Saturation 0.5 tints white halfway to red, (1, 0.5, 0.5), and value 0.5 then halves it to
    // (0.5, 0.25, 0.25).
    EXPECT_TRUE(sameColour(colorPicker::colourAt(0.5, 0.5, {1, 0, 0}), {0.5, 0.25, 0.25}));
    // Places outside the square count as its edge.
    EXPECT_TRUE(sameColour(colorPicker::colourAt(-1, 2, hue), {1, 1, 1}));
    // Saturation 3 counts as 1 and value -1 as 0, which is the bottom-right corner and therefore
    // black.
    EXPECT_TRUE(sameColour(colorPicker::colourAt(3, -1, hue), {0, 0, 0}));
}

struct MarksCase {
    const char *edge;
    Rgb colour;
    // Written in the order hue, saturation, value. The hue is the fraction down the bar, so it can
    // be passed straight to hueColour.
    colorPicker::Marks marks;
};

class MarksOfColour : public ::testing::TestWithParam<MarksCase> {};

TEST_P(MarksOfColour, placeHueSaturationAndValue)
{
    const colorPicker::Marks m = colorPicker::marksFor(GetParam().colour);
    // The tolerance is far tighter than for colours because nothing is rounded to 8 bits here; it
    // leaves room for floating-point error in sixths.
    EXPECT_NEAR(m.hue, GetParam().marks.hue, 1e-9);
    EXPECT_NEAR(m.s, GetParam().marks.s, 1e-9);
    EXPECT_NEAR(m.v, GetParam().marks.v, 1e-9);
}

// Pale orange shows the calculation: the largest channel is 1 and the smallest 0.5, so value is 1
// and saturation 0.5. Green lies (0.75 - 0.5) / 0.5 = 0.5 of the way from red to yellow, and red
// counts as 6 sixths from below, giving (6 - 0.5) / 6. Greys and black have no hue of their own
// and must give 0, and black, where the largest channel is 0, must still give saturation 0.
INSTANTIATE_TEST_SUITE_P(
    Colours, MarksOfColour,
    ::testing::Values(MarksCase{"red", {1, 0, 0}, {0, 1, 1}},
                      MarksCase{"grey_onRedAtTheLeftEdge", {0.5, 0.5, 0.5}, {0, 0, 0.5}},
                      MarksCase{"white", {1, 1, 1}, {0, 0, 1}},
                      MarksCase{"black", {0, 0, 0}, {0, 0, 0}},
                      MarksCase{"darkCyan_tieOfGreenAndBlue", {0, 0.5, 0.5}, {0.5, 1, 0.5}},
                      MarksCase{"magenta_tieOfRedAndBlue", {1, 0, 1}, {1.0 / 6, 1, 1}},
                      MarksCase{"blue", {0, 0, 1}, {2.0 / 6, 1, 1}},
                      MarksCase{"green", {0, 1, 0}, {4.0 / 6, 1, 1}},
                      MarksCase{"yellow_tieOfRedAndGreen", {1, 1, 0}, {5.0 / 6, 1, 1}},
                      MarksCase{"paleOrange", {1, 0.75, 0.5}, {(6 - 0.5) / 6, 0.5, 1}},
                      MarksCase{"outOfRange_clamped", {2, -1, 0}, {0, 1, 1}}),
    [](const auto &param) { return std::string(param.param.edge); });

// Any colour, placed on the chooser and read back from there, is the colour.
TEST(MarksOfColour, readBackFromTheirPlaceGiveTheColour)
{
    // The list has colours led by each of the three channels, a tie of red and green, and a near
    // grey whose channels differ by only 0.01, where the hue comes from dividing by that small
    // difference.
    const std::vector<Rgb> colours{{0.2, 0.6, 0.8}, {0.9, 0.1, 0.3}, {0.05, 0.5, 0.05}, {0.7, 0.7, 0.2},
                                   {0.3, 0.1, 0.9}, {0.999, 0.5, 0.0}, {0.4, 0.4, 0.41}, {0.6, 0.0, 0.3}};
    for (const Rgb &c : colours) {
        const colorPicker::Marks m = colorPicker::marksFor(c);
        // For (0.2, 0.6, 0.8) the value is 0.8 and the saturation 0.75. The hue is 2/3 of the way
        // from blue to cyan, (0, 0.667, 1); tinted it is (0.25, 0.75, 1), and times 0.8 it is the
        // starting colour again.
        EXPECT_TRUE(sameColour(colorPicker::colourAt(m.s, m.v, colorPicker::hueColour(m.hue)), c, 1e-6))
            << c.r << " " << c.g << " " << c.b;
    }
}

// -- the chooser on the screen --

namespace {

// The chooser's parts, looked up on the stage, and places on them in the
// fractions the chooser works in.
struct Chooser {
    // Borrowed from the stage and null when no chooser is there. It dangles once the closed
    // chooser has been deleted, so find() has to be called again for the next one.
    QGraphicsItem *card = nullptr;
    double side = 0;

    static Chooser find()
    {
        Chooser c;
        c.card = itemNamed(QStringLiteral("Colour Picker"));
        const QSizeF content = plat::stage().contentSize();
        // Worked out here from the content size, not read from the chooser, so the places below
        // also check the chooser's own layout. On 320 by 480 content it is 0.4 * 320 = 128.
        c.side = 0.4 * std::min(content.width(), content.height());
        return c;
    }
    // (0, 0) the square's top-left corner, (1, 1) its bottom-right corner.
    QPointF square(double x, double y) const
    {
        // The card's own origin is the centre of the square, so (0.5, 0.5) maps to local (0, 0).
        // mapToScene uses the card's position at the moment of the call, so a place taken while
        // the card is sliding is out of date soon after.
        return card->mapToScene(-side / 2 + x * side, -side / 2 + y * side);
    }
    // 0 the bar's top, 1 its bottom, along its middle.
    QPointF bar(double down) const { return card->mapToScene(0.65 * side, -side / 2 + down * side); }
    // Left of the square and below it: the square ends at half a side from the origin, and this
    // point lies 0.7 to the left and 0.65 down. The bar is on the other side.
    QPointF cardOnly() const { return card->mapToScene(-0.7 * side, 0.65 * side); }
    QPointF saveAndClose() const { return centreOf(itemNamed(QStringLiteral("Colour Picker Save & Close"))); }

    // The marker's centre in the square's fractions.
    QPointF marker() const
    {
        // The inverse of square(): the centre is read from the ellipse's rectangle, in coordinates
        // with the square's centre as origin, and shifted by half a side. Local (0, 0) gives (0.5,
        // 0.5).
        auto *m = dynamic_cast<QGraphicsEllipseItem *>(itemNamed(QStringLiteral("Colour Picker Marker")));
        const QPointF c = m->rect().center();
        return QPointF((c.x() + side / 2) / side, (c.y() + side / 2) / side);
    }
    // The indicator's centre in fractions of the bar, and its height.
    double indicator() const { return (indicatorRect().center().y() + side / 2) / side; }
    // The whole rectangle is needed as well as its centre, because near the ends of the bar the
    // indicator is held inside, and its top or bottom edge then tells more than the centre.
    QRectF indicatorRect() const
    {
        return dynamic_cast<QGraphicsRectItem *>(itemNamed(QStringLiteral("Colour Picker Hue Indicator")))->rect();
    }
    // Keeps the alpha, unlike rgbOf, so tests can check an opacity that was passed in.
    QColor preview() const
    {
        return dynamic_cast<QGraphicsEllipseItem *>(itemNamed(QStringLiteral("Colour Picker Preview")))->brush().color();
    }
    // The colour of the square's right edge.
    QColor rightEdge() const
    {
        auto *sq = dynamic_cast<QGraphicsRectItem *>(itemNamed(QStringLiteral("Colour Picker Square")));
        const QGradient *g = sq->brush().gradient();
        // The last stop is the full hue at the right. A brush without a gradient gives an invalid
        // QColor, which equals no expected colour, so the test fails instead of crashing.
        return g ? g->stops().back().second : QColor();
    }
};

// Drops the alpha; tests that care about opacity compare the QColor or the Rgba itself.
Rgb rgbOf(const QColor &c)
{
    return Rgb{c.redF(), c.greenF(), c.blueF()};
}

} // namespace

class ColorPickerTest : public PlatformTest {
protected:
    // The window has the same 2:3 shape as the content at twice its size.
    ColorPickerTest() : PlatformTest(Needs().content(320, 480).window({640, 960}).quietConsole()) {}

    void SetUp() override
    {
        // The base class comes first because the item below is placed on the stage's screen layer.
        PlatformTest::SetUp();
        // Something behind the chooser that would react to a touch.
        auto *behind = new plat::RectItem(0, 0, 320, 480, plat::stage().screenLayer());
        behind->setFill(plat::rgbF(0.2, 0.5, 0.3));
        // Counts the beginning of a touch and not its moves or end, so one tap or drag that gets
        // through adds exactly one.
        behind->onTouch = [this](const plat::TouchEvent &e) {
            touchesBehind += e.phase == plat::TouchEvent::Phase::Began ? 1 : 0;
            return true;
        };
    }

    // Opens the chooser and lets its 200 ms opening pass.
    Chooser open(std::optional<double> r = {}, std::optional<double> g = {}, std::optional<double> b = {},
                 std::optional<double> a = {})
    {
        // Channels left out are passed on empty, and the chooser then starts on its default,
        // opaque red. The wait matters: places on the card are right only after it has landed.
        colorPicker::show([this](const Rgba &c) { reports.push_back(c); }, r, g, b, a);
        advance(200);
        return Chooser::find();
    }
    // Lets the 200 ms closing pass and the deleted objects go.
    void finishClosing()
    {
        // The time has to pass before the flush, because the chooser is still on the stage,
        // fading, until the closing ends.
        advance(200);
        flushDeletes();
    }

    // One entry for each report, in order, so a test can tell a missing report from a repeated
    // one.
    std::vector<Rgba> reports;
    int touchesBehind = 0;
};

TEST_F(ColorPickerTest, opensOnOpaqueRedWithTheMarkerTopRightAndTheIndicatorAtTheTop)
{
    const Chooser c = open();
    ASSERT_TRUE(c.card);
    EXPECT_EQ(c.preview(), QColor(255, 0, 0, 255));
    EXPECT_EQ(c.rightEdge(), QColor(255, 0, 0));
    EXPECT_NEAR(c.marker().x(), 1, 1e-9);
    EXPECT_NEAR(c.marker().y(), 0, 1e-9);
    // Half its height below the bar's top edge.
    EXPECT_NEAR(c.indicatorRect().top(), -c.side / 2, 1e-9);
    EXPECT_NEAR(c.indicatorRect().height(), 0.03 * c.side, 1e-9);

    tap(c.saveAndClose());
    // Stops the test here when nothing was reported, since front() on an empty vector is
    // undefined.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front(), (Rgba{1, 0, 0, 1}));
}

TEST_F(ColorPickerTest, opensOnTheStartingColourAndReportsItWhenNothingIsTouched)
{
    // Dark cyan has hue 0.5, saturation 1 and value 0.5. The marker therefore stands at the right
    // edge, at 1 - 0.5 = 0.5 down, while the square's right edge shows the hue at full strength.
    Chooser c = open(0, 0.5, 0.5, 0.3);
    EXPECT_EQ(c.preview(), plat::rgbF(0, 0.5, 0.5, 0.3));
    EXPECT_EQ(c.rightEdge(), QColor(0, 255, 255)) << "full cyan";
    EXPECT_NEAR(c.marker().x(), 1, 1e-9);
    EXPECT_NEAR(c.marker().y(), 0.5, 1e-9);
    EXPECT_NEAR(c.indicator(), 0.5, 1e-9);
    tap(c.saveAndClose());
    // The first chooser has to be gone before the second opens, or the lookups by name could find
    // parts of the old one.
    finishClosing();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front(), (Rgba{0, 0.5, 0.5, 0.3})) << "the starting colour itself, not read back";

    c = open(0.5, 0.5, 0.5);
    EXPECT_NEAR(c.marker().x(), 0, 1e-9) << "a grey lies on the left edge";
    EXPECT_NEAR(c.marker().y(), 0.5, 1e-9);
    EXPECT_EQ(c.rightEdge(), QColor(255, 0, 0)) << "on the red hue";
}

// A touch at a known place of the square (on the default red hue) or of the
// bar (with the marker on the top-right corner) gives a known colour.
struct PlaceCase {
    const char *edge;
    bool onBar;
    QPointF at; // square fractions, or (0, fraction down) of the bar
    Rgb colour;
};

// Takes the fixture's stage, reports and touch counter and adds the table of places, so each place
// runs on a freshly opened chooser.
class ColorPickerPlaces : public ColorPickerTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(ColorPickerPlaces, touchGivesTheColourAtThePlace)
{
    const PlaceCase &p = GetParam();
    const Chooser c = open();
    const QPointF at = p.onBar ? c.bar(p.at.y()) : c.square(p.at.x(), p.at.y());
    // Down and up are sent apart so the preview can be checked in between: the colour must follow
    // at touch down, without waiting for the release.
    touchDown(at);
    EXPECT_TRUE(sameColour(rgbOf(c.preview()), p.colour, 0.01)) << "while the finger is down";
    touchUp(at);
    ASSERT_TRUE(colorPicker::currentColour());
    EXPECT_TRUE(sameColour(colorPicker::currentColour()->rgb(), p.colour, 0.01));
    EXPECT_EQ(colorPicker::currentColour()->a, 1);
    tap(c.saveAndClose());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(sameColour(reports.front().rgb(), p.colour, 0.01));
    EXPECT_EQ(touchesBehind, 0);
}

// Corner places lie 0.001 inside the edge so the touch surely hits the part, and the tolerance of
// 0.01 takes up the difference. At (0.75, 0.25) the saturation is 0.75 and the value 1 - 0.25 =
// 0.75, so red becomes (1, 0.25, 0.25) * 0.75 = (0.75, 0.1875, 0.1875).
INSTANTIATE_TEST_SUITE_P(
    Places, ColorPickerPlaces,
    ::testing::Values(PlaceCase{"squareTopLeft_white", false, {0.001, 0.001}, {1, 1, 1}},
                      PlaceCase{"squareTopRight_theHue", false, {0.999, 0.001}, {1, 0, 0}},
                      PlaceCase{"squareCentre", false, {0.5, 0.5}, {0.5, 0.25, 0.25}},
                      PlaceCase{"squareBottomLeft_black", false, {0.001, 0.999}, {0, 0, 0}},
                      PlaceCase{"squareBottomMiddle_black", false, {0.5, 0.999}, {0, 0, 0}},
                      PlaceCase{"squareQuarterDownThreeQuartersAcross", false, {0.75, 0.25}, {0.75, 0.1875, 0.1875}},
                      PlaceCase{"barTop_red", true, {0, 0.001}, {1, 0, 0}},
                      PlaceCase{"barSixthDown_magenta", true, {0, 1.0 / 6}, {1, 0, 1}},
                      PlaceCase{"barThirdDown_blue", true, {0, 1.0 / 3}, {0, 0, 1}},
                      PlaceCase{"barHalfway_cyan", true, {0, 0.5}, {0, 1, 1}},
                      PlaceCase{"barTwoThirdsDown_green", true, {0, 2.0 / 3}, {0, 1, 0}},
                      PlaceCase{"barFiveSixthsDown_yellow", true, {0, 5.0 / 6}, {1, 1, 0}}),
    [](const auto &param) { return std::string(param.param.edge); });

TEST_F(ColorPickerTest, dragsAcrossTheSquareFollowTheFingerAndStopAtItsEdges)
{
    const Chooser c = open();
    touchDown(c.square(0.5, 0.5));
    touchMove(c.square(0.2, 0.1));
    EXPECT_NEAR(c.marker().x(), 0.2, 1e-6);
    EXPECT_NEAR(c.marker().y(), 0.1, 1e-6);
    // The square's y runs down while value runs up, so 0.1 down is value 0.9. The result is (0.9,
    // 0.72, 0.72), as 1 - 0.2 = 0.8 and 0.8 * 0.9 = 0.72.
    EXPECT_TRUE(sameColour(rgbOf(c.preview()), colorPicker::colourAt(0.2, 0.9, {1, 0, 0}), 0.01));
    // Leaving the square keeps the marker on its edge.
    touchMove(c.square(1.6, -0.4));
    EXPECT_NEAR(c.marker().x(), 1, 1e-6);
    EXPECT_NEAR(c.marker().y(), 0, 1e-6);
    // The last move and the release are at the same place, so the marker ends in the bottom-left
    // corner, where the colour is exactly black.
    touchMove(c.square(-0.5, 1.5));
    touchUp(c.square(-0.5, 1.5));
    EXPECT_NEAR(c.marker().x(), 0, 1e-6);
    EXPECT_NEAR(c.marker().y(), 1, 1e-6);
    EXPECT_TRUE(sameColour(colorPicker::currentColour()->rgb(), {0, 0, 0}));

    // A touch that begins outside the square and moves into it moves nothing.
    drag(c.cardOnly(), c.square(0.5, 0.5));
    EXPECT_NEAR(c.marker().x(), 0, 1e-6);
    EXPECT_NEAR(c.marker().y(), 1, 1e-6);
    EXPECT_EQ(touchesBehind, 0);
    EXPECT_TRUE(reports.empty());
}

TEST_F(ColorPickerTest, dragsAlongTheBarChangeTheHueUnderTheMarker)
{
    const Chooser c = open();
    // Starts near the top and moves on, so the blue seen next comes from the move and not from the
    // touch down.
    touchDown(c.bar(0.05));
    touchMove(c.bar(1.0 / 3));
    EXPECT_TRUE(sameColour(rgbOf(c.preview()), {0, 0, 1}, 0.01));
    EXPECT_NEAR(c.indicator(), 1.0 / 3, 1e-6);
    // Above the bar counts as its top, and the indicator stays whole on it.
    touchMove(c.bar(-0.5));
    EXPECT_TRUE(sameColour(rgbOf(c.preview()), {1, 0, 0}, 0.01));
    EXPECT_NEAR(c.indicatorRect().top(), -c.side / 2, 1e-6);
    touchMove(c.bar(0.5));
    touchUp(c.bar(0.5));
    EXPECT_TRUE(sameColour(colorPicker::currentColour()->rgb(), {0, 1, 1}, 0.01));
    EXPECT_TRUE(sameColour(rgbOf(c.rightEdge()), {0, 1, 1}, 0.01)) << "the square takes the hue";

    // The bar's bottom edge itself leaves the hue as it was; the indicator
    // stays whole on the bar.
    touchDown(c.bar(0.5));
    touchMove(c.bar(1.7));
    EXPECT_TRUE(sameColour(rgbOf(c.preview()), {0, 1, 1}, 0.01));
    EXPECT_NEAR(c.indicatorRect().bottom(), c.side / 2, 1e-6);
    // The release moves the indicator to the finger but keeps the colour.
    touchUp(c.bar(0.25));
    EXPECT_NEAR(c.indicator(), 0.25, 1e-6);
    EXPECT_TRUE(sameColour(colorPicker::currentColour()->rgb(), {0, 1, 1}, 0.01));

    // A darker place in the square, then a new hue: the marker's place holds.
    tap(c.square(0.5, 0.5));
    // The marker stays at half saturation and half value while the hue turns green, so the colour
    // is (0.25, 0.5, 0.25) and not full green.
    tap(c.bar(2.0 / 3));
    EXPECT_TRUE(sameColour(colorPicker::currentColour()->rgb(), colorPicker::colourAt(0.5, 0.5, {0, 1, 0}), 0.01));
    EXPECT_EQ(touchesBehind, 0);
}

TEST_F(ColorPickerTest, saveAndCloseReportsTheColourOnceAndTheChooserGoes)
{
    const Chooser c = open(0.2, 0.4, 0.6, 0.75);
    tap(c.square(0.999, 0.001));
    // A copy, taken before the button is touched, to compare with the report.
    const Rgba shown = *colorPicker::currentColour();
    EXPECT_EQ(shown.a, 0.75) << "alpha passed in stays";

    // The finger wanders on the button before it lifts.
    const QPointF button = c.saveAndClose();
    touchDown(button);
    touchMove(button + QPointF(3, 1));
    touchMove(button + QPointF(-3, -1));
    EXPECT_TRUE(reports.empty()) << "nothing before the touch ends";
    touchUp(button);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front(), shown);

    // While it fades out nothing reaches it or what lies behind it.
    tap(button);
    tap(c.square(0.5, 0.5));
    tap(QPointF(5, 5));
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(touchesBehind, 0);
    EXPECT_TRUE(colorPicker::isShowing());

    finishClosing();
    EXPECT_FALSE(colorPicker::isShowing());
    EXPECT_FALSE(itemNamed(QStringLiteral("Colour Picker")));
    EXPECT_FALSE(itemNamed(QStringLiteral("Colour Picker Backdrop")));
    // The same corner as before, now uncovered. The count going from 0 to 1 shows that the
    // backdrop was what stopped the earlier tap.
    tap(QPointF(5, 5));
    EXPECT_EQ(touchesBehind, 1) << "the screen takes touches again";
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(ColorPickerTest, aTapOnTheBackdropClosesATapOnTheCardDoesNot)
{
    const Chooser c = open();
    tap(c.square(0.5, 0.5));
    const Rgba shown = *colorPicker::currentColour();

    // The card lies over the backdrop, so a tap on its bare surface must stop there and neither
    // close the chooser nor change the colour.
    tap(c.cardOnly());
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(*colorPicker::currentColour(), shown);
    // A swipe across the backdrop is no tap.
    drag(QPointF(5, 5), QPointF(5, 80));
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(touchesBehind, 0);

    tap(QPointF(5, 5));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front(), shown);
    finishClosing();
    EXPECT_FALSE(colorPicker::isShowing());
    EXPECT_EQ(touchesBehind, 0);
}

TEST_F(ColorPickerTest, slidesUpFromBelowTheScreenAndBack)
{
    // Opened with an empty callback, which closing the chooser further down must cope with.
    colorPicker::show({});
    QGraphicsItem *card = itemNamed(QStringLiteral("Colour Picker"));
    QGraphicsItem *backdrop = itemNamed(QStringLiteral("Colour Picker Backdrop"));
    ASSERT_TRUE(card && backdrop);
    const double side = 0.4 * 320;
    EXPECT_GT(card->y(), 480) << "it starts below the screen";
    EXPECT_EQ(card->opacity(), 0);
    EXPECT_EQ(backdrop->opacity(), 0);
    // Halfway through the 200 ms. The opacity is only bounded, so the test does not depend on the
    // curve of the animation.
    advance(100);
    EXPECT_GT(card->opacity(), 0);
    EXPECT_LT(card->opacity(), 1);
    advance(100);
    // The card itself stands at the centre of the screen.
    EXPECT_EQ(card->pos(), QPointF(160 - 0.075 * side, 240 - 0.075 * side));
    EXPECT_EQ(card->opacity(), 1);
    EXPECT_EQ(backdrop->opacity(), 1);
    const QRectF face = itemNamed(QStringLiteral("Colour Picker Card"))->sceneBoundingRect();
    EXPECT_NEAR(face.center().x(), 160, 0.01);
    EXPECT_NEAR(face.center().y(), 240, 0.01);
    EXPECT_EQ(backdrop->sceneBoundingRect(), plat::stage().visibleBounds());

    tap(Chooser::find().saveAndClose());
    advance(100);
    EXPECT_GT(card->y(), 240 - 0.075 * side);
    EXPECT_LT(backdrop->opacity(), 1);
    finishClosing();
    EXPECT_FALSE(itemNamed(QStringLiteral("Colour Picker")));
}

// A change of screen stops every animation; the chooser still lands, and
// still goes once closed, instead of staying over the screen taking touches.
TEST_F(ColorPickerTest, stoppedAnimationsNeitherStrandNorKeepTheChooser)
{
    colorPicker::show([this](const Rgba &c) { reports.push_back(c); });
    // 50 ms and then 150 ms make up the full opening time, with the animations cancelled in
    // between. The card must still be in its final place at 200 ms, so the landing cannot depend
    // on an animation finishing.
    advance(50);
    plat::anim::cancelAll();
    advance(150);
    const Chooser c = Chooser::find();
    EXPECT_EQ(c.card->pos(), QPointF(160 - 0.075 * c.side, 240 - 0.075 * c.side));
    EXPECT_EQ(c.card->opacity(), 1);
    EXPECT_EQ(itemNamed(QStringLiteral("Colour Picker Backdrop"))->opacity(), 1);

    tap(c.saveAndClose());
    // The same for closing: the animations stop after 50 ms, yet the chooser must be removed and
    // the screen must take touches again.
    advance(50);
    plat::anim::cancelAll();
    finishClosing();
    EXPECT_FALSE(colorPicker::isShowing());
    EXPECT_FALSE(itemNamed(QStringLiteral("Colour Picker Backdrop")));
    tap(QPointF(5, 5));
    EXPECT_EQ(touchesBehind, 1);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(ColorPickerTest, closedWhileItIsStillComingUp)
{
    colorPicker::show([this](const Rgba &c) { reports.push_back(c); });
    // The closing starts at 120 ms, so it overlaps the last 80 ms of the opening. At 200 ms the
    // opening must not set the card back to full opacity, and at 320 ms the closing is complete.
    advance(120);
    tap(Chooser::find().saveAndClose());
    ASSERT_EQ(reports.size(), 1u);
    advance(80); // when the opening would have ended
    QGraphicsItem *card = itemNamed(QStringLiteral("Colour Picker"));
    ASSERT_TRUE(card) << "still fading out";
    EXPECT_LT(card->opacity(), 1) << "the opening does not land over the closing";
    advance(120);
    flushDeletes();
    EXPECT_FALSE(colorPicker::isShowing());
    EXPECT_FALSE(itemNamed(QStringLiteral("Colour Picker")));
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(ColorPickerTest, aCloseHandlerMayOpenTheNextChooser)
{
    int second = 0;
    // The first chooser's handler opens a second one, starting on blue, while the first is still
    // closing. The second handler opens nothing, so the chain ends there.
    colorPicker::show([&](const Rgba &) { colorPicker::show([&](const Rgba &) { ++second; }, 0, 0, 1); });
    advance(200);
    tap(Chooser::find().saveAndClose());
    // Flushed before and after the wait, so the first chooser's removal has its chance to run. The
    // second must survive it and still count as showing.
    flushDeletes();
    advance(200);
    flushDeletes();
    ASSERT_TRUE(colorPicker::isShowing());
    const Chooser c = Chooser::find();
    EXPECT_EQ(c.preview(), QColor(0, 0, 255));
    tap(c.saveAndClose());
    EXPECT_EQ(second, 1);
    finishClosing();
    EXPECT_FALSE(colorPicker::isShowing());
}

// -- what a person sees --

struct ScreenCase {
    const char *edge;
    QSizeF content;
    QSize window;
};

// A landscape stage shows the control panel behind the chooser, a portrait
// one the orders screen with two tickets.
class ColorPickerScreens : public PlatformTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // GoogleTest sets the parameter before it builds the fixture, so GetParam() can already be
    // used in the constructor.
    ColorPickerScreens()
        : PlatformTest(Needs()
                           .content(GetParam().content.width(), GetParam().content.height())
                           .window(GetParam().window)
                           .quietConsole()
                           .toolbar())
    {
    }
    void SetUp() override
    {
        PlatformTest::SetUp();
        startOrdersScreen();
        advance(1);
        // Both ways put detailed content behind the chooser, which the blur check needs: it first
        // requires sharp edges to be there.
        if (GetParam().content.width() > GetParam().content.height()) {
            ASSERT_TRUE(toolBar::navBar() && toolBar::navBar()->setupButton);
            tap(centreOf(toolBar::navBar()->setupButton));
            advance(1);
        } else {
            oLib::processXML(orderFile(QStringLiteral("simple.xml")));
            oLib::processXML(orderFile(QStringLiteral("condiments-messages.xml")));
            advance(1);
        }
    }
};

// The largest step in grey between neighbouring pixels, on every tenth row,
// outside `skip` (pixels).
int sharpness(const QImage &img, const QRect &skip)
{
    // Measures horizontal steps only. A pair is left out when either of its pixels lies in the
    // skipped area, so the step onto its border does not count. A picture with one flat colour in
    // each row gives 0.
    int most = 0;
    for (int y = 0; y < img.height(); y += 10)
        for (int x = 1; x < img.width(); ++x)
            if (!skip.contains(x, y) && !skip.contains(x - 1, y))
                most = std::max(most, std::abs(qGray(img.pixel(x, y)) - qGray(img.pixel(x - 1, y))));
    return most;
}

TEST_P(ColorPickerScreens, cardOverTheDarkenedBlurredScreen)
{
    const QSize window = GetParam().window;
    // Taken before the chooser opens, as the measure of how sharp the screen was.
    const QImage before = renderStage(window);
    colorPicker::show({}, 0.2, 0.6, 0.8);
    advance(200);
    const QImage img = renderStage(window);
    saveScreen(img, QStringLiteral("colour-picker-") + QLatin1String(GetParam().edge));

    const Chooser c = Chooser::find();
    const QSizeF content = plat::stage().contentSize();
    EXPECT_NEAR(c.side, 0.4 * std::min(content.width(), content.height()), 1e-9);
    EXPECT_TRUE(stageShowsText(QStringLiteral("Save & Close")));

    // The square: white at the top left, the hue at the top right, black along the bottom.
    const Rgb hue = colorPicker::hueColour(colorPicker::marksFor({0.2, 0.6, 0.8}).hue);
    EXPECT_TRUE(near(colourAtContent(img, c.square(0.02, 0.02)), Qt::white, 16));
    EXPECT_TRUE(near(colourAtContent(img, c.square(0.98, 0.03)), hue.color(), 20));
    EXPECT_TRUE(near(colourAtContent(img, c.square(0.5, 0.98)), Qt::black, 16));
    // The multiply blend: halfway across and down is half of the half-tinted hue.
    EXPECT_TRUE(near(colourAtContent(img, c.square(0.5, 0.5)), colorPicker::colourAt(0.5, 0.5, hue).color(), 16));
    // The bar runs through the hues from red at the top.
    for (double down : {0.005, 0.25, 0.6, 0.9})
        EXPECT_TRUE(near(colourAtContent(img, c.bar(down) - QPointF(0.05 * c.side, 0)),
                         colorPicker::hueColour(down).color(), 24))
            << down;
    // The preview shows the starting colour; the card around it is light grey.
    const QPointF preview = centreOf(itemNamed(QStringLiteral("Colour Picker Preview")));
    EXPECT_TRUE(near(colourAtContent(img, preview), plat::rgbF(0.2, 0.6, 0.8), 4));
    EXPECT_TRUE(near(colourAtContent(img, c.cardOnly()), plat::rgbF(0.85, 0.85, 0.85), 4));

    // Away from the card the screen is darkened to at most 0.4 of full brightness.
    const QRectF vis = plat::stage().visibleBounds();
    const QRectF face = itemNamed(QStringLiteral("Colour Picker Card"))->sceneBoundingRect();
    for (double fx : {0.03, 0.1, 0.9, 0.97})
        for (double fy : {0.03, 0.2, 0.5, 0.8, 0.97}) {
            const QPointF p(vis.left() + fx * vis.width(), vis.top() + fy * vis.height());
            if (!face.contains(p)) {
                // value() is the largest channel, so this bounds even a strongly coloured pixel:
                // 0.4 * 255 = 102, plus 3 for rounding. Points under the card's face are left out.
                EXPECT_LE(colourAtContent(img, p).value(), 0.4 * 255 + 3) << p.x() << "," << p.y();
            }
        }
    // And blurred: no sharp edge is left of what was behind.
    const double scale = plat::stage().scale(window);
    // The face is turned from stage units into window pixels and widened by 2 pixels, so the
    // card's own smoothed edge is not taken for sharpness of the background.
    const QRect cardPixels = QRectF((face.topLeft() - vis.topLeft()) * scale, face.size() * scale)
                                 .toAlignedRect()
                                 .adjusted(-2, -2, 2, 2);
    const int was = sharpness(before, cardPixels);
    EXPECT_GT(was, 100) << "the screen behind has sharp edges";
    // Darkening alone would leave 0.4 of each step; the blur must bring that below a third. With a
    // step of 150 before, the limit is 0.4 * 150 / 3 = 20.
    EXPECT_LT(sharpness(img, cardPixels), 0.4 * was / 3);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ColorPickerScreens,
    ::testing::Values(ScreenCase{"landscape1920x1080", {480, 320}, {1920, 1080}},
                      ScreenCase{"landscape1280x1024", {480, 320}, {1280, 1024}},
                      ScreenCase{"portrait1920x1080", {320, 480}, {1920, 1080}},
                      ScreenCase{"portrait1280x1024", {320, 480}, {1280, 1024}}),
    [](const auto &param) { return std::string(param.param.edge); });

TEST(BlurImage, keepsAFlatPictureFlatToItsEdgesAndSoftensAStep)
{
    QImage flat(40, 30, QImage::Format_ARGB32_Premultiplied);
    flat.fill(QColor(200, 100, 50));
    // Near a border the blur window reaches outside the picture. If those pixels counted as empty
    // the edges would darken, so corners and border points must keep the exact colour.
    const QImage b = plat::blurImage(flat, 6);
    ASSERT_EQ(b.size(), flat.size());
    for (QPoint p : {QPoint(0, 0), QPoint(39, 29), QPoint(20, 0), QPoint(0, 15)})
        EXPECT_EQ(b.pixelColor(p), QColor(200, 100, 50)) << "edges do not darken";

    // A single row with its edge between pixels 19 and 20. It is also lower than the radius of 6,
    // so the blur has to cope with a window larger than the picture.
    QImage step(40, 1, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < 40; ++x)
        step.setPixelColor(x, 0, x < 20 ? Qt::black : Qt::white);
    const QImage s = plat::blurImage(step, 6);
    // The ends lie about three radii from the edge and must stay pure. Pixels 19 and 20, black and
    // white before, must both have moved well towards the middle.
    EXPECT_EQ(qGray(s.pixel(0, 0)), 0);
    EXPECT_EQ(qGray(s.pixel(39, 0)), 255);
    EXPECT_GT(qGray(s.pixel(19, 0)), 60);
    EXPECT_LT(qGray(s.pixel(20, 0)), 195);
    // Grey must not fall from left to right, which rules out ripples or bands beside the softened
    // edge.
    for (int x = 1; x < 40; ++x)
        EXPECT_GE(qGray(s.pixel(x, 0)), qGray(s.pixel(x - 1, 0))) << x;
    EXPECT_EQ(plat::blurImage(step, 0).pixelColor(19, 0), QColor(Qt::black)) << "radius 0 leaves it sharp";
}
