/*
 * Records the first start in the preference store and reads its time back. SaveFirstStart goes by
 * the presence of the flag key, not its value, and writes the time through FormatUtc;
 * GetFirstStartTimeUtc reads it through ParseUtc and caches it. The two text functions must keep
 * to one format, because stored times outlast the run that wrote them.
 */
#include "utils/services/FirstStartService.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace utils::services::Impl {

void FirstStartService::SaveFirstStart(std::function<void()> firstStartAction) {
    if (_prefs.HasKey(FirstStartKey)) {
        _prefs.SetValue<bool>(FirstStartKey, false);
    } else {
        // Set before the action runs, so an action that reads this key already sees true.
        _prefs.SetValue<bool>(FirstStartKey, true);
        if (firstStartAction)
            firstStartAction();
        _prefs.SetValue<std::string>(FirstStartTimeKey, FormatUtc(_dateTime.UtcNow()));
    }
    _prefs.Save();
}

std::optional<std::chrono::system_clock::time_point> FirstStartService::GetFirstStartTimeUtc() {
    if (_firstTimeUtc)
        return _firstTimeUtc;
    // Absence is not cached, so a call made before SaveFirstStart does not hide a time stored
    // later.
    if (!_prefs.HasKey(FirstStartTimeKey))
        return std::nullopt;
    const std::string text = _prefs.GetValue<std::string>(FirstStartTimeKey);
    auto parsed = ParseUtc(text);
    if (!parsed)
        throw std::runtime_error(ErrorPrefix<FirstStartService>() + "preference \"" +
                                 FirstStartTimeKey + "\" holds \"" + text +
                                 "\", not a time in the form MM/dd/yyyy HH:mm:ss");
    _firstTimeUtc = parsed;
    return _firstTimeUtc;
}

std::string FirstStartService::FormatUtc(std::chrono::system_clock::time_point time) {
    const std::time_t t =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(time));
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buffer[96];
    // tm counts months from 0 and years from 1900: tm_mon 0 and tm_year 124 print as 01 and 2024.
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return buffer;
}

std::optional<std::chrono::system_clock::time_point> FirstStartService::ParseUtc(
    const std::string& text) {
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    int consumed = 0;
    // %n is not counted among the 6 conversions; comparing it with the length rejects trailing
    // text. The widths are upper limits, so "1/2/2024 3:4:5" is accepted too.
    if (std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n", &month, &day, &year, &hour, &minute,
                    &second, &consumed) != 6 ||
        consumed != static_cast<int>(text.size()))
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{std::chrono::year(year),
                              std::chrono::month(static_cast<unsigned>(month)),
                              std::chrono::day(static_cast<unsigned>(day))};
    // date.ok() refuses days the calendar lacks, such as 02/30/2024.
    if (!date.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59)
        return std::nullopt;
    return sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
}

}  // namespace utils::services::Impl
