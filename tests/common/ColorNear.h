// Colour comparison within a tolerance per channel, naming both colours when they differ.
#pragma once

#include "engine/Math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Korvel::Testing
{

inline ::testing::AssertionResult ColorNear(Engine::Color a, Engine::Color b, float tolerance = 1e-5f)
{
    if (std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
        std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs (" << b.r << ", " << b.g
           << ", " << b.b << ", " << b.a << ")";
}

} // namespace Korvel::Testing
