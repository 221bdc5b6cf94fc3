/*
 * Watches the board each update and runs the level's setup once when a new level number is in
 * play. The setup picks the hand's cell and decides on a caption; the update then shows, places
 * and animates the hand.
 */
#include "ui/OnboardingGuide.h"

#include "board/BaseComponent.h"
#include "board/BaseGrid.h"
#include "board/GamePlayGroup.h"
#include "engine/Node.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"
#include "frame/ComfortSettings.h"
#include "tools/LocalizationWrapper.h"
#include "ui/ComfortTexts.h"

#include <cmath>

namespace Korvel
{

namespace
{

// Once per player: true the first time, and remembered.
bool FirstTime(const char* key)
{
    Engine::ISettingsStore& store = Engine::Settings::Store();
    // The flag is saved before the caption appears, so leaving the level early still counts as
    // seen.
    if (store.GetInt(key, 0) != 0)
    {
        return false;
    }
    store.SetInt(key, 1);
    store.Save();
    return true;
}

} // namespace

void OnboardingGuide::OnLevelStarted()
{
    GamePlayGroup* group = GamePlay();
    m_HandCell = nullptr;
    if (group->level == HAND_LEVEL)
    {
        for (BaseComponent* cell : group->listGrids)
        {
            // The first grid cell in list order that is not yet turned correctly is taken; if
            // there is none, the hand stays hidden.
            if (!m_HandCell && dynamic_cast<BaseGrid*>(cell) && !cell->IsTrueRot())
            {
                m_HandCell = cell;
            }
        }
    }
    // The board's kind is tested before FirstTime, so other levels do not use up the flag. On a
    // level of both kinds the loop caption wins and the one-way flag stays unset for a later
    // level.
    bool loop = group->isLoop && FirstTime(LOOP_SEEN_KEY);
    bool oneWay = !loop && group->isOneWayBlock && FirstTime(ONE_WAY_SEEN_KEY);
    if (caption)
    {
        LocalizationWrapper::Translation(caption, loop     ? UiText(ComfortText::CaptionLoop)
                                                  : oneWay ? UiText(ComfortText::CaptionOneWay)
                                                           : std::string());
    }
    if (captionLine)
    {
        captionLine->SetActive(loop || oneWay);
    }
}

void OnboardingGuide::Update()
{
    GamePlayGroup* group = GamePlay();
    if (!group)
    {
        return;
    }
    if (group->isPlaying && group->level != m_Level)
    {
        m_Level = group->level;
        OnLevelStarted();
    }
    const bool showHand =
        m_HandCell && group->isPlaying && group->level == HAND_LEVEL && group->stepCount == 0;
    if (!hand)
    {
        return;
    }
    hand->SetActive(showHand);
    if (!showHand)
    {
        return;
    }
    // The fingertip rests on the cell's centre and presses twice a second (still when motion
    // is reduced).
    m_Time += Engine::Time::DeltaTime();
    // The sine is mapped to 0..1: at 0.125 s press is 1 and the scale 0.88, at 0.375 s press is 0
    // and the scale 1.
    const float press =
        ComfortSettings::ReducedMotion() ? 0.0f : 0.5f + 0.5f * std::sin(m_Time * 4.0f * 3.14159265f);
    const Engine::Vector2 at = m_HandCell->CenterPos();
    hand->SetPosition({at.x, at.y, 0.0f});
    const float scale = 1.0f - 0.12f * press;
    hand->SetLocalScale({scale, scale, 1.0f});
}

} // namespace Korvel
