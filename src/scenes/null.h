#pragma once

#include "platform/scene.h"

#include <QPointer>

namespace plat {
class RectItem;
}

// The blank screen that re-initialisation shows while it rebuilds the
// others. It never reports "DIDSHOW": while it is shown, input stays blocked.
class NullScene : public plat::Scene {
public:
    void create(const QVariantMap &params) override;
    void show(Phase phase, const QVariantMap &params) override;
    void destroy() override;

private:
    plat::RectItem *m_background = nullptr;
};
