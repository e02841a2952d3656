// The daily challenge's calendar ("DailyChallenge", over Home): the month with the days done and
// today marked, the streak, today's target, best and reward, and the button that plays today's
// board. Also the runner's command "daily" (a fake "today") and its dump section "daily".
#pragma once

#include <string>
#include <vector>

#include "base/civil_date.h"
#include "platform/storage/json_mapper.h"
#include "ui/dialog.h"

namespace bf {

class DailyChallengeController : public DialogController {
public:
    static constexpr int kCells = 42;  // six weeks of seven days, Monday first

    struct DayCell {
        Ref<Image> back, tick;
        Ref<Label> number;
    };
    std::vector<DayCell> cells;
    Ref<Label> monthText, streakText, streakBestText, targetText, bestText, rewardText, playCaption;
    Ref<Button> prevMonthButton, nextMonthButton, playButton;

    std::string SceneName() const override { return "DailyChallenge"; }
    void OnActive(const std::any& data) override;

    // The month shown moves by `months` (never past the current one, at most a year back).
    void ShowMonth(int months);
    void OnPlayBtn();
    // The first day of the month on show.
    const CivilDate& Month() const { return m_Month; }
    // What the screen shows now, for the dump.
    Json Dump() const;

    static inline DailyChallengeController* open = nullptr;

protected:
    void OnDestroy() override;

private:
    void Refresh();
    CivilDate m_Month;
};

void RegisterDailyChallengeScene();

}  // namespace bf
