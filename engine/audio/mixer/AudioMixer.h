#pragma once
// AudioMixer: the playback backend. Once per frame Update() reads every AudioSource of the
// loaded scenes and makes the audio device do what they say: a playing source has a mixing
// channel running its clip (looping or once), a stopped one has none, the listener's pause
// pauses every channel except those of sources that ignore it, volumes follow the source
// times the listener, and queued one-shots start on channels of their own. A source's Loop is
// read when its clip starts (SDL_mixer cannot change it on a running channel): a change takes
// effect at the next Play.
//
// Clips are decoded once per resource path, on first use, and freed as soon as no source of a
// loaded scene refers to them any more (as its clip, or as a one-shot it played while it
// lives). A clip that cannot be decoded is logged once and its source marked finished.
//
// Without a device (headless settings, no sound card, or another mixer already holding the
// device) the mixer is silent: it says why once in the log, decodes nothing, drops one-shots,
// and leaves the sources' state as the calls set it.
//
// Main-thread only; at most one mixer holds the device at a time (SDL_mixer's channels are
// process-wide). SDL's audio runs on its own thread; this class touches it only through
// SDL_mixer's locked calls.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine::scene {
class SceneManager;
}

namespace engine::audio {
class AudioListener;
class AudioSource;
}  // namespace engine::audio

namespace engine::audio::mixer {

struct MixerSettings {
    /// Never open a device (the --headless run).
    bool Headless = false;
    /// Output rate in Hz.
    int Frequency = 44100;
    /// Output speaker channels: 1 mono, 2 stereo.
    int OutputChannels = 2;
    /// Samples per device buffer: smaller is lower latency, larger is safer against gaps.
    int BufferSamples = 1024;
    /// Sounds that can play at once (sources and one-shots together), >= 1.
    int MixingChannels = 32;
};

class AudioMixer {
public:
    /// Opens the default audio device unless `settings.Headless`; an invalid setting is
    /// std::invalid_argument. Failing to open is not an error: the mixer is then silent.
    explicit AudioMixer(const MixerSettings& settings = {});
    /// Halts every channel, frees the decoded clips and closes the device.
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// True when sounds reach a device.
    bool HasDevice() const;
    /// One frame of playback bookkeeping; call once per frame after the scene update.
    void Update(const scene::SceneManager& scenes, const AudioListener& listener);

    // ---- what the mixer holds, for tests and diagnostics ----
    /// Clips decoded now.
    std::size_t DecodedClipCount() const;
    /// True when the clip at that resource path is decoded now.
    bool IsDecoded(const std::string& path) const;
    /// The mixing channel running the source's clip, or -1.
    int ChannelOf(const AudioSource& source) const;
    /// The mixing channels running the source's one-shots, oldest first.
    std::vector<int> OneShotChannelsOf(const AudioSource& source) const;

private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace engine::audio::mixer
