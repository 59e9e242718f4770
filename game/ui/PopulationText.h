// The planet HUD's population counters: a count of people in millions written in groups of three
// digits marked m (millions), b (billions) and t (trillions), read left to right.
#pragma once

#include <cstdint>
#include <string>

/// "7 b 900 m" for 7900; "-5 m" for -5; ten or more characters (sign included) give "0 m".
std::string PopulationText(std::int32_t population);
