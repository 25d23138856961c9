/*
 * Drives one sound source through its life on a pooled object. Init finds the source and must come
 * before SetAudioClip and Play, which do nothing useful without one. While the source sounds,
 * update leaves it alone; on the first update that finds it silent, the completion handler runs
 * and DestroyData returns the object to its pool. Stop only silences the source, so a stopped
 * sound leaves by that same path.
 */
#include "game/resources/AudioObject.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/pool/PoolManager.h"

namespace Engine {

void AudioObject::Init(bool isLoop, platform::Vec3 worldPos) {
    // The source is looked up once and kept, so an object reused from the pool skips the search.
    // The loop flag and position are set on each call, replacing those of the previous use.
    if (!m_asAudioSoure) m_asAudioSoure = getComponent<platform::AudioSource>();
    if (m_asAudioSoure) m_asAudioSoure->setLoop(isLoop);
    transform().setPosition(worldPos);
}

void AudioObject::SetAudioClip(std::shared_ptr<const platform::AudioClip> clip) {
    if (!m_asAudioSoure) {
        platform::Log::error("m_asAudioSoure is null!");
        return;
    }
    m_asAudioSoure->setClip(std::move(clip));
}

void AudioObject::Play(float volume, float delay) {
    if (!m_asAudioSoure) return;
    m_asAudioSoure->setVolume(volume);
    if (delay == 0) m_asAudioSoure->play();
    else m_asAudioSoure->playDelayed(delay);
}

void AudioObject::Stop() {
    if (m_asAudioSoure && m_asAudioSoure->isPlaying()) m_asAudioSoure->stop();
}

bool AudioObject::IsPlaying() const { return m_asAudioSoure && m_asAudioSoure->isPlaying(); }

void AudioObject::SetVolume(float v) {
    if (m_asAudioSoure) m_asAudioSoure->setVolume(v);
}

void AudioObject::DestroyData() {
    if (!m_asAudioSoure) return;
    // The clip is detached before the object goes back, so an object waiting in the pool does not
    // keep hold of it.
    m_asAudioSoure->setClip(nullptr);
    gameObject().engine().service<platform::PoolManager>().pool("AudioManager").despawn(&gameObject());
}

void AudioObject::OnAudioToFinish(float args) {
    cancelInvoke(&AudioObject::FadeInBGM);
    invoke(&AudioObject::FadeInBGM, args);
    if (m_asAudioSoure) platform::destroy(&m_asAudioSoure->gameObject());
}

void AudioObject::update() {
    if (IsPlaying()) return;
    // The handler runs before DestroyData because it receives this object, which should still have
    // its clip and be out of the pool at that point.
    if (m_completelyPlayedDelegate) m_completelyPlayedDelegate(this);
    DestroyData();
}

const platform::MethodTable& AudioObject::methods() const {
    // Built on the first call and shared by all instances; the base component's table is passed in
    // so that its methods stay reachable too.
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("Stop", &AudioObject::Stop),
                                                 platform::method("IsPlaying", &AudioObject::IsPlaying),
                                                 platform::method("SetVolume", &AudioObject::SetVolume),
                                                 platform::method("DestroyData", &AudioObject::DestroyData),
                                                 platform::method("OnAudioToFinish", &AudioObject::OnAudioToFinish),
                                                 platform::method("FadeInBGM", &AudioObject::FadeInBGM),
                                             });
    return table;
}

}  // namespace Engine
