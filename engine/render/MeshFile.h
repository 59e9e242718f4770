// The engine's own mesh file (".wbmesh"), written by our model tools and read at run time.
//
// Little-endian binary, in this order:
//   char[4]  magic "WBMS"
//   u32      version (1)
//   u32      vertex count N
//   u32      flags: bit 0 normals, bit 1 colours, bit 2 UVs, bit 3 32-bit indices
//   u32      sub-mesh count S
//   f32[3N]  positions
//   f32[3N]  normals      (if bit 0)
//   f32[4N]  colours RGBA (if bit 1; any float value)
//   f32[2N]  UVs          (if bit 2)
//   S times: u32 index count K, then K indices (u16, or u32 if bit 3)
// Triangles are wound clockwise seen from outside, like every engine mesh.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace wb {

/// Reader and writer of .wbmesh files.
class MeshFile {
  public:
    /// Parses a mesh from file bytes; logs the problem and returns null on malformed data.
    static std::shared_ptr<Mesh> decode(const std::vector<std::uint8_t>& bytes,
                                        const std::string& nameForLog);
    /// Serialises a mesh (all its channels and sub-meshes).
    static std::vector<std::uint8_t> encode(const Mesh& mesh);
    /// Reads a mesh from an absolute file path; null (logged) on failure.
    static std::shared_ptr<Mesh> loadFile(const std::string& filePath);
    /// Reads a mesh by asset path ("meshes/fighter.wbmesh" under assets/); null (logged) on failure.
    static std::shared_ptr<Mesh> load(const std::string& assetPath);
    /// Writes a mesh to an absolute file path; returns false (logged) on failure.
    static bool saveFile(const Mesh& mesh, const std::string& filePath);
};

}  // namespace wb
