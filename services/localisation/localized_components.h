// The components that show a table text on a label, or a picture per language. Each shows its
// text when it is enabled and again whenever the language changes while it is enabled; each
// finds the label (or picture) on its own object when none is set.
#pragma once

#include <string>

#include "platform/ui/graphic.h"

namespace bf {

// What the four have in common: showing now, and again on every language change.
class LanguageListener : public Component {
public:
    virtual void Show() = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// A plain label showing the text of `id`.
class LocalizedText : public LanguageListener {
public:
    std::string id;
    Ref<Label> m_Text;

    void SetId(std::string value);
    void Show() override;
};

// A rich-text label showing the text of `id`, with `hasParam` as a format with `param` for {0}.
class LocalizedRichText : public LanguageListener {
public:
    std::string id;
    bool hasParam = false;
    int param = 0;
    Ref<Label> m_Text;

    void SetId(std::string value);
    void SetParam(int value);  // turns hasParam on
    void Show() override;
};

// Like LocalizedRichText, its id being the label's own authored text (taken when first shown).
class LocalizedRichTextDirect : public LanguageListener {
public:
    bool hasParam = false;
    int param = 0;
    std::string localizeKey;
    Ref<Label> m_Text;

    void Show() override;
};

// The Vietnamese picture in Vietnamese, the English one in English (other languages keep the
// picture shown), at the picture's own size.
class LocalizedImage : public LanguageListener {
public:
    Sprite m_VietnameseSprite;
    Sprite m_EnglishSprite;
    Ref<Image> m_Image;

    void Show() override;
};

}  // namespace bf
