#pragma once

// The theme page: a stepper chooses the colour theme from the built-in and
// custom themes, four swatches show the theme's arrangement (which colour
// fills which theme-colour position), UP and DOWN move the selected colour
// within it, EDIT changes a colour of a custom theme with the colour picker
// and ADD appends a new custom theme. An example button and a sample ticket
// show each change at once; every change is saved and the toolbar rebuilt in
// the new colours at once. The page is removed when it is left.

#include "platform/scene.h"

#include <QPointer>

#include <array>

namespace plat {
class Group;
class RectItem;
class TextItem;
namespace kit {
class Button;
class Stepper;
} // namespace kit
} // namespace plat

class ColorThemesScene : public plat::Scene {
public:
    void create(const QVariantMap &params) override;
    // "will" repaints the page and shows the settings pages' toolbar
    // buttons; "did" reports "DIDSHOW".
    void show(Phase phase, const QVariantMap &params) override;
    // "will" rebuilds the theme colours and saves the settings.
    void hide(Phase phase, const QVariantMap &params) override;
    void destroy() override;

private:
    void buildStepper(bool afterPress);
    void setCaption(bool afterPress);
    void chooseTheme();
    void selectPosition(int position);
    void moveColour(int by, const QString &id);
    void editColour();
    void storeEditedColour(const QString &hex);
    void addTheme();
    void refreshColors();
    void buildPreview();
    void drawSwatches();

    plat::RectItem *m_background = nullptr; // owned by the view
    QPointer<plat::Group> m_page;           // everything below the heading
    QPointer<plat::kit::Stepper> m_stepper;
    QPointer<plat::TextItem> m_caption;
    QPointer<plat::Group> m_preview; // the example button and the sample ticket
    std::array<plat::RectItem *, 4> m_swatches{};
    QPointer<plat::kit::Button> m_edit;
    int m_selected = 0; // 1 to 4; 0 for none
};
