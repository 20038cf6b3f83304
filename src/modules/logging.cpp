#include "modules/logging.h"

#include <cstdio>

namespace logging {

void lprintParts(const QStringList &parts)
{
    std::fprintf(stderr, "[L] %s\n", qPrintable(parts.join(QLatin1Char(' '))));
}

} // namespace logging
