/*
 * Makes one switch per status key and keeps the list in step with G.statuskeys while the page
 * stays built. The captions of the last build are held in m_builtFor, and each "will" show
 * compares them with the current ones and rebuilds the rows if they differ.
 */
#include "scenes/controlPanel/suppressStatuskeys.h"

#include "globals.h"
#include "modules/language.h"
#include "modules/logging.h"

using menus::OptionItem;

namespace {

// A status key as its switch names it: its name and record number.
QString captionOf(int record, const StatusKey &key)
{
    return key.name + QStringLiteral(" (") + QString::number(record) + QLatin1Char(')');
}

// Compares by name and number together, so a renamed, added or removed key shows up as a
// difference.
QStringList statusKeyCaptions()
{
    QStringList out;
    for (const auto &[record, key] : G.statuskeys)
        out << captionOf(record, key);
    return out;
}

std::vector<OptionItem> rows()
{
    std::vector<OptionItem> out{OptionItem::description(language::text(333))};
    // Without keys the page still opens, with the description as its only row.
    if (G.statuskeys.empty()) {
        logging::print(QStringLiteral("WARNING: No statuskey entries"));
        return out;
    }
    // Record 12 named "Ready" gives the caption "Ready (12)" and the key "suppressKV12". The key
    // holds only the number, so renaming a status key keeps its setting.
    for (const auto &[record, key] : G.statuskeys)
        out.push_back(OptionItem::onOff(captionOf(record, key), QStringLiteral("suppressKV") + QString::number(record)));
    return out;
}

} // namespace

SuppressStatuskeysScene::SuppressStatuskeysScene() : OptionPageScene({332, &rows}) {}

void SuppressStatuskeysScene::create(const QVariantMap &params)
{
    m_builtFor = statusKeyCaptions();
    OptionPageScene::create(params);
}

void SuppressStatuskeysScene::show(Phase phase, const QVariantMap &params)
{
    // Done at "will", before the page is on screen, and skipped when nothing changed so that the
    // built rows are kept.
    if (phase == Phase::Will && statusKeyCaptions() != m_builtFor) {
        m_builtFor = statusKeyCaptions();
        rebuildRows();
    }
    OptionPageScene::show(phase, params);
}
