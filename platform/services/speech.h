// Speaking to the player: a text said aloud in a language ("en", "vi", "ja", "ko"), a new one
// cutting off the one still being said. On the desktop through speech-dispatcher's `spd-say`
// when it is installed (started with an argument vector, never a shell); in a browser through the
// Web Speech API, the text also written into an ARIA live region so screen readers read it. A
// headless run (and every test) records what would be said instead.
#pragma once

#include <string>
#include <vector>

namespace bf {

class Speech {
public:
    struct Said {
        std::string text, language;
    };

    // The window's game speaks; a headless run records (the default).
    static void Start(bool recording);
    static bool Recording() { return s_Recording; }

    static void Say(const std::string& text, const std::string& language);
    // Whether a voice can be heard here; when not, what is missing, as an English text of the
    // localisation table ("" when a voice is there).
    static std::string Missing();
    static bool Available() { return Missing().empty(); }

    // What was said, oldest first (also by a game that speaks).
    static const std::vector<Said>& History() { return s_History; }
    static void ClearHistory() { s_History.clear(); }

    // Desktop: the speech-dispatcher client it runs ("spd-say" on the PATH unless told otherwise;
    // tests give a stand-in).
    static inline std::string program = "spd-say";

private:
    // The device's body (speech_native.cpp, speech_web.cpp).
    static void SayOnDevice(const std::string& text, const std::string& language);
    static std::string DeviceMissing();

    static inline bool s_Recording = true;
    static inline std::vector<Said> s_History;
};

}  // namespace bf
