// Loose matching of designer names typed by a player or a script ("Missile Salvo", "missile_salvo").
#pragma once

#include <cctype>
#include <string>

namespace game {

/// name in lower case without spaces, '_' and '-'; two names match loosely when these are equal.
inline std::string foldedName(const std::string& name) {
    std::string out;
    for (char c : name)
        if (c != ' ' && c != '_' && c != '-')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace game
