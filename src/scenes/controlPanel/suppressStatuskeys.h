#pragma once

#include "scenes/controlPanel/optionPage.h"

#include <QString>
#include <QStringList>

// "scenes.cpSuppressStatuskeys": one switch per status key cached from the
// till; an order whose eat-in status key is switched on gets no ticket on
// this display. The page is kept when it is left and, having no place in
// the scene list, outlives a rebuild of the screens: when a sync has
// brought other status keys, its rows are built again as it is shown.
class SuppressStatuskeysScene : public OptionPageScene {
public:
    SuppressStatuskeysScene();
    void create(const QVariantMap &params) override;
    void show(Phase phase, const QVariantMap &params) override;

private:
    QStringList m_builtFor; // the status keys the rows were built for
};
