/*
 * Makes the records that describe an option page's rows, and holds the button look, touch
 * translation and segment handler that go with them. Each maker starts from a default record,
 * fills in the kind, name and key, and leaves the rest at the defaults of the struct. The refiners
 * then change that same record in place, so a row reads as one chained expression. No control is
 * created here and no setting is read; storing a segment number is the one write.
 */
#include "modules/menuConfigs.h"

#include "modules/language.h"
#include "modules/menuConfigs/controls.h"
#include "modules/menuConfigs/setting.h"

namespace menus {

const QString kModule = QStringLiteral("menu-configs");

namespace {

// The kind is matched as text, so it must be spelled exactly as the list at `widgetType` has it;
// an unlisted kind gives a caption with no control.
OptionItem make(const char *kind, const QString &name, const QString &field = {})
{
    OptionItem item;
    item.widgetType = QString::fromLatin1(kind);
    item.name = name;
    item.field = field;
    return item;
}

} // namespace

plat::kit::ButtonLook editButtonLook()
{
    plat::kit::ButtonLook look;
    look.fill = plat::rgbF(0.8, 0.8, 0.8);
    look.fillOver = plat::rgbF(0.5, 0.5, 0.5);
    look.stroke = plat::rgbF(0, 0, 1);
    look.strokeOver = plat::rgbF(0.8, 0.8, 1);
    look.strokeWidth = 1;
    look.cornerRadius = 3;
    look.label = plat::rgbF(0, 0, 0);
    look.labelOver = plat::rgbF(0, 0, 0, 0.5);
    look.fontSize = 10;
    look.bold = true;
    return look;
}

ButtonPress pressOf(const plat::kit::ButtonEvent &e, const QString &id)
{
    ButtonPress press;
    // Only the end of a touch depends on where it is: Ended with `inside` false becomes Cancelled,
    // while every other phase passes through unchanged, even off the button.
    const bool off = e.phase == plat::TouchEvent::Phase::Ended && !e.inside;
    press.phase = off ? plat::TouchEvent::Phase::Cancelled : e.phase;
    press.id = id;
    return press;
}

bool storeSegmentNumber(const SegmentPress &press)
{
    // A row without a key stores nothing, yet the touch still counts as handled. With a key,
    // pressing the third segment stores 3.
    if (press.row && !press.row->field.isEmpty())
        setting::write(press.row->field, press.segmentNumber);
    return true;
}

OptionItem OptionItem::heading(const QString &name)
{
    return make("heading", name);
}

OptionItem OptionItem::description(const QString &text)
{
    // The text is the row itself; a caption would only repeat it.
    OptionItem item = make("description", text);
    item.title = false;
    return item;
}

OptionItem OptionItem::separator()
{
    // This spelling is the kind's name; the built row's tag is spelled "separator".
    return make("seperator", QString());
}

OptionItem OptionItem::stepper(const QString &name, const QString &field)
{
    return make("stepper", name, field);
}

OptionItem OptionItem::onOff(const QString &name, const QString &field)
{
    return make("switch", name, field);
}

OptionItem OptionItem::slider(const QString &name, const QString &field)
{
    return make("slider", name, field);
}

OptionItem OptionItem::segmented(const QString &name, const QString &field, const QStringList &segments,
                                 SegmentHandler handler)
{
    OptionItem item = make("segmented", name, field);
    item.segments = segments;
    item.segmentHandler = std::move(handler);
    return item;
}

OptionItem OptionItem::button(const QString &name, ButtonHandler handler, const QString &field)
{
    OptionItem item = make("button", name, field);
    item.buttonHandler = std::move(handler);
    return item;
}

OptionItem OptionItem::textInput(const QString &name, const QString &field)
{
    return make("textInput", name, field);
}

// Returns the record itself, not a copy. After a maker that record is a temporary, so copy the
// chain's result within the same expression.
OptionItem &OptionItem::labelled(const QString &text)
{
    label = text;
    return *this;
}

OptionItem &OptionItem::noCaption()
{
    title = false;
    return *this;
}

OptionItem &OptionItem::bounds(double lowest, double highest)
{
    min = lowest;
    max = highest;
    return *this;
}

OptionItem &OptionItem::labels(std::function<QString(int)> textOf)
{
    labelfield = std::move(textOf);
    return *this;
}

OptionItem &OptionItem::valueTexts(const QString &onText, const QString &offText)
{
    on = onText;
    off = offText;
    hasValueText = true;
    return *this;
}

OptionItem &OptionItem::onOffTexts()
{
    // The texts are fetched now and kept in the item, so a later language change needs new items.
    return valueTexts(language::text(104), language::text(103));
}

OptionItem &OptionItem::inGroup(const QString &group)
{
    switchGroup = group;
    return *this;
}

OptionItem &OptionItem::keyboard(const QString &mode, KeyboardParams params)
{
    keyboardMode = mode;
    // Replaces both switches: a call with only a mode resets them to false.
    keyboardParams = params;
    return *this;
}

OptionItem &OptionItem::password()
{
    isPassword = true;
    return *this;
}

OptionItem &OptionItem::textColour(const QColor &c)
{
    colour = c;
    return *this;
}

OptionItem &OptionItem::textWidth(double w)
{
    width = w;
    return *this;
}

OptionItem &OptionItem::textSize(double size)
{
    fontSize = size;
    return *this;
}

OptionItem &OptionItem::onStep(StepperHandler handler)
{
    stepperHandler = std::move(handler);
    return *this;
}

OptionItem &OptionItem::onSwitch(SwitchHandler handler)
{
    switchHandler = std::move(handler);
    return *this;
}

QString OptionItem::caption() const
{
    if (!title)
        return QString();
    // A label that is set but empty still wins over the name and gives an empty caption.
    return label.value_or(name);
}

} // namespace menus
