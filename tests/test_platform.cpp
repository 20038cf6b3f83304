/*
 * Exercises the platform layer from outside: the clock, coroutine tasks, the drawing stage with
 * its scenes, and the file functions. Time moves only as a test calls advance(), which runs the
 * timers that fall due on the way, so waits of seconds cost next to nothing. Tasks sleep on that
 * same clock, and timed scene changes finish on it too. Display tests build items on the stage,
 * render it to an image and read back colours, or compare sizes with Qt's own font metrics. File
 * tests hold queued writes back or make them fail, then compare what the file functions answer
 * with what is really on disk.
 */
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "platform/task.h"
#include "support/fixture.h"
#include "support/heldWrites.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QGraphicsScene>


using namespace plvtest;

class ClockTest : public PlatformTest {};

TEST_F(ClockTest, threeRepeatingTimersOverTenSecondsRunInTimeOrder)
{
    std::vector<std::pair<qint64, int>> fired;
    // The interval is captured by value because the loop variable is gone by the time a timer
    // runs; the list is shared by reference and outlives the calls to advance().
    for (int interval : {33, 100, 1000})
        clock().repeat(interval, [&, interval](plat::TimerId) { fired.emplace_back(clock().msSinceStart(), interval); });
    QElapsedTimer real;
    real.start();
    advance(10000);
    // Ten simulated seconds must pass in under two real ones, which shows that the clock jumps
    // from timer to timer and does not wait.
    EXPECT_LT(real.elapsed(), 2000);
    // 10000 / 33 is 303.03, so the last of the 303 calls comes at 9999 ms. The counts of 100 and
    // 10 below hold only if a timer due exactly at 10000 still runs within advance(10000).
    EXPECT_EQ(std::count_if(fired.begin(), fired.end(), [](auto &p) { return p.second == 33; }), 303);
    EXPECT_EQ(std::count_if(fired.begin(), fired.end(), [](auto &p) { return p.second == 100; }), 100);
    EXPECT_EQ(std::count_if(fired.begin(), fired.end(), [](auto &p) { return p.second == 1000; }), 10);
    // Only the times are compared. At 1000 ms the 100 and 1000 timers are due together, and either
    // may come first.
    EXPECT_TRUE(std::is_sorted(fired.begin(), fired.end(), [](auto &a, auto &b) { return a.first < b.first; }));
}

TEST_F(ClockTest, timerCancelledInsideItsOwnCallbackNeverFiresAgain)
{
    int count = 0;
    // The id handed to the callback is the timer's own, so it can be cancelled while it runs. The
    // clock must then not arm it again: ten periods pass below, yet the count stays at 1.
    clock().repeat(100, [&](plat::TimerId id) {
        ++count;
        clock().cancel(id);
    });
    advance(1000);
    EXPECT_EQ(count, 1);
}

TEST_F(ClockTest, timerArmedFromCallbackFiresOnTimeAndNamesItself)
{
    qint64 firedAt = -1;
    plat::TimerId inner = 0, seen = 0;
    // The inner timer counts from the moment the outer one fires, not from the end of the running
    // advance(): 50 + 30 = 80. So nothing may have happened by 79, and a single further
    // millisecond must set it off. A timer that fires once is no longer active afterwards.
    clock().once(50, [&](plat::TimerId) {
        inner = clock().once(30, [&](plat::TimerId id) {
            firedAt = clock().msSinceStart();
            seen = id;
        });
    });
    advance(79);
    EXPECT_EQ(firedAt, -1);
    advance(1);
    EXPECT_EQ(firedAt, 80);
    EXPECT_EQ(seen, inner);
    EXPECT_FALSE(clock().isActive(inner));
}

TEST_F(ClockTest, limitedIterationsAndEpochSeconds)
{
    int count = 0;
    // The last argument limits the number of runs: the timer fires at 10, 20 and 30 ms and then
    // stops, although 100 ms pass.
    clock().start(10, [&](plat::TimerId) { ++count; }, 3);
    advance(100);
    EXPECT_EQ(count, 3);
    // The epoch start belongs to the clock's zero, not to the moment of this call. The 100 ms
    // already gone count: after 1900 more the clock stands at 2000 ms, giving 1002; counted from
    // here it would be 1001. Part seconds are cut off, so 100 ms add nothing yet.
    clock().setEpochStart(1000);
    EXPECT_EQ(clock().epochSeconds(), 1000 + 100 / 1000);
    advance(1900);
    EXPECT_EQ(clock().epochSeconds(), 1002);
}

TEST_F(ClockTest, exceptionInTimerReachesListenerAndClockGoesOn)
{
    QString caught;
    plat::setUnhandledErrorListener([&](const QString &m, const QString &) { caught = m; });
    int after = 0;
    // The throwing timer is due before the counting one, so the second can only run if the clock
    // survives the exception and carries on with its queue.
    clock().once(10, [](plat::TimerId) { throw std::runtime_error("boom"); });
    clock().once(20, [&](plat::TimerId) { ++after; });
    advance(30);
    EXPECT_EQ(caught, "boom");
    EXPECT_EQ(after, 1);
    // The listener is held globally and refers to a local string, so it must be taken off before
    // the test returns.
    plat::setUnhandledErrorListener(nullptr);
}

class TaskTest : public PlatformTest {};

// Waits in two different ways: first for a timer, then for whoever calls resume(). The log is
// taken by reference, so it must outlive the task.
static plat::Task steps(std::vector<QString> &log)
{
    log.push_back("start");
    co_await plat::sleep(125);
    log.push_back("slept");
    // The arguments of the resume() that ends this wait arrive as the list. With none given,
    // value(0) yields an invalid QVariant and the entry is just "got ".
    QVariantList v = co_await plat::yield();
    log.push_back("got " + v.value(0).toString());
}

TEST_F(TaskTest, waitsOnTimerThenOnOutsideResumeAndEndsDead)
{
    std::vector<QString> log;
    // Calling the coroutine only creates it. Its body does not start before the first resume(),
    // which is why the log is still empty while the state is already Suspended.
    plat::Task t = steps(log);
    EXPECT_EQ(t.state(), plat::Task::State::Suspended);
    EXPECT_TRUE(log.empty());
    t.resume();
    EXPECT_EQ(log, (std::vector<QString>{"start"}));
    EXPECT_EQ(t.state(), plat::Task::State::Suspended);
    // One millisecond short of the 125 the task sleeps, so the next advance(1) pins the wake-up to
    // its exact time.
    advance(124);
    EXPECT_EQ(log.size(), 1u);
    advance(1);
    EXPECT_EQ(log.back(), "slept");
    // True means that the task accepted the resume. Its body runs on to the end inside this call,
    // so log and state can be checked at once; a dead task then answers false.
    EXPECT_TRUE(t.resume({QStringLiteral("reply")}));
    EXPECT_EQ(log.back(), "got reply");
    EXPECT_TRUE(t.isDead());
    EXPECT_FALSE(t.resume());
}

// The task is passed as a pointer because the handle does not exist yet when the coroutine is
// called.
static plat::Task observesItself(plat::Task *self, std::vector<plat::Task::State> &seen)
{
    seen.push_back(self->state());
    co_await plat::yield();
    seen.push_back(self->state());
}

TEST_F(TaskTest, reportsRunningWhileItsBodyRunsAndCannotResumeItself)
{
    std::vector<plat::Task::State> seen;
    plat::Task t;
    // Assigning to t while passing its address works because the body does not run until the first
    // resume(), when t already holds the task. Each of the two resumes records one state, before
    // and after the yield.
    t = observesItself(&t, seen);
    t.resume();
    t.resume();
    EXPECT_EQ(seen, (std::vector{plat::Task::State::Running, plat::Task::State::Running}));
}

static plat::Task throwsAfterWait()
{
    co_await plat::yield();
    throw std::runtime_error("task failed");
}

TEST_F(TaskTest, exceptionEndsTaskDeadAndReachesListener)
{
    QString caught;
    plat::setUnhandledErrorListener([&](const QString &m, const QString &) { caught = m; });
    plat::Task t = throwsAfterWait();
    t.resume();
    // The exception leaves the body but must not come out of resume(). It is kept as the task's
    // error text and also handed to the listener, and the task counts as dead.
    EXPECT_NO_THROW(t.resume());
    EXPECT_TRUE(t.isDead());
    EXPECT_EQ(t.error(), "task failed");
    EXPECT_EQ(caught, "task failed");
    plat::setUnhandledErrorListener(nullptr);
}

TEST_F(TaskTest, staleSleepWakeUpIsRefusedAfterAnOutsideResume)
{
    std::vector<QString> log;
    plat::Task t = steps(log);
    t.resume();
    t.resume(); // wakes it early from its sleep; it now waits in yield()
    EXPECT_EQ(log.back(), "slept");
    advance(200); // the sleep's timer must not resume the yield
    // The sleep's timer was due at 125, well within the 200. Had it resumed the yield, a third
    // entry would stand here and the task would have run to its end.
    EXPECT_EQ(log.size(), 2u);
    EXPECT_FALSE(t.isDead());
}

TEST_F(TaskTest, droppingTheLastCopyWhileSleepingIsSafe)
{
    std::vector<QString> log;
    {
        // This is the only handle, so leaving the block gives up the task while its timer is still
        // pending. The log lives outside the block so that a wrong wake-up would show as a second
        // entry.
        plat::Task t = steps(log);
        t.resume();
    }
    advance(200);
    EXPECT_EQ(log.size(), 1u);
}

class DisplayTest : public PlatformTest {};

TEST_F(DisplayTest, landscapeContentLetterboxedIntoFullHdWindow)
{
    plat::stage().setContentSize(480, 320);
    auto *r = new plat::RectItem(10, 10, 20, 20, plat::stage().screenLayer());
    r->setFill(plat::rgbF(1, 0, 0));
    const QImage img = renderStage(QSize(1920, 1080));
    // 1080 / 320 = 3.375 per unit; 480 units are 1620 px wide, centred.
    const double s = 1080.0 / 320.0;
    // The picture is 480 * 3.375 = 1620 px wide, which leaves 150 px on each side. The point (15,
    // 15) thus lands on pixel (200, 50) inside the square, and (5, 5) on (166, 16) before its
    // corner at (10, 10).
    const int left = int((1920 - 480 * s) / 2);
    EXPECT_EQ(img.pixelColor(left + int(15 * s), int(15 * s)), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(left + int(5 * s), int(5 * s)), QColor(0, 0, 0));
    EXPECT_EQ(colourAtContent(img, {12, 12}), QColor(255, 0, 0));
    plat::stage().setWindowSize(QSize(1920, 1080));
    // The visible area includes the side bars. At 3.375 px per unit the window is about 569 units
    // wide, so roughly 44 units lie to the left of content zero and the left edge is negative.
    const QRectF vis = plat::stage().visibleBounds();
    EXPECT_DOUBLE_EQ(vis.height(), 320);
    EXPECT_LT(vis.left(), 0);
}

TEST_F(DisplayTest, objectTypeTagsAreFoundInNestedGroups)
{
    auto *g = new plat::Group(plat::stage().screenLayer());
    auto *inner = new plat::Group(g);
    auto *ticket = new plat::RectItem(0, 0, 5, 5, inner);
    plat::setObjectType(ticket, "TICKET");
    // The search looks at direct children only unless the third argument asks for the whole depth;
    // the ticket sits one group further down.
    EXPECT_EQ(plat::findChildByType(g, "TICKET"), nullptr);
    EXPECT_EQ(plat::findChildByType(g, "TICKET", true), ticket);
}

TEST_F(DisplayTest, textReportsItsSizeAndWrapsToWidth)
{
    plat::TextItem one("Chicken burger with extra cheese", 10);
    plat::TextItem wrapped("Chicken burger with extra cheese", 10);
    wrapped.setWrapWidth(60);
    EXPECT_GT(one.width(), 60);
    // A wrapped text reports the wrap width itself, even where its longest line is shorter. One
    // and a half times the single height proves that there is at least a second line.
    EXPECT_DOUBLE_EQ(wrapped.width(), 60);
    EXPECT_GT(wrapped.height(), one.height() * 1.5);
    // A requested size below 1 is raised, so that a tiny size cannot lead to an unusable font.
    plat::TextItem half("x", 0.2);
    EXPECT_GE(half.fontSize(), 1.0);
}

// A wrapped text is exactly as tall as the full word-wrapped layout makes it,
// in every size and weight a ticket uses, whether it fits on one line or not.
TEST_F(DisplayTest, wrappedTextIsAsTallAsItsLayout)
{
    // The list covers the cases where a shortcut for short texts could go wrong: an empty text, a
    // forced line break, a tab, and single words wider than the narrowest wrap at large sizes.
    const QStringList texts{"Table 12", "T12 - Eat in", "Covers:4", "#1027", "Wg", "",
                            "Chicken burger with extra cheese", "two\nlines", "tab\there"};
    for (const QString &text : texts)
        for (double size : {6.0, 9.0, 11.5, 14.0, 18.0, 27.0, 40.0})
            for (bool bold : {false, true})
                for (double wrap : {30.0, 120.0, 300.0}) {
                    // One test body runs through 378 combinations, so a failure has to name the
                    // one it belongs to.
                    SCOPED_TRACE(QStringLiteral("'%1' size %2 bold %3 wrap %4")
                                     .arg(text)
                                     .arg(size)
                                     .arg(bold)
                                     .arg(wrap)
                                     .toStdString());
                    plat::TextItem plain(text, size);
                    plain.setBold(bold);
                    plat::TextItem item(text, size);
                    item.setBold(bold);
                    item.setWrapWidth(wrap);
                    // Texts are shaped at eight times their size.
                    constexpr double scale = 8;
                    QFont font(plat::TextItem::fontFamily());
                    // Pixel sizes are whole numbers, hence the rounding: 11.5 becomes 92.
                    // Everything measured with this font is divided by 8 to get back to content
                    // units.
                    font.setPixelSize(qRound(size * scale));
                    font.setBold(bold);
                    const QFontMetricsF fm(font);
                    // An unwrapped text is one line high, even the one with a line break in it. If
                    // this fails, the item uses another font than the test and the comparison
                    // below would mean nothing, so the test stops.
                    ASSERT_DOUBLE_EQ(plain.height(), fm.height() / scale);
                    // The wrap width is scaled up like the font, so 30 units become 240. The great
                    // height merely leaves the layout free to grow downwards.
                    const QRectF layout =
                        fm.boundingRect(QRectF(0, 0, wrap * scale, 1e7), Qt::TextWordWrap | Qt::AlignLeft, text);
                    EXPECT_DOUBLE_EQ(item.width(), wrap);
                    EXPECT_DOUBLE_EQ(item.height(), layout.height() / scale);
                }
}

// A text made and changed before it stands in a scene is laid out for what
// it says last, is placed by its height alone when set by its left edge, and
// once in a scene tells the scene when its box grows.
TEST_F(DisplayTest, aTextIsSizedForItsLastChangeInAndOutOfAScene)
{
    constexpr double scale = 8; // texts are shaped at eight times their size
    auto metrics = [](double size, bool bold) {
        QFont font(plat::TextItem::fontFamily());
        font.setPixelSize(qRound(size * scale));
        font.setBold(bold);
        return QFontMetricsF(font);
    };
    const QFontMetricsF fm = metrics(20, true);

    auto *text = new plat::TextItem("1", 10);
    // Three changes follow one another without a question in between. A size remembered from "1"
    // at 10 would show up in the first height asked for.
    text->setText("1000");
    text->setFontSize(20);
    text->setBold(true);
    EXPECT_DOUBLE_EQ(text->height(), fm.height() / scale); // asked before anything else
    // The second point is the anchor as a fraction of the box: 0 puts the left edge at x = 10, and
    // 0.5 puts the middle of the height at y = 50. The top is therefore 50 less half the height,
    // and the width plays no part.
    plat::placeAnchored(text, QPointF(10, 50), QPointF(0, 0.5));
    EXPECT_EQ(text->pos(), QPointF(10, 50 - fm.height() / scale / 2));
    EXPECT_DOUBLE_EQ(text->width(), fm.horizontalAdvance("1000") / scale);
    EXPECT_EQ(text->boundingRect(), QRectF(0, 0, text->width(), text->height()));
    // The static function must give the same size as a real item with these settings, so that
    // callers can measure a text without making one.
    EXPECT_EQ(plat::TextItem::laidOutSize("1000", 20, true), text->boundingRect().size());
    // An anchor of 1 puts the right edge at 100, so here the width does matter and must belong to
    // the current text.
    plat::placeAnchored(text, QPointF(100, 50), QPointF(1, 0.5));
    EXPECT_DOUBLE_EQ(text->pos().x(), 100 - text->width());

    // Shrunk and wrapped before it is asked for anything.
    plat::TextItem title("Table 12 for the big party by the window", 12);
    title.setFontSize(6);
    title.setWrapWidth(40);
    const QFontMetricsF small = metrics(6, false);
    const QRectF layout =
        small.boundingRect(QRectF(0, 0, 40 * scale, 1e7), Qt::TextWordWrap | Qt::AlignLeft, title.text());
    EXPECT_DOUBLE_EQ(title.height(), layout.height() / scale);
    EXPECT_DOUBLE_EQ(title.width(), 40);

    // A scene that indexes its items finds the text where its box now lies,
    // and grows to hold it.
    QGraphicsScene scene;
    // With the position at zero, scene coordinates equal the text's own, and the points probed
    // below can be taken straight from its width.
    text->setPos(0, 0);
    // The scene takes ownership of the item here and deletes it with itself.
    scene.addItem(text);
    const double before = text->width();
    EXPECT_TRUE(scene.items(QPointF(before / 2, 1)).contains(text));
    EXPECT_DOUBLE_EQ(scene.sceneRect().width(), before);
    text->setText("1000 and a great deal more");
    // The point probed next, 10 past the old edge, must lie inside the new box and outside the old
    // one. Without this margin the check would prove nothing.
    ASSERT_GT(text->width(), before + 20);
    EXPECT_TRUE(scene.items(QPointF(before + 10, 1)).contains(text));
    EXPECT_DOUBLE_EQ(scene.sceneRect().width(), text->width());
    // Shrinking has to reach the index as well. The scene rectangle is not checked again, since Qt
    // lets an automatic one grow but not shrink.
    text->setText("1");
    EXPECT_FALSE(scene.items(QPointF(before + 10, 1)).contains(text));
}

TEST_F(DisplayTest, guardedPointerSeesDestroyedGroup)
{
    QPointer<plat::Group> p = new plat::Group(plat::stage().screenLayer());
    // The pointer is looked at right after this call with no events processed in between, so the
    // group must be destroyed at once and not merely marked for later.
    plat::destroyItem(p.data());
    EXPECT_TRUE(p.isNull());
}

// Images of one file share their pixels, so a file replaced on disk must
// still show its new content in every image made after the replacement, and
// a tint must be made from that content, not kept from the old one.
TEST_F(DisplayTest, imagesOfAReplacedFileShowItsNewContentTintedOrNot)
{
    plat::stage().setContentSize(480, 320);
    const QString path = docsDir() + QStringLiteral("/picture.png");
    auto solid = [](const QColor &c) {
        QImage img(8, 8, QImage::Format_ARGB32);
        img.fill(c);
        return img;
    };
    // Encodes in memory so that the test can hand the bytes to the file functions and also compare
    // their length with the file on disk.
    auto pngBytes = [](const QImage &img) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        return bytes;
    };
    const QColor tint = plat::rgbF(0.5, 0.5, 0.5);
    int column = 0;
    // A plain and a tinted image of the file as it stands, side by side.
    auto showFile = [&] {
        // Items of earlier calls stay on the stage, so each pair gets a column of its own, 60
        // units further right. Both probes below read the middle of a 20 unit picture.
        const double x = 10 + 60 * column++;
        auto *plain = new plat::ImageItem(path, 20, 20, plat::stage().screenLayer());
        plain->setPos(x, 10);
        auto *tinted = new plat::ImageItem(path, 20, 20, plat::stage().screenLayer());
        tinted->setPos(x + 25, 10);
        tinted->setTint(tint);
        const QImage shot = renderStage(QSize(480, 320));
        return std::pair{colourAtContent(shot, {x + 10, 20}), colourAtContent(shot, {x + 35, 20})};
    };
    // A tint multiplies each channel, so half grey turns 255 into about 127. The tolerance of 4
    // used with it takes up the rounding.
    auto halved = [](const QColor &c) { return QColor(c.red() / 2, c.green() / 2, c.blue() / 2); };
    const QColor red(255, 0, 0), blue(0, 0, 255), green(0, 255, 0);

    ASSERT_TRUE(solid(red).save(path));
    auto [plain, tinted] = showFile();
    EXPECT_TRUE(near(plain, red, 4)) << plain.name().toStdString();
    EXPECT_TRUE(near(tinted, halved(red), 4)) << tinted.name().toStdString();
    std::tie(plain, tinted) = showFile();
    EXPECT_TRUE(near(plain, red, 4)) << "a second image of the unchanged file";
    EXPECT_TRUE(near(tinted, halved(red), 4));

    // Replaced through the file functions within one tick of the file clock:
    // same size, same time stamp.
    const QDateTime stamp = QFileInfo(path).lastModified();
    // If the two pictures differed in length, the size alone could reveal the replacement and the
    // case would no longer be tested. With the old time stamp put back as well, neither size nor
    // time tells the files apart.
    ASSERT_EQ(pngBytes(solid(blue)).size(), QFileInfo(path).size());
    ASSERT_TRUE(plat::writeFileAtomic(path, pngBytes(solid(blue))));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    std::tie(plain, tinted) = showFile();
    EXPECT_TRUE(near(plain, blue, 4)) << plain.name().toStdString();
    EXPECT_TRUE(near(tinted, halved(blue), 4)) << tinted.name().toStdString();

    // Replaced behind the program's back: a new time stamp tells.
    ASSERT_TRUE(solid(green).save(path));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Set a minute ahead so that the stamp surely differs from the earlier one, however
        // quickly the test runs or however coarse the file clock is.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }
    std::tie(plain, tinted) = showFile();
    EXPECT_TRUE(near(plain, green, 4)) << plain.name().toStdString();
    EXPECT_TRUE(near(tinted, halved(green), 4)) << tinted.name().toStdString();

    // Removed: an image of it is empty, and one made after the file is back
    // shows the file again.
    ASSERT_TRUE(plat::removeFile(path));
    EXPECT_TRUE(plat::ImageItem(path, 20, 20).isNull());
    ASSERT_TRUE(plat::writeFileAtomic(path, pngBytes(solid(red))));
    std::tie(plain, tinted) = showFile();
    EXPECT_TRUE(near(plain, red, 4)) << plain.name().toStdString();
}

// Writes each call, with the scene's name and phase, into one log shared by all probes, so that
// the order between two scenes can be checked and not just the order within one.
class SceneProbe : public plat::Scene {
public:
    explicit SceneProbe(std::vector<QString> *log) : m_log(log) {}
    void create(const QVariantMap &) override { m_log->push_back(name() + " create"); }
    void show(Phase p, const QVariantMap &) override { m_log->push_back(name() + (p == Phase::Will ? " willShow" : " didShow")); }
    void hide(Phase p, const QVariantMap &) override { m_log->push_back(name() + (p == Phase::Will ? " willHide" : " didHide")); }
    void destroy() override { m_log->push_back(name() + " destroy"); }
    std::vector<QString> *m_log;
};

TEST_F(DisplayTest, sceneChangeRunsPhasesInOrderAndDidPhasesAfterTheTime)
{
    std::vector<QString> log;
    auto &d = plat::director();
    for (const char *n : {"a", "b"})
        d.registerScene(n, [&] { return std::make_unique<SceneProbe>(&log); });
    // A change that takes no time runs both show phases before it returns.
    d.change("a", 0, {});
    // With a duration, the new scene is created and told it will show before the old one hears
    // that it will hide. The director already names the new scene as current, while both "did"
    // phases wait for the clock.
    d.change("b", 400, {});
    EXPECT_EQ(d.currentName(), "b");
    EXPECT_EQ(log, (std::vector<QString>{"a create", "a willShow", "a didShow", "b create", "b willShow", "a willHide"}));
    log.clear();
    advance(400);
    EXPECT_EQ(log, (std::vector<QString>{"a didHide", "b didShow"}));
    log.clear();
    // A hidden scene is kept until it is removed. Removal only destroys it: the hide phases ran
    // earlier and must not run again.
    d.remove("a");
    EXPECT_EQ(log, (std::vector<QString>{"a destroy"}));
    EXPECT_FALSE(d.exists("a"));
}

class FilesTest : public PlatformTest {};

TEST_F(FilesTest, tableStoreRoundTripAndAtomicOwnerOnlyWrite)
{
    QJsonObject t{{"columns", 5}, {"name", "x"}};
    ASSERT_TRUE(plat::saveTable(t, "table.json", plat::Dir::Documents, true));
    // Loaded without waiting for the write, so the table must be readable as soon as saveTable()
    // has returned.
    auto back = plat::loadTable("table.json");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toObject(), t);
    // Permissions and directory listing come from the disk itself, so the write has to be finished
    // before they are looked at.
    plat::waitForFileWrites();
    const auto perms = QFile::permissions(plat::pathFor("table.json"));
    EXPECT_FALSE(perms & QFileDevice::ReadOther);
    EXPECT_FALSE(perms & QFileDevice::ReadGroup);
    QDir d(docsDir());
    EXPECT_EQ(d.entryList(QDir::Files), QStringList{"table.json"});
}

// Reads with QFile directly and so passes by the file functions, which also answer with bytes
// still waiting to be written. The marker tells a missing file from an empty one.
QByteArray onDisk(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

TEST_F(FilesTest, aWaitingWriteIsReadBackAndTheNewestReachesTheDisk)
{
    const QString path = plat::pathFor("cache.xml", plat::Dir::Caches);
    ASSERT_TRUE(plat::writeFileAtomic(path, "old"));
    // From here on, queued writes stay in the queue until release(). The "old" content was written
    // before that and is already on disk.
    HeldWrites held;
    plat::writeFileLater(path, "first");
    plat::writeFileLater(path, "second, longer");
    const QString fresh = plat::pathFor("fresh.json");
    plat::writeFileLater(fresh, "{}");
    // The writes wait; every reader sees the newest bytes handed over.
    EXPECT_EQ(plat::readFile(path).value_or(""), QByteArray("second, longer"));
    // The size is that of the waiting bytes, 14 characters, not the 3 of "old" on disk. The second
    // file does not exist on disk at all yet, but already counts as existing.
    EXPECT_EQ(plat::fileSize(path), 14);
    EXPECT_TRUE(plat::fileExists(fresh));
    EXPECT_EQ(plat::readFile(fresh).value_or(""), QByteArray("{}"));
    EXPECT_EQ(onDisk(path), QByteArray("old")) << "nothing half-written meanwhile";
    held.release();
    plat::waitForFileWrites();
    EXPECT_EQ(onDisk(path), QByteArray("second, longer"));
    EXPECT_EQ(onDisk(fresh), QByteArray("{}"));
    EXPECT_EQ(QDir(cachesDir()).entryList(QDir::Files), QStringList{"cache.xml"}) << "no temporary file left";
}

TEST_F(FilesTest, bytesEqualToTheFileAreNotWrittenAgain)
{
    const QString path = plat::pathFor("KVconfig.json");
    plat::writeFileLater(path, "{\"a\":1}", true);
    plat::waitForFileWrites();
    // The counters keep running across writes, so only differences are compared. They are read
    // after a wait, since a write still in the queue would be counted later.
    const plat::FileWriteCounts before = plat::fileWriteCounts();
    plat::writeFileLater(path, "{\"a\":1}", true);
    plat::waitForFileWrites();
    plat::FileWriteCounts after = plat::fileWriteCounts();
    EXPECT_EQ(after.written, before.written);
    EXPECT_EQ(after.unchanged, before.unchanged + 1);
    plat::writeFileLater(path, "{\"a\":2}", true);
    plat::waitForFileWrites();
    after = plat::fileWriteCounts();
    EXPECT_EQ(after.written, before.written + 1);
    EXPECT_EQ(onDisk(path), QByteArray("{\"a\":2}"));
}

TEST_F(FilesTest, aFailedWriteReachesTheListenerAndTheFileStaysAsItWas)
{
    const QString path = plat::pathFor("table.json");
    ASSERT_TRUE(plat::writeFileAtomic(path, "kept"));
    QStringList failures;
    plat::setFileWriteFailureListener(
        [&](const QString &p, const QString &error) { failures << p + QStringLiteral(": ") + error; });
    {
        HeldWrites held;
        plat::writeFileLater(path, "lost");
        // Passing true lets the held writes go on but fail, as if the disk were full.
        held.release(true);
        plat::waitForFileWrites();
    }
    EXPECT_EQ(failures, QStringList{path + QStringLiteral(": disk full")});
    // After the failure the waiting bytes are dropped: a reader gets the content on disk again and
    // not the text that could not be saved.
    EXPECT_EQ(plat::readFile(path).value_or(""), QByteArray("kept"));
}

TEST_F(FilesTest, aFileWrittenInPiecesIsReplacedWholeOrNotAtAll)
{
    const QString path = plat::pathFor("pieces.json");
    ASSERT_TRUE(plat::writeFileAtomic(path, "kept"));
    // Builds a writer that hands over three parts and gives up before part failAt. With 1 it stops
    // after the first part; -1 matches no part, so the whole file is written. It also stops when
    // put() refuses a part.
    auto pieces = [](int failAt) {
        return [failAt](const plat::FilePut &put) {
            const char *parts[] = {"{\"a\":", "1", "}"};
            for (int k = 0; k < 3; ++k) {
                if (k == failAt || !put(parts[k]))
                    return false;
            }
            return true;
        };
    };
    QString error;
    EXPECT_FALSE(plat::writeFileAtomicInPieces(path, pieces(1), &error));
    EXPECT_EQ(onDisk(path), QByteArray("kept")) << "a file given up half way leaves the old one";
    // The wildcard and the hidden flag widen the search, so that a temporary file with an added
    // ending is found as well.
    EXPECT_EQ(QDir(plat::dirPath(plat::Dir::Documents)).entryList({"pieces.json*"}, QDir::Files | QDir::Hidden), QStringList{"pieces.json"})
        << "and no temporary file";
    EXPECT_TRUE(plat::writeFileAtomicInPieces(path, pieces(-1), &error)) << error.toStdString();
    EXPECT_EQ(onDisk(path), QByteArray("{\"a\":1}"));
}

TEST_F(FilesTest, brokenJsonReportsAnErrorAndMd5IsHex)
{
    QString err;
    EXPECT_FALSE(plat::jsonDecode("{\"a\": ", &err));
    EXPECT_FALSE(err.isEmpty());
    // A bare number is accepted as a whole document; it need not be an object or an array.
    EXPECT_EQ(plat::jsonDecode("8080")->toInt(), 8080);
    EXPECT_EQ(plat::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}
