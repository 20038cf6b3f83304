/*
 * Checks the touch controls by sending touches at stage coordinates, moving a test clock forward
 * and reading back state, callbacks, item positions and rendered colours. The list tests compare
 * the drawn rows with a separate model of row heights. The scroll tests settle who owns a touch
 * when a drag begins on a button or on a nested list. The control tests cover bounds, rounding,
 * repeat timing and the slide of a switch. A last test puts the controls on one page, saves a
 * picture of it and samples its colours. Content offsets are zero at the start and grow negative
 * as a view scrolls down or right.
 */
#include "platform/anim.h"
#include "platform/display.h"
#include "platform/kit/button.h"
#include "platform/kit/controls.h"
#include "platform/kit/listview.h"
#include "platform/kit/scrollview.h"
#include "platform/stage.h"
#include "support/fixture.h"
#include "support/touch.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QPainter>

#include <set>

using namespace plvtest;
using namespace plat::kit;
using Phase = plat::TouchEvent::Phase;

namespace {

// Parent for the items under test, so their positions are also stage positions.
plat::Group *screen()
{
    return plat::stage().screenLayer();
}

// Mixed heights: 20, 30, 40, 50, 20, ...
double heightOf(int index)
{
    // Indexes count from 1: row 1 is 20 high, row 4 is 50, row 5 is 20 again. Four rows make 140,
    // which the totals in the tests build on.
    return 20 + ((index - 1) % 4) * 10;
}

} // namespace

// Holds a list that covers x 60 to 260 and y 90 to 390 of the stage. It counts the renderer's
// calls and records row touches as pairs of phase and index.
class KitListViewTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        list = new ListView(200, 300, screen());
        list->setPos(60, 90);
        // The renderer draws from the row's parameter and not from its index, so a changed
        // parameter shows up after a redraw. A row without an int parameter would read "Row -1".
        list->onRowRender = [this](const RowRenderEvent &e) {
            ++renders;
            const int *n = e.list->rowParams<int>(e.index);
            auto *t = new plat::TextItem(QStringLiteral("Row %1").arg(n ? *n : -1), 10, e.row);
            t->setPos(4, 2);
        };
        list->onRowTouch = [this](const RowTouchEvent &e) { touches.emplace_back(e.phase, e.index); };
        // Sets the border between a tap and a press at 200 ms; the 199 and 200 ms waits below lie
        // on either side of it.
        list->setRowTouchDelay(200);
    }
    void fill(int rows)
    {
        for (int i = 1; i <= rows; ++i)
            list->insertRow(heightOf(i), i);
    }
    // The rows that meet the view [top, top + 300) of the content.
    std::vector<int> expectedRowsFrom(double top) const
    {
        // Works out the answer from heightOf() alone, without asking the list for any position.
        std::vector<int> rows;
        double y = 0;
        for (int i = 1; i <= list->rowCount(); ++i) {
            const double h = heightOf(i);
            // A row that merely touches an edge of the view does not count. From top 0, rows 1 to
            // 8 end at 280, row 9 fills 280 to 300, and row 10 starts at 300 and is out.
            if (y < top + 300 && y + h > top)
                rows.push_back(i);
            y += h;
            if (y >= top + 300)
                break;
        }
        return rows;
    }
    double totalHeight(int rows) const
    {
        double total = 0;
        for (int i = 1; i <= rows; ++i)
            total += heightOf(i);
        return total;
    }
    // Works only for a row that is drawn at the moment, since rowAt() gives null for the others.
    QPointF rowCentre(int index) const { return centreOf(list->rowAt(index)->bg()); }

    ListView *list = nullptr;
    int renders = 0;
    std::vector<std::pair<RowPhase, int>> touches;
};

TEST_F(KitListViewTest, tenThousandRowsOfMixedHeightsDrawOnlyTheRowsInView)
{
    fill(10000);
    EXPECT_EQ(list->rowCount(), 10000);
    EXPECT_EQ(list->drawnRows(), expectedRowsFrom(0));
    // Filling the list renders each visible row once; adding the thousands of rows below the view
    // must not render anything again.
    EXPECT_EQ(renders, int(list->drawnRows().size()));
    EXPECT_EQ(list->rowAt(9000), nullptr) << "rows are found by index only while drawn";
    // 10000 rows are 2500 groups of 140, so 350000 in all, although only nine rows are drawn.
    EXPECT_DOUBLE_EQ(list->scrollSize().height(), totalHeight(10000));
    EXPECT_DOUBLE_EQ(list->rowTop(3), 50);
    EXPECT_TRUE(stageShowsText("Row 1"));
    EXPECT_FALSE(stageShowsText("Row 20"));
}

TEST_F(KitListViewTest, scrollToRowFiveThousandLandsItAtTheTopAndCallsBackOnce)
{
    fill(10000);
    int called = 0;
    list->scrollToIndex(5000, 400, [&] { ++called; });
    advance(200);
    EXPECT_EQ(called, 0);
    const double midway = -list->contentOffset().y();
    // Row 5000 starts at 174950. Half the time should bring the scroll to about half of that, with
    // room for the exact easing.
    EXPECT_GT(midway, 0.4 * list->rowTop(5000));
    EXPECT_LT(midway, 0.6 * list->rowTop(5000));
    // The view has room for about ten rows, so 16 leaves a margin but would not hide a trail of
    // passed rows.
    EXPECT_LE(list->drawnRows().size(), 16u) << "rows passed on the way are not kept";
    advance(200);
    EXPECT_EQ(called, 1);
    ASSERT_NE(list->rowAt(5000), nullptr);
    EXPECT_DOUBLE_EQ(list->rowAt(5000)->scenePos().y(), list->scenePos().y());
    EXPECT_EQ(list->drawnRows(), expectedRowsFrom(list->rowTop(5000)));
    EXPECT_TRUE(stageShowsText("Row 5000"));
    EXPECT_EQ(list->rowAt(1), nullptr);
    // Time goes on after the end, so a second call of the callback would be noticed.
    advance(1000);
    EXPECT_EQ(called, 1);
}

TEST_F(KitListViewTest, nothingBouncesPastEitherEnd)
{
    fill(100);
    // A hundred rows are 3500 high and the view shows 300, so the last offset is -3200.
    const double bottom = -(totalHeight(100) - 300);
    // The checks run in order on the same list, each starting where the last one stopped. The
    // second of waiting lets any bounce or easing finish before the offset is read.
    auto check = [&](const char *edge, auto action, double expected) {
        action();
        advance(1000);
        EXPECT_DOUBLE_EQ(list->contentOffset().y(), expected) << edge;
    };
    check("drag down at the top", [&] { drag({160, 150}, {160, 380}); }, 0);
    check("scroll to the last row", [&] { list->scrollToIndex(100, 300); }, bottom);
    check("drag up at the bottom", [&] { drag({160, 350}, {160, 100}); }, bottom);
    check("scroll above the top", [&] { list->scrollToPosition({0, 500}, 200); }, 0);
    // Row 101 does not exist. The list stands at the top from the check before, and the request
    // must leave it there.
    check("scroll to a row beyond the list", [&] { list->scrollToIndex(101, 0); }, 0);
    ASSERT_NE(list->rowAt(1), nullptr);
    EXPECT_DOUBLE_EQ(list->rowAt(1)->scenePos().y(), 90);
}

TEST_F(KitListViewTest, rowTouchesAreTapsPressesAndReleases)
{
    fill(50);
    using Log = std::vector<std::pair<RowPhase, int>>;
    // Clears the record before the touch, so a case lists just its own events.
    auto check = [&](const char *kind, auto touch, const Log &expected) {
        touches.clear();
        touch();
        EXPECT_EQ(touches, expected) << kind;
    };
    check("quick touch", [&] { tap(rowCentre(2)); }, Log{{RowPhase::Tap, 2}});
    check("just under the delay", [&] {
        touchDown(rowCentre(3));
        advance(199);
        touchUp(rowCentre(3));
    }, Log{{RowPhase::Tap, 3}});
    check("held past the delay", [&] {
        touchDown(rowCentre(3));
        // At exactly 200 ms the touch becomes a press and the row changes colour at once. Letting
        // go then gives Release and no Tap.
        advance(200);
        EXPECT_EQ(list->rowAt(3)->bg()->fillColor(), Theme::rowPressed());
        touchUp(rowCentre(3));
    }, Log{{RowPhase::Press, 3}, {RowPhase::Release, 3}});
    EXPECT_EQ(list->rowAt(3)->bg()->fillColor(), Theme::row()) << "the pressed look goes with the touch";
    check("wobble under the drag distance", [&] {
        touchDown(rowCentre(4));
        touchMove(rowCentre(4) + QPointF(4, 6));
        touchUp(rowCentre(4) + QPointF(4, 6));
    }, Log{{RowPhase::Tap, 4}});
    check("drag before the delay scrolls", [&] {
        // Kept as a value, because the row moves with the scroll and its centre would change
        // during the drag.
        const QPointF from = rowCentre(5);
        drag(from, from - QPointF(0, 60));
        // Waits past the press delay, so a press timer left running by the drag would add an
        // event.
        advance(300);
    }, Log{});
    // The drag is 60 long, but the part needed to recognise it as a drag does not scroll, hence
    // the looser limit.
    EXPECT_LT(list->contentOffset().y(), -40);
}

TEST_F(KitListViewTest, dragAfterAPressCancelsThePressedRow)
{
    fill(50);
    const QPointF at = rowCentre(6);
    touchDown(at);
    advance(250);
    // The first move of 15 ends the press and starts the scroll. The move to 40 then counts from
    // there: 40 - 15 = 25, the offset expected below.
    touchMove(at - QPointF(0, 15));
    touchMove(at - QPointF(0, 40));
    touchUp(at - QPointF(0, 40));
    const std::vector<std::pair<RowPhase, int>> expected{{RowPhase::Press, 6}, {RowPhase::Cancelled, 6}};
    EXPECT_EQ(touches, expected);
    EXPECT_DOUBLE_EQ(list->contentOffset().y(), -25) << "the scroll follows from where the drag began";
}

TEST_F(KitListViewTest, pressedRowGetsTheRenderersColourBackAfterAReloadDuringThePress)
{
    const QColor selected = plat::rgbF(1, 1, 0);
    std::set<int> marked;
    // Replaces the renderer of SetUp() before any row exists, so all rows are drawn by this one.
    list->onRowRender = [&](const RowRenderEvent &e) {
        if (marked.count(e.index))
            e.row->bg()->setFill(selected);
    };
    fill(20);
    touchDown(rowCentre(2));
    advance(200);
    marked.insert(2); // the press selects the row and the list is drawn again
    list->reload();
    // The pressed colour stays on top while the finger is down, even though the renderer has just
    // set its own.
    EXPECT_EQ(list->rowAt(2)->bg()->fillColor(), Theme::rowPressed());
    touchUp(rowCentre(2));
    // The release must bring back what the renderer chose during the press. A colour remembered
    // from the touch down would be the plain one.
    EXPECT_EQ(list->rowAt(2)->bg()->fillColor(), selected);

    touchDown(rowCentre(4));
    advance(200);
    list->reload();
    touchUp(rowCentre(4));
    EXPECT_EQ(list->rowAt(4)->bg()->fillColor(), Theme::row()) << "an unmarked row goes back to the plain colour";
}

TEST_F(KitListViewTest, reloadDrawsTheShownRowsAgainFromTheirParameters)
{
    fill(30);
    // A QPointer turns null if the row object is destroyed, so comparing with it later cannot
    // match a new row at the same address.
    QPointer<ListRow> row = list->rowAt(2);
    *list->rowParams<int>(2) = 222;
    // Writing to the parameter redraws nothing by itself; the list has to be reloaded.
    EXPECT_FALSE(stageShowsText("Row 222"));
    list->reload();
    EXPECT_TRUE(stageShowsText("Row 222"));
    EXPECT_FALSE(stageShowsText("Row 2"));
    EXPECT_EQ(list->rowAt(2), row.data()) << "a reload keeps the row objects";
    EXPECT_EQ(list->rowParams<double>(2), nullptr) << "parameters of another type are not handed out";
    EXPECT_EQ(list->rowParams<int>(31), nullptr);
}

TEST_F(KitListViewTest, deleteAllRowsEmptiesTheListAndNewRowsStartAtTheTop)
{
    fill(200);
    list->scrollToIndex(150, 0);
    // Lets a scroll of zero duration take effect before the rows are deleted.
    advance(0);
    list->deleteAllRows();
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_TRUE(list->drawnRows().empty());
    EXPECT_EQ(list->contentOffset(), QPointF(0, 0));
    // insertRow() returns the index of the new row, and the count begins at 1 again after the list
    // was emptied.
    EXPECT_EQ(list->insertRow(25, 7), 1);
    ASSERT_NE(list->rowAt(1), nullptr);
    EXPECT_TRUE(stageShowsText("Row 7"));
    tap(rowCentre(1));
    EXPECT_EQ(touches.back(), std::make_pair(RowPhase::Tap, 1));
}

TEST_F(KitListViewTest, listDestroyedByItsOwnRowTouchIsLeftAlone)
{
    fill(10);
    QPointer<ListView> guard(list);
    // The handler asks for the list's deletion while the list is still delivering the touch, so it
    // uses deleteLater() and not delete.
    list->onRowTouch = [this](const RowTouchEvent &) { list->deleteLater(); };
    tap(rowCentre(1));
    // Deferred deletes are handled just when asked for by type here, since no event loop runs
    // between the test's lines.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    // Lets time pass for timers the list may have had, which must not reach the destroyed object.
    // From here on list dangles and must not be used.
    advance(500);
}

// Holds a 200 by 200 view at (50, 50) with a button at its top. The button covers x 90 to 210 and
// y 70 to 110 of the stage while the offset is zero.
class KitScrollViewTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        view = new ScrollView(200, 200, screen());
        view->setPos(50, 50);
        button = new Button(QStringLiteral("Inside"), 120, 40, {}, view->content());
        button->setPos(40, 20);
        button->onEvent = [this](const ButtonEvent &e) { phases.push_back(e.phase); };
        button->onRelease = [this](const ButtonEvent &) { ++releases; };
        // Makes the content 600 high. With the button alone it would end at 60, and a view of 200
        // would have nothing to scroll. The fill is transparent so the button stays visible.
        auto *tall = new plat::RectItem(0, 0, 200, 600, view->content());
        tall->setFill(QColor(Qt::transparent));
        // Measures the content after its children were added, so that the scroll range covers
        // them.
        view->remeasure();
    }
    ScrollView *view = nullptr;
    Button *button = nullptr;
    std::vector<Phase> phases;
    int releases = 0;
};

TEST_F(KitScrollViewTest, dragThatBeganOnAButtonIsTakenOverAndTheButtonStillWorksAfter)
{
    const QPointF at = centreOf(button);
    touchDown(at);
    // Six units are not yet a drag, so the button keeps the touch and the view stays still.
    touchMove(at + QPointF(0, -6));
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(view->contentOffset(), QPointF(0, 0));
    // At 30 the view takes the touch over: the button hears Cancelled, and later moves scroll from
    // this point, giving 80 - 30 = 50.
    touchMove(at + QPointF(0, -30));
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(phases.back(), Phase::Cancelled);
    touchMove(at + QPointF(0, -80));
    touchUp(at + QPointF(0, -80));
    EXPECT_DOUBLE_EQ(view->contentOffset().y(), -50) << "the view follows from where it took over";
    EXPECT_EQ(releases, 0);

    // Brings the button back to its first place, so the tap shows that a plain touch reaches it
    // again.
    view->setContentOffset({0, 0});
    phases.clear();
    tap(centreOf(button));
    EXPECT_EQ(releases, 1) << "the view let go of the touch when it ended";
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::Began, Phase::Ended}));
}

TEST_F(KitScrollViewTest, sidewaysDragOnAButtonOfAVerticalViewStaysWithTheButton)
{
    view->setScrollsHorizontally(false);
    const QPointF at = centreOf(button);
    touchDown(at);
    // The button reaches 60 to each side of its centre, so the finger is still over it after 40.
    // With sideways scrolling off, the view has no claim on this drag.
    touchMove(at + QPointF(40, 0));
    touchUp(at + QPointF(40, 0));
    EXPECT_EQ(phases.back(), Phase::Ended);
    EXPECT_EQ(view->contentOffset(), QPointF(0, 0));
}

TEST_F(KitScrollViewTest, remeasureAfterContentChangedKeepsTheOffsetWhereItCan)
{
    // Content of 600 in a view of 200 allows offsets down to -400, so -300 is kept as it is.
    view->setContentOffset({0, -300});
    auto *more = new plat::RectItem(0, 600, 200, 400, view->content());
    more->setFill(QColor(Qt::transparent));
    view->remeasure();
    EXPECT_DOUBLE_EQ(view->scrollSize().height(), 1000);
    EXPECT_DOUBLE_EQ(view->contentOffset().y(), -300);
    plat::destroyItem(more);
    // -400 is the very end of the 600 high content that is left once the extra item is gone, so
    // the remeasure below has no reason to move it.
    view->setContentOffset({0, -400});
    view->setBottomRoom(0);
    view->remeasure();
    EXPECT_DOUBLE_EQ(view->contentOffset().y(), -400);
    // An area of 300 in a view of 200 leaves 100 to scroll, which pulls the offset from -400 to
    // -100.
    view->setScrollSize(200, 300);
    EXPECT_DOUBLE_EQ(view->contentOffset().y(), -100) << "a smaller area pulls the content back";
    view->setBottomRoom(50);
    view->remeasure();
    // Remeasuring replaces the size set by hand: 600 of content and 50 of extra room make 650.
    EXPECT_DOUBLE_EQ(view->scrollSize().height(), 650);
}

TEST_F(KitScrollViewTest, timedScrollEasesToItsTargetAndATouchStopsIt)
{
    int done = 0;
    view->scrollToPosition({0, -300}, 400, [&] { ++done; });
    advance(100);
    const double early = view->contentOffset().y();
    // After a quarter of the time a steady scroll would stand at -75; one that starts slowly is
    // still nearer to 0.
    EXPECT_GT(early, -300 * 0.25) << "an ease-in-out scroll starts slowly";
    advance(300);
    EXPECT_DOUBLE_EQ(view->contentOffset().y(), -300);
    EXPECT_EQ(done, 1);

    view->scrollToPosition({0, 0}, 400, [&] { ++done; });
    advance(200);
    // A touch on an empty part of the view halts the scroll where it is. The callback of the
    // stopped scroll is not called, so done stays at 1.
    touchDown({150, 240});
    const double stopped = view->contentOffset().y();
    touchUp({150, 240});
    advance(1000);
    EXPECT_DOUBLE_EQ(view->contentOffset().y(), stopped);
    EXPECT_EQ(done, 1);
}

class KitControlsTest : public PlatformTest {};

TEST_F(KitControlsTest, shapeButtonShrinksALabelWiderThanItself)
{
    ButtonLook look;
    look.fontSize = 10;
    const QString longText = QStringLiteral("Restore Order Backup Now");
    // The natural width at size 10 comes from a throwaway item, because the width depends on the
    // fonts of the machine.
    const double labelWidth = plat::TextItem(longText, 10).width();
    auto *b = new Button(longText, 60, 20, look, screen());
    // The size shrinks in proportion and then by a further eighth: a label 120 wide on a button of
    // 60 would get 10 * 0.5 - 0.125 = 4.875.
    EXPECT_DOUBLE_EQ(b->labelItem()->fontSize(), 10 * (60 / labelWidth) - 0.125);
    EXPECT_LE(b->labelItem()->width(), 60);
    auto *fits = new Button(QStringLiteral("OK"), 60, 20, look, screen());
    EXPECT_DOUBLE_EQ(fits->labelItem()->fontSize(), 10);
}

TEST_F(KitControlsTest, buttonActsOnlyOnAReleaseOverItself)
{
    auto *b = new Button(QStringLiteral("Go"), 80, 30, {}, screen());
    b->setPos(100, 100);
    int released = 0;
    b->onRelease = [&](const ButtonEvent &e) {
        ++released;
        EXPECT_EQ(e.target, b);
    };
    touchDown({140, 115});
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(b->face()->fillColor(), Theme::facePressed());
    // The button covers x 100 to 180, so 300 is well outside. The release there ends the touch
    // without acting.
    touchMove({300, 115});
    EXPECT_FALSE(b->isPressed()) << "the look follows the finger";
    touchUp({300, 115});
    EXPECT_EQ(released, 0);
    tap({105, 125});
    EXPECT_EQ(released, 1);
    // One unit left of the button's edge, so the count must not change.
    tap({99, 125});
    EXPECT_EQ(released, 1);
}

TEST_F(KitControlsTest, stepperStepsAndReportsItsLimitsAtTheBounds)
{
    auto *s = new Stepper(9, 1, 10, screen());
    s->setPos(20, 20);
    std::vector<StepperPhase> log;
    s->onPress = [&](const StepperEvent &e) { log.push_back(e.phase); };
    // Points on the two halves of the stepper, given as its position plus an offset inside it.
    const QPointF minus(20 + 20, 34), plus(20 + 74, 34);
    tap(plus);
    // The value is already 10 after the first tap; this one leaves it there and reports MaxLimit
    // in place of Increment.
    tap(plus);
    EXPECT_EQ(s->value(), 10);
    tap(minus);
    EXPECT_EQ(s->value(), 9);
    EXPECT_EQ(log, (std::vector{StepperPhase::Increment, StepperPhase::MaxLimit, StepperPhase::Decrement}));
    // A value set from code is held within the bounds too: -5 becomes 1.
    s->setValue(-5);
    EXPECT_EQ(s->value(), 1);
    log.clear();
    tap(minus);
    EXPECT_EQ(log, std::vector{StepperPhase::MinLimit});
    EXPECT_EQ(s->value(), 1);
}

TEST_F(KitControlsTest, heldStepperRepeatsUntilItsBoundThenStops)
{
    auto *s = new Stepper(1, 1, 5, screen());
    std::vector<StepperPhase> log;
    s->onPress = [&](const StepperEvent &e) { log.push_back(e.phase); };
    touchDown({74, 14});
    // The first step comes with the touch down, before any repeat.
    EXPECT_EQ(s->value(), 2);
    advance(Stepper::kRepeatDelayMs - 1);
    EXPECT_EQ(s->value(), 2);
    advance(1);
    EXPECT_EQ(s->value(), 3);
    // Two repeats take the value from 3 to 5. The remaining intervals may add a single MaxLimit,
    // after which the repeating has to stop by itself.
    advance(Stepper::kRepeatIntervalMs * 10);
    touchUp({74, 14});
    EXPECT_EQ(s->value(), 5);
    EXPECT_EQ(log.back(), StepperPhase::MaxLimit);
    EXPECT_EQ(std::count(log.begin(), log.end(), StepperPhase::MaxLimit), 1);
    EXPECT_EQ(clock().activeTimers(), 0);
}

TEST_F(KitControlsTest, sliderPositionsMapOntoTheBoundsRoundingHalvesUp)
{
    struct Case {
        const char *edge;
        double min, max, value;
        int position;
    };
    // Value 3 in 1 to 20 lies at 2 / 19 = 10.5 percent and rounds to 11; in 1 to 100 it lies at
    // 2.02 and gives 2. Equal bounds have no range to divide by and give 0.
    for (const Case &c : {Case{"nearLowBound", 1, 100, 3, 2}, Case{"roundsUp", 1, 20, 3, 11},
                          Case{"atMax", 1, 20, 20, 100}, Case{"belowMin", 10, 20, 5, 0},
                          Case{"aboveMax", 10, 20, 25, 100}, Case{"equalBounds", 5, 5, 5, 0},
                          Case{"equalBoundsOtherValue", 5, 5, 9, 0}})
        EXPECT_EQ(Slider::positionFor(c.value, c.min, c.max), c.position) << c.edge;
    struct Back {
        const char *edge;
        double min, max;
        int position;
        double value;
    };
    // The way back: position 50 in 1 to 100 is 1 + 49.5 = 50.5, which rounds up to 51, while 49
    // gives 49.51 and so 50. A position past 100 is held at the upper bound.
    for (const Back &b : {Back{"zero", 1, 100, 0, 1}, Back{"one", 1, 100, 1, 2}, Back{"below half", 1, 100, 49, 50},
                          Back{"half rounds up", 1, 100, 50, 51}, Back{"full", 1, 100, 100, 100},
                          Back{"full of twenty", 1, 20, 100, 20}, Back{"equal bounds", 7, 7, 60, 7},
                          Back{"position past 100", 0, 10, 150, 10}})
        EXPECT_EQ(Slider::valueAt(b.position, b.min, b.max), b.value) << b.edge;
}

TEST_F(KitControlsTest, sliderFollowsTheTouchOnEveryPhaseWithinItsEnds)
{
    auto *s = new Slider(200, 50, screen());
    s->setPos(60, 100);
    std::vector<std::pair<Phase, int>> log;
    s->onChange = [&](const SliderEvent &e) { log.emplace_back(e.phase, e.value); };
    // Twelve units in from the left still means 0, and the middle at 100 means 50. The touch stays
    // with the slider when it leaves it, so x 400 gives 100 and x -50 gives 0.
    touchDown({60 + 12, 115});
    touchMove({60 + 100, 115});
    touchMove({400, 115});
    touchUp({-50, 115});
    const std::vector<std::pair<Phase, int>> expected{
        {Phase::Began, 0}, {Phase::Moved, 50}, {Phase::Moved, 100}, {Phase::Ended, 0}};
    EXPECT_EQ(log, expected);
    s->setValue(300);
    EXPECT_EQ(s->value(), 100);
}

TEST_F(KitControlsTest, segmentedControlReportsTheTouchedSegmentAtTheStart)
{
    auto *seg = new SegmentedControl({"TOP", "BOTTOM", "LEFT", "RIGHT"}, 60, 4, screen());
    seg->setPos(10, 10);
    std::vector<std::pair<int, QString>> log;
    seg->onPress = [&](const SegmentEvent &e) { log.emplace_back(e.segmentNumber, e.segmentLabel); };
    // Segments are 60 wide, so 150 lies in the third, from 120 to 180. The choice is made on the
    // touch down, before the finger lifts.
    touchDown({10 + 150, 20});
    EXPECT_EQ(seg->selectedSegment(), 3);
    touchUp({10 + 150, 20});
    tap({10 + 239, 20});
    // Touching the segment that is already selected reports it once more.
    tap({10 + 239, 20});
    const std::vector<std::pair<int, QString>> expected{{3, "LEFT"}, {4, "RIGHT"}, {4, "RIGHT"}};
    EXPECT_EQ(log, expected);
    // Zero stands for no selection. The 5 set below is beyond the four segments and must not
    // select anything.
    seg->setSelectedSegment(0);
    EXPECT_EQ(seg->selectedSegment(), 0);
    seg->setSelectedSegment(5);
    EXPECT_EQ(seg->selectedSegment(), 0);
}

TEST_F(KitControlsTest, switchFlipsWithASlideOnAReleaseOverIt)
{
    auto *sw = new OnOffSwitch(false, screen());
    sw->setPos(100, 100);
    std::vector<bool> log;
    sw->onRelease = [&](const SwitchEvent &e) { log.push_back(e.isOn); };
    tap({125, 115});
    // The state changes at the release, ahead of the slide, which only alters the look.
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(log, std::vector<bool>{true});
    // Half the slide shows a track between its two colours; the second half must bring both track
    // and knob to their final place.
    advance(OnOffSwitch::kSlideMs / 2);
    const QImage mid = renderStage(QSize(320, 480));
    advance(OnOffSwitch::kSlideMs / 2);
    const QImage end = renderStage(QSize(320, 480));
    EXPECT_FALSE(near(colourAtContent(mid, {100 + 8, 100 + 15}), Theme::on(), 20)) << "half way the track is still changing";
    EXPECT_TRUE(near(colourAtContent(end, {100 + 5, 100 + 15}), Theme::on(), 20)) << "the track is on";
    EXPECT_TRUE(near(colourAtContent(end, {100 + 36, 100 + 15}), Theme::knob(), 20)) << "the knob is on the right";

    touchDown({125, 115});
    touchUp({125, 200});
    EXPECT_TRUE(sw->isOn()) << "a release beside the switch leaves it";
    // The animated change to off is still running when the state is set to on without a slide. If
    // that slide were not stopped, it would leave the track looking off.
    sw->setState(false, Animate::Yes);
    sw->setState(true);
    advance(1000);
    EXPECT_TRUE(near(colourAtContent(renderStage(QSize(320, 480)), {105, 115}), Theme::on(), 20))
        << "a later state wins over a running slide";
    // One entry, from the tap: setState() does not call onRelease.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(KitScrollViewTest, sidewaysSwipeOnAListInsideASidewaysViewScrollsTheOuterView)
{
    // Tickets stand on a grid that scrolls sideways; their item lists scroll up and down.
    view->setScrollsVertically(false);
    // Wider than the view but no higher, while the list's 30 rows make 600 in a height of 150.
    // Either one can scroll, along its own axis.
    view->setScrollSize(800, 200);
    auto *list = new ListView(100, 150, view->content());
    list->setPos(0, 20);
    for (int i = 0; i < 30; ++i)
        list->insertRow(20);
    int rowTouches = 0;
    list->onRowTouch = [&](const RowTouchEvent &) { ++rowTouches; };
    const QPointF at = centreOf(list->rowAt(2)->bg());
    // The swipe is 120 sideways and 3 down. The outer view must take it from the list without the
    // row under the finger reporting a touch.
    drag(at, at + QPointF(-120, 3), 12);
    EXPECT_LT(view->contentOffset().x(), -90);
    EXPECT_EQ(list->contentOffset(), QPointF(0, 0));
    EXPECT_EQ(rowTouches, 0);
    view->setContentOffset({0, 0});
    drag(centreOf(list->rowAt(3)->bg()), centreOf(list->rowAt(3)->bg()) + QPointF(0, -60), 12);
    EXPECT_LT(list->contentOffset().y(), -40) << "a drag along the list still scrolls the list";
}

class KitGalleryTest : public PlatformTest {};

TEST_F(KitGalleryTest, everyControlIsLegibleOnTheDarkTheme)
{
    plat::Group *s = screen();
    // Added first so that it lies beneath everything else on the page.
    auto *ground = new plat::RectItem(0, 0, 320, 480, s);
    ground->setFill(Theme::background());
    auto caption = [&](const QString &text, double x, double y) {
        auto *t = new plat::TextItem(text, 9, s);
        t->setColor(plat::rgbF(0.75, 0.75, 0.78));
        placeAnchored(t, {x, y}, {0, 0.5});
        return t;
    };
    auto *title = new plat::TextItem(QStringLiteral("Touch controls"), 14, s);
    title->setBold(true);
    title->setColor(Theme::text());
    title->setPos(12, 8);

    caption(QStringLiteral("Push buttons"), 12, 42);
    auto *push = new Button(QStringLiteral("Save"), 80, 30, {}, s);
    push->setPos(12, 52);
    auto *held = new Button(QStringLiteral("Pressed"), 80, 30, {}, s);
    held->setPos(100, 52);
    ButtonLook shape;
    shape.fill = plat::rgbF(0.8, 0.8, 0.8);
    shape.fillOver = plat::rgbF(0.5, 0.5, 0.5);
    shape.stroke = plat::rgbF(0, 0, 1);
    shape.cornerRadius = 3;
    shape.label = plat::rgbF(0, 0, 0);
    shape.bold = true;
    shape.fontSize = 10;
    // This label is there to be shrunk to the button's 104 units; its width is checked at the end.
    auto *squeezed = new Button(QStringLiteral("Restore Order Backup"), 104, 30, shape, s);
    squeezed->setPos(196, 52);

    caption(QStringLiteral("Stepper"), 12, 100);
    auto *stepper = new Stepper(7, 1, 10, s);
    stepper->setPos(12, 110);
    auto *stepValue = new plat::TextItem(QStringLiteral("7"), 9, s);
    stepValue->setColor(Theme::text());
    placeAnchored(stepValue, {stepper->x() + stepper->width() + 10, 110 + Stepper::kHeight / 2}, {0, 0.5});
    auto *atMax = new Stepper(10, 1, 10, s);
    atMax->setPos(150, 110);

    caption(QStringLiteral("Segmented control"), 12, 156);
    auto *segments = new SegmentedControl({"TOP", "BOTTOM", "LEFT", "RIGHT"}, 74, 4, s);
    segments->setPos(12, 166);

    caption(QStringLiteral("Slider"), 12, 212);
    auto *slider = new Slider(200, 40, s);
    slider->setPos(12, 220);
    auto *sliderValue = new plat::TextItem(QStringLiteral("40"), 9, s);
    sliderValue->setColor(Theme::text());
    placeAnchored(sliderValue, {212 + 10, 235}, {0, 0.5});

    caption(QStringLiteral("Switches"), 12, 266);
    auto *on = new OnOffSwitch(true, s);
    on->setPos(12, 276);
    auto *off = new OnOffSwitch(false, s);
    off->setPos(80, 276);

    caption(QStringLiteral("List view"), 12, 324);
    auto *list = new ListView(296, 140, s);
    list->setPos(12, 334);
    list->onRowRender = [](const RowRenderEvent &e) {
        auto *t = new plat::TextItem(QStringLiteral("2  Chicken burger %1").arg(e.index), 9, e.row);
        t->setColor(Theme::text());
        placeAnchored(t, {8, e.row->rowHeight() / 2}, {0, 0.5});
    };
    // Two row heights, to show that the renderer centres its text by rowHeight(). Forty rows are
    // more than the list can show.
    for (int i = 1; i <= 40; ++i)
        list->insertRow(i % 3 == 0 ? 34 : 24);
    list->setContentOffset({0, -10});

    // Hold one button and one row down for the picture.
    touchDown(centreOf(held));
    // A touch holds one item at a time, so the pressed button and the pressed row are rendered
    // separately and joined afterwards.
    const QImage pressedButton = renderStage(QSize(640, 960));
    // Lets go far below the button, so it is not activated.
    touchUp(centreOf(held) + QPointF(0, 200));
    touchDown(centreOf(list->rowAt(3)->bg()));
    advance(250);
    QImage img = renderStage(QSize(640, 960));
    touchUp(centreOf(list->rowAt(3)->bg()));
    {
        // The pressed button, taken while it was held, goes into the picture.
        QPainter p(&img);
        // The picture has two pixels for each unit of the 320 by 480 page, so the button's
        // rectangle is doubled before it is copied across.
        const QRect r(100 * 2, 52 * 2, 80 * 2, 30 * 2);
        p.drawImage(r, pressedButton, r);
    }
    const QString path = saveScreen(img, QStringLiteral("kit-gallery"));
    // Adds the path of the saved picture to the message of any check that fails below.
    SCOPED_TRACE(path.toStdString());

    EXPECT_TRUE(near(colourAtContent(img, {16, 291}), Theme::on(), 20)) << "the on switch is green";
    EXPECT_TRUE(near(colourAtContent(img, {126, 291}), Theme::track(), 20)) << "the off switch is grey";
    // Segments are 74 wide and start at x 12, so x 240 is six units into the fourth, clear of its
    // label.
    EXPECT_TRUE(near(colourAtContent(img, {12 + 3 * 74 + 6, 170}), Theme::accent(), 20)) << "RIGHT is selected";
    EXPECT_TRUE(near(colourAtContent(img, {20, 56}), Theme::face(), 12));
    EXPECT_TRUE(near(colourAtContent(img, {104, 56}), Theme::facePressed(), 12));
    // The slider stands at 40 and begins at x 12, so x 30 lies in the filled part and x 190 beyond
    // the knob.
    EXPECT_TRUE(near(colourAtContent(img, {30, 235}), Theme::accent(), 20)) << "the filled part of the slider";
    EXPECT_TRUE(near(colourAtContent(img, {190, 235}), Theme::track(), 20)) << "the rest of the track";
    // Read from the row itself, because the list is scrolled by 10 and the row does not stand at
    // its unscrolled place.
    const double rowTop = list->rowAt(3)->scenePos().y();
    EXPECT_TRUE(near(colourAtContent(img, {300, rowTop + 3}), Theme::rowPressed(), 12));
    EXPECT_LE(squeezed->labelItem()->width(), 104);
    for (const char *text : {"Save", "Pressed", "Restore Order Backup", "TOP", "RIGHT", "2  Chicken burger 1"})
        EXPECT_TRUE(stageShowsText(QString::fromUtf8(text))) << text;
}
