/*
 * Builds the modal dialogs, an alert with a row of buttons and a number pad, both on the frame
 * that openDialog() draws above all screens. Opening a dialog returns at once; the result arrives
 * later through a callback from a button or key. The one open pad and its entry live in
 * G.numberPad, and a new request closes the old pad without an answer. Dialogs are hidden first
 * and deleted later, and they are closed before the callback runs, so a callback may open the next
 * dialog.
 */
#include "modules/dialogs.h"

#include "globals.h"
#include "modules/language.h"
#include "modules/logging.h"
#include "platform/display.h"
#include "platform/kit/button.h"
#include "platform/stage.h"

#include <QGraphicsScene>

#include <algorithm>
#include <cmath>
#include <memory>

namespace dlgs {

namespace {

// Dialogs lie above every screen and above the overlay screens.
constexpr double kDialogZ = 100;
constexpr double kKeyRadius = 5;

QString languageText(int id)
{
    return language::text(id);
}

double headerTextSize()
{
    // A missing, zero or negative setting falls back to 8, so that text never vanishes.
    const double size = G.config.number(QStringLiteral("headerTextSize"));
    return size > 0 ? size : 8;
}

QRectF boxRect()
{
    // dialogX and dialogY are the centre of the box, not its corner. The values come from
    // calcSizes(), which has to run first.
    return QRectF(G.dialogX - G.dialogWidth / 2, G.dialogY - G.dialogHeight / 2, G.dialogWidth, G.dialogHeight);
}

// Removes a dialog whose own button may be running its touch handler: it
// disappears now and is deleted once the touch has returned.
void removeDialog(plat::Group *dialog)
{
    if (!dialog)
        return;
    dialog->setVisible(false);
    dialog->deleteLater();
}

// The overlay, the shadowed box and the title, in a new group above
// everything. Returns the group and the title's height.
plat::Group *openDialog(const QString &title, double *titleHeight)
{
    // Measured anew for each dialog, as the visible area may have changed since the last one.
    calcSizes();
    auto *dialog = new plat::Group(plat::stage().overlayLayer());
    dialog->setZValue(kDialogZ);
    plat::toFront(dialog);

    const QRectF vis = plat::stage().visibleBounds();
    auto *overlay = new plat::RectItem(vis.left(), vis.top(), vis.width(), vis.height(), dialog);
    overlay->setFill(plat::rgbF(0, 0, 0, 0.6));
    // Takes every touch beside the box and does nothing with it, so the screen below stays out of
    // reach and the dialog stays open.
    overlay->onTouch = [](const plat::TouchEvent &) { return true; };

    const QRectF box = boxRect();
    auto *shadow = new plat::RectItem(box.left() + 3, box.top() + 3, box.width(), box.height(), dialog);
    shadow->setFill(plat::rgbF(0, 0, 0, 0.5));
    auto *face = new plat::RectItem(box.left(), box.top(), box.width(), box.height(), dialog);
    face->setFill(plat::rgbF(G.dialogBackgroundRed, G.dialogBackgroundGreen, G.dialogBackgroundBlue));

    auto *text = new plat::TextItem(title, G.DialogTitleFontSize, dialog);
    text->setBold(true);
    text->setColor(Qt::white);
    plat::placeAnchored(text, QPointF(box.center().x(), box.top() + G.DialogTitleFontSize / 2), QPointF(0.5, 0));
    *titleHeight = text->height();
    return dialog;
}

} // namespace

void calcSizes()
{
    // The box takes 70 percent of each side. A visible area of 320 by 480 starting at 0, 0 gives a
    // box of 224 by 336 centred on 160, 240; with a header size of 8 the title gets 14.
    const QRectF vis = plat::stage().visibleBounds();
    const double w = std::floor(vis.width());
    const double h = std::floor(vis.height());
    G.dialogWidth = 0.7 * w;
    G.dialogHeight = 0.7 * h;
    G.dialogX = std::floor(vis.left() + w / 2);
    G.dialogY = std::floor(vis.top() + h / 2);
    G.DialogTitleFontSize = headerTextSize() * 1.75;
}

plat::Group *showAlert(AlertParams params)
{
    // Only an absent value is replaced; a title or message that is present but empty is shown
    // empty.
    const QString title = params.title.value_or(QStringLiteral("Error"));
    const QString msg = params.msg.value_or(QStringLiteral("UNDEFINED"));
    // The buttons are the only way to close an alert, so there has to be at least one.
    if (params.buttons.isEmpty())
        params.buttons = QStringList{QStringLiteral("OK")};
    if (!params.handler)
        params.handler = [](const AlertEvent &) {};
    lprint(QStringLiteral("ALERTED USER: ") + title);
    return Alert(params.handler, title, msg, params.buttons);
}

plat::Group *Alert(AlertHandler handler, const QString &title, const QString &message, const QStringList &buttons)
{
    lprint(QStringLiteral("Alerted User: "), message);
    double titleHeight = 0;
    plat::Group *dialog = openDialog(title, &titleHeight);
    // Turns null if the dialog is deleted by other means; a touch that still arrives then passes
    // null to removeDialog(), which ignores it.
    QPointer<plat::Group> guard(dialog);
    const QRectF box = boxRect();

    // The message wraps inside its block and is cut off at the block's edge.
    const QRectF block(box.center().x() - 0.45 * box.width(), box.center().y() - 0.3 * box.height(),
                       0.9 * box.width(), 0.6 * box.height());
    auto *clip = new plat::Group(dialog);
    clip->setClip(block);
    auto *text = new plat::TextItem(message, headerTextSize() * 0.85, clip);
    text->setWrapWidth(block.width());
    text->setAlign(plat::TextItem::Align::Center);
    text->setColor(Qt::white);
    text->setPos(block.topLeft());

    const double rowWidth = G.dialogWidth - 4 * G.xMargins;
    const double rowHeight = G.nFloorPlanButtonHeight;
    const double rowLeft = box.center().x() - rowWidth / 2;
    const double rowTop = box.bottom() - 13.5 - rowHeight;
    // Keeps the division below valid when the list is empty. The buttons share the row evenly: two
    // in a row of 200 get 100 each.
    const int count = std::max<int>(1, int(buttons.size()));
    const double width = rowWidth / count;
    for (int i = 0; i < buttons.size(); ++i) {
        const QString &given = buttons.at(i);
        // Just these three English words are translated; any other label is shown as given. The
        // handler receives the position and not the label, so the language does not affect it.
        QString label = given;
        if (given == QLatin1String("OK"))
            label = languageText(124);
        else if (given == QLatin1String("Cancel"))
            label = languageText(125);
        else if (given == QLatin1String("Email Logs"))
            label = languageText(127);

        auto *button = new plat::RectItem(rowLeft + i * width, rowTop, width, rowHeight, dialog);
        button->setFill(plat::rgbF(0.4, 0.4, 0.4));
        button->setStroke(plat::rgbF(0, 0, 0), 2);
        plat::setObjectName(button, QStringLiteral("Alert Button ") + label);
        auto *caption = new plat::TextItem(label, G.toolbarButtonFontSize * 1.5, button);
        caption->setColor(Qt::white);
        plat::placeAnchored(caption, button->rect().center(), QPointF(0.5, 0.5));

        // Handlers count from 1: the first button reports 1.
        const int index = i + 1;
        button->onTouch = [button, guard, handler, index](const plat::TouchEvent &e) {
            switch (e.phase) {
            case plat::TouchEvent::Phase::Began: button->setOpacity(0.5); break;
            case plat::TouchEvent::Phase::Moved: break;
            // A cancelled touch only restores the look; the alert stays open and the handler is
            // not called.
            case plat::TouchEvent::Phase::Cancelled: button->setOpacity(1); break;
            case plat::TouchEvent::Phase::Ended:
                button->setOpacity(1);
                // The button belongs to the dialog: nothing of it is used after this.
                removeDialog(guard.data());
                // The handler is held by the button's own touch function, which still exists
                // because the deletion is deferred.
                if (handler)
                    handler(AlertEvent{QStringLiteral("clicked"), index});
                break;
            }
            return true;
        };
    }
    return dialog;
}

plat::Group *openNumberPad()
{
    return G.numberPad.pad.data();
}

namespace {

void showEntry(bool isPassword, QPointF centre)
{
    if (plat::TextItem *field = G.numberPad.field.data()) {
        const QString &entry = G.numberPad.entry;
        // A password shows one asterisk for each character, so "1234" appears as "****". The text
        // is placed again each time because its width changes with the entry.
        field->setText(isPassword ? QString(entry.size(), QLatin1Char('*')) : entry);
        plat::placeAnchored(field, centre, QPointF(0.5, 0.5));
    }
}

void closeNumberPad()
{
    removeDialog(G.numberPad.pad.data());
    // The state is cleared at once while the hidden pad lives on for a moment. That is why the
    // keys compare their own pad with the current one before they act.
    G.numberPad = Globals::NumberPadState{};
}

QVariant answerFor(const NumberRequest &r, const QString &entry)
{
    // Tested before the password case, so an empty password can also give an invalid QVariant when
    // the request allows it.
    if (entry.isEmpty() && r.allowedNil)
        return QVariant();
    // Returned as text, since a number would lose leading zeros: "0012" must not become 12.
    if (r.isPassword)
        return entry;
    bool ok = false;
    double value = entry.toDouble(&ok);
    // An empty entry that may not be nil counts as 0, which the minimum can still raise: with a
    // minimum of 10, both "" and "3" give 10.
    if (!ok)
        value = 0;
    if (r.minValue && value < *r.minValue)
        value = *r.minValue;
    // Whole values are returned as integers, so "12" gives 12 and "12.5" stays a double. The limit
    // lies just below 2^53, up to which a double holds every whole number exactly.
    if (value == std::floor(value) && std::abs(value) < 9.0e15)
        return QVariant(qlonglong(value));
    return QVariant(value);
}

void answer(const NumberRequest &r, const QVariant &value)
{
    // Must come before the callback: if that opened a new pad, closing afterwards would remove the
    // new one.
    closeNumberPad();
    if (r.returnDetails.functionToCall)
        r.returnDetails.functionToCall(value, r.returnDetails.Arg1, r.returnDetails.Arg2);
}

// A key of the pad: a push button of the touch kit. `act` runs when a touch
// that began on the key is released on it.
plat::kit::Button *makeKey(plat::Group *pad, const QString &label, QPointF centre, double side,
                           std::function<void()> act)
{
    plat::kit::ButtonLook look;
    look.fill = plat::rgbF(0.4, 0.4, 0.4);
    look.fillOver = plat::rgbF(0.2, 0.2, 0.2);
    look.stroke = plat::rgbF(0.2, 0.2, 0.2);
    look.strokeOver = plat::rgbF(0.4, 0.4, 0.4);
    look.strokeWidth = 2;
    look.cornerRadius = kKeyRadius;
    look.label = Qt::white;
    look.labelOver = Qt::black;
    look.fontSize = side * 0.4;
    look.bold = true;
    auto *key = new plat::kit::Button(label, side, side, look, pad);
    // The key is positioned by its top left corner, hence half a side off the centre on both axes.
    key->setPos(centre - QPointF(side / 2, side / 2));
    plat::setObjectName(key, QStringLiteral("Number Pad Key ") + label);
    // The action may close the pad: nothing of the key is used after it.
    key->onRelease = [act](const plat::kit::ButtonEvent &) { act(); };
    return key;
}

} // namespace

void GetNumber(const NumberRequest &request)
{
    logging::enterFunction(QStringLiteral("GetNumber"), QStringLiteral("DIALOGS"));
    if (G.numberPad.pad) {
        lprint(QStringLiteral("[DIALOGS] GetNumber > WARNING: a number pad was open; it is closed unanswered"));
        closeNumberPad();
    }
    // The keys use the request long after the caller's own has gone out of scope, so they share
    // this copy.
    auto req = std::make_shared<NumberRequest>(request);
    // A negative length means the usual 8 digits; 0 stays 0 and lets no digit in.
    if (req->maxLength < 0)
        req->maxLength = 8;

    double titleHeight = 0;
    plat::Group *pad = openDialog(req->titleString, &titleHeight);
    G.numberPad.pad = pad;
    G.numberPad.entry = req->intialValue;
    const QRectF box = boxRect();

    const double fieldWidth = G.dialogWidth - 20;
    const double fieldCentreY = box.top() + titleHeight + 16;
    auto *fieldBox = new plat::RectItem(box.center().x() - fieldWidth / 2, fieldCentreY - 10, fieldWidth, 20, pad);
    fieldBox->setCornerRadius(5);
    fieldBox->setFill(QColor(Qt::white));
    const QPointF fieldCentre(box.center().x(), fieldCentreY);
    auto *field = new plat::TextItem(QString(), G.DialogTitleFontSize, pad);
    field->setBold(true);
    field->setColor(Qt::black);
    G.numberPad.field = field;
    // Finds the field through G.numberPad, so it can only run once the field is stored there.
    showEntry(req->isPassword, fieldCentre);

    // Four keys and three gaps take 4.3 of the 4.8 parts, which leaves a margin. A box 224 wide
    // with 300 left below the title gives keys of about 46.7 and a pitch of about 51.3, so the
    // columns span about 201.
    const double tall = G.dialogHeight - titleHeight - 20;
    const double side = std::min(tall, G.dialogWidth) / 4.8;
    const double pitch = side + side / 10;
    double firstRowY = fieldCentreY + 36;
    // Spare height is halved to centre the keys: 300 against 224 moves the first row down by 38.
    // On a wide box with 960 left, keys of 200 need 130 below the field's centre, so the lower
    // bound replaces the 36.
    if (G.dialogWidth < tall)
        firstRowY += (tall - G.dialogWidth) / 2;
    // On a large dialog the keys grow past the 36 units that separate their
    // first row from the field; they must never cover the entry.
    firstRowY = std::max(firstRowY, fieldCentreY + 10 + side / 10 + side / 2);
    // The four columns are centred on the box, so the pad stays inside it
    // on a narrow screen too.
    auto at = [&](int column, int row) {
        // Columns and rows count from 1. Columns 1 and 4 lie 1.5 pitches left and right of the
        // centre.
        return QPointF(box.center().x() + (column - 2.5) * pitch, firstRowY + (row - 1) * pitch);
    };

    QPointer<plat::Group> guard(pad);
    auto digit = [req, guard, fieldCentre](QChar d) {
        return [req, guard, fieldCentre, d] {
            // The null test is needed as well: once the pad is deleted and none is open, both
            // sides would be null and compare equal.
            if (!guard || G.numberPad.pad != guard)
                return;
            // Further digits are ignored once the entry is full.
            if (G.numberPad.entry.size() < req->maxLength) {
                G.numberPad.entry.append(d);
                showEntry(req->isPassword, fieldCentre);
            }
        };
    };
    // Fills three columns row by row from the top, so 5 lands in column 2, row 2 and 7 in column
    // 1, row 3.
    for (int n = 1; n <= 9; ++n)
        makeKey(pad, QString::number(n), at((n - 1) % 3 + 1, (n - 1) / 3 + 1), side, digit(QChar('0' + n)));
    makeKey(pad, QStringLiteral("0"), at(1, 4), side, digit(QLatin1Char('0')));
    makeKey(pad, languageText(162), at(4, 3), side, [req, guard, fieldCentre] {
        if (!guard || G.numberPad.pad != guard)
            return;
        // This key has two uses: with an entry it only clears it, and pressed on an empty field it
        // gives up and answers with returnOnAbort.
        if (!G.numberPad.entry.isEmpty()) {
            G.numberPad.entry.clear();
            showEntry(req->isPassword, fieldCentre);
            return;
        }
        answer(*req, req->returnOnAbort);
    });
    makeKey(pad, languageText(161), at(4, 4), side, [req, guard] {
        if (!guard || G.numberPad.pad != guard)
            return;
        // Copied first, because answer() resets the stored entry when it closes the pad.
        const QString entry = G.numberPad.entry;
        answer(*req, answerFor(*req, entry));
    });
    // Marks the end of the building only; the pad is still open and unanswered at this point.
    logging::exitFunction(QStringLiteral("GetNumber"), QStringLiteral("DIALOGS"));
}

} // namespace dlgs
