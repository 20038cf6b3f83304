#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace plat {

class Group;

// One screen. Its view is a group in the stage's screen layer (or overlay
// layer), shown only while the screen is current.
class Scene {
public:
    enum class Phase { Will, Did };
    virtual ~Scene();

    QString name() const { return m_name; }
    Group *view() const { return m_view; }

    // Builds the view. Called once, before the first show.
    virtual void create(const QVariantMap &params);
    virtual void show(Phase phase, const QVariantMap &params);
    virtual void hide(Phase phase, const QVariantMap &params);
    // Called before the view is deleted; release what the screen holds.
    virtual void destroy();

private:
    friend class Director;
    QString m_name;
    Group *m_view = nullptr;
};

using SceneFactory = std::function<std::unique_ptr<Scene>()>;

// Creates, shows, hides and removes screens by name. A change with a time
// runs the "will" phases at once and the "did" phases when the time is up.
class Director {
public:
    Director();
    ~Director();

    void registerScene(const QString &name, SceneFactory factory);
    bool isRegistered(const QString &name) const;

    // Creates the screen (when it does not exist) without showing it.
    void load(const QString &name, const QVariantMap &params);
    // Changes to the screen, creating it first when needed.
    void change(const QString &name, int timeMs, const QVariantMap &params);
    // Removes a screen: its destruction phase runs and its view goes. With
    // recycle, only the view goes and the next use creates it anew as well.
    void remove(const QString &name, bool recycle = false);

    void showOverlay(const QString &name, const QVariantMap &params);
    void hideOverlay();
    QString overlayName() const;

    QString currentName() const { return m_current; }
    Scene *scene(const QString &name) const;
    bool exists(const QString &name) const { return scene(name) != nullptr; }
    bool changing() const { return m_pending != 0; }

private:
    Scene *ensure(const QString &name, const QVariantMap &params, bool overlay = false);
    void destroyScene(const QString &name);
    std::map<QString, SceneFactory> m_factories;
    std::map<QString, std::unique_ptr<Scene>> m_scenes;
    QString m_current;
    QString m_overlay;
    quint64 m_pending = 0; // timer of a change in progress
};

Director &director();
void setDirector(std::unique_ptr<Director> d);

} // namespace plat
