#pragma once

// The display items of the toolbar: its square buttons, the count tiles,
// the bar of highlight colours and the bar group itself.
//
// This header is included by globals.h (through toolbar.h) for the
// toolbar's state in G, so it must not include globals.h itself.

#include "platform/kit/button.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <vector>

namespace toolBar {

// One square button of the bar: a kit button whose face is `bg`, with an
// icon and a label. Its face is drawn at half opacity while its mode is on.
class ToolbarButton : public plat::kit::Button {
    Q_OBJECT
public:
    ToolbarButton(const QString &slotName, const QString &label, const QString &iconFile, double slotSize,
                  double fontSize, QGraphicsItem *parent = nullptr);

    QString name; // the slot name: "EDIT", "FINISH", "PEG", ...
    plat::RectItem *bg = nullptr;
    plat::ImageItem *img = nullptr;
    plat::TextItem *txt = nullptr;

    void showMode(bool pressed);
};

// The LIVE count tile; a touch on it opens the order summary.
class LiveTile : public plat::kit::Button {
    Q_OBJECT
public:
    LiveTile(double slotSize, double fontSize, bool withPegCount, QGraphicsItem *parent = nullptr);
    plat::RectItem *bg = nullptr;
    plat::TextItem *liveLabelTxt = nullptr;
    plat::TextItem *liveStatTxt = nullptr;
    plat::TextItem *pegLabelTxt = nullptr; // only with pegging
    plat::TextItem *pegStatTxt = nullptr;
};

// The archive count tile over the LIVE tile: the finished orders by the
// colour of their last timer. It takes no touches; they reach the LIVE tile.
class ArchiveTile : public plat::Group {
    Q_OBJECT
public:
    ArchiveTile(double slotSize, double fontSize, QGraphicsItem *parent = nullptr);
    plat::RectItem *bg = nullptr;
    plat::TextItem *greenStatText = nullptr;
    plat::TextItem *amberStatText = nullptr;
    plat::TextItem *redStatText = nullptr;
};

// The bar of highlight colours that a double tap on EDIT shows.
class ColourBar : public plat::Group {
    Q_OBJECT
public:
    explicit ColourBar(QGraphicsItem *parent = nullptr);
    struct Swatch {
        plat::RectItem *rect = nullptr;
        int id = 0;    // its position, from 1
        QString color; // six hexadecimal digits
    };
    plat::RectItem *frame = nullptr;
    std::vector<Swatch> swatches;
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
};

struct ColourPickerParams {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double buttonSize = 20;
    double margin = 3;
};
// Builds the colour bar into the toolbar, hidden, as its last object.
ColourBar *createColourPicker(const ColourPickerParams &params);

// The toolbar group, `navBar` of the program.
class NavBar : public plat::Group {
    Q_OBJECT
public:
    explicit NavBar(QGraphicsItem *parent = nullptr);

    QString side;        // "TOP", "BOTTOM", "LEFT" or "RIGHT"
    double slotSize = 0; // the effective slot side
    double fontSize = 0; // of every label
    plat::RectItem *bg = nullptr;
    QPointer<ColourBar> highlightBar;

    QPointer<ToolbarButton> editButton;
    QPointer<ToolbarButton> finishButton;
    QPointer<ToolbarButton> pegButton; // none without pegging
    QPointer<ToolbarButton> archiveButton;
    QPointer<ToolbarButton> refreshOrderButton;
    QPointer<LiveTile> liveStatsButton;
    QPointer<ArchiveTile> archiveStatsButton;
    QPointer<ToolbarButton> setupButton;
    QPointer<ToolbarButton> recallButton;
    QPointer<ToolbarButton> orderButton;
    QPointer<ToolbarButton> altOrderButton;
};

} // namespace toolBar
