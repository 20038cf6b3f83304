/*
 * Runs the life of a settings page from the Kind its subclass hands over. Create makes the
 * background and heading and then calls buildRows(), which makes the option view and lets the
 * subclass add to it through extend(). Showing and hiding only do the bookkeeping, the save and
 * the leaving() hook, so the built items survive a visit. Destroy clears both handles, after which
 * create can run again.
 */
#include "scenes/controlPanel/optionPage.h"

#include "globals.h"
#include "modules/flib.h"
#include "modules/language.h"
#include "scenes/sceneManager.h"

void OptionPageScene::create(const QVariantMap &)
{
    G.state.thisScene = name();
    m_background = sceneMan::newBackground(m_kind.background);
    plat::setObjectName(m_background, QStringLiteral("Scene Background for ") + name());
    m_background->setParentItem(view());
    sceneMan::newPageHeading(language::text(m_kind.title))->setParentItem(view());
    buildRows();
}

void OptionPageScene::buildRows()
{
    // A page without an items function gets an empty option view, so extend() still receives a
    // view to work on.
    m_view = menus::createOptionMenu(m_kind.items ? m_kind.items() : std::vector<menus::OptionItem>{},
                                     m_kind.scrollable);
    m_view->setParentItem(view());
    // Called from here rather than from create, so that a rebuild also brings back what the page
    // put under its rows.
    extend(m_view.data());
}

void OptionPageScene::rebuildRows()
{
    if (m_view)
        plat::destroyItem(m_view.data());
    buildRows();
}

void OptionPageScene::show(Phase phase, const QVariantMap &)
{
    if (phase == Phase::Will) {
        sceneMan::showToolbarButtons(name());
        return;
    }
    G.state.thisScene = name();
    sceneMan::callBack(name(), QStringLiteral("DIDSHOW"));
}

void OptionPageScene::hide(Phase phase, const QVariantMap &)
{
    if (phase == Phase::Did) {
        G.state.lastScene = name();
        return;
    }
    // The save comes before leaving(), so a rebuild of the screens requested there finds the
    // settings already written.
    if (m_kind.savesOnHide)
        fLib::saveConfig();
    leaving();
}

void OptionPageScene::addButtonsUnder(menus::OptionView *view, const std::vector<menus::MenuEntry> &entries,
                                      double gap)
{
    menus::MenuButtonColumn *column = menus::createMenu(entries, false);
    column->setParentItem(view->content());
    column->setPos(0, view->contentHeight() + gap);
    // Measured again once the column is in place, so that the content's height takes in the
    // buttons too.
    view->remeasure();
}

void OptionPageScene::destroy()
{
    if (m_view)
        plat::destroyItem(m_view.data());
    m_view = nullptr;
    if (m_background)
        plat::destroyItem(m_background);
    m_background = nullptr;
}
