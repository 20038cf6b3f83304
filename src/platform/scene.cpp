/*
 * Builds screens by name and moves between them. A registered factory becomes a live screen with
 * its own hidden group the first time load, change or showOverlay asks for that name, and the map
 * owns it until destroyScene takes it out. Changing screens or overlays calls the show and hide
 * hooks through runGuarded, in a Will and a Did phase around the switch of the groups' visibility.
 * Screens and overlays share one map of names and differ in the layer that holds their group.
 */
#include "platform/scene.h"

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/errors.h"
#include "platform/service.h"
#include "platform/stage.h"

namespace plat {

Scene::~Scene() = default;
void Scene::create(const QVariantMap &) {}
void Scene::show(Phase, const QVariantMap &) {}
void Scene::hide(Phase, const QVariantMap &) {}
void Scene::destroy() {}

Director::Director() = default;

Director::~Director()
{
    // The timer's callback captures this director, so it must not fire after the director is gone.
    if (m_pending)
        clock().cancel(m_pending);
    // Views belong to the stage's layers; delete them with their screens.
    for (auto &[name, s] : m_scenes)
        delete s->m_view;
}

void Director::registerScene(const QString &name, SceneFactory factory)
{
    // Registering a name again replaces its factory, but a screen already built from the old one
    // stays.
    m_factories[name] = std::move(factory);
}

bool Director::isRegistered(const QString &name) const
{
    return m_factories.count(name) != 0;
}

Scene *Director::scene(const QString &name) const
{
    auto it = m_scenes.find(name);
    return it == m_scenes.end() ? nullptr : it->second.get();
}

Scene *Director::ensure(const QString &name, const QVariantMap &params, bool overlay)
{
    // A screen that exists is returned as it is: create() does not run again, and the new params
    // do not reach it here.
    if (Scene *s = scene(name))
        return s;
    auto f = m_factories.find(name);
    if (f == m_factories.end()) {
        warn(QStringLiteral("ERROR: no such scene: %1").arg(name));
        return nullptr;
    }
    std::unique_ptr<Scene> s = f->second();
    s->m_name = name;
    s->m_view = new Group(overlay ? stage().overlayLayer() : stage().screenLayer());
    s->m_view->setVisible(false);
    Scene *raw = s.get();
    // The screen enters the map before create() runs, so the hook can already find it by name.
    m_scenes[name] = std::move(s);
    runGuarded("scene create", [&] { raw->create(params); });
    return raw;
}

void Director::load(const QString &name, const QVariantMap &params)
{
    ensure(name, params);
}

void Director::change(const QString &name, int timeMs, const QVariantMap &params)
{
    if (m_pending) {
        // A change is still running its time: finish it now.
        clock().cancel(m_pending);
        m_pending = 0;
    }
    Scene *next = ensure(name, params);
    if (!next)
        return;
    // Changing to the current screen leaves prev null: it gets its show phases again and is not
    // hidden.
    Scene *prev = (m_current != name) ? scene(m_current) : nullptr;
    runGuarded("scene show", [&] { next->show(Scene::Phase::Will, params); });
    if (prev)
        runGuarded("scene hide", [&] { prev->hide(Scene::Phase::Will, params); });
    next->view()->setVisible(true);
    toFront(next->view());
    m_current = name;
    // The callback keeps names, not pointers, because a screen may be removed before the time is
    // up; finish looks both up again and skips one that is gone.
    const QString prevName = prev ? prev->name() : QString();
    auto finish = [this, name, prevName, params] {
        // Cleared before the hooks, so changing() is already false in the Did phase.
        m_pending = 0;
        if (Scene *p = scene(prevName)) {
            p->view()->setVisible(false);
            runGuarded("scene hide", [&] { p->hide(Scene::Phase::Did, params); });
        }
        if (Scene *n = scene(name))
            runGuarded("scene show", [&] { n->show(Scene::Phase::Did, params); });
    };
    if (timeMs > 0)
        m_pending = clock().once(timeMs, [finish](TimerId) { finish(); });
    else
        finish();
}

void Director::destroyScene(const QString &name)
{
    auto it = m_scenes.find(name);
    if (it == m_scenes.end())
        return;
    // Taken out of the map first, so a lookup from inside destroy() no longer finds it. The view
    // is deleted after the hook, which may still use it.
    std::unique_ptr<Scene> s = std::move(it->second);
    m_scenes.erase(it);
    runGuarded("scene destroy", [&] { s->destroy(); });
    delete s->m_view;
    s->m_view = nullptr;
}

void Director::remove(const QString &name, bool)
{
    // Recycling keeps nothing that a later creation could reuse here, so
    // both forms end the screen; the current screen is left without one.
    if (name == m_current)
        m_current.clear();
    if (name == m_overlay)
        m_overlay.clear();
    destroyScene(name);
}

void Director::showOverlay(const QString &name, const QVariantMap &params)
{
    // There is one overlay at a time. Showing the same name again also destroys the old one and
    // builds it anew.
    hideOverlay();
    Scene *s = ensure(name, params, true);
    if (!s)
        return;
    m_overlay = name;
    runGuarded("overlay show", [&] { s->show(Scene::Phase::Will, params); });
    s->view()->setVisible(true);
    runGuarded("overlay show", [&] { s->show(Scene::Phase::Did, params); });
}

void Director::hideOverlay()
{
    if (m_overlay.isEmpty())
        return;
    // The name is copied and the member cleared before the hooks, so a hideOverlay() called from
    // one of them returns at once.
    const QString name = m_overlay;
    m_overlay.clear();
    if (Scene *s = scene(name)) {
        runGuarded("overlay hide", [&] { s->hide(Scene::Phase::Will, {}); });
        s->view()->setVisible(false);
        runGuarded("overlay hide", [&] { s->hide(Scene::Phase::Did, {}); });
    }
    destroyScene(name);
}

QString Director::overlayName() const
{
    return m_overlay;
}

Director &director()
{
    return service<Director>();
}

void setDirector(std::unique_ptr<Director> d)
{
    setService(std::move(d));
}

} // namespace plat
