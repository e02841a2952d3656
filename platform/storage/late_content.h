// Content that arrives after the start. A phone's browser should not wait for what the first
// screens do not show: the page fetches the sounds once the first frame is up, and the CJK font
// only when a text needs it. On the desktop every file is on disk from the start and nothing here
// is ever on its way.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/callback_list.h"

namespace bf {

class LateContent {
public:
    // The platform: the files of this content folder ("Sounds") are on their way.
    static void ExpectLater(std::string folder);
    // A resource path (extension optional) under a folder on its way whose file is not there yet:
    // its absence is no fault, and whoever wanted it retries when it arrives.
    static bool OnItsWay(std::string_view path);
    // Asks the platform for a folder that only comes on request ("Fonts": the CJK faces), once.
    static void Want(std::string_view folder);
    // The platform: a file ("Sounds/Bgm/Mainbackground2.ogg") or, last, its whole folder has
    // arrived in the content folder.
    static void Arrived(std::string_view path);
    // Raised on the main thread with the path Arrived was given.
    static CallbackList<void(std::string_view)>& OnArrived();
    // Forgets every expectation and request (tests).
    static void Reset();
};

}  // namespace bf
