#include "globals.h"

Globals G;

void resetGlobals()
{
    G = Globals();
    G.config = Config(builtInConfig());
    G.defaults = Config(builtInConfig());
}

QJsonObject builtInConfig()
{
    return QJsonObject{};
}
