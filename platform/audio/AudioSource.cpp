/*
 * Gives game objects a handle on mixer voices: a source keeps its own settings and the id of its
 * latest voice, and passes changes on while it has one. Settings made before playing are handed
 * over in startVoice. Listeners register with the mixer when enabled and leave when disabled.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

AudioMixer* AudioSource::mixer() const { return &gameObject().engine().service<AudioMixer>(); }

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    // Setting the same clip again leaves a playing voice undisturbed.
    if (clip == clip_) return;
    stop();
    clip_ = std::move(clip);
    startAt_ = 0;
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    // The voice may have ended by itself while its id is still kept; the mixer ignores ids it
    // can't find.
    if (voice_) mixer()->setVolume(voice_, volume_);
}

void AudioSource::setPitch(float pitch) {
    pitch_ = std::clamp(pitch, 0.05f, 4.0f);
    if (voice_) mixer()->setPitch(voice_, pitch_);
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (voice_) mixer()->setLoop(voice_, loop_);
}

void AudioSource::play() { startVoice(0); }

void AudioSource::playDelayed(double seconds) { startVoice(seconds); }

void AudioSource::startVoice(double delay) {
    if (!isActiveAndEnabled()) {
        Log::warning(strCat("Can not play a disabled audio source on ", gameObject().name()));
        return;
    }
    // A source has one voice at most, so playing again restarts the sound and does not layer it.
    stop();
    const std::string label = clip_ ? clip_->name() : gameObject().name();
    voice_ = mixer()->start(clip_, volume_, pitch_, loop_, delay, startAt_, label);
    // A start position set by setTime serves one play; the next begins at 0 unless it is set
    // again.
    startAt_ = 0;
}

void AudioSource::stop() {
    if (voice_) mixer()->stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const { return voice_ && mixer()->active(voice_); }

double AudioSource::time() const { return voice_ ? mixer()->position(voice_) : startAt_; }

void AudioSource::setTime(double seconds) {
    seconds = std::max(0.0, seconds);
    if (voice_ && mixer()->active(voice_)) mixer()->seek(voice_, seconds);
    else startAt_ = seconds;
}

void AudioListener::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    // Only the listener in charge changes the master volume; another's value is kept until it
    // comes first.
    if (AudioMixer* m = gameObject().engine().findService<AudioMixer>(); m && m->listener() == this)
        m->setMasterVolume(volume_);
}

void AudioListener::onEnable() { gameObject().engine().service<AudioMixer>().addListener(this); }

void AudioListener::onDisable() {
    if (AudioMixer* m = gameObject().engine().findService<AudioMixer>()) m->removeListener(this);
}

}  // namespace platform
