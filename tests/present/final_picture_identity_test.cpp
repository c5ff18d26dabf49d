// The final picture of a generated wide frame through every colour mode,
// filter and TV effect at every picture width, pinned by checksums taken
// before any change to how the scalers and TV effects compute it. The frame
// is made to reach every rule of the scalers: flat areas, one-pixel and
// two-pixel diagonals, single pixels, a checkerboard, noise of few colours
// (so neighbours are often equal) along all four borders and in the middle,
// and a patch of colours outside the palette with every byte value. Every
// instruction set the processor can run is held to the same pins.
#include "tests/present/final_picture_checksum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

std::vector<uint32_t> edge_picture(int width)
{
    const uint32_t* pal = current_palette;
    const uint32_t noise_colours[4] = {pal[0x0F], pal[0x2A], pal[0x12], pal[0x30]};
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    std::vector<uint32_t> p(static_cast<size_t>(width) * 240);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < width; x++) {
            uint32_t c = pal[((x / 16) * 5 + (y / 16) * 3) % 64];
            if ((x - y + 240) % 29 == 0) c = pal[0x30];
            if ((x + y) % 37 < 2) c = pal[0x16];
            if (x % 23 == 11 && y % 19 == 7) c = pal[(x + y) & 0x3F];
            if ((x / 8) % 7 == 3 && (y / 8) % 5 == 2) c = (x ^ y) & 1 ? pal[0x21] : pal[0x0F];
            const bool border = x < 6 || x >= width - 6 || y < 4 || y >= 236;
            const bool middle = x >= width / 2 - 48 && x < width / 2 && y >= 96 && y < 144;
            if (border || middle) {
                const uint32_t r = next();
                c = r % 8 == 7 ? pal[(r >> 3) & 0x3F] : noise_colours[r & 3];
            }
            if (x >= width / 2 && x < width / 2 + 64 && y >= 96 && y < 160)
                c = static_cast<uint32_t>(((x * 9 + y) & 0xFF) << 16 | ((y * 4 + x) & 0xFF) << 8 | ((x * y) & 0xFF));
            p[static_cast<size_t>(y) * width + x] = c;
        }
    return p;
}

const PinnedLook PINS[] = {
    {COLOURS_BRIGHT, FILTER_NONE, TV_OFF,
     {0x52e73470afeb88f5, 0x50c707099fa0d9fd, 0xebd52f111c444849, 0x3496e1ce299c9258}},
    {COLOURS_BRIGHT, FILTER_NONE, TV_SCANLINES,
     {0x52e73470afeb88f5, 0x50c707099fa0d9fd, 0xebd52f111c444849, 0x3496e1ce299c9258}},
    {COLOURS_BRIGHT, FILTER_NONE, TV_CRT,
     {0x81ac33dfe7852380, 0x7444b7370d48b859, 0x66227d9d13949fd6, 0x2a33e834ebcaad0c}},
    {COLOURS_BRIGHT, FILTER_SCALE2X, TV_OFF,
     {0xa8b8d5f497181fee, 0x969d515aa4196e8d, 0x10eeb69b1180fa11, 0xb45c4aecd78042ca}},
    {COLOURS_BRIGHT, FILTER_SCALE2X, TV_SCANLINES,
     {0x964b829a855e32f8, 0x380ad9ab7062a82a, 0x5f4e74898d6288c9, 0x89971ff343157209}},
    {COLOURS_BRIGHT, FILTER_SCALE2X, TV_CRT,
     {0x230e4da0cf8577ae, 0xc3dd16592d6f398f, 0x4cee62770ea66ebf, 0xb516fc77c7043525}},
    {COLOURS_BRIGHT, FILTER_SCALE3X, TV_OFF,
     {0xb10c818f63b8f6e2, 0x592fa0c9f330920a, 0x0114fca3784a1d3d, 0xd001d024cf94eeb4}},
    {COLOURS_BRIGHT, FILTER_SCALE3X, TV_SCANLINES,
     {0x0e134b96963ea58f, 0x32a377d348561a42, 0xb8ff9dc4c7d1f2fd, 0x1e89232a736ca9ad}},
    {COLOURS_BRIGHT, FILTER_SCALE3X, TV_CRT,
     {0x3a31edc86120e552, 0xd6b2e0d51402cfda, 0x78e392e294c0b23e, 0x6e56b44ddad905d9}},
    {COLOURS_BRIGHT, FILTER_SCALE4X, TV_OFF,
     {0x37ce971ed71355c4, 0xa30917b1e035dc97, 0x796313042a0b8e45, 0x1d659212f799528e}},
    {COLOURS_BRIGHT, FILTER_SCALE4X, TV_SCANLINES,
     {0xb0ca77ae9d4402af, 0xc95cd2ad8dc51a45, 0xd254d599eacfee94, 0x5523aa8f05bf1d26}},
    {COLOURS_BRIGHT, FILTER_SCALE4X, TV_CRT,
     {0xe6dd91377ea28c82, 0xa28e7bbe05ff69be, 0x8369f4a495408284, 0x9fd66bb24c5529ce}},
    {COLOURS_BRIGHT, FILTER_SCALE6X, TV_OFF,
     {0xbfac4e46899f33b8, 0x52a5ec7b16e4063a, 0x8a098caa21e4fa62, 0x7c9207b88ea0475b}},
    {COLOURS_BRIGHT, FILTER_SCALE6X, TV_SCANLINES,
     {0xc4091ed86e0c2785, 0xfc782aee1959776f, 0x0e98e3e0b9a4ed64, 0xad85922e3cd9cf0b}},
    {COLOURS_BRIGHT, FILTER_SCALE6X, TV_CRT,
     {0xc6aacaf7074bdaf7, 0xf05cb897daf7fdef, 0xc255135428c1a11e, 0x78b629c772b1bb19}},
    {COLOURS_WARM, FILTER_NONE, TV_OFF,
     {0x6bbeb30bf3a15568, 0xc01dcd76a7378732, 0x0dce8e473996a0ea, 0xa9f0ce2704dc8c5a}},
    {COLOURS_WARM, FILTER_NONE, TV_SCANLINES,
     {0x6bbeb30bf3a15568, 0xc01dcd76a7378732, 0x0dce8e473996a0ea, 0xa9f0ce2704dc8c5a}},
    {COLOURS_WARM, FILTER_NONE, TV_CRT,
     {0x3503738a2bb09967, 0x263b75ab24e7f007, 0x81913f7142d9e8ac, 0x29f9792f17c5ed3d}},
    {COLOURS_WARM, FILTER_SCALE2X, TV_OFF,
     {0x6900de54b27cf70d, 0x3453c645ed929451, 0xe1912e6b639133d2, 0x81aea410a8fbf4c2}},
    {COLOURS_WARM, FILTER_SCALE2X, TV_SCANLINES,
     {0x7c14378d0ce4c844, 0x59367f771fedc51f, 0x1dec4e4e3aa898c7, 0x47c771eb718e8ec1}},
    {COLOURS_WARM, FILTER_SCALE2X, TV_CRT,
     {0x75277372809e1216, 0x7f363ddc9b45fb7e, 0x6a85778dc56bcc70, 0x86092c82d8eb2d43}},
    {COLOURS_WARM, FILTER_SCALE3X, TV_OFF,
     {0xc1410b1c5178dc1e, 0xc2758cb61ca15187, 0xecb0ee85d56cf387, 0xf89e1840c05b5ad3}},
    {COLOURS_WARM, FILTER_SCALE3X, TV_SCANLINES,
     {0x20ddc4317722dfa6, 0x4db6b5da1a8a08db, 0x8af337912b7a086e, 0x00ce10a6391c4658}},
    {COLOURS_WARM, FILTER_SCALE3X, TV_CRT,
     {0x10f1d77d78a2b073, 0x4e935bcfb9f22033, 0xf4ad0ef6d7a7d94a, 0x8928ae43084e8365}},
    {COLOURS_WARM, FILTER_SCALE4X, TV_OFF,
     {0xcfbf2fe12a269d9d, 0xd4a4c41e18199bd9, 0x31525a5c3339dcb2, 0x8b4cc44d42f92432}},
    {COLOURS_WARM, FILTER_SCALE4X, TV_SCANLINES,
     {0xf749273b221fc841, 0x360d608de1944917, 0xd6789f4c33a901e1, 0x17e8f755a583f53a}},
    {COLOURS_WARM, FILTER_SCALE4X, TV_CRT,
     {0xd34c20ca28c85dec, 0x59d76afb4c9868c0, 0xb8f7904e239f78a8, 0xe4782c681f0e362f}},
    {COLOURS_WARM, FILTER_SCALE6X, TV_OFF,
     {0xabccb710da6a78e6, 0x8bf0135e6f9c0a6c, 0x3ee6c8a67a4d9357, 0x3346bdeaa212eed2}},
    {COLOURS_WARM, FILTER_SCALE6X, TV_SCANLINES,
     {0x03e7987c70daa612, 0xd4253afabbcdcd00, 0xbe202b4863e1801d, 0xfd449baf8b261597}},
    {COLOURS_WARM, FILTER_SCALE6X, TV_CRT,
     {0xe30e1d7cbbfd723e, 0x349e2e9f0c591a09, 0xc0548314c4a9fe2c, 0xd9582534eedd7594}},
    {COLOURS_SOFT, FILTER_NONE, TV_OFF,
     {0x20c224c9195b7e10, 0x509fd4c4669810f0, 0xe66b9a0c78390a71, 0x4de6ca4dc5c4d78f}},
    {COLOURS_SOFT, FILTER_NONE, TV_SCANLINES,
     {0x20c224c9195b7e10, 0x509fd4c4669810f0, 0xe66b9a0c78390a71, 0x4de6ca4dc5c4d78f}},
    {COLOURS_SOFT, FILTER_NONE, TV_CRT,
     {0x519960cad736c3b0, 0x36a37e740442c468, 0x31cf01337a8a7d9a, 0xef414c959bd81b81}},
    {COLOURS_SOFT, FILTER_SCALE2X, TV_OFF,
     {0x238c18d2eb2a2ff5, 0xd5168b290108bcaf, 0x5617ffb054bbeae7, 0x596b7a2ca190635f}},
    {COLOURS_SOFT, FILTER_SCALE2X, TV_SCANLINES,
     {0x3d7b857af5b279fc, 0x99786aecc4dd76c8, 0xdd49e8fef23e4086, 0x34b2e15c07ef29dd}},
    {COLOURS_SOFT, FILTER_SCALE2X, TV_CRT,
     {0x9655543d874b265d, 0x5b42ac0e87d43112, 0xad43fb3f61acfe07, 0xf69ff9c22ef964c1}},
    {COLOURS_SOFT, FILTER_SCALE3X, TV_OFF,
     {0x408d4ae92bd5e2a1, 0x23bb4a0b77f09d9c, 0xd4ca10f185fab4fa, 0x0a4879488bf1b431}},
    {COLOURS_SOFT, FILTER_SCALE3X, TV_SCANLINES,
     {0x7da94b1a86be235d, 0xd560fe41b4811342, 0x1b17ab71552a8a58, 0x1d45958eeccc828d}},
    {COLOURS_SOFT, FILTER_SCALE3X, TV_CRT,
     {0x02dce362c152f8d8, 0x763f77c9c08b50d5, 0x9860a0948d14e622, 0x4bd1e780ca0ba172}},
    {COLOURS_SOFT, FILTER_SCALE4X, TV_OFF,
     {0xa63e99b7ed80a5f3, 0x87edd468b306d891, 0x6504a32b12d1e231, 0x14874bc9eceab7b7}},
    {COLOURS_SOFT, FILTER_SCALE4X, TV_SCANLINES,
     {0xbce3367fa736c09f, 0xf966b59a6dafafc4, 0x05990cd652cd213f, 0x944a821f0aba2522}},
    {COLOURS_SOFT, FILTER_SCALE4X, TV_CRT,
     {0x3c81a98f54e2ce1c, 0xbc83d766240e0a23, 0xba237436a9493830, 0x67a38f1c621c56ba}},
    {COLOURS_SOFT, FILTER_SCALE6X, TV_OFF,
     {0x0729926943e77e79, 0xb420f7b40d979246, 0x10dd1e6d614c1a85, 0xfcacee062e3b7e35}},
    {COLOURS_SOFT, FILTER_SCALE6X, TV_SCANLINES,
     {0xfb5f5fa817a7d7a2, 0x2e9d28840cf28bee, 0xe232fab246c3b19b, 0x6cb73530c6514758}},
    {COLOURS_SOFT, FILTER_SCALE6X, TV_CRT,
     {0x633f7cbff762394b, 0xf700630b49437ed0, 0x3e2e9cd90fb74a9f, 0xe4b22aa2957188df}},
};

struct GeneratedFinalPicture : ::testing::TestWithParam<PinnedLook> {
    uint32_t palette_before[64];
    GeneratedFinalPicture() { std::memcpy(palette_before, current_palette, sizeof palette_before); }
    ~GeneratedFinalPicture() override { std::memcpy(current_palette, palette_before, sizeof palette_before); }
};

TEST_P(GeneratedFinalPicture, IsAsBefore)
{
    const PinnedLook& pin = GetParam();
    rebuild_palette(pin.colours);
    for_each_instruction_set([&](const char* set) {
        uint64_t got[4];
        for (int w = 0; w < 4; w++) {
            std::vector<uint32_t> frame = edge_picture(PICTURE_WIDTHS[w]);
            got[w] = final_picture_checksum(frame.data(), PICTURE_WIDTHS[w], pin.filter, pin.tv_effect);
        }
        EXPECT_TRUE(std::equal(got, got + 4, pin.want)) << set << " now " << pinned_look_row(pin, got);
    });
}

INSTANTIATE_TEST_SUITE_P(EveryLook, GeneratedFinalPicture, ::testing::ValuesIn(PINS),
                         [](const auto& info) { return look_name(info.param); });

} // namespace
