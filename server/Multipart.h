#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One part of a multipart/form-data body; the views point into the body.
struct TMultipartPart {
    std::string Name;
    std::string FileName;
    bool HasFileName = false;
    std::string_view Data;
};

// Reads a multipart/form-data upload. The boundary parameter may follow a
// ";" or a "," (the upload of older clients writes a comma). Everything is
// checked against the body's real size: a part that runs past the end, a
// missing closing delimiter or an oversized header block is an error.
class TMultipart {
  public:
    static constexpr size_t PartLimit = 32;
    static constexpr size_t HeaderBlockLimit = 8 * 1024;
    static constexpr size_t BoundaryLimit = 70;

    // The boundary from a content type; false when the type is not
    // multipart/form-data or names no usable boundary.
    [[nodiscard]] static bool Boundary(std::string_view contentType, std::string& boundary);
    // Splits the body into its parts; false with the reason when malformed.
    // The body must outlive the parts.
    [[nodiscard]] bool Parse(std::string_view contentType, std::string_view body,
                             std::string& error);

    const std::vector<TMultipartPart>& Parts() const { return FParts; }

  private:
    bool ParseHeaders(std::string_view block, TMultipartPart& part, std::string& error);

    std::vector<TMultipartPart> FParts;
};
