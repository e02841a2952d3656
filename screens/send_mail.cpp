/*
 * Builds a mail link from an address, a subject and a body, and hands it to the system to open.
 * Each part is percent-encoded byte by byte before it is joined, so the only separators in the
 * link are the ones MailLink writes.
 */
#include "screens/send_mail.h"

#include <cstring>

#include "base/const.h"
#include "platform/runtime/log.h"
#include "platform/storage/settings.h"
#include "screens/shell_os.h"

namespace bf {
namespace {

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
           c == '~';
}

// Characters in keep pass through as well. The zero byte is tested first because strchr would
// match it with the end of keep. A space becomes "%20", and "é" in UTF-8 becomes "%C3%A9".
std::string Escape(const std::string& text, const char* keep) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (Unreserved(c) || (c != 0 && std::strchr(keep, c))) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string SendMail::EscapeURL(const std::string& text) { return Escape(text, ""); }

std::string SendMail::MailLink(const std::string& address, const std::string& subject, const std::string& body) {
    // The address is a setting, but it still may not carry its own "?" or "&" into the link.
    return "mailto:" + Escape(address, "@+") + "?subject=" + EscapeURL(subject) + "&body=" + EscapeURL(body);
}

std::string SendMail::DefaultSubject() { return Settings::GetString("feedbackSubject", "Brightfold feedback"); }

// An empty address is not an error: the link then starts with "mailto:?subject=".
bool SendMail::SendEmail() {
    const std::string address = Const::FEEDBACK_MAIL();
    if (address.empty()) Log::Warning("No feedback address is set (\"feedbackMail\"); the mail opens without one");
    return ShellOs::OpenURL(MailLink(address, m_Subject, m_Body));
}

}  // namespace bf
