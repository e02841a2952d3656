// Who the game is to the world outside it. Both values come from the build (cmake/Install.cmake):
// the version is project()'s, the one every place shows (--version, the window title, the
// version label, crash reports, analytics); the id names the desktop entry, the icons, the
// AppStream component and the window's class, so the desktop ties the window to its menu entry.
#pragma once

#include <string_view>

namespace bf {

class AppInfo {
public:
    static std::string_view Version();  // "1.0.0"
    static std::string_view Id();       // "com.brightfold.game"
};

}  // namespace bf
