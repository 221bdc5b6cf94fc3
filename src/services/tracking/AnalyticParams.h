// The parameter map of an analytics event: name -> a number, flag or text.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace Korvel
{

using AnalyticValue = std::variant<int32_t, int64_t, float, double, bool, std::string>;
using AnalyticParams = std::map<std::string, AnalyticValue>;

} // namespace Korvel
