#pragma once

#include "modules/menuConfigs.h"
#include "modules/onScreenKeyboard.h"
#include "platform/scene.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace plat {
class RectItem;
class TextItem;
namespace kit {
class Button;
struct ButtonEvent;
} // namespace kit
} // namespace plat

// The text entry: a modal overlay over the settings page shown, where a
// text or number setting is typed on the on-screen keyboard and saved at
// once, or the entry cancelled. It is opened by the Edit button of a text
// input (menus::openTextEntry) with that row's TextEntryParams; every entry
// ends through menus::closeOverlay. It never reports its show and leaves the
// input gate alone.
//
// A password entry starts empty, so the stored password is never shown: OK
// with nothing typed keeps it, and only "clear" followed by OK stores the
// empty password.
class TextEntryOverlay : public plat::Scene {
public:
    // Builds the blocker, the panel with its input line and buttons, and the
    // keyboard in the row's layout, holding the current setting as text.
    void create(const QVariantMap &params) override;
    // "did" hides the toolbar and brings the panel to the front.
    void show(Phase phase, const QVariantMap &params) override;
    void destroy() override;

    // The two exits: each ends the entry through closeOverlay and shows the
    // toolbar again.
    void doEntrySave();
    void doEntryCancel();
    // The touch listener of "clear", "save" and "cancel": acts on the end of
    // a touch and reports it handled.
    bool handleOverlayButton(const QString &id, plat::TouchEvent::Phase phase);

    // Called by closeOverlay: the overlay disappears at once and its
    // keyboard is destroyed; the screen itself is removed once the touch
    // that ended the entry has returned.
    void close();

    // What the entry would store now: the typed text, or for a password
    // nothing when the stored password is to stay.
    std::optional<QString> enteredValue() const;

    onscreenKeyboard::OnScreenKeyboard *keyboard() const { return m_keyboard.get(); }
    plat::TextItem *inputText() const { return m_inputText; }
    plat::TextItem *hint() const { return m_hint; }
    plat::kit::Button *button(const QString &id) const;
    plat::RectItem *panel() const { return m_panel; }

private:
    void keyHandler(const onscreenKeyboard::KeyEvent &e);
    void showTyped();
    QString typedText() const;

    menus::TextEntryParams m_params;
    QString m_enteredValue;
    bool m_clearRequested = false; // a password entry: "clear" asks for the empty password
    std::unique_ptr<onscreenKeyboard::OnScreenKeyboard> m_keyboard;
    plat::Group *m_dialog = nullptr;
    plat::RectItem *m_panel = nullptr;
    plat::TextItem *m_inputText = nullptr;
    plat::TextItem *m_hint = nullptr;
    std::vector<QPointer<plat::kit::Button>> m_buttons;
    quint64 m_generation = 0;
    bool m_closed = false;
};
