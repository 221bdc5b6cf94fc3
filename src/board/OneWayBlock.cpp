/*
 * Runs a looping show of arrows along a stored path. SetArrowPos ends the old show and stores the
 * path, SetActiveArrow starts a routine that launches the arrows in turn, and OnKillTween ends the
 * routine and the trips. OnResetAll has to run once before the loop, because it counts the arrows;
 * with a count of 0 the loop launches arrow 0 every time.
 */
#include "board/OneWayBlock.h"

#include "engine/Drawable.h"
#include "engine/Node.h"

#include <span>

namespace Korvel
{

using Engine::Color;
using Engine::Node;
using Engine::Tween;
using Engine::Vector3;

void OneWayBlock::SetArrowPos(const std::vector<Vector3>& listPosInPut)
{
    OnKillTween();
    listPos.clear();
    for (const Vector3& point : listPosInPut)
    {
        listPos.push_back(GetLocalPos(point));
    }
}

Vector3 OneWayBlock::GetLocalPos(Vector3 posInput) const
{
    Vector3 local = GetNode().InverseTransformPoint(posInput);
    // The z is dropped so that the arrows travel in the block's own plane.
    return {local.x, local.y, 0.0f};
}

void OneWayBlock::SetActiveArrow()
{
    m_IsTweenArrow = true;
    // One loop per block: a loop left from before would launch arrows twice as often.
    if (m_Loop)
    {
        StopRoutine(m_Loop);
    }
    m_Loop = StartRoutine(ArrowLoop());
}

Engine::Routine OneWayBlock::ArrowLoop()
{
    while (m_IsTweenArrow)
    {
        SpawnArrow(m_ArrowIndex);
        // With 3 arrows the index runs 0, 1, 2, 0. The test for 0 avoids a modulo by zero.
        m_ArrowIndex = m_ArrowCount > 0 ? (m_ArrowIndex + 1) % m_ArrowCount : 0;
        co_await Engine::WaitSeconds{ARROW_INTERVAL};
    }
}

void OneWayBlock::OnResetAll()
{
    if (!m_IsInit)
    {
        m_IsInit = true;
        m_ArrowCount = static_cast<int>(m_TransArrows.size());
        m_ArrowTweens.resize(m_TransArrows.size());
    }
    OnKillTween();
}

void OneWayBlock::OnKillTween()
{
    m_IsTweenArrow = false;
    if (m_Loop)
    {
        StopRoutine(m_Loop);
        m_Loop = {};
    }
    for (Tween& trip : m_ArrowTweens)
    {
        trip.Kill();
        trip = {};
    }
    // The arrows are hidden here directly, without counting on the OnComplete of the trips just
    // killed.
    for (Node* arrow : m_TransArrows)
    {
        if (arrow)
        {
            arrow->SetActive(false);
        }
    }
}

void OneWayBlock::SpawnArrow(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_TransArrows.size() || listPos.empty())
    {
        return;
    }
    Node* arrow = m_TransArrows[static_cast<size_t>(index)];
    if (!arrow)
    {
        return;
    }
    // Covers a launch that comes before OnResetAll has sized the tween list.
    if (m_ArrowTweens.size() < m_TransArrows.size())
    {
        m_ArrowTweens.resize(m_TransArrows.size());
    }
    // With fewer arrows than trips in flight, the arrow leaves its running trip for the new one.
    Tween& trip = m_ArrowTweens[static_cast<size_t>(index)];
    // With two arrows, arrow 0 is due again at 1.5 s, inside its 2 s trip; with three it is due at
    // 2.25 s, after the trip has ended.
    trip.Kill();
    auto* picture = arrow->GetComponent<Engine::SpriteRenderer>();
    arrow->SetLocalPosition(listPos.front());
    if (picture)
    {
        picture->color = Color::White().WithAlpha(0.0f);
    }
    Engine::PathOptions options;
    options.resolution = PATH_RESOLUTION;
    options.lookAlongPath = true;
    options.lookAhead = LOOK_AHEAD;
    Engine::Sequence sequence = Tween::NewSequence();
    sequence.Append(Tween::LocalPath(arrow, std::span<const Vector3>(listPos), ARROW_TRIP, options)
                        .SetEase(Engine::Ease::Linear));
    if (picture)
    {
        // The two fades fill the 2 s trip: alpha goes up to 1 in the first second and back to 0 in
        // the second.
        sequence.Insert(0.0f, Tween::Fade(picture, 1.0f, ARROW_FADE));
        sequence.Insert(ARROW_FADE, Tween::Fade(picture, 0.0f, ARROW_FADE));
    }
    // A hidden arrow is switched on 0.1 s into the trip; one taken from a running trip is still
    // active.
    sequence.InsertCallback(ARROW_SHOW_AT, [arrow] { arrow->SetActive(true); });
    sequence.SetEase(Engine::Ease::Linear)
        .SetTarget(arrow)
        .OnComplete(
            [arrow, picture]
            {
                if (picture)
                {
                    picture->color = Color::White().WithAlpha(0.0f);
                }
                arrow->SetActive(false);
            });
    trip = sequence;
    ++m_LaunchCount;
}

} // namespace Korvel
