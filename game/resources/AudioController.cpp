/*
 * Plays sounds on pooled objects and keeps their clips in caches chosen by a numeric kind. Play by
 * file name takes a clip from GetAudioClip, while Play with a row loads it through AudioClipLoader
 * and stores it under the row's id; both end in corePlay. That method spawns the object, starts it
 * and adds it to m_lstPlayerlist, where onCompletePlayed removes it again. The object's name is
 * the link between the parts: stopping, counting and querying a sound compare it. List entries can
 * go dead when objects are destroyed elsewhere, so methods prune or test them before use.
 */
#include "game/resources/AudioController.h"

#include <algorithm>

#include "game/resources/ResourcesLoad.h"
#include "game/resources/SystemManager.h"
#include "game/shell/Persistence.h"
#include "game/shell/Singleton.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/pool/PoolManager.h"

using platform::Log;
using platform::strCat;

namespace Engine {

namespace {
std::unique_ptr<AudioController>& slot() {
    static std::unique_ptr<AudioController> s;
    return s;
}
constexpr const char* kPool = "AudioManager";
}  // namespace

AudioController& AudioController::Instance() {
    if (!slot()) {
        slot().reset(new AudioController());
        // Stays true after Depose, so an instance created again later does not register the same
        // function twice.
        static bool registered = false;
        if (!registered) {
            registered = true;
            Util::SingletonRegistry::add(&AudioController::Depose);
        }
    }
    return *slot();
}

// Does not create anything: the result is null before the first Instance call and after Depose.
AudioController* AudioController::Existing() { return slot().get(); }
void AudioController::Depose() { slot().reset(); }

AudioController::AudioController() { m_goAudioPrefab = ResourcesLoad::Load<platform::Prefab>("Audio/GameAudio"); }

// Kinds 2 and 4 share one cache, so the same name in both is one entry. For any other number the
// result is null and the callers play nothing.
AudioController::Cache* AudioController::cacheFor(int type) {
    switch (type) {
        case 1: return &m_dicSceneData;
        case 2:
        case 4: return &m_dicEffectCache;
        case 3: return &m_dicStaticData;
        default: return nullptr;
    }
}

EAudioClip* AudioController::GetAudioClip(const std::string& fileName, const std::string& loadPath, int type) {
    Cache* cache = cacheFor(type);
    if (!cache) return nullptr;
    // A hit does not refresh the play time; corePlay does that. The returned pointer leads into
    // the cache and ends with its entry, so it is for immediate use.
    if (auto it = cache->find(fileName); it != cache->end()) return &it->second;

    LoadedObject obj = ResourcesLoad::Load(loadPath + fileName);
    // An object of another type is an error and is not cached. An empty result passes and is
    // stored with its empty clip, so the lookup is not repeated while that entry lasts.
    if (obj && !obj.clip) {
        Log::error(strCat("AudioController: ", loadPath, fileName, " is not an audio clip"));
        return nullptr;
    }
    EAudioClip entry{fileName, obj.clip, SystemManager::GetLocSystemTime(), ++cacheSeq_};
    // Eviction comes before the insert, so the new clip cannot be chosen. With m_iCacheCount at
    // 10, a cache of 10 still grows to 11; at 11 at least one entry goes first. Only the cache of
    // kinds 2 and 4 is trimmed here.
    if ((type == 2 || type == 4) && static_cast<int>(cache->size()) > m_iCacheCount) RemoveCache(*cache);
    EAudioClip& stored = (*cache)[fileName] = std::move(entry);
    return &stored;
}

void AudioController::RemoveCache(Cache& dicData) {
    const std::int64_t now = SystemManager::GetLocSystemTime();
    const EAudioClip* oldestEntry = nullptr;
    // Finds the entry played longest ago. Entries with the same time are told apart by their
    // insertion number, so the choice does not depend on the order of the container.
    for (const auto& [id, entry] : dicData)
        if (!oldestEntry || entry.m_iLastPlayTime < oldestEntry->m_iLastPlayTime ||
            (entry.m_iLastPlayTime == oldestEntry->m_iLastPlayTime && entry.order < oldestEntry->order))
            oldestEntry = &entry;
    // The id is copied because the next step may erase the entry that oldestEntry points to.
    const std::string oldest = oldestEntry ? oldestEntry->m_strID : std::string();
    const bool first = !oldestEntry;
    // Expired entries go, and then the oldest one even if it has not expired, so a full cache
    // always shrinks. With now at 100 and a limit of 30, times 60 and 75 lose only 60; times 80
    // and 90 have nothing expired, and 80 is dropped as the oldest.
    std::erase_if(dicData, [&](const auto& kv) { return now - kv.second.m_iLastPlayTime >= m_iExpireTime; });
    if (!first) dicData.erase(oldest);
}

void AudioController::prune() {
    // Objects destroyed behind the list's back (a scene load) leave it.
    std::erase_if(m_lstPlayerlist, [](const platform::Ref<AudioObject>& r) { return !r; });
}

AudioObject* AudioController::Play(const std::string& fileName, const std::string& loadPath, int type, float volume,
                                   bool loop, bool isSingle) {
    // Must come first, since the loop below uses each reference without testing it.
    prune();
    int sameName = 0;
    for (const auto& ref : m_lstPlayerlist) {
        AudioObject* obj = ref.get();
        if (obj->gameObject().name() != fileName) continue;
        if (isSingle) {
            obj->Stop();  // its per-frame check releases it
            break;
        }
        ++sameName;
    }
    // The new sound is not counted yet: with m_iComCacheCount at 3, three of the same name allow a
    // fourth, and four refuse the next. The test precedes GetAudioClip, so a refused sound loads
    // nothing.
    if (!isSingle && sameName > m_iComCacheCount) return nullptr;

    EAudioClip* entry = GetAudioClip(fileName, loadPath, type);
    if (!entry) return nullptr;
    return corePlay(*entry, loop, volume, 0, fileName, type);
}

AudioObject* AudioController::corePlay(EAudioClip& entry, bool loop, float volume, float delay, const std::string& name,
                                       int type) {
    entry.m_iLastPlayTime = SystemManager::GetLocSystemTime();
    auto* engine = platform::Engine::tryCurrent();
    if (!engine || !m_goAudioPrefab) {
        Log::once(platform::LogLevel::Error, "AudioController.noTemplate",
                  "AudioController: no sound object template \"Audio/GameAudio\"; sounds cannot play");
        return nullptr;
    }
    platform::ObjectPool& pool = engine->service<platform::PoolManager>().pool(kPool);
    // The holder is tested as well as the flag, so a pool holder that lacks the component gets one
    // even after the first sound.
    if (!m_isInit || !pool.holder().getComponent<DontDestroyOnSwitch>()) {
        m_isInit = true;
        pool.holder().addComponent<DontDestroyOnSwitch>();
    }
    platform::GameObject* go = pool.spawn(m_goAudioPrefab);
    AudioObject* obj = go ? go->getComponent<AudioObject>() : nullptr;
    if (!obj) {
        Log::error("AudioController: the sound object template has no AudioObject");
        // An object without the needed component goes back to the pool, otherwise each failed
        // attempt would leave one spawned.
        if (go) pool.despawn(go);
        return nullptr;
    }
    platform::AudioListener* listener = GetCurrentAudioListener();
    // With no listener in the scene the sound is placed at the origin.
    platform::Vec3 at = listener ? listener->transform().position() : platform::Vec3{};
    obj->audioType = type;
    obj->Init(loop, at);
    obj->SetAudioClip(entry.m_audioData);
    obj->Play(volume, delay);
    obj->setCompletelyPlayedDelegate([this](AudioObject* done) { onCompletePlayed(done); });
    m_lstPlayerlist.emplace_back(obj);
    // This name is what Play, Stop and IsPlaying later search for, so a reused pool object must be
    // renamed for its new sound.
    go->setName(name);
    return obj;
}

void AudioController::Stop(AudioObject* audio) {
    if (!audio) return;
    audio->Stop();
    audio->DestroyData();
    // Takes the object off the list at once; erasing one that is already gone does nothing.
    onCompletePlayed(audio);
}

void AudioController::Stop(const std::string& fileName) {
    prune();
    // Gathered first because Stop removes entries from m_lstPlayerlist, which would invalidate a
    // loop running over it.
    std::vector<AudioObject*> named;
    for (const auto& ref : m_lstPlayerlist)
        if (ref->gameObject().name() == fileName) named.push_back(ref.get());
    for (AudioObject* obj : named) Stop(obj);
}

void AudioController::StopAllEffect() {
    prune();
    // Kind 1 is spared. The objects are only stopped and stay listed until their completion is
    // reported.
    for (const auto& ref : m_lstPlayerlist)
        if (ref->IsPlaying() && ref->audioType != 1) ref->Stop();
}

void AudioController::SetAllEffectVolume(float value) {
    prune();
    // Reaches sounds playing at this moment; one started later uses the volume given to its own
    // Play call.
    for (const auto& ref : m_lstPlayerlist)
        if (ref->IsPlaying() && ref->audioType != 1) ref->SetVolume(value);
}

void AudioController::onCompletePlayed(AudioObject* audioObj) {
    std::erase_if(m_lstPlayerlist,
                  [audioObj](const platform::Ref<AudioObject>& r) { return !r || r.get() == audioObj; });
}

platform::AudioListener* AudioController::GetCurrentAudioListener() {
    // The listener is remembered and searched for again once the reference is empty, for example
    // after its object was destroyed.
    if (!m_audiolistener)
        if (auto* engine = platform::Engine::tryCurrent())
            m_audiolistener = engine->findObjectOfType<platform::AudioListener>();
    return m_audiolistener.get();
}

void AudioController::Play(AudioResourceData& row, float volume) {
    row.m_fVolume = volume;
    // The callback may run after the caller's row has changed or gone, so it works on this copy.
    // The new volume is also left in the caller's row.
    AudioResourceData copy = row;
    AudioClipLoader::LoadAudioClip(
        row.m_strResourcePath,
        [this, copy](const LoadedObject& obj, const std::any&) {
            if (!obj.clip) {
                Log::info(strCat("AudioController: nothing loaded for kind ", copy.m_iType, " id ", copy.m_strID));
                return;
            }
            Cache* cache = cacheFor(copy.m_iType);
            if (!cache) return;
            // Replaces an existing entry of that id with the newly loaded clip. The id is both
            // cache key and object name, which is how Stop and IsPlaying with a row find the
            // sound.
            EAudioClip& entry = (*cache)[copy.m_strID] = EAudioClip{copy.m_strID, obj.clip,
                                                                    SystemManager::GetLocSystemTime(), ++cacheSeq_};
            // Kind 4 is the one that loops. The limit on sounds of the same name belongs to the
            // other Play and is not applied here.
            corePlay(entry, copy.m_iType == 4, copy.m_fVolume, copy.m_fDelay, copy.m_strID, copy.m_iType);
        },
        {});
}

void AudioController::Stop(const AudioResourceData& row) { Stop(row.m_strID); }
bool AudioController::IsPlaying(const AudioResourceData& row) const { return IsPlaying(row.m_strID); }

bool AudioController::IsPlaying(const std::string& name) const {
    // Being const, this cannot prune, so each reference is tested before its object is used.
    return std::any_of(m_lstPlayerlist.begin(), m_lstPlayerlist.end(), [&](const platform::Ref<AudioObject>& r) {
        return r && r->gameObject().name() == name && r->IsPlaying();
    });
}

// Empties the clip cache of kind 1 only; the list of playing objects is left as it is.
void AudioController::RemoveSceneAudioData() { m_dicSceneData.clear(); }

int AudioController::playingCount() const {
    // Counts objects that still exist, including stopped ones not yet taken off the list.
    return static_cast<int>(std::count_if(m_lstPlayerlist.begin(), m_lstPlayerlist.end(),
                                          [](const platform::Ref<AudioObject>& r) { return static_cast<bool>(r); }));
}

const platform::MethodTable& AudioController::methods() const {
    // Built once on the first call. The casts select the overload that takes a name, since Stop
    // and IsPlaying alone would be ambiguous.
    static const platform::MethodTable table(
        Exposed::methods(),
        {
            platform::method("Stop",
                             static_cast<void (AudioController::*)(const std::string&)>(&AudioController::Stop)),
            platform::method("StopAllEffect", &AudioController::StopAllEffect),
            platform::method("SetAllEffectVolume", &AudioController::SetAllEffectVolume),
            platform::method("IsPlaying", static_cast<bool (AudioController::*)(const std::string&) const>(
                                              &AudioController::IsPlaying)),
            platform::method("RemoveSceneAudioData", &AudioController::RemoveSceneAudioData),
            platform::method("playingCount", &AudioController::playingCount),
            platform::method("mExpireTime", &AudioController::mExpireTime),
            platform::method("mCacheCount", &AudioController::mCacheCount),
            platform::method("mComCacheCount", &AudioController::mComCacheCount),
        });
    return table;
}

}  // namespace Engine
