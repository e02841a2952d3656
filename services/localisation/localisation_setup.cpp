#include "services/localisation/localisation_setup.h"

#include "platform/runtime/script_registry.h"
#include "platform/services/house_ad_view.h"
#include "services/localisation/localizes.h"

namespace bf {

void RegisterLocalisation() {
    HouseAdTexts::translate = [](const std::string& text) { return Localizes::GetString(text); };
    static const char kHouseAds = 0;
    Localizes::OnLanguageChanged().UnsubscribeAll(&kHouseAds);
    Localizes::OnLanguageChanged().Subscribe(&kHouseAds, [] { HouseAdTexts::LanguageChanged(); });
    ScriptRegistry::AddCommand("language", [](const Json& arg) -> std::string {
        if (!arg.is_string() || !Localizes::IsSupported(arg.get<std::string>()))
            return "language expects one of \"English\", \"Vietnamese\", \"Japanese\", \"Korean\"";
        Localizes::SetLanguage(arg.get<std::string>());
        return "";
    });
    ScriptRegistry::AddDumpSection("language", [] {
        return Json{{"current", Localizes::CurrentLanguage()}, {"entries", Localizes::datas().size()}};
    });
}

}  // namespace bf
