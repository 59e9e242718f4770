// The designer's progress records: the achievements (assets/progress/achievements.json), the levels
// (assets/progress/levels.json) and which achievement reveals which secret planet, and the one place
// that adds the persistent progress controllers to a scene's master object.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Result.h"
#include "game/planet/AchievementType.h"
#include "game/progress/Achievement.h"
#include "game/progress/Level.h"

namespace wb {
class GameObject;
}

/// A secret planet and the achievement that reveals it.
struct SecretPlanetRecord {
    std::string planet;       ///< catalogue planet name
    std::string achievement;  ///< uid of the guarding achievement
    std::string icon;         ///< atlas icon shown once revealed
};

/// The parsed progress records.
struct ProgressRecords {
    std::vector<std::shared_ptr<Orvane::Achievement>> achievements;  ///< in validation order
    std::vector<std::shared_ptr<Orvane::Level>> levels;              ///< numbered 1, 2, 3...
    std::vector<SecretPlanetRecord> secretPlanets;                   ///< in reveal order
};

/// Reads and checks the progress records.
class ProgressCatalogue {
  public:
    /// Resource path of the achievements file (".json" added).
    static constexpr const char* kAchievementsPath = "progress/achievements";
    /// Resource path of the levels file (".json" added).
    static constexpr const char* kLevelsPath = "progress/levels";

    /// Parses the achievements file text: unique non-empty uids, known types, targets of at least 1,
    /// rewards of 0 or more, and secret planets naming listed achievements. Fails on the first fault.
    static wb::Status ParseAchievements(std::string_view json, ProgressRecords& out);
    /// Parses the levels file text: levels numbered 1, 2, 3... in order, each needing at least 1.
    static wb::Status ParseLevels(std::string_view json, ProgressRecords& out);
    /// Loads both files.
    static wb::Result<ProgressRecords> Load();
    /// The records of this run, loaded once (empty lists, logged, when the files are broken).
    static const ProgressRecords& Shared();

    /// The type of a name ("PlanetDestroyed"), or none.
    static std::optional<AchievementType> TypeFromName(std::string_view name);
    /// The name of a type ("PlanetDestroyed"); "" for a value out of range.
    static const char* TypeName(AchievementType type);

    /// Adds AchievementsController, Orvane::StatisticsController, Orvane::AchievementsController and
    /// Orvane::LevelController, in that order, with the shared records. On a later scene's copy they
    /// remove their object again and the first ones stay.
    static void AddControllers(wb::GameObject& persistent);
};
