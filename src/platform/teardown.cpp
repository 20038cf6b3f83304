/*
 * Unwinds the display's shared services one setter at a time, the clock last because the other
 * three may use it.
 */
#include "platform/teardown.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/stage.h"

namespace plat {

void takeDown()
{
    setDirector(nullptr);
    setInput(nullptr);
    setStage(nullptr);
    setClock(nullptr);
    setDirPath(Dir::Documents, {});
    setDirPath(Dir::Caches, {});
}

} // namespace plat
