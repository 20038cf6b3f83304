/*
 * Lets the user choose, rearrange, edit and add four-colour themes. Two copies are kept in the
 * configuration, the theme list and the current theme, and each change is stored there first;
 * refreshColors() then saves it and redraws the toolbar, preview and swatches from it. A theme
 * just added is linked to its list entry, so rearranging it changes both copies, while a theme
 * chosen with the stepper is a separate copy. Positions and theme numbers count from 1, and a
 * selected position of 0 means none.
 */
#include "scenes/controlPanel/colorThemes.h"

#include "globals.h"
#include "modules/colorPicker.h"
#include "modules/flib.h"
#include "modules/language.h"
#include "modules/logging.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/ticket.h"
#include "modules/themes.h"
#include "modules/toolbar/toolbar.h"
#include "platform/kit/button.h"
#include "platform/kit/controls.h"
#include "scenes/sceneManager.h"
#include "scenes/sceneRegistry.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <optional>

// A custom theme just added is the current theme itself rather than a copy
// of its list entry: exchanges and edits change the entry's arrangement too,
// until another theme is chosen with the stepper. The link outlives the
// page, which is built anew on every visit.
struct Globals::ColorThemesState {
    std::optional<int> linkedEntry; // the theme number whose entry is the current theme
};

namespace {

const QString kThemes = QStringLiteral("themes");
const QString kCurrentTheme = QStringLiteral("currentTheme");
const QString kOrder = QStringLiteral("order");
const QString kColors = QStringLiteral("colors");

constexpr double kStepperTop = 60;   // below the top of the menu area
constexpr double kCaptionInset = 70; // the caption starts this far left of the stepper's centre
constexpr double kSwatchWidth = 50;
constexpr double kSwatchHeight = 25;
constexpr double kSwatchGap = 2;
constexpr double kButtonWidth = 35;
constexpr double kButtonHeight = 25;
constexpr double kGap = 8;
constexpr double kExampleHeight = 28;

// One colour for each of the four swatch positions.
const QStringList kNewThemeColours{QStringLiteral("ffffff"), QStringLiteral("CCCCCC"), QStringLiteral("666666"),
                                   QStringLiteral("000000")};

Globals::ColorThemesState &pageState()
{
    // Made on first use and held by the globals, so the link survives the scene object's
    // rebuilding.
    if (!G.colorThemes)
        G.colorThemes = std::make_shared<Globals::ColorThemesState>();
    return *G.colorThemes;
}

double screenWidth()
{
    // Falls back to the menu area's width while the global width is not set, so the layout does
    // not collapse to zero.
    return G.screenWidth > 0 ? G.screenWidth : sceneMan::menuArea().width();
}

// The theme list, never empty: a list that lost its themes takes the built-in ones again.
QJsonArray themeList()
{
    QJsonArray list = G.config.array(kThemes);
    if (list.isEmpty()) {
        lprint(QStringLiteral("WARNING: the theme list is empty; the built-in themes are used"));
        list = themes::builtInThemesJson();
        // Stored as well as returned, so later edits by index work on a list that really holds
        // these entries.
        G.config.set(kThemes, list);
    }
    return list;
}

// Entry n (from 1) of the list as a theme; a malformed entry is replaced by
// the first built-in theme, with a warning.
ThemeRecord themeEntry(const QJsonArray &list, int n)
{
    if (std::optional<ThemeRecord> t = ThemeRecord::fromJson(list.at(n - 1)))
        return *t;
    lprint(QStringLiteral("WARNING: theme %1 of the theme list is not a theme; the built-in theme is used").arg(n));
    ThemeRecord fallback = themes::builtInThemes().front();
    // The replacement takes the number of the place it stands in; otherwise storing it back would
    // put a wrong number into entry n.
    fallback.num = n;
    return fallback;
}

// Takes the list by value and changes that copy, so a caller's own list still holds the old entry
// afterwards. n must lie between 1 and the list's size.
void storeEntry(QJsonArray list, int n, const ThemeRecord &theme)
{
    list.replace(n - 1, theme.toJson());
    G.config.set(kThemes, list);
}

// The current theme, always with its arrangement.
ThemeRecord currentTheme()
{
    std::optional<ThemeRecord> t = ThemeRecord::fromJson(G.config.object(kCurrentTheme));
    if (!t) {
        lprint(QStringLiteral("WARNING: the current theme is not a theme; the built-in theme is used"));
        t = themes::builtInThemes().front();
    }
    // Callers dereference the arrangement without a test, so a theme that has none starts with its
    // colours in their listed order.
    if (!t->order)
        t->order = t->colors;
    return *t;
}

void storeCurrent(const ThemeRecord &theme)
{
    G.config.set(kCurrentTheme, theme.toJson());
}

// The list entry that is the current theme itself, while it is linked to it.
std::optional<int> linkedEntry(const QJsonArray &list, const ThemeRecord &current)
{
    const std::optional<int> n = pageState().linkedEntry;
    // The link counts while its number is still in the list and the current theme still carries
    // it. With a link to 8 and current theme 3 the result is empty, so an exchange made in theme 3
    // leaves entry 8 alone.
    if (!n || *n < 1 || *n > list.size() || current.num != *n)
        return std::nullopt;
    return n;
}

// The sample order the preview ticket shows.
QString sampleOrder()
{
    struct Line {
        const char *text;
        enum { Item, Condiment, Message } kind;
        const char *record;
        const char *parent;
        bool side;
    };
    // Each condiment follows its item and names that item's record as its parent, as "12oz" does
    // with 390 under the first burger. Text and record numbers go into the XML unescaped, so they
    // must hold no markup characters.
    const Line lines[] = {
        {"Steakburger", Line::Item, "390", nullptr, false},    {"12oz", Line::Condiment, "141", "390", false},
        {"Curly Side", Line::Condiment, "144", "390", true},   {"NO ONIONS", Line::Message, "90", nullptr, false},
        {"Steakburger", Line::Item, "390", nullptr, false},    {"12oz", Line::Condiment, "141", "390", false},
        {"Curly Side", Line::Condiment, "144", "390", true},   {"Swiss Burger", Line::Item, "396", nullptr, false},
        {"12oz", Line::Condiment, "141", "396", false},        {"Freedom Side", Line::Condiment, "143", "396", true},
        {"Swiss Burger", Line::Item, "396", nullptr, false},   {"12oz", Line::Condiment, "141", "396", false},
        {"Freedom Side", Line::Condiment, "143", "396", true},
    };
    QString doc = QStringLiteral("<?xml version=\"1.0\"?><KPPRINT><CURRENTDATE>26/06/2015</CURRENTDATE>"
                                 "<CURRENTTIME>03:53</CURRENTTIME><HEADER></HEADER>");
    for (const Line &l : lines) {
        const QString text = QString::fromLatin1(l.text);
        // A message has no quantity, parent, department or group, so it is written whole here and
        // skips the steps below.
        if (l.kind == Line::Message) {
            doc += QStringLiteral("<ITEM Colour=\"FF0000\">%1<RECORD>%2</RECORD><TEXTMESSAGE/></ITEM>")
                       .arg(text, QLatin1String(l.record));
            continue;
        }
        const bool condiment = l.kind == Line::Condiment;
        doc += condiment ? QStringLiteral("<ITEM Colour=\"0000FF\" Indent=\"10\">") : QStringLiteral("<ITEM>");
        doc += text + QStringLiteral("<QTY>1</QTY><RECORD>%1</RECORD>").arg(QLatin1String(l.record));
        if (l.parent)
            doc += QStringLiteral("<PARENTRECORD>%1</PARENTRECORD>").arg(QLatin1String(l.parent));
        doc += l.side ? QStringLiteral("<DEPT number=\"7\" name=\"SIDES\"/>")
                      : QStringLiteral("<DEPT number=\"13\" name=\"BURGERS\"/>");
        doc += QStringLiteral("<GROUP number=\"1\" name=\"EAT IN\"/><CAT number=\"1\" name=\"CATEGORY 1\"/>");
        if (condiment)
            doc += QStringLiteral("<CONDIMENT/>");
        doc += QStringLiteral("</ITEM>");
    }
    doc += QStringLiteral("<TRAILER><CLERK>The Boss</CLERK><MACHINE>ID#1</MACHINE><TIME>03:53</TIME>"
                          "<CONSEC>029994</CONSEC></TRAILER></KPPRINT>");
    return doc;
}

// Gives the page's four buttons one fixed look that does not follow the theme, so they stay
// readable whichever colours are being tried out.
plat::kit::Button *smallButton(int label, const QString &id, QGraphicsItem *parent)
{
    plat::kit::ButtonLook look;
    look.fill = Qt::black;
    look.fillOver = plat::rgbF(0.3, 0.3, 0.3);
    look.stroke = Qt::black;
    look.strokeOver = Qt::black;
    look.cornerRadius = 2;
    look.label = Qt::white;
    look.labelOver = Qt::white;
    look.fontSize = 10;
    auto *button = new plat::kit::Button(language::text(label), kButtonWidth, kButtonHeight, look, parent);
    button->setId(id);
    plat::setObjectName(button, QStringLiteral("Theme Button ") + id);
    return button;
}

void logPress(const QString &id)
{
    lprint(QStringLiteral("'") + id + QStringLiteral("' button pressed"));
}

} // namespace

// Builds the page from top to bottom: preview, stepper with caption, swatches, then the buttons.
// The parts that change with the theme hang in m_page, so they can be replaced singly while the
// heading and background stay.
void ColorThemesScene::create(const QVariantMap &)
{
    G.state.thisScene = name();
    m_selected = 0;
    m_background = sceneMan::newBackground({.colour = themes::themeColour(1), .strokeColor = {}, .strokeWidth = {}});
    plat::setObjectName(m_background, QStringLiteral("Scene Background for ") + name());
    m_background->setParentItem(view());
    sceneMan::newPageHeading(language::text(24), sceneMan::BackIcon::Show, name())->setParentItem(view());

    m_page = new plat::Group(view());
    plat::setObjectName(m_page, QStringLiteral("Theme Page"));
    buildPreview();
    buildStepper(false);

    const QRectF menu = sceneMan::menuArea();
    const double left = std::floor(G.screenLeft + screenWidth() / 2);
    const double top = menu.top() + kStepperTop + plat::kit::Stepper::kHeight + kGap;
    for (int p = 1; p <= 4; ++p) {
        // Swatches repeat every 25 + 2 = 27 units, so the four start at 0, 27, 54 and 81 below the
        // first one's top.
        auto *swatch = new plat::RectItem(left, top + (p - 1) * (kSwatchHeight + kSwatchGap), kSwatchWidth,
                                          kSwatchHeight, m_page);
        plat::setObjectName(swatch, QStringLiteral("Theme Swatch %1").arg(p));
        swatch->onTouch = [this, p](const plat::TouchEvent &e) {
            // Input is tested when the touch ends, not when the handler is set, so a gate shut in
            // between still holds the selection back.
            if (!G.BLOCK_INPUT && (e.phase == plat::TouchEvent::Phase::Ended || e.phase == plat::TouchEvent::Phase::Cancelled))
                selectPosition(p);
            return true;
        };
        m_swatches[size_t(p - 1)] = swatch;
    }
    drawSwatches();

    const double buttonsLeft = left + kSwatchWidth + kGap;
    // Rows use the swatches' spacing, which puts UP, DOWN and EDIT level with the first, second
    // and third swatch.
    auto place = [&](plat::kit::Button *b, int row) { b->setPos(buttonsLeft, top + row * (kSwatchHeight + kSwatchGap)); };
    auto *up = smallButton(130, QStringLiteral("UP"), m_page);
    place(up, 0);
    up->onEvent = [this](const plat::kit::ButtonEvent &e) {
        if (!G.BLOCK_INPUT && e.phase == plat::TouchEvent::Phase::Ended)
            moveColour(-1, QStringLiteral("UP"));
    };
    auto *down = smallButton(131, QStringLiteral("DOWN"), m_page);
    place(down, 1);
    down->onEvent = [this](const plat::kit::ButtonEvent &e) {
        if (!G.BLOCK_INPUT && e.phase == plat::TouchEvent::Phase::Ended)
            moveColour(1, QStringLiteral("DOWN"));
    };
    m_edit = smallButton(123, QStringLiteral("EDIT"), m_page);
    place(m_edit, 2);
    m_edit->onEvent = [this](const plat::kit::ButtonEvent &e) {
        if (!G.BLOCK_INPUT && e.phase == plat::TouchEvent::Phase::Ended)
            editColour();
    };
    // Themes of type "default" cannot be edited, so the button is hidden for them; chooseTheme()
    // repeats this test on each change of theme.
    m_edit->setVisible(currentTheme().themeType != QLatin1String("default"));

    auto *add = smallButton(129, QStringLiteral("ADD"), m_page);
    // Centred on the stepper's height, to its right.
    add->setPos(left + plat::kit::Stepper::kWidth + kGap,
                menu.top() + kStepperTop + (plat::kit::Stepper::kHeight - kButtonHeight) / 2);
    add->onEvent = [this](const plat::kit::ButtonEvent &e) {
        if (!G.BLOCK_INPUT && (e.phase == plat::TouchEvent::Phase::Ended || e.phase == plat::TouchEvent::Phase::Cancelled))
            addTheme();
    };
}

void ColorThemesScene::show(Phase phase, const QVariantMap &)
{
    if (phase == Phase::Will) {
        // The theme may have changed since the page was built, so everything drawn from it is made
        // anew before the page appears.
        refreshColors();
        sceneMan::showToolbarButtons(name());
        return;
    }
    G.state.thisScene = name();
    sceneMan::callBack(name(), QStringLiteral("DIDSHOW"));
}

void ColorThemesScene::hide(Phase phase, const QVariantMap &)
{
    if (phase == Phase::Did) {
        G.state.lastScene = name();
        return;
    }
    // Runs in the "will" phase. The flag tells other screens to take up the new colours when they
    // are next built or shown, as the archive does.
    G.themeChanged = true;
    fLib::fillThemeColors();
    fLib::saveConfig();
}

void ColorThemesScene::destroy()
{
    // The items go with the view; the pointers are cleared because refreshColors() and
    // drawSwatches() test them before use.
    m_background = nullptr;
    m_swatches.fill(nullptr);
    G.fakeOrderData.clear();
}

void ColorThemesScene::buildStepper(bool afterPress)
{
    const QJsonArray list = themeList();
    const int count = int(list.size());
    // A current theme numbered beyond the list still gives a valid stepper value: number 9 with 7
    // themes becomes 7. The clamp needs a count of at least 1, which themeList() provides.
    const int value = std::clamp(currentTheme().num, 1, count);
    const QRectF menu = sceneMan::menuArea();
    // The upper bound is fixed at construction, which is why addTheme() replaces the stepper
    // instead of changing it.
    m_stepper = new plat::kit::Stepper(value, 1, count, m_page);
    m_stepper->setPos(std::floor(G.screenLeft + screenWidth() / 2), menu.top() + kStepperTop);
    plat::setObjectName(m_stepper, QStringLiteral("Theme Stepper"));
    m_stepper->onPress = [this](const plat::kit::StepperEvent &) { chooseTheme(); };

    m_caption = new plat::TextItem(QString(), 12, m_page);
    m_caption->setColor(Qt::black);
    plat::setObjectName(m_caption, QStringLiteral("Theme Caption"));
    setCaption(afterPress);
}

void ColorThemesScene::setCaption(bool afterPress)
{
    if (!m_stepper || !m_caption)
        return;
    const QJsonArray list = themeList();
    const int n = m_stepper->value();
    const QString name = themeEntry(list, n).name;
    const QString count = QString::number(list.size());
    // The two forms differ in spacing alone: for theme 2 of 8 the ending is "(2 / 8)" after a
    // press and "( 2 / 8)" otherwise.
    m_caption->setText(afterPress ? language::text(128) + QStringLiteral(":  ") + name + QStringLiteral(" (")
                                        + QString::number(n) + QStringLiteral(" / ") + count + QStringLiteral(")")
                                  : language::text(128) + QStringLiteral(": ") + name + QStringLiteral(" ( ")
                                        + QString::number(n) + QStringLiteral(" / ") + count + QStringLiteral(")"));
    const QPointF stepperTop = m_stepper->pos();
    plat::placeAnchored(m_caption, QPointF(stepperTop.x() + plat::kit::Stepper::kWidth / 2 - kCaptionInset,
                                           stepperTop.y() - 2),
                        QPointF(0, 1));
}

// Copies the list entry at the stepper's value into the current theme. From then on exchanges
// change the copy, and choosing the theme again brings back the arrangement of the entry.
void ColorThemesScene::chooseTheme()
{
    // While the input gate is shut the stepper's step is taken back.
    if (G.BLOCK_INPUT) {
        m_stepper->setValue(currentTheme().num);
        return;
    }
    const QJsonArray list = themeList();
    const int n = m_stepper->value();
    ThemeRecord chosen = themeEntry(list, n);
    if (!chosen.order)
        chosen.order = chosen.colors;
    storeCurrent(chosen);
    // Dropped even when the chosen entry is the one that was linked, since the current theme is
    // now a copy of it.
    pageState().linkedEntry.reset();
    setCaption(true);
    G.themeChanged = true;
    refreshColors();
    // refreshColors() has already drawn the swatches with the old selection, so clearing it needs
    // a second drawing to remove the yellow border.
    m_selected = 0;
    drawSwatches();
    if (m_edit)
        m_edit->setVisible(chosen.themeType != QLatin1String("default"));
}

void ColorThemesScene::selectPosition(int position)
{
    m_selected = position;
    drawSwatches();
}

// Swaps the selected colour with its neighbour, -1 being up and 1 down. With position 2 selected,
// UP gives a target of 1 and swaps list indexes 1 and 0. At either end the target falls outside 1
// to 4 and nothing changes.
void ColorThemesScene::moveColour(int by, const QString &id)
{
    logPress(id);
    if (m_selected == 0) {
        logging::print(QStringLiteral("ignoring... no colour is selected!"));
        return;
    }
    const int to = m_selected + by;
    if (to < 1 || to > 4)
        return;
    ThemeRecord current = currentTheme();
    QStringList order = *current.order;
    order.swapItemsAt(m_selected - 1, to - 1);
    current.order = order;
    storeCurrent(current);
    const QJsonArray list = themeList();
    // A linked entry takes the exchange too; without a link the exchange stays in the current
    // theme.
    if (const std::optional<int> linked = linkedEntry(list, current)) {
        ThemeRecord entry = themeEntry(list, *linked);
        entry.order = order;
        storeEntry(list, *linked, entry);
    }
    // The selection follows the colour, so repeated presses carry the same colour further.
    m_selected = to;
    drawSwatches();
    refreshColors();
}

void ColorThemesScene::editColour()
{
    logPress(QStringLiteral("EDIT"));
    if (m_selected == 0)
        return;
    lprint(QStringLiteral("Editing selected Colour..."));
    // Becomes null if the group is destroyed before a colour is picked, and the callback then
    // leaves this page untouched.
    const QPointer<plat::Group> page = m_page;
    colorPicker::show([this, page](const colorPicker::Rgba &c) {
        // The page owns the group: while it stands, the page does.
        if (page)
            storeEditedColour(fLib::convertRGBToHex(c.rgb()));
    });
}

// Writes the picked colour into the current theme at the selected position, then into the list
// entry, whose arrangement may differ. Say position 2 of A B C D becomes X while the entry holds B
// A C D: the entry has A at position 2, so its first B is replaced and it becomes X A C D.
void ColorThemesScene::storeEditedColour(const QString &hex)
{
    if (m_selected == 0 || !m_stepper)
        return;
    const int p = m_selected;
    const int n = m_stepper->value();
    ThemeRecord current = currentTheme();
    QStringList order = *current.order;
    // Kept before it is overwritten, because the entry is searched for the old colour below.
    const QString old = order.at(p - 1);
    order[p - 1] = hex;
    current.order = order;
    storeCurrent(current);

    QJsonArray list = themeList();
    ThemeRecord entry = themeEntry(list, n);
    // The entry's own arrangement takes the edit as well, so that choosing
    // the theme again keeps it: at the same position where it holds the old
    // colour there, else at its first position holding it.
    QStringList stored = entry.order.value_or(entry.colors);
    // An empty link never equals n, so an unlinked theme takes the search in the other branch.
    if (linkedEntry(list, current) == n) {
        stored = order;
    } else {
        qsizetype at = stored.value(p - 1) == old ? p - 1 : stored.indexOf(old);
        // When the entry's arrangement does not hold the old colour at all, it is left as it was.
        if (at >= 0)
            stored[at] = hex;
    }
    entry.order = stored;
    for (QString &c : entry.colors)
        if (c == old)
            c = hex;
    storeEntry(list, n, entry);
    refreshColors();
}

void ColorThemesScene::addTheme()
{
    QJsonArray list = themeList();
    const int n = int(list.size()) + 1;
    // Custom themes are numbered after the built-in ones: with 7 built in and 7 in the list, n is
    // 8 and the name is "Custom 1".
    const int k = n - int(themes::builtInThemes().size());
    ThemeRecord added;
    added.num = n;
    added.themeType = QStringLiteral("custom");
    added.name = QStringLiteral("Custom ") + QString::number(k);
    added.colors = kNewThemeColours;
    lprint(QStringLiteral("Created New Colour Theme: ") + added.name);
    added.order = added.colors;
    list.append(added.toJson());
    G.config.set(kThemes, list);

    if (m_stepper)
        plat::destroyItem(m_stepper.data());
    if (m_caption)
        plat::destroyItem(m_caption.data());
    // Must come before buildStepper(), which reads the current theme's number to set its value.
    storeCurrent(added);
    // From here until another theme is chosen, rearranging the new theme changes its list entry as
    // well.
    pageState().linkedEntry = n;
    buildStepper(false);
    refreshColors();
    if (m_edit)
        m_edit->setVisible(true);
}

// Brings everything visible into line with the stored theme, so callers must store their change
// first. The theme colours are filled in before the toolbar, preview, background and swatches are
// redrawn, or those would show the old ones.
void ColorThemesScene::refreshColors()
{
    G.themeChanged = true;
    fLib::saveConfig();
    fLib::fillThemeColors();
    toolBar::removeToolbar();
    toolBar::createToolbar();
    sceneMan::showToolbarButtons(name());
    buildPreview();
    if (m_background)
        m_background->setFill(themes::themeColour(1));
    drawSwatches();
}

void ColorThemesScene::buildPreview()
{
    if (!m_page)
        return;
    // The preview takes its colours when it is built, so the whole group is replaced instead of
    // being recoloured.
    if (m_preview)
        plat::destroyItem(m_preview.data());
    m_preview = new plat::Group(m_page);
    plat::setObjectName(m_preview, QStringLiteral("Theme Preview"));

    const QRectF menu = sceneMan::menuArea();
    plat::kit::ButtonLook look;
    look.fill = themes::themeColour(2);
    look.fillOver = themes::themeColour(2, 0.5);
    look.stroke = plat::rgbF(0.5, 0.5, 0.5);
    look.strokeOver = look.stroke;
    look.strokeWidth = 2;
    look.cornerRadius = 4;
    look.label = themes::themeColour(1);
    look.labelOver = look.label;
    look.fontSize = 14;
    const double width = std::floor(screenWidth() / 4);
    auto *example = new plat::kit::Button(QStringLiteral("Example Button"), width, kExampleHeight, look, m_preview);
    const QPointF at(menu.left() + kGap, menu.top() + kStepperTop);
    example->setPos(at);
    plat::setObjectName(example, QStringLiteral("Example Button"));

    // Emptied before the sample is processed again, so preview orders do not pile up over repeated
    // refreshes.
    G.fakeOrderData.clear();
    // When no ticket comes back, the preview consists of the example button alone.
    if (oLib::OrderTicket *ticket = oLib::processXML(sampleOrder(), oLib::OrderSource::Preview)) {
        ticket->setParentItem(m_preview);
        // Centres the ticket under the button and starts it 1.5 * 28 = 42 below the button's top.
        // With a button 120 wide and a tile 100 wide the ticket begins 60 - 50 = 10 to the right
        // of the button's left edge.
        ticket->setPos(at.x() + width / 2 - G.tileWidth / 2, at.y() + 1.5 * kExampleHeight);
    }
}

// Draws from the theme colours by position, so it can be called after any change of theme or
// selection. With a selection of 0 no position matches and all the borders are black.
void ColorThemesScene::drawSwatches()
{
    for (int p = 1; p <= 4; ++p) {
        plat::RectItem *swatch = m_swatches[size_t(p - 1)];
        if (!swatch)
            continue;
        swatch->setFill(themes::themeColour(p));
        swatch->setStroke(p == m_selected ? QColor(Qt::yellow) : QColor(Qt::black), 2);
    }
}
