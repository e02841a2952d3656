// Every QR code the game draws is read back by a real reader (zbarimg, from zbar-tools), from
// the smallest version to the largest, at both levels.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include "tests/support/test_support.h"
#include "ui/qr_code.h"

namespace bf {
namespace {

// The code as a grey picture, four pixels a module, with the four modules of quiet zone.
void WritePgm(const QrCode& code, const std::filesystem::path& file) {
    constexpr int scale = 4, quiet = 4;
    const int side = (code.Size() + 2 * quiet) * scale;
    std::ofstream out(file, std::ios::binary);
    out << "P5\n" << side << " " << side << "\n255\n";
    for (int py = 0; py < side; ++py)
        for (int px = 0; px < side; ++px) {
            const int x = px / scale - quiet, y = py / scale - quiet;
            const bool dark = x >= 0 && y >= 0 && x < code.Size() && y < code.Size() && code.Dark(x, y);
            out.put(static_cast<char>(dark ? 0 : 255));
        }
}

TEST(QrCodeReader, EveryVersionReadsBackAsItsText) {
    ASSERT_EQ(std::system("command -v zbarimg >/dev/null"), 0) << "zbarimg is missing: scripts/deps.sh installs zbar-tools";
    test::TempDir dir;
    std::mt19937 random(27);
    const std::string signs = "0123456789ABCDEFGHJKMNPQRSTVWXYZ-abcdefghijklmnopqrstuvwxyz !?.,:;()";
    std::vector<std::string> texts = {"1", "0402-M081-0010-5J01-0C5W-G082-2R31-G2GT-0RE0-M100-0M0G-01G1-003G"};
    for (std::size_t length : {20, 45, 80, 150, 230, 400, 700, 1100, 1600, 2300})
        texts.push_back([&] {
            std::string t;
            for (std::size_t i = 0; i < length; ++i) t += signs[random() % signs.size()];
            return t;
        }());
    int file = 0;
    for (QrCode::Ecc ecc : {QrCode::Ecc::Medium, QrCode::Ecc::Low})
        for (const std::string& text : texts) {
            const auto code = QrCode::Encode(text, ecc);
            ASSERT_TRUE(code) << text.size();
            const auto picture = dir / ("qr" + std::to_string(++file) + ".pgm");
            WritePgm(*code, picture);
            EXPECT_EQ(test::ReadQrCode(picture), text)
                << "version " << code->Version() << ", mask " << code->Mask() << ", " << text.size() << " bytes";
        }
}

}  // namespace
}  // namespace bf
