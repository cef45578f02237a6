/*
 * Collects milliseconds into running sums by pass, by group and for the whole frame, then turns
 * them into text tables. Add fills the sums during a frame, EndFrame moves them into per-frame
 * lists and zeroes them, and Report reads those lists, so time added since the last EndFrame is
 * not in it. Figures skip the sums: Record appends straight to their own lists.
 */
#include "app/FrameProfile.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace app {

namespace {

// Report prints the groups in this order and finds them by text, so each name here must match one
// that GroupOf returns.
constexpr const char* GROUPS[] = {"physics",     "navigation", "game systems", "animation",
                                  "render list", "GL",         "other"};

// Sorts its own copy, so the caller's list stays in frame order. The index is the size times p,
// rounded down: for 4 values and p 0.5 it is 2, the upper of the two middle ones, with no
// averaging. For 100 values and p 0.99 it is 99, the largest.
double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // A p of 1 would index one past the end without the clamp.
    return v[std::min(v.size() - 1, std::size_t(double(v.size()) * p))];
}

double Mean(const std::vector<double>& v) {
    // The 0.0 start keeps the sum in double; an int 0 would drop the fractions at each step.
    return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
}

std::string Line(std::string_view name, const std::vector<double>& v, double frameMean) {
    char text[160];
    std::snprintf(text, sizeof text, "  %-28.*s %9.4f %9.4f %9.4f %6.1f%%\n", int(name.size()),
                  name.data(), Percentile(v, 0.5), Percentile(v, 0.99), Mean(v),
                  frameMean > 0 ? 100.0 * Mean(v) / frameMean : 0.0);
    return text;
}

// Figures run to tens of thousands (triangles), so they get wider columns and no share.
std::string FigureLine(std::string_view name, const std::vector<double>& v) {
    char text[160];
    std::snprintf(text, sizeof text, "  %-28.*s %11.2f %11.2f %11.2f\n", int(name.size()),
                  name.data(), Percentile(v, 0.5), Percentile(v, 0.99), Mean(v));
    return text;
}

}  // namespace

std::string_view FrameProfile::GroupOf(FrameStage stage, std::string_view pass) {
    switch (stage) {
        case FrameStage::FixedUpdate:
            return "physics";
        case FrameStage::Animation:
            return pass == "navigation" ? "navigation" : "animation";
        case FrameStage::UiEvents:
        case FrameStage::Update:
        case FrameStage::Tweens:
        case FrameStage::LateUpdate:
            return "game systems";
        case FrameStage::Render:
            return pass == "draw" ? "GL" : "render list";
        case FrameStage::PlatformEvents:
        case FrameStage::EndOfFrame:
            break;
    }
    return "other";
}

void FrameProfile::Add(FrameStage stage, std::string_view pass, double ms) {
    std::string key = std::string(ToString(stage)) + "/" + std::string(pass);
    auto [it, added] = _passes.try_emplace(key);
    if (added) {
        _order.push_back(key);
        // A pass that starts late counts as 0 in the frames before it.
        it->second.PerFrame.assign(std::size_t(_frames), 0.0);
    }
    it->second.Current += ms;
    it->second.Ran = true;
    std::string group(GroupOf(stage, pass));
    auto [g, groupAdded] = _groups.try_emplace(group);
    if (groupAdded)
        g->second.PerFrame.assign(std::size_t(_frames), 0.0);
    g->second.Current += ms;
    g->second.Ran = true;
    _frame.Current += ms;
    _frame.Ran = true;
}

// Nothing is summed here: two records of one name in a frame stay two values, and both count in
// the median and mean.
void FrameProfile::Record(std::string_view name, double value) {
    auto it = std::find_if(_figures.begin(), _figures.end(),
                           [&](const auto& f) { return f.first == name; });
    if (it == _figures.end())
        it = _figures.insert(_figures.end(), {std::string(name), {}});
    it->second.push_back(value);
}

void FrameProfile::Close(Series& s) {
    s.PerFrame.push_back(s.Current);
    s.Current = 0;
    s.Ran = false;
}

void FrameProfile::EndFrame() {
    // A pass that did not run this frame is closed too and gets a 0, which keeps its list as long
    // as _frames.
    for (auto& [key, s] : _passes)
        Close(s);
    for (auto& [key, s] : _groups)
        Close(s);
    Close(_frame);
    ++_frames;
}

std::string FrameProfile::Report() const {
    if (_frames == 0)
        return "profile: no frames profiled\n";
    const std::vector<double>& frame = _frame.PerFrame;
    const double frameMean = Mean(frame);
    std::string out = "profile over " + std::to_string(_frames) +
                      " frames (ms per frame)            median       p99      mean  share\n";
    out += Line("frame (all passes)", frame, frameMean);
    for (const char* group : GROUPS) {
        auto it = _groups.find(group);
        out +=
            Line(group,
                 it == _groups.end() ? std::vector<double>(frame.size(), 0.0) : it->second.PerFrame,
                 frameMean);
    }
    out += "passes:\n";
    for (const std::string& key : _order)
        out += Line(key, _passes.at(key).PerFrame, frameMean);
    if (!_figures.empty()) {
        out += "figures per frame                   median         p99        mean\n";
        for (const auto& [name, values] : _figures)
            out += FigureLine(name, values);
    }
    return out;
}

}  // namespace app
