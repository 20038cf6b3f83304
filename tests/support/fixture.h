#pragma once

#include "platform/clock.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

class QGraphicsItem;

namespace plvtest {

// A fresh platform for every test: the virtual clock at time 0, an empty
// stage and scene director, and temporary documents and caches folders.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    plat::VirtualClock &clock() { return *m_clock; }
    void advance(qint64 ms) { m_clock->advance(ms); }
    QString docsDir() const { return m_docs.path(); }
    QString cachesDir() const { return m_caches.path(); }

private:
    plat::VirtualClock *m_clock = nullptr;
    QTemporaryDir m_docs;
    QTemporaryDir m_caches;
};

// What a person would see: the stage rendered into a window of `px` pixels.
QImage renderStage(QSize px);
// Writes the image beside the test binary (under "screens/") for a look.
QString saveScreen(const QImage &img, const QString &name);
// The colour at a point given in content units, for a window of the image's size.
QColor colourAtContent(const QImage &img, QPointF contentPoint);
// True when a text item showing `text` (exactly) is visible on the stage.
bool stageShowsText(const QString &text);
QGraphicsItem *findTextItem(const QString &text);
// A rough colour match, for antialiased pixels.
bool near(const QColor &a, const QColor &b, int tolerance = 12);

// Runs the real event loop until `done` or the watchdog ends it.
bool spinUntil(const std::function<bool()> &done, int timeoutMs = 5000);

} // namespace plvtest
