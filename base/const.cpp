/*
 * Each getter looks its key up in the settings on every call and passes the literal beside it as
 * the default, so no value is kept here.
 */
#include "base/const.h"

#include "platform/storage/settings.h"

namespace bf {

std::string Const::GAMEID() { return Settings::GetString("gameId", "brightfold-local"); }
std::string Const::FEEDBACK_MAIL() { return Settings::GetString("feedbackMail", "feedback@brightfold.example"); }
std::string Const::PLAY_STORE_URL() {
    return Settings::GetString("playStoreUrl", "https://play.google.com/store/apps/details?id=com.brightfold.game");
}
std::string Const::PLAY_STORE_APP_URL() { return Settings::GetString("playStoreAppUrl", "market://details?id=com.brightfold.game"); }

}  // namespace bf
