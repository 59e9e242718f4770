/*
 * Turns a font role and region into an open face at a pixel size. face() first resolves the source
 * to a file and face index, then faceFromFile() gets the shared FreeType and HarfBuzz pair from
 * open() and wraps it for one size. Each of these steps keeps its results in its own map;
 * resolving and opening remember failures as well, so a font installed after a failed lookup is
 * not noticed by the same library. Pointers and references handed out stay good because std::map
 * does not move its elements.
 */
#include "engine/ui/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fmt/format.h>
#include <hb.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/core/Log.h"

namespace wb {
namespace {

// Debian's file names first; the others are how other distributions and phones name the same fonts.
std::vector<std::string_view> candidateFiles(FontRole role) {
    switch (role) {
        case FontRole::Sans:
            return {"NotoSans-Regular.ttf", "NotoSans-Regular.otf"};
        case FontRole::Arabic:
            return {"NotoSansArabic-Regular.ttf", "NotoNaskhArabic-Regular.ttf",
                    "NotoSansArabic-Regular.otf"};
        case FontRole::Hebrew:
            return {"NotoSansHebrew-Regular.ttf", "NotoSansHebrew-Regular.otf"};
        case FontRole::Thai:
            return {"NotoSansThai-Regular.ttf", "NotoSansThai-Regular.otf"};
        case FontRole::Devanagari:
            return {"NotoSansDevanagari-Regular.ttf", "NotoSansDevanagari-Regular.otf"};
        case FontRole::Cjk:
            return {"NotoSansCJK-Regular.ttc", "NotoSansCJK-Regular.otc"};
    }
    return {};
}

// Single-region CJK files, for systems that ship one file per region instead of the collection.
std::string_view regionalCjkFile(CjkRegion region) {
    switch (region) {
        case CjkRegion::Japanese:
            return "NotoSansCJKjp-Regular.otf";
        case CjkRegion::Korean:
            return "NotoSansCJKkr-Regular.otf";
        case CjkRegion::SimplifiedChinese:
            return "NotoSansCJKsc-Regular.otf";
        case CjkRegion::TraditionalChinese:
            return "NotoSansCJKtc-Regular.otf";
    }
    return {};
}

std::string_view regionFamily(CjkRegion region) {
    switch (region) {
        case CjkRegion::Japanese:
            return "Noto Sans CJK JP";
        case CjkRegion::Korean:
            return "Noto Sans CJK KR";
        case CjkRegion::SimplifiedChinese:
            return "Noto Sans CJK SC";
        case CjkRegion::TraditionalChinese:
            return "Noto Sans CJK TC";
    }
    return {};
}

// Face order of Debian's collection, used only if the family names cannot be read.
int regionIndexGuess(CjkRegion region) {
    switch (region) {
        case CjkRegion::Japanese:
            return 0;
        case CjkRegion::Korean:
            return 1;
        case CjkRegion::SimplifiedChinese:
            return 2;
        case CjkRegion::TraditionalChinese:
            return 3;
    }
    return 0;
}

std::string_view roleName(FontRole role) {
    switch (role) {
        case FontRole::Sans:
            return "Noto Sans";
        case FontRole::Arabic:
            return "Noto Sans Arabic";
        case FontRole::Hebrew:
            return "Noto Sans Hebrew";
        case FontRole::Thai:
            return "Noto Sans Thai";
        case FontRole::Devanagari:
            return "Noto Sans Devanagari";
        case FontRole::Cjk:
            return "Noto Sans CJK";
    }
    return "?";
}

// Folders from the environment come before the built-in ones, so a font there wins over a system
// copy with the same file name. Empty entries are dropped: ":/a::/b" yields "/a" and "/b".
std::vector<std::string> defaultSearchDirs() {
    std::vector<std::string> dirs;
    if (const char* env = std::getenv("WB_FONT_DIRS"); env != nullptr) {
        std::string_view rest(env);
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            const std::string_view dir = rest.substr(0, colon);
            if (!dir.empty()) dirs.emplace_back(dir);
            // The last entry has no colon after it. Without this break, npos + 1 would wrap to 0,
            // nothing would be removed and the loop would not end.
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const char* dir :
         {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto", "/usr/share/fonts/noto",
          "/usr/share/fonts/noto-cjk", "/usr/share/fonts/google-noto", "/usr/share/fonts/google-noto-cjk",
          "/usr/local/share/fonts", "/system/fonts"}) {
        dirs.emplace_back(dir);
    }
    return dirs;
}

}  // namespace

FontLibrary::FontLibrary(FontLibrarySettings settings)
    : searchDirs_(settings.searchDirs.empty() ? defaultSearchDirs() : std::move(settings.searchDirs)) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        Log::error("FreeType could not be initialised; no text will be drawn");
        // A null library is a working state: open() then fails for every file and resolve() skips
        // the face probing.
        lib = nullptr;
    }
    ft_ = lib;
}

FontLibrary::~FontLibrary() {
    faces_.clear();  // sizes belong to their FT_Face, so they go first
    // Entries left by a failed open hold null pointers, hence the check; every face has to be
    // closed before the FreeType library that made it.
    for (auto& [key, file] : files_) {
        hb_face_destroy(file.hb);
        if (file.ft != nullptr) FT_Done_Face(file.ft);
    }
    if (ft_ != nullptr) FT_Done_FreeType(ft_);
}

void FontLibrary::setLanguage(std::string_view code) {
    language_ = TextLanguage::fromCode(code);
}

std::vector<FontSource> FontLibrary::chain(const TextLanguage& language) const {
    // The text's own CJK language decides the region, then the interface's. English text gets
    // Korean forms under a Korean interface and Simplified Chinese ones under an English
    // interface.
    CjkRegion region = CjkRegion::SimplifiedChinese;
    if (language.cjk) {
        region = language.cjkRegion;
    } else if (language_.cjk) {
        region = language_.cjkRegion;
    }
    std::vector<FontSource> out;
    // Keeps the primary role from being listed twice: for Arabic the result is Arabic, Sans,
    // Hebrew, Thai, Devanagari, Cjk.
    auto add = [&](FontRole role) {
        const FontSource source{role, region};
        for (const FontSource& s : out) {
            if (s == source) return;
        }
        out.push_back(source);
    };
    add(language.primary);
    for (FontRole role : {FontRole::Sans, FontRole::Arabic, FontRole::Hebrew, FontRole::Thai,
                          FontRole::Devanagari, FontRole::Cjk}) {
        add(role);
    }
    return out;
}

std::optional<std::string> FontLibrary::findFile(std::string_view fileName) const {
    // The error code overload makes a missing or unreadable folder count as a miss instead of
    // throwing. Subfolders are not searched.
    std::error_code ec;
    for (const std::string& dir : searchDirs_) {
        const std::filesystem::path p = std::filesystem::path(dir) / std::string(fileName);
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return std::nullopt;
}

const FontLibrary::Resolved& FontLibrary::resolve(const FontSource& source) {
    // Region matters for CJK alone, so the other roles share key 0 and are looked up once,
    // whatever region they carry.
    const int regionKey = source.role == FontRole::Cjk ? static_cast<int>(source.region) : 0;
    const auto key = std::make_pair(static_cast<int>(source.role), regionKey);
    if (auto it = resolved_.find(key); it != resolved_.end()) return it->second;

    Resolved r;
    std::vector<std::string_view> names = candidateFiles(source.role);
    if (source.role == FontRole::Cjk) names.push_back(regionalCjkFile(source.region));
    // Name order outranks folder order: the first name in the last folder beats the second name in
    // the first folder.
    for (std::string_view name : names) {
        if (auto path = findFile(name)) {
            r.found = true;
            r.path = *path;
            break;
        }
    }
    if (r.found && source.role == FontRole::Cjk && ft_ != nullptr) {
        // Pick the regional face of a collection by its family name, so Japanese gets Japanese forms.
        r.index = 0;
        FT_Face probe = nullptr;
        long count = 1;
        // Face index -1 asks FreeType only for the number of faces; if that fails, count stays 1
        // and face 0 is still tried.
        if (FT_New_Face(ft_, r.path.c_str(), -1, &probe) == 0) {
            count = probe->num_faces;
            FT_Done_Face(probe);
        }
        bool matched = false;
        for (long i = 0; i < count && !matched; ++i) {
            if (FT_New_Face(ft_, r.path.c_str(), i, &probe) != 0) continue;
            if (probe->family_name != nullptr && regionFamily(source.region) == probe->family_name) {
                r.index = static_cast<int>(i);
                matched = true;
            }
            FT_Done_Face(probe);
        }
        // The guess must be a face the file has. A single-face Korean file whose name did not
        // match has count 1 and guess 1, so the index stays 0.
        if (!matched && count > regionIndexGuess(source.region)) r.index = regionIndexGuess(source.region);
    }
    if (!r.found) {
        const std::string what(roleName(source.role));
        // The role name is the key, so a missing CJK font is reported once for all four regions.
        if (warned_.insert(what).second) {
            Log::warning(fmt::format("Font not found: {} ({}); text falls back to the other fonts", what,
                                     names.empty() ? std::string_view("?") : names.front()));
        }
    }
    return resolved_.emplace(key, std::move(r)).first->second;
}

// Opens the file in both libraries or in neither, and stores the outcome under path and index. A
// null ft marks a failure, which later calls return without touching the disk.
FontLibrary::OpenFile* FontLibrary::open(const std::string& path, int index) {
    const auto key = std::make_pair(path, index);
    if (auto it = files_.find(key); it != files_.end())
        return it->second.ft != nullptr ? &it->second : nullptr;
    OpenFile file;
    FT_Face ftFace = nullptr;
    if (ft_ != nullptr && FT_New_Face(ft_, path.c_str(), index, &ftFace) == 0) {
        hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
        if (blob != nullptr) {
            file.ft = ftFace;
            file.hb = hb_face_create(blob, static_cast<unsigned>(index));
            hb_blob_destroy(blob);
        } else {
            FT_Done_Face(ftFace);
        }
    }
    // Keyed by path alone, so a second bad face index of the same file logs nothing.
    if (file.ft == nullptr && warned_.insert(path).second) {
        Log::warning(fmt::format("Font file could not be opened: {} (face {})", path, index));
    }
    auto [it, inserted] = files_.emplace(key, file);
    return it->second.ft != nullptr ? &it->second : nullptr;
}

FontFace* FontLibrary::faceFromFile(const std::string& path, int index, int pixelSize) {
    if (pixelSize < 1) pixelSize = 1;
    const auto key = std::make_tuple(path, index, pixelSize);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
    OpenFile* file = open(path, index);
    if (file == nullptr) return nullptr;
    // Ids count up from 1 and are not reused, which keeps the glyph atlas keys of different faces
    // apart.
    auto face = std::make_unique<FontFace>(nextFaceId_++, path, index, pixelSize, file->ft, file->hb);
    FontFace* raw = face.get();
    faces_.emplace(key, std::move(face));
    return raw;
}

FontFace* FontLibrary::face(const FontSource& source, int pixelSize) {
    const Resolved& r = resolve(source);
    if (!r.found) return nullptr;
    return faceFromFile(r.path, r.index, pixelSize);
}

}  // namespace wb
