/*
 * Turns a list of option items into a settings page and keeps the texts beside the controls in
 * step with the settings. createOptionMenu makes the view and its content, then a short-lived
 * RowBuilder walks the items from top to bottom, picks a control by widget type and stacks it
 * under its caption. The content must be set before the rows are built, and the scroll view is
 * remeasured after them. Callbacks outlive the builder, so they reach the view and row through
 * weak pointers, and several find their item again by its index. The order of the items must
 * therefore stay fixed.
 */
#include "modules/menuConfigs.h"

#include "globals.h"
#include "modules/flib.h"
#include "modules/language.h"
#include "modules/logging.h"
#include "modules/menuConfigs/controls.h"
#include "modules/menuConfigs/setting.h"
#include "modules/settingsBinding.h"
#include "modules/themes.h"
#include "modules/toolbar/items.h"
#include "platform/kit/button.h"
#include "platform/kit/scrollview.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace menus {

using plat::kit::OnOffSwitch;
using plat::kit::SegmentedControl;
using plat::kit::Slider;
using plat::kit::Stepper;

namespace {

constexpr double kFirstY = 10;
constexpr double kCaptionX = 10;
constexpr double kRowGap = 30;
constexpr double kCaptionSize = 9;
constexpr double kHeadingHeight = 24;
// The least room between a row and the one under it.
constexpr double kRowClearance = 3;
constexpr double kValueBoxWidth = 100;

QColor black()
{
    return plat::rgbF(0, 0, 0);
}

plat::TextItem *text(const QString &s, double size, const QColor &colour, QGraphicsItem *parent)
{
    auto *t = new plat::TextItem(s, size, parent);
    t->setColor(colour);
    return t;
}

// The text a value text shows for a number.
QString numberText(double v)
{
    return logging::logText(v);
}

// Moves an item so that its vertical centre lies on y, keeping its x.
void centreOn(QGraphicsItem *item, double y)
{
    // The bounding rectangle is mapped to the parent first, so the item's own position and any
    // offset of its drawing are both accounted for.
    const QRectF r = item->mapRectToParent(item->boundingRect());
    item->moveBy(0, y - r.center().y());
}

// A rectangle's height is its own, without its outline.
double heightOf(const QGraphicsItem *item)
{
    if (const auto *rect = dynamic_cast<const QGraphicsRectItem *>(item))
        return rect->rect().height();
    return item->boundingRect().height();
}

// Builds the rows of one view, top to bottom.
class RowBuilder {
public:
    // Reads the view's content once, so setContent must have been called on the view before.
    explicit RowBuilder(OptionView *view) : m_view(view), m_content(view->content()) {}

    void build()
    {
        const std::vector<OptionItem> &items = m_view->items();
        for (int i = 0; i < int(items.size()); ++i)
            addRow(items[size_t(i)], i);
        // After the last row m_y already includes the gap below it, so the page ends with some
        // room.
        m_view->setContentHeight(m_y);
    }

private:
    // What a control method hands back for placement. A null row means that nothing was made;
    // first sets the row's height, and second, which may be null, is centred beside it.
    struct Made {
        OptionRow *row = nullptr;
        QGraphicsItem *first = nullptr;
        QGraphicsItem *second = nullptr;
    };

    // Advances m_y past one item. For a control 20 high at y 10, the caption is centred on 10, the
    // control on 30, and the next caption on 60.
    void addRow(const OptionItem &item, int index)
    {
        const QString &kind = item.widgetType;
        plat::TextItem *caption = nullptr;
        if (kind != QLatin1String("heading")) {
            // The caption is a child of the content, not of the row, so moving the row later in
            // placeRow leaves the caption where it is.
            caption = text(item.caption(), kCaptionSize, black(), m_content);
            plat::placeAnchored(caption, QPointF(kCaptionX, m_y), QPointF(0, 0.5));
        }
        Made made = makeControl(item, index);
        // An unknown widget type gives no row: its caption stays and the gap is still added, but
        // the view records nothing for it.
        if (made.row) {
            made.row->field = item.field;
            made.row->itemIndex = index;
            made.row->caption = caption;
            made.row->control = made.first;
            placeRow(kind, made, index);
            m_view->addRow(made.row);
        }
        // Set only after placeRow, which needs the kind of the item before this one.
        m_prevKind = kind;
        m_y += kRowGap;
        // A row taller than the gap allows would reach into the next
        // caption: the next row then starts clear of it.
        if (made.row) {
            // Taken from the row's children after all moves, in the content's coordinates, which
            // are those of m_y.
            const double bottom = made.row->mapRectToParent(made.row->childrenBoundingRect()).bottom();
            // With a control 60 high at y 10, the centre is 70 and the bottom 100. The plain gap
            // would put the next caption's centre on 100 too; with a half height of 6 it goes to
            // 109 instead.
            m_y = std::max(m_y, bottom + kRowClearance + captionHalfHeight());
        }
    }

    // Measured once, on a sample with a tall and a descending letter, and kept. A negative value
    // marks it as not yet measured.
    double captionHalfHeight()
    {
        if (m_captionHalfHeight < 0) {
            plat::TextItem probe(QStringLiteral("Xg"), kCaptionSize);
            m_captionHalfHeight = probe.height() / 2;
        }
        return m_captionHalfHeight;
    }

    // Moves m_y down by the control's full height and centres the control there, which leaves half
    // a height between the caption's line and the control's top. Headings and descriptions are
    // then shifted up, as they need no such room.
    void placeRow(const QString &kind, const Made &made, int index)
    {
        const double h = heightOf(made.first);
        m_y += h;
        centreOn(made.first, m_y);
        if (made.second)
            centreOn(made.second, m_y);
        if (kind == QLatin1String("heading")) {
            // A later heading sits centred on the y at which it began.
            if (index > 0) {
                // Both the row and m_y go back, so a later heading at 64 is centred on 64 and the
                // next item begins at 94. A heading at index 0 keeps the shift and is centred on
                // 34, so its top half stays on the page.
                m_y -= h;
                made.row->moveBy(0, -h);
            }
            m_headingHeight = h;
        } else if (kind == QLatin1String("description")) {
            // How far the description is pulled up towards the row above. After any other kind it
            // stays 0. Only the row moves, not m_y, so the rows that follow keep their spacing.
            double up = 0;
            if (m_prevKind == QLatin1String("description"))
                up = 0.8 * m_prevDescriptionHeight;
            else if (m_prevKind == QLatin1String("heading"))
                up = m_headingHeight / 2;
            // The top edge the description would have if it were pulled up by the full amount.
            const double top = m_y - h / 2 - up;
            // Gives back whatever would overlap the description above. If that one is 60 high and
            // ends at 142, and this one is 20 high and centred on 174, the pull is 48 and the top
            // 116. The top must be at least 145, so 29 is given back and the pull becomes 19.
            if (m_prevKind == QLatin1String("description"))
                up -= std::max(0.0, m_prevDescriptionBottom + kRowClearance - top);
            // A pull that has turned negative counts as none, so this step never pushes a
            // description down.
            made.row->moveBy(0, -std::max(0.0, up));
            m_prevDescriptionHeight = h;
            m_prevDescriptionBottom = made.row->mapRectToParent(made.row->childrenBoundingRect()).bottom();
        }
    }

    // The kinds are compared as exact strings, and an unmatched one yields an empty Made, which
    // addRow accepts.
    Made makeControl(const OptionItem &item, int index)
    {
        const QString &kind = item.widgetType;
        if (kind == QLatin1String("heading"))
            return heading(item);
        if (kind == QLatin1String("description"))
            return description(item);
        // The item's kind must have exactly this spelling; the tag on the finished row is spelt
        // differently.
        if (kind == QLatin1String("seperator"))
            return separator();
        if (kind == QLatin1String("stepper"))
            return stepper(item, index);
        if (kind == QLatin1String("switch"))
            return onOffSwitch(item, index);
        if (kind == QLatin1String("slider"))
            return slider(item);
        if (kind == QLatin1String("segmented"))
            return segmented(item, index);
        if (kind == QLatin1String("button"))
            return button(item);
        if (kind == QLatin1String("textInput"))
            return textInput(item);
        return {};
    }

    // A null tag leaves the row's object type unset, as the stepper, segmented and button rows do.
    OptionRow *newRow(const char *tag)
    {
        auto *row = new OptionRow(m_content);
        if (tag)
            plat::setObjectType(row, QString::fromLatin1(tag));
        return row;
    }

    Made heading(const OptionItem &item)
    {
        Made m;
        m.row = newRow("heading");
        // With a menu width of 320 the bar is 280 wide and centred on 150, so it runs from 10 to
        // 290.
        const double w = G.menuWidth - 40;
        const double cx = (G.menuWidth - 20) / 2;
        auto *bar = new plat::RectItem(cx - w / 2, 0, w, kHeadingHeight, m.row);
        bar->setCornerRadius(5);
        bar->setFill(themes::themeColour(3));
        bar->setStroke(themes::themeColour(2), 1);
        auto *label = text(item.label.value_or(item.name), 12, themes::themeColour(2), m.row);
        label->setBold(true);
        plat::placeAnchored(label, QPointF(cx, kHeadingHeight / 2), QPointF(0.5, 0.5));
        // The bar comes first because its height, without the outline, is what placeRow uses for
        // spacing.
        m.first = bar;
        m.second = label;
        return m;
    }

    Made description(const OptionItem &item)
    {
        Made m;
        m.row = newRow("description");
        auto *t = text(item.label.value_or(item.name), item.fontSize.value_or(0.8 * kCaptionSize), item.colour.value_or(plat::rgbF(0, 0, 0, 0.5)),
                       m.row);
        // The wrap width has to be set before placeRow measures the text, since it decides how
        // many lines there are.
        t->setWrapWidth(item.width.value_or(G.menuWidth - 30));
        t->setPos(kCaptionX, 0);
        m.first = t;
        return m;
    }

    Made separator()
    {
        Made m;
        m.row = newRow("separator");
        m.first = new plat::LineItem(QPointF(kCaptionX, 0), QPointF(G.menuWidth - 30, 0), themes::themeColour(2), 3,
                                     m.row);
        return m;
    }

    // The range an item gives its stepper or slider; none: the setting's own.
    static std::optional<settings::Range> itemRange(const OptionItem &item)
    {
        // Both ends are required; an item with only a minimum or only a maximum is treated as
        // having no range.
        if (item.min && item.max)
            return settings::Range{*item.min, *item.max};
        return std::nullopt;
    }

    // Builds a stepper bound to the setting, with its value text to the right. Both callbacks find
    // the item through the view, because the reference passed in here should not be held beyond
    // the call.
    Made stepper(const OptionItem &item, int index)
    {
        Made m;
        m.row = newRow(nullptr);
        const QPointer<OptionView> view(m_view);
        const QPointer<OptionRow> row(m.row);
        // The value text follows every write of the bound stepper.
        auto shown = [view, row, index] {
            // The value text is made after the stepper, so labelObject can still be null if a
            // write comes early.
            if (!view || !row || !row->labelObject)
                return;
            const OptionItem &it = view->items()[size_t(index)];
            const int now = G.config.integer(it.field);
            row->labelObject->setText(it.labelfield ? it.labelfield(now) : numberText(now));
        };
        const std::optional<settings::Range> range = itemRange(item);
        Stepper *s = range ? settings::boundStepper(item.field, *range, m.row, shown)
                           : settings::boundStepper(item.field, m.row, shown);
        s->setPos(kCaptionX, 0);
        const int value = s->value();
        auto *valueText = text(item.labelfield ? item.labelfield(value) : numberText(value), kCaptionSize, black(), m.row);
        valueText->setPos(kCaptionX + s->width() + 10, 0);
        m.row->labelObject = valueText;
        // Without a handler the bound stepper keeps its own press behaviour, and the text is
        // updated through shown.
        if (item.stepperHandler) {
            // The page's handler takes the place of the write; a label list
            // still keeps the value text on its labels.
            s->onPress = [view, row, index](const plat::kit::StepperEvent &e) {
                if (!view || !row)
                    return;
                const OptionItem &it = view->items()[size_t(index)];
                // The handler may rebuild the screens and delete this row, so the text is held
                // weakly and the value is read before the call. Afterwards the text is touched
                // only if it still exists.
                const QPointer<plat::TextItem> shownText = row->labelObject;
                const int now = e.target->value();
                it.stepperHandler(StepperPress{e.phase, e.target, row.data()});
                if (shownText && it.labelfield)
                    shownText->setText(it.labelfield(now));
            };
        }
        m.first = s;
        m.second = valueText;
        return m;
    }

    // Builds a switch that can belong to a group in which turning one on turns the others off.
    // Turning one off leaves the rest alone, so a whole group may be off.
    Made onOffSwitch(const OptionItem &item, int index)
    {
        Made m;
        m.row = newRow("switch");
        const QPointer<OptionView> view(m_view);
        const QPointer<OptionRow> row(m.row);
        // After each write of the bound switch: the rest of its group goes
        // off, and the value text follows.
        auto written = [view, row, index] {
            if (!view || !row)
                return;
            const OptionItem &it = view->items()[size_t(index)];
            const bool on = G.config.boolean(it.field);
            // An empty group name means no group. Without this test, all ungrouped switches would
            // count as one group and turn each other off.
            if (on && !it.switchGroup.isEmpty())
                turnOthersOff(*view, index);
            if (row->labelObject)
                row->labelObject->setText(on ? it.on : it.off);
        };
        OnOffSwitch *toggle = settings::boundSwitch(item.field, m.row, written);
        toggle->setId(item.name);
        toggle->setPos(20, 0);
        // Registered under the item's index so that turnOthersOff can find the control when
        // another switch of the group is turned on.
        m_view->setDisplayObject(index, toggle);
        if (item.hasValueText) {
            auto *valueText = text(toggle->isOn() ? item.on : item.off, kCaptionSize, black(), m.row);
            valueText->setPos(20 + toggle->width() + 10, 0);
            m.row->labelObject = valueText;
            // Without a value text second stays null, and placeRow centres the switch alone.
            m.second = valueText;
        }
        // The release handler is an addition: the setting is still written through the binding,
        // and written still runs.
        if (item.switchHandler) {
            toggle->onRelease = [view, row, index](const plat::kit::SwitchEvent &e) {
                if (view && row)
                    view->items()[size_t(index)].switchHandler(SwitchRelease{e.isOn, e.target, row.data()});
            };
        }
        m.first = toggle;
        return m;
    }

    // The other switches of the item's group go off, each with its value text.
    static void turnOthersOff(OptionView &view, int index)
    {
        const std::vector<OptionItem> &items = view.items();
        const OptionItem &it = items[size_t(index)];
        for (int j = 0; j < int(items.size()); ++j) {
            const OptionItem &other = items[size_t(j)];
            // Items bound to the same setting as the one just turned on are skipped, as writing
            // false for them would undo that switch as well.
            if (j == index || other.widgetType != QLatin1String("switch") || other.switchGroup != it.switchGroup ||
                other.field == it.field)
                continue;
            // The setting is written for each other member whether or not its control still
            // exists; the control and its text are then updated if they can be found.
            setting::write(other.field, false);
            if (OnOffSwitch *toggle = view.displayObject(j))
                toggle->setState(false, plat::kit::Animate::Yes);
            for (const QPointer<OptionRow> &row : view.rows())
                if (row && row->itemIndex == j && row->labelObject)
                    row->labelObject->setText(other.off);
        }
    }

    // Builds a slider 200 wide centred on x 160, so from 60 to 260, with its value text at 305.
    // Unlike the stepper, its callback needs only the field name and the text, not the view or the
    // item.
    Made slider(const OptionItem &item)
    {
        Made m;
        m.row = newRow("slider");
        constexpr double kWidth = 200;
        // Copied because the write callback runs long after the item reference has served its
        // purpose.
        const QString field = item.field;
        // The value text is made after the slider; the write finds it here.
        const auto shown = std::make_shared<QPointer<plat::TextItem>>();
        auto written = [field, shown] {
            if (*shown)
                (*shown)->setText(numberText(G.config.number(field)));
        };
        const std::optional<settings::Range> range = itemRange(item);
        Slider *s = range ? settings::boundSlider(field, kWidth, *range, m.row, written)
                          : settings::boundSlider(field, kWidth, m.row, written);
        s->setPos(160 - kWidth / 2, 0);
        // Read from the configuration, as in the callback, so the first text and the later ones
        // come from the same source.
        auto *valueText = text(numberText(G.config.number(field)), kCaptionSize, black(), m.row);
        valueText->setPos(160 + kWidth / 2 + 45, 0);
        *shown = valueText;
        m.row->labelObject = valueText;
        m.first = s;
        m.second = valueText;
        return m;
    }

    // Builds the row for a choice between segments. It has no value text, so labelObject is not
    // set here, and a press does nothing when the item has no handler.
    Made segmented(const OptionItem &item, int index)
    {
        Made m;
        m.row = newRow(nullptr);
        // The builder writes nothing itself: the page's handler decides.
        SegmentedControl *control = settings::boundSegments(item.field, item.segments, 80, m.row);
        control->setPos(kCaptionX, 0);
        const QPointer<OptionView> view(m_view);
        const QPointer<OptionRow> row(m.row);
        control->onPress = [view, row, index](const plat::kit::SegmentEvent &e) {
            if (!view || !row)
                return;
            const OptionItem &it = view->items()[size_t(index)];
            if (it.segmentHandler)
                it.segmentHandler(SegmentPress{e.segmentNumber, e.segmentLabel, e.target, row.data()});
        };
        m.first = control;
        return m;
    }

    Made button(const OptionItem &item)
    {
        Made m;
        m.row = newRow(nullptr);
        plat::kit::ButtonLook look;
        look.fontSize = 10;
        const QString label = item.label.value_or(item.name);
        auto *b = new plat::kit::Button(label, 80, 30, look, m.row);
        // The visible label doubles as the id, so the handler receives the shown text in the
        // press. The field is passed along too, and identifies the setting whatever the label
        // says.
        b->setId(label);
        b->setPos(kCaptionX, 0);
        const ButtonHandler handler = item.buttonHandler;
        const QString field = item.field;
        b->onEvent = [handler, label, field](const plat::kit::ButtonEvent &e) {
            if (!handler)
                return;
            ButtonPress press = pressOf(e, label);
            press.field = field;
            handler(press);
        };
        m.first = b;
        return m;
    }

    // Builds an edit button with the current value beside it. Pressing the button opens a text
    // entry, which is given the value text so that it can show the result.
    Made textInput(const OptionItem &item)
    {
        // Paired with the exit call at the end; a return added in between would need its own.
        logging::enterFunction(QStringLiteral("doTextInput"), kModule);
        Made m;
        m.row = newRow("textinput");
        auto *edit = new plat::kit::Button(language::text(123), 50, 20, editButtonLook(), m.row);
        edit->setId(item.name);
        edit->setPos(100, 0);
        auto *valueText = text(shownValue(setting::value(item.field), item.isPassword), kCaptionSize,
                               plat::rgbF(1, 0, 0), m.row);
        // Centred 80 right of the button's centre, also after the entry has
        // changed the text.
        valueText->setWrapWidth(kValueBoxWidth);
        valueText->setAlign(plat::TextItem::Align::Center);
        // The button runs from 100 to 150 with its centre at 125. The text box is therefore
        // centred on 205 and, being 100 wide, starts at 155.
        valueText->setPos(100 + 25 + 80 - kValueBoxWidth / 2, 0);
        m.row->labelObject = valueText;

        TextEntryParams params;
        params.field = item.field;
        params.name = item.name;
        params.caption = item.label.value_or(item.name);
        params.keyboardMode = item.keyboardMode;
        params.keyboardParams = item.keyboardParams;
        params.isPassword = item.isPassword;
        // For a password the previous value is left out, so the entry is not handed the stored
        // one.
        if (!item.isPassword)
            params.prevValue = setting::value(item.field);
        const QPointer<OptionRow> row(m.row);
        // The parameters are copied into the callback, which is mutable because the label is
        // filled in at each press. If the row is gone by then, the entry gets a null label.
        edit->onRelease = [params, row](const plat::kit::ButtonEvent &) mutable {
            lprint(QStringLiteral("EDIT '") + params.name + QStringLiteral("' button was pressed and released"));
            params.textLabel = row ? row->labelObject : nullptr;
            openTextEntry(params);
        };
        m.first = edit;
        m.second = valueText;
        logging::exitFunction(QStringLiteral("doTextInput"), kModule);
        return m;
    }

    OptionView *m_view;
    plat::Group *m_content;
    // Running vertical position in the content: the caption line of the next item between rows,
    // and the control's centre while a row is being placed.
    double m_y = kFirstY;
    QString m_prevKind;
    double m_prevDescriptionHeight = 0;
    double m_prevDescriptionBottom = 0;
    // Used by a description that follows a heading, which moves up by half of this.
    double m_headingHeight = kHeadingHeight;
    double m_captionHalfHeight = -1;
};

} // namespace

// Sizes the switch slots from m_items, since the parameter has been moved from by then. This needs
// m_items to be initialised before m_switches. Slots of items that are not switches stay null.
OptionView::OptionView(std::vector<OptionItem> items, QGraphicsItem *parent)
    : plat::Group(parent), m_items(std::move(items)), m_switches(m_items.size())
{
}

void OptionView::setContent(plat::Group *content, plat::kit::ScrollView *scroll)
{
    m_content = content;
    m_scroll = scroll;
}

void OptionView::addRow(OptionRow *row)
{
    m_rows.emplace_back(row);
}

// An index outside the list is ignored, and displayObject answers null for one, so callers need no
// range check of their own.
void OptionView::setDisplayObject(int itemIndex, plat::kit::OnOffSwitch *toggle)
{
    if (itemIndex >= 0 && itemIndex < int(m_switches.size()))
        m_switches[size_t(itemIndex)] = toggle;
}

plat::kit::OnOffSwitch *OptionView::displayObject(int itemIndex) const
{
    if (itemIndex < 0 || itemIndex >= int(m_switches.size()))
        return nullptr;
    return m_switches[size_t(itemIndex)].data();
}

// If several rows share a field, the topmost that still exists is returned; null when there is
// none.
OptionRow *OptionView::rowFor(const QString &field) const
{
    for (const QPointer<OptionRow> &row : m_rows)
        if (row && row->field == field)
            return row.data();
    return nullptr;
}

// Does nothing for a view built as a plain group, which has no scroll view.
void OptionView::remeasure()
{
    if (m_scroll)
        m_scroll->remeasure();
}

OptionView *createOptionMenu(std::vector<OptionItem> items, bool scrollable, bool plainGroup)
{
    // Comes first because the scroll view's frame and the widths of the rows are taken from these
    // globals.
    fLib::setGlobals();
    logging::enterFunction(QStringLiteral("createOptionMenu"), kModule);
    auto *view = new OptionView(std::move(items));
    // A plain group ignores the scrollable argument. Otherwise a scroll view is made even for a
    // page that must not scroll, with vertical movement switched off.
    if (plainGroup) {
        view->setContent(new plat::Group(view), nullptr);
    } else {
        // The page header takes the top of the menu area, so the scroll view starts below it and
        // is shorter by the same amount.
        const double top = G.menuTop + G.pageHeaderBackgroundHeight;
        auto *scroll = new plat::kit::ScrollView(G.menuWidth, G.menuHeight - G.pageHeaderBackgroundHeight, view);
        scroll->setPos(G.menuLeft, top);
        scroll->setScrollsHorizontally(false);
        scroll->setScrollsVertically(scrollable);
        scroll->setScrollBarVisible(true);
        scroll->setBackgroundVisible(false);
        scroll->setBottomRoom(G.config.member(QStringLiteral("pegBoard"), QStringLiteral("height")).toDouble());
        plat::setObjectType(scroll, QStringLiteral("scrollview"));
        view->setContent(scroll->content(), scroll);
    }
    // The builder is a temporary that is gone after this line, so callbacks must capture the view
    // and never the builder itself.
    RowBuilder(view).build();
    // The content was empty when the scroll view was made, so its extent has to be measured again
    // now that the rows exist.
    view->remeasure();
    logging::exitFunction(QStringLiteral("createOptionMenu"), kModule);
    return view;
}

} // namespace menus
