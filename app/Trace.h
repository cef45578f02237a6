#pragma once
// Trace: one compact JSON object per frame, one per line, for tests, bots and determinism
// checks. Every line has "frame" (0-based); providers registered by the modules that own the
// data add their own members ("stage", the player's position, ...). A provider that throws
// is logged at error level and its member is left out of that line. Each line reaches the
// file as it is written, so a run that is killed leaves every frame it finished.
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

class TraceProviders {
public:
    using Provider = std::function<nlohmann::json()>;
    /// Adds member `name` with the provider's value to every line. A later provider of the
    /// same name replaces the earlier one.
    void Add(std::string name, Provider provider);
    /// The line of frame `frame`.
    nlohmann::json Line(long frame) const;

private:
    std::vector<std::pair<std::string, Provider>> _providers;
};

class TraceWriter {
public:
    /// Opens (truncates) `path`; throws "[TraceWriter] can't write <path>".
    explicit TraceWriter(const std::string& path);
    void Write(const nlohmann::json& line);
    void Flush() { _out.flush(); }

private:
    std::string _path;
    std::ofstream _out;
};

}  // namespace app
