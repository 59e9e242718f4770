/*
 * Checks how planet records are read, from single JSON texts given to ParseRecord up to a whole
 * index given to Load. A refused record comes back as a result that tests false and carries a
 * message naming the record and the field. Load is more forgiving: it drops a bad entry, notes it
 * in skipped and goes on, and fails when the index itself is missing. The tests therefore check
 * both what survives and how a refusal is worded. One of them points the global resource root at a
 * temporary folder and has to put it back before its checks can end the test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/planet/PlanetCatalogue.h"

using PlanetType = PlanetObject::PlanetType;

TEST(PlanetCatalogueTest, EveryShippedRecordLoadsAndTheCatalogueHasEveryKind) {
    auto loaded = PlanetCatalogue::Load();
    ASSERT_TRUE(loaded) << loaded.error();
    const PlanetCatalogueData& cat = loaded.value();

    std::set<PlanetType> kinds;
    std::set<std::string> names;
    for (const PlanetRef& p : cat.planets) {
        ASSERT_TRUE(p);
        kinds.insert(p->planetType);
        names.insert(p->planetName);
        if (!p->isGas()) {
            EXPECT_FALSE(p->coreTemps.empty()) << p->planetName << " needs a temperature field";
            EXPECT_FALSE(p->voxelMaterial.empty()) << p->planetName;
        }
        // The comparison below works both ways: a planet with a shell must name a mesh, and a gas
        // or shell-less one must not.
        const bool shelled = !p->isGas() && p->planetType != PlanetType::NoShell;
        EXPECT_EQ(!p->planetMesh.empty(), shelled) << p->planetName;
    }
    // A set drops repeats, so equal sizes mean that no two planets share a name.
    EXPECT_EQ(names.size(), cat.planets.size());
    for (PlanetType t : {PlanetType::Basic, PlanetType::Shielded, PlanetType::Earth, PlanetType::Custom,
                         PlanetType::Belt, PlanetType::Gas, PlanetType::GasRing, PlanetType::NoShell})
        EXPECT_TRUE(kinds.count(t)) << PlanetCatalogue::TypeName(t);
    EXPECT_GE(std::count_if(cat.planets.begin(), cat.planets.end(),
                            [](const PlanetRef& p) { return p->planetType == PlanetType::Basic; }),
              3);
    ASSERT_TRUE(cat.find("Earth"));
    EXPECT_TRUE(cat.find("Earth")->clouds);

    // The secret Earths: their kinds and the voxel shapes the carving checks expect.
    struct Secret {
        PlanetRef record;
        PlanetType type;
        int voxelIndex;
    };
    for (const Secret& s :
         {Secret{cat.flatEarth, PlanetType::Flat, 2}, Secret{cat.donutEarth, PlanetType::Donut, 4},
          Secret{cat.cubeEarth, PlanetType::Cube, 5}}) {
        ASSERT_TRUE(s.record);
        EXPECT_EQ(s.record->planetType, s.type);
        EXPECT_EQ(s.record->voxelIndex, s.voxelIndex);
        // find() must not reach the secret records, which are held in fields of their own beside
        // the list.
        EXPECT_FALSE(cat.find(s.record->planetName)) << "secret planets are not in the menu";
    }
}

TEST(PlanetCatalogueTest, ARecordReadsEveryFieldAndAcceptsBothColourForms) {
    // Every field is given a value that can be told from a default. The colour is read as pairs of
    // hex digits in the order red, green, blue, alpha, so 80 is 128 / 255 and 40 is 64 / 255.
    auto r = PlanetCatalogue::ParseRecord(R"({"planetName":"Test","planetType":"GasRing","voxelMaterial":"M",
        "planetMesh":"meshes/x","atmosphereColour":"#FF800040","coreTemps":[{"temperature":-2.5,"range":-4}],
        "voxelIndex":3,"atmosphereIndex":2,"starIndex":1,"clouds":true})",
                                          "test");
    ASSERT_TRUE(r) << r.error();
    const PlanetObject& p = *r.value();
    EXPECT_EQ(p.planetName, "Test");
    EXPECT_EQ(p.planetType, PlanetType::GasRing);
    EXPECT_EQ(p.voxelMaterial, "M");
    EXPECT_EQ(p.planetMesh, "meshes/x");
    EXPECT_NEAR(p.atmosphereColour.r, 1.0f, 1e-6);
    EXPECT_NEAR(p.atmosphereColour.g, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(p.atmosphereColour.a, 64 / 255.0f, 1e-6);
    ASSERT_EQ(p.coreTemps.size(), 1u);
    EXPECT_EQ(p.coreTemps[0], (CoreTemp{-2.5f, -4.0f}));
    EXPECT_EQ(p.voxelIndex, 3);
    EXPECT_EQ(p.atmosphereIndex, 2);
    EXPECT_EQ(p.starIndex, 1);
    EXPECT_TRUE(p.clouds);

    // The second form of each field: the kind as a number, with 8 for NoShell, and the colour as a
    // list, where three entries leave alpha at 1. Fields left out are accepted, and coreTemps then
    // stays empty.
    auto numeric = PlanetCatalogue::ParseRecord(
        R"({"planetName":"N","planetType":8,"atmosphereColour":[0,0.5,1]})", "n");
    ASSERT_TRUE(numeric) << numeric.error();
    EXPECT_EQ(numeric.value()->planetType, PlanetType::NoShell);
    EXPECT_EQ(numeric.value()->atmosphereColour, (wb::Color{0, 0.5f, 1, 1}));
    EXPECT_TRUE(numeric.value()->coreTemps.empty());
}

TEST(PlanetCatalogueTest, BadRecordsAreRefusedWithTheFieldNamed) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    // Apart from the first two texts, which are no usable object, each record has one thing wrong,
    // so the message can be tied to that field. The limits are tried just outside, such as
    // voxelIndex 6 where 5 is the highest, and an unknown key like cloud is refused instead of
    // ignored.
    const Case cases[] = {
        {"{ not json", "not valid JSON"},
        {"[1,2]", "is not a JSON object"},
        {R"({"planetType":"Earth"})", "planetName"},
        {R"({"planetName":"","planetType":"Earth"})", "planetName"},
        {R"({"planetName":"A"})", "planetType"},
        {R"({"planetName":"A","planetType":"Moon"})", "planetType"},
        {R"({"planetName":"A","planetType":11})", "planetType"},
        {R"({"planetName":"A","planetType":"Basic","voxelIndex":6})", "voxelIndex"},
        {R"({"planetName":"A","planetType":"Basic","voxelIndex":1.5})", "voxelIndex"},
        {R"({"planetName":"A","planetType":"Basic","starIndex":-1})", "starIndex"},
        {R"({"planetName":"A","planetType":"Basic","atmosphereColour":"#12345"})", "atmosphereColour"},
        {R"({"planetName":"A","planetType":"Basic","atmosphereColour":[1,2,0]})", "atmosphereColour"},
        {R"({"planetName":"A","planetType":"Basic","coreTemps":[{"temperature":1}]})", "coreTemps[0]"},
        {R"({"planetName":"A","planetType":"Basic","coreTemps":{"temperature":1,"range":2}})", "coreTemps"},
        {R"({"planetName":"A","planetType":"Basic","clouds":1})", "clouds"},
        {R"({"planetName":"A","planetType":"Basic","cloud":true})", "cloud"},
        // Finite as a double, infinite as the float it becomes.
        {R"({"planetName":"A","planetType":"Basic","coreTemps":[{"temperature":1e300,"range":2}]})",
         "field 'coreTemps[0].temperature' must be a finite number"},
    };
    for (const Case& c : cases) {
        auto r = PlanetCatalogue::ParseRecord(c.json, "planets/bad");
        ASSERT_FALSE(r) << c.json;
        EXPECT_NE(r.error().find("planet record 'planets/bad'"), std::string::npos) << r.error();
        EXPECT_NE(r.error().find(c.mentions), std::string::npos) << r.error();
    }
    // A record that cannot be read and an index that cannot be read both give an error result when
    // asked for directly.
    auto missing = PlanetCatalogue::LoadRecord("planets/no_such_planet");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("cannot be read"), std::string::npos);
    EXPECT_FALSE(PlanetCatalogue::Load("planets/no_such_index"));
}

TEST(PlanetCatalogueTest, ABadRecordOrARepeatedNameCostsOnlyThatEntry) {
    namespace fs = std::filesystem;
    const std::string oldRoot = wb::Resources::root();
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("wb-catalogue-" + std::to_string(::getpid()));
    fs::create_directories(root / "planets");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before Load reads them.
    std::ofstream(root / "planets/index.json")
        << R"({"planets": ["a", "bad", "missing", "again", 7, "b"], "secret": {"flat": "bad", "cube": "b"}})";
    std::ofstream(root / "planets/a.json") << R"({"planetName":"A","planetType":"Basic"})";
    std::ofstream(root / "planets/again.json") << R"({"planetName":"A","planetType":"Gas"})";
    std::ofstream(root / "planets/b.json") << R"({"planetName":"B","planetType":"Flat"})";
    std::ofstream(root / "planets/bad.json") << R"({"planetName":"C","planetType":"Basic","voxelIndex":9})";
    wb::Resources::setRoot(root.string());
    wb::LogCapture log;
    // The failure count is a running total, so the test compares the difference.
    const long failuresBefore = wb::Resources::failureCount();
    auto loaded = PlanetCatalogue::Load("planets/index");
    // The root is restored and the folder removed before the first ASSERT, which would return from
    // the test and leave both behind.
    wb::Resources::setRoot(oldRoot);
    fs::remove_all(root);

    ASSERT_TRUE(loaded) << loaded.error();
    const PlanetCatalogueData& cat = loaded.value();
    // Six entries give two planets: a and b stay, bad has voxelIndex 9, missing has no file, again
    // repeats the name A, and 7 is not a string.
    ASSERT_EQ(cat.planets.size(), 2u);
    EXPECT_EQ(cat.planets[0]->planetName, "A");
    EXPECT_EQ(cat.planets[0]->planetType, PlanetObject::PlanetType::Basic);  // the first A is kept
    EXPECT_EQ(cat.planets[1]->planetName, "B");
    // The secret entry for flat points at the bad record and stays empty, while cube may use a
    // record that is also in the list.
    EXPECT_FALSE(cat.flatEarth);
    ASSERT_TRUE(cat.cubeEarth);
    // The order matters: entries of the list as they stand in the index, then the secret ones. The
    // bad record appears twice, once for each place that refers to it.
    const std::vector<std::string> expected = {
        "planet catalogue 'planets/index': planet record 'planets/bad.json': field 'voxelIndex' must be from "
        "0 to 5",
        "planet catalogue 'planets/index': planet record 'planets/missing': cannot be read",
        "planet catalogue 'planets/index': two planets are named 'A'; kept the first",
        "planet catalogue 'planets/index': a record path must be a non-empty string",
        "planet catalogue 'planets/index': secret.flat: planet record 'planets/bad.json': field 'voxelIndex' "
        "must "
        "be from 0 to 5"};
    EXPECT_EQ(cat.skipped, expected);
    // Each is a log line and an asset failure, so a headless run notices.
    for (const std::string& line : expected)
        EXPECT_TRUE(log.contains(wb::LogLevel::Error, line)) << line;
    EXPECT_EQ(wb::Resources::failureCount() - failuresBefore, static_cast<long>(expected.size()));
}
