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

// Builds the test frame from the palette in use, so rebuild_palette must come first. Later rules
// paint over earlier ones, and the noise depends on the order in which pixels are visited.
// Changing a rule, the order or the seed therefore changes the input behind the pins.
std::vector<uint32_t> edge_picture(int width)
{
    const uint32_t* pal = current_palette;
    const uint32_t noise_colours[4] = {pal[0x0F], pal[0x2A], pal[0x12], pal[0x30]};
    // A fixed seed, local to the call, gives the same noise for a given width on every call, so
    // all instruction sets get identical input.
    uint32_t seed = 12345;
    const auto next = [&seed] {
        // The multiplication wraps modulo 2^32 by design. The low bits of such a generator repeat
        // after short periods, so only the upper 16 are used. The first value is 54236.
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    std::vector<uint32_t> p(static_cast<size_t>(width) * 240);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < width; x++) {
            // Flat blocks of 16 by 16 pixels, five palette entries apart across and three down.
            // Pixel (40, 20) is in block (2, 1) and takes entry 2 * 5 + 1 * 3 = 13.
            uint32_t c = pal[((x / 16) * 5 + (y / 16) * 3) % 64];
            // One-pixel lines falling to the right, such as (21, 0), (22, 1). Adding 240 keeps the
            // dividend positive down to x = 0, y = 239.
            if ((x - y + 240) % 29 == 0) c = pal[0x30];
            // Two-pixel lines falling to the left: (37, 0) and (38, 0), then (36, 1) and (37, 1).
            if ((x + y) % 37 < 2) c = pal[0x16];
            // Lone pixels on a 23 by 19 grid, the first at (11, 7) with entry 18.
            if (x % 23 == 11 && y % 19 == 7) c = pal[(x + y) & 0x3F];
            // Checkerboards of 8 by 8 pixels, the first at (24, 16). The lowest bit of x ^ y flips
            // with each step across or down, so direct neighbours always differ.
            if ((x / 8) % 7 == 3 && (y / 8) % 5 == 2) c = (x ^ y) & 1 ? pal[0x21] : pal[0x0F];
            // The noise reaches six columns in from the sides and four rows in from the top and
            // bottom, so pixels at the edge and those just inside it both get irregular
            // neighbours.
            const bool border = x < 6 || x >= width - 6 || y < 4 || y >= 236;
            const bool middle = x >= width / 2 - 48 && x < width / 2 && y >= 96 && y < 144;
            if (border || middle) {
                const uint32_t r = next();
                // One value in eight picks from the whole palette, using bits above the three just
                // tested. The rest pick one of the four noise colours: 54236 % 8 is 4 and 54236 &
                // 3 is 0, so pixel (0, 0) gets entry 0x0F.
                c = r % 8 == 7 ? pal[(r >> 3) & 0x3F] : noise_colours[r & 3];
            }
            // This patch starts where the middle noise ends, at half the width, so the two share
            // an edge. At width 256 its first pixel (128, 96) has red 1248 & 0xFF = 0xE0 and no
            // green or blue, giving 0xE00000.
            if (x >= width / 2 && x < width / 2 + 64 && y >= 96 && y < 160)
                c = static_cast<uint32_t>(((x * 9 + y) & 0xFF) << 16 | ((y * 4 + x) & 0xFF) << 8 | ((x * y) & 0xFF));
            p[static_cast<size_t>(y) * width + x] = c;
        }
    return p;
}

// One row for each of the 3 colour modes, 5 filters and 3 TV effects, 45 in all. The sums depend
// on edge_picture and the palettes as well as on the scalers and effects, so a change to either of
// those moves them too.
const PinnedLook PINS[] = {
    {COLOURS_BRIGHT, FILTER_NONE, TV_OFF,
     {0x52e73470afeb88f5, 0x50c707099fa0d9fd, 0xebd52f111c444849, 0x3496e1ce299c9258}},
    {COLOURS_BRIGHT, FILTER_NONE, TV_SCANLINES,
     {0x81c29835797356e8, 0xcfce9ed88c7b53d8, 0x1b38116e8298b349, 0x1a17e36a18cff42b}},
    {COLOURS_BRIGHT, FILTER_NONE, TV_CRT,
     {0x023694f1a83934f3, 0x666bd53d9311e056, 0x966ed5faeb08cc57, 0xc0de1d46d9b9a7c8}},
    {COLOURS_BRIGHT, FILTER_SCALE2X, TV_OFF,
     {0xa8b8d5f497181fee, 0x969d515aa4196e8d, 0x10eeb69b1180fa11, 0xb45c4aecd78042ca}},
    {COLOURS_BRIGHT, FILTER_SCALE2X, TV_SCANLINES,
     {0xe967bf509d800c14, 0x5eb40c8d4da3bb0d, 0x579b169a8bc3728c, 0x90264996e3d1d82f}},
    {COLOURS_BRIGHT, FILTER_SCALE2X, TV_CRT,
     {0xcda3d253413ba836, 0xef8f2f4a17538643, 0xbacf8668d1934c61, 0x6cd40ab737b0f928}},
    {COLOURS_BRIGHT, FILTER_SCALE3X, TV_OFF,
     {0xb10c818f63b8f6e2, 0x592fa0c9f330920a, 0x0114fca3784a1d3d, 0xd001d024cf94eeb4}},
    {COLOURS_BRIGHT, FILTER_SCALE3X, TV_SCANLINES,
     {0x0e134b96963ea58f, 0x32a377d348561a42, 0xb8ff9dc4c7d1f2fd, 0x1e89232a736ca9ad}},
    {COLOURS_BRIGHT, FILTER_SCALE3X, TV_CRT,
     {0x9afb1a86935476ec, 0x017af52431bfae76, 0x92e50628cf5100f1, 0x95e3c22b85cd4a92}},
    {COLOURS_BRIGHT, FILTER_SCALE4X, TV_OFF,
     {0x37ce971ed71355c4, 0xa30917b1e035dc97, 0x796313042a0b8e45, 0x1d659212f799528e}},
    {COLOURS_BRIGHT, FILTER_SCALE4X, TV_SCANLINES,
     {0x4da47f307d3889b5, 0x8066d6dce4f1b037, 0x00922dba1b6d7873, 0x68bb20d71e50116b}},
    {COLOURS_BRIGHT, FILTER_SCALE4X, TV_CRT,
     {0xf54bb72cde733111, 0xdaf337042400b2da, 0xb781dd375f95ca13, 0xce4bad8619dec572}},
    {COLOURS_BRIGHT, FILTER_SCALE6X, TV_OFF,
     {0xbfac4e46899f33b8, 0x52a5ec7b16e4063a, 0x8a098caa21e4fa62, 0x7c9207b88ea0475b}},
    {COLOURS_BRIGHT, FILTER_SCALE6X, TV_SCANLINES,
     {0x6a10e32d3044079f, 0xf58313c87de99976, 0xee53f2b0ca15027b, 0x913ac63c851f82f9}},
    {COLOURS_BRIGHT, FILTER_SCALE6X, TV_CRT,
     {0x423eb1d513b7a05d, 0x816d1aed6bf62717, 0x905995a31ff9033b, 0x37aa345edde3cd77}},
    {COLOURS_WARM, FILTER_NONE, TV_OFF,
     {0x6bbeb30bf3a15568, 0xc01dcd76a7378732, 0x0dce8e473996a0ea, 0xa9f0ce2704dc8c5a}},
    {COLOURS_WARM, FILTER_NONE, TV_SCANLINES,
     {0xf0a3fa6ad82028cc, 0x91f00dfedb22ac1c, 0xa267439ac21d0a0a, 0x4202c20bb9b59ca7}},
    {COLOURS_WARM, FILTER_NONE, TV_CRT,
     {0x49203f5045798107, 0x0d0555c4e1565ab4, 0xcb6e98eea42de9b4, 0x37cec60e2547eaf6}},
    {COLOURS_WARM, FILTER_SCALE2X, TV_OFF,
     {0x6900de54b27cf70d, 0x3453c645ed929451, 0xe1912e6b639133d2, 0x81aea410a8fbf4c2}},
    {COLOURS_WARM, FILTER_SCALE2X, TV_SCANLINES,
     {0x982b25bc290c8aa5, 0x4743d1873e615787, 0x1d1a55de1e1838f1, 0x23aa71b5ff138156}},
    {COLOURS_WARM, FILTER_SCALE2X, TV_CRT,
     {0x75345e58cace6d35, 0x4d4a297d008a461c, 0x6d524593e325cf7a, 0x995486113094b7cf}},
    {COLOURS_WARM, FILTER_SCALE3X, TV_OFF,
     {0xc1410b1c5178dc1e, 0xc2758cb61ca15187, 0xecb0ee85d56cf387, 0xf89e1840c05b5ad3}},
    {COLOURS_WARM, FILTER_SCALE3X, TV_SCANLINES,
     {0x20ddc4317722dfa6, 0x4db6b5da1a8a08db, 0x8af337912b7a086e, 0x00ce10a6391c4658}},
    {COLOURS_WARM, FILTER_SCALE3X, TV_CRT,
     {0x8310ae31c23813f9, 0xbabcd86a67a7bc57, 0x5b7502cd3452271b, 0x8e26de5259c04dbd}},
    {COLOURS_WARM, FILTER_SCALE4X, TV_OFF,
     {0xcfbf2fe12a269d9d, 0xd4a4c41e18199bd9, 0x31525a5c3339dcb2, 0x8b4cc44d42f92432}},
    {COLOURS_WARM, FILTER_SCALE4X, TV_SCANLINES,
     {0xbf8c9115b826fef3, 0x485505027ecadb85, 0x1718f44976f66852, 0xc404754200ffae98}},
    {COLOURS_WARM, FILTER_SCALE4X, TV_CRT,
     {0x2e37e8fdb45cfe0c, 0x7ebe906feb426e82, 0x1b2c595164bf188e, 0x2ad52804756a1e4c}},
    {COLOURS_WARM, FILTER_SCALE6X, TV_OFF,
     {0xabccb710da6a78e6, 0x8bf0135e6f9c0a6c, 0x3ee6c8a67a4d9357, 0x3346bdeaa212eed2}},
    {COLOURS_WARM, FILTER_SCALE6X, TV_SCANLINES,
     {0x1db8568484380a8a, 0xb078b34c0d3addd4, 0xdff32c7457d156ba, 0xf21f69982afd3427}},
    {COLOURS_WARM, FILTER_SCALE6X, TV_CRT,
     {0xd31c10a6ab05976f, 0x8e1a101bcad82e8d, 0x9694797474a6c05b, 0x422e862d40ba9df5}},
    {COLOURS_SOFT, FILTER_NONE, TV_OFF,
     {0x20c224c9195b7e10, 0x509fd4c4669810f0, 0xe66b9a0c78390a71, 0x4de6ca4dc5c4d78f}},
    {COLOURS_SOFT, FILTER_NONE, TV_SCANLINES,
     {0x1f8907123d77bbce, 0xc001923c0496f6d4, 0x863aba725af4a146, 0xd788926bb8d7a3ff}},
    {COLOURS_SOFT, FILTER_NONE, TV_CRT,
     {0x43a73cf3dc69383f, 0x7ca390bbdfbb97c1, 0x07505f72b3fef666, 0x3aad975cfc54fdc2}},
    {COLOURS_SOFT, FILTER_SCALE2X, TV_OFF,
     {0x238c18d2eb2a2ff5, 0xd5168b290108bcaf, 0x5617ffb054bbeae7, 0x596b7a2ca190635f}},
    {COLOURS_SOFT, FILTER_SCALE2X, TV_SCANLINES,
     {0xff91b4b306dec1f2, 0xf3bd762c3d46c5ec, 0x5b4c9dffceab9da0, 0x23a034ff1688a14e}},
    {COLOURS_SOFT, FILTER_SCALE2X, TV_CRT,
     {0x9464dcdbc46a618c, 0x598ea1b1882cd487, 0x0ce0e3c398f695af, 0xbff62651487289c4}},
    {COLOURS_SOFT, FILTER_SCALE3X, TV_OFF,
     {0x408d4ae92bd5e2a1, 0x23bb4a0b77f09d9c, 0xd4ca10f185fab4fa, 0x0a4879488bf1b431}},
    {COLOURS_SOFT, FILTER_SCALE3X, TV_SCANLINES,
     {0x7da94b1a86be235d, 0xd560fe41b4811342, 0x1b17ab71552a8a58, 0x1d45958eeccc828d}},
    {COLOURS_SOFT, FILTER_SCALE3X, TV_CRT,
     {0xdd27345d809b94c6, 0xf44a7c261c7d1ef7, 0x9f6e70ad84ac7d65, 0x3c1805b8fe9e8096}},
    {COLOURS_SOFT, FILTER_SCALE4X, TV_OFF,
     {0xa63e99b7ed80a5f3, 0x87edd468b306d891, 0x6504a32b12d1e231, 0x14874bc9eceab7b7}},
    {COLOURS_SOFT, FILTER_SCALE4X, TV_SCANLINES,
     {0x11c9c69f9fed3a42, 0xf23fabd671cc058b, 0xabbf59a273c5d45e, 0xa98a9abba6e56831}},
    {COLOURS_SOFT, FILTER_SCALE4X, TV_CRT,
     {0x7335819a4185ebbb, 0x12580415b84c5abf, 0x97544737de6cb03d, 0x1460d65d20b791d7}},
    {COLOURS_SOFT, FILTER_SCALE6X, TV_OFF,
     {0x0729926943e77e79, 0xb420f7b40d979246, 0x10dd1e6d614c1a85, 0xfcacee062e3b7e35}},
    {COLOURS_SOFT, FILTER_SCALE6X, TV_SCANLINES,
     {0x8c337d2903c3583a, 0x38f89ef9ad0fc85e, 0x6489280677e2a752, 0x75567264dd4c7ba3}},
    {COLOURS_SOFT, FILTER_SCALE6X, TV_CRT,
     {0x62b3fcec3e23b291, 0xaa8b5a45056aee0b, 0x91dd365c3866b0ee, 0x35632ddb4ab43751}},
};

// Saves the shared palette before each look and puts it back afterwards, even when the test fails,
// because rebuild_palette changes it for the whole process.
struct GeneratedFinalPicture : ::testing::TestWithParam<PinnedLook> {
    uint32_t palette_before[64];
    GeneratedFinalPicture() { std::memcpy(palette_before, current_palette, sizeof palette_before); }
    ~GeneratedFinalPicture() override { std::memcpy(current_palette, palette_before, sizeof palette_before); }
};

TEST_P(GeneratedFinalPicture, IsAsBefore)
{
    const PinnedLook& pin = GetParam();
    // Must run before edge_picture, which copies its colours from the palette in use.
    rebuild_palette(pin.colours);
    for_each_instruction_set([&](const char* set) {
        uint64_t got[4];
        for (int w = 0; w < 4; w++) {
            // Built afresh for each width and instruction set, since the checksum function takes
            // the frame as writable.
            std::vector<uint32_t> frame = edge_picture(PICTURE_WIDTHS[w]);
            got[w] = final_picture_checksum(frame.data(), PICTURE_WIDTHS[w], pin.filter, pin.tv_effect);
        }
        // All four widths are computed before comparing, so a failure prints a complete table row
        // with the current sums and the instruction set that gave them.
        EXPECT_TRUE(std::equal(got, got + 4, pin.want)) << set << " now " << pinned_look_row(pin, got);
    });
}

// Names each test after its look, so a failing mode, filter and effect can be read from the test
// name or run alone.
INSTANTIATE_TEST_SUITE_P(EveryLook, GeneratedFinalPicture, ::testing::ValuesIn(PINS),
                         [](const auto& info) { return look_name(info.param); });

} // namespace
