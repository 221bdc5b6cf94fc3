// The tween engine's frame system: owns every tween, advances them once per frame and reuses
// their storage. It attaches itself to the current App when the first tween is made there and
// lets go when that App is destroyed (every tween is then dropped without callbacks).
#pragma once

#include "engine/App.h"
#include "engine/TweenEase.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Korvel::Engine
{

class TweenCore;

class TweenManager final : public IFrameSystem
{
public:
    static TweenManager& Instance();

    // Advances every running tween: scaled time, or real time for SetUpdate(true) tweens.
    // Called by the App's frame; benchmarks and tools without an App may call it directly.
    void FrameUpdate(float deltaTime, float unscaledDeltaTime) override;
    void OnAppDestroyed(App& app) override;

    // Drops every tween at once, without callbacks (a scene reload, a test's teardown).
    void Clear();
    // Top-level tweens alive (running, delayed, paused or waiting for their first frame).
    size_t ActiveCount() const;
    // Tween objects kept for reuse.
    size_t PooledCount() const { return m_Free.size(); }

    static Ease DefaultEase() { return s_DefaultEase; }
    // Drops every tween and puts the defaults back (between tests).
    static void ResetStatics();

    // Used by Tween and Sequence: a fresh tween object, and a snapshot of the live top-level
    // tweens with their generations (safe to walk while callbacks make or kill tweens).
    TweenCore* Create();
    std::vector<std::pair<TweenCore*, uint32_t>> TopLevel() const;
    // Brackets work that may run tween callbacks outside the frame pass; storage is never
    // reused while any such work runs.
    void EnterWork() { ++m_Work; }
    void LeaveWork() { --m_Work; }

    ~TweenManager() override;

private:
    TweenManager() = default;
    void AttachToCurrentApp();
    void Recycle(TweenCore* core);
    void Compact();

    static inline Ease s_DefaultEase = Ease::OutQuad;

    App* m_App = nullptr;
    bool m_Updating = false;
    int m_Work = 0;
    std::vector<std::unique_ptr<TweenCore>> m_All; // owns every tween object ever made
    std::vector<TweenCore*> m_Active;              // top-level, advanced every frame
    std::vector<TweenCore*> m_Pending;             // made since the last frame began
    std::vector<TweenCore*> m_Free;
};

} // namespace Korvel::Engine
