#include <gtest/gtest.h>

#include "Classes/app/base/DesignResolution.h"

namespace {

TEST(DesignResolutionTest, Table) {
    struct Case {
        float w, h;
        float designW, designH;
    };
    const Case cases[] = {
        // large frames: inside 1136x768
        {1136, 640, 1136, 640},        // wider
        {1280, 720, 1136, 639},        // wider (16:9)
        {1024, 768, 1024, 768},        // narrower
        {2048, 1536, 1024, 768},       // narrower (4:3)
        {2272, 1536, 1136, 768},       // the reference ratio
        {14792, 10000, 1136, 768},     // within 0.0001 of it
        {1200, 800, 1136, 757.3333f},  // 1.5 is wider than 1136/768
        // small frames: containing 960x640
        {800, 480, 1066.6667f, 640},   // wider
        {1024, 600, 1092.2667f, 640},  // wide but too low for "large"
        {640, 480, 960, 720},          // narrower
        {900, 600, 960, 640},          // exactly 1.5
        {900.03f, 600, 960, 640},      // within 0.0001 of 1.5
        {480, 320, 960, 640},
        {960, 640, 960, 640},   // the small reference itself
        {960, 720, 1024, 768},  // large, 4:3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        kv::Size d = chooseDesignResolution(c.w, c.h);
        EXPECT_NEAR(d.width, c.designW, 0.01);
        EXPECT_NEAR(d.height, c.designH, 0.01);
        // Always the frame's own aspect ratio.
        EXPECT_NEAR(d.width / d.height, c.w / c.h, 0.001);
    }
}

TEST(DesignResolutionTest, ReferenceSizesAreExact) {
    EXPECT_EQ(chooseDesignResolution(2272, 1536), kv::Size(1136, 768));
    EXPECT_EQ(chooseDesignResolution(900, 600), kv::Size(960, 640));
    EXPECT_EQ(chooseDesignResolution(960, 640), kv::Size(960, 640));
    EXPECT_EQ(chooseDesignResolution(1136, 640).width, 1136.f);
    EXPECT_EQ(chooseDesignResolution(1136, 640).height, 640.f);
}

TEST(DesignResolutionTest, EmptyFrameGetsTheSmallReference) {
    EXPECT_EQ(chooseDesignResolution(0, 0), kv::Size(960, 640));
    EXPECT_EQ(chooseDesignResolution(800, 0), kv::Size(960, 640));
}

}  // namespace
