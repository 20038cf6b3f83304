#pragma once

#include "platform/scene.h"

#include <QPointer>

namespace plat {
class RectItem;
} // namespace plat

namespace oLib {
class SummaryGroup;
} // namespace oLib

namespace sceneMan {
class PageHeading;
} // namespace sceneMan

// The order summary screen: how much of each dish the open orders still
// want, under a band with the current and session average preparation
// times. It is destroyed whenever it is left and built afresh on the next
// visit; while it is shown, every ticket drawn shows it again, so the
// summary follows each new order, finish, recall and unpeg.
class OrderSummaryScene : public plat::Scene {
public:
    // Builds the background and the page heading, whose back icon returns
    // to the screen shown before.
    void create(const QVariantMap &params) override;
    // "will" replaces the summary drawn at the previous show with a new one;
    // "did" reports "DIDSHOW", which opens the input gate.
    void show(Phase phase, const QVariantMap &params) override;
    void hide(Phase phase, const QVariantMap &params) override;
    void destroy() override;

private:
    plat::RectItem *m_background = nullptr; // owned by the view
    sceneMan::PageHeading *m_heading = nullptr; // owned by the view
    QPointer<oLib::SummaryGroup> m_summary;
};
