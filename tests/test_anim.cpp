/*
 * Starts animations through plat::anim::to() and then steps a test clock with advance(), reading
 * the item's properties, a completion counter and anim::running() between the steps. Nothing waits
 * for real time, so a check can stand one millisecond before the end of an animation. The tests
 * cover the course of the values, delays, cancelling, refusal, and targets or clocks that go away
 * in mid-flight. Items are raw pointers owned by the stage's screen layer or by a parent item.
 */
#include "platform/anim.h"
#include "platform/display.h"
#include "platform/errors.h"
#include "platform/stage.h"
#include "support/fixture.h"

#include <QGraphicsScene>

using namespace plvtest;

class AnimTest : public PlatformTest {
protected:
    // Each call makes another group. The screen layer is its parent and owns it, so a test need
    // not delete it.
    plat::Group *group() { return new plat::Group(plat::stage().screenLayer()); }
};

TEST_F(AnimTest, inOutMoveFollowsTheCurveAndEndsExactlyOnTimeWithOneCompletion)
{
    plat::Group *g = group();
    int completed = 0;
    plat::AnimProps to;
    to.x = 100;
    plat::AnimOptions opt;
    opt.time = 400;
    opt.easing = plat::Easing::InOutQuad;
    opt.onComplete = [&] { ++completed; };
    plat::anim::to(g, to, opt);

    // Values move on frames (every 33 ms), so each check allows one frame.
    advance(100);
    // A frame at 99 ms gives 2 * 0.2475 * 0.2475 * 100, about 12.25, so the tolerance of 1.0
    // covers the missing millisecond.
    EXPECT_NEAR(g->x(), 100 * plat::ease(plat::Easing::InOutQuad, 0.25), 1.0); // 12.5; linear would be 25
    advance(100);
    // The curve is steepest in the middle, where a late frame costs the most; hence the wider
    // tolerance.
    EXPECT_NEAR(g->x(), 50, 1.5);
    advance(199);
    EXPECT_LT(g->x(), 100);
    EXPECT_EQ(completed, 0);
    // This reaches exactly 400 ms, which is no multiple of 33 (396, then 429). The end must
    // therefore come on time and not wait for the next regular frame.
    advance(1);
    EXPECT_EQ(g->x(), 100);
    EXPECT_EQ(completed, 1);
    advance(1000);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(plat::anim::running(), 0);
    EXPECT_EQ(clock().activeTimers(), 0) << "the frame event stops when nothing moves";
}

TEST_F(AnimTest, cancelledAnimationStopsWhereItIsAndNeverCompletes)
{
    plat::Group *g = group();
    bool completed = false;
    plat::AnimProps to;
    to.y = 300;
    to.alpha = 0;
    plat::AnimOptions opt;
    opt.time = 400;
    opt.onComplete = [&] { completed = true; };
    const plat::AnimId id = plat::anim::to(g, to, opt);
    advance(200);
    plat::anim::cancel(id);
    // Read after the cancel, so the exact comparisons below catch even one further frame.
    const double y = g->y(), alpha = g->opacity();
    EXPECT_GT(y, 100);
    EXPECT_LT(y, 200);
    advance(1000);
    EXPECT_EQ(g->y(), y);
    EXPECT_EQ(g->opacity(), alpha);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(plat::anim::isRunning(id));
    plat::anim::cancel(id); // a second cancel is harmless
}

TEST_F(AnimTest, cancelAllStopsEveryAnimationOfEveryItem)
{
    int completed = 0;
    plat::AnimOptions opt;
    opt.time = 300;
    opt.onComplete = [&] { ++completed; };
    plat::AnimProps to;
    to.x = 50;
    for (int i = 0; i < 3; ++i)
        plat::anim::to(group(), to, opt);
    // The same options are reused, now with a delay; the three animations above keep their
    // immediate start.
    opt.delay = 500; // one still waiting for its start
    plat::anim::to(group(), to, opt);
    advance(100);
    // Three are moving and one is still in its delay at 100 ms: running() counts a waiting
    // animation too.
    EXPECT_EQ(plat::anim::running(), 4);
    plat::anim::cancelAll();
    EXPECT_EQ(plat::anim::running(), 0);
    // Long enough to pass 500 + 300 = 800 ms, when the delayed animation would have completed.
    advance(2000);
    EXPECT_EQ(completed, 0);
}

TEST_F(AnimTest, everyPropertyOfARectangleLandsOnItsTarget)
{
    auto *r = new plat::RectItem(0, 0, 10, 20, plat::stage().screenLayer());
    r->setFill(plat::rgbF(0, 0, 0));
    plat::AnimProps to;
    to.x = 40;
    to.y = -20;
    to.alpha = 0.5;
    to.scale = 2;
    to.width = 110;
    to.height = 220;
    to.fill = plat::rgbF(1, 0.5, 0);
    plat::AnimOptions opt;
    opt.time = 330; // ten frames
    plat::anim::to(r, to, opt);
    // Five whole frames of 33 ms, so a frame falls exactly on the halfway point: the width is 10 +
    // (110 - 10) / 2 = 60.
    advance(165);
    EXPECT_NEAR(r->rect().width(), 60, 0.5);
    EXPECT_NEAR(r->fillColor().redF(), 0.5, 0.01);
    advance(165);
    EXPECT_EQ(r->pos(), QPointF(40, -20));
    EXPECT_DOUBLE_EQ(r->opacity(), 0.5);
    EXPECT_DOUBLE_EQ(r->scale(), 2);
    EXPECT_EQ(r->rect(), QRectF(0, 0, 110, 220));
    EXPECT_EQ(r->fillColor(), plat::rgbF(1, 0.5, 0));
}

TEST_F(AnimTest, delayedStartTakesTheValuesOfItsStartAndZeroTimeJumps)
{
    plat::Group *g = group();
    int completed = 0;
    plat::AnimProps to;
    to.x = 100;
    plat::AnimOptions opt;
    opt.time = 100;
    opt.delay = 100;
    opt.onComplete = [&] { ++completed; };
    plat::anim::to(g, to, opt);
    advance(50);
    EXPECT_EQ(g->x(), 0);
    g->setX(80); // moved by someone else before the animation starts
    // The clock is now at 166 ms, two frames after the start at 100 ms. Starting from 80 gives 80
    // + 20 * 0.66 = 93.2; a start value taken at the call would have given 66.
    advance(50 + 66);
    EXPECT_NEAR(g->x(), 80 + 20 * 0.66, 0.5);
    advance(34);
    EXPECT_EQ(g->x(), 100);
    EXPECT_EQ(completed, 1);

    opt.delay = 0;
    opt.time = 0;
    to.x = 5;
    plat::anim::to(g, to, opt);
    EXPECT_EQ(g->x(), 5) << "no time: the value is there at once";
    EXPECT_EQ(completed, 1) << "completion comes from the clock, not from inside the call";
    // No time passes, but work that is already due runs, and this delivers the completion.
    advance(0);
    EXPECT_EQ(completed, 2);
}

TEST_F(AnimTest, destroyedTargetsEndTheirAnimationsSilently)
{
    // A rectangle is no QObject; a group is. Both may go while they move.
    auto *rect = new plat::RectItem(0, 0, 10, 10, plat::stage().screenLayer());
    plat::Group *g = group();
    auto *child = new plat::RectItem(0, 0, 5, 5, g); // goes with its parent
    int completed = 0;
    plat::AnimOptions opt;
    opt.time = 400;
    opt.onComplete = [&] { ++completed; };
    plat::AnimProps to;
    to.x = 100;
    to.fill = plat::rgbF(1, 0, 0);
    plat::anim::to(rect, to, opt);
    plat::anim::to(child, to, opt);
    // The fill was meant for the two rectangles; the group is animated in x alone.
    to.fill.reset();
    plat::anim::to(g, to, opt);
    // A second animation on rect, due at 300 ms. The rectangle goes at 100 ms, so this one ends
    // while waiting and the first one while moving.
    opt.delay = 300;
    plat::anim::to(rect, to, opt); // destroyed before it starts
    advance(100);
    plat::destroyItem(rect);
    plat::destroyItem(g);
    advance(1000);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(plat::anim::running(), 0);
}

TEST_F(AnimTest, itemsThatAreNoDisplayObjectsAreRefused)
{
    QString warned;
    // The sink holds a reference to the local string, so it must be taken out again before the
    // test returns.
    plat::setWarningSink([&](const QString &w) { warned = w; });
    auto *line = new plat::LineItem({0, 0}, {10, 10}, Qt::white, 1, plat::stage().screenLayer());
    plat::AnimProps to;
    to.x = 10;
    // Zero is the id that stands for no animation started.
    EXPECT_EQ(plat::anim::to(line, to), 0u);
    EXPECT_FALSE(warned.isEmpty());
    plat::setWarningSink(nullptr);
}

TEST_F(AnimTest, completionMayStartTheNextAnimation)
{
    plat::Group *g = group();
    plat::AnimProps right;
    right.x = 100;
    plat::AnimOptions opt;
    opt.time = 100;
    // The group pointer is captured by value because the callback runs later, from the clock.
    opt.onComplete = [g] {
        plat::AnimProps down;
        down.y = 100;
        plat::AnimOptions next;
        next.time = 100;
        plat::anim::to(g, down, next);
    };
    plat::anim::to(g, right, opt);
    // One step covers both animations, 100 + 100 ms. The second must count from the moment the
    // first completed, not from the end of this step, or it would still be running.
    advance(200);
    EXPECT_EQ(g->pos(), QPointF(100, 100));
    EXPECT_EQ(plat::anim::running(), 0);
}

TEST_F(AnimTest, aReplacedClockTakesItsAnimationsWithIt)
{
    plat::Group *g = group();
    plat::AnimProps to;
    to.x = 100;
    plat::anim::to(g, to);
    EXPECT_EQ(plat::anim::running(), 1);
    auto fresh = std::make_unique<plat::VirtualClock>();
    // Taken before the move, since setClock() receives the ownership and the test still has to
    // advance this clock.
    plat::VirtualClock *c = fresh.get();
    plat::setClock(std::move(fresh));
    EXPECT_EQ(plat::anim::running(), 0);
    c->advance(1000);
    EXPECT_EQ(g->x(), 0);
}
