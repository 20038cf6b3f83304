#pragma once

// A page of the control panel visited as staff do, for the pages that are no
// option page (or that need more than one): the orders screen on a stage of
// `content` units in a window of `window` pixels, the start-up over, SETUP,
// then a panel button. Alerts left open are dismissed at the end.

#include "support/panel.h"

#include <QSize>
#include <QSizeF>
#include <QString>

namespace plvtest {

class PageVisitTest : public PanelTest {
protected:
    explicit PageVisitTest(QSize window = {1920, 1080}, QSizeF content = {320, 480});
    void SetUp() override;
    void TearDown() override;

    // Lets `ms` pass and runs the deletions left for the event loop.
    void settle(int ms = 10);
    // SETUP on the toolbar, unless the control panel shows already.
    void toPanel();
    // The control panel, then its button; fails unless a page opened.
    void openFromPanel(const QString &button);
    // The heading's back icon, then settle().
    void back();
};

} // namespace plvtest
