#pragma once

namespace plat {

// Empties the slots of the scene director, the input, the stage and the
// clock, in that order (each may still use the ones after it while it goes),
// and forgets the documents and caches folders set for this run. For the
// end of a test's or a benchmark's display.
void takeDown();

} // namespace plat
