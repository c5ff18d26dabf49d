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

// Composes the same short walk once per picture width for one colour mode, keeps the four
// pictures, then puts copies of them through the filter and TV effect of each row of that mode and
// compares the checksums with the row. Composing comes first and is done once, because filter and
// TV effect work on a finished picture while the colour mode is already in its pixels. The table
// crosses three colour modes, five filters and three TV settings, so it has 45 rows, and a row's
// four checksums stand in the order of PICTURE_WIDTHS. Reordering the widths would break the rows
// though no pixel had changed.
const PinnedLook PINS[] = {
    {COLOURS_BRIGHT, FILTER_NONE, TV_OFF,
     {0x094e98ce10102daa, 0x17d5f51588679e5a, 0x5d21cc2ceb82a6ae, 0xd0e39cf4b32c5633}},
    {COLOURS_BRIGHT, FILTER_NONE, TV_SCANLINES,
     {0x3016ce5e1d58d2a5, 0x715a276f94c83455, 0x150cf8a11ddea725, 0xafce8ed642b708ef}},
    {COLOURS_BRIGHT, FILTER_NONE, TV_CRT,
     {0x5fd7ec24e72fb6ef, 0x405f9022550a6161, 0x489f38ea466aa7b4, 0x6521f2f408103bea}},
    {COLOURS_BRIGHT, FILTER_SCALE2X, TV_OFF,
     {0xdbd72df695ca12f6, 0x4e90c69ea23fad52, 0x1d0df543fcbe4c20, 0x3ce634f94426f552}},
    {COLOURS_BRIGHT, FILTER_SCALE2X, TV_SCANLINES,
     {0xc14d62339d550029, 0x22bd6f128beed107, 0xbed1a2f154528afd, 0x3add7afb42ce33a0}},
    {COLOURS_BRIGHT, FILTER_SCALE2X, TV_CRT,
     {0x584bda0c0535c917, 0x5cb93c484c5feadb, 0x8f3f5e50284e6d96, 0x6fb9625aac639be4}},
    {COLOURS_BRIGHT, FILTER_SCALE3X, TV_OFF,
     {0x927f38b91136fa0d, 0x01ac64c862451fe0, 0xcb7843827f1b1582, 0x0d024f0524b78728}},
    {COLOURS_BRIGHT, FILTER_SCALE3X, TV_SCANLINES,
     {0x8c8ef85d66e0c2fa, 0x93e1829d75120487, 0xb87167b905d1f94d, 0xa0b62c79d41fe2ac}},
    {COLOURS_BRIGHT, FILTER_SCALE3X, TV_CRT,
     {0xabeceed8f80eb6a4, 0xd5aa2f52c9879e74, 0x7961df05714b2fe5, 0x7cecd50b1ca9b2a3}},
    {COLOURS_BRIGHT, FILTER_SCALE4X, TV_OFF,
     {0xe8ea2d005e79b7c2, 0xc7c7288ec3a6c39a, 0x9720bc12a0fdaf14, 0x538c011333141a0a}},
    {COLOURS_BRIGHT, FILTER_SCALE4X, TV_SCANLINES,
     {0x6e65fe9a9b4a16cd, 0xfc9a22c30294512e, 0x7b2e220dcea1b7dc, 0xc61ef710d9acadea}},
    {COLOURS_BRIGHT, FILTER_SCALE4X, TV_CRT,
     {0x5a986df3f3f27f71, 0x9f583c38433bdc18, 0x06e53526d2fcfd44, 0x1d0d0889245d1db1}},
    {COLOURS_BRIGHT, FILTER_SCALE6X, TV_OFF,
     {0x0f443236cea9c1ec, 0x4e3f0fd7c6dc38d0, 0xed35fa122fc4c802, 0xc723cb04d0418126}},
    {COLOURS_BRIGHT, FILTER_SCALE6X, TV_SCANLINES,
     {0xfaa0f0fd10987fae, 0xe60e29412def9cd1, 0x9350e892b1caaf6b, 0x347136ca981169b4}},
    {COLOURS_BRIGHT, FILTER_SCALE6X, TV_CRT,
     {0xfc701506eace71bf, 0xa79ad72fd33e1b18, 0xaf233b1968fce78e, 0xce19a3f8b521b2a5}},
    {COLOURS_WARM, FILTER_NONE, TV_OFF,
     {0xe4c8b418efc367a4, 0x151cb6e4041b29f6, 0x1414ed3faf196ef9, 0xea08509f6653fb3f}},
    {COLOURS_WARM, FILTER_NONE, TV_SCANLINES,
     {0x5618acb2312608f4, 0xbe8b98bc9372d374, 0x616db41e61f6219c, 0xa373900853897b0c}},
    {COLOURS_WARM, FILTER_NONE, TV_CRT,
     {0xd5272f017a456dbe, 0x022fe7c67f6224a7, 0x28dbd0479a587d47, 0x53a52094493cd833}},
    {COLOURS_WARM, FILTER_SCALE2X, TV_OFF,
     {0xedda2057f5862b0b, 0x2f1c9f89cb4f89b1, 0xf6edd93d0024d95b, 0x8b88dfcb6ffccc18}},
    {COLOURS_WARM, FILTER_SCALE2X, TV_SCANLINES,
     {0x2b89052a715a2247, 0xdecd6af263e5847d, 0x144053e0a1fbc1fb, 0x6647efd85738697c}},
    {COLOURS_WARM, FILTER_SCALE2X, TV_CRT,
     {0xddb63014f2fff262, 0x04d77ffe97748d35, 0x199b750e6f87834f, 0x4a35d4f51c8f05cb}},
    {COLOURS_WARM, FILTER_SCALE3X, TV_OFF,
     {0x5d9112e1cf8184c6, 0x82ccd26a92989c74, 0x0488dde6fa192191, 0xcc74965617949251}},
    {COLOURS_WARM, FILTER_SCALE3X, TV_SCANLINES,
     {0xb2dac50e035a40ca, 0x94800af983ed9fa2, 0xfd5fab8e708179f4, 0xfb06f92cacf45ec6}},
    {COLOURS_WARM, FILTER_SCALE3X, TV_CRT,
     {0x2f3722c4b58c333f, 0x1bdf305f3af6504e, 0x559465bb4afb3892, 0x52e16fef9ea1c7f6}},
    {COLOURS_WARM, FILTER_SCALE4X, TV_OFF,
     {0xa3ccc1690d8f88e7, 0xec477a67e45ae8b9, 0x5b7d40ba5e19cba3, 0x5c98b781eaef4fa6}},
    {COLOURS_WARM, FILTER_SCALE4X, TV_SCANLINES,
     {0x1a88eacd7b8276fc, 0x9954788cadcd13df, 0x8885c25f02da0dcb, 0xef159e98b67244a5}},
    {COLOURS_WARM, FILTER_SCALE4X, TV_CRT,
     {0xa79147c5ea48f906, 0xfd05505db7a42f7a, 0x93eb8b0b4691aa86, 0x29cb7a831c2a719b}},
    {COLOURS_WARM, FILTER_SCALE6X, TV_OFF,
     {0x512270532ed0895d, 0x65233df94a87b111, 0x2d10bb15f1872c3b, 0x6a6b655e11cf83bf}},
    {COLOURS_WARM, FILTER_SCALE6X, TV_SCANLINES,
     {0x4e38140c9ed9dcdb, 0x7f0a92427617d37e, 0x444ec34563ed1a44, 0x91be72a7d7fc8aa2}},
    {COLOURS_WARM, FILTER_SCALE6X, TV_CRT,
     {0x9647a761858dad2e, 0x484d0ce7434e3bd4, 0x5c0c7fa40450c37a, 0x54201aadd13eb5d9}},
    {COLOURS_SOFT, FILTER_NONE, TV_OFF,
     {0xb94ea96209737fde, 0x1dde8144595ce0ee, 0x7005b0c0f01fcb28, 0x3e58691c8fb93d96}},
    {COLOURS_SOFT, FILTER_NONE, TV_SCANLINES,
     {0x23125774a3a5412a, 0xb0b1d91ac4beef0c, 0x17b1ba4d1cd6c7f5, 0xc3203faec4d5a92d}},
    {COLOURS_SOFT, FILTER_NONE, TV_CRT,
     {0xeed9c1b796f47085, 0x73d5f0a0b5069e4e, 0x05cebc48b7a559fd, 0x3b394c44f25ba2ec}},
    {COLOURS_SOFT, FILTER_SCALE2X, TV_OFF,
     {0x1f63b504ff01196b, 0x92899c0115fec1b3, 0x87b6b0e43471e8b1, 0xcc296853341f808a}},
    {COLOURS_SOFT, FILTER_SCALE2X, TV_SCANLINES,
     {0x3c9b5cc506c3a3a5, 0x7d5355fe70542eb0, 0xe24b8a80584a44fe, 0x9135876809fc5745}},
    {COLOURS_SOFT, FILTER_SCALE2X, TV_CRT,
     {0xaeb284f6488b2a02, 0xb27344b0efb2f707, 0x1ab4896aedd4b441, 0xfe98796efe1ab568}},
    {COLOURS_SOFT, FILTER_SCALE3X, TV_OFF,
     {0xbf3c9d8931be13b2, 0x07781ff145254dcb, 0x5a4a2fec89cbdbe9, 0x9b39926006644b30}},
    {COLOURS_SOFT, FILTER_SCALE3X, TV_SCANLINES,
     {0xa00a9234ba404a4c, 0xe7c7b2986af0b603, 0x4378c713b4a9275e, 0x05b56a8657acf13d}},
    {COLOURS_SOFT, FILTER_SCALE3X, TV_CRT,
     {0x2ebe19ac381c264c, 0x13ad84539e10beb7, 0x7ce4c7b7026f9a14, 0x0423d73c49c7e9ce}},
    {COLOURS_SOFT, FILTER_SCALE4X, TV_OFF,
     {0xb75876c94d70fa51, 0x96e75afe2fa99535, 0xf18d5e10cdfbb90b, 0x18daa38efb3f3364}},
    {COLOURS_SOFT, FILTER_SCALE4X, TV_SCANLINES,
     {0x74b76858b5f1774e, 0x6a0521e920560a8c, 0xb388051542ad6c69, 0x2f8d785a9778475f}},
    {COLOURS_SOFT, FILTER_SCALE4X, TV_CRT,
     {0x0ffca9505e23d7da, 0x8079c86d55adcd88, 0xbce612c1ee020e85, 0x3f4691921c8dc627}},
    {COLOURS_SOFT, FILTER_SCALE6X, TV_OFF,
     {0xb8d46b0680d5d2c8, 0x43a268a0e591cd44, 0x26eeca1df7bd0ac4, 0x1297d05adb92f4c4}},
    {COLOURS_SOFT, FILTER_SCALE6X, TV_SCANLINES,
     {0x0afbd6edbaf23a51, 0xbad5fc2b8b6a7b9f, 0xab2ea5e8dba7ba46, 0x8bff2c9ae58cee69}},
    {COLOURS_SOFT, FILTER_SCALE6X, TV_CRT,
     {0x823fef704a578db3, 0x0a179ba7d3f07dcb, 0xe34eb69dfa870a90, 0xe195110e76f7fb19}},
};

// The parameter is the colour mode, so each mode becomes a test of its own and composes its own
// four pictures. DemoFrames supplies the fixture; the interface beside it only adds GetParam().
struct DemoFinalPicture : DemoFrames, ::testing::WithParamInterface<int32_t> {};

// One run covers 15 looks at four widths, which makes 60 checksums from just four composed
// pictures.
TEST_P(DemoFinalPicture, EveryLookIsAsBefore)
{
    // Must be set before the frames are composed: the checksum call below receives only a filter
    // and a TV effect, so the colour mode can reach the result only through the pixels.
    colours = GetParam();
    std::vector<uint32_t> pictures[4];
    for (int w = 0; w < 4; w++) {
        // Each width from the same start, whatever ran before.
        forget_wide_picture();
        forget_scenery();
        // The counter lives outside the loop as well, so without this the second width would start
        // from the count the first one left behind.
        machine.knowledge.frame_counter = 0;
        enter(PICTURE_WIDTHS[w], 2);
        // Both the 20 frames and the held button are part of what the pins describe. One frame
        // more or less gives a different moment of the walk, and with it different checksums.
        frames(20, BUTTON_RIGHT);
        // The pixels are copied out because the next width composes into the same wide_frame. Rows
        // are taken as packed, width() pixels each, so the vector holds exactly one picture.
        pictures[w].assign(wide_frame.pixels, wide_frame.pixels + width() * WIDE_HEIGHT);
    }
    for (const PinnedLook& pin : PINS) {
        // A run for one mode checks 15 of the 45 rows and leaves the rest to the other two runs.
        // Rows for a colour mode that is absent from the instantiation at the end would be passed
        // over silently, so a new mode has to be added in both places.
        if (pin.colours != colours) continue;
        uint64_t got[4];
        for (int w = 0; w < 4; w++) {
            std::vector<uint32_t> copy = pictures[w]; // a look must not change the frame; a copy guards it anyway
            // The vector does not know its row length, so the width is passed again and must be
            // the one picture w was composed at; hence the same index into PICTURE_WIDTHS as in
            // the first loop.
            got[w] = final_picture_checksum(copy.data(), PICTURE_WIDTHS[w], pin.filter, pin.tv_effect);
        }
        // The four widths are compared as one, so a single differing checksum fails the row, and
        // the message is built from all four new values. EXPECT rather than ASSERT lets the loop
        // go on, so one run reports each row that changed.
        EXPECT_TRUE(std::equal(got, got + 4, pin.want)) << "now " << pinned_look_row(pin, got);
    }
}

// The colour mode's name becomes the test's suffix in place of a bare index, so a failure shows
// which mode it belongs to. The test framework needs these names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(EveryColourMode, DemoFinalPicture,
                         ::testing::Values(COLOURS_BRIGHT, COLOURS_WARM, COLOURS_SOFT),
                         [](const auto& info) { return std::string(colour_mode_name(info.param)); });

} // namespace
