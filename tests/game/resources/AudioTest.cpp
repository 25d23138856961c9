/*
 * Plays effects and music through AudioManager and checks the outcome in AudioController: how many
 * sounds are live, which clips stay cached and which object carries the music. Frames are run
 * where finished or silent sounds have to be released, and the game clock is shifted to age cache
 * entries. The controller, the manager's static fields and the clock offset are shared beyond a
 * single test, so the fixture puts the last two back after each one. The final tests load clips
 * directly and follow the loaders' callbacks when nothing is found.
 */
#include <gtest/gtest.h>

#include "../GameFixture.h"
#include "game/prefabs/GamePrefabs.h"
#include "game/resources/AudioManager.h"
#include "game/resources/ResourcesLoad.h"
#include "game/resources/SystemManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

using Engine::AudioController;

namespace {

class AudioTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game::prefabs::registerAll();
    }
    // The clock offset and the manager's static state outlive the test object, so both are reset
    // before the base fixture goes down. The music test, for one, ends with m_isStop still true.
    void TearDown() override {
        Engine::SystemManager::setOffsetSeconds(0);
        AudioManager::reset();
        GameFixture::TearDown();
    }
    AudioController& audio() { return AudioController::Instance(); }
};

// Of 25 requests for the same effect 21 return an object and the last 4 return null, so the count
// of non-null results and the controller's own count must agree.
TEST_F(AudioTest, AtMostTwentyOneCopiesOfOneEffectSoundAtOnce) {
    int started = 0;
    for (int i = 0; i < 25; ++i)
        if (AudioManager::PlayEffectAudio("claim", false, false)) ++started;
    EXPECT_EQ(started, 21);
    EXPECT_EQ(audio().playingCount(), 21);
    EXPECT_TRUE(audio().IsPlaying("claim"));

    // Finished sounds go back to the pool and leave the list; the next one reuses an object.
    frames(120);
    EXPECT_EQ(audio().playingCount(), 0);
    AudioManager::PlayEffectAudio("claim", false, false);
    EXPECT_EQ(audio().playingCount(), 1);
}

TEST_F(AudioTest, SingleStopsTheSoundingCopyAndAMissingClipIsReleasedNextFrame) {
    AudioManager::PlayEffectAudio("fireball", false, false);
    // The last argument, true here, asks for a single copy. After one frame only one sound is
    // left, and it has to be the second, not the one already sounding.
    Engine::AudioObject* second = AudioManager::PlayEffectAudio("fireball", false, true);
    frames(1);
    EXPECT_EQ(audio().playingCount(), 1);
    EXPECT_TRUE(second->IsPlaying());

    auto* silent = AudioManager::PlayEffectAudio("no_such_clip", false, false);
    ASSERT_NE(silent, nullptr);  // a missing clip still gets a sound object, which plays nothing
    EXPECT_FALSE(silent->IsPlaying());
    // The failed lookup is cached under its name too.
    EXPECT_EQ(audio().m_dicEffectCache.count("no_such_clip"), 1u);
    frames(1);
    EXPECT_FALSE(audio().IsPlaying("no_such_clip"));
    // The one sound still counted is the second fireball; only the silent object has gone.
    EXPECT_EQ(audio().playingCount(), 1);
}

// Clips are cached with the time of their last use, so shifting the clock before each request sets
// an entry's age without waiting.
TEST_F(AudioTest, AFullEffectCacheDropsExpiredEntriesAndTheOldestBeforeTakingANewClip) {
    auto& cache = audio().m_dicEffectCache;
    for (int i = 0; i < 11; ++i) {
        Engine::SystemManager::setOffsetSeconds(i < 3 ? -1000 + i : 0);  // three clips last played long ago
        audio().GetAudioClip("old" + std::to_string(i), "Audio/", 2);
    }
    Engine::SystemManager::setOffsetSeconds(0);
    // Eleven entries fit without anything being dropped; only the twelfth request makes room
    // first.
    ASSERT_EQ(cache.size(), 11u);
    audio().GetAudioClip("claim", "Audio/", 2);
    EXPECT_EQ(cache.size(), 9u);  // 3 expired gone, then the new one; the oldest was among them
    EXPECT_FALSE(cache.count("old0") || cache.count("old1") || cache.count("old2"));
    EXPECT_TRUE(cache.count("claim"));

    // Nothing expired: exactly the oldest goes, each time the cache is over its size.
    for (int i = 0; i < 3; ++i) {
        // The three clips are stamped 50, 40 and 30 back, older than all other entries. The cache
        // grows from 9 to 10 and 11, so fresh2 pushes out fresh0, and "wincrowd" then pushes out
        // fresh1.
        Engine::SystemManager::setOffsetSeconds(-50 + 10 * i);
        audio().GetAudioClip("fresh" + std::to_string(i), "Audio/", 2);
    }
    Engine::SystemManager::setOffsetSeconds(0);
    EXPECT_FALSE(cache.count("fresh0"));  // made way for fresh2
    audio().GetAudioClip("wincrowd", "Audio/", 2);
    EXPECT_EQ(cache.size(), 11u);
    EXPECT_FALSE(cache.count("fresh1"));
    EXPECT_TRUE(cache.count("fresh2") && cache.count("wincrowd"));
    EXPECT_EQ(audio().GetAudioClip("x", "Audio/", 9), nullptr);  // no cache for an unknown kind
}

TEST_F(AudioTest, MusicKeepsOneObjectAndTheSoundSwitchSilencesEveryPlay) {
    Engine::AudioObject* first = AudioManager::PlayBGM("bgm");
    ASSERT_NE(first, nullptr);
    // Asking for the music that is already playing returns the same object instead of starting
    // another.
    EXPECT_EQ(AudioManager::PlayBGM("bgm"), first);
    EXPECT_TRUE(first->m_asAudioSoure->loop());
    EXPECT_FLOAT_EQ(first->m_asAudioSoure->volume(), 1.0f);  // 5.0 reaches the output as full volume
    AudioManager::StopBGM();
    EXPECT_EQ(AudioManager::m_bgmAudio.get(), nullptr);
    EXPECT_NE(AudioManager::PlayBGM("bgm"), nullptr);

    // With the switch set, music and both forms of the effect call, with and without the float
    // argument, return null.
    AudioManager::m_isStop = true;
    EXPECT_EQ(AudioManager::PlayBGM("win"), nullptr);
    EXPECT_EQ(AudioManager::PlayEffectAudio("claim", false, false), nullptr);
    EXPECT_EQ(AudioManager::PlayEffectAudio("claim", false, 0.5f, false), nullptr);
}

TEST_F(AudioTest, EverySoundTheGameNamesIsThereAndTheMusicIsAFullTrack) {
    for (const char* name :
         {"bgm", "wincrowd", "impact", "huanhu", "ball_touch", "fireball", "claim", "win", "Mocking_Tonal_Fail_1"}) {
        auto clip = ResourcesLoad::Load<platform::AudioClip>(std::string("Audio/") + name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->frames(), 0u) << name;
    }
    auto bgm = ResourcesLoad::Load<platform::AudioClip>("Audio/bgm");
    // Frames divided by the sample rate give seconds: at 44100 per second, 30 seconds take 1323000
    // frames. The loop above has already asserted that this clip loads.
    EXPECT_GE(static_cast<double>(bgm->frames()) / bgm->sampleRate(), 30.0);
}

TEST_F(AudioTest, LoadersAnswerNothingForMissingOrOtherKindsAndStillCallBack) {
    EXPECT_EQ(ResourcesLoad::Load<platform::Sprite>("Audio/claim"), nullptr);  // a clip is not a sprite
    EXPECT_TRUE(ResourcesLoad::Load("Audio/claim").clip);

    platform::LogCapture log;
    int calls = 0;
    Engine::PrefabLoader::LoadTexture(
        "Texture/none",
        [&](const LoadedObject& obj, const std::any& data) {
            ++calls;
            EXPECT_FALSE(obj);
            // The caller's value comes back as it was passed. The cast must name the exact type,
            // since any_cast throws on a mismatch.
            EXPECT_EQ(std::any_cast<int>(data), 7);
        },
        7);
    // The adjacent literals join into one string, so the path must follow the message with nothing
    // between them.
    EXPECT_TRUE(
        log.contains("未找到此ID"
                     "Texture/none"));
    LoadManager::LoadPrefab("Prefab/none",
                            [&](const LoadedObject& obj, const std::any&) {
                                ++calls;
                                EXPECT_FALSE(obj);
                            },
                            {});
    // The checks inside the callbacks prove nothing if they never run, so the calls are counted.
    // No frame passes in between, which means both answers came before the loaders returned.
    EXPECT_EQ(calls, 2);
}

}  // namespace
