/*
 * Puts a touch keyboard on the stage and collects what is typed on it in one text. The constructor
 * reads the parameters, starts listening for orientation events and makes an empty group; the keys
 * come with drawKeyBoard. Each draw drops the old group, gets a layout as plain data and builds
 * one key per entry. A touch runs from the key's face through its action to keyTouched, which
 * edits the text, switches the layout or calls the listener. A handler may thus remove the very
 * key it runs on, so groups are deleted late and key actions check that the keyboard still lives.
 */
#include "modules/onScreenKeyboard.h"

#include "globals.h"
#include "modules/logging.h"
#include "platform/stage.h"

// The module's one setting for the whole process, shared by all keyboards.
struct Globals::OnScreenKeyboardState {
    // Whether the letters layouts carry the row of digits; unset until a
    // letters layout is drawn with an explicit flag.
    std::optional<bool> numberRow;
};

namespace onscreenKeyboard {

namespace {

// A keyboard without a parent lies above every screen and overlay screen,
// below the dialogs.
constexpr double kKeyboardZ = 90;
constexpr int kFlashMs = 250;

// The bump-bar module's name, which the shared module name holds from
// start-up on; the letters layouts trace under it.
const QString kTraceModule = QStringLiteral("INPUTDEVICE");

using Phase = plat::TouchEvent::Phase;

plat::AnimProps alphaTo(double alpha)
{
    plat::AnimProps p;
    p.alpha = alpha;
    return p;
}

plat::AnimOptions flashOptions()
{
    plat::AnimOptions o;
    o.time = kFlashMs;
    return o;
}

// The number of characters (code points) of a text.
qsizetype characterCount(const QString &text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair counts once and an unpaired surrogate counts as one: "a" followed by an
        // emoji outside the basic plane is three UTF-16 units but two characters.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

void removeLastCharacter(QString &text)
{
    if (text.isEmpty())
        return;
    // Starts at the last UTF-16 unit and steps back once more when that unit closes a surrogate
    // pair, so no half character is left behind. For "a" plus such an emoji the size is 3, cut
    // goes from 2 to 1 and "a" remains.
    qsizetype cut = text.size() - 1;
    if (cut > 0 && text.at(cut).isLowSurrogate() && text.at(cut - 1).isHighSurrogate())
        --cut;
    text.truncate(cut);
}

// A group that is replaced while one of its keys runs its touch handler: it
// disappears now and is deleted once the touch has returned.
void retire(plat::Group *group)
{
    if (!group)
        return;
    group->setVisible(false);
    group->deleteLater();
}

// The record is created at first use, so it does not matter which keyboard asks for it first.
Globals::OnScreenKeyboardState &moduleState()
{
    if (!G.onScreenKeyboard)
        G.onScreenKeyboard = std::make_shared<Globals::OnScreenKeyboardState>();
    return *G.onScreenKeyboard;
}

} // namespace

std::unique_ptr<OnScreenKeyboard> newKeyboard(const QVariantMap &params)
{
    return std::make_unique<OnScreenKeyboard>(params);
}

OnScreenKeyboard::OnScreenKeyboard(const QVariantMap &params)
{
    // By default the keys start a third of the way down. Both values must be set before init,
    // which overwrites them when START_Y or START_Y_num is given.
    const double third = plat::stage().contentSize().height() / 3;
    m_f.startY = third;
    m_f.startY_num = third;
    init(params);
    // The flag and the parent come out of init, so the listener and the group have to follow it.
    // The listener captures this, which is why destroy takes it off again.
    if (!m_f.ignoreOrientationChanges) {
        m_orientationListener = plat::input().addSystemListener([this](const plat::SystemEvent &e) {
            if (e.type == QLatin1String("orientation"))
                orientationChange(e);
        });
    }
    newDisplayGroup();
}

OnScreenKeyboard::~OnScreenKeyboard()
{
    destroy();
}

void OnScreenKeyboard::setListener(Listener listener)
{
    // An empty listener is ignored and the earlier one stays in place.
    if (listener)
        m_listener = std::move(listener);
}

// Draws the current layout afresh, because key sizes are worked out from the content size at
// drawing time. If nothing has been drawn yet, the small letters appear.
bool OnScreenKeyboard::orientationChange(const plat::SystemEvent &)
{
    drawKeyBoard(m_currentKeyboardMode.value_or(letters_small));
    return false;
}

Key *OnScreenKeyboard::createButton(const QString &label, double width, double height)
{
    auto *key = new Key;
    key->face = new plat::RectItem(0, 0, width, height, key);
    key->face->setFill(m_f.btnBgColor);
    key->face->setStroke(plat::rgbF(0.3, 0.3, 0.3), 1);
    // The label starts at half the key's height and shrinks until it is no
    // wider than the key and no wider than the key is high.
    key->label = new plat::TextItem(label, height / 2, key->face);
    key->label->setColor(m_f.btnFgColor);
    while (key->label->fontSize() > 1 && (key->label->width() > width || key->label->width() > height))
        key->label->setFontSize(key->label->fontSize() - 1);
    plat::placeAnchored(key->label, QPointF(width / 2, height / 2), QPointF(0.5, 0.5));
    key->setOpacity(m_f.btnBgAlpha);
    plat::setObjectName(key, QStringLiteral("Keyboard Key ") + label);

    const double alpha = m_f.btnBgAlpha;
    key->face->onTouch = [key, alpha](const plat::TouchEvent &e) {
        if (e.phase == Phase::Began) {
            // A flash still running is cancelled first, or two animations would pull at the same
            // opacity. The key then jumps away from its resting value and fades back to it: with
            // alpha 0.3 it jumps to 1, with alpha 0.8 to 0.
            plat::anim::cancel(key->flash);
            key->setOpacity(alpha <= 0.5 ? 1 : 0);
            key->flash = plat::anim::to(key, alphaTo(alpha), flashOptions());
        }
        if (key->action) {
            const auto action = key->action; // the action may destroy the keyboard
            action(e);
        }
        return true;
    };
    return key;
}

QGraphicsItem *OnScreenKeyboard::drawingParent() const
{
    if (m_parent)
        return m_parent.data();
    return plat::stage().overlayLayer();
}

// The background and the keys are children of the group and go with it. Both pointers are dropped
// at once, so later calls cannot reach into a group that is waiting for its deletion.
void OnScreenKeyboard::removeDrawing()
{
    m_bg = nullptr;
    if (m_displayGroup)
        m_displayGroup->setOpacity(0);
    retire(m_displayGroup.data());
    m_displayGroup.clear();
}

void OnScreenKeyboard::newDisplayGroup()
{
    m_displayGroup = new plat::Group(drawingParent());
    // On the overlay layer the keyboard needs its own z value; under a parent it keeps the
    // ordinary stacking among the parent's children.
    if (!m_parent)
        m_displayGroup->setZValue(kKeyboardZ);
}

void OnScreenKeyboard::clearCurrentKeyBoard()
{
    removeDrawing();
    newDisplayGroup();
}

void OnScreenKeyboard::drawKeyBoard(int layout, std::optional<bool> numberRow)
{
    // A draw after destroy would make a group that nothing removes, since destroy does its work
    // once.
    if (m_destroyed)
        return;
    // The stored setting beats the argument, so the first explicit flag lasts. After a draw with
    // true, a SHIFT press, which passes no flag, still gets the row of digits, and a later false
    // passed here changes nothing.
    const std::optional<bool> setting = moduleState().numberRow;
    if (setting)
        numberRow = setting;
    clearCurrentKeyBoard();
    const QSizeF content = plat::stage().contentSize();
    switch (layout) {
    case letters_small: drawLetterKeyboard(content.width(), content.height(), true, numberRow); break;
    case letters_large: drawLetterKeyboard(content.width(), content.height(), false, numberRow); break;
    case numbers: drawNumberKeyboard(content.width(), content.height()); break;
    case signs: drawSignsKeyboard(content.width(), content.height()); break;
    default: break;
    }
    // An unknown layout number is stored as well; it leaves the new group empty.
    m_currentKeyboardMode = layout;
    m_displayGroup->setOpacity(1);
}

namespace {

LayoutMetrics metrics(const OnScreenKeyboard::Fields &f, double contentWidth, double contentHeight)
{
    LayoutMetrics m;
    m.content = QSizeF(contentWidth, contentHeight);
    m.startX = f.startX;
    m.startY = f.startY;
    m.startX_num = f.startX_num;
    m.startY_num = f.startY_num;
    m.keySpace = f.keySpace;
    m.suppressChangeKeyboard = f.suppressChangeKeyboard.value_or(false);
    m.suppressSpaceKey = f.suppressSpaceKey.value_or(false);
    return m;
}

} // namespace

void OnScreenKeyboard::drawLetterKeyboard(double contentWidth, double contentHeight, bool smallLetters,
                                          std::optional<bool> numberRow)
{
    logging::enterFunction(QStringLiteral("drawLetterKeyboard"), kTraceModule);
    // Writing the flag back is what makes it last for later draws. An unset flag stays unset and
    // gives a layout without digits.
    moduleState().numberRow = numberRow;
    drawLayout(letterLayout(metrics(m_f, contentWidth, contentHeight), smallLetters, numberRow.value_or(false)));
}

void OnScreenKeyboard::drawNumberKeyboard(double contentWidth, double contentHeight)
{
    drawLayout(numberLayout(metrics(m_f, contentWidth, contentHeight)));
}

void OnScreenKeyboard::drawSignsKeyboard(double contentWidth, double contentHeight)
{
    drawLayout(signsLayout(metrics(m_f, contentWidth, contentHeight)));
}

void OnScreenKeyboard::drawLayout(const Layout &layout)
{
    plat::Group *group = m_displayGroup.data();
    if (!group)
        return;
    const QRectF r = layout.background;
    // Created before the keys so that it lies behind them, as siblings of equal z stack in the
    // order they were added. It takes the touches that fall between the keys.
    m_bg = new plat::RectItem(r.x(), r.y(), r.width(), r.height(), group);
    m_bg->setFill(plat::rgbF(0.2, 0.2, 0.2));
    plat::setObjectName(m_bg, QStringLiteral("Keyboard Background"));
    m_bg->onTouch = [](const plat::TouchEvent &e) {
        if (e.phase == Phase::Began)
            logging::print(QStringLiteral("Keyboard BG swallowing Touches!"));
        return true;
    };

    for (const PlacedKey &placed : layout.keys) {
        Key *key = createButton(placed.label, placed.rect.width(), placed.rect.height());
        key->setParentItem(group);
        key->setPos(placed.rect.topLeft());
        key->kind = placed.kind;
        key->character = placed.character;
        key->inputCompleted = placed.kind == KeyKind::Ok;
        key->nextKeyboardStyle = placed.next;
        // A retired key can outlive the keyboard until its deferred deletion. destroy resets
        // m_alive, so this weak pointer has then expired and the action does not use a dead
        // keyboard.
        const std::weak_ptr<const char> alive = m_alive;
        key->action = [this, key, alive](const plat::TouchEvent &e) {
            if (!alive.expired())
                keyTouched(key, e);
        };
    }
}

Key *OnScreenKeyboard::keyLabelled(const QString &label) const
{
    if (!m_displayGroup)
        return nullptr;
    // The cast passes over the background, which is a child of the group but no Key.
    for (QGraphicsItem *child : m_displayGroup->childItems()) {
        auto *key = dynamic_cast<Key *>(child);
        if (key && key->label && key->label->text() == label)
            return key;
    }
    return nullptr;
}

// Every key keeps the touch that began on it and acts when it ends, wherever
// it ends. CANCEL and OK are told of every phase.
void OnScreenKeyboard::keyTouched(Key *key, const plat::TouchEvent &e)
{
    switch (key->kind) {
    case KeyKind::Cancel: cancelInput(e.phase, key); return;
    case KeyKind::Ok: okInput(e.phase, key); return;
    default: break;
    }
    if (e.phase != Phase::Ended)
        return;
    switch (key->kind) {
    case KeyKind::Character:
        // The text changes before the listener is called, so the listener finds the new state.
        // When the text is full the character is dropped, yet the key is still reported.
        textUpdater(key->character.value_or(QString()));
        userListenerCaller(e.phase, key, key->character);
        return;
    case KeyKind::Delete:
        logging::print(QStringLiteral("DEL pressed"));
        removeLastCharacter(m_text);
        userListenerCaller(e.phase, key, QString());
        return;
    case KeyKind::Enter: textUpdater(QStringLiteral("\n")); return;
    case KeyKind::Shift:
    case KeyKind::Change:
        // The redraw retires the group this key belongs to; the key stays valid until the touch
        // has returned.
        if (key->nextKeyboardStyle)
            drawKeyBoard(*key->nextKeyboardStyle);
        return;
    case KeyKind::Cancel:
    case KeyKind::Ok: return;
    }
}

void OnScreenKeyboard::textUpdater(const QString &character)
{
    logging::print(QStringLiteral("keyboard > textUpdater"));
    // The limit counts characters, not UTF-16 units, and the line break from ENTER counts too.
    // With a limit of 3, "abc" takes nothing more; a limit of 0 means none.
    if (m_f.maxTextLength > 0 && double(characterCount(m_text)) == m_f.maxTextLength)
        return;
    m_text += character;
}

// The listener comes last: it may destroy the keyboard.
void OnScreenKeyboard::userListenerCaller(Phase phase, const Key *key, std::optional<QString> name)
{
    if (!m_listener)
        return;
    logging::print(QStringLiteral("keyboard > userListenerCaller"));
    // A typed character is not echoed: the text may be a password.
    QString shown = QStringLiteral("nil");
    if (name)
        shown = key->kind == KeyKind::Character ? QStringLiteral("*") : *name;
    logging::print(QStringLiteral("event.key: "), shown);
    // The copy keeps the function alive while it runs, even if it destroys the keyboard and
    // m_listener with it.
    const Listener listener = m_listener;
    listener(KeyEvent{phase, key, std::move(name)});
}

// CANCEL and OK: told of every phase, named at the end.
void OnScreenKeyboard::endingKey(Phase phase, const Key *key, const QString &name)
{
    std::optional<QString> reported;
    if (phase == Phase::Ended) {
        logging::print(QStringLiteral("Keyboard: ") + name + QStringLiteral(" input"));
        reported = name;
    }
    // Until the touch ends the name is unset, which lets a listener tell a press under way from a
    // completed CANCEL or OK.
    userListenerCaller(phase, key, reported);
}

void OnScreenKeyboard::cancelInput(Phase phase, const Key *key)
{
    endingKey(phase, key, QStringLiteral("CANCEL"));
}

void OnScreenKeyboard::okInput(Phase phase, const Key *key)
{
    endingKey(phase, key, QStringLiteral("OK"));
}

// May be called before the destructor, which calls it again without effect. The flag and m_alive
// change first, so from then on draws return at once and key actions do nothing.
void OnScreenKeyboard::destroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    m_alive.reset();
    if (m_orientationListener) {
        plat::input().removeSystemListener(m_orientationListener);
        m_orientationListener = 0;
    }
    removeDrawing();
}

// Changes the opacity alone: the keys, the text and the current layout stay, and show brings them
// back.
void OnScreenKeyboard::hide()
{
    if (m_displayGroup)
        m_displayGroup->setOpacity(0);
}

void OnScreenKeyboard::show()
{
    if (m_displayGroup)
        m_displayGroup->setOpacity(1);
}

} // namespace onscreenKeyboard
