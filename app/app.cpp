#include "app/app.h"

namespace bf {
int RunApp(int, char**) { return 0; }
}
