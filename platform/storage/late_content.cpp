/*
 * Tracks late folders by name in two sets that all callers share. ExpectLater fills one, which
 * OnItsWay checks against the resources present and Arrived empties. Want uses the other to fetch
 * once, without marking the folder expected.
 */
#include "platform/storage/late_content.h"

#include <set>

#include "platform/storage/resources.h"

namespace bf {

// The platform's fetch of a folder asked for (late_content_native.cpp, _web.cpp).
void FetchLateContent(std::string_view folder);

namespace {

struct LateState {
    std::set<std::string, std::less<>> expected;
    std::set<std::string, std::less<>> wanted;
};

LateState& S() {
    static LateState s;
    return s;
}

// "Sounds" for "Sounds/Bgm/x" and for "Sounds" itself.
bool Under(std::string_view path, std::string_view folder) {
    // For "Sounds", "SoundsOld/x" fails as path[6] is 'O'; the size test keeps that index in
    // range.
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace

void LateContent::ExpectLater(std::string folder) { S().expected.insert(std::move(folder)); }

bool LateContent::OnItsWay(std::string_view path) {
    for (const std::string& folder : S().expected)
        if (Under(path, folder)) return !Resources::Exists(path);
    return false;
}

void LateContent::Want(std::string_view folder) {
    if (!S().wanted.insert(std::string(folder)).second) return;
    FetchLateContent(folder);
}

void LateContent::Arrived(std::string_view path) {
    // A file inside the folder leaves the entry; only the folder's own name erases it, before
    // listeners run and may ask OnItsWay again.
    if (auto it = S().expected.find(path); it != S().expected.end()) S().expected.erase(it);
    OnArrived().Invoke(path);
}

CallbackList<void(std::string_view)>& LateContent::OnArrived() {
    static CallbackList<void(std::string_view)> list;
    return list;
}

// Listeners on OnArrived stay registered.
void LateContent::Reset() { S() = LateState{}; }

}  // namespace bf
