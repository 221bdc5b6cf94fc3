// Every cell the player can rotate: straights, curves, crosses, sources and targets. A tap on
// the cell's tap area turns it a quarter turn clockwise in 0.15 s; its line ends follow when the
// turn ends, and then the connection check runs again.
#pragma once

#include "board/BaseComponent.h"
#include "engine/TapArea.h"

#include <functional>

namespace Korvel
{

class BaseGrid : public BaseComponent
{
public:
    // One tap's turn, degrees about the view axis (clockwise), and its duration.
    static constexpr Engine::Vector3 TILE_ROT{0.0f, 0.0f, -90.0f};
    static constexpr float TIME_ROT = 0.15f;

    void OnInit(int row, int col, int trueRot, int color, int style) override;
    void SetAllowTouch(bool isEnable) override;
    void OnDestroyMe() override;
    void SetRandomRot() override;
    void OnHint() override;
    void SetDataRot(int rot) override;

    // The tap handler: counts and turns the cell when the tap is accepted.
    void OnRotation();
    // Turns the drawn node by rot.z degrees relative to its present angle over timeRot seconds;
    // a turn still recorded is finished first (its end steps run).
    void Rotation(Engine::Vector3 rot, float timeRot, std::function<void()> callBack);

    Engine::Node* BlankObj() const { return m_BlankObj; }
    Engine::TapArea* TouchCollider() const { return m_TouchCollider; }

protected:
    friend class BoardBuilder;
    friend struct CellTemplateBuild;

    // The end of a tap's turn: line ends follow the rotation, then the check is asked for.
    void OnEndTap();
    // Shows only the nodes and glow of a line style (sources and targets); returns the index
    // used for the per-style arrays (styles other than 1..3 draw the end layout, 0).
    int ShowStyle(int style, const std::vector<Engine::Node*>& lineObjs);

    Engine::Node* m_BlankObj = nullptr;
    Engine::TapArea* m_TouchCollider = nullptr;
};

} // namespace Korvel
