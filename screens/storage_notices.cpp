#include "screens/storage_notices.h"

#include <algorithm>

#include "platform/screens/screen_manager.h"
#include "platform/storage/preference_store.h"
#include "screens/popup_data.h"

namespace bf {

StorageNotices* StorageNotices::Create() { return FindOrCreate("StorageNotices"); }

void StorageNotices::Awake() {
    if (!ClaimInstance()) return;
    PreferenceStore& store = PlayerPrefs::Store();
    // A folder in use elsewhere never gets this far: the game refuses to start on it.
    if (!store.SavesRefused().empty() && !store.InUseElsewhere()) m_Pending.push_back(kUnreadableText);
    store.onSaveFailing = [this](const std::string&) { Queue(kSaveFailingText); };
    if (store.SavesFailing()) Queue(kSaveFailingText);
}

void StorageNotices::Queue(const std::string& text) {
    if (std::find(m_Pending.begin(), m_Pending.end(), text) == m_Pending.end()) m_Pending.push_back(text);
}

void StorageNotices::Update() {
    PlayerPrefs::Store().ReportWriteResults();
    if (m_Pending.empty()) return;
    ScreenManager& screens = ScreenManager::Instance();
    const auto& stack = screens.Entries();
    // Not over the start screen, which Home replaces, nor over a screen change or the loading overlay.
    if (stack.empty() || stack.front().sceneName == "Main" || screens.Busy() || screens.LoadingOverlay()) return;
    const std::string text = m_Pending.front();
    m_Pending.erase(m_Pending.begin());
    // Saves that work again by now lost nothing: no need to tell.
    if (text == kSaveFailingText && !PlayerPrefs::Store().SavesFailing()) return;
    ScreenManager::Add("Popup", PopupData(PopupType::OK, text, nullptr, nullptr));
}

void StorageNotices::OnDestroy() {
    if (instance == this) PlayerPrefs::Store().onSaveFailing = nullptr;
    Singleton::OnDestroy();
}

}  // namespace bf
