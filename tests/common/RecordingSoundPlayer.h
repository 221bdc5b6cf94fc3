// A sound player that keeps what was played and on which frame; installed for its lifetime.
#pragma once

#include "engine/Sound.h"
#include "engine/Time.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Korvel::Testing
{

class RecordingSoundPlayer final : public Engine::ISoundPlayer
{
public:
    struct Played
    {
        Engine::SoundId id;
        int variant;
        int64_t frame;
    };

    RecordingSoundPlayer() { Engine::Sound::SetPlayer(this); }
    ~RecordingSoundPlayer() override { Engine::Sound::SetPlayer(nullptr); }
    RecordingSoundPlayer(const RecordingSoundPlayer&) = delete;
    RecordingSoundPlayer& operator=(const RecordingSoundPlayer&) = delete;

    void Play(Engine::SoundId id, int variant) override
    {
        played.push_back({id, variant, Engine::Time::FrameCount()});
        if (onPlay)
        {
            onPlay(played.back());
        }
    }
    void SetVolume(float value) override { volume = value; }

    std::vector<Played> Of(Engine::SoundId id) const
    {
        std::vector<Played> out;
        for (const Played& p : played)
        {
            if (p.id == id)
            {
                out.push_back(p);
            }
        }
        return out;
    }

    std::vector<Played> played;
    float volume = 1.0f;
    // Runs as each sound is played (to look at the game at that moment).
    std::function<void(const Played&)> onPlay;
};

} // namespace Korvel::Testing
