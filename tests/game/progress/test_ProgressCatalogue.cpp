// The designer's progress records: the shipped files cover every progress event, keep their words in
// the localisation tables and their icons in the atlas, and pace the levels; broken files are refused.
#include "game/progress/ProgressCatalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Resources.h"
#include "engine/ui/IconAtlas.h"

namespace {

// Checks the progress records that ship with the game and the parser that reads them. The first
// three tests load the real files through this helper and compare them with the event types, the
// English texts, the icon index and each other, so they fail when data changes out of step. The
// last test feeds the parser short JSON strings instead. A failed load is reported here without
// stopping, and empty records are returned for the callers' own checks to meet.
ProgressRecords shipped() {
    auto r = ProgressCatalogue::Load();
    EXPECT_TRUE(r) << r.error();
    return r ? r.value() : ProgressRecords{};
}

// Finds a reward by uid for the pacing sums. An unknown uid marks the test as failed but yields 0,
// so the calculation can still finish; renaming one of these achievements in the data therefore
// shows up here.
std::int64_t reward(const ProgressRecords& r, const std::string& uid) {
    for (const auto& a : r.achievements)
        if (a->uid == uid) return a->rewardedXp;
    ADD_FAILURE() << "no achievement " << uid;
    return 0;
}

}  // namespace

TEST(ProgressRecordsShipped, EveryEventHasAnAchievementAndTheCountersHaveTiers) {
    const ProgressRecords r = shipped();
    // Collects the targets per type in file order. The check for growing tiers depends on that
    // order, so the targets are not sorted.
    std::map<AchievementType, std::vector<std::int32_t>> targets;
    for (const auto& a : r.achievements)
        targets[a->achievementType].push_back(a->completionCount);
    // Walks the enum by number, which relies on its values running without gaps from 0 and on
    // EarthCube being the last. A type added after EarthCube would not be checked until this bound
    // is moved.
    for (int t = 0; t <= static_cast<int>(AchievementType::EarthCube); ++t)
        EXPECT_TRUE(targets.count(static_cast<AchievementType>(t)))
            << ProgressCatalogue::TypeName(static_cast<AchievementType>(t));
    for (AchievementType counter : {AchievementType::PlanetDestroyed, AchievementType::WeaponsFired}) {
        const auto& tiers = targets[counter];
        // Has to stop the test, since the lines below read the first and last tier and a type
        // without achievements gives an empty list.
        ASSERT_GE(tiers.size(), 3u);
        for (std::size_t i = 1; i < tiers.size(); ++i)
            EXPECT_GT(tiers[i], tiers[i - 1]) << "tiers grow in list order";
        // The top tier must be at least a hundred times the first: with a first tier of 1, the
        // last has to be 100 or more.
        EXPECT_GE(tiers.back(), 100 * tiers.front());
    }
    // Events that always carry 1 could never complete a target above 1.
    const std::set<AchievementType> counted = {
        AchievementType::PlanetDestroyed, AchievementType::StarDestroyed, AchievementType::WeaponsFired,
        AchievementType::MissilesFired, AchievementType::PopulationSaved};
    for (const auto& a : r.achievements) {
        if (!counted.count(a->achievementType)) {
            EXPECT_EQ(a->completionCount, 1) << a->uid;
        }
    }
}

TEST(ProgressRecordsShipped, ShapesAndSecretPlanetsAreSecretAndTheWordsAndIconsExist) {
    const ProgressRecords r = shipped();
    std::string text;
    ASSERT_TRUE(wb::Resources::loadText("Localisation/English", text));
    // Malformed JSON throws here, which the test framework reports as a failure of this test.
    const auto english = nlohmann::json::parse(text);
    ASSERT_TRUE(wb::Resources::loadText(wb::IconAtlas::kIndexPath, text));
    wb::IconIndex icons;
    ASSERT_TRUE(icons.parse(text));
    std::set<std::string> secret;
    for (const auto& a : r.achievements) {
        EXPECT_TRUE(english.contains(a->localised_title_key)) << a->localised_title_key;
        EXPECT_TRUE(english.contains(a->localised_desc_key)) << a->localised_desc_key;
        EXPECT_NE(icons.find(a->icon), nullptr) << a->uid << ": " << a->icon;
        const bool shape = a->achievementType == AchievementType::EarthFlat ||
                           a->achievementType == AchievementType::EarthDonut ||
                           a->achievementType == AchievementType::EarthCube ||
                           a->achievementType == AchievementType::EarthGhost;
        // An equality, so it works both ways: a shape that is not marked secret fails, and so does
        // a secret achievement that is not a shape.
        EXPECT_EQ(a->secret, shape) << a->uid;
        if (a->secret) secret.insert(a->uid);
    }
    // Four types count as shapes but three planets are listed. So the loop checks that each planet
    // points to a secret achievement, and does not ask that each secret achievement has a planet.
    ASSERT_EQ(r.secretPlanets.size(), 3u);
    for (const SecretPlanetRecord& p : r.secretPlanets) {
        EXPECT_TRUE(secret.count(p.achievement)) << p.planet;
        EXPECT_NE(icons.find(p.icon), nullptr) << p.icon;
    }
}

TEST(ProgressRecordsShipped, TheFirstLevelComesWithTheFirstPlanetAndTheLastNeedsNearlyEverything) {
    const ProgressRecords r = shipped();
    // Stops the test on a short or empty list, because the first and last level are read directly
    // further down.
    ASSERT_GE(r.levels.size(), 10u);
    std::int64_t needed = 0, available = 0;
    for (std::size_t i = 0; i < r.levels.size(); ++i) {
        needed += r.levels[i]->completionExperience;
        if (i > 0) {
            // Neighbouring levels may need the same amount; a later one must just not need less.
            EXPECT_GE(r.levels[i]->completionExperience, r.levels[i - 1]->completionExperience);
        }
    }
    for (const auto& a : r.achievements)
        available += a->rewardedXp;
    // A minute or two of play: the first planet destroyed and the first hundred shots.
    EXPECT_LE(r.levels[0]->completionExperience, reward(r, "ach_planets_1") + reward(r, "ach_weapons_100"));
    EXPECT_LE(needed, available) << "the last level can be reached";
    // Hours of play: the last level needs the long counters (500 planets, 10000 shots).
    EXPECT_GT(needed, available - reward(r, "ach_planets_500"));
    EXPECT_GT(r.levels.back()->completionExperience, 10 * r.levels.front()->completionExperience);
}

TEST(ProgressRecordsParse, BrokenRecordsAreRefusedWithTheirPlace) {
    // A complete, valid record. Several cases below change one thing in it or around it, so that
    // the expected reason is the only thing wrong.
    const std::string good =
        R"({"uid":"a","achievementType":"EarthFlat","localised_title_key":"T","localised_desc_key":"D",)"
        R"("icon":"planet.flat","completionCount":1,"rewardedXp":5})";
    // A null reason marks input that must be accepted; otherwise it is a piece of text that the
    // error has to contain.
    struct Case {
        const char* name;
        std::string json;
        const char* reason;
    };
    // The replacements work on copies of the good record and count characters: 19 is the length of
    // "completionCount":1 with its quotes, and the 1 swaps the digit before the closing brace,
    // turning a reward of 5 into -5. Editing the good record means checking both numbers.
    const Case cases[] = {
        {"good", R"({"achievements":[)" + good + "]}", nullptr},
        {"not a list", R"({"achievements":{}})", "\"achievements\" list"},
        {"unknown type", R"({"achievements":[{"uid":"a","achievementType":"EarthRound"}]})",
         "unknown type \"EarthRound\""},
        {"twice", R"({"achievements":[)" + good + "," + good + "]}", "used twice"},
        {"no target",
         R"({"achievements":[)" +
             std::string(good).replace(good.find("\"completionCount\":1"), 19, "\"completionCount\":0") +
             "]}",
         "completionCount"},
        {"negative reward",
         R"({"achievements":[)" + std::string(good).replace(good.find("5}"), 1, "-5") + "]}", "rewardedXp"},
        {"guard missing",
         R"({"achievements":[)" + good +
             R"(],"secretPlanets":[{"planet":"P","achievement":"b","icon":"x"}]})",
         "no achievement \"b\""},
        {"not json", "{", "\"achievements\" list"},
    };
    for (const Case& c : cases) {
        ProgressRecords r;
        const wb::Status s = ProgressCatalogue::ParseAchievements(c.json, r);
        if (!c.reason) {
            EXPECT_TRUE(s) << c.name << ": " << s.error();
            EXPECT_EQ(r.achievements.size(), 1u);
            continue;
        }
        EXPECT_FALSE(s) << c.name;
        EXPECT_NE(s.error().find(c.reason), std::string::npos) << c.name << ": " << s.error();
        // The "twice" and "guard missing" cases hold a valid record ahead of the fault, so a
        // parser that filled the result as it went would leave one entry here.
        EXPECT_TRUE(r.achievements.empty()) << c.name << ": nothing half read";
    }
    // Three faults: numbering that does not start at 1, a need of 0, and a need of 4000000000,
    // which is above the 32-bit maximum of 2147483647 and must be refused instead of wrapping
    // round.
    for (const char* bad : {R"({"levels":[{"level":2,"completionExperience":10}]})",
                            R"({"levels":[{"level":1,"completionExperience":0}]})",
                            R"({"levels":[{"level":1,"completionExperience":4000000000}]})"}) {
        ProgressRecords r;
        EXPECT_FALSE(ProgressCatalogue::ParseLevels(bad, r)) << bad;
        EXPECT_TRUE(r.levels.empty());
    }
}
