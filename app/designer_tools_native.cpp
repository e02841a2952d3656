/*
 * Passes the registration of designer tools on to the level editor.
 */
#include "app/designer_tools.h"

#include "editor/editor_setup.h"

namespace bf {

void RegisterDesignerTools() { RegisterLevelEditor(); }

}  // namespace bf
