/*
 * Walks from the orders screen through the control panel to a page and back, checking the current
 * screen's name on the way to catch a tap that led nowhere.
 */
#include "support/pageVisit.h"

#include "globals.h"
#include "scenes/sceneRegistry.h"

#include <QCoreApplication>

namespace plvtest {

PageVisitTest::PageVisitTest(QSize window, QSizeF content) : PanelTest(window, content) {}

// The flag is cleared last, after a virtual second has passed with the orders screen up.
void PageVisitTest::SetUp()
{
    PanelTest::SetUp();
    advance(1000);
    G.isStartup = false;
}

void PageVisitTest::TearDown()
{
    dismissAlertBoxes();
    PanelTest::TearDown();
}

void PageVisitTest::settle(int ms)
{
    advance(ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void PageVisitTest::toPanel()
{
    if (current() == scenes::kNewSetup)
        return;
    pressSetup();
    settle();
    ASSERT_EQ(current(), scenes::kNewSetup);
}

void PageVisitTest::openFromPanel(const QString &button)
{
    toPanel();
    ASSERT_TRUE(tapPanelButton(button)) << button.toStdString();
    settle();
    ASSERT_NE(current(), scenes::kNewSetup) << button.toStdString();
}

// Hides PanelTest::back() in order to settle for longer and flush deletions too.
void PageVisitTest::back()
{
    ASSERT_TRUE(tapBackIcon());
    settle();
}

} // namespace plvtest
