/*
 * Builds the sound page from two steppers over the same sound list and two sliders. The limits
 * come from the globals when the rows are made, and each step of a stepper goes to
 * menus::soundSelectHandler.
 */
#include "scenes/controlPanel/soundsMenu.h"

#include "globals.h"
#include "modules/language.h"

using language::text;
using menus::OptionItem;

namespace {

constexpr int kHeading = 250; // "Sounds"

OptionItem soundChoice(const char *name, const char *field, int label)
{
    // Sounds are counted from 1, so five files give the values 1 to 5. The upper bound is fixed
    // when the row is made, while the label is looked up in G.soundFiles each time it is asked
    // for.
    return OptionItem::stepper(QString::fromLatin1(name), QString::fromLatin1(field))
        .labelled(text(label))
        .bounds(1, double(G.soundFiles.size()))
        .labels([](int value) { return menus::labelOf(G.soundFiles, value); })
        .onStep(menus::soundSelectHandler);
}

std::vector<OptionItem> soundItems()
{
    return {
        soundChoice("New Order Sound", "selectedSound", 54),
        soundChoice("Max Time Alert Sound", "selectedMaxTimeSound", 283),
        OptionItem::slider(QStringLiteral("Sound Volume"), QStringLiteral("soundVolume"))
            .labelled(text(55))
            .bounds(G.soundVolMin, G.soundVolMax),
        OptionItem::description(text(228)),
        OptionItem::slider(QStringLiteral("Max Audio Channels"), QStringLiteral("audioChannels"))
            .labelled(text(227))
            .bounds(G.minAudioChannels, G.maxAudioChannels),
    };
}

} // namespace

SoundsMenuScene::SoundsMenuScene() : OptionPageScene({kHeading, &soundItems}) {}
