// Our mesh file reader on arbitrary bytes. A refused file gives null; an accepted mesh has every index
// inside its vertices and whole triangles, and writing it out and reading it back gives the same bytes.
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/MeshFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        wb::Log::setEcho(false);
        return true;
    }();
    (void)quiet;
    const std::vector<std::uint8_t> bytes(data, data + size);
    const auto mesh = wb::MeshFile::decode(bytes, "fuzzed");
    if (!mesh) return 0;
    const std::size_t n = mesh->vertices().size();
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
        const auto& tris = mesh->triangles(s);
        if (tris.size() % 3 != 0) std::abort();
        for (std::uint32_t i : tris)
            if (i >= n) std::abort();
    }
    const std::vector<std::uint8_t> written = wb::MeshFile::encode(*mesh);
    const auto again = wb::MeshFile::decode(written, "rewritten");
    if (!again || wb::MeshFile::encode(*again) != written) std::abort();
    return 0;
}
