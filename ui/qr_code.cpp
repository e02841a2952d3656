/*
 * Turns a byte string into a QR code symbol in byte mode. Encode picks the smallest version that
 * holds the data, builds and pads the bit stream, adds error correction block by block, and then
 * draws the symbol and tries the eight masks on it. Drawing works on two grids of equal size, one
 * for dark modules and one marking those that belong to function patterns. The patterns must be
 * drawn before the codewords, because placing data and masking both use the marks to tell which
 * modules to leave alone.
 */
#include "ui/qr_code.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace bf {
namespace {

constexpr int kMinVersion = 1, kMaxVersion = 40;

// Per version (index 1 … 40; 0 unused), from the standard's table of blocks: the error
// correction codewords of each block and the number of blocks, for levels L and M.
constexpr std::array<std::array<int, 41>, 2> kEccPerBlock = {{
    {0,  7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0,  10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
}};
constexpr std::array<std::array<int, 41>, 2> kBlocks = {{
    {0, 1, 1, 1,  1,  1,  2,  2,  2,  2,  4,  4,  4,  4,  4,  6,  6,  6,  6,  7, 8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {0,  1,  1,  1,  2,  2,  4,  4,  4,  5,  5,  5,  8,  9,  9,  10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
}};

// The row of the two tables above; anything other than Low reads the M row.
int Level(QrCode::Ecc ecc) { return ecc == QrCode::Ecc::Low ? 0 : 1; }

// Modules left for data and error correction once the function patterns are drawn.
int RawDataModules(int version) {
    // Version 1 gives 208 modules, or 26 codewords. Version 7 gives 1744 - 140 - 36 = 1568, or 196
    // codewords.
    int modules = (16 * version + 128) * version + 64;
    if (version >= 2) {
        const int aligns = version / 7 + 2;
        modules -= (25 * aligns - 10) * aligns - 55;
        if (version >= 7) modules -= 36;  // the two version blocks
    }
    return modules;
}

int DataCodewords(int version, QrCode::Ecc ecc) {
    // Version 1 holds 26 - 7 = 19 data codewords at L and 26 - 10 = 16 at M. The division drops
    // the few modules that don't make up a whole codeword.
    const int level = Level(ecc);
    return RawDataModules(version) / 8 - kEccPerBlock[level][version] * kBlocks[level][version];
}

// The byte mode's character count: 8 bits up to version 9, 16 after.
int CountBits(int version) { return version <= 9 ? 8 : 16; }

// The centres of the alignment patterns along either axis.
std::vector<int> AlignmentCentres(int version) {
    if (version == 1) return {};
    const int aligns = version / 7 + 2;
    const int size = version * 4 + 17;
    // The centres are filled from the far edge back at an even step, and the gap after 6 takes up
    // the difference. Version 7 has step 16 and the centres 6, 22, 38. For version 32 the formula
    // would give 28 where the standard has 26.
    const int step = version == 32 ? 26 : (version * 4 + aligns * 2 + 1) / (aligns * 2 - 2) * 2;
    std::vector<int> centres(static_cast<std::size_t>(aligns));
    centres[0] = 6;
    for (int i = aligns - 1, at = size - 7; i >= 1; --i, at -= step) centres[static_cast<std::size_t>(i)] = at;
    return centres;
}

// GF(2^8) with the standard's polynomial x^8 + x^4 + x^3 + x^2 + 1.
std::uint8_t Multiply(std::uint8_t a, std::uint8_t b) {
    // Goes through b from its highest bit, doubling the product each time. When doubling carries
    // into bit 8, the XOR with 0x11D brings it back to a byte: 0x80 times 2 is 0x100, which
    // becomes 0x1D.
    int product = 0;
    for (int bit = 7; bit >= 0; --bit) {
        product = (product << 1) ^ ((product >> 7) * 0x11D);
        product ^= ((b >> bit) & 1) * a;
    }
    return static_cast<std::uint8_t>(product);
}

// The generator polynomial of `degree` (roots 2^0 … 2^(degree-1)), its leading 1 left out,
// highest power first.
std::vector<std::uint8_t> Generator(int degree) {
    // Starts as the polynomial 1 and is multiplied by (x - root) in each pass; in this field
    // subtracting is XOR. Degree 2 goes from 0, 1 to 1, 1 and then to 3, 2, which is x² + 3x + 2.
    // The degree must be at least 1.
    std::vector<std::uint8_t> poly(static_cast<std::size_t>(degree), 0);
    poly.back() = 1;
    std::uint8_t root = 1;
    for (int i = 0; i < degree; ++i) {
        for (std::size_t j = 0; j < poly.size(); ++j) {
            poly[j] = Multiply(poly[j], root);
            // poly[j + 1] still has its value from before this pass, so j has to run upward.
            if (j + 1 < poly.size()) poly[j] ^= poly[j + 1];
        }
        root = Multiply(root, 0x02);
    }
    return poly;
}

bool Bit(long value, int i) { return ((value >> i) & 1) != 0; }

}  // namespace

// Polynomial long division: the result is the remainder of the data, followed by `degree` zero
// bytes, divided by the generator.
std::vector<std::uint8_t> QrCode::ErrorCorrection(const std::vector<std::uint8_t>& data, int degree) {
    const std::vector<std::uint8_t> generator = Generator(degree);
    std::vector<std::uint8_t> remainder(static_cast<std::size_t>(degree), 0);
    for (std::uint8_t b : data) {
        // The generator's missing leading 1 would cancel this byte exactly, so the front is simply
        // dropped and the rest reduced.
        const std::uint8_t factor = b ^ remainder.front();
        remainder.erase(remainder.begin());
        remainder.push_back(0);
        for (std::size_t i = 0; i < remainder.size(); ++i) remainder[i] ^= Multiply(generator[i], factor);
    }
    return remainder;
}

int QrCode::FormatBits(Ecc ecc, int mask) {
    const int levelBits = ecc == Ecc::Low ? 1 : 0;  // L is 01, M is 00
    const int data = levelBits << 3 | mask;
    int remainder = data;
    // Appends a 10-bit check value to the five data bits. For L with mask 0 the data is 8, the
    // remainder 0x3D6 and the result 0x77C4. The last XOR matters for M with mask 0, whose bits
    // would otherwise be all zero.
    for (int i = 0; i < 10; ++i) remainder = (remainder << 1) ^ ((remainder >> 9) * 0x537);
    return (data << 10 | remainder) ^ 0x5412;
}

// Members are initialised in the order of their declaration, so m_Size must be declared before
// m_Modules, and m_Modules before m_Function.
QrCode::QrCode(int version, Ecc ecc)
    : m_Version(version),
      m_Size(version * 4 + 17),
      m_Ecc(ecc),
      m_Modules(static_cast<std::size_t>(m_Size * m_Size), false),
      m_Function(m_Modules.size(), false) {}

// Modules are stored row by row. A function mark is set here but not taken back, and the
// coordinates aren't checked, so callers must stay inside the symbol.
void QrCode::Set(int x, int y, bool dark, bool function) {
    const auto at = static_cast<std::size_t>(y * m_Size + x);
    m_Modules[at] = dark;
    if (function) m_Function[at] = true;
}

std::optional<QrCode> QrCode::Encode(std::string_view bytes, Ecc ecc) {
    // At L, 17 bytes need 4 + 8 + 136 = 148 bits and fit the 152 of version 1; 18 bytes need 156
    // and move to version 2. The count's width is asked for again at each step because it grows at
    // version 10. Empty input gives version 1.
    int version = kMinVersion;
    const long dataBits = 8L * static_cast<long>(bytes.size());
    while (version <= kMaxVersion && 4 + CountBits(version) + dataBits > 8L * DataCodewords(version, ecc)) ++version;
    if (version > kMaxVersion || (CountBits(version) == 8 ? bytes.size() > 0xFF : bytes.size() > 0xFFFF)) return std::nullopt;

    // The bit stream: mode, count, the bytes, the terminator, then whole bytes of padding.
    const int capacity = DataCodewords(version, ecc);
    std::vector<bool> bits;
    auto put = [&](long value, int count) {
        for (int i = count - 1; i >= 0; --i) bits.push_back(Bit(value, i));
    };
    put(0b0100, 4);
    put(static_cast<long>(bytes.size()), CountBits(version));
    for (char c : bytes) put(static_cast<unsigned char>(c), 8);
    // Mode and count take 12 or 20 bits, so the stream ends half way through a byte and the four
    // terminator bits complete it.
    put(0, std::min(4, 8 * capacity - static_cast<int>(bits.size())));
    put(0, (8 - static_cast<int>(bits.size() % 8)) % 8);
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < bits.size(); i += 8) {
        int b = 0;
        for (std::size_t k = 0; k < 8; ++k) b = b << 1 | bits[i + k];
        data.push_back(static_cast<std::uint8_t>(b));
    }
    // The XOR switches the padding between 0xEC and 0x11.
    for (std::uint8_t pad = 0xEC; static_cast<int>(data.size()) < capacity; pad ^= 0xEC ^ 0x11) data.push_back(pad);

    // Blocks, each with its error correction, interleaved: the short blocks come first.
    const int level = Level(ecc);
    // Version 8 at M has 242 codewords in 4 blocks with 22 for correction: 242 % 4 = 2 leaves 2
    // short blocks of 38 data codewords and 2 long ones of 39.
    const int blocks = kBlocks[level][version], eccLength = kEccPerBlock[level][version];
    const int rawCodewords = RawDataModules(version) / 8;
    const int shortBlocks = blocks - rawCodewords % blocks;
    const int shortLength = rawCodewords / blocks;  // data and error correction of a short block
    std::vector<std::vector<std::uint8_t>> split;
    for (int i = 0, at = 0; i < blocks; ++i) {
        const int length = shortLength - eccLength + (i < shortBlocks ? 0 : 1);
        std::vector<std::uint8_t> block(data.begin() + at, data.begin() + at + length);
        at += length;
        const std::vector<std::uint8_t> correction = ErrorCorrection(block, eccLength);
        if (i < shortBlocks) block.push_back(0);  // a gap, skipped below, so all are one length
        block.insert(block.end(), correction.begin(), correction.end());
        split.push_back(std::move(block));
    }
    // Takes the first codeword of each block, then the second, and so on, so that a damaged patch
    // is spread over several blocks. In the version 8 example the gap is index 38, passed over for
    // blocks 0 and 1.
    std::vector<std::uint8_t> codewords;
    for (std::size_t i = 0; i < split[0].size(); ++i)
        for (int j = 0; j < blocks; ++j)
            if (i != static_cast<std::size_t>(shortLength - eccLength) || j >= shortBlocks)
                codewords.push_back(split[static_cast<std::size_t>(j)][i]);

    QrCode code(version, ecc);
    code.DrawFunctionPatterns();
    code.DrawCodewords(codewords);
    // The mask that leaves the fewest patterns a reader could mistake.
    long best = -1;
    // The format bits are redrawn for each trial because they count towards the penalty too. On a
    // tie the lower mask stays.
    for (int mask = 0; mask < 8; ++mask) {
        code.ApplyMask(mask);
        code.DrawFormat(mask);
        const long penalty = code.Penalty();
        if (best < 0 || penalty < best) {
            best = penalty;
            code.m_Mask = mask;
        }
        code.ApplyMask(mask);  // undone: a mask is its own inverse
    }
    code.ApplyMask(code.m_Mask);
    // The format modules still hold the bits of mask 7 from the last trial.
    code.DrawFormat(code.m_Mask);
    return code;
}

void QrCode::DrawFunctionPatterns() {
    // Drawn first, since the finders and their light borders overwrite the ends of these lines.
    for (int i = 0; i < m_Size; ++i) {  // timing
        Set(6, i, i % 2 == 0, true);
        Set(i, 6, i % 2 == 0, true);
    }
    auto finder = [&](int cx, int cy) {
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                const int x = cx + dx, y = cy + dy;
                if (x < 0 || y < 0 || x >= m_Size || y >= m_Size) continue;
                // The distance from the centre decides the colour: 0 and 1 form the dark core, 2
                // is light, 3 the dark frame and 4 the light separator, part of which falls
                // outside the symbol and is skipped.
                const int ring = std::max(std::abs(dx), std::abs(dy));
                Set(x, y, ring != 2 && ring != 4, true);
            }
    };
    finder(3, 3);
    finder(m_Size - 4, 3);
    finder(3, m_Size - 4);
    const std::vector<int> centres = AlignmentCentres(m_Version);
    const std::size_t last = centres.empty() ? 0 : centres.size() - 1;
    for (std::size_t i = 0; i < centres.size(); ++i)
        for (std::size_t j = 0; j < centres.size(); ++j) {
            if ((i == 0 && j == 0) || (i == 0 && j == last) || (i == last && j == 0)) continue;  // the finders' corners
            // A dark centre, a light ring and a dark border, 5 × 5 in total.
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    Set(centres[i] + dx, centres[j] + dy, std::max(std::abs(dx), std::abs(dy)) != 1, true);
        }
    DrawFormat(0);  // reserves its modules; the chosen mask's bits come last
    if (m_Version >= 7) {
        // Six version bits followed by a 12-bit check value, worked out as in FormatBits; version
        // 7 gives 0x7C94. The 18 bits go into a 3 × 6 block beside the top-right finder and,
        // mirrored, above the bottom-left one.
        long remainder = m_Version;
        for (int i = 0; i < 12; ++i) remainder = (remainder << 1) ^ ((remainder >> 11) * 0x1F25);
        const long bits = static_cast<long>(m_Version) << 12 | remainder;
        for (int i = 0; i < 18; ++i) {
            const int a = m_Size - 11 + i % 3, b = i / 3;
            Set(a, b, Bit(bits, i), true);
            Set(b, a, Bit(bits, i), true);
        }
    }
}

void QrCode::DrawFormat(int mask) {
    const int bits = FormatBits(m_Ecc, mask);
    // Round the top-left finder.
    for (int i = 0; i <= 5; ++i) Set(8, i, Bit(bits, i), true);
    // Bits 6 to 8 go round the corner and step over row 6 and column 6, which belong to the timing
    // lines.
    Set(8, 7, Bit(bits, 6), true);
    Set(8, 8, Bit(bits, 7), true);
    Set(7, 8, Bit(bits, 8), true);
    for (int i = 9; i < 15; ++i) Set(14 - i, 8, Bit(bits, i), true);
    // Split between the other two.
    for (int i = 0; i < 8; ++i) Set(m_Size - 1 - i, 8, Bit(bits, i), true);
    for (int i = 8; i < 15; ++i) Set(8, m_Size - 15 + i, Bit(bits, i), true);
    Set(8, m_Size - 8, true, true);  // the module that is always dark
}

void QrCode::DrawCodewords(const std::vector<std::uint8_t>& codewords) {
    // Two columns at a time from the right, up then down, skipping the vertical timing column.
    std::size_t i = 0;
    // Modules left over after the last bit stay light until masking; version 2 has 359 places for
    // 352 bits.
    const std::size_t total = codewords.size() * 8;
    for (int right = m_Size - 1; right >= 1; right -= 2) {
        // From here on the pairs are columns 5 and 4, 3 and 2, 1 and 0.
        if (right == 6) right = 5;
        // m_Size - 1 is a multiple of 4, so the first pair runs upward and the direction
        // alternates from there, also across the skipped column.
        const bool upward = ((right + 1) & 2) == 0;
        for (int step = 0; step < m_Size; ++step) {
            const int y = upward ? m_Size - 1 - step : step;
            for (int j = 0; j < 2; ++j) {
                const int x = right - j;
                if (m_Function[static_cast<std::size_t>(y * m_Size + x)] || i >= total) continue;
                // Highest bit first: bit 10 of the stream is bit 5 of codeword 1.
                Set(x, y, Bit(codewords[i >> 3], 7 - static_cast<int>(i & 7)), false);
                ++i;
            }
        }
    }
}

void QrCode::ApplyMask(int mask) {
    for (int y = 0; y < m_Size; ++y)
        for (int x = 0; x < m_Size; ++x) {
            bool flip = false;
            switch (mask) {
                case 0: flip = (x + y) % 2 == 0; break;
                case 1: flip = y % 2 == 0; break;
                case 2: flip = x % 3 == 0; break;
                case 3: flip = (x + y) % 3 == 0; break;
                case 4: flip = (x / 3 + y / 2) % 2 == 0; break;
                // The sum is taken before the comparison: x = 2, y = 1 gives 0 + 2, which doesn't
                // flip here but does under mask 6.
                case 5: flip = x * y % 2 + x * y % 3 == 0; break;
                case 6: flip = (x * y % 2 + x * y % 3) % 2 == 0; break;
                case 7: flip = ((x + y) % 2 + x * y % 3) % 2 == 0; break;
            }
            const auto at = static_cast<std::size_t>(y * m_Size + x);
            // Function modules keep their colour, as a reader has to find them before it knows the
            // mask.
            if (flip && !m_Function[at]) m_Modules[at] = !m_Modules[at];
        }
}

long QrCode::Penalty() const {
    long penalty = 0;
    auto line = [&](bool rows) {
        for (int a = 0; a < m_Size; ++a) {
            int run = 0;
            bool colour = false;
            unsigned window = 0;  // the last 11 modules, newest in bit 0
            for (int b = 0; b < m_Size; ++b) {
                const bool dark = rows ? Dark(b, a) : Dark(a, b);
                // Runs of five or more of one colour.
                if (b > 0 && dark == colour) {
                    // A run of 5 costs 3 and each further module 1, so a run of 7 costs 5.
                    if (++run == 5) penalty += 3;
                    else if (run > 5) ++penalty;
                } else {
                    colour = dark;
                    run = 1;
                }
                // A finder's 1:1:3:1:1 with four light modules on one side.
                window = ((window << 1) | dark) & 0x7FF;
                // Before b reaches 10 the window still holds zeros from its start, which would
                // pass for light modules.
                if (b >= 10 && (window == 0b10111010000 || window == 0b00001011101)) penalty += 40;
            }
        }
    };
    line(true);
    line(false);
    // Blocks of 2 × 2 of one colour.
    for (int y = 0; y + 1 < m_Size; ++y)
        for (int x = 0; x + 1 < m_Size; ++x) {
            const bool c = Dark(x, y);
            // Overlapping squares count separately: a 3 × 3 area of one colour costs 12.
            if (c == Dark(x + 1, y) && c == Dark(x, y + 1) && c == Dark(x + 1, y + 1)) penalty += 3;
        }
    // Dark modules far from half.
    long dark = 0;
    for (bool m : m_Modules) dark += m;
    const long total = static_cast<long>(m_Modules.size());
    // Counts the whole steps of 5 percent away from half. With 265 dark of 441 the difference is
    // 890, which rounds up to 3 and leaves k = 2, a penalty of 20. An even split would give -1,
    // hence the max with 0.
    const long k = (std::abs(dark * 20 - total * 10) + total - 1) / total - 1;
    return penalty + std::max(0L, k) * 10;
}

}  // namespace bf
