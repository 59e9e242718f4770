/*
 * Slices the decimal string from the right into groups of three, keeping inner zeros, so 1234567
 * becomes "1 t 234 b 567 m".
 */
#include "game/ui/PopulationText.h"

std::string PopulationText(std::int32_t population) {
    const std::string s = std::to_string(population);
    const std::size_t n = s.size();
    if (n <= 3) return s + " m";
    if (n <= 6) return s.substr(0, n - 3) + " b " + s.substr(n - 3) + " m";
    if (n <= 9) return s.substr(0, n - 6) + " t " + s.substr(n - 6, 3) + " b " + s.substr(n - 3) + " m";
    return "0 m";
}
