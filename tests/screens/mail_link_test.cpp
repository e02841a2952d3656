// The feedback mail link: the player's text is escaped so that it can only ever be the body.
#include <gtest/gtest.h>

#include "screens/send_mail.h"

namespace bf {
namespace {

TEST(MailLink, EscapesEverythingButPlainCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"two words", "two%20words"},  // never a plus sign
        {"1+1=2", "1%2B1%3D2"},
        {"a&subject=spam", "a%26subject%3Dspam"},
        {"why?#top", "why%3F%23top"},
        {"line\r\nnext", "line%0D%0Anext"},
        {"100% sure", "100%25%20sure"},
        {"caf\xC3\xA9 \xF0\x9F\x92\x8E", "caf%C3%A9%20%F0%9F%92%8E"},
        {"keep-these_.~", "keep-these_.~"},
        {"", ""},
    };
    for (auto [text, escaped] : cases) EXPECT_EQ(SendMail::EscapeURL(text), escaped) << text;
}

TEST(MailLink, PlayerTextStaysInsideTheBody) {
    EXPECT_EQ(SendMail::MailLink("help@brightfold.example", "Brightfold feedback", "Great game&cc=evil@x.example"),
              "mailto:help@brightfold.example?subject=Brightfold%20feedback&body=Great%20game%26cc%3Devil%40x.example");
    // Even an address setting cannot bring its own fields.
    EXPECT_EQ(SendMail::MailLink("me+games@x.example?bcc=y", "s", "b"), "mailto:me+games@x.example%3Fbcc%3Dy?subject=s&body=b");
}

}  // namespace
}  // namespace bf
