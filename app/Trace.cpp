/*
 * Builds one JSON object per frame from named callbacks and writes it as a line of text. Line
 * calls the providers in the order their names were first added, and Write puts a finished object
 * into the file.
 */
#include "app/Trace.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"

using engine::core::ErrorPrefix;

namespace app {

void TraceProviders::Add(std::string name, Provider provider) {
    for (auto& p : _providers)
        if (p.first == name) {
            p.second = std::move(provider);
            return;
        }
    _providers.emplace_back(std::move(name), std::move(provider));
}

nlohmann::json TraceProviders::Line(long frame) const {
    nlohmann::json line = nlohmann::json::object();
    line["frame"] = frame;
    for (const auto& [name, provider] : _providers) {
        // The frame number set above wins over a provider of the same name.
        if (name == "frame")
            continue;
        try {
            // The provider runs before line[name] creates the member, so a throw leaves no null
            // member behind.
            line[name] = provider();
        } catch (const std::exception& e) {
            engine::core::Log::Error(ErrorPrefix<TraceProviders>() + "provider '" + name +
                                     "' failed: " + e.what());
        }
    }
    return line;
}

TraceWriter::TraceWriter(const std::string& path) : _path(path), _out(path, std::ios::trunc) {
    if (!_out)
        throw std::runtime_error(ErrorPrefix<TraceWriter>() + "can't write " + path);
}

void TraceWriter::Write(const nlohmann::json& line) {
    // Flushed line by line: a run that is killed or crashes leaves every frame it finished.
    _out << line.dump() << '\n' << std::flush;
    // Tested after the flush, so a refused write shows up in the call that made it.
    if (!_out)
        throw std::runtime_error(ErrorPrefix<TraceWriter>() + "can't write " + _path);
}

}  // namespace app
