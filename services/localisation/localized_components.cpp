/*
 * Puts table texts and per-language pictures on labels and images. LanguageListener calls Show()
 * on enable and on each language change until disabled, and the subclasses look their text up
 * afresh each time.
 */
#include "services/localisation/localized_components.h"

#include "services/localisation/localizes.h"

namespace bf {
namespace {

// Stores what it finds in `ref`, so the search is repeated only while the reference is empty.
template <class T>
T* Found(Ref<T>& ref, const Component& owner) {
    if (!ref) ref = owner.GetComponent<T>();
    return ref.Get();
}

std::string Shown(const std::string& id, bool hasParam, int param) {
    return hasParam ? Localizes::Format(id, param) : Localizes::GetString(id);
}

}  // namespace

void LanguageListener::OnEnable() {
    Show();
    // The callback holds a Ref instead of a bare pointer, so it does nothing if the component is
    // gone when it runs.
    Localizes::OnLanguageChanged().Subscribe(this, [self = Ref<LanguageListener>(this)] {
        if (LanguageListener* l = self.Get()) l->Show();
    });
}

void LanguageListener::OnDisable() { Localizes::OnLanguageChanged().UnsubscribeAll(this); }

void LocalizedText::SetId(std::string value) {
    id = std::move(value);
    Show();
}

void LocalizedText::Show() {
    if (Label* label = Found(m_Text, *this)) label->SetText(Localizes::GetString(id));
}

void LocalizedRichText::SetId(std::string value) {
    id = std::move(value);
    Show();
}

// Setting 0 counts as a parameter too, since `hasParam` decides and not the value.
void LocalizedRichText::SetParam(int value) {
    hasParam = true;
    param = value;
    Show();
}

void LocalizedRichText::Show() {
    if (Label* label = Found(m_Text, *this)) label->SetText(Shown(id, hasParam, param));
}

void LocalizedRichTextDirect::Show() {
    Label* label = Found(m_Text, *this);
    if (!label) return;
    // Taken once: later the label holds the translation, which is no key.
    if (localizeKey.empty()) localizeKey = label->text;
    label->SetText(Shown(localizeKey, hasParam, param));
}

void LocalizedImage::Show() {
    Image* image = Found(m_Image, *this);
    if (!image) return;
    const std::string language = Localizes::CurrentLanguage();
    // Another language returns before SetNativeSize(), so the picture keeps its size as well.
    if (language == SupportedLanguage::Vietnamese) image->SetSprite(m_VietnameseSprite);
    else if (language == SupportedLanguage::English) image->SetSprite(m_EnglishSprite);
    else return;
    image->SetNativeSize();
}

}  // namespace bf
