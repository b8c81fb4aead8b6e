/*
 * Checks how materials store properties, clone themselves and load from files. The first two tests
 * build materials directly in code, while the last two go through Assets::Load with a LoadContext
 * that gathers the error messages. Loaded materials are cached and shared, so the fixture empties
 * the cache after each test.
 */
#include "GraphicsFixture.h"
#include "engine/graphics/Material.h"

namespace ik::test {
namespace {

class MaterialTest : public GraphicsTest {
protected:
    // This replaces the base teardown, so it has to call it itself, or the screen size set in
    // SetUp would stay in place for later tests.
    void TearDown() override {
        Assets::Clear();
        GraphicsTest::TearDown();
    }
};

TEST_F(MaterialTest, PropertiesReadBackWithDefaultsForUnsetOnes) {
    Material m;
    EXPECT_EQ(m.shader, "Lit");
    EXPECT_EQ(m.color(), Color::White());
    EXPECT_EQ(m.GetFloat("_Glossiness"), 0.0f);
    EXPECT_EQ(m.GetVector("_Offset"), Vector4(0.0f));
    // color() gave white above although nothing is stored: the default is answered on reading and
    // does not create the property.
    EXPECT_FALSE(m.HasProperty("_Color"));

    m.SetColor(Color::Red());
    EXPECT_EQ(m.GetColor("_Color"), Color::Red()) << "the main colour is the _Color property";
    EXPECT_TRUE(m.HasProperty("_Color"));
    m.SetFloat("_TransitionValue", 0.9f);
    m.SetVector("_Offset", {1, 2, 3, 4});
    m.SetColor("_BlendColor", Color::Blue());
    EXPECT_EQ(m.GetFloat("_TransitionValue"), 0.9f);
    EXPECT_EQ(m.GetVector("_Offset"), Vector4(1, 2, 3, 4));
    EXPECT_EQ(m.GetColor("_BlendColor"), Color::Blue());
    // Zero is also what an unset float reads as, so this checks that writing it replaces the
    // stored 0.9 instead of being ignored.
    m.SetFloat("_TransitionValue", 0.0f);
    EXPECT_EQ(m.GetFloat("_TransitionValue"), 0.0f);
}

TEST_F(MaterialTest, ClonesAreIndependent) {
    Material m("Unlit");
    m.SetColor(Color::Green());
    m.SetFloat("_X", 1.0f);
    auto copy = m.Clone();
    copy->SetColor(Color::Black());
    copy->SetFloat("_X", 2.0f);
    EXPECT_EQ(copy->shader, "Unlit");
    EXPECT_EQ(m.color(), Color::Green());
    EXPECT_EQ(m.GetFloat("_X"), 1.0f);
}

TEST_F(MaterialTest, MaterialFilesLoadEveryKindOfProperty) {
    LoadContext ctx;
    Material* m = Assets::Load<Material>(Data("stone.material.json"), ctx);
    ASSERT_TRUE(m) << (ctx.errors.empty() ? "" : ctx.errors[0]);
    EXPECT_EQ(m->shader, "Lit");
    EXPECT_EQ(m->color(), Color(0.5f, 0.4f, 0.3f, 1.0f));
    EXPECT_EQ(m->GetFloat("_Glossiness"), 0.25f);
    EXPECT_EQ(m->GetVector("_Offset"), Vector4(1, 2, 3, 4));
    EXPECT_NEAR(m->GetColor("_EmissionColor").a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(Assets::Load<Material>(Data("stone.material.json"), ctx), m) << "loaded once";
}

TEST_F(MaterialTest, BrokenMaterialFilesSayWhatIsWrong) {
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"broken_key.material.json", "unknown material key 'colour'"},
        {"broken_float.material.json", "field 'floats._Glossiness': expected a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A fresh context for each file keeps the previous case's message out of the count of
        // exactly one error.
        LoadContext ctx;
        EXPECT_EQ(Assets::Load<Material>(Data(c.file), ctx), nullptr);
        ASSERT_EQ(ctx.errors.size(), 1u);
        EXPECT_NE(ctx.errors[0].find(c.message), std::string::npos) << ctx.errors[0];
        EXPECT_NE(ctx.errors[0].find(c.file), std::string::npos) << "the message names the file";
    }
}

}  // namespace
}  // namespace ik::test
