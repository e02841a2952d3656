/*
 * Builds a complete PNG in memory, then hands it to an atomic file write. WritePngRgb checks the
 * buffer size, puts a filter byte before each row, wraps the rows in a zlib stream of stored
 * blocks and frames the parts with Chunk. A buffer of the wrong size is refused before the path is
 * touched.
 */
#include "screens/png_file.h"

#include <array>
#include <cstdint>

#include "platform/runtime/log.h"
#include "platform/storage/files.h"

namespace bf {
namespace {

// Returns the running CRC without the final inversion, which Chunk applies. The table is built on
// the first call and then reused.
uint32_t Crc(const unsigned char* data, size_t n, uint32_t crc = 0xffffffffu) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return crc;
}

void Put32(std::vector<unsigned char>& out, uint32_t v) {
    // Highest byte first, as PNG requires: 258 becomes 0, 0, 1, 2.
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

void Chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    // Taken after the length is written, because the CRC covers the type and the data but not the
    // length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc(out.data() + start, out.size() - start) ^ 0xffffffffu);
}

}  // namespace

bool WritePngRgb(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb) {
    // Widened before multiplying, so the product is not computed in int. A 2 x 2 picture needs 12
    // bytes.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3) {
        Log::Error("PNG {0}: {1} x {2} does not match {3} bytes", path, width, height, rgb.size());
        return false;
    }
    // Each row: filter byte 0, then the pixels.
    std::vector<unsigned char> raw;
    raw.reserve((static_cast<size_t>(width) * 3 + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb.begin() + static_cast<long>(y) * width * 3, rgb.begin() + static_cast<long>(y + 1) * width * 3);
    }
    std::vector<unsigned char> z = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    // Adler-32 over the rows with their filter bytes; b must add the a that was just updated.
    for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465, and the
    // last one carries the final flag.
    for (size_t pos = 0; pos < raw.size() || raw.empty(); pos += 65535) {
        const size_t len = std::min<size_t>(65535, raw.size() - pos);
        z.push_back(pos + len >= raw.size() ? 1 : 0);
        z.push_back(len & 0xff), z.push_back(len >> 8);
        // The length is repeated inverted, low byte first, as the stored block format demands.
        z.push_back(~len & 0xff), z.push_back((~len >> 8) & 0xff);
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + len));
        if (raw.empty()) break;
    }
    Put32(z, (b << 16) | a);

    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});

    // Written beside and renamed over: whatever was under the name (a pipe, too) is replaced,
    // never written into.
    static std::uint64_t generation = 0;
    // An empty string means success; otherwise it holds the reason that goes into the log.
    const std::string failure = WriteAtomically(path, std::string(png.begin(), png.end()), ++generation);
    if (!failure.empty()) {
        Log::Error("Cannot write the picture {0}: {1}", path, failure);
        return false;
    }
    return true;
}

}  // namespace bf
