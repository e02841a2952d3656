// A small PNG writer for 24-bit RGB pictures (stored, uncompressed deflate blocks: the share
// picture is written once and read by the share sheet, so size matters little).
#pragma once

#include <string>
#include <vector>

namespace bf {

// `rgb` holds width * height * 3 bytes, rows top to bottom. False with an error line when the
// file cannot be written.
bool WritePngRgb(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb);

}  // namespace bf
