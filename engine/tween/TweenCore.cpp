/*
 * Computes what a tween shows at a given time and runs its start, completion and kill. RenderAt
 * turns elapsed time into a loop and a position inside it, and Apply writes the value. A
 * sequence's Apply calls RenderAt on its children, so nested timelines use the same path.
 * Callbacks may kill the tween that is running them, so Killed is tested again after them before
 * work goes on. LastRendered, LastL and Fired carry over from frame to frame and decide what is
 * skipped or fired.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/tween/Tween.h"

using engine::core::ErrorPrefix;

namespace engine::tween::Impl {

using engine::core::Vector3;

// Gives the zero-based loop, held to the last one once time runs past the end. With Delay 1,
// Duration 2 and time 5, p is 4 and floor gives loop 2 with nothing played of it, so the result is
// loop 1, shown at its full length. A zero-length tween goes straight to its last loop.
int TweenCore::LoopAt(double time) const {
    double p = time - Delay;
    if (p <= 0.0 || Duration <= 0.0f)
        return Duration <= 0.0f && p >= 0.0 ? std::max(0, EffectiveLoops() - 1) : 0;
    int loop = static_cast<int>(std::floor(p / Duration));
    double local = p - loop * static_cast<double>(Duration);
    if (loop > 0 && local <= 1e-9)
        --loop;  // exactly on a boundary: the end of the loop before, not the start of the next
    int loops = EffectiveLoops();
    if (loops > 0 && loop >= loops)
        loop = loops - 1;
    return loop;
}

float TweenCore::EasedAt(double local, bool backwards) const {
    float t = Duration > 0.0f ? static_cast<float>(local / Duration) : 1.0f;
    // Time is reversed before easing, so a yoyo loop retraces the forward curve exactly instead of
    // easing afresh from the other end.
    if (backwards)
        t = 1.0f - t;
    return Evaluate(EaseType, t, EaseParam, EasePeriod);
}

void TweenCore::RenderAt(double time) {
    // At exactly Delay, a tween with a length doesn't start yet, while a zero-length one goes on
    // and shows its end value.
    if (time < Delay || (time <= Delay && Duration > 0.0f && !Started)) {
        // Before the start: a tween that ran already shows its start again (a rewind).
        if (Started)
            Apply(0.0, 0, false);
        LastRendered = time;
        return;
    }
    if (!Started) {
        Started = true;
        // Reads the start values after the delay has passed and before OnStart, so changes made in
        // that callback don't alter them.
        Startup();
        if (OnStart)
            OnStart();
        if (Killed)
            return;
    }
    int loop = LoopAt(time);
    double local = Duration > 0.0f ? (time - Delay) - loop * static_cast<double>(Duration) : 0.0;
    // Holds times beyond the last loop at its end and absorbs rounding from the subtraction.
    local = std::clamp(local, 0.0, static_cast<double>(Duration));
    bool backwards = Loop == LoopType::Yoyo && (loop % 2 == 1);
    Apply(local, loop, backwards);
    LastRendered = time;
    if (OnUpdate && !Killed)
        OnUpdate();
}

void TweenCore::Kill(bool complete, bool silent) {
    if (Killed)
        return;
    if (complete && !silent && !CompleteFired) {
        // An endless tween finishes the loop it is in: with Delay 0, Duration 2 and Elapsed 3,
        // LoopAt gives 1 and the end is 4.
        double end = Infinite() ? Delay + static_cast<double>(Duration) * (LoopAt(Elapsed) + 1)
                                : FullDuration();
        Elapsed = end;
        RenderAt(end);
        if (Killed)
            return;
        // Set before the callback, so a Kill with completion made inside OnComplete doesn't
        // complete a second time.
        CompleteFired = true;
        if (OnComplete)
            OnComplete();
        if (Killed)
            return;
    }
    // Set before the remaining callbacks, so a repeated Kill from OnKill returns at the top.
    Killed = true;
    Playing = false;
    OnKilled(silent);
    if (!silent && OnKill)
        OnKill();
}

void PathTweener::Startup() {
    Start = Get();
    // Keys are offsets from Start, built only now. An empty list gets one zero offset, which keeps
    // Keys.back() valid and the value at its start.
    Keys = MakeKeys ? MakeKeys() : std::vector<Vector3>{};
    if (Keys.empty())
        Keys.push_back(Vector3::Zero());
}

void PathTweener::Apply(double local, int, bool backwards) {
    float e = EasedAt(local, backwards);
    // Keys[0] is reached after the first segment; before it the path leaves the start.
    float s = e * static_cast<float>(Keys.size());
    // With two keys and e = 0.75, s is 1.5, so the value lies halfway from Keys[0] to Keys[1]. At
    // e = 1 or above, i equals the key count and both ends are the last key; below 0 the path
    // holds at its start, so eases that overshoot don't leave the path.
    int i = std::clamp(static_cast<int>(std::floor(s)), 0, static_cast<int>(Keys.size()));
    Vector3 from = i == 0 ? Vector3::Zero() : Keys[i - 1];
    Vector3 to = i < static_cast<int>(Keys.size()) ? Keys[i] : Keys.back();
    float f = std::clamp(s - static_cast<float>(i), 0.0f, 1.0f);
    Vector3 v = Start + Vector3::LerpUnclamped(from, to, f);
    if (Snapping)
        v = Vector3(std::round(v.x), std::round(v.y), std::round(v.z));
    Set(v);
}

void SequenceCore::Place(std::shared_ptr<TweenCore> tween, double at) {
    if (!tween)
        throw std::invalid_argument(ErrorPrefix<Sequence>() + "Can't add an empty tween");
    if (tween.get() == this)
        throw std::logic_error(ErrorPrefix<Sequence>() + "Can't add a sequence to itself");
    if (tween->Nested || tween->Killed || tween->Started || tween->Elapsed > 0.0)
        throw std::logic_error(ErrorPrefix<Sequence>() +
                               "Can't add a tween that already plays, ended or sits in a sequence");
    if (Started)
        throw std::logic_error(ErrorPrefix<Sequence>() +
                               "Can't add to a sequence that already plays");
    // Marked before FullDuration is read, because an endless tween counts as one loop once nested
    // and Duration has to stay finite.
    tween->Nested = true;
    tween->Playing = false;
    double end = at + tween->FullDuration();
    // The end only grows: a 1.5 s tween placed at 1 in a 3 s sequence leaves it at 3.
    Duration = static_cast<float>(std::max<double>(Duration, end));
    LastPlaced = at;
    InsertChild(Child{std::move(tween), nullptr, at, false});
}

void SequenceCore::PlaceCallback(std::function<void()> callback, double at) {
    if (Started)
        throw std::logic_error(ErrorPrefix<Sequence>() +
                               "Can't add to a sequence that already plays");
    Duration = static_cast<float>(std::max<double>(Duration, at));
    InsertChild(Child{nullptr, std::move(callback), at, false});
}

void SequenceCore::InsertChild(Child child) {
    // Sorted by start time; equal times keep the order they were added in.
    auto pos = std::upper_bound(Children.begin(), Children.end(), child.At,
                                [](double at, const Child& c) { return at < c.At; });
    Children.insert(pos, std::move(child));
}

void SequenceCore::RenderChild(Child& c, double L, bool forward) {
    if (!c.Tween) {
        // Callbacks fire when the timeline passes them going forward.
        if (!forward && L < c.At)
            c.Fired = false;
        if (forward && !c.Fired && L >= c.At && (L > 0.0 || c.At <= 0.0)) {
            c.Fired = true;
            if (c.Callback)
                c.Callback();
        }
        return;
    }
    TweenCore& t = *c.Tween;
    if (t.Killed || t.TargetGone())
        return;  // never touch a destroyed target
    double full = t.FullDuration();
    // A zero-length child has no span to play, so it is shown and completed in one step when the
    // timeline reaches it.
    if (full <= 0.0) {
        if (forward && !c.Fired && L >= c.At) {
            c.Fired = true;
            t.RenderAt(0.0);
            if (t.OnComplete)
                t.OnComplete();
        }
        return;
    }
    double ct = std::clamp(L - c.At, 0.0, full);
    if (!forward && ct < full)
        c.Fired = false;
    // Clamping gives exactly 0 or full outside the child's span, so a finished child is skipped
    // and doesn't overwrite a later tween on the same target.
    if (ct == t.LastRendered)
        return;
    // Starting is put off until time moves into the child, so its start value is read after
    // earlier tweens have changed the target.
    if (ct <= 0.0 && !t.Started) {
        t.LastRendered = ct;
        return;
    }
    t.RenderAt(ct);
    if (forward && ct >= full && !c.Fired) {
        // Fired guards this call and is cleared between loops, so a child's OnComplete runs again
        // in each forward loop that finishes it.
        c.Fired = true;
        if (t.OnComplete)
            t.OnComplete();
    }
}

void SequenceCore::Apply(double local, int loop, bool backwards) {
    // In a 5 s sequence, 2 s into a backward loop is timeline position 3.
    double L = backwards ? Duration - local : local;
    // Nothing is replayed if the last frame already stood at Duration.
    if (LastLoop >= 0 && loop != LastLoop && Loop != LoopType::Yoyo) {
        // A frame that crosses the loop boundary first plays out the loop it leaves, so its
        // tweens reach their end values (the next incremental loop starts from them) and their
        // completions fire.
        for (std::size_t i = 0; i < Children.size() && !Killed && LastL < Duration; ++i)
            RenderChild(Children[i], Duration, true);
        if (Killed)
            return;
        if (Loop == LoopType::Restart) {
            // Back to the start values, latest tweens first, so earlier ones win on shared
            // targets.
            for (auto it = Children.rbegin(); it != Children.rend(); ++it) {
                if (it->Tween && it->Tween->Started && !it->Tween->Killed &&
                    !it->Tween->TargetGone())
                    it->Tween->RenderAt(0.0);
                it->Fired = false;
            }
        } else {
            // Incremental: every tween starts again from where the last loop left it.
            for (auto& c : Children) {
                if (c.Tween) {
                    // The next render past the child's delay runs Startup again and reads the
                    // current value as the new start. Since ct is never negative, -1 can't match
                    // it and cause a skip.
                    c.Tween->Started = false;
                    c.Tween->LastRendered = -1.0;
                }
                c.Fired = false;
            }
        }
        // Makes the new loop count as forward movement, whatever position the old one ended at.
        LastL = 0.0;
    }
    // Yoyo turns round where it stands, so children keep their start values and only their Fired
    // marks are cleared.
    if (LastLoop >= 0 && loop != LastLoop && Loop == LoopType::Yoyo) {
        for (auto& c : Children)
            c.Fired = false;
    }
    LastLoop = loop;
    // The order settles who writes last on a shared target: the latest-starting child going
    // forward, the earliest going back.
    bool forward = L >= LastL;
    // Children are kept sorted by start time; walk them in the direction time moves.
    if (forward) {
        for (std::size_t i = 0; i < Children.size() && !Killed; ++i)
            RenderChild(Children[i], L, true);
    } else {
        for (std::size_t i = Children.size(); i-- > 0 && !Killed;)
            RenderChild(Children[i], L, false);
    }
    LastL = L;
}

// Marks the children directly, because Kill on a nested handle does nothing. Those killed already
// are passed over, so their OnKill doesn't run twice.
void SequenceCore::OnKilled(bool silent) {
    for (auto& c : Children) {
        if (!c.Tween || c.Tween->Killed)
            continue;
        c.Tween->Killed = true;
        if (!silent && c.Tween->OnKill)
            c.Tween->OnKill();
    }
}

}  // namespace engine::tween::Impl
