#pragma once

// The on-screen keyboard: touch keyboards drawn across the lower part of the
// content area, for screens without a physical keyboard. A keyboard keeps the
// text being typed and tells one listener of its keys; it never shows the
// text itself and never closes itself: on OK and CANCEL its user decides what
// happens, and destroys it.
//
//   auto kb = onscreenKeyboard::newKeyboard({{"KEY_SPACE", 2}, {"MAX_TEXT_SIZE", 15}});
//   kb->setText(current);
//   kb->setListener([&](const onscreenKeyboard::KeyEvent &e) {
//       if (e.phase != plat::TouchEvent::Phase::Ended) return;
//       if (e.key == "OK") store(kb->getText());   // then the user destroys kb
//   });
//   kb->drawKeyBoard(onscreenKeyboard::letters_small, true);

#include "modules/onScreenKeyboard/layouts.h"
#include "platform/anim.h"
#include "platform/display.h"
#include "platform/input.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace onscreenKeyboard {

// A key: a group with a face and a centred label, made by createButton.
class Key : public plat::Group {
public:
    explicit Key(QGraphicsItem *parent = nullptr) : plat::Group(parent) {}

    KeyKind kind = KeyKind::Character;
    // What it types: see PlacedKey. None on SHIFT, CANCEL and the change keys.
    std::optional<QString> character;
    bool inputCompleted = false;          // true on OK only
    std::optional<int> nextKeyboardStyle; // SHIFT and the change keys
    plat::RectItem *face = nullptr;
    plat::TextItem *label = nullptr;
    plat::AnimId flash = 0;
    // Runs for every phase of a touch that began on the key, after the flash.
    // It may destroy the keyboard: nothing of the key is used after it.
    std::function<void(const plat::TouchEvent &)> action;
};

// What the listener is told of a key.
struct KeyEvent {
    plat::TouchEvent::Phase phase = plat::TouchEvent::Phase::Began;
    const Key *target = nullptr; // valid during the call only
    // At the end of a touch: the character typed, "" for DEL, "CANCEL" or
    // "OK". Before the end (CANCEL and OK are told of every phase): none.
    std::optional<QString> key;
};
using Listener = std::function<void(const KeyEvent &)>;

class OnScreenKeyboard {
public:
    // The settings a parameter record can change, with their values on a
    // new keyboard (the start edges depend on the content height).
    struct Fields {
        QColor btnBgColor = QColor::fromRgbF(0.2f, 0.2f, 0.2f);
        double btnBgAlpha = 0.6;
        QColor btnFgColor = QColor::fromRgbF(1, 1, 1);
        double maxTextLength = 0; // 0: no limit
        double startX = 0;
        double startY = 0;
        double startX_num = 0;
        double startY_num = 0;
        double keySpace = 5;
        int animationDuration = 0; // ms; nothing changes it
        std::optional<bool> suppressChangeKeyboard;
        std::optional<bool> suppressSpaceKey;
        bool ignoreOrientationChanges = false;
    };

    // Prints the record to the console and checks its entries (see init).
    // Draws nothing until drawKeyBoard is called.
    explicit OnScreenKeyboard(const QVariantMap &params = {});
    // Removes whatever is drawn, as destroy() does.
    ~OnScreenKeyboard();
    OnScreenKeyboard(const OnScreenKeyboard &) = delete;
    OnScreenKeyboard &operator=(const OnScreenKeyboard &) = delete;

    // An empty function leaves the listener as it was.
    void setListener(Listener listener);
    QString getText() const { return m_text; }
    // Replaces the text, without a length check and without drawing.
    void setText(const QString &text) { m_text = text; }

    // Draws the current layout again (small letters when none was drawn).
    // Returns false: the event is not handled here.
    bool orientationChange(const plat::SystemEvent &event);

    // A key of that size at (0, 0), not yet in any group.
    Key *createButton(const QString &label, double width, double height);
    // Removes the drawing and puts a new empty group in its place.
    void clearCurrentKeyBoard();
    // Draws a layout of KeyBoardMode; a number that names no layout leaves the
    // keyboard empty. `numberRow` asks for the row of digits in the letters
    // layouts; once a letters layout has been drawn with an explicit flag, that
    // flag holds for every later letters layout of every keyboard.
    void drawKeyBoard(int layout, std::optional<bool> numberRow = std::nullopt);
    void drawLetterKeyboard(double contentWidth, double contentHeight, bool smallLetters, std::optional<bool> numberRow);
    void drawNumberKeyboard(double contentWidth, double contentHeight);
    void drawSignsKeyboard(double contentWidth, double contentHeight);
    // Removes the background and all keys; the keyboard is not used again.
    void destroy();
    // Hidden keys take no touches. A later drawing shows the keyboard again.
    void hide();
    void show();

    const Fields &fields() const { return m_f; }
    plat::Group *displayGroup() const { return m_displayGroup.data(); }
    plat::RectItem *bg() const { return m_displayGroup ? m_bg : nullptr; }
    std::optional<int> currentKeyboardMode() const { return m_currentKeyboardMode; }
    // The key of the current drawing with that label, or nullptr.
    Key *keyLabelled(const QString &label) const;

private:
    void init(const QVariantMap &params);
    void drawLayout(const Layout &layout);
    QGraphicsItem *drawingParent() const;
    void removeDrawing();
    void newDisplayGroup();

    // The key handlers.
    void textUpdater(const QString &character);
    void userListenerCaller(plat::TouchEvent::Phase phase, const Key *key, std::optional<QString> name);
    void cancelInput(plat::TouchEvent::Phase phase, const Key *key);
    void okInput(plat::TouchEvent::Phase phase, const Key *key);
    void endingKey(plat::TouchEvent::Phase phase, const Key *key, const QString &name);
    void keyTouched(Key *key, const plat::TouchEvent &e);

    Fields m_f;
    QString m_text;
    Listener m_listener;
    QPointer<plat::Group> m_displayGroup;
    QPointer<plat::Group> m_parent;
    plat::RectItem *m_bg = nullptr; // owned by m_displayGroup
    std::optional<int> m_currentKeyboardMode;
    int m_orientationListener = 0;
    bool m_destroyed = false;
    // Expires at destroy(), so a touch still open on a key does nothing.
    std::shared_ptr<const char> m_alive = std::make_shared<const char>('k');
};

// `new` of the module: a new keyboard made from the parameter record.
std::unique_ptr<OnScreenKeyboard> newKeyboard(const QVariantMap &params = {});

} // namespace onscreenKeyboard
