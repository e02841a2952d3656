/*
 * Answers text lookups from a table read on first use, in a language kept in the preference store.
 * A lookup finds the entry by id, picks the language's column and, when that is empty or cannot be
 * drawn, falls back to English and then to the id itself. Changing the language, or fonts arriving
 * later, raises one shared event on which shown texts are looked up again. Reload only marks the
 * table as stale, and the next lookup reads it.
 */
#include "services/localisation/localizes.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "platform/render/text.h"
#include "platform/services/os.h"
#include "platform/storage/late_content.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/resources.h"

namespace bf {
namespace {

struct Table {
    bool loaded = false;
    std::vector<LocalizedData> datas;
    // Holds positions in datas, so the two must be rebuilt together.
    std::unordered_map<std::string, size_t> lastOfId;  // the entry that wins for each id
};

// Made on first use; its address also serves as the owner of the font subscription in GetString.
Table& TheTable() {
    static Table table;
    return table;
}

std::vector<LocalizedData> ReadTable() {
    const auto text = Resources::LoadText(Localizes::kTablePath);  // a missing file is logged there
    if (!text) return {};
    std::string error;
    const auto json = ParseJson(*text, &error);
    if (!json || !json->is_array()) {
        Log::Error("Localizes: {0} is damaged ({1}); it is left as it is and every text shows in English", Localizes::kTablePath,
                   json ? "not a list of texts" : error);
        return {};
    }
    std::vector<LocalizedData> datas;
    datas.reserve(json->size());
    for (size_t i = 0; i < json->size(); ++i) {
        const Json& entry = (*json)[i];
        LocalizedData data;
        std::string why;
        // A faulty entry is reported and left out, and the rest of the table still loads.
        if (!FromJsonValue(entry, data, &why)) {
            Resources::ReportFault(Localizes::kTablePath, fmt::format("[{0}]", i), why);
        } else if (data.id.empty()) {
            Resources::ReportFault(Localizes::kTablePath, fmt::format("[{0}]", i), "has no id");
        } else {
            datas.push_back(std::move(data));
        }
    }
    return datas;
}

Table& Loaded() {
    Table& t = TheTable();
    if (!t.loaded) {
        // Set before reading, so that a missing or damaged file is tried once and not again at
        // every lookup.
        t.loaded = true;
        t.datas = ReadTable();
        t.lastOfId.clear();
        // A later entry overwrites an earlier one with the same id: if entries 2 and 7 share an
        // id, 7 is used.
        for (size_t i = 0; i < t.datas.size(); ++i) t.lastOfId[t.datas[i].id] = i;
    }
    return t;
}

// The pointer leads into the table's entry, so it must not be kept across a reload. A language
// without a column gives null.
const std::string* Column(const LocalizedData& data, std::string_view language) {
    if (language == SupportedLanguage::Vietnamese) return &data.vietnamese;
    if (language == SupportedLanguage::English) return &data.english;
    if (language == SupportedLanguage::Japanese) return &data.japanese;
    if (language == SupportedLanguage::Korean) return &data.korean;
    return nullptr;
}

// The entry's text in the language with its line breaks; empty when there is none.
std::string Lookup(const std::string& id, std::string_view language) {
    const Table& t = Loaded();
    const auto it = t.lastOfId.find(id);
    if (it == t.lastOfId.end()) return {};
    const std::string* text = Column(t.datas[it->second], language);
    if (!text) return {};
    std::string out;
    out.reserve(text->size());
    for (size_t i = 0; i < text->size(); ++i) {
        // The file writes a line break as a backslash and an n; the pair becomes one character and
        // the extra step skips the n. A backslash at the very end has no partner and is copied as
        // it is.
        if ((*text)[i] == '\\' && i + 1 < text->size() && (*text)[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += (*text)[i];
        }
    }
    return out;
}

}  // namespace

std::string Localizes::LanguageOfLocale(std::string_view locale) {
    // Keeps the part before the first separator: "ja_JP.UTF-8" gives "ja", and "vi" with no
    // separator is kept whole. The comparison is case-sensitive, and what matches nothing becomes
    // English.
    const std::string_view language = locale.substr(0, locale.find_first_of("_-.@"));
    if (language == "ja") return SupportedLanguage::Japanese;
    if (language == "ko") return SupportedLanguage::Korean;
    if (language == "vi") return SupportedLanguage::Vietnamese;
    return SupportedLanguage::English;
}

bool Localizes::Translated(const std::string& id) {
    // Uses Lookup because GetString would return the id for a missing text and so hide the gap.
    for (const char* language : SupportedLanguage::All)
        if (Lookup(id, language).empty()) return false;
    return true;
}

bool Localizes::IsSupported(std::string_view language) {
    for (const char* name : SupportedLanguage::All)
        if (language == name) return true;
    return false;
}

std::string Localizes::CurrentLanguage() {
    const std::string stored = PlayerPrefs::GetString(PREF_LANGUAGE);
    if (stored.empty()) {
        const std::string locale = Os::SystemLocale();
        const std::string language = LanguageOfLocale(locale);
        Log::Info("Localizes: the device's language \"{0}\" is shown as {1}", locale, language);
        // This read also writes: the device's language is stored on first use, and later runs keep
        // it even if the device changes.
        SetLanguage(language);
        return language;
    }
    if (IsSupported(stored)) return stored;
    // Remembers the last bad value, so repeated lookups do not fill the log. The stored value
    // itself is left alone.
    static std::string warned;
    if (warned != stored) {
        warned = stored;
        Log::Warning("Localizes: no language \"{0}\" (from \"{1}\"); showing English", Excerpt(stored), PREF_LANGUAGE);
    }
    return SupportedLanguage::English;
}

void Localizes::SetLanguage(const std::string& language) {
    // Read before it is overwritten, to tell a real change from the first choice or from setting
    // the same language again.
    const std::string before = PlayerPrefs::GetString(PREF_LANGUAGE);
    PlayerPrefs::SetString(PREF_LANGUAGE, language);
    PlayerPrefs::Save();
    PlayerPrefs::Flush();
    // The first choice, made while a text is being looked up, changes nothing on screen.
    if (!before.empty() && before != language) OnLanguageChanged().Invoke();
}

std::string Localizes::GetString(const std::string& id, const std::string& language) {
    // No English fallback and no font check here: a text missing in this language shows as its id.
    std::string text = Lookup(id, language);
    return text.empty() ? id : text;
}

std::string Localizes::GetString(const std::string& id) {
    const std::string language = CurrentLanguage();
    std::string text = Lookup(id, language);
    // Without a font for its letters (the CJK font not installed, or in a browser not fetched
    // yet: asked for here, and the texts shown again when it is in) a text would show as boxes.
    if (!text.empty() && !Text::CanShow(text)) {
        // The static's initialiser runs once, so there is a single subscription however many texts
        // lack letters.
        static const bool listening = (Text::OnFontsAdded().Subscribe(&TheTable(), [] { OnLanguageChanged().Invoke(); }), true);
        (void)listening;
        LateContent::Want("Fonts");
        static std::string warned;
        if (warned != language) {
            warned = language;
            Log::Warning("Localizes: the fonts lack letters of the {0} texts; those show in English", language);
        }
        // Emptying the text sends it through the fallback below: a Korean text without fonts
        // becomes the English one, or the id if there is no English. When the language is already
        // English, the id is shown.
        text.clear();
    }
    if (text.empty() && language != SupportedLanguage::English) text = Lookup(id, SupportedLanguage::English);
    return text.empty() ? id : text;
}

CallbackList<void()>& Localizes::OnLanguageChanged() {
    static CallbackList<void()> list;
    return list;
}

const std::vector<LocalizedData>& Localizes::datas() { return Loaded().datas; }

// The old entries stay until the next access replaces them, so references to single entries must
// not be held beyond that.
void Localizes::Reload() { TheTable().loaded = false; }

namespace {

// The placeholders and picture tags of a text, sorted.
std::vector<std::string> Markers(const std::string& text) {
    std::vector<std::string> found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            const size_t end = text.find('}', i);
            // An opening brace that is never closed ends the scan, and markers after it are not
            // collected.
            if (end == std::string::npos) break;
            found.push_back(text.substr(i, end - i + 1));
            i = end;
        } else if (text.compare(i, 8, "<sprite=") == 0) {
            const size_t end = text.find('>', i);
            if (end == std::string::npos) break;
            found.push_back(text.substr(i, end - i + 1));
            i = end;
        }
    }
    // Sorting lets a translation reorder its markers: "{0} of {1}" and "{1}: {0}" both give {0},
    // {1}. Repeats are kept, so using one twice still counts as a difference.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

void Localizes::CheckTable() {
    Reload();
    const auto& all = datas();
    for (size_t i = 0; i < all.size(); ++i) {
        const LocalizedData& d = all[i];
        // Without an English text the id is the measure, as it is what GetString would show.
        const auto english = Markers(d.english.empty() ? d.id : d.english);
        for (const char* language : SupportedLanguage::All) {
            // The result is used without a null test, so a language added to
            // SupportedLanguage::All needs its branch in Column too.
            const std::string& text = *Column(d, language);
            // An empty translation is no fault here, since lookups fall back to English.
            if (!text.empty() && Markers(text) != english)
                Resources::ReportFault(kTablePath, fmt::format("[{0}].{1}", i, language),
                                       fmt::format("\"{0}\" has other placeholders or pictures than the English text", Excerpt(text)));
        }
    }
}

}  // namespace bf
