#include "app/designer_tools.h"

namespace bf {

void RegisterDesignerTools() {}

}  // namespace bf
