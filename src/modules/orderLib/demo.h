#pragma once

// The sample orders of the demo tickets.

#include <QStringList>

namespace oLib {

// Three "KPPRINT" documents in the till's order format, fed to order intake
// one after another by the demo tickets.
QStringList demoDocuments();

} // namespace oLib
