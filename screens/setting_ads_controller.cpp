/*
 * Composes the ads page from the current promise values and the ad history, and lays it out when
 * the dialog opens. AdsPageRows is the single source of the wording: OnActive draws its rows and
 * AdPromiseDump exports the same rows. An empty icon marks a row as a heading, which decides both
 * its height and its look. The rows are a snapshot, so a count that changes later does not alter
 * labels already drawn.
 */
#include "screens/setting_ads_controller.h"

#include "platform/runtime/script_registry.h"
#include "profile/ad_profile.h"
#include "services/ads/ad_promise.h"
#include "services/ads/ads_manager.h"
#include "services/localisation/localizes.h"
#include "ui/screen_builder.h"

namespace bf {
namespace {

constexpr float kWidth = 920;
// Rows are 780 wide. Text aligned to the right edge starts at 100, which leaves 24 beside the 76
// wide icon.
constexpr float kTextWidth = 680;
constexpr float kHeadingHeight = 80;
constexpr float kTopMargin = 165;  // the title band and the space under it
constexpr float kBottomMargin = 80;

// Expects games above 0, which AdsPageRows checks. With 3 games and 1 finished it says 2 are still
// to go; finishing more games than needed still reads as all played.
std::string FirstGamesText(int games, int finished) {
    const int left = games - finished;
    if (games == 1)
        return Localizes::GetString(left > 0 ? "No full-screen ads in your first game."
                                             : "No full-screen ads in your first game (played).");
    if (left > 0) return Localizes::Format("No full-screen ads in your first {0} games ({1} still to go).", games, left);
    return Localizes::Format("No full-screen ads in your first {0} games (all played).", games);
}

// The two singular cases come first, since 60 would also pass the whole-minute test. 120 reads as
// 2 minutes, while 90 stays 90 seconds. AdsPageRows keeps out 0, which would read as 0 minutes.
std::string IntervalText(int seconds) {
    if (seconds == 1) return Localizes::GetString("At least one second between two full-screen ads.");
    if (seconds == 60) return Localizes::GetString("At least one minute between two full-screen ads.");
    if (seconds % 60 == 0) return Localizes::Format("At least {0} minutes between two full-screen ads.", seconds / 60);
    return Localizes::Format("At least {0} seconds between two full-screen ads.", seconds);
}

std::string GraceText(int seconds) {
    if (seconds == 1) return Localizes::GetString("After a lost game, your board stays one second before any ad.");
    return Localizes::Format("After a lost game, your board stays {0} seconds before any ad.", seconds);
}

// OnActive uses this both to size the panel and to place the rows, so the two agree. The heights
// hang on row names: a renamed AdsNoAdsText would drop from 190 to 150 and squeeze its longer
// text.
float RowHeight(const AdsPageRow& row) {
    if (row.icon.empty()) return kHeadingHeight;
    return row.name == "AdsNoAdsText" ? 190 : row.name == "AdsTodayText" ? 100 : 150;
}

Json AdPromiseDump() {
    // Without a manager a fresh AdPromise supplies the state, so the section can be dumped before
    // the ads service exists.
    Json out = AdsManager::instance ? AdsManager::instance->promise.DumpState() : AdPromise().DumpState();
    out["noAdsBought"] = NoAdsBought();
    Json page = Json::object();
    // Keyed by row name, so names must stay unique or a later row would replace an earlier one in
    // the dump.
    for (const AdsPageRow& row : AdsPageRows()) page[row.name] = row.text;
    out["page"] = std::move(page);
    return out;
}

}  // namespace

std::vector<AdsPageRow> AdsPageRows() {
    const AdPromiseValues values = AdPromiseValues::Remote();
    // Read once for the whole page, so the games left and today's count come from the same
    // snapshot.
    const AdHistory counted = AdPromise::History();
    std::vector<AdsPageRow> rows;
    rows.push_back({"AdsPromiseHeading", Localizes::GetString("OUR AD PROMISE"), ""});
    // A value of 0 or less turns a rule off and its row is left out; the same test guards the next
    // two rules.
    if (values.freeFirstGames > 0)
        rows.push_back({"AdsRuleFreeGames", FirstGamesText(values.freeFirstGames, counted.finishedGames), "check"});
    if (values.minIntervalSeconds > 0) rows.push_back({"AdsRuleInterval", IntervalText(values.minIntervalSeconds), "check"});
    if (values.endScreenGraceSeconds > 0) rows.push_back({"AdsRuleGrace", GraceText(values.endScreenGraceSeconds), "check"});
    // Added without a condition, so the promise heading has at least one rule under it.
    rows.push_back(
        {"AdsRuleNeverBusy", Localizes::GetString("Never an ad while you hold a piece or lines are clearing."), "check"});
    rows.push_back({"AdsNoAdsHeading", Localizes::GetString("NO ADS"), ""});
    rows.push_back(
        {"AdsNoAdsText",
         Localizes::GetString(NoAdsBought() ? "Bought: no banners and no full-screen ads. Videos for rewards stay your choice."
                                            : "\"No ads\" in the shop ends banners and full-screen ads for good. Videos "
                                              "for rewards stay your choice."),
         "no_ads"});
    rows.push_back({"AdsTodayText", Localizes::Format("Full-screen ads today: {0}", counted.shownToday), "ads"});
    return rows;
}

void SettingAdsController::OnActive(const std::any& data) {
    ScreenController::OnActive(data);
    RectTransform* panelRect = this->panelRect.Get();
    // Without the panel there is nowhere to put rows, so the page stays empty.
    if (!panelRect) return;
    GameObject* list = panelRect->gameObject;
    const std::vector<AdsPageRow> page = AdsPageRows();
    // The heights are summed before anything is placed. With all rules on the rows take 1050 and
    // the panel 1295; with the three optional rules off they take 600 and 845.
    float height = 0;
    for (const AdsPageRow& row : page) height += RowHeight(row);
    // The panel fits what the page says: two rules or five.
    panelRect->sizeDelta.y = kTopMargin + height + kBottomMargin;
    // Offsets are negative because rows hang from the panel's top edge: the first heading sits at
    // -165 and the row after it at -245.
    float y = -kTopMargin;
    for (const AdsPageRow& row : page) {
        const float h = RowHeight(row);
        RectTransform* rt = ui::Element(row.name, list, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {780, h}, {0, y});
        if (row.icon.empty()) {
            Label* heading = ui::AddLabel(rt, row.text, 44, ui::kPanelText);
            heading->alignment = TextAlign::Left;
            heading->verticalAlignment = TextVAlign::Bottom;
        } else {
            RectTransform* icon =
                ui::Element(row.name + "Icon", rt->gameObject, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {76, 76}, {38, 0});
            ui::AddImage(icon, ui::UiSprite(row.icon))->preserveAspect = true;
            RectTransform* textRect =
                ui::Element(row.name + "Label", rt->gameObject, {1, 0}, {1, 1}, {1, 0.5f}, {kTextWidth, -10}, {0, 0});
            Label* text = ui::AddLabel(textRect, row.text, 38, ui::kPanelText);
            text->fontStyle = FontStyle::Regular;
            text->alignment = TextAlign::Left;
            // A long translation may shrink from 38 down to 26 to fit the fixed row height.
            text->autoSize = true;
            text->minFontSize = 26;
        }
        y -= h;
    }
}

namespace {

ScreenController* BuildSettingAds(GameObject& root) {
    ui::AddScreenCanvas(root);
    auto* controller = root.AddComponent<SettingAdsController>();
    Ref<SettingAdsController> self(controller);
    // The height of 1300 is provisional; OnActive replaces it once the rows are known.
    ui::DialogPanel panel = controller->BuildPanel(root, "SettingAdsPanel", {kWidth, 1300}, "ADS");
    GameObject* p = panel.rect->gameObject;
    ui::AddRoundButton(p, "SettingAdsCloseButton", "close", 120, {1, 1}, {-36, -36}, [self] {
        if (self) self->OnKeyBack();
    });
    // OnActive finds the panel through this reference and adds the rows to it.
    controller->panelRect = panel.rect;
    return controller;
}

}  // namespace

void RegisterSettingAdsScene() {
    ScreenManager::RegisterScene("SettingAds", BuildSettingAds);
    // Registered along with the scene, so the dump can report the page's text even if the dialog
    // was not opened.
    ScriptRegistry::AddDumpSection("adPromise", AdPromiseDump);
}

}  // namespace bf
