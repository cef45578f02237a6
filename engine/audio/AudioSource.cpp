/*
 * Keeps playback as plain state: calls change a flag, a counter and a queue, which a backend reads
 * later.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace engine::audio {

void AudioSource::SetClip(assets::AssetRef<AudioClip> clip) {
    if (clip == _clip)
        return;
    _clip = std::move(clip);
    _isPlaying = false;
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::Play() {
    if (!_clip)
        return;
    _isPlaying = true;
    // Counts a restart of an already playing source too, which the flag alone could not show.
    ++_playCount;
}

void AudioSource::Stop() {
    _isPlaying = false;
}

void AudioSource::PlayOneShot(assets::AssetRef<AudioClip> clip, float volumeScale) {
    if (!clip)
        return;
    _oneShots.push_back({std::move(clip), std::max(0.0f, volumeScale)});
}

std::vector<AudioSource::OneShot> AudioSource::TakeOneShots() {
    std::vector<OneShot> out = std::move(_oneShots);
    _oneShots.clear();
    return out;
}

void AudioSource::OnEnable() {
    // Describe exposes _volume as a member pointer, which bypasses the clamp in SetVolume, so the
    // range is restored before playback can begin.
    _volume = std::clamp(_volume, 0.0f, 1.0f);
    if (_playOnAwake)
        Play();
}

void AudioSource::OnDisable() {
    _isPlaying = false;
    _oneShots.clear();
}

void RegisterAudioTypes(assets::TypeRegistry& registry) {
    registry.Register<AudioSource>("AudioSource");
}

}  // namespace engine::audio
