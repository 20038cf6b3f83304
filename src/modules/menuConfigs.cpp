#include "modules/menuConfigs.h"

namespace menus {

void getMenuData() {}

} // namespace menus
