// The one-way state of one straight or curve cell: the arrow part of its template, the entry
// side the solution walk gave it this level (at the solution rotation, and as an offset from it)
// and the arrow path built from it. The accepted side at the current rotation (Inline) stays on
// the cell, where the connection check reads it with the cell's other hot fields.
#pragma once

#include "board/BoardTypes.h"
#include "engine/Math.h"

#include <vector>

namespace Korvel
{

class OneWayBlock;

class CellOneWay
{
public:
    // The solution walk entered the cell through `point` while it stood at `trueRot`.
    void SetEntry(StartPoint point, int trueRot);
    // The side that accepts flow at rotation `currentRot`.
    StartPoint InlineAt(int currentRot) const { return SideFromIndex(currentRot - m_InlineOffset + 4); }
    // The arrow path, in world points (entry side, a curve's bend point, exit side), handed to
    // the arrow part.
    void SetArrowPath(std::vector<Engine::Vector3> path);
    // Starts the arrows when the cell has an arrow part and an entry side; true when it did.
    bool Activate();
    // A new level: the arrows stop and the entry side is forgotten.
    void Reset();

    StartPoint InlineOrigin() const { return m_InlineOrigin; }
    int InlineOffset() const { return m_InlineOffset; }
    // True once the solution walk has given this cell its entry side this level.
    bool HasInline() const { return m_IsInlineSet; }
    OneWayBlock* GetOneWayBlock() const { return m_OneWayBlock; }
    const std::vector<Engine::Vector3>& ListPosArrow() const { return m_ListPosArrow; }

private:
    friend class BoardBuilder;
    friend struct CellTemplateBuild;

    OneWayBlock* m_OneWayBlock = nullptr;
    StartPoint m_InlineOrigin = StartPoint::TOP;
    int m_InlineOffset = 0;
    bool m_IsInlineSet = false;
    std::vector<Engine::Vector3> m_ListPosArrow;
};

} // namespace Korvel
