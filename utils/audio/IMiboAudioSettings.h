#pragma once
// The audio switches the player keeps between runs.
namespace utils::audio {

class IMiboAudioSettings {
public:
    virtual ~IMiboAudioSettings() = default;
    /// Read from the preference store on first use (default on), then served from memory.
    /// Setting it stores it (the store is not flushed) and does not stop music already playing.
    virtual bool MusicEnabled() = 0;
    virtual void SetMusicEnabled(bool enabled) = 0;
    /// The same for effects and interface sounds.
    virtual bool SoundFxEnabled() = 0;
    virtual void SetSoundFxEnabled(bool enabled) = 0;
};

}  // namespace utils::audio
