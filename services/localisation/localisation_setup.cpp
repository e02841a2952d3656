/*
 * Connects the text table to the house ads and to the script runner, through callbacks that look
 * things up when called, so that they follow the current language.
 */
#include "services/localisation/localisation_setup.h"

#include "platform/render/text.h"
#include "platform/runtime/script_registry.h"
#include "platform/services/house_ad_view.h"
#include "services/localisation/localizes.h"

namespace bf {

void RegisterLocalisation() {
    HouseAdTexts::translate = [](const std::string& text) { return Localizes::GetString(text); };
    // Only the address is used, as the owner of the subscription. Unsubscribing it first keeps a
    // repeated call from refreshing the ads twice per change.
    static const char kHouseAds = 0;
    Localizes::OnLanguageChanged().UnsubscribeAll(&kHouseAds);
    Localizes::OnLanguageChanged().Subscribe(&kHouseAds, [] { HouseAdTexts::LanguageChanged(); });
    ScriptRegistry::AddCommand("language", [](const Json& arg) -> std::string {
        // SetLanguage stores whatever it is given, so the name is checked here.
        if (!arg.is_string() || !Localizes::IsSupported(arg.get<std::string>()))
            return "language expects one of \"English\", \"Vietnamese\", \"Japanese\", \"Korean\"";
        Localizes::SetLanguage(arg.get<std::string>());
        return "";
    });
    // "showable": the found faces have every letter of the current language's texts (in a
    // browser, once the CJK faces it fetched are in).
    ScriptRegistry::AddDumpSection("language", [] {
        const std::string current = Localizes::CurrentLanguage();
        bool showable = true;
        // The form with a language does no font check; the other form would swap in English and
        // hide the missing letters.
        for (const LocalizedData& entry : Localizes::datas()) showable = showable && Text::CanShow(Localizes::GetString(entry.id, current));
        return Json{{"current", current}, {"entries", Localizes::datas().size()}, {"showable", showable}};
    });
}

}  // namespace bf
