// The QR code's parts the standard fixes, against its known answers; the whole code is read
// back by a real reader in qr_code_native_test.cpp.
#include "ui/qr_code.h"

#include <gtest/gtest.h>

#include <string>

namespace bf {
namespace {

// The standard's worked example (version 1-M, "01234567" in numeric mode): its 16 data
// codewords and their 10 error correction codewords.
TEST(QrCode, ErrorCorrectionMatchesTheStandardsExample) {
    const std::vector<std::uint8_t> data = {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11,
                                            0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11};
    const std::vector<std::uint8_t> expected = {0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55};
    EXPECT_EQ(QrCode::ErrorCorrection(data, 10), expected);
}

// The format bits of the standard's table (level bits, mask, BCH code, masked with 101010000010010).
TEST(QrCode, FormatBitsMatchTheStandardsTable) {
    EXPECT_EQ(QrCode::FormatBits(QrCode::Ecc::Medium, 0), 0b101010000010010);
    EXPECT_EQ(QrCode::FormatBits(QrCode::Ecc::Medium, 5), 0b100000011001110);
    EXPECT_EQ(QrCode::FormatBits(QrCode::Ecc::Low, 0), 0b111011111000100);
    EXPECT_EQ(QrCode::FormatBits(QrCode::Ecc::Low, 7), 0b110100101110110);
}

TEST(QrCode, TheVersionIsTheSmallestThatHoldsTheBytes) {
    struct Case {
        std::size_t bytes;
        QrCode::Ecc ecc;
        int version;
    } cases[] = {
        {14, QrCode::Ecc::Medium, 1},    {15, QrCode::Ecc::Medium, 2},  {17, QrCode::Ecc::Low, 1},
        {18, QrCode::Ecc::Low, 2},       {180, QrCode::Ecc::Medium, 9}, {181, QrCode::Ecc::Medium, 10},
        {2331, QrCode::Ecc::Medium, 40}, {2953, QrCode::Ecc::Low, 40},
    };
    for (const auto& c : cases) {
        const auto code = QrCode::Encode(std::string(c.bytes, 'A'), c.ecc);
        ASSERT_TRUE(code) << c.bytes;
        EXPECT_EQ(code->Version(), c.version) << c.bytes;
        EXPECT_EQ(code->Size(), c.version * 4 + 17);
    }
    EXPECT_FALSE(QrCode::Encode(std::string(2332, 'A')));
    EXPECT_FALSE(QrCode::Encode(std::string(2954, 'A'), QrCode::Ecc::Low));
}

// The fixed patterns a reader looks for: the three finders with their separators, the timing
// lines, the dark module.
TEST(QrCode, TheFindersTimingAndDarkModuleAreWhereTheStandardPutsThem) {
    const auto code = QrCode::Encode("BRIGHTFOLD-0123-4567");
    ASSERT_TRUE(code);
    const int n = code->Size();
    for (auto [cx, cy] : {std::pair{3, 3}, std::pair{n - 4, 3}, std::pair{3, n - 4}}) {
        EXPECT_TRUE(code->Dark(cx, cy));
        EXPECT_FALSE(code->Dark(cx + 2, cy));
        EXPECT_TRUE(code->Dark(cx + 3, cy));
    }
    EXPECT_FALSE(code->Dark(7, 7));  // separator
    for (int i = 8; i < n - 8; ++i) {
        EXPECT_EQ(code->Dark(i, 6), i % 2 == 0) << i;
        EXPECT_EQ(code->Dark(6, i), i % 2 == 0) << i;
    }
    EXPECT_TRUE(code->Dark(8, n - 8));
}

}  // namespace
}  // namespace bf
