// The final picture of a composed demo frame (the scrolling level, its hero
// walking, at every picture width) through every colour mode, filter and TV
// effect, pinned by checksums taken before any change to how the scalers and
// TV effects compute it. The instruction set in use is the one the player
// would choose; the generated picture holds every set to its pins.
#include "tests/demo/demo_frames.h"
#include "tests/present/final_picture_checksum.h"

#include "render/picture_hold.h"
#include "scene/sprite_free.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const PinnedLook PINS[] = {
    {COLOURS_BRIGHT, FILTER_NONE, TV_OFF,
     {0x094e98ce10102daa, 0x17d5f51588679e5a, 0x5d21cc2ceb82a6ae, 0x3d7977efc732a6f6}},
    {COLOURS_BRIGHT, FILTER_NONE, TV_SCANLINES,
     {0x094e98ce10102daa, 0x17d5f51588679e5a, 0x5d21cc2ceb82a6ae, 0x3d7977efc732a6f6}},
    {COLOURS_BRIGHT, FILTER_NONE, TV_CRT,
     {0x69b398072885659e, 0x12b56c1847828707, 0x46b0b29f74fd5270, 0x8dd2d2347ac833c2}},
    {COLOURS_BRIGHT, FILTER_SCALE2X, TV_OFF,
     {0xdbd72df695ca12f6, 0x4e90c69ea23fad52, 0x1d0df543fcbe4c20, 0xdd12854aea80e4ff}},
    {COLOURS_BRIGHT, FILTER_SCALE2X, TV_SCANLINES,
     {0x75fcc25651216d04, 0xd648ee1192879c78, 0x642a1492b88337fa, 0x565535fb4cea91d9}},
    {COLOURS_BRIGHT, FILTER_SCALE2X, TV_CRT,
     {0xa3b1070ff124fad5, 0x964d22cdc09850c5, 0xe89ab3e00a3e7262, 0xaee741a97fcd9e91}},
    {COLOURS_BRIGHT, FILTER_SCALE3X, TV_OFF,
     {0x927f38b91136fa0d, 0x01ac64c862451fe0, 0xcb7843827f1b1582, 0xc6981c7778941962}},
    {COLOURS_BRIGHT, FILTER_SCALE3X, TV_SCANLINES,
     {0x8c8ef85d66e0c2fa, 0x93e1829d75120487, 0xb87167b905d1f94d, 0x519d61aa48de042b}},
    {COLOURS_BRIGHT, FILTER_SCALE3X, TV_CRT,
     {0x656faf6482b70a20, 0xb33f1cfeee3d853b, 0xe1da54deee2b6b4b, 0xb9561cd490986355}},
    {COLOURS_BRIGHT, FILTER_SCALE4X, TV_OFF,
     {0xe8ea2d005e79b7c2, 0xc7c7288ec3a6c39a, 0x9720bc12a0fdaf14, 0x05941492a9bc47e5}},
    {COLOURS_BRIGHT, FILTER_SCALE4X, TV_SCANLINES,
     {0x5edcc7b4317afe14, 0xb1e020d21b6faae0, 0xaad8f574ee0181de, 0xe61afe1ad736e7c9}},
    {COLOURS_BRIGHT, FILTER_SCALE4X, TV_CRT,
     {0xfa2449633d4ab474, 0xc51d7a8fc0f6c8f6, 0xa479a8e2c5534f62, 0x3fc0e4129b6e0e74}},
    {COLOURS_BRIGHT, FILTER_SCALE6X, TV_OFF,
     {0x0f443236cea9c1ec, 0x4e3f0fd7c6dc38d0, 0xed35fa122fc4c802, 0xbb805bae4d3e2ef6}},
    {COLOURS_BRIGHT, FILTER_SCALE6X, TV_SCANLINES,
     {0xd0436501bf1c9588, 0x5799f70dde85b4e0, 0x40ec05c06bf20872, 0x0bb72ece87c2db92}},
    {COLOURS_BRIGHT, FILTER_SCALE6X, TV_CRT,
     {0xd34883fbf91851b9, 0x78f7504b1f3d5e19, 0xdc3449d7e231a1c6, 0x036a7c00271c5f9e}},
    {COLOURS_WARM, FILTER_NONE, TV_OFF,
     {0xe4c8b418efc367a4, 0x151cb6e4041b29f6, 0x1414ed3faf196ef9, 0x9606ab646ceeee5c}},
    {COLOURS_WARM, FILTER_NONE, TV_SCANLINES,
     {0xe4c8b418efc367a4, 0x151cb6e4041b29f6, 0x1414ed3faf196ef9, 0x9606ab646ceeee5c}},
    {COLOURS_WARM, FILTER_NONE, TV_CRT,
     {0x0e29ec7167f6ebd0, 0x7080785b3fcca768, 0x9f76bf99a8ebb4ef, 0xe22081514b817a55}},
    {COLOURS_WARM, FILTER_SCALE2X, TV_OFF,
     {0xedda2057f5862b0b, 0x2f1c9f89cb4f89b1, 0xf6edd93d0024d95b, 0xb740723493036683}},
    {COLOURS_WARM, FILTER_SCALE2X, TV_SCANLINES,
     {0x64a23f6efb53c767, 0xe729e70dd94558f3, 0xb6395257fd3230f8, 0xa64025541448a53f}},
    {COLOURS_WARM, FILTER_SCALE2X, TV_CRT,
     {0xebbb013a4fc7bd45, 0x5d305b3259f94b4a, 0xd56155d9a9edac70, 0x5d528ce5766eb845}},
    {COLOURS_WARM, FILTER_SCALE3X, TV_OFF,
     {0x5d9112e1cf8184c6, 0x82ccd26a92989c74, 0x0488dde6fa192191, 0x046f629ba3814375}},
    {COLOURS_WARM, FILTER_SCALE3X, TV_SCANLINES,
     {0xb2dac50e035a40ca, 0x94800af983ed9fa2, 0xfd5fab8e708179f4, 0xddaf9312729c6c70}},
    {COLOURS_WARM, FILTER_SCALE3X, TV_CRT,
     {0x824a7b9574a13ddd, 0x7d3f7bfafa8d64c8, 0x654ef349c00e28c4, 0x8e83c7cb9575d9ed}},
    {COLOURS_WARM, FILTER_SCALE4X, TV_OFF,
     {0xa3ccc1690d8f88e7, 0xec477a67e45ae8b9, 0x5b7d40ba5e19cba3, 0x6182cb4d798b7d95}},
    {COLOURS_WARM, FILTER_SCALE4X, TV_SCANLINES,
     {0x7d4f52451d044f4a, 0x4e6c8c2174fdcdbe, 0xa246d3f7c36800cd, 0x6385eb02b9930ea2}},
    {COLOURS_WARM, FILTER_SCALE4X, TV_CRT,
     {0x3c6718532b15c972, 0xd062b28bbdde7ffb, 0x13c37d340e0535ce, 0x7155afee5404e542}},
    {COLOURS_WARM, FILTER_SCALE6X, TV_OFF,
     {0x512270532ed0895d, 0x65233df94a87b111, 0x2d10bb15f1872c3b, 0x7b66dddc8b024d1d}},
    {COLOURS_WARM, FILTER_SCALE6X, TV_SCANLINES,
     {0x7e2c4f42bef95580, 0x46f6de70dbafe51c, 0xc26beae3688df8f7, 0x9a83785ea334b45c}},
    {COLOURS_WARM, FILTER_SCALE6X, TV_CRT,
     {0x69bc1b5363a98df3, 0x20d737dda9aa7152, 0x8ce8283a4d8c2492, 0x30e0126fe82fd4f8}},
    {COLOURS_SOFT, FILTER_NONE, TV_OFF,
     {0xb94ea96209737fde, 0x1dde8144595ce0ee, 0x7005b0c0f01fcb28, 0x1f34f7652aa12328}},
    {COLOURS_SOFT, FILTER_NONE, TV_SCANLINES,
     {0xb94ea96209737fde, 0x1dde8144595ce0ee, 0x7005b0c0f01fcb28, 0x1f34f7652aa12328}},
    {COLOURS_SOFT, FILTER_NONE, TV_CRT,
     {0x046769131f5ab575, 0x4ed630c28e3da0d3, 0x170ed8eb03dd4c08, 0xc2de96b95ab2a42b}},
    {COLOURS_SOFT, FILTER_SCALE2X, TV_OFF,
     {0x1f63b504ff01196b, 0x92899c0115fec1b3, 0x87b6b0e43471e8b1, 0xbaef710cf2a80a59}},
    {COLOURS_SOFT, FILTER_SCALE2X, TV_SCANLINES,
     {0xf8bbb943c8181af9, 0xc5e7458149f196bc, 0x183833dccc5aae76, 0x2bd0408e8b92097f}},
    {COLOURS_SOFT, FILTER_SCALE2X, TV_CRT,
     {0x315e03dd87534431, 0x10ba8b070218e63a, 0x2bb49dae5f1221d2, 0x985ecebe06af3bbc}},
    {COLOURS_SOFT, FILTER_SCALE3X, TV_OFF,
     {0xbf3c9d8931be13b2, 0x07781ff145254dcb, 0x5a4a2fec89cbdbe9, 0x4ddc1f158023cca7}},
    {COLOURS_SOFT, FILTER_SCALE3X, TV_SCANLINES,
     {0xa00a9234ba404a4c, 0xe7c7b2986af0b603, 0x4378c713b4a9275e, 0x038c3c5502c2b68b}},
    {COLOURS_SOFT, FILTER_SCALE3X, TV_CRT,
     {0xeada529a73edc4ff, 0xebe7a89464cf996e, 0xa7a4f7adb6b46a8f, 0xef697b2206c8e3fa}},
    {COLOURS_SOFT, FILTER_SCALE4X, TV_OFF,
     {0xb75876c94d70fa51, 0x96e75afe2fa99535, 0xf18d5e10cdfbb90b, 0x13c62ac4c8bea1f3}},
    {COLOURS_SOFT, FILTER_SCALE4X, TV_SCANLINES,
     {0xd3b379dfef5b260c, 0x5ba8620626759a29, 0xbcd54d2e2a2872f0, 0xcd023179c11e9336}},
    {COLOURS_SOFT, FILTER_SCALE4X, TV_CRT,
     {0x2eadcb1dde599d68, 0xc7c81a4f88a8114e, 0x0c23ccdac9480e6c, 0x43cc08ffcb01efe6}},
    {COLOURS_SOFT, FILTER_SCALE6X, TV_OFF,
     {0xb8d46b0680d5d2c8, 0x43a268a0e591cd44, 0x26eeca1df7bd0ac4, 0x9f399c5267c4d61a}},
    {COLOURS_SOFT, FILTER_SCALE6X, TV_SCANLINES,
     {0x41e82d86f69b72ba, 0x1a4760d991bf4bef, 0x48eff8ff8955f28c, 0x284144d2bfbbeec2}},
    {COLOURS_SOFT, FILTER_SCALE6X, TV_CRT,
     {0x2c041c6ecfe579c6, 0xe4d1db596fb04421, 0x41fd51bea7f51668, 0x6698b2b6e4a77485}},
};

struct DemoFinalPicture : DemoFrames, ::testing::WithParamInterface<int32_t> {};

TEST_P(DemoFinalPicture, EveryLookIsAsBefore)
{
    colours = GetParam();
    std::vector<uint32_t> pictures[4];
    for (int w = 0; w < 4; w++) {
        // Each width from the same start, whatever ran before.
        forget_wide_picture();
        forget_scenery();
        machine.knowledge.frame_counter = 0;
        enter(PICTURE_WIDTHS[w], 2);
        frames(20, BUTTON_RIGHT);
        pictures[w].assign(wide_frame.pixels, wide_frame.pixels + width() * WIDE_HEIGHT);
    }
    for (const PinnedLook& pin : PINS) {
        if (pin.colours != colours) continue;
        uint64_t got[4];
        for (int w = 0; w < 4; w++) {
            std::vector<uint32_t> copy = pictures[w]; // a look must not change the frame; a copy guards it anyway
            got[w] = final_picture_checksum(copy.data(), PICTURE_WIDTHS[w], pin.filter, pin.tv_effect);
        }
        EXPECT_TRUE(std::equal(got, got + 4, pin.want)) << "now " << pinned_look_row(pin, got);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryColourMode, DemoFinalPicture,
                         ::testing::Values(COLOURS_BRIGHT, COLOURS_WARM, COLOURS_SOFT),
                         [](const auto& info) { return std::string(colour_mode_name(info.param)); });

} // namespace
