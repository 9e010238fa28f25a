/*
 * Drives the Renderer directly on an offscreen GL context, without a world, and judges it by the
 * pixels it leaves. The usual path is BeginFrame with a size, Render for a camera and a
 * RenderList, RenderUi for a Batch2D, EndFrame, and then CaptureFrame to read the picture back.
 * Thumbnails take another path: Render is given a RenderTarget and needs no frame around it. Pixel
 * rows count from the top, and colours are chosen so that the expected bytes can be worked out by
 * hand.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Batch2D.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Showcase.h"
#include "tests/engine/render/GlTestContext.h"

#include <cstdlib>
#include <epoxy/gl.h>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <string>

namespace engine {
namespace {

// Fetches the offscreen video before every test. A failed assertion in SetUp keeps the test body
// from running, so tests can use GL without checking for it again.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        video = testing::OffscreenVideo();
        ASSERT_NE(video, nullptr) << "no offscreen GL context";
        ASSERT_TRUE(video->HasGl());
    }

    // With even sizes there is no exact middle pixel; this takes the one right of and below the
    // centre, (32, 32) in a 64 by 64 image.
    static glm::u8vec4 Center(const Image& img) { return img.At(img.width / 2, img.height / 2); }

    Video* video = nullptr;
};

TEST_F(RendererTest, ContextIsOpenGl33Core) {
    GLint major = 0;
    GLint minor = 0;
    GLint profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    // Exactly 3.3 is wanted, not at least 3.3: a newer context would let calls through that a
    // plain 3.3 driver lacks.
    EXPECT_EQ(major * 10 + minor, 33);
    EXPECT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);
}

// The showcase frame (lit meshes, transparency, particles, HUD shapes and text) against the stored
// picture. Set CRESTLINE_UPDATE_GOLDEN=1 to rewrite the reference after a deliberate change of look.
TEST_F(RendererTest, ShowcaseFrameMatchesReferenceImage) {
    Showcase showcase(testing::SourceRoot() + "/content/fonts");
    ASSERT_TRUE(showcase.Ok()) << showcase.Error();
    Renderer renderer({4, 1.0f});
    ASSERT_TRUE(renderer.Valid());
    // 45 fixed steps are 0.75 s of animation, so particles and moving parts stand at the same
    // point on every run.
    for (int i = 0; i < 45; ++i) {
        showcase.Step(1.0f / 60.0f);
    }
    showcase.Draw(renderer, 640, 360);
    // GL keeps an error until it is asked for, so this one query after drawing covers all the
    // calls made before it.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "everything drawn must be plain OpenGL 3.3 core";
    // Panels, icon-font icons and text batch into a few calls of each kind.
    EXPECT_LE(renderer.Stats().uiDrawCalls, 32);
    Image frame = renderer.CaptureFrame();
    const std::string golden = testing::SourceRoot() + "/tests/engine/render/golden/showcase.png";
    const char* update = std::getenv("CRESTLINE_UPDATE_GOLDEN");
    // Only the value 1 rewrites the picture. The test is then skipped and not passed, because a
    // frame compared with itself proves nothing.
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_EQ(SavePng(frame, golden), "");
        GTEST_SKIP() << "reference image rewritten: " << golden;
    }
    ImageResult reference = LoadPng(golden);
    ASSERT_TRUE(reference.Ok()) << reference.error;
    ImageDifference diff = CompareImages(frame, reference.image, 24);
    // Half a percent of 640 * 360 pixels is 1152. The actual frame is saved before the checks, so
    // it is there to look at when they fail.
    if (diff.differingShare > 0.005) {
        SavePng(frame, ::testing::TempDir() + "showcase-actual.png");
    }
    EXPECT_TRUE(diff.sameSize);
    EXPECT_LT(diff.differingShare, 0.005) << "actual frame written to " << ::testing::TempDir();
    EXPECT_LT(diff.meanChannelDelta, 2.0);
}

TEST_F(RendererTest, TransparentItemsDrawAfterOpaqueWhateverTheSubmissionOrder) {
    Renderer renderer({1, 1.0f});
    Mesh quad(MeshBuilder::Plane({2, 2}));
    Material red;
    red.lit = false;
    red.color = {1, 0, 0, 0.5f};
    red.blend = BlendMode::AlphaBlend;
    Material blue;
    blue.lit = false;
    blue.color = {0, 0, 1, 1};
    CameraView camera;
    camera.clearColor = {0, 0, 0, 1};
    // The camera looks straight down, so the usual up vector (0, 1, 0) would be parallel to the
    // view direction and give no orientation; -Z serves instead.
    camera.LookAt({0, 5, 0}, {0, 0, 0}, {0, 0, -1});
    RenderList list;
    // The see-through quad is nearer the camera and submitted first.
    list.Add(quad, red, glm::translate(glm::mat4(1.0f), {0, 1, 0}));
    list.Add(quad, blue, glm::mat4(1.0f));
    renderer.BeginFrame(64, 64);
    renderer.Render(camera, list, Lighting{});
    renderer.EndFrame();
    glm::u8vec4 c = Center(renderer.CaptureFrame());
    // Half red over full blue gives 0.5 * 255 in both channels. Drawn in the order submitted, red
    // would blend with the black background, and the blue would then either cover it or be
    // rejected by depth, so the even mix proves the sorting.
    EXPECT_NEAR(c.x, 128, 3);
    EXPECT_NEAR(c.z, 127, 3);
}

// Lit per vertex, an untextured material has its whole colour worked out at the corners; it must
// look as the same material does through a plain white texture (lit per vertex, blended per pixel),
// with emission, fog, vertex colours and see-through colours alike.
TEST_F(RendererTest, UntexturedMaterialsLitPerVertexLookAsTexturedOnes) {
    RendererDef def;
    def.msaaSamples = 1;
    def.vertexLighting = true;
    Renderer renderer(def);
    ASSERT_TRUE(renderer.Valid());
    Mesh quad(MeshBuilder::Plane({2, 2}));
    // Multiplying by white changes no colour, so the textured run differs from the other only in
    // the path it takes through the shaders.
    const TexturePtr white = Texture::FromImage(Image(1, 1, {255, 255, 255, 255}));
    struct Case {
        const char* what;
        glm::vec4 color;
        float emission;
        float specular;
        bool vertexColor;
        bool fog;
    };
    const Case cases[] = {
        {"matte", {0.8f, 0.5f, 0.2f, 1.0f}, 0.0f, 0.0f, false, false},
        {"glossy, vertex coloured", {0.3f, 0.6f, 0.9f, 1.0f}, 0.0f, 0.6f, true, false},
        {"half emissive in fog", {0.9f, 0.2f, 0.4f, 1.0f}, 0.5f, 0.0f, false, true},
        {"see-through", {0.2f, 0.9f, 0.3f, 0.5f}, 0.0f, 0.0f, false, false},
    };
    Lighting lighting;
    CameraView camera;
    camera.clearColor = {0, 0, 0, 1};
    camera.LookAt({0, 5, 0}, {0, 0, 0}, {0, 0, -1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The quad lies 5 units from the camera, between the start at 2 and the end at 9, so fog
        // tints it without hiding it.
        lighting.fogStart = c.fog ? 2.0f : 0.0f;
        lighting.fogEnd = c.fog ? 9.0f : 0.0f;
        glm::u8vec4 seen[2];
        // Index 0 is the run without a texture and index 1 the run with one; everything else is
        // the same in both.
        for (int textured = 0; textured < 2; ++textured) {
            Material m;
            m.color = c.color;
            m.emission = c.emission;
            m.specular = c.specular;
            m.vertexColor = c.vertexColor;
            m.blend = c.color.w < 1.0f ? BlendMode::AlphaBlend : BlendMode::Opaque;
            m.texture = textured != 0 ? white : nullptr;
            RenderList list;
            list.Add(quad, m, glm::mat4(1.0f));
            renderer.BeginFrame(64, 64);
            renderer.Render(camera, list, lighting);
            renderer.EndFrame();
            seen[textured] = Center(renderer.CaptureFrame());
        }
        // Two black frames would agree as well, so the comparison counts only if something was
        // drawn.
        EXPECT_GT(int(seen[0].x) + seen[0].y + seen[0].z, 30) << "the quad is drawn and lit";
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(seen[0][channel], seen[1][channel], 3) << "channel " << channel;
        }
    }
}

TEST_F(RendererTest, ThumbnailTargetKeepsTransparentBackground) {
    Renderer renderer;
    Mesh sphere(MeshBuilder::Sphere(0.5f, 12, 16));
    Material paint;
    paint.color = {0.9f, 0.3f, 0.1f, 1};
    CameraView camera;
    // Zero alpha in the clear colour lets the checks tell empty background from the opaque sphere;
    // the colour black alone could not.
    camera.clearColor = {0, 0, 0, 0};
    camera.LookAt({0, 0, 3}, {0, 0, 0});
    RenderList list;
    list.Add(sphere, paint, glm::mat4(1.0f));
    RenderTarget thumb(128, 128, 4);
    ASSERT_TRUE(thumb.Valid());
    // The target as last argument sends the picture there instead of into a frame, so neither
    // BeginFrame nor EndFrame is called.
    renderer.Render(camera, list, Lighting{}, &thumb);
    Image img = thumb.ReadPixels();
    EXPECT_EQ(img.At(2, 2).w, 0);
    EXPECT_EQ(Center(img).w, 255);
    // The paint has nine times as much red as blue, so this holds without knowing the exact
    // lighting.
    EXPECT_GT(Center(img).x, Center(img).z);
    EXPECT_NE(thumb.ColorTexture()->Id(), 0u);
}

TEST_F(RendererTest, ThumbnailShowsUprightInTheUi) {
    Renderer renderer;
    Mesh quad(MeshBuilder::Quad({2, 1}));
    Material red;
    red.lit = false;
    red.color = {1, 0, 0, 1};
    CameraView camera;
    camera.projection = Projection::Orthographic;
    // Half the height of the view, so it spans -1 to 1. The quad is one unit tall and moved up by
    // 0.5, which places it from 0 to 1, exactly the upper half.
    camera.orthographicSize = 1.0f;
    camera.clearColor = {0, 0, 0, 0};
    camera.LookAt({0, 0, 5}, {0, 0, 0});
    RenderList list;
    list.Add(quad, red, glm::translate(glm::mat4(1.0f), {0, 0.5f, 0})); // upper half only
    RenderTarget thumb(32, 32, 1);
    renderer.Render(camera, list, Lighting{}, &thumb);
    GlyphAtlas atlas(256);
    Batch2D ui(atlas);
    renderer.BeginFrame(32, 32);
    ui.DrawSprite(Sprite::FromRenderTarget(thumb), {0, 0, 32, 32});
    renderer.RenderUi(ui);
    Image img = renderer.CaptureFrame();
    // GL stores a rendered texture from the bottom row up, so a sprite that ignored this would
    // show red at row 28 instead of row 4. The lower half stays black because the thumbnail is
    // transparent there.
    EXPECT_EQ(img.At(16, 4), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(img.At(16, 28), glm::u8vec4(0, 0, 0, 255));
}

TEST_F(RendererTest, ScreenshotHoldsTheFrameNotWhatIsDrawnAfterIt) {
    Renderer renderer;
    GlyphAtlas atlas(256);
    Batch2D ui(atlas);
    renderer.BeginFrame(80, 60);
    ui.FillRect({0, 0, 80, 60}, Fill(glm::vec4(0, 1, 0, 1)));
    renderer.RenderUi(ui);
    renderer.EndFrame();
    // Something drawn straight to the window afterwards, as the debug overlay is.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::string path = ::testing::TempDir() + "crestline-shot.png";
    // An empty string means success; otherwise the text says what went wrong.
    ASSERT_EQ(renderer.SaveScreenshot(path), "");
    ImageResult back = LoadPng(path);
    ASSERT_TRUE(back.Ok()) << back.error;
    EXPECT_EQ(back.image.width, 80);
    EXPECT_EQ(back.image.height, 60);
    EXPECT_EQ(Center(back.image), glm::u8vec4(0, 255, 0, 255));
    std::filesystem::remove(path);
}

TEST_F(RendererTest, ScreenshotBeforeAnyFrameIsAnError) {
    Renderer renderer;
    // No BeginFrame came before, so there is no picture to save. The call must report this and not
    // write an empty file.
    EXPECT_NE(renderer.SaveScreenshot(::testing::TempDir() + "never.png"), "");
}

TEST_F(RendererTest, ReducedRenderScaleStillFillsTheWholeFrame) {
    Renderer renderer;
    // Half scale draws the 100 by 50 frame at 50 by 25 and stretches it afterwards.
    renderer.SetQuality(1, 0.5f);
    CameraView camera;
    camera.clearColor = {0.2f, 0.4f, 0.6f, 1};
    renderer.BeginFrame(100, 50);
    renderer.Render(camera, RenderList{}, Lighting{});
    renderer.EndFrame();
    Image img = renderer.CaptureFrame();
    ASSERT_EQ(img.width, 100);
    // If the small picture were copied without stretching, (99, 49) would lie outside it. The
    // expected blue is 0.6 * 255 = 153.
    for (glm::ivec2 p : {glm::ivec2(0, 0), glm::ivec2(99, 49), glm::ivec2(50, 25)}) {
        EXPECT_NEAR(img.At(p.x, p.y).z, 153, 2) << p.x << "," << p.y;
    }
}

// The frame is cleared only where nothing else covers it, but nothing of the frame before may show.
TEST_F(RendererTest, EachFrameStartsFromBlackWhereNothingIsDrawn) {
    struct Case {
        const char* name;
        int msaa;
        glm::vec4 viewport; // of the camera; zero width: no camera
    };
    const Case cases[] = {
        {"no camera", 1, {0, 0, 0, 0}},
        {"camera on the left half", 1, {0, 0, 0.5f, 1}},
        {"camera on the whole frame", 1, {0, 0, 1, 1}},
        {"multisampled camera on the left half", 4, {0, 0, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        Renderer renderer({c.msaa, 1.0f});
        GlyphAtlas atlas(256);
        Batch2D ui(atlas);
        renderer.BeginFrame(64, 32);
        // Paints the first frame white all over, so anything left of it in the second frame stands
        // out against black and red.
        ui.FillRect({0, 0, 64, 32}, Fill(glm::vec4(1)));
        renderer.RenderUi(ui);
        renderer.EndFrame();

        renderer.BeginFrame(64, 32);
        CameraView camera;
        camera.clearColor = {1, 0, 0, 1};
        camera.viewport = c.viewport;
        // A viewport without width stands for a frame in which no camera draws at all, so Render
        // is not called.
        if (c.viewport.z > 0.0f) {
            renderer.Render(camera, RenderList{}, Lighting{});
        }
        renderer.EndFrame();
        Image img = renderer.CaptureFrame();
        // The left half covers 0.5 * 64 = 32 columns. Column 60 is then red only for the full
        // viewport, while column 4 is red whenever there is a camera.
        const int covered = static_cast<int>(c.viewport.z * 64);
        EXPECT_EQ(glm::ivec3(glm::ivec4(img.At(60, 16))),
                  covered > 60 ? glm::ivec3(255, 0, 0) : glm::ivec3(0))
            << c.name;
        if (covered > 0) {
            EXPECT_EQ(glm::ivec3(glm::ivec4(img.At(4, 16))), glm::ivec3(255, 0, 0)) << c.name;
        }
    }
}

// Left to the renderer, multisampling is off on a software rasteriser; asked for, it is kept.
TEST_F(RendererTest, MultisamplingByDefaultSuitsTheRasteriser) {
    const std::string name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Software rasterising pays for every extra sample on the CPU, so the expected default is 1
    // there and 4 elsewhere. The test reads the driver's name and so holds on either kind of
    // machine.
    const int automatic = name.find("llvmpipe") != std::string::npos ? 1 : 4;
    Renderer byDefault;
    EXPECT_EQ(byDefault.MsaaSamples(), automatic) << name;
    Renderer asked({4, 1.0f});
    EXPECT_EQ(asked.MsaaSamples(), 4);
    // Asking for the automatic value must drop the explicit 4 and choose by rasteriser again.
    asked.SetQuality(RendererDef::AutoMsaa, 1.0f);
    EXPECT_EQ(asked.MsaaSamples(), automatic);
    asked.SetQuality(2, 1.0f);
    EXPECT_EQ(asked.MsaaSamples(), 2);
}

TEST_F(RendererTest, UiClipRectangleHidesWhatFallsOutside) {
    Renderer renderer;
    GlyphAtlas atlas(256);
    Batch2D ui(atlas);
    renderer.BeginFrame(40, 40);
    ui.PushClip({0, 0, 20, 40});
    ui.FillRect({0, 0, 40, 40}, Fill(glm::vec4(1, 1, 1, 1)));
    // The clip is gone before RenderUi runs, so the batch has to remember it with the quad at the
    // time it is added.
    ui.PopClip();
    renderer.RenderUi(ui);
    Image img = renderer.CaptureFrame();
    EXPECT_EQ(img.At(5, 20).x, 255);
    EXPECT_EQ(img.At(30, 20).x, 0);
}

// A quad joins an earlier call of its kind (plain colour, shape, picture, glyph) only when nothing
// drawn since covers any of its pixels, so the frame looks as if drawn in submission order.
TEST_F(RendererTest, UiQuadsShareCallsUnlessSomethingDrawnSinceCoversThem) {
    Renderer renderer;
    GlyphAtlas atlas(512);
    Batch2D ui(atlas);
    TexturePtr a = Texture::FromImage(Image(4, 4, {255, 0, 0, 255}));
    TexturePtr b = Texture::FromImage(Image(4, 4, {0, 0, 255, 255}));
    const glm::vec4 red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    struct Case {
        const char* name;
        // A plain function pointer, which a lambda can become only if it captures nothing; the two
        // textures are therefore passed in as arguments.
        void (*draw)(Batch2D&, const TexturePtr&, const TexturePtr&);
        int calls;
    };
    const Case cases[] = {
        {"kinds side by side",
         [](Batch2D& u, const TexturePtr& ta, const TexturePtr&) {
             // Three kinds are drawn twice without touching each other, so the second circle,
             // rectangle and picture join the first ones: six quads in 3 calls.
             u.FillCircle({5, 5}, 4, Fill(glm::vec4(1)));
             u.FillRect({12, 0, 8, 8}, Fill(glm::vec4(1)));
             u.DrawImage(ta, {22, 0, 8, 8});
             u.FillCircle({40, 5}, 4, Fill(glm::vec4(1)));
             u.FillRect({50, 0, 8, 8}, Fill(glm::vec4(1)));
             u.DrawImage(ta, {22, 20, 8, 8});
         },
         3},
        {"each on top of the last",
         [](Batch2D& u, const TexturePtr&, const TexturePtr&) {
             // The circle covers 2 to 18, the rectangle 10 to 20 and the second circle 12 to 28.
             // That last one overlaps the rectangle, so joining the first circle would put it
             // underneath, and it needs a third call.
             u.FillCircle({10, 10}, 8, Fill(glm::vec4(1)));
             u.FillRect({10, 10, 10, 10}, Fill(glm::vec4(1)));
             u.FillCircle({20, 20}, 8, Fill(glm::vec4(1)));
         },
         3},
        {"pictures change texture",
         [](Batch2D& u, const TexturePtr& ta, const TexturePtr& tb) {
             // The third picture overlaps the second between 8 and 12, so it cannot go back to the
             // first call and opens another. The fourth lies far from the rest and joins a call
             // that already uses its texture, which leaves 3.
             u.DrawImage(ta, {0, 0, 8, 8});
             u.DrawImage(tb, {4, 4, 8, 8});
             u.DrawImage(ta, {8, 8, 8, 8});
             u.DrawImage(ta, {40, 40, 8, 8});
         },
         3},
    };
    for (const Case& c : cases) {
        c.draw(ui, a, b);
        EXPECT_EQ(ui.PendingDrawCalls(), c.calls) << c.name;
        // Drops the quads without drawing them, so the next case starts counting from zero.
        ui.Clear();
    }

    // Order on screen: red shape, green rectangle over part of it, blue shape over part of the green.
    renderer.BeginFrame(64, 64);
    ui.FillRoundedRect({0, 0, 40, 40}, 4, Fill(red));
    ui.FillRect({20, 20, 30, 30}, Fill(green));
    ui.FillRoundedRect({35, 35, 25, 25}, 4, Fill(blue));
    ui.FillRect({2, 50, 10, 10}, Fill(green)); // may join the first green call: nothing covers it
    renderer.RenderUi(ui);
    EXPECT_EQ(renderer.Stats().uiDrawCalls, ui.LastDrawCalls());
    EXPECT_EQ(ui.PendingQuads(), 0);
    Image img = renderer.CaptureFrame();
    auto rgb = [&](int x, int y) { return glm::ivec3(glm::ivec4(img.At(x, y))); };
    // The points lie where the red is alone, where green covers red, where blue covers green, and
    // in the late green rectangle that nothing touches.
    EXPECT_EQ(rgb(10, 10), glm::ivec3(255, 0, 0));
    EXPECT_EQ(rgb(30, 30), glm::ivec3(0, 255, 0));
    EXPECT_EQ(rgb(45, 45), glm::ivec3(0, 0, 255));
    EXPECT_EQ(rgb(5, 55), glm::ivec3(0, 255, 0));
}

// Shapes are drawn in pieces: only their edge goes through the distance field. The inside of a
// filled shape and of a shadow is the plain colour, the inside of an outline is left untouched, and
// the edges are still smoothed.
TEST_F(RendererTest, UiShapesKeepTheirInsideAndSmoothEdges) {
    Renderer renderer;
    GlyphAtlas atlas(512);
    Batch2D ui(atlas);
    renderer.BeginFrame(128, 64);
    // The grey is 0.2 * 255 = 51, neither black nor white, so an untouched inside can be told from
    // one that was painted or darkened.
    ui.FillRect({0, 0, 128, 64}, Fill(glm::vec4(0.2f, 0.2f, 0.2f, 1)));
    ui.FillRoundedRect({4, 4, 36, 56}, 10, Fill(glm::vec4(1, 0.5f, 0, 1)));
    ui.StrokeRoundedRect({46, 4, 36, 56}, 10, 3, Fill(glm::vec4(1)));
    ui.DrawShadow({92, 8, 28, 48}, 6, 8, {0, 0, 0, 0.5f});
    renderer.RenderUi(ui);
    Image img = renderer.CaptureFrame();
    auto at = [&](int x, int y) { return glm::ivec3(glm::ivec4(img.At(x, y))); };
    EXPECT_EQ(at(22, 32), glm::ivec3(255, 128, 0)) << "inside of the fill";
    EXPECT_EQ(at(5, 32), glm::ivec3(255, 128, 0)) << "just inside the straight edge";
    EXPECT_EQ(at(64, 32), glm::ivec3(51, 51, 51)) << "inside of the outline";
    EXPECT_EQ(at(47, 32), glm::ivec3(255, 255, 255)) << "the outline";
    // Black at half strength over 51 leaves 25.5, so either rounding has to pass.
    EXPECT_NEAR(at(106, 32).x, 26, 1) << "inside of the shadow";
    // The arc has its centre at (14, 14) and a radius of 10. The middle of this pixel is about 9.9
    // away from it, so the edge runs through the pixel and its red lies between the background's
    // 51 and the fill's 255.
    const glm::ivec3 corner = at(7, 6); // on the rounded corner's arc
    EXPECT_GT(corner.x, 51);
    EXPECT_LT(corner.x, 255);

    renderer.BeginFrame(128, 64);
    ui.FillRect({0, 0, 128, 64}, Fill(glm::vec4(0.2f, 0.2f, 0.2f, 1)));
    ui.FillCircle({24, 32}, 20, Fill(glm::vec4(1, 0.5f, 0, 1)));
    ui.StrokeCircle({80, 32}, 20, 2, Fill(glm::vec4(1)));
    renderer.RenderUi(ui);
    // The helper holds img by reference, so after this assignment it reads the second picture.
    img = renderer.CaptureFrame();
    EXPECT_EQ(at(24, 32), glm::ivec3(255, 128, 0)) << "middle of the disc";
    // About 16 from the centre along the diagonal, still inside the radius of 20, where a piece
    // that is missing or overlaps another would show.
    EXPECT_EQ(at(35, 43), glm::ivec3(255, 128, 0)) << "towards the disc's rim";
    EXPECT_EQ(at(80, 32), glm::ivec3(51, 51, 51)) << "inside of the ring";
    // Row 32 - 20 = 12 is the top of the ring.
    EXPECT_EQ(at(80, 12), glm::ivec3(255, 255, 255)) << "the ring";
    EXPECT_EQ(at(24, 3), glm::ivec3(51, 51, 51)) << "outside the disc";
}

} // namespace
} // namespace engine
