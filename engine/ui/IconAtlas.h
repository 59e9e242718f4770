// Interface icons: one atlas texture (assets/ui/icons/atlas.png, drawn by tools/icongen) and its index
// (atlas.json: icon name -> pixel rectangle). Icons are white on transparent; an Image tints them.
#pragma once

#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wb {

class Image;
class Texture2D;

/// A rectangle of the atlas image in pixels, origin at the image's top left, y down.
struct IconRect {
    int x = 0, y = 0, width = 0, height = 0;
};

/// An icon ready to draw: the atlas and the part of it to show.
struct Icon {
    std::shared_ptr<Texture2D> texture;  ///< the atlas; null for an empty (missing) icon
    glm::vec4 uvRect{0, 0, 0, 0};        ///< (u0, v0, u1, v1) as Image::uvRect takes them (v up)
    /// True for the empty icon a missing name gives.
    bool empty() const { return !texture; }
};

/// The parsed atlas index: names, pixel rectangles and the atlas size.
class IconIndex {
  public:
    /// Reads the index JSON; false (with a reason in error) when it is broken or a rectangle leaves the
    /// atlas.
    bool parse(const std::string& json, std::string* error = nullptr);
    /// The rectangle of a name, or null when the index has no such icon.
    const IconRect* find(std::string_view name) const;
    /// Every icon name, sorted.
    std::vector<std::string> names() const;
    /// The atlas image size, pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    /// The texture coordinates of a rectangle (v up, matching the bottom-row-first texture upload).
    glm::vec4 uvRect(const IconRect& r) const;

  private:
    std::map<std::string, IconRect, std::less<>> icons_;
    int width_ = 0, height_ = 0;
};

/// The process-wide icon atlas, loaded on first use.
class IconAtlas {
  public:
    /// Resource path of the index (under assets/, ".json" added).
    static constexpr const char* kIndexPath = "ui/icons/atlas";
    /// Asset path of the atlas image.
    static constexpr const char* kImagePath = "ui/icons/atlas.png";

    /// The icon of a name ("weapon.laser"); a missing name (or a missing atlas) logs an error once per
    /// name and gives the empty icon. Needs a graphics context for the first call in each context.
    static Icon get(std::string_view name);
    /// Shows an icon in an image (sprite and uvRect); for a missing name it disables the image, so no
    /// untextured square shows, and returns false.
    static bool apply(Image& image, std::string_view name);
    /// The index (parsed on first use; empty when the file is missing or broken).
    static const IconIndex& index();
    /// Forgets the loaded index, texture and logged names (tests).
    static void reset();
};

}  // namespace wb
