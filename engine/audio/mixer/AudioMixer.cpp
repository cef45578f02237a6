/*
 * Turns the state of the audio sources into SDL_mixer channel calls. A frame first forgets
 * channels that have ended, then brings each live source's channels in line with it, then halts
 * those of vanished sources, and last frees chunks no longer in use; sweeping must precede
 * starting, and halting must precede forgetting a source. The steps share one State per mixer,
 * while the device flag and the table of library functions are process-wide. Without a device, a
 * frame does no more than empty the one-shot queues.
 */
#include "engine/audio/mixer/AudioMixer.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"
#include "engine/platform/files/Files.h"
#include "engine/platform/sdl/SdlLibrary.h"
#include "engine/scene/SceneManager.h"

using engine::core::ErrorPrefix;
using engine::platform::sdl::Sdl;

namespace engine::audio::mixer {

namespace {

// SDL_mixer's channels and device are process-wide, so two mixers would fight over them.
std::atomic<bool> g_deviceTaken{false};

// SDL_mixer, with the decoders it brings in, is opened when a mixer first wants a device: a
// headless or silent run never loads it, and a start pays nothing for it.
struct MixerLibrary {
    // decltype takes just the type from SDL_mixer's header and does not evaluate the name, so
    // these members create no link-time reference to the library.
    decltype(&Mix_Init) Init = nullptr;
    decltype(&Mix_Quit) Quit = nullptr;
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWavRw = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&Mix_Pause) Pause = nullptr;
    decltype(&Mix_Resume) Resume = nullptr;
    decltype(&Mix_Paused) Paused = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    std::string Error;  // why it could not be opened; empty when it was

    static const MixerLibrary& Get() {
        // Opened on the first call and kept for later ones. A failed opening is kept as well, with
        // its reason in Error, so it is not tried again by the next mixer.
        static const MixerLibrary library = Open();
        return library;
    }

private:
    static MixerLibrary Open() {
        MixerLibrary m;
        // Kept open for the rest of the run: chunks and channels live in it.
        engine::core::SharedLibrary library("libSDL2_mixer-2.0.so.0");
        library.Find(m.Init, "Mix_Init");
        library.Find(m.Quit, "Mix_Quit");
        library.Find(m.OpenAudio, "Mix_OpenAudio");
        library.Find(m.CloseAudio, "Mix_CloseAudio");
        library.Find(m.AllocateChannels, "Mix_AllocateChannels");
        library.Find(m.LoadWavRw, "Mix_LoadWAV_RW");
        library.Find(m.FreeChunk, "Mix_FreeChunk");
        library.Find(m.PlayChannelTimed, "Mix_PlayChannelTimed");
        library.Find(m.Pause, "Mix_Pause");
        library.Find(m.Resume, "Mix_Resume");
        library.Find(m.Paused, "Mix_Paused");
        library.Find(m.Volume, "Mix_Volume");
        library.Find(m.HaltChannel, "Mix_HaltChannel");
        library.Find(m.Playing, "Mix_Playing");
        m.Error = library.Error();
        return m;
    }
};

// Only called once a device is open, so the library is there.
const MixerLibrary& Mix() {
    return MixerLibrary::Get();
}

// The key for both Chunks and Failed: two clip objects with the same resource path share one
// decoded chunk. The disk path stands in for a clip that has no resource path.
std::string ClipKey(const AudioClip& clip) {
    return clip.Path().empty() ? clip.File().string() : clip.Path();
}

// Scales to SDL_mixer's integer range of 0 to 128 and rounds to nearest: 0.7 gives 89.6, so 90.
// The clamp matters for one-shots, whose scale can lift the product above 1, and it keeps out
// negative values, which Mix_Volume takes as a query.
int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

// What one mixer knows between frames, with the steps that work on it. Sources is keyed by
// instance id, and a Channel of -1 means that no channel is held.
struct AudioMixer::State {
    struct OneShotPlay {
        int Channel;
        float VolumeScale;
    };
    struct SourceState {
        core::Ref<AudioSource> Source;
        int Channel = -1;
        // The source's PlayCount when its channel was started: a different count means Play
        // was called again since.
        int StartedPlayCount = -1;
        std::vector<OneShotPlay> OneShots;
        // Keys of the one-shots decoded for this source, kept after the sound ends. They hold the
        // chunk for as long as this entry exists, so a repeated effect is not decoded anew each
        // time.
        std::set<std::string> OneShotClips;
        bool Seen = false;
    };

    bool Device = false;
    int ChannelCount = 0;
    // Owned here as raw pointers: each chunk must be released with FreeChunk, either by
    // ReleaseUnused or by the mixer's destructor.
    std::map<std::string, Mix_Chunk*> Chunks;
    // Clips that failed to decode are not retried every frame while they stay in use.
    std::set<std::string> Failed;
    std::unordered_map<int, SourceState> Sources;
    // Not reset once set, so a long run with busy channels logs the warning a single time per
    // mixer.
    bool WarnedBusy = false;

    // Returns the cached chunk or decodes the file on the calling thread. Null means failure, now
    // or on an earlier attempt that is still remembered.
    Mix_Chunk* Decode(const AudioClip& clip) {
        std::string key = ClipKey(clip);
        if (auto it = Chunks.find(key); it != Chunks.end())
            return it->second;
        if (Failed.count(key))
            return nullptr;
        Mix_Chunk* chunk = nullptr;
        try {
            platform::files::Files::CheckSize(clip.File().string());
            // The final 1 hands the stream to SDL_mixer, which closes it after reading.
            chunk = Mix().LoadWavRw(Sdl().RwFromFile(clip.File().string().c_str(), "rb"), 1);
        } catch (const platform::files::FileError& e) {
            // Stored as SDL's error so the branch below reports both kinds of failure in one way.
            // The "%s" keeps percent signs in the message from being read as format directives.
            Sdl().SetError("%s", e.what());
        }
        if (!chunk) {
            core::Log::Error(ErrorPrefix<AudioMixer>() + "cannot decode " + key + ": " +
                             Sdl().GetError());
            Failed.insert(key);
            return nullptr;
        }
        Chunks.emplace(key, chunk);
        return chunk;
    }

    int Start(Mix_Chunk* chunk, bool loop) {
        // The first -1 asks for any free channel and the last sets no time limit. The loop
        // argument counts extra repeats: 0 plays once, -1 repeats without end.
        int channel = Mix().PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
        if (channel < 0 && !WarnedBusy) {
            WarnedBusy = true;
            core::Log::Warning(ErrorPrefix<AudioMixer>() + "all " + std::to_string(ChannelCount) +
                               " mixing channels are busy; sounds are dropped until one frees");
        }
        return channel;
    }

    static void ApplyPause(int channel, bool paused) {
        bool isPaused = Mix().Paused(channel) != 0;
        if (paused && !isPaused)
            Mix().Pause(channel);
        else if (!paused && isPaused)
            Mix().Resume(channel);
    }

    static void ApplyVolume(int channel, float volume) {
        int v = MixVolume(volume);
        // A volume of -1 only reads the current setting. SDL_mixer keeps volume per channel, so a
        // newly started sound would otherwise inherit what the previous one left there.
        if (Mix().Volume(channel, -1) != v)
            Mix().Volume(channel, v);
    }

    static void Halt(SourceState& s) {
        // The test is essential: HaltChannel(-1) would halt all channels, including those of other
        // sources.
        if (s.Channel >= 0)
            Mix().HaltChannel(s.Channel);
        s.Channel = -1;
        for (const OneShotPlay& shot : s.OneShots)
            Mix().HaltChannel(shot.Channel);
        s.OneShots.clear();
    }

    // Channels that ended since the last frame are forgotten before anything new starts, so a
    // channel number SDL hands out again is never mistaken for the sound it used to carry.
    void SweepFinished() {
        for (auto& [id, s] : Sources) {
            // Playing also reports a paused channel as playing, so a pause is not mistaken for the
            // end of the sound.
            if (s.Channel >= 0 && !Mix().Playing(s.Channel)) {
                s.Channel = -1;
                // The ended sound must belong to the latest Play. If the channel was started at
                // count 2 and Play has since moved it to 3, marking the source finished would
                // cancel the restart that UpdateSource is about to make.
                if (AudioSource* source = s.Source.Get();
                    source && source->IsPlaying() && source->PlayCount() == s.StartedPlayCount)
                    source->MarkFinished();
            }
            std::erase_if(s.OneShots,
                          [](const OneShotPlay& shot) { return !Mix().Playing(shot.Channel); });
        }
    }

    // Brings one source's channels in line with its state: first the main clip, then the queued
    // one-shots, then volume and pause for both, so that sounds started in this call get their
    // settings in the same frame.
    void UpdateSource(AudioSource& source, SourceState& s, const AudioListener& listener) {
        if (source.IsPlaying()) {
            // StartedPlayCount begins at -1 and PlayCount at 0, so a source met while already
            // playing starts here. Several Play calls between two frames lead to one start: a
            // count going from 0 to 2 is a single difference.
            if (source.PlayCount() != s.StartedPlayCount) {
                // Halting first gives the channel back, so a restart can find room even when the
                // others are all busy.
                if (s.Channel >= 0)
                    Mix().HaltChannel(s.Channel);
                s.Channel = -1;
                s.StartedPlayCount = source.PlayCount();
                Mix_Chunk* chunk = source.Clip() ? Decode(*source.Clip()) : nullptr;
                if (chunk)
                    s.Channel = Start(chunk, source.Loop());
                if (s.Channel < 0)
                    source.MarkFinished();  // nothing will ever end it otherwise
            }
        } else if (s.Channel >= 0) {
            Mix().HaltChannel(s.Channel);
            s.Channel = -1;
        }

        // Taken even from an inactive source, where the shots are then dropped; left in the queue,
        // they would sound later when the source is enabled.
        std::vector<AudioSource::OneShot> shots = source.TakeOneShots();
        if (!source.IsActiveAndEnabled()) {
            for (const OneShotPlay& shot : s.OneShots)
                Mix().HaltChannel(shot.Channel);
            s.OneShots.clear();
            shots.clear();
        }
        for (const AudioSource::OneShot& shot : shots) {
            Mix_Chunk* chunk = Decode(*shot.Clip);
            if (!chunk)
                continue;
            s.OneShotClips.insert(ClipKey(*shot.Clip));
            int channel = Start(chunk, false);
            if (channel >= 0)
                s.OneShots.push_back({channel, shot.VolumeScale});
        }

        bool paused = listener.Paused() && !source.IgnoreListenerPause();
        // With source and listener both at 0.5 the product is 0.25, which is 32 on SDL_mixer's
        // scale; a one-shot with a scale of 2 then plays at 64.
        float volume = source.Volume() * listener.Volume();
        if (s.Channel >= 0) {
            ApplyVolume(s.Channel, volume);
            ApplyPause(s.Channel, paused);
        }
        for (const OneShotPlay& shot : s.OneShots) {
            ApplyVolume(shot.Channel, volume * shot.VolumeScale);
            ApplyPause(shot.Channel, paused);
        }
    }

    // Collects the keys still wanted by any entry in Sources, then frees the other chunks. It has
    // to run after vanished sources are erased, or their clips would still count as used.
    void ReleaseUnused() {
        std::set<std::string> used;
        for (auto& [id, s] : Sources) {
            AudioSource* source = s.Source.Get();
            if (source && source->Clip())
                used.insert(ClipKey(*source->Clip()));
            used.insert(s.OneShotClips.begin(), s.OneShotClips.end());
        }
        for (auto it = Chunks.begin(); it != Chunks.end();) {
            if (used.count(it->first)) {
                ++it;
                continue;
            }
            Mix().FreeChunk(it->second);  // also halts any channel still playing it
            it = Chunks.erase(it);
        }
        // Once no entry uses a failed key it is forgotten, so a later use tries to decode the file
        // again.
        std::erase_if(Failed, [&](const std::string& key) { return !used.count(key); });
    }
};

// Settings are checked before anything is acquired, even for a headless run, so a throw leaves
// nothing to undo. Each early return after that leaves Device false, which makes the mixer silent
// and its destructor a no-op.
AudioMixer::AudioMixer(const MixerSettings& settings) : _state(std::make_unique<State>()) {
    if (settings.Frequency < 8000 || settings.Frequency > 192000)
        throw std::invalid_argument(ErrorPrefix<AudioMixer>() +
                                    "Frequency must be 8000..192000 Hz, not " +
                                    std::to_string(settings.Frequency));
    if (settings.OutputChannels < 1 || settings.OutputChannels > 8)
        throw std::invalid_argument(ErrorPrefix<AudioMixer>() +
                                    "OutputChannels must be 1..8, not " +
                                    std::to_string(settings.OutputChannels));
    if (settings.BufferSamples < 64 || settings.BufferSamples > 65536)
        throw std::invalid_argument(ErrorPrefix<AudioMixer>() +
                                    "BufferSamples must be 64..65536, not " +
                                    std::to_string(settings.BufferSamples));
    if (settings.MixingChannels < 1)
        throw std::invalid_argument(ErrorPrefix<AudioMixer>() +
                                    "MixingChannels must be at least 1, not " +
                                    std::to_string(settings.MixingChannels));

    if (settings.Headless) {
        core::Log::Info(ErrorPrefix<AudioMixer>() + "headless run: sounds are silent");
        return;
    }
    bool expected = false;
    // Tests and takes the flag in one atomic step. Each failing path below has to give it back
    // itself, because the destructor does not do so for a mixer without a device.
    if (!g_deviceTaken.compare_exchange_strong(expected, true)) {
        core::Log::Warning(ErrorPrefix<AudioMixer>() +
                           "another mixer holds the audio device: sounds are silent");
        return;
    }
    if (const std::string& why = MixerLibrary::Get().Error; !why.empty()) {
        core::Log::Warning(ErrorPrefix<AudioMixer>() + "no mixer library (" + why +
                           "): sounds are silent");
        g_deviceTaken = false;
        return;
    }
    if (!Sdl().Usable() || Sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) {
        core::Log::Warning(ErrorPrefix<AudioMixer>() + "no audio device (" + Sdl().LastError() +
                           "): sounds are silent");
        g_deviceTaken = false;
        return;
    }
    // WAV needs no codec; a build without the OGG decoder shows when such a clip fails to
    // decode, with SDL_mixer's reason in the log.
    Mix().Init(MIX_INIT_OGG);
    if (Mix().OpenAudio(settings.Frequency, MIX_DEFAULT_FORMAT, settings.OutputChannels,
                        settings.BufferSamples) != 0) {
        core::Log::Warning(std::string(ErrorPrefix<AudioMixer>() + "no audio device (") +
                           Sdl().GetError() + "): sounds are silent");
        // Undone in reverse order of opening, after the error text has been read. The flag goes
        // last, so another mixer cannot begin opening the device while this one is still letting
        // go.
        Mix().Quit();
        Sdl().QuitSubSystem(SDL_INIT_AUDIO);
        g_deviceTaken = false;
        return;
    }
    _state->ChannelCount = Mix().AllocateChannels(settings.MixingChannels);
    // Set only when everything is open, since the destructor takes it as the sign that there is a
    // device to close.
    _state->Device = true;
}

AudioMixer::~AudioMixer() {
    if (!_state->Device)
        return;
    // Here -1 is meant: all channels stop before the chunks they play from are freed.
    Mix().HaltChannel(-1);
    for (auto& [key, chunk] : _state->Chunks)
        Mix().FreeChunk(chunk);
    _state->Chunks.clear();
    Mix().CloseAudio();
    Mix().Quit();
    Sdl().QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceTaken = false;
}

bool AudioMixer::HasDevice() const {
    return _state->Device;
}

void AudioMixer::Update(const scene::SceneManager& scenes, const AudioListener& listener) {
    // Inactive objects' sources are walked too: their clips still count as in use.
    std::vector<AudioSource*> sources;
    scenes.Components().CollectLive(sources);
    State& st = *_state;
    if (!st.Device) {
        // Emptied and discarded, so that requests do not pile up in a silent run.
        for (AudioSource* source : sources)
            source->TakeOneShots();
        return;
    }

    st.SweepFinished();
    for (auto& [id, s] : st.Sources)
        s.Seen = false;
    for (AudioSource* source : sources) {
        auto [it, added] = st.Sources.try_emplace(source->InstanceId());
        State::SourceState& s = it->second;
        if (added)
            s.Source = source->SelfRef<AudioSource>();
        s.Seen = true;
        st.UpdateSource(*source, s, listener);
    }
    // Sources destroyed or unloaded since the last frame stop sounding at once.
    for (auto it = st.Sources.begin(); it != st.Sources.end();) {
        // An entry stays only if its source was in this frame's list and the reference still
        // resolves. Otherwise its channels are halted before the entry goes, as their numbers are
        // recorded nowhere else.
        if (it->second.Seen && it->second.Source) {
            ++it;
            continue;
        }
        State::Halt(it->second);
        it = st.Sources.erase(it);
    }
    st.ReleaseUnused();
}

std::size_t AudioMixer::DecodedClipCount() const {
    return _state->Chunks.size();
}

bool AudioMixer::IsDecoded(const std::string& path) const {
    // Chunks is keyed by ClipKey, so the path must be spelled exactly as the clip's own Path().
    return _state->Chunks.count(path) != 0;
}

int AudioMixer::ChannelOf(const AudioSource& source) const {
    auto it = _state->Sources.find(source.InstanceId());
    return it == _state->Sources.end() ? -1 : it->second.Channel;
}

std::vector<int> AudioMixer::OneShotChannelsOf(const AudioSource& source) const {
    std::vector<int> out;
    auto it = _state->Sources.find(source.InstanceId());
    if (it != _state->Sources.end())
        for (const State::OneShotPlay& shot : it->second.OneShots)
            out.push_back(shot.Channel);
    return out;
}

}  // namespace engine::audio::mixer
