// Designer data is found by resource path ("PlanetMaterials/Core/Rock", "Localisation/English") under
// the assets folder.
#pragma once

#include <string>
#include <string_view>

namespace wb {

/// Locates and reads files under the assets folder.
class Resources {
  public:
    /// The assets folder (WB_ASSETS env, then the override, then the build-time folder).
    static const std::string& root();
    /// Points the assets folder somewhere else (tests).
    static void setRoot(std::string dir);
    /// Full path of a resource path under the assets folder (no extension is added).
    static std::string path(std::string_view resourcePath);
    /// Finds a resource trying each extension in order ("" = as given); returns "" when none exists.
    static std::string find(std::string_view resourcePath,
                            std::initializer_list<std::string_view> extensions);
    /// Reads a whole file into out (through readWholeFile); false, with out empty and the failure
    /// reported (see reportFailure), when it cannot be read.
    static bool readFile(const std::string& fullPath, std::string& out);
    /// Reads a text resource, trying ".json", ".txt" and no extension; false when none exists.
    static bool loadText(std::string_view resourcePath, std::string& out);

    /// Logs message as an error and counts it as an asset that failed to load (a headless run
    /// with failed assets exits with its own code).
    static void reportFailure(std::string_view message);
    /// Number of asset failures reported since start.
    static long failureCount();
};

}  // namespace wb
