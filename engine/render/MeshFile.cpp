/*
 * Turns a Mesh into a flat block of bytes and back, and reads and writes such blocks as files. The
 * layout is a header, the positions, the optional channels named by the flags, then a count and
 * index list for each sub-mesh. decode must read in exactly the order encode writes, since nothing
 * in the data marks where a part begins. Values are copied as they lie in memory, so the byte
 * order is that of the machine that wrote them. Loading reports a problem and returns null, while
 * saving logs it and returns false.
 */
#include "engine/render/MeshFile.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace wb {
namespace {

// Raise this when the layout changes: decode accepts only an exact match.
constexpr std::uint32_t kVersion = 1;
// Bits that are combined in the header: normals and UVs with 16-bit indices give 1 + 4 = 5.
enum Flags : std::uint32_t { kNormals = 1, kColors = 2, kUVs = 4, kIndex32 = 8 };

// Appends raw bytes to a growing buffer, with no padding or alignment between values.
class Writer {
  public:
    void u32(std::uint32_t v) { bytes(&v, 4); }
    void u16(std::uint16_t v) { bytes(&v, 2); }
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    }
    std::vector<std::uint8_t> out;
};

// Steps through a byte vector it only refers to, so the vector must outlive it. A read that does
// not fit fails without moving the position.
class Reader {
  public:
    explicit Reader(const std::vector<std::uint8_t>& in) : in_(in) {}
    bool bytes(void* p, size_t n) {
        // pos_ never passes the size, so the subtraction cannot wrap, whereas pos_ + n could
        // overflow for a huge n.
        if (n > in_.size() - pos_) return false;
        if (n == 0) return true;  // an empty channel has no buffer to copy into
        std::memcpy(p, in_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    bool u32(std::uint32_t& v) { return bytes(&v, 4); }
    size_t remaining() const { return in_.size() - pos_; }

  private:
    const std::vector<std::uint8_t>& in_;
    size_t pos_ = 0;
};

// NaN or infinite vertex data poisons bounds, culling and physics far from the file that held it.
template <typename T>
bool allFinite(const std::vector<T>& values) {
    for (const T& v : values)
        for (int k = 0; k < T::length(); ++k)
            if (!std::isfinite(v[k])) return false;
    return true;
}

// Compares the size with what is left before resizing, so a corrupt count fails here instead of
// asking for a huge allocation. T must be plain packed data, as its bytes are copied directly.
template <typename T>
bool readArray(Reader& r, std::vector<T>& out, size_t count) {
    if (count * sizeof(T) > r.remaining()) return false;
    out.resize(count);
    return r.bytes(out.data(), count * sizeof(T));
}

}  // namespace

std::vector<std::uint8_t> MeshFile::encode(const Mesh& mesh) {
    const size_t n = mesh.vertices().size();
    std::uint32_t flags = 0;
    // A channel is written only with one entry per vertex, matching what upload would use. Without
    // the n > 0 test an empty mesh would flag all its empty channels as present.
    if (mesh.normals().size() == n && n > 0) flags |= kNormals;
    if (mesh.colors().size() == n && n > 0) flags |= kColors;
    if (mesh.uvs().size() == n && n > 0) flags |= kUVs;
    if (mesh.indexFormat() == IndexFormat::UInt32) flags |= kIndex32;
    // The header is 20 bytes. One triangle with three bare vertices and 16-bit indices adds 36 for
    // positions, 4 for the count and 6 for indices, 66 in all.
    Writer w;
    w.bytes("WBMS", 4);
    w.u32(kVersion);
    w.u32(static_cast<std::uint32_t>(n));
    w.u32(flags);
    w.u32(static_cast<std::uint32_t>(mesh.subMeshCount()));
    w.bytes(mesh.vertices().data(), n * sizeof(glm::vec3));
    if (flags & kNormals) w.bytes(mesh.normals().data(), n * sizeof(glm::vec3));
    if (flags & kColors) w.bytes(mesh.colors().data(), n * sizeof(glm::vec4));
    if (flags & kUVs) w.bytes(mesh.uvs().data(), n * sizeof(glm::vec2));
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& tris = mesh.triangles(s);
        // Written for empty sub-meshes too, because decode expects one count per sub-mesh.
        w.u32(static_cast<std::uint32_t>(tris.size()));
        for (std::uint32_t i : tris) {
            if (flags & kIndex32) {
                w.u32(i);
            } else {
                w.u16(static_cast<std::uint16_t>(i));
            }
        }
    }
    // A member of a local is not moved implicitly on return, so without std::move the whole buffer
    // would be copied.
    return std::move(w.out);
}

std::shared_ptr<Mesh> MeshFile::decode(const std::vector<std::uint8_t>& bytes,
                                       const std::string& nameForLog) {
    auto fail = [&](const char* why) {
        Resources::reportFailure(fmt::format("MeshFile: '{}' is not a valid mesh: {}", nameForLog, why));
        return nullptr;
    };
    Reader r(bytes);
    char magic[4];
    std::uint32_t version = 0, n = 0, flags = 0, subMeshes = 0;
    if (!r.bytes(magic, 4) || std::memcmp(magic, "WBMS", 4) != 0) return fail("bad magic");
    if (!r.u32(version) || version != kVersion) return fail("unknown version");
    if (!r.u32(n) || !r.u32(flags) || !r.u32(subMeshes)) return fail("truncated header");
    // Tested here because the result of setVertices is not looked at below.
    if (!(flags & kIndex32) && n > 65535) return fail("too many vertices for 16-bit indices");
    // Every sub-mesh takes at least its 4-byte count: refuse a count the file cannot hold before
    // making room for it.
    if (subMeshes > r.remaining() / 4) return fail("truncated sub-meshes");

    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec4> colors;
    std::vector<glm::vec2> uvs;
    if (!readArray(r, positions, n)) return fail("truncated positions");
    if ((flags & kNormals) && !readArray(r, normals, n)) return fail("truncated normals");
    if ((flags & kColors) && !readArray(r, colors, n)) return fail("truncated colours");
    if ((flags & kUVs) && !readArray(r, uvs, n)) return fail("truncated UVs");
    if (!allFinite(positions)) return fail("a position is not a finite number");
    // Channels whose flag is not set are still empty here and pass.
    if (!allFinite(normals) || !allFinite(colors) || !allFinite(uvs))
        return fail("a normal, colour or UV is not a finite number");

    auto mesh = std::make_shared<Mesh>();
    // The order matters: a new mesh is 16-bit and would refuse more than 65535 positions, and
    // setTriangles checks indices against positions already in place.
    mesh->setIndexFormat((flags & kIndex32) ? IndexFormat::UInt32 : IndexFormat::UInt16);
    mesh->setVertices(std::move(positions));
    mesh->setNormals(std::move(normals));
    mesh->setColors(std::move(colors));
    mesh->setUVs(std::move(uvs));
    mesh->setSubMeshCount(static_cast<int>(subMeshes));
    for (std::uint32_t s = 0; s < subMeshes; ++s) {
        std::uint32_t count = 0;
        // A failure from here on drops the partly filled mesh along with its only shared pointer.
        if (!r.u32(count)) return fail("truncated sub-mesh");
        std::vector<std::uint32_t> indices;
        if (flags & kIndex32) {
            if (!readArray(r, indices, count)) return fail("truncated indices");
        } else {
            // Mesh keeps 32-bit indices whatever its format, so 16-bit ones are read into a
            // temporary and widened.
            std::vector<std::uint16_t> small;
            if (!readArray(r, small, count)) return fail("truncated indices");
            indices.assign(small.begin(), small.end());
        }
        // setTriangles rejects lists that are not whole triangles and indices past the vertices,
        // so neither is checked separately here.
        if (!mesh->setTriangles(std::move(indices), static_cast<int>(s))) return fail("bad indices");
    }
    return mesh;
}

std::shared_ptr<Mesh> MeshFile::loadFile(const std::string& filePath) {
    const FileContents file = readWholeFile(filePath);
    if (!file.ok()) {
        Resources::reportFailure(fmt::format("MeshFile: cannot open '{}' ({})", filePath, file.error));
        return nullptr;
    }
    // decode takes unsigned bytes, so the contents are copied into a vector of that type.
    const std::vector<std::uint8_t> bytes(file.data.begin(), file.data.end());
    return decode(bytes, filePath);
}

// Resolves the asset path first; loadFile takes a path that is ready to open.
std::shared_ptr<Mesh> MeshFile::load(const std::string& assetPath) {
    return loadFile(Resources::path(assetPath));
}

bool MeshFile::saveFile(const Mesh& mesh, const std::string& filePath) {
    const auto bytes = encode(mesh);
    std::ofstream out(filePath, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One test covers both a file that did not open and a write that the stream has flagged as
    // failed. The old contents are already gone by then, since opening truncates the file.
    if (!out) {
        Log::error(fmt::format("MeshFile: cannot write '{}'", filePath));
        return false;
    }
    return true;
}

}  // namespace wb
