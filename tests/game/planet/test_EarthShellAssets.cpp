// The baked shells as the game loads them: sizes a phone can carry, the Earth's people where people
// really live, nobody on the uninhabited worlds, and a frame of the Earth under its clouds and air (with
// WB_WRITE_DOCS=1 it is written to docs/earth-shell.png for people to judge).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFile.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Starfield.h"
#include "game/planet/Clouds.h"
#include "game/planet/Earth.h"
#include "game/planet/PlanetCatalogue.h"
#include "game/planet/PlanetController.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

constexpr float kPi = 3.14159265f;

// The shells' geography: +Y north, longitude 0 facing -Z, east towards +X.
glm::vec3 place(float latDeg, float lonDeg, float radius = 15.5f) {
    const float lat = latDeg * kPi / 180.0f, lon = lonDeg * kPi / 180.0f;
    // Latitude 0, longitude 0 gives (0, 0, -15.5) and latitude 0, longitude 90 gives (15.5, 0, 0),
    // so both axes can be checked by hand.
    return radius * glm::vec3(std::cos(lat) * std::sin(lon), std::sin(lat), -std::cos(lat) * std::cos(lon));
}

// The green channel holds a vertex's people in hundredths. The fraction is dropped for each vertex
// before adding, so two vertices at 0.055 count 5 + 5 = 10, not 11.
int population(const wb::Mesh& mesh) {
    int n = 0;
    for (const glm::vec4& c : mesh.colors())
        n += static_cast<int>(std::trunc(100.0f * c.g));
    return n;
}

// The vertex nearest to a point.
int nearest(const wb::Mesh& mesh, const glm::vec3& p) {
    // A plain scan that moves on only for a strictly shorter distance, so the lowest index wins a
    // tie. A mesh without vertices also gives 0, which is then no valid index, so callers need at
    // least one vertex.
    int best = 0;
    for (int i = 1; i < mesh.vertexCount(); ++i)
        if (glm::length(mesh.vertices()[static_cast<std::size_t>(i)] - p) <
            glm::length(mesh.vertices()[static_cast<std::size_t>(best)] - p))
            best = i;
    return best;
}

}  // namespace

TEST(EarthShellAssets, EveryCatalogueShellLoadsWithItsPeople) {
    const std::vector<std::string> earths = {"meshes/planets/EarthShell", "meshes/planets/CubeEarthShell",
                                             "meshes/planets/FlatEarthShell",
                                             "meshes/planets/DonutEarthShell"};
    const std::vector<std::string> empty = {"meshes/planets/CinderShell", "meshes/planets/RimeShell",
                                            "meshes/planets/UmbraShell",  "meshes/planets/OchreShell",
                                            "meshes/planets/HaloShell",   "meshes/planets/MachineShell",
                                            "meshes/planets/CustomShell"};
    for (const std::string& path : earths) {
        auto mesh = wb::MeshFile::load(path);
        // A failed load ends the test here, since the next lines dereference the mesh.
        ASSERT_TRUE(mesh) << path;
        // Up to this count every vertex index fits in 16 bits.
        EXPECT_LE(mesh->vertexCount(), 65535) << path;
        EXPECT_EQ(mesh->normals().size(), mesh->vertices().size()) << path;
        EXPECT_EQ(population(*mesh), 7900) << path << ": the world's people, in millions";
    }
    for (const std::string& path : empty) {
        auto mesh = wb::MeshFile::load(path);
        ASSERT_TRUE(mesh) << path;
        EXPECT_EQ(population(*mesh), 0) << path;
        // The sum above would miss small traces, as a green of 0.009 is cut to 0, so red, green
        // and blue must each be exactly zero. Alpha is left out because it carries the terrain
        // level.
        for (const glm::vec4& c : mesh->colors())
            ASSERT_EQ(glm::vec3(c.r, c.g, c.b), glm::vec3(0.0f)) << path;
    }
    auto custom = wb::MeshFile::load("meshes/planets/CustomShell");
    for (const glm::vec4& c : custom->colors())
        ASSERT_FLOAT_EQ(c.a, custom->colors()[0].a) << "an even surface";
}

// Every planet with a shell wears its own: no two records name the same mesh, and no two selectable
// planets carry the same terrain (the same seas and ridges in the same places would read as one world
// repainted). The secret Earths are the Earth reshaped, so they keep its geography.
TEST(EarthShellAssets, NoTwoCataloguePlanetsShareASurface) {
    auto cat = PlanetCatalogue::Load();
    ASSERT_TRUE(cat) << cat.error();
    std::vector<PlanetRef> all = cat.value().planets;
    // Taken before the secret Earths are appended, so an index below it means a planet from the
    // catalogue's main list, and one at or above it a reshaped Earth.
    const std::size_t selectable = all.size();
    for (const PlanetRef& p : {cat.value().flatEarth, cat.value().donutEarth, cat.value().cubeEarth})
        all.push_back(p);
    std::map<std::string, std::string> meshOwner;
    std::vector<std::pair<std::string, std::vector<float>>> terrains;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const PlanetRef& p = all[i];
        ASSERT_TRUE(p);
        // Gas planets and shell-less ones have no surface mesh to compare.
        if (p->isGas() || p->planetType == PlanetObject::PlanetType::NoShell) continue;
        // emplace leaves an existing entry alone, so on a repeated mesh fresh is false and the
        // iterator points at the first owner, which lets the message name both planets.
        auto [it, fresh] = meshOwner.emplace(p->planetMesh, p->planetName);
        EXPECT_TRUE(fresh) << p->planetName << " and " << it->second << " share " << p->planetMesh;
        auto mesh = wb::MeshFile::load(p->planetMesh);
        ASSERT_TRUE(mesh) << p->planetMesh;
        // The surface material is looked up by the planet's name, so renaming a record means
        // renaming its material too.
        EXPECT_TRUE(wb::Material::load("PlanetMaterials/Surface/" + p->planetName)) << p->planetName;
        if (i >= selectable) continue;
        // Terrain is the alpha of the vertices in mesh order. Whole lists are compared exactly, so
        // a different vertex count or a single different level is enough to tell two planets
        // apart.
        std::vector<float> levels;
        for (const glm::vec4& c : mesh->colors())
            levels.push_back(c.a);
        for (const auto& [other, otherLevels] : terrains)
            EXPECT_NE(levels, otherLevels) << p->planetName << " has the terrain of " << other;
        terrains.emplace_back(p->planetName, std::move(levels));
    }
    // Without a minimum, a catalogue that yielded hardly any shelled planets would pass with next
    // to nothing compared.
    EXPECT_GE(terrains.size(), 8u);
}

TEST(EarthShellAssets, PeopleLiveWhereTheyReallyDo) {
    auto mesh = wb::MeshFile::load("meshes/planets/EarthShell");
    ASSERT_TRUE(mesh);
    // Samples the one vertex closest to the place and does not blend its neighbours, so each case
    // below judges a single vertex.
    auto at = [&](float lat, float lon) {
        return mesh->colors()[static_cast<std::size_t>(nearest(*mesh, place(lat, lon)))];
    };
    struct Case {
        const char* name;
        float lat, lon;
        bool land, crowded;
    };
    const Case cases[] = {
        {"Ganges plain", 25.5f, 83.0f, true, true},    {"North China Plain", 35.0f, 116.0f, true, true},
        {"Nile delta", 30.5f, 31.0f, true, true},      {"Rhine-Ruhr", 51.3f, 7.0f, true, true},
        {"Central Sahara", 23.0f, 12.0f, true, false}, {"Mid-Pacific", 0.0f, -150.0f, false, false},
        {"Antarctica", -82.0f, 40.0f, true, false},    {"Amazon basin", -4.0f, -63.0f, true, false},
    };
    for (const Case& c : cases) {
        const glm::vec4 v = at(c.lat, c.lon);
        EXPECT_EQ(v.a > 0.5f, c.land) << c.name << " terrain " << v.a;
        // People are cut to whole numbers as in population(): a crowded place needs a green of
        // about 0.05 or more on that vertex, while a quiet one may hold up to just under 0.02,
        // which still cuts to 1.
        if (c.crowded)
            EXPECT_GE(std::trunc(100.0f * v.g), 5.0f) << c.name;
        else
            EXPECT_LE(std::trunc(100.0f * v.g), 1.0f) << c.name;
    }
}

TEST(EarthShellAssets, SurfaceMaterialForEveryShelledPlanet) {
    wb::test::renderDevice();
    // Paths are built from planet names, spaces included. Clouds is no planet, but its material
    // sits in the same folder and is used by the cloud object of the frame test below.
    for (const char* name : {"Earth", "Cube Earth", "Flat Earth", "Donut Earth", "Cinder", "Ochre", "Rime",
                             "Umbra", "Halo", "Aegis", "Custom Planet", "Clouds"})
        EXPECT_TRUE(wb::Material::load(std::string("PlanetMaterials/Surface/") + name)) << name;
}

TEST(EarthShellAssets, EarthFrameShowsDayNightAndClouds) {
    wb::test::renderDevice();
    // Shader globals and the controller's statics outlive a scene, so values left by an earlier
    // test could change this picture. Clearing has to come before the three globals are set, or it
    // would remove them.
    wb::Shader::clearGlobals();
    PlanetController::ResetStatics();
    wb::Shader::setGlobalColor("_AtmosphereColour", wb::Color(0.44f, 0.72f, 1.0f, 1.0f));
    wb::Shader::setGlobalFloat("_AtmosphereDamage", 0.0f);
    wb::Shader::setGlobalFloat("_CloudEdge", 0.9f);

    wb::Scene scene{"planet"};
    Earth* earth = nullptr;
    wb::RenderSystem* rs = nullptr;
    scene.build([&] {
        auto& cam = scene.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 6.0f, -48.0f});
        cam.transform().lookAt(glm::vec3(0.0f));
        auto& camera = cam.addComponent<wb::Camera>();
        camera.setFieldOfView(60.0f);
        camera.setNearClipPlane(0.3f);

        auto& sunObject = scene.createObject("Sun");
        // The vector inside points towards the sun and is negated to give the direction the light
        // travels. The sun stands at -X, somewhat up and slightly beyond the planet as the camera
        // sees it, so the left of the picture is day.
        sunObject.transform().setRotation(wb::lookRotation(-glm::normalize(glm::vec3(-0.85f, 0.4f, 0.2f))));
        auto& sun = sunObject.addComponent<wb::Light>(wb::LightType::Directional);
        sun.setColor(wb::Color(1.0f, 0.95f, 0.86f, 1.0f));
        sun.setIntensity(1.2f);

        auto& shell = scene.createObject("EarthShell");
        // Turned so Africa and Europe face the sun and South and East Asia lie past the terminator.
        shell.transform().setRotation(wb::angleAxis(55.0f, glm::vec3(0, 1, 0)));
        // Added without mesh or material, which are handed to Earth through SetChunk once the
        // scene is built.
        shell.addComponent<wb::MeshRenderer>();
        earth = &shell.addComponent<Earth>();
        // A child of the shell, so the clouds take part in its turn.
        auto& cloudObject = scene.createObject("Clouds", &shell.transform());
        cloudObject.addComponent<wb::MeshRenderer>().setSharedMaterial(
            wb::Material::load("PlanetMaterials/Surface/Clouds"));
        earth->clouds = &cloudObject.addComponent<Clouds>();

        // The rock under the shell, as the voxel core would show through a crater.
        scene.createObject("Core").addComponent<wb::MeshRenderer>(
            wb::MeshShapes::icosphere(15.0f, 4), wb::Material::load("PlanetMaterials/Core/Rock"));
        auto& air = scene.createObject("Atmosphere");
        // A unit sphere scaled to radius 16.9. The layers must stay nested: rock at 15, the
        // surface at about 15.5 and the air outside both.
        air.transform().setLocalScale(glm::vec3(16.9f));
        air.addComponent<wb::MeshRenderer>(wb::MeshShapes::icosphere(1.0f, 4),
                                           wb::Material::load("Effects/Atmosphere"));
        rs = &scene.system<wb::RenderSystem>();
        // The pixel ranges sampled below are written for this size; changing it means moving them
        // too.
        rs->setOutputSize(960, 540);
        rs->setPresent(false);
        rs->setAmbientColor(wb::Color(0.05f, 0.06f, 0.09f, 1.0f));
        rs->setSkybox(wb::Starfield::generate());
        rs->setHdr(true);
        rs->setPostProfile(wb::PostProfile::High);
    });
    // The shell gets its mesh before the strike, which needs people to act on. The strike point is
    // worked out in the shell's own space and passed through transformPoint, so it stays at 12
    // north, 20 east despite the 55 degree turn.
    earth->SetChunk(wb::MeshFile::load("meshes/planets/EarthShell"),
                    wb::Material::load("PlanetMaterials/Surface/Earth"), PlanetObject{});
    earth->SetClouds(true);
    // A fresh strike on the day side, so burns show too.
    earth->ApplyDamage(1.0f, 2.2f, glm::vec3(earth->transform().transformPoint(place(12.0f, 20.0f))), false);
    // The strike may move people from living to killed but must not lose or invent any, so the two
    // counts together still make the mesh's 7900.
    ASSERT_EQ(earth->GetPopCount() + earth->GetKilledPopCount(), 7900);
    scene.runStarts();
    rs->render();
    const wb::PixelImage frame = rs->captureFrame();
    if (std::getenv("WB_WRITE_DOCS"))
        wb::Screenshot::writePng(frame, std::string(WB_ASSETS_DIR) + "/../docs/earth-shell.png");

    // Sunlit ground and sea on the left half, warm city lights on the dark right half.
    int day = 0, lights = 0;
    // Every second pixel is read: 125 rows by 80 columns give 10000 day samples, of which more
    // than 500 must be bright, and 125 by 90 give 11250 night samples, of which more than 20 must
    // be lights.
    for (int y = 150; y < 400; y += 2) {
        for (int x = 320; x < 480; x += 2)
            day += wb::test::luminance(frame, x, y) > 150 ? 1 : 0;
        for (int x = 500; x < 680; x += 2) {
            const auto p = frame.pixel(x, y);
            // Warm means red well above blue. A grey pixel such as 200, 200, 200 is bright enough
            // but fails, because 200 is not more than 250, so stars and pale cloud do not pass for
            // cities.
            lights += (p[0] > 120 && p[0] > p[2] + 50) ? 1 : 0;
        }
    }
    EXPECT_GT(day, 500);
    EXPECT_GT(lights, 20);
}

TEST(EarthShellAssets, ShapedEarthsFrame) {
    wb::test::renderDevice();
    wb::Shader::clearGlobals();
    wb::Shader::setGlobalFloat("_CloudEdge", 0.9f);
    wb::Scene scene{"shapes"};
    wb::RenderSystem* rs = nullptr;
    scene.build([&] {
        auto& cam = scene.createObject("Main Camera");
        cam.setTag("MainCamera");
        // The camera looks along +Z without any turn. At 120 units a 40 degree view is about 87
        // units high, roughly 6.2 pixels a unit over 540 rows, so the Earth at (60, 18) is centred
        // near pixel 851, 159 and the sample at 805, 165 lies inside its disc.
        cam.transform().setPosition({0, 0, -120.0f});
        cam.addComponent<wb::Camera>().setFieldOfView(40.0f);
        auto& sunObject = scene.createObject("Sun");
        // This sun stands on the camera's side (negative Z), so the faces turned to the camera are
        // lit.
        sunObject.transform().setRotation(wb::lookRotation(-glm::normalize(glm::vec3(-0.6f, 0.6f, -0.5f))));
        sunObject.addComponent<wb::Light>(wb::LightType::Directional).setIntensity(1.2f);
        struct Shape {
            const char* mesh;
            const char* material;
            glm::vec3 pos;
            glm::quat rot;
        };
        const Shape shapes[] = {
            {"FlatEarthShell", "Flat Earth", {-60, 18, 0}, wb::angleAxis(-55.0f, glm::vec3(1, 0, 0))},
            {"DonutEarthShell", "Donut Earth", {-20, 18, 0}, wb::angleAxis(-40.0f, glm::vec3(1, 0, 0))},
            {"CubeEarthShell", "Cube Earth", {20, 18, 0}, wb::angleAxis(30.0f, glm::vec3(1, 1, 0))},
            {"EarthShell", "Earth", {60, 18, 0}, glm::quat(1, 0, 0, 0)},
            {"CinderShell", "Cinder", {-60, -22, 0}, glm::quat(1, 0, 0, 0)},
            {"RimeShell", "Rime", {-20, -22, 0}, glm::quat(1, 0, 0, 0)},
            {"MachineShell", "Aegis", {20, -22, 0}, glm::quat(1, 0, 0, 0)},
            {"CustomShell", "Custom Planet", {60, -22, 0}, glm::quat(1, 0, 0, 0)},
        };
        // The meshes go straight to plain renderers with no Earth component, so this frame tests
        // mesh and material alone. At 0.75 scale a 15.5 sphere shrinks to about 11.6, which leaves
        // gaps between neighbours 40 units apart.
        for (const Shape& s : shapes) {
            auto& o = scene.createObject(s.mesh);
            o.transform().setPosition(s.pos);
            o.transform().setRotation(s.rot);
            o.transform().setLocalScale(glm::vec3(0.75f));
            o.addComponent<wb::MeshRenderer>(
                wb::MeshFile::load(std::string("meshes/planets/") + s.mesh),
                wb::Material::load(std::string("PlanetMaterials/Surface/") + s.material));
        }
        rs = &scene.system<wb::RenderSystem>();
        rs->setOutputSize(960, 540);
        rs->setPresent(false);
        rs->setAmbientColor(wb::Color(0.08f, 0.09f, 0.12f, 1.0f));
    });
    scene.runStarts();
    rs->render();
    const wb::PixelImage frame = rs->captureFrame();
    if (std::getenv("WB_WRITE_DOCS"))
        wb::Screenshot::writePng(frame, std::string(WB_ASSETS_DIR) + "/../docs/earth-shapes.png");
    // Every shell drew something at its place.
    for (const auto& [x, y] :
         {std::pair{155, 165}, {365, 165}, {595, 165}, {805, 165}, {155, 375}, {805, 375}})
        EXPECT_GT(wb::test::luminance(frame, x, y), 30) << x << "," << y;
}
