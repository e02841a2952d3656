// A QR code of some bytes, made by the game itself (ISO/IEC 18004): byte mode, the smallest
// version from 1 to 40 that holds them, error correction level M (a code read off a screen
// has little damage to survive, and M keeps it small) or L, and the mask with the lowest
// penalty. `Dark(x, y)` is the module at column x, row y; the four modules of quiet zone round
// it are the drawer's.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace bf {

class QrCode {
public:
    enum class Ecc { Low, Medium };

    // Null when the bytes do not fit in version 40.
    static std::optional<QrCode> Encode(std::string_view bytes, Ecc ecc = Ecc::Medium);

    int Version() const { return m_Version; }
    int Size() const { return m_Size; }
    int Mask() const { return m_Mask; }
    bool Dark(int x, int y) const { return m_Modules[static_cast<std::size_t>(y * m_Size + x)]; }

    // The parts the standard fixes, open for their known answers: the `degree` error correction
    // codewords of a block, and the 15 format bits of a level and mask.
    static std::vector<std::uint8_t> ErrorCorrection(const std::vector<std::uint8_t>& data, int degree);
    static int FormatBits(Ecc ecc, int mask);

private:
    QrCode(int version, Ecc ecc);
    void DrawFunctionPatterns();
    void DrawFormat(int mask);
    void DrawCodewords(const std::vector<std::uint8_t>& codewords);
    void ApplyMask(int mask);
    long Penalty() const;
    void Set(int x, int y, bool dark, bool function);

    int m_Version;
    int m_Size;
    Ecc m_Ecc;
    int m_Mask = 0;
    std::vector<bool> m_Modules, m_Function;
};

}  // namespace bf
