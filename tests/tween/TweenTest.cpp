/*
 * Drives the tween engine through a real App, stepped frame by frame, and checks the values it
 * writes, the callbacks it runs and the warnings it logs. A test builds tweens or sequences on the
 * fixture's node or sprite, or on plain local variables, then advances time with Run or app->Step
 * and reads the results. Tweens and the time scale live in static state, so the fixture resets
 * them around each test. The easing tests need no app and call EaseEvaluate directly.
 */
#include "engine/Tween.h"
#include "common/LogCapture.h"
#include "engine/App.h"
#include "engine/Drawable.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/TweenManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Korvel::Engine
{
namespace
{

// A frame length that floats hold exactly, so sums of frames land on the expected times.
constexpr double FRAME = 1.0 / 64.0;

// Gives each test a running App with one scene, whose root node carries a sprite. node and sprite
// point into that scene and are owned by it, so they dangle once app is reset; a test that
// replaces the app has to create its own node.
class TweenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Debug::SetConsoleEnabled(false);
        Time::SetTimeScale(1.0f);
        app = std::make_unique<App>(&clock);
        Scene* scene = app->LoadScene(std::make_unique<Scene>("Tweens"));
        node = scene->CreateRoot("Node");
        sprite = node->AddComponent<SpriteRenderer>();
    }

    void TearDown() override
    {
        // The app is destroyed before the manager's statics are reset, since its going away still
        // drops the tweens it ran. The time scale is put back because it is global and a test may
        // leave it changed, as the real-time test does with 2.
        app.reset();
        TweenManager::ResetStatics();
        Time::SetTimeScale(1.0f);
        Debug::SetConsoleEnabled(true);
    }

    // Runs frames of FRAME seconds until `seconds` have passed.
    void Run(double seconds)
    {
        // Rounds to the nearest whole frame instead of truncating, so a quotient a hair below an
        // integer does not lose a frame. Run(0.25) makes 16 steps and Run(0.25 - FRAME) makes 15.
        // A span that is no multiple of FRAME is not run exactly.
        int frames = static_cast<int>(std::lround(seconds / FRAME));
        for (int i = 0; i < frames; ++i)
        {
            app->Step(FRAME);
        }
    }

    ManualClock clock;
    std::unique_ptr<App> app;
    Node* node = nullptr;
    SpriteRenderer* sprite = nullptr;
    Testing::LogCapture m_Problems{LogType::Warning};
    // Bound to the list inside m_Problems, so clearing problems clears the capture itself. It has
    // to stay below m_Problems, because members are initialised in declaration order.
    std::vector<Testing::LogCapture::Line>& problems = m_Problems.lines; // warnings and worse
};

// ---- Easing -----------------------------------------------------------------------------------

TEST(TweenEase, EveryCurveStartsAtZeroAndEndsAtOne)
{
    // Walks the enumerators as integers, which needs them contiguous from Linear to InOutElastic.
    // A curve declared outside that range is not covered.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutElastic); ++e)
    {
        auto ease = static_cast<Ease>(e);
        EXPECT_FLOAT_EQ(EaseEvaluate(ease, 0.0f), 0.0f) << EaseName(ease);
        EXPECT_FLOAT_EQ(EaseEvaluate(ease, 1.0f), 1.0f) << EaseName(ease);
        EXPECT_FLOAT_EQ(EaseEvaluate(ease, -0.5f), 0.0f) << EaseName(ease) << " clamps below";
        EXPECT_FLOAT_EQ(EaseEvaluate(ease, 1.5f), 1.0f) << EaseName(ease) << " clamps above";
    }
}

TEST(TweenEase, MidValues)
{
    struct Case
    {
        Ease ease;
        float t;
        float expected;
    };
    // The in-out rows are two half-size curves joined at t = 0.5: InOutQuad gives 2 * 0.25 * 0.25
    // = 0.125 at 0.25 and 1 - 0.125 = 0.875 at 0.75. An Out value mirrors its In partner as 1 -
    // In(1 - t), so OutBack's 1.0876975 is 1 plus the amount by which InBack dips below 0.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.25f, (1.0f - std::sqrt(0.5f)) / 2.0f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.75f, 0.96875f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.2f, 7.5625f * 0.04f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(EaseEvaluate(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
    }
}

TEST(TweenEase, BackOvershootsAndElasticSwingsPastTheEnd)
{
    float maxBack = 0.0f;
    float minElastic = 0.0f;
    for (int i = 1; i < 100; ++i)
    {
        float t = static_cast<float>(i) / 100.0f;
        maxBack = std::max(maxBack, EaseEvaluate(Ease::OutBack, t));
        minElastic = std::min(minElastic, EaseEvaluate(Ease::InElastic, t));
    }
    EXPECT_GT(maxBack, 1.05f);
    EXPECT_LT(minElastic, -0.05f);
    // A bigger overshoot goes further.
    EaseParams strong;
    strong.overshoot = 4.0f;
    // InBack dips below zero early on, so going further means a more negative value and the
    // comparison is less-than.
    EXPECT_LT(EaseEvaluate(Ease::InBack, 0.3f, strong), EaseEvaluate(Ease::InBack, 0.3f));
}

// ---- Value tweens -----------------------------------------------------------------------------

TEST_F(TweenTest, MovesOverItsDurationAndCompletesOnce)
{
    int completes = 0;
    int kills = 0;
    // Linear over 1 s, so a quarter of a second in the node is at 4 / 4 = 1 and 8 / 4 = 2. Making
    // the tween moves nothing by itself.
    Tween t = Tween::LocalMove(node, {4.0f, 8.0f, 0.0f}, 1.0f)
                  .SetEase(Ease::Linear)
                  .OnComplete([&] { ++completes; })
                  .OnKill([&] { ++kills; });
    EXPECT_EQ(node->LocalPosition(), Vector3());
    Run(0.25);
    EXPECT_NEAR(node->LocalPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(node->LocalPosition().y, 2.0f, 1e-5f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_NEAR(t.Elapsed(), 0.25f, 1e-6f);
    Run(0.75);
    // The end is compared exactly, so the last frame has to land on the target itself and not
    // merely close to it. A finished tween is also killed, which is why OnKill has run once beside
    // OnComplete.
    EXPECT_EQ(node->LocalPosition(), Vector3(4.0f, 8.0f, 0.0f));
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(t.IsActive());
    Run(0.5);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(TweenManager::Instance().ActiveCount(), 0u);
}

// Makes one tween from inside Update. The started flag keeps later Updates, which run every frame,
// from adding another -90 degrees.
class Starter : public Component
{
public:
    float duration = 0.25f;
    int completes = 0;
    void Update() override
    {
        if (!started)
        {
            started = true;
            Tween::LocalRotateBy(&GetNode(), -90.0f, duration).OnComplete([this] { ++completes; });
        }
    }
    bool started = false;
};

TEST_F(TweenTest, ATweenMadeInUpdateFirstMovesInTheNextFrame)
{
    auto* starter = node->AddComponent<Starter>();
    app->Step(FRAME); // Update makes the tween; it does not move in this frame
    EXPECT_TRUE(starter->started);
    EXPECT_FLOAT_EQ(node->LocalRotation(), 0.0f);
    // Fifteen frames leave the tween at 15/64 s, one frame short of its end. Had it already moved
    // in the frame it was made in, it would be complete here.
    Run(0.25 - FRAME);
    EXPECT_EQ(starter->completes, 0);
    app->Step(FRAME); // 0.25 s after the frame it was made in
    EXPECT_EQ(starter->completes, 1);
    EXPECT_FLOAT_EQ(node->LocalRotation(), -90.0f);
}

TEST_F(TweenTest, RotationsAreNeverWrapped)
{
    // Angles are summed as plain numbers: 270 + 90 stays 360 and does not become 0. The next tween
    // starts from that 360, so half of -450 gives 360 - 225 = 135 and the end is -90.
    node->SetLocalRotation(270.0f);
    Tween::LocalRotateBy(node, 90.0f, 0.5f);
    Run(0.5);
    EXPECT_FLOAT_EQ(node->LocalRotation(), 360.0f);

    Tween::LocalRotateBy(node, -450.0f, 0.5f).SetEase(Ease::Linear);
    Run(0.25);
    EXPECT_NEAR(node->LocalRotation(), 135.0f, 1e-3f);
    Run(0.25);
    EXPECT_FLOAT_EQ(node->LocalRotation(), -90.0f);

    Tween::LocalRotate(node, 270.0f, 0.5f); // absolute: -90 -> 270 turns the long way, as asked
    Run(0.5);
    EXPECT_FLOAT_EQ(node->LocalRotation(), 270.0f);

    Node* child = node->CreateChild("Child");
    // The parent stands at 270, so reaching a world angle of 300 leaves the child's own angle at
    // 300 - 270 = 30.
    Tween::Rotate(child, 300.0f, 0.5f); // world angle with a parent at 270
    Run(0.5);
    EXPECT_FLOAT_EQ(child->Rotation(), 300.0f);
    EXPECT_FLOAT_EQ(child->LocalRotation(), 30.0f);
}

TEST_F(TweenTest, ShortcutsWriteTheirProperty)
{
    Node* child = node->CreateChild("Child");
    node->SetLocalPosition({10.0f, 0.0f, 0.0f});
    Tween::Move(child, {12.0f, 3.0f, 0.0f}, 0.5f);
    // ScaleX and Fade change one component and keep the others: the scale ends at (0, 1, 1) and
    // the sprite stays white with alpha 0.25. SpriteColor writes all four channels, alpha
    // included.
    Tween::ScaleX(node, 0.0f, 0.5f);
    Tween::Fade(sprite, 0.25f, 0.5f);
    auto* other = child->AddComponent<SpriteRenderer>();
    Tween::SpriteColor(other, Color(1.0f, 0.0f, 0.0f, 0.5f), 0.5f);
    Run(0.5);
    EXPECT_EQ(node->LocalScale(), Vector3(0.0f, 1.0f, 1.0f));
    EXPECT_EQ(sprite->color, Color(1.0f, 1.0f, 1.0f, 0.25f));
    EXPECT_EQ(other->color, Color(1.0f, 0.0f, 0.0f, 0.5f));
    // The move was planned in world space; the parent has since been scaled to 0 in x.
    EXPECT_FLOAT_EQ(child->LocalPosition().y, 3.0f);
}

TEST_F(TweenTest, GenericTweensAndRelativeAndFrom)
{
    float f = 1.0f;
    Vector2 v2{1.0f, 1.0f};
    Color c = Color::Black();
    // SetRelative adds the given end to the start value, so f goes from 1 to 1 + 2 = 3. The two
    // tweens after it take their end as absolute.
    Tween::To([&] { return f; }, [&](float x) { f = x; }, 2.0f, 0.5f).SetRelative();
    Tween::To([&] { return v2; }, [&](Vector2 x) { v2 = x; }, Vector2{5.0f, -5.0f}, 0.5f);
    Tween::To([&] { return c; }, [&](Color x) { c = x; }, Color::White(), 0.5f).SetEase(Ease::Linear);
    Run(0.25);
    EXPECT_NEAR(c.r, 0.5f, 1e-5f);
    Run(0.25);
    EXPECT_FLOAT_EQ(f, 3.0f);
    EXPECT_EQ(v2, Vector2(5.0f, -5.0f));
    EXPECT_EQ(c, Color::White());

    // From(): jumps at once to the given end and runs back to where it was.
    node->SetLocalPosition({1.0f, 0.0f, 0.0f});
    Tween::LocalMoveX(node, 5.0f, 0.5f).From();
    // No frame has run yet, so the jump has to happen inside From() itself.
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 5.0f);
    Run(0.5);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 1.0f);

    // From(value): jumps to the value and runs to the end.
    Tween::Scale(node, 1.0f, 0.5f).From(0.0f);
    EXPECT_EQ(node->LocalScale(), Vector3::Zero());
    Run(0.5);
    EXPECT_EQ(node->LocalScale(), Vector3::One());

    Tween::Fade(sprite, 1.0f, 0.5f).From(Vector3{});
    EXPECT_EQ(problems.size(), 1u) << "a Vector3 for a float tween is refused";
}

TEST_F(TweenTest, DelayAndSnapping)
{
    int starts = 0;
    // The delay is spent first: after 0.5 s OnStart has run but x is still 0. The test then runs
    // one frame more than 0.25 s, because 0.25 s gives 2.5, right on the border between 2 and 3,
    // while 17 frames give about 2.66.
    Tween::LocalMoveX(node, 10.0f, 1.0f)
        .SetDelay(0.5f)
        .SetEase(Ease::Linear)
        .SetSnapping()
        .OnStart([&] { ++starts; });
    Run(0.5);
    EXPECT_EQ(node->LocalPosition().x, 0.0f);
    EXPECT_EQ(starts, 1);
    Run(0.25 + FRAME);
    EXPECT_EQ(node->LocalPosition().x, 3.0f) << "2.65 snaps to 3";
}

// ---- Loops ------------------------------------------------------------------------------------

TEST_F(TweenTest, LoopTypes)
{
    struct Case
    {
        LoopType type;
        double at;
        float expected;
    };
    // Each row samples four one-second loops from 0 to 1. Yoyo runs its second and fourth loops
    // backwards, so 1.25 reads 1 - 0.25 = 0.75 and 4.0 ends at 0. Incremental starts each loop
    // where the last one ended, so 1.5 reads 1 + 0.5 and 4.0 reads 4.
    const Case cases[] = {
        {LoopType::Restart, 0.5, 0.5f},     {LoopType::Restart, 1.25, 0.25f},
        {LoopType::Restart, 4.0, 1.0f},     {LoopType::Yoyo, 1.25, 0.75f},
        {LoopType::Yoyo, 2.25, 0.25f},      {LoopType::Yoyo, 3.75, 0.25f},
        {LoopType::Yoyo, 4.0, 0.0f},        {LoopType::Incremental, 1.5, 1.5f},
        {LoopType::Incremental, 4.0, 4.0f},
    };
    for (const Case& c : cases)
    {
        float value = 0.0f;
        int steps = 0;
        int completes = 0;
        Tween::To([&] { return value; }, [&](float x) { value = x; }, 1.0f, 1.0f)
            .SetEase(Ease::Linear)
            .SetLoops(4, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completes; });
        Run(c.at);
        EXPECT_NEAR(value, c.expected, 1e-5f) << static_cast<int>(c.type) << " at " << c.at;
        // The cast drops the fraction and leaves the number of finished loops: 3.75 gives 3. At
        // 4.0 it gives 4, as the last loop counts as a step as well as completing the tween.
        EXPECT_EQ(steps, static_cast<int>(c.at)) << static_cast<int>(c.type) << " at " << c.at;
        EXPECT_EQ(completes, c.at >= 4.0 ? 1 : 0);
        // The tween's functions hold references to this pass's locals, so whatever still runs is
        // killed before they go out of scope. The frame that follows passes while they are still
        // alive.
        Tween::KillAll();
        Run(FRAME);
    }
}

TEST_F(TweenTest, HintGlowBlinksThreeTimesAndEndsInvisible)
{
    sprite->color = Color(0.2f, 0.4f, 0.6f, 0.0f);
    // Six loops of 0.75 s are three rises and three falls, 4.5 s in all. An even number of yoyo
    // loops ends on the start value, here alpha 0; an odd number would leave the sprite visible.
    Tween glow = Tween::Fade(sprite, 1.0f, 0.75f).SetLoops(6, LoopType::Yoyo);
    Run(0.75);
    EXPECT_FLOAT_EQ(sprite->color.a, 1.0f);
    Run(0.75);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.0f);
    Run(3.0);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.0f);
    EXPECT_FALSE(glow.IsActive());
    EXPECT_FLOAT_EQ(sprite->color.r, 0.2f);
}

TEST_F(TweenTest, ForeverLoopRunsUntilCompletedAtTheEndOfItsLoop)
{
    Tween pulse = Tween::LocalMoveY(node, -200.0f, 2.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    // Fifty loops of 2 s take 100 s. Odd-numbered loops go down, so half a second into loop 51 the
    // node is a quarter of the way to -200, at -50.
    Run(100.5);
    EXPECT_TRUE(pulse.IsActive());
    EXPECT_EQ(pulse.CompletedLoops(), 50);
    EXPECT_NEAR(node->LocalPosition().y, -50.0f, 1e-3f);
    pulse.Complete(); // loop 51 runs down: its end is -200
    EXPECT_FLOAT_EQ(node->LocalPosition().y, -200.0f);
    EXPECT_FALSE(pulse.IsActive());
    // An inactive handle answers 0 for its duration instead of failing.
    EXPECT_FLOAT_EQ(pulse.Duration(true), 0.0f);
}

// ---- Sequences ----------------------------------------------------------------------------------

TEST_F(TweenTest, SequencePlacesItemsOnOneTimeline)
{
    std::vector<std::pair<std::string, float>> log;
    // Makes a callback that logs a name with the time it ran. what is captured by value because it
    // is a parameter that ends with this call; the pointer stays good since the names are string
    // literals.
    auto note = [&](const char* what)
    {
        return [&log, what]
        {
            log.emplace_back(what, Time::TimeSinceStart());
        };
    };
    float begin = Time::TimeSinceStart();

    sprite->color.a = 0.0f;
    Sequence seq = Tween::NewSequence();
    seq.Append(Tween::LocalMoveX(node, 1.0f, 1.0f).SetEase(Ease::Linear))     // 0 .. 1
        .Join(Tween::ScaleY(node, 3.0f, 0.5f).SetEase(Ease::Linear))          // 0 .. 0.5
        .Insert(0.5f, Tween::Fade(sprite, 1.0f, 0.25f).SetEase(Ease::Linear)) // 0.5 .. 0.75
        .InsertCallback(0.25f, note("inserted"))
        .AppendCallback(note("appended"))                                  // 1
        .AppendInterval(0.5f)                                              // 1 .. 1.5
        .Append(Tween::LocalMoveX(node, 3.0f, 0.5f).SetEase(Ease::Linear)) // 1.5 .. 2
        .PrependInterval(0.25f)                                            // everything +0.25
        .OnComplete(note("complete"));
    // The first move of 1 s, the interval of 0.5 s, the second move of 0.5 s and the 0.25 s put in
    // front add up to 2.25. The joined scale and the inserted fade lie inside the first move and
    // add no length.
    EXPECT_FLOAT_EQ(seq.Duration(), 2.25f);

    Run(0.25);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 0.0f);
    Run(0.5); // 0.75: the move is half way, the scale done, the fade started 0.0 s ago
    EXPECT_NEAR(node->LocalPosition().x, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(node->LocalScale().y, 3.0f);
    EXPECT_NEAR(sprite->color.a, 0.0f, 1e-5f);
    Run(0.125);
    EXPECT_NEAR(sprite->color.a, 0.5f, 1e-5f);
    Run(0.875); // 1.75: in the interval
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 1.0f);
    Run(0.25); // 2.0: the second move read its start (1) when it began
    // Half way from 1 to 3. A start read while the sequence was being built would be 0 and give
    // 1.5 here.
    EXPECT_NEAR(node->LocalPosition().x, 2.0f, 1e-5f);
    Run(0.25);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 3.0f);

    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].first, "inserted");
    // Inserted at 0.25 and then moved by the prepended 0.25, so it runs at 0.5: PrependInterval
    // shifts callbacks as well as tweens.
    EXPECT_NEAR(log[0].second - begin, 0.5f, 1e-5f);
    EXPECT_EQ(log[1].first, "appended");
    EXPECT_NEAR(log[1].second - begin, 1.25f, 1e-5f);
    EXPECT_EQ(log[2].first, "complete");
    EXPECT_NEAR(log[2].second - begin, 2.25f, 1e-5f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, SequenceCallbackAtZeroAndYoyoLoops)
{
    int atZero = 0;
    int atEnd = 0;
    Sequence seq = Tween::NewSequence();
    seq.AppendCallback([&] { ++atZero; })
        .Append(Tween::LocalMoveX(node, 1.0f, 1.0f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++atEnd; })
        .SetLoops(3, LoopType::Yoyo);
    app->Step(FRAME);
    EXPECT_EQ(atZero, 1);
    // A turning point fires its callback once, not once per direction: at 1.25 s atEnd has run for
    // the turn at 1 s, and at 2.25 s atZero has gained one for the turn at 2 s. The third loop
    // ends going forward at 3 s, which runs atEnd a second time and leaves x at 1.
    Run(1.25 - FRAME); // on the way back
    EXPECT_EQ(atEnd, 1);
    EXPECT_NEAR(node->LocalPosition().x, 0.75f, 1e-5f);
    Run(1.0); // back at 0, now forward again
    EXPECT_EQ(atZero, 2);
    EXPECT_NEAR(node->LocalPosition().x, 0.25f, 1e-5f);
    Run(0.75);
    EXPECT_EQ(atEnd, 2);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 1.0f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, RestartLoopOfASequenceRewindsItsItems)
{
    std::vector<float> seen;
    Sequence seq = Tween::NewSequence();
    seq.Append(Tween::LocalMoveX(node, 1.0f, 0.5f).SetEase(Ease::Linear))
        .Append(Tween::LocalMoveX(node, 2.0f, 0.5f).SetEase(Ease::Linear))
        .OnStepComplete([&] { seen.push_back(node->LocalPosition().x); })
        .SetLoops(2);
    Run(1.25);
    // A quarter of a second into the second loop, x is half way from 0 to 1. The rewind has to
    // give the first move its old start back; without it the move would run from 2, where the
    // first loop ended.
    EXPECT_NEAR(node->LocalPosition().x, 0.5f, 1e-5f);
    Run(0.75);
    EXPECT_EQ(seen, (std::vector<float>{2.0f, 2.0f}));
}

TEST_F(TweenTest, PrependPutsItsTweenFirst)
{
    Sequence seq = Tween::NewSequence();
    // Prepend takes 0 .. 0.25 and pushes the move to 0.25 .. 0.75. Join lines up with the item
    // placed last, which is the prepended one, so both scales are done before the move begins.
    seq.Append(Tween::LocalMoveX(node, 1.0f, 0.5f).SetEase(Ease::Linear))
        .Prepend(Tween::ScaleX(node, 2.0f, 0.25f).SetEase(Ease::Linear))
        .Join(Tween::ScaleY(node, 3.0f, 0.25f));
    EXPECT_FLOAT_EQ(seq.Duration(), 0.75f);
    Run(0.25);
    EXPECT_FLOAT_EQ(node->LocalScale().x, 2.0f);
    EXPECT_FLOAT_EQ(node->LocalScale().y, 3.0f);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 0.0f);
    Run(0.25);
    EXPECT_NEAR(node->LocalPosition().x, 0.5f, 1e-5f);
}

// ---- Kill and complete ----------------------------------------------------------------------

TEST_F(TweenTest, KillWithAndWithoutComplete)
{
    int completes = 0;
    int kills = 0;
    Tween t = Tween::LocalMoveX(node, 8.0f, 1.0f)
                  .SetEase(Ease::Linear)
                  .OnComplete([&] { ++completes; })
                  .OnKill([&] { ++kills; });
    Run(0.5);
    // A plain Kill leaves the node where it is, at 8 * 0.5 = 4, and runs OnKill without
    // OnComplete.
    t.Kill();
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 4.0f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
    t.Kill(true); // an inactive handle does nothing
    EXPECT_EQ(kills, 1);
    Run(0.5);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 4.0f);

    Tween u = Tween::LocalMoveX(node, 0.0f, 1.0f).SetDelay(5.0f).OnComplete([&] { ++completes; });
    u.Kill(true); // never started: reads its start and jumps to the end
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 0.0f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, CompletingASequenceRunsWhatRemainsInOrder)
{
    std::vector<std::string> log;
    Sequence seq = Tween::NewSequence();
    seq.AppendCallback([&] { log.push_back("start"); })
        .Append(Tween::LocalMoveX(node, 1.0f, 1.0f).OnComplete([&] { log.push_back("move"); }))
        .InsertCallback(0.5f, [&] { log.push_back("half"); })
        .Append(Tween::ScaleX(node, 2.0f, 1.0f))
        .AppendCallback([&] { log.push_back("end"); })
        .OnComplete([&] { log.push_back("complete"); })
        .OnKill([&] { log.push_back("kill"); });
    Run(0.75);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "half"}));
    // The nested move and scale do have node as their target, yet the count is 0: tweens inside a
    // sequence are not reached through their own target.
    EXPECT_EQ(Tween::CompleteByTarget(node), 0) << "a sequence has no target unless given one";
    seq.Kill(true);
    // Completing at 0.75 plays out the rest of the timeline: the move ends at 1, then the scale
    // and the last callback at 2. The sequence's own OnComplete and OnKill come after that, and
    // callbacks that have already run are not repeated.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "half", "move", "end", "complete", "kill"}));
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(node->LocalScale().x, 2.0f);
}

TEST_F(TweenTest, KillAndCompleteByIdAndTarget)
{
    Node* other = node->CreateChild("Other");
    Tween a = Tween::LocalMoveX(node, 1.0f, 1.0f).SetId(5);
    Tween b = Tween::LocalMoveX(other, 1.0f, 1.0f).SetId("5");
    Tween::ScaleX(other, 2.0f, 1.0f).SetId("Anim7");
    Sequence s = Tween::NewSequence().SetId("Anim7").SetTarget(node);
    s.Append(Tween::Fade(sprite, 0.0f, 1.0f));
    EXPECT_TRUE(Tween::IsTweening(5));
    EXPECT_TRUE(Tween::IsTweening(std::string("5")));
    EXPECT_FALSE(Tween::IsTweening(6));
    EXPECT_TRUE(Tween::IsTweening(other));

    EXPECT_EQ(Tween::KillById(5), 1);
    EXPECT_FALSE(a.IsActive());
    EXPECT_TRUE(b.IsActive()) << "5 and \"5\" are different ids";
    // Counts the ScaleX tween and the sequence that share the id. The fade inside the sequence is
    // finished along with it but not counted.
    EXPECT_EQ(Tween::CompleteById("Anim7"), 2);
    EXPECT_FLOAT_EQ(other->LocalScale().x, 2.0f);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.0f);
    // b is the one tween left on other, as the ScaleX was completed just above.
    EXPECT_EQ(Tween::KillByTarget(other), 1);
    EXPECT_FALSE(Tween::IsTweening(other));
    Tween::LocalMoveY(node, 1.0f, 1.0f);
    Tween::LocalMoveY(other, 1.0f, 1.0f);
    // Passing true finishes the tweens before killing them, which is why other ends at y = 1.
    EXPECT_EQ(Tween::KillAll(true), 2);
    EXPECT_FLOAT_EQ(other->LocalPosition().y, 1.0f);
    EXPECT_EQ(TweenManager::Instance().ActiveCount(), 0u);
}

TEST_F(TweenTest, DestroyedTargetsEndSilently)
{
    Node* doomed = node->CreateChild("Doomed");
    auto* doomedSprite = doomed->AddComponent<SpriteRenderer>();
    int callbacks = 0;
    Tween t =
        Tween::LocalMoveX(doomed, 1.0f, 1.0f).OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
    float custom = 0.0f;
    // A getter and a setter name no object, so SetTarget is what ties this tween's life to the
    // sprite.
    Tween::To([&] { return custom; }, [&](float v) { custom = v; }, 1.0f, 1.0f)
        .SetTarget(doomedSprite)
        .OnUpdate([&] { ++callbacks; });
    int after = 0;
    Sequence seq = Tween::NewSequence();
    seq.Append(Tween::Fade(doomedSprite, 0.0f, 0.5f)).AppendCallback([&] { ++after; });
    Run(0.25);
    // OnUpdate has been counting during the first 0.25 s. With the counter zeroed here, the check
    // below shows that losing the target runs no callback at all, not even OnKill.
    callbacks = 0;
    Node::Destroy(doomed);
    // Long enough to pass 0.5 s on the sequence, where its callback lies, and the 1 s at which
    // both plain tweens would have ended.
    Run(1.0);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_LT(custom, 1.0f);
    EXPECT_EQ(after, 1) << "the sequence goes on without the lost item";
    EXPECT_EQ(TweenManager::Instance().ActiveCount(), 0u);
    EXPECT_TRUE(problems.empty());
}

// ---- Callbacks that change the tween set ------------------------------------------------------

TEST_F(TweenTest, CallbacksMayStartAndKillTweensDuringTheUpdate)
{
    Node* other = node->CreateChild("Other");
    float x = 0.0f;
    // self is made before victim and is updated earlier in the pass. The test needs that order,
    // because victim has to be killed before its first move.
    Tween self = Tween::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.5f);
    Tween victim = Tween::LocalMoveX(other, 1.0f, 1.0f);
    Tween chained;
    int updates = 0;
    self.OnUpdate(
        [&]
        {
            ++updates;
            victim.Kill(); // a later tween of the same pass
            if (updates == 2)
            {
                self.Kill(); // itself
            }
        });
    Tween::NewSequence().AppendInterval(0.25f).AppendCallback(
        [&]
        {
            chained = Tween::LocalMoveY(node, 1.0f, 0.25f);
            Tween::KillById("none");
        });
    Run(0.25);
    EXPECT_EQ(updates, 2);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(victim.IsActive());
    EXPECT_FLOAT_EQ(other->LocalPosition().x, 0.0f) << "killed before it moved";
    EXPECT_TRUE(chained.IsActive());
    EXPECT_FLOAT_EQ(node->LocalPosition().y, 0.0f) << "made in a callback: moves from the next frame";
    Run(0.25);
    EXPECT_FLOAT_EQ(node->LocalPosition().y, 1.0f);

    // Completing or killing everything from inside a callback.
    int completes = 0;
    Tween::LocalMoveX(node, 5.0f, 0.5f).OnComplete([&] { ++completes; });
    // Falls due in the seventh frame, at about 0.109 s, well before the move's own 0.5 s.
    // KillAll(true) therefore completes that move early and also ends the sequence whose callback
    // is running.
    Tween::NewSequence().AppendInterval(0.1f).AppendCallback([&] { Tween::KillAll(true); });
    // c is captured by reference while it is still being initialised. This works because OnUpdate
    // first runs inside Run below, when c already holds its handle.
    Tween c = Tween::LocalMoveY(node, 7.0f, 2.0f).OnUpdate([&] { c.Complete(); });
    Run(0.125);
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(node->LocalPosition().y, 7.0f);
    EXPECT_EQ(TweenManager::Instance().ActiveCount(), 0u);
}

TEST_F(TweenTest, SequenceCallbackMayKillItsSequenceOrComplete)
{
    int later = 0;
    Sequence seq = Tween::NewSequence();
    // Both callbacks lie at 0.25, so the kill has to stop the sequence between two items of the
    // same moment. The interval would keep the sequence going past 0.5 s, so finding it inactive
    // there has to come from the kill.
    seq.InsertCallback(0.25f, [&] { seq.Kill(); })
        .InsertCallback(0.25f, [&] { ++later; })
        .AppendInterval(1.0f);
    Run(0.5);
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(seq.IsActive());

    std::vector<int> order;
    Sequence done = Tween::NewSequence();
    done.InsertCallback(0.25f,
                        [&]
                        {
                            order.push_back(1);
                            // Completing from inside a callback runs the later ones at once: the
                            // test stops at 0.25 s, yet 2 and 3, due at 0.5 and 0.75, are in the
                            // list. The running callback is not entered again, so 1 appears once.
                            done.Complete();
                        })
        .InsertCallback(0.5f, [&] { order.push_back(2); })
        .InsertCallback(0.75f, [&] { order.push_back(3); });
    Run(0.25);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(done.IsActive());
}

TEST_F(TweenTest, ExceptionsAreLoggedAndContained)
{
    int completes = 0;
    Tween::LocalMoveX(node, 1.0f, 0.25f)
        .OnUpdate([] { throw std::runtime_error("update failed"); })
        .OnComplete([&] { ++completes; });
    // The return type is spelled out because a lambda body that only throws would be deduced as
    // void, which does not fit a float getter.
    Tween bad = Tween::To([]() -> float { throw std::runtime_error("no getter"); }, [](float) {}, 1.0f, 1.0f);
    Run(0.25);
    EXPECT_EQ(completes, 1) << "a throwing callback does not stop its tween";
    EXPECT_FALSE(bad.IsActive()) << "a throwing getter kills its tween";
    EXPECT_FALSE(problems.empty());
}

// ---- Time -------------------------------------------------------------------------------------

TEST_F(TweenTest, RealTimeTweensRunWhileTheGameIsStopped)
{
    Node* other = node->CreateChild("Other");
    Tween::LocalMoveX(node, 1.0f, 0.5f);
    // SetUpdate(true) puts this tween on real time, so a time scale of 0 stops the other one but
    // not this.
    Tween::LocalMoveX(other, 1.0f, 0.5f).SetUpdate(true);
    Time::SetTimeScale(0.0f);
    Run(0.5);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(other->LocalPosition().x, 1.0f);
    Time::SetTimeScale(2.0f);
    // At scale 2, 0.25 s of real time is 0.5 s of game time, the whole length of the tween that
    // was held.
    Run(0.25);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 1.0f);
}

TEST_F(TweenTest, PauseAndPlay)
{
    Tween t = Tween::LocalMoveX(node, 1.0f, 0.5f).SetEase(Ease::Linear);
    Run(0.25);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    // Time spent paused is not caught up: after Play the tween still needs the 0.25 s it had left.
    Run(1.0);
    EXPECT_NEAR(node->LocalPosition().x, 0.5f, 1e-5f);
    t.Play();
    Run(0.25);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 1.0f);
}

// ---- Shake ------------------------------------------------------------------------------------

TEST_F(TweenTest, ShakeIsRepeatableFadesAndReturns)
{
    // Runs one whole shake from a fixed seed and returns the value after each frame. The tween
    // holds references to anchored and path, so Run has to last the full 1 s; a tween outliving
    // this call would write to dead locals.
    auto record = [&](bool fadeOut)
    {
        Random::Seed(1234);
        Vector2 anchored{5.0f, 5.0f};
        std::vector<Vector2> path;
        Tween::Shake([&] { return anchored; }, [&](Vector2 v) { anchored = v; }, 1.0f, Vector2{10.0f, 10.0f},
                     20, 90.0f, false, fadeOut)
            .OnUpdate([&] { path.push_back(anchored); });
        Run(1.0);
        EXPECT_EQ(anchored, Vector2(5.0f, 5.0f)) << "ends where it began";
        return path;
    };
    std::vector<Vector2> first = record(true);
    std::vector<Vector2> second = record(true);
    // One OnUpdate per frame makes 64 in the second. This is an assertion because the windows
    // below index up to 63.
    ASSERT_EQ(first.size(), 64u);
    EXPECT_EQ(first, second);

    auto peak = [](const std::vector<Vector2>& path, size_t from, size_t to)
    {
        float m = 0.0f;
        for (size_t i = from; i < to; ++i)
        {
            m = std::max(m, Vector2::Distance(path[i], {5.0f, 5.0f}));
        }
        return m;
    };
    // The strength of 10 bounds the distance from the centre. The two windows cover about the
    // first and the last fifth of the second: samples 0 to 12 must be strong and samples 51 to 63
    // weak.
    EXPECT_LE(peak(first, 0, 64), 10.0f + 1e-4f);
    EXPECT_GT(peak(first, 0, 13), 6.0f);
    EXPECT_LT(peak(first, 51, 64), 3.0f) << "fading out";
    std::vector<Vector2> steady = record(false);
    // The last sample, index 63, is left out: it is the return to the start and says nothing about
    // strength.
    EXPECT_GT(peak(steady, 51, 63), 5.0f) << "no fade keeps its strength";

    // Direction changes: a vibrato of 20 in 1 s swings back and forth many times.
    int turns = 0;
    for (size_t i = 2; i < first.size(); ++i)
    {
        Vector2 d1 = first[i - 1] - first[i - 2];
        Vector2 d2 = first[i] - first[i - 1];
        // A negative dot product means the new step points more than 90 degrees away from the last
        // one, so it counts as a turn back.
        if (d1.x * d2.x + d1.y * d2.y < 0.0f)
        {
            ++turns;
        }
    }
    EXPECT_GE(turns, 10);
}

TEST_F(TweenTest, ShakeLoopsThreeTimesAndSnaps)
{
    Random::Seed(7);
    node->SetLocalPosition({1.0f, 2.0f, 3.0f});
    int done = 0;
    Tween::ShakeLocalPosition(node, 1.0f, 10.0f, 20, 90.0f, true, true)
        .SetLoops(3)
        .OnComplete([&] { ++done; });
    // In the middle of the second of three one-second loops, x and y must be whole numbers, while
    // z keeps its 3 because the shake leaves it alone.
    Run(1.5);
    Vector3 p = node->LocalPosition();
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_EQ(p.y, std::round(p.y));
    EXPECT_EQ(p.z, 3.0f);
    Run(1.5);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(node->LocalPosition(), Vector3(1.0f, 2.0f, 3.0f));
}

// ---- Paths ------------------------------------------------------------------------------------

TEST_F(TweenTest, PathRunsAtConstantSpeedThroughEveryWaypoint)
{
    // Unevenly spaced waypoints: a short hop, then long legs.
    const std::vector<Vector2> points{{0.5f, 0.0f}, {6.0f, 0.0f}, {6.0f, 6.0f}, {0.0f, 6.0f}};
    std::vector<Vector3> seen;
    Tween::Path(node, points, 2.0f, {.resolution = 10})
        .SetEase(Ease::Linear)
        .OnUpdate([&] { seen.push_back(node->Position()); });
    Run(2.0);
    ASSERT_EQ(seen.size(), 128u);
    EXPECT_EQ(node->Position(), Vector3(0.0f, 6.0f, 0.0f));
    double total = 0.0;
    std::vector<float> steps;
    for (size_t i = 1; i < seen.size(); ++i)
    {
        steps.push_back(Vector3::Distance(seen[i], seen[i - 1]));
        total += steps.back();
    }
    // Steps within 3 percent of the mean show that time is shared out by distance. With equal time
    // for each leg, the first hop of 0.5 would take as long as a leg of about 6, and its steps
    // would be roughly a twelfth as long.
    float mean = static_cast<float>(total / static_cast<double>(steps.size()));
    for (size_t i = 0; i < steps.size(); ++i)
    {
        EXPECT_NEAR(steps[i], mean, mean * 0.03f) << "step " << i;
    }
    // It passes through each waypoint.
    for (Vector2 w : points)
    {
        float nearest = 1e9f;
        for (Vector3 p : seen)
        {
            nearest = std::min(nearest, Vector2::Distance(p.XY(), w));
        }
        // Samples lie about one mean step apart, so a path running through the waypoint has a
        // sample within about half a step of it. The limit of a whole step leaves some room.
        EXPECT_LT(nearest, mean) << w.x << "," << w.y;
    }
    EXPECT_TRUE(problems.empty()) << "waypoints given as Vector2 are waypoints";
}

TEST_F(TweenTest, LocalPathLooksAheadAndClosedPathReturns)
{
    Node* arrow = node->CreateChild("Arrow");
    node->SetLocalRotation(90.0f); // the block turns with its cell; the local path turns with it
    const std::vector<Vector3> points{{0.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, {0.0f, 4.0f, 0.0f}};
    Tween::LocalPath(arrow, points, 2.0f, {.lookAlongPath = true, .lookAhead = 0.01f}).SetEase(Ease::Linear);
    Run(1.0);
    // Half of the 4 units is y = 2 in local space; turned by the parent's 90 degrees, that is
    // world x = -2. Facing is set as a local angle with 0 along +x, so a path going up gives 90
    // and not the world angle of 180.
    EXPECT_NEAR(arrow->LocalPosition().y, 2.0f, 1e-3f);
    EXPECT_NEAR(arrow->LocalRotation(), 90.0f, 1e-2f);
    EXPECT_NEAR(arrow->Position().x, -2.0f, 1e-3f);
    Run(1.0);
    EXPECT_NEAR(arrow->LocalRotation(), 90.0f, 1e-2f) << "at the end it keeps facing along the path";

    Node* loop = node->CreateChild("Loop");
    const std::vector<Vector2> square{{2.0f, 0.0f}, {2.0f, 2.0f}, {0.0f, 2.0f}};
    // closed adds a leg from the last point back to the start at the origin. The check half way
    // round matters, because a node that stood still would also pass the one at the end.
    Tween::LocalPath(loop, square, 1.0f, {.closed = true}).SetEase(Ease::Linear);
    Run(0.5);
    EXPECT_GT(Vector3::Distance(loop->LocalPosition(), {}), 1.0f);
    Run(0.5);
    EXPECT_NEAR(Vector3::Distance(loop->LocalPosition(), {}), 0.0f, 1e-4f);
}

// ---- Handles and input ------------------------------------------------------------------------

TEST_F(TweenTest, StaleHandlesNeverReachAReusedTween)
{
    Tween old = Tween::LocalMoveX(node, 1.0f, 0.25f);
    Run(0.25); // completes; its storage goes back to the pool
    EXPECT_GT(TweenManager::Instance().PooledCount(), 0u);
    Tween fresh = Tween::LocalMoveY(node, 1.0f, 0.25f);
    old.Kill();
    // Had this call reached the reused tween, fresh would have five loops and still be active
    // after 0.25 s, which the last check rules out.
    old.SetLoops(5);
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_FALSE(fresh == old);
    Run(0.25);
    EXPECT_FLOAT_EQ(node->LocalPosition().y, 1.0f);
    EXPECT_FALSE(fresh.IsActive()) << "its single loop is done";
}

TEST_F(TweenTest, BadInputIsReportedAndChangesNothing)
{
    struct Case
    {
        const char* what;
        std::function<Tween()> make;
    };
    Node* dead = node->CreateChild("Dead");
    Node::Destroy(dead);
    std::vector<Case> cases = {
        {"null node",
         []
         {
             return Tween::LocalMove(nullptr, {}, 1.0f);
         }},
        {"destroyed node",
         [&]
         {
             return Tween::Scale(dead, 2.0f, 1.0f);
         }},
        {"null sprite",
         []
         {
             return Tween::Fade(nullptr, 0.0f, 1.0f);
         }},
        {"empty setter",
         []
         {
             return Tween::To([] { return 0.0f; }, Tween::FloatSetter{}, 1.0f, 1.0f);
         }},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, so that the single warning counted below belongs to the maker
        // just called.
        problems.clear();
        EXPECT_FALSE(c.make().IsActive()) << c.what;
        EXPECT_EQ(problems.size(), 1u) << c.what;
    }

    // A negative duration is taken as 0 (done in the next frame), with a warning.
    problems.clear();
    Tween::LocalMoveX(node, 3.0f, -1.0f);
    EXPECT_EQ(problems.size(), 1u);
    app->Step(FRAME);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 3.0f);

    // Sequences refuse what they cannot hold, and a nested tween is not killed on its own.
    problems.clear();
    Tween child = Tween::LocalMoveY(node, 1.0f, 1.0f);
    Sequence seq = Tween::NewSequence();
    // The first Append takes child. The three after it are refused with a warning each: child is
    // already held, seq cannot hold itself, and a default Tween stands for no tween. A refusal
    // still returns the sequence, so the chain goes on.
    seq.Append(child).Append(child).Append(seq).Append(Tween());
    EXPECT_EQ(problems.size(), 3u);
    child.Kill();
    EXPECT_EQ(problems.size(), 4u);
    EXPECT_TRUE(child.IsActive());
    Run(0.5);
    seq.Append(Tween::ScaleX(node, 2.0f, 1.0f));
    EXPECT_EQ(problems.size(), 5u) << "a started sequence takes nothing more";
    // The refused ScaleX adds nothing, so the length is still that of child alone.
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
}

TEST_F(TweenTest, AnAppGoingAwayDropsItsTweensAndTheNextAppWorks)
{
    int callbacks = 0;
    Tween::LocalMoveX(node, 1.0f, 1.0f).OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
    Run(0.25);
    // Destroying the app drops its tweens without OnComplete or OnKill. node and sprite are gone
    // with the scene, so the rest of the test works on a new root.
    app.reset();
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(TweenManager::Instance().ActiveCount(), 0u);

    app = std::make_unique<App>(&clock);
    Node* fresh = app->LoadScene(std::make_unique<Scene>("Again"))->CreateRoot("Fresh");
    Tween::LocalMoveX(fresh, 2.0f, 0.25f);
    Run(0.25);
    EXPECT_FLOAT_EQ(fresh->LocalPosition().x, 2.0f);
}

} // namespace
} // namespace Korvel::Engine
