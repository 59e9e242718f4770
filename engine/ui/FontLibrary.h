// Finds the system's Noto fonts, opens them only when first needed, and hands out one FontFace per
// (file, face index, pixel size). The game ships no fonts: they come from the fonts-noto-core and
// fonts-noto-cjk packages, found through a list of folders.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/ui/FontFace.h"
#include "engine/ui/TextLanguage.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_face_t;

namespace wb {

/// One link of a fallback chain: a font role, and for the CJK role its regional forms.
struct FontSource {
    FontRole role = FontRole::Sans;                   ///< which font
    CjkRegion region = CjkRegion::SimplifiedChinese;  ///< regional face, used by FontRole::Cjk only

    /// Sources are equal when they name the same face.
    bool operator==(const FontSource& other) const {
        return role == other.role && (role != FontRole::Cjk || region == other.region);
    }
};

/// Settings for creating a FontLibrary.
struct FontLibrarySettings {
    /// Folders searched in order for font files. Empty means: the folders of WB_FONT_DIRS
    /// (colon-separated) followed by the usual system font folders.
    std::vector<std::string> searchDirs;
};

/// Owner of every FreeType and HarfBuzz face of the process's text. Not thread-safe: text is shaped
/// and rasterised on one thread.
class FontLibrary {
  public:
    /// Creates the library; fonts are not opened until a face is asked for.
    explicit FontLibrary(FontLibrarySettings settings = {});
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// Sets the interface language (BCP 47): text styled with no language of its own uses it, and
    /// Han characters in text of a non-CJK language take its regional CJK face when it has one.
    void setLanguage(std::string_view code);
    /// The interface language.
    const TextLanguage& language() const { return language_; }

    /// The fallback chain for a language: its own script's face first, then Noto Sans, then the
    /// faces of the other scripts. Links whose font is missing stay in the list; face() skips them.
    std::vector<FontSource> chain(const TextLanguage& language) const;
    /// The face for a source at a pixel size, opening the font on first use; nullptr when the font
    /// is not installed (one warning is logged per missing font).
    FontFace* face(const FontSource& source, int pixelSize);
    /// The face of a file and face index at a pixel size; nullptr (and one warning) when it cannot be
    /// opened.
    FontFace* faceFromFile(const std::string& path, int index, int pixelSize);
    /// The first search folder holding the file name, as a full path.
    std::optional<std::string> findFile(std::string_view fileName) const;
    /// The folders searched for fonts, in order.
    const std::vector<std::string>& searchDirs() const { return searchDirs_; }

  private:
    struct OpenFile {
        FT_FaceRec_* ft = nullptr;
        hb_face_t* hb = nullptr;
    };
    struct Resolved {
        bool found = false;
        std::string path;
        int index = 0;
    };

    const Resolved& resolve(const FontSource& source);
    OpenFile* open(const std::string& path, int index);

    std::vector<std::string> searchDirs_;
    TextLanguage language_;
    FT_LibraryRec_* ft_ = nullptr;
    std::map<std::pair<std::string, int>, OpenFile> files_;
    std::map<std::tuple<std::string, int, int>, std::unique_ptr<FontFace>> faces_;
    std::map<std::pair<int, int>, Resolved> resolved_;
    std::set<std::string> warned_;
    int nextFaceId_ = 1;
};

}  // namespace wb
