/*
 * Runs the dialog in which a setting is typed: a panel with an input line and three buttons above
 * an on-screen keyboard. create builds it from the parameters and puts the current value into the
 * keyboard, which holds the text from then on; showTyped copies that text to the line after each
 * key. OK on the keyboard and the save button both store the text in m_enteredValue and go to
 * doEntrySave, while the cancel paths go to doEntryCancel. Both hand the result to
 * menus::closeOverlay. Once close has set m_closed, keys and buttons are ignored.
 */
#include "scenes/textEntryOverlay.h"

#include "globals.h"
#include "modules/language.h"
#include "modules/logging.h"
#include "modules/menuConfigs/controls.h"
#include "modules/menuConfigs/setting.h"
#include "modules/toolbar/toolbar.h"
#include "platform/clock.h"
#include "platform/kit/button.h"
#include "platform/stage.h"
#include "scenes/sceneRegistry.h"

#include <cmath>

namespace {

using TouchPhase = plat::TouchEvent::Phase;

// The hints of a password entry, whose stored value is never shown.
const QString kPasswordHint =
    QStringLiteral("Type a new password. OK with nothing typed keeps the current one; CLR then OK removes it.");
// Replaces the hint above for as long as m_clearRequested is set.
const QString kPasswordClearHint = QStringLiteral("OK now removes the password. Type to set a new one instead.");

constexpr double kInputTextSize = 18;

// Number of the overlay created last. Each overlay keeps its own number, so that the delayed hide
// in close can tell it from a successor.
quint64 g_generations = 0;

QRectF screen()
{
    if (G.screenWidth > 0 && G.screenHeight > 0)
        return QRectF(G.screenLeft, G.screenTop, G.screenWidth, G.screenHeight);
    const QRectF vis = plat::stage().visibleBounds();
    return QRectF(vis.left(), vis.top(), std::floor(vis.width()), std::floor(vis.height()));
}

} // namespace

void TextEntryOverlay::create(const QVariantMap &params)
{
    m_generation = ++g_generations;
    m_params = menus::TextEntryParams::fromVariant(params);
    const QRectF s = screen();
    const double dw = 0.75 * s.width();
    const double dh = 0.5 * s.height();
    // The centre is raised to leave room for the keyboard. On an 800 by 480 screen the panel is
    // 600 by 240 with its centre at y 132, so it ends at 252, and the keyboard starts at 288.
    const QPointF centre(s.center().x(), s.center().y() - 0.45 * dh);

    // Covers the whole screen and takes the touches meant for what lies beneath. It is a child of
    // the view and not of the dialog, so raising the dialog to the front leaves it behind.
    auto *blocker = new plat::RectItem(s.left(), s.top(), s.width(), s.height(), view());
    blocker->setFill(plat::rgbF(0, 0, 0, 0.2));
    blocker->setStroke(QColor(Qt::transparent), 0);
    blocker->onTouch = [](const plat::TouchEvent &) { return true; };
    plat::setObjectName(blocker, QStringLiteral("Text Entry Blocker"));

    m_dialog = new plat::Group(view());
    m_panel = new plat::RectItem(centre.x() - dw / 2, centre.y() - dh / 2, dw, dh, m_dialog);
    m_panel->setCornerRadius(10);
    m_panel->setFill(plat::rgbF(0.5, 0.5, 0.5, 0.8));
    m_panel->setStroke(QColor(Qt::transparent), 0);

    if (!m_params.caption.isEmpty()) {
        auto *caption = new plat::TextItem(m_params.caption, 10, m_dialog);
        caption->setBold(true);
        caption->setColor(plat::rgbF(0, 0, 0));
        // Fitted to the panel width less 10 on either side, so a long caption shrinks instead of
        // running over the edge.
        caption->setFontSize(plat::kit::fittedFontSize(10, caption->width(), dw - 20));
        plat::placeAnchored(caption, QPointF(centre.x(), centre.y() - dh / 2 + 14), QPointF(0.5, 0.5));
    }

    // A password entry starts empty: the stored value is never shown.
    const QJsonValue current = m_params.isPassword ? QJsonValue(QString()) : menus::setting::value(m_params.field);
    // A setting without a value is shown as the word "nil".
    const QString initial = current.isUndefined() || current.isNull() ? QStringLiteral("nil")
                                                                      : menus::shownValue(current, false);

    // showTyped works out the same width again from the panel, so the factor 0.75 must be changed
    // in both places.
    const double lineW = 0.75 * dw;
    auto *line = new plat::Group(m_dialog);
    plat::setObjectType(line, QStringLiteral("textentry"));
    auto *box = new plat::RectItem(centre.x() - lineW / 2, centre.y() - 10, lineW, 20, line);
    box->setFill(plat::rgbF(1, 1, 1));
    box->setStroke(plat::rgbF(0, 0, 0), 1);
    m_inputText = new plat::TextItem(QString(), kInputTextSize, line);
    m_inputText->setColor(plat::rgbF(0, 0, 0));

    if (m_params.isPassword) {
        m_hint = new plat::TextItem(kPasswordHint, 7, m_dialog);
        m_hint->setColor(plat::rgbF(0, 0, 0));
        // Wider than the line by 34, so that the hint also runs under the clear button, which is
        // 30 wide and touches the line's right end.
        m_hint->setWrapWidth(lineW + 34);
        m_hint->setAlign(plat::TextItem::Align::Center);
        m_hint->setPos(centre.x() - lineW / 2, centre.y() + 14);
    }

    lprint(QStringLiteral("Creating Keyboard..."));
    QVariantMap kb{
        {QStringLiteral("KEY_SPACE"), 2},
        {QStringLiteral("ALPHA"), 1},
        {QStringLiteral("START_Y"), 0.6 * s.height()},
        {QStringLiteral("START_Y_num"), 0.6 * s.height()},
        {QStringLiteral("START_X_num"), 0.15 * s.width()},
        {QStringLiteral("IGNORE_ORIENTATION_CHANGES"), true},
        {QStringLiteral("SUPPRESSCHANGEKEYBOARD"), m_params.keyboardParams.suppressChangeKeyboard},
        {QStringLiteral("SUPPRESSSPACEKEY"), m_params.keyboardParams.suppressSpaceKey},
    };
    m_keyboard = onscreenKeyboard::newKeyboard(kb);
    // Any mode other than "smallLetters" gives the number keyboard, including an empty or unknown
    // one.
    const QString mode =
        m_params.keyboardMode == QLatin1String("smallLetters") ? m_params.keyboardMode : QStringLiteral("numbers");
    if (mode == QLatin1String("smallLetters"))
        m_keyboard->drawKeyBoard(onscreenKeyboard::letters_small, true);
    else
        m_keyboard->drawKeyBoard(onscreenKeyboard::numbers);
    lprint(QStringLiteral("keyboard Type: ") + mode);
    m_keyboard->setText(initial);
    // Set after the initial text, so filling the keyboard cannot reach keyHandler; the line is
    // drawn by the explicit call that follows.
    m_keyboard->setListener([this](const onscreenKeyboard::KeyEvent &e) { keyHandler(e); });
    showTyped();

    struct Spec {
        const char *id;
        int text;
        QRectF rect;
    };
    const double bottom = centre.y() + dh / 2;
    // Save and cancel stand 5 to either side of the centre. With the centre at x 400 and the panel
    // ending at 252, save covers 335 to 395 and cancel 405 to 465, both from y 202 to 222.
    const Spec specs[] = {
        {"clear", 126, QRectF(centre.x() + lineW / 2, centre.y() - 15, 30, 30)},
        {"save", 124, QRectF(centre.x() - 5 - 60, bottom - 30 - 20, 60, 20)},
        {"cancel", 125, QRectF(centre.x() + 5, bottom - 30 - 20, 60, 20)},
    };
    for (const Spec &spec : specs) {
        plat::kit::ButtonLook look = menus::editButtonLook();
        if (QLatin1String(spec.id) == QLatin1String("clear"))
            look.cornerRadius = 0;
        auto *b = new plat::kit::Button(language::text(spec.text), spec.rect.width(), spec.rect.height(), look, m_dialog);
        b->setId(QString::fromLatin1(spec.id));
        b->setPos(spec.rect.topLeft());
        // The lambda keeps its own copy of the id, because the specs are gone once create returns.
        const QString id = b->id();
        b->onEvent = [this, id](const plat::kit::ButtonEvent &e) { handleOverlayButton(id, menus::pressOf(e, id).phase); };
        m_buttons.emplace_back(b);
    }
    plat::toFront(m_dialog);
}

void TextEntryOverlay::show(Phase phase, const QVariantMap &)
{
    if (phase != Phase::Did)
        return;
    // Hidden when the overlay has appeared; doEntrySave and doEntryCancel bring the toolbar back.
    toolBar::hide();
    if (m_dialog)
        plat::toFront(m_dialog);
}

void TextEntryOverlay::destroy()
{
    if (m_keyboard)
        m_keyboard->destroy();
    m_keyboard.reset();
    // The items belong to the view, so they are forgotten here and not deleted. showTyped tests
    // m_inputText and does nothing from now on.
    m_dialog = nullptr;
    m_panel = nullptr;
    m_inputText = nullptr;
    m_hint = nullptr;
}

plat::kit::Button *TextEntryOverlay::button(const QString &id) const
{
    // The entries are guarded pointers: a button deleted meanwhile reads as null and is skipped.
    for (const QPointer<plat::kit::Button> &b : m_buttons)
        if (b && b->id() == id)
            return b.data();
    return nullptr;
}

QString TextEntryOverlay::typedText() const
{
    return m_keyboard ? m_keyboard->getText() : QString();
}

// Turns the typed text into the value to hand over. For a password, typing "abc" gives "abc", CLR
// followed by OK gives an empty text, and OK alone gives no value at all. Typed text is tested
// first, so it wins over a request to clear. Any other field gives its text even when that is
// empty.
std::optional<QString> TextEntryOverlay::enteredValue() const
{
    if (!m_params.isPassword)
        return m_enteredValue;
    if (!m_enteredValue.isEmpty())
        return m_enteredValue;
    if (m_clearRequested)
        return QString();
    return std::nullopt;
}

void TextEntryOverlay::showTyped()
{
    if (!m_inputText)
        return;
    const QString typed = typedText();
    m_inputText->setText(m_params.isPassword ? QString(typed.size(), QLatin1Char('*')) : typed);
    // A text longer than the line is drawn smaller, so that all of it shows.
    const double lineW = 0.75 * m_panel->rect().width();
    // The full size is set before measuring, since the width depends on the size in use. Without
    // this a text shrunk earlier would be measured small and would not grow back after characters
    // are removed.
    m_inputText->setFontSize(kInputTextSize);
    m_inputText->setFontSize(plat::kit::fittedFontSize(kInputTextSize, m_inputText->width(), lineW - 4));
    const QPointF centre = m_panel->rect().center();
    // Placed after the size is final, because centring on the line depends on the height of the
    // text.
    plat::placeAnchored(m_inputText, QPointF(centre.x() - lineW / 2 + 2, centre.y()), QPointF(0, 0.5));
    if (m_hint)
        m_hint->setText(m_clearRequested ? kPasswordClearHint : kPasswordHint);
}

void TextEntryOverlay::keyHandler(const onscreenKeyboard::KeyEvent &e)
{
    if (m_closed || e.phase != TouchPhase::Ended || !e.key)
        return;
    const QString &key = *e.key;
    if (key == QLatin1String("CANCEL")) {
        doEntryCancel();
        return;
    }
    if (key == QLatin1String("OK")) {
        // The text comes from the keyboard, not from the event, whose key is just the name "OK".
        m_enteredValue = typedText();
        doEntrySave();
        return;
    }
    // A typed character ends a request to clear the password.
    if (!key.isEmpty())
        m_clearRequested = false;
    showTyped();
}

bool TextEntryOverlay::handleOverlayButton(const QString &id, TouchPhase phase)
{
    if (m_closed || phase != TouchPhase::Ended)
        return true;
    if (id == QLatin1String("clear")) {
        // The stored value and the keyboard's text are emptied together, so a following save reads
        // an empty text. The dialog stays open, and for a password the request is remembered for
        // enteredValue.
        m_enteredValue.clear();
        if (m_keyboard)
            m_keyboard->setText(QString());
        if (m_params.isPassword)
            m_clearRequested = true;
        showTyped();
    } else if (id == QLatin1String("save")) {
        m_enteredValue = typedText();
        doEntrySave();
    } else if (id == QLatin1String("cancel")) {
        doEntryCancel();
    }
    return true;
}

void TextEntryOverlay::doEntrySave()
{
    menus::closeOverlay(enteredValue(), m_params.field, m_params.textLabel.data(), menus::Entry::Saved,
                        QStringLiteral("textentryOverlay > doEntrySave"), m_params.isPassword);
    toolBar::show();
}

void TextEntryOverlay::doEntryCancel()
{
    // The keyboard is not read here, so text typed since the last save or clear does not get into
    // the value passed along; Entry::Cancelled marks the result as abandoned.
    menus::closeOverlay(enteredValue(), m_params.field, m_params.textLabel.data(), menus::Entry::Cancelled,
                        QStringLiteral("textentryOverlay > doEntryCancel"), m_params.isPassword);
    toolBar::show();
}

void TextEntryOverlay::close()
{
    if (m_closed)
        return;
    // Set before anything else, so a repeated call returns at once and late key or button events
    // are dropped. The view disappears immediately, although the overlay itself is removed later.
    m_closed = true;
    if (view())
        view()->setVisible(false);
    if (m_keyboard)
        m_keyboard->destroy();
    const quint64 generation = m_generation;
    // The hide waits for the clock, so the overlay is not removed while the call that closed it is
    // still running. The overlay may be gone by then, so the lambda keeps the number instead of
    // the object and looks the overlay up again.
    plat::clock().once(0, [generation](plat::TimerId) {
        plat::Director &d = plat::director();
        auto *overlay = dynamic_cast<TextEntryOverlay *>(d.scene(scenes::kTextEntryOverlay));
        // If overlay 3 was closed and overlay 4 opened before the timer ran, the numbers differ
        // and the new one stays.
        if (overlay && overlay->m_generation == generation && d.overlayName() == scenes::kTextEntryOverlay)
            d.hideOverlay();
    });
}
