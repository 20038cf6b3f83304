/*
 * Moves the position, opacity, scale, size and fill of graphics items from their present values to
 * given ones. An animation enters the shared state in to, waits out its delay on a clock timer,
 * starts in begin, is updated by one frame timer shared by the moving animations, and ends in
 * finish through a timer of its own. The item pointer is raw, so begin, onFrame and finish ask the
 * target whether it is alive before they touch it. Single animations are removed through drop,
 * which keeps the count of moving ones right and stops the frame timer once it reaches zero.
 */
#include "platform/anim.h"

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/errors.h"

#include <QGraphicsObject>
#include <QPointer>

#include <map>
#include <memory>
#include <vector>

namespace plat {

double ease(Easing e, double t)
{
    t = qBound(0.0, t, 1.0);
    switch (e) {
    case Easing::Linear:
        return t;
    case Easing::InQuad:
        return t * t;
    case Easing::OutQuad:
        return 1 - (1 - t) * (1 - t);
    // The two halves meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    case Easing::InOutQuad:
        return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

namespace anim {

namespace {

// Watches an item without owning it: a QPointer for graphics objects, the
// lifetime token for the other display objects.
struct Target {
    QGraphicsItem *item = nullptr;
    QPointer<QGraphicsObject> object;
    std::weak_ptr<const void> token;
    bool isObject = false;

    bool alive() const { return isObject ? !object.isNull() : !token.expired(); }
};

struct Anim {
    Target target;
    AnimProps to;
    AnimProps from;
    AnimOptions options;
    qint64 startedAt = -1; // -1 while the delay runs
    TimerId timer = 0;     // the delay, then the end
};

// The running animations. Only the clock's timers own this state (their
// callbacks hold it), so a replaced clock takes every animation with it and
// the next animation starts from nothing.
struct State {
    std::map<AnimId, Anim> anims;
    TimerId frame = 0;
    int moving = 0; // animations past their delay
};

// Weak, so the state goes away with the last timer callback that holds it. Code that cancels
// timers must keep its own locked pointer meanwhile, since a cancel can release the last other
// reference.
std::weak_ptr<State> g_state;
AnimId g_nextId = 1;

std::shared_ptr<State> currentState()
{
    return g_state.lock();
}

std::shared_ptr<State> ensureState()
{
    auto s = g_state.lock();
    if (!s) {
        s = std::make_shared<State>();
        g_state = s;
    }
    return s;
}

RectItem *asRect(QGraphicsItem *item)
{
    return dynamic_cast<RectItem *>(item);
}

ImageItem *asImage(QGraphicsItem *item)
{
    return dynamic_cast<ImageItem *>(item);
}

QSizeF sizeOf(QGraphicsItem *item)
{
    if (RectItem *r = asRect(item))
        return r->rect().size();
    if (ImageItem *i = asImage(item))
        return i->boundingRect().size();
    return {};
}

// Records the present values as the start. A fill is read from rectangles only, which is enough
// because to() drops a wanted fill for other items.
void readFrom(Anim &a)
{
    QGraphicsItem *item = a.target.item;
    const QSizeF size = sizeOf(item);
    a.from.x = item->x();
    a.from.y = item->y();
    a.from.alpha = item->opacity();
    a.from.scale = item->scale();
    a.from.width = size.width();
    a.from.height = size.height();
    if (RectItem *r = asRect(item))
        a.from.fill = r->fillColor();
}

double mix(double from, double to, double f)
{
    return from + (to - from) * f;
}

QColor mixColour(const QColor &from, const QColor &to, double f)
{
    return QColor::fromRgbF(float(mix(from.redF(), to.redF(), f)), float(mix(from.greenF(), to.greenF(), f)),
                            float(mix(from.blueF(), to.blueF(), f)), float(mix(from.alphaF(), to.alphaF(), f)));
}

// Sets the wanted properties to their values at the given fraction of the time. With InQuad, x
// going from 100 to 300 and a fraction of 0.25, f is 0.0625 and x becomes 112.5.
void apply(const Anim &a, double fraction)
{
    QGraphicsItem *item = a.target.item;
    const double f = fraction >= 1 ? 1.0 : ease(a.options.easing, fraction);
    const AnimProps &to = a.to;
    const AnimProps &from = a.from;
    // An axis that is not animated is given the item's current coordinate, so separate animations
    // can move x and y of one item. Width and height below work the same way.
    if (to.x || to.y)
        item->setPos(to.x ? mix(*from.x, *to.x, f) : item->x(), to.y ? mix(*from.y, *to.y, f) : item->y());
    if (to.alpha)
        item->setOpacity(mix(*from.alpha, *to.alpha, f));
    if (to.scale)
        item->setScale(mix(*from.scale, *to.scale, f));
    if (to.width || to.height) {
        const double w = to.width ? mix(*from.width, *to.width, f) : sizeOf(item).width();
        const double h = to.height ? mix(*from.height, *to.height, f) : sizeOf(item).height();
        if (RectItem *r = asRect(item))
            r->setRect(QRectF(r->rect().topLeft(), QSizeF(qMax(0.0, w), qMax(0.0, h))));
        else if (ImageItem *i = asImage(item))
            i->setSize(qMax(0.0, w), qMax(0.0, h));
    }
    if (to.fill)
        if (RectItem *r = asRect(item))
            r->setFill(mixColour(*from.fill, *to.fill, f));
}

void stopFrameIfIdle(State &s)
{
    if (s.moving == 0 && s.frame) {
        clock().cancel(s.frame);
        s.frame = 0;
    }
}

// Removes an animation without running its onComplete.
void drop(State &s, std::map<AnimId, Anim>::iterator it)
{
    if (it->second.timer)
        clock().cancel(it->second.timer);
    // A start time of 0 or more marks an animation that begin has counted in moving. One still in
    // its delay was not counted and must not be subtracted.
    if (it->second.startedAt >= 0)
        --s.moving;
    s.anims.erase(it);
    stopFrameIfIdle(s);
}

void onFrame(const std::shared_ptr<State> &s)
{
    const qint64 now = clock().msSinceStart();
    // The ids are collected first because drop erases from the map, which would invalidate the
    // iterator of a loop running over it. Each id is then looked up afresh.
    std::vector<AnimId> ids;
    ids.reserve(s->anims.size());
    for (const auto &[id, a] : s->anims)
        if (a.startedAt >= 0)
            ids.push_back(id);
    for (AnimId id : ids) {
        auto it = s->anims.find(id);
        if (it == s->anims.end())
            continue;
        if (!it->second.target.alive()) {
            drop(*s, it);
            continue;
        }
        const Anim &a = it->second;
        // A 200 ms animation that started together with the frame timer gets fractions 0.165, 0.33
        // and so on up to 0.99 at 198 ms. The last step to 1 is left to finish.
        apply(a, double(now - a.startedAt) / qMax(1, a.options.time));
    }
}

void finish(const std::shared_ptr<State> &s, AnimId id)
{
    auto it = s->anims.find(id);
    if (it == s->anims.end())
        return;
    it->second.timer = 0; // it has fired
    if (!it->second.target.alive()) {
        drop(*s, it);
        return;
    }
    apply(it->second, 1.0);
    // The callback is moved out and the animation dropped before the call, so onComplete finds
    // this id no longer running and may start or cancel animations without disturbing an entry in
    // use here.
    std::function<void()> done = std::move(it->second.options.onComplete);
    drop(*s, it);
    if (done)
        done();
}

void begin(const std::shared_ptr<State> &s, AnimId id)
{
    auto it = s->anims.find(id);
    if (it == s->anims.end())
        return;
    Anim &a = it->second;
    a.timer = 0;
    if (!a.target.alive()) {
        drop(*s, it);
        return;
    }
    // Read only now, after the delay, so that changes made to the item in the meantime count as
    // its starting point.
    readFrom(a);
    a.startedAt = clock().msSinceStart();
    ++s->moving;
    if (a.options.time <= 0)
        apply(a, 1.0);
    else if (!s->frame)
        s->frame = clock().onFrame([s] { onFrame(s); });
    // Armed even when the time is 0 and the values are already set: onComplete then runs from the
    // clock, after to() has returned the id, and not inside the call.
    a.timer = clock().once(qMax(0, a.options.time), [s, id](TimerId) { finish(s, id); });
}

} // namespace

AnimId to(QGraphicsItem *item, const AnimProps &props, const AnimOptions &options)
{
    PLV_VERIFY(item, return 0);
    Target target;
    target.item = item;
    // Graphics objects are watched through a QPointer; other display objects have no QObject to
    // watch and supply a lifetime token instead.
    if (QGraphicsObject *o = item->toGraphicsObject()) {
        target.isObject = true;
        target.object = o;
    } else if (auto *d = dynamic_cast<TouchDispatch *>(item)) {
        target.token = d->lifetime();
    } else {
        warn(QStringLiteral("WARNING: cannot animate an item that is no display object"));
        return 0;
    }
    AnimProps wanted = props;
    if ((wanted.width || wanted.height) && !asRect(item) && !asImage(item)) {
        warn(QStringLiteral("WARNING: only rectangles and images animate their size"));
        wanted.width.reset();
        wanted.height.reset();
    }
    if (wanted.fill && !asRect(item)) {
        warn(QStringLiteral("WARNING: only rectangles animate their fill"));
        wanted.fill.reset();
    }
    // Until a timer's callback holds the state, this local pointer is its only owner if it was
    // just created.
    auto s = ensureState();
    const AnimId id = g_nextId++;
    // Entered before begin runs, because begin finds the animation by its id.
    Anim &a = s->anims[id];
    a.target = target;
    a.to = wanted;
    a.options = options;
    if (options.delay > 0)
        a.timer = clock().once(options.delay, [s, id](TimerId) { begin(s, id); });
    else
        begin(s, id);
    return id;
}

void cancel(AnimId id)
{
    auto s = currentState();
    if (!s)
        return;
    auto it = s->anims.find(id);
    if (it != s->anims.end())
        drop(*s, it);
}

void cancelAll()
{
    auto s = currentState();
    if (!s)
        return;
    // Cancels the delay and end timers in one sweep; the frame timer goes in stopFrameIfIdle,
    // which needs moving set to 0 first. The local pointer keeps the state alive as the callbacks
    // are released.
    for (auto &[id, a] : s->anims)
        if (a.timer)
            clock().cancel(a.timer);
    s->anims.clear();
    s->moving = 0;
    stopFrameIfIdle(*s);
}

bool isRunning(AnimId id)
{
    auto s = currentState();
    // True from the call of to() on, the delay included, until the entry is erased.
    return s && s->anims.count(id) != 0;
}

int running()
{
    auto s = currentState();
    return s ? int(s->anims.size()) : 0;
}

} // namespace anim
} // namespace plat
