#pragma once

namespace plat {

// Gives the pages the heap holds free back to the system. A burst of orders
// leaves memory behind it (texts, documents, log lines) that the allocator
// keeps for itself unless told; the display runs for weeks, so the periodic
// log flush calls this. Where the allocator has no such call it does nothing.
void returnFreeMemory();

} // namespace plat
