// Sharing through the platform's share sheet: a text with a subject (and a title), or a
// picture of the screen.
#pragma once

#include <string>

#include "platform/runtime/runtime.h"

namespace bf {

class ShareScript : public Component {
public:
    static inline const std::string kSharedFileName = "shared_img.png";
    static constexpr int kBottomRowsLeftOut = 50;

    // Per-build settings ("shareSubject", "shareTitle", "shareText") unless set.
    std::string m_Subject, m_Title, m_ShareText;

    void ShareText();
    // At the end of this frame: the drawn screen without its bottom rows, as "shared_img.png"
    // in the temporary cache folder, shared with the subject and the text.
    void ShareScreenshot();

protected:
    void Awake() override;

private:
    Routine CoShareScreenshot();
    Routine m_Capture;
};

class ShareText : public Component {
public:
    std::string subject, text;
    void Share();

protected:
    void Awake() override;
};

}  // namespace bf
