// The feedback e-mail: a mail link to the feedback address with the subject and body escaped,
// so no text the player types can add fields to the link or end it.
#pragma once

#include <string>

#include "platform/runtime/runtime.h"

namespace bf {

class SendMail : public Component {
public:
    std::string m_Subject = DefaultSubject();
    std::string m_Body;

    // Opens the mail; false when the system could not open it.
    bool SendEmail();

    // "mailto:" + address + "?subject=" + escaped subject + "&body=" + escaped body.
    static std::string MailLink(const std::string& address, const std::string& subject, const std::string& body);
    // Percent-encodes every UTF-8 byte except letters, digits and "-_.~"; a space is "%20".
    static std::string EscapeURL(const std::string& text);
    static std::string DefaultSubject();  // the "feedbackSubject" setting
};

}  // namespace bf
