// The player's language and the table of texts in the four languages ("Data/LocalizedData.json").
// A text's id is its English wording as the code writes it, so a missing or damaged table still
// shows English; docs/localisation.md says how a screen shows a text and how to add one.
#pragma once

#include <fmt/format.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/callback_list.h"
#include "platform/runtime/log.h"
#include "platform/storage/json_mapper.h"

namespace bf {

namespace SupportedLanguage {
inline constexpr const char* Vietnamese = "Vietnamese";
inline constexpr const char* English = "English";
inline constexpr const char* Japanese = "Japanese";
inline constexpr const char* Korean = "Korean";
// In the order the language list shows them.
inline constexpr std::array<const char*, 4> All{English, Vietnamese, Japanese, Korean};
}  // namespace SupportedLanguage

struct LocalizedData {
    std::string id;
    std::string vietnamese;
    std::string english;
    std::string japanese;
    std::string korean;
};
BF_JSON_RECORD(LocalizedData, id, vietnamese, english, japanese, korean)

// Main thread only, as every screen is.
class Localizes {
public:
    static constexpr const char* PREF_LANGUAGE = "PP_KEY_LANGUAGE";
    static constexpr const char* kTablePath = "Data/LocalizedData.json";

    // The stored language; on first use the device's, stored. A stored name that is not one of
    // the four reads as English (and stays stored, untouched).
    static std::string CurrentLanguage();
    // Stores the language and flushes the store; the shown texts follow at once.
    static void SetLanguage(const std::string& language);

    // The text of `id` in `language` with its "\n" pairs made line breaks; the last entry of that
    // id wins. `id` itself when there is none or it is empty.
    static std::string GetString(const std::string& id, const std::string& language);
    // The text in the current language, else the English one, else `id`.
    static std::string GetString(const std::string& id);
    // GetString(id) as a format ("{0}" and so on). A translation whose format does not fit the
    // arguments is logged and the English one is used.
    template <class... A>
    static std::string Format(const std::string& id, const A&... args) {
        const std::string text = GetString(id);
        try {
            return fmt::format(fmt::runtime(text), args...);
        } catch (const fmt::format_error& e) {
            Log::Error("Localizes: the {0} text of \"{1}\" is not a fitting format ({2})", CurrentLanguage(), id, e.what());
        }
        const std::string english = GetString(id, SupportedLanguage::English);
        try {
            return fmt::format(fmt::runtime(english), args...);
        } catch (const fmt::format_error&) {
            return english;
        }
    }

    // The language a locale name means: Japanese for "ja…", Korean for "ko…", Vietnamese for
    // "vi…" (language part, before '_', '-', '.' or '@'), English for anything else.
    static std::string LanguageOfLocale(std::string_view locale);
    // Whether the table has the id with a text in each of the four languages.
    static bool Translated(const std::string& id);
    static bool IsSupported(std::string_view language);

    // The texts on screen listen here; SetLanguage raises it when the language changes.
    static CallbackList<void()>& OnLanguageChanged();

    // The table, read on first use. A file that cannot be read or parsed is left as it is, logged
    // as an error, and the table is empty (every text shows its English id).
    static const std::vector<LocalizedData>& datas();
    // Reads the table again (tests; a changed content folder).
    static void Reload();
    // Reads the table and reports as content faults every translation whose placeholders ("{0}")
    // or pictures ("<sprite=...>") differ from the English text's: it would show a wrong number
    // or lose a picture.
    static void CheckTable();
};

}  // namespace bf
