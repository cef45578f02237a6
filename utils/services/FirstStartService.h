#pragma once
// FirstStartService: remembers in the preference store whether and when the device first ran
// the game. The time is stored as text "MM/dd/yyyy HH:mm:ss" (UTC, 24-hour clock, no zone).
#include <optional>
#include <string>

#include "utils/prefs/IPrefsManager.h"
#include "utils/prefs/PrefsKeys.h"
#include "utils/services/IDateTimeService.h"
#include "utils/services/IFirstStartService.h"

namespace utils::services::Impl {

class FirstStartService final : public IFirstStartService {
public:
    static constexpr const char* FirstStartKey = utils::prefs::GAME_FIRST_START;
    static constexpr const char* FirstStartTimeKey = utils::prefs::GAME_FIRST_START_TIME;

    /// Both must outlive the service.
    FirstStartService(utils::prefs::IPrefsManager& prefs, IDateTimeService& dateTime)
        : _prefs(prefs), _dateTime(dateTime) {}

    /// With the first-start key present: stores false under it. Otherwise stores true, runs
    /// the action, then stores the current UTC time under the time key. Flushes the store.
    void SaveFirstStart(std::function<void()> firstStartAction) override;
    /// Read once from the store, then remembered. A stored text in another format raises
    /// std::runtime_error naming the key and the text (the entry stays as it is).
    std::optional<std::chrono::system_clock::time_point> GetFirstStartTimeUtc() override;

    static std::string FormatUtc(std::chrono::system_clock::time_point time);
    /// Nothing when `text` is not in the stored format or not a real date and time.
    static std::optional<std::chrono::system_clock::time_point> ParseUtc(const std::string& text);

private:
    utils::prefs::IPrefsManager& _prefs;
    IDateTimeService& _dateTime;
    std::optional<std::chrono::system_clock::time_point> _firstTimeUtc;
};

}  // namespace utils::services::Impl
