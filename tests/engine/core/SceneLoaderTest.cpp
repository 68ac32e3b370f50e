// Hostile scene, prefab and level files: each is refused with a line naming the file, the object and
// the field, and none crashes the loader, the program that builds levels or levelcheck.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// One byte wide, so a loaded mode may be 0..255. The limit is the underlying type and not the two
// enumerators: the tests below load 255 and refuse 256, which a plain cast would turn into 0, the
// value of a.
enum class ProbeMode : uint8_t { a = 0, b = 1 };

// One field of each kind the reader converts.
class LoaderProbe : public Component {
public:
    int count = 0;
    uint32_t mask = 0;
    float speed = 0;
    ProbeMode mode = ProbeMode::a;
    Vector3 at;
    Color tint;
    std::vector<int> counts;
    Handle<LoaderProbe> partner;
    // The names given here are the JSON keys and also the field names in error lines, so renaming
    // one breaks the expected texts below. Where two fields are bad, their errors are expected in
    // this order.
    template <class V>
    void Fields(V& v) {
        v("count", count);
        v("mask", mask);
        v("speed", speed);
        v("mode", mode);
        v("at", at);
        v("tint", tint);
        v("counts", counts);
        v("partner", partner);
    }
};
// Lets the loader build the type from "type":"LoaderProbe". It is registered in this test program,
// so the files for the separate levelcheck program use Spline instead.
REGISTER_COMPONENT(LoaderProbe);

// Far past the 64 levels allowed: code that recursed once per level would need 100000 stack
// frames.
constexpr int kHostileDepth = 100000;

// Balanced brackets, so the text is valid JSON and depth is the one reason to refuse it.
std::string DeepArray() { return std::string(kHostileDepth, '[') + std::string(kHostileDepth, ']'); }
std::string DeepObject() {
    std::string s;
    for (int i = 0; i < kHostileDepth; ++i) s += "{\"a\":";
    return s + "1" + std::string(kHostileDepth, '}');
}

// objects parented one below the other.
std::string Chain(int n) {
    // The nesting is in the parent links, not in the JSON, which stays a flat list and so passes
    // the JSON depth limit. Each object names the one before it because a parent has to appear
    // earlier in the file. Chain(2) gives o0 and then o1 with parent o0.
    std::string s = R"({"objects":[{"id":"o0"})";
    for (int i = 1; i < n; ++i) s += ",{\"id\":\"o" + std::to_string(i) + "\",\"parent\":\"o" + std::to_string(i - 1) + "\"}";
    return s + "]}";
}

// A throwaway assets folder, so that prefab paths resolve to files the test writes.
class SceneLoaderTest : public ::testing::Test {
protected:
    testsupport::TempDir assets{"loader"};
    // The resource root is shared by the whole program; it is kept here so TearDown can put it
    // back for later tests.
    std::filesystem::path oldRoot;

    void SetUp() override {
        oldRoot = Resources::Root();
        Resources::SetRoot(assets.path);
        Prefab::ClearCache();
        Engine::Reset();
        // The prefab most instance cases use: a root with a probe, for component overrides, and a
        // child named Kid, which overrides reach by name.
        Write("prefabs/block.json", R"({"objects":[
            {"id":"root","name":"Block","components":[{"type":"LoaderProbe"}]},
            {"id":"kid","parent":"root","name":"Kid"}]})");
    }
    void TearDown() override {
        Engine::Reset();
        Prefab::ClearCache();
        Resources::SetRoot(oldRoot);
    }
    std::filesystem::path Write(const std::string& rel, const std::string& text) {
        const auto p = assets.path / rel;
        std::filesystem::create_directories(p.parent_path());
        // The unnamed stream closes at the end of this statement, so the whole text is written out
        // before a load reads it. Binary mode keeps the bytes as given.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // Loads text as an asset file and returns the errors; a refused file must build nothing.
    std::vector<std::string> LoadAsset(const std::string& rel, const std::string& text) {
        Write(rel, text);
        // Prefab files may have been written since the last load, so a cached prefab must not
        // stand in for the new text.
        Prefab::ClearCache();
        std::vector<std::string> errors;
        auto roots = Scene::LoadFile(rel, nullptr, errors);
        if (!errors.empty()) {
            EXPECT_TRUE(roots.empty());
            // Looks at the whole scene, not just this load: a test that loaded something
            // successfully must call Engine::Reset before loading a file it expects to be refused.
            EXPECT_TRUE(Engine::RootObjects().empty()) << "a refused file builds nothing";
        }
        return errors;
    }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string s;
        // Ends each error with a newline, so comparing with a single line also proves that there
        // was no second error. The cut at 300 characters keeps an error that quotes a huge input
        // from flooding the output.
        for (auto& l : lines) s += l.substr(0, 300) + "\n";
        return s;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& needle) {
        for (auto& l : lines)
            if (l.find(needle) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST_F(SceneLoaderTest, DeepNestingIsRefusedNamingTheFile) {
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"the whole file", DeepArray()},
        {"a component field", R"({"objects":[{"id":"a","components":[{"type":"LoaderProbe","counts":)" + DeepArray() + "}]}]}"},
        {"a reference", R"({"objects":[{"id":"a","components":[{"type":"LoaderProbe","partner":{"ref":"a","x":)" + DeepObject() + "}}]}]}"},
        {"overrides", R"({"objects":[{"id":"a","prefab":"prefabs/block.json","overrides":{"children":)" + DeepObject() + "}}]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read from the assets, from anywhere on disk, and handed over already parsed (tests, tools).
        auto errors = LoadAsset("levels/deep.json", c.text);
        EXPECT_EQ(Joined(errors), "levels/deep.json: nested deeper than 64 levels\n");

        const auto onDisk = Write("elsewhere/deep.json", c.text);
        errors.clear();
        EXPECT_TRUE(Scene::LoadDiskFile(onDisk, nullptr, errors).empty());
        EXPECT_EQ(Joined(errors), onDisk.string() + ": nested deeper than 64 levels\n");

        errors.clear();
        // There is no text to scan here: the depth has to be found in the finished tree. The file
        // name is just a label for the message.
        EXPECT_TRUE(Scene::LoadJson(Json::parse(c.text), "parsed.json", nullptr, errors).empty());
        EXPECT_EQ(Joined(errors), "parsed.json: nested deeper than 64 levels\n");
        EXPECT_TRUE(Engine::RootObjects().empty());
    }

    // A deep prefab is named as the faulty file from the level that uses it; levelcheck's own pass
    // over the file says the same.
    Write("prefabs/deep.json", R"({"objects":[{"id":"r","components":[{"type":"LoaderProbe","counts":)" + DeepArray() + "}]}]}");
    const std::string level = R"({"objects":[{"id":"lv","prefab":"prefabs/deep.json"}]})";
    EXPECT_TRUE(Has(LoadAsset("levels/uses-deep.json", level), "object 'lv'.prefab: prefabs/deep.json: nested deeper than 64 levels"));
    std::vector<std::string> errors;
    EXPECT_FALSE(Scene::Validate("levels/uses-deep.json", errors));
    EXPECT_TRUE(Has(errors, "prefabs/deep.json: nested deeper than 64 levels")) << Joined(errors);
}

TEST_F(SceneLoaderTest, DeepOrExplodingObjectTreesAreRefused) {
    // 64 levels of objects load; the 65th is refused once, and what hangs below it is not repeated.
    EXPECT_TRUE(LoadAsset("levels/chain64.json", Chain(64)).empty());
    // The 64 objects just loaded are still in the scene and would fail the check in LoadAsset that
    // nothing was built.
    Engine::Reset();
    auto errors = LoadAsset("levels/chain.json", Chain(kHostileDepth));
    // o0 is level 1, so o63 is level 64 and o64 the first refused. The 99935 objects below it add
    // no lines.
    EXPECT_EQ(Joined(errors), "levels/chain.json: object 'o64'.parent: objects nested deeper than 64 levels\n");

    // A prefab that holds itself three times would multiply without end.
    Write("prefabs/loop.json", R"({"objects":[{"id":"r"},
        {"id":"a","parent":"r","prefab":"prefabs/loop.json"},
        {"id":"b","parent":"r","prefab":"prefabs/loop.json"},
        {"id":"c","parent":"r","prefab":"prefabs/loop.json"}]})");
    // The clock runs over both prefab cases up to the check at the end, so runaway expansion in
    // either would show as time even if the right error came out.
    const auto start = std::chrono::steady_clock::now();
    errors = LoadAsset("levels/loop.json", R"({"objects":[{"id":"x","prefab":"prefabs/loop.json"}]})");
    EXPECT_TRUE(Has(errors, "prefabs/loop.json: object 'a'.prefab: 'prefabs/loop.json' includes itself")) << Joined(errors);

    // Distinct prefabs ten wide and five deep would build over a hundred thousand objects.
    for (int level = 0; level < 5; ++level) {
        // Each file is a root and ten children, and a child's prefab root takes the child's place.
        // From the last file up that makes 11, 111, 1111, 11111 and 111111 objects, over the limit
        // of 100000. No file includes itself and the tree is six levels deep, so neither the cycle
        // check nor the depth limit stops it.
        std::string s = R"({"objects":[{"id":"r"})";
        for (int i = 0; i < 10; ++i)
            s += ",{\"id\":\"c" + std::to_string(i) + "\",\"parent\":\"r\"" +
                 (level < 4 ? ",\"prefab\":\"prefabs/fan" + std::to_string(level + 1) + ".json\"" : std::string()) + "}";
        Write("prefabs/fan" + std::to_string(level) + ".json", s + "]}");
    }
    errors = LoadAsset("levels/fan.json", R"({"objects":[{"id":"x","prefab":"prefabs/fan0.json"}]})");
    EXPECT_TRUE(Has(errors, "more than 100000 objects (prefabs included)")) << Joined(errors);
    // Once the count is exceeded, the error must not be repeated for each remaining object.
    EXPECT_LT(errors.size(), 10u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST_F(SceneLoaderTest, LevelcheckReportsHostileFilesInsteadOfCrashing) {
    testsupport::TempDir dir("hostile-levels");
    std::ofstream(dir.path / "deep-field.json")
        << R"({"objects":[{"id":"a","components":[{"type":"Spline","points":)" + DeepArray() + "}]}]}";
    std::ofstream(dir.path / "deep-tree.json") << Chain(kHostileDepth);
    std::ofstream(dir.path / "huge-point.json")
        << R"({"objects":[{"id":"a","components":[{"type":"Spline","points":[[0,0,0],[1e39,0,0]]}]}]})";
    // Runs the program in its own process, so a crash there shows up as a wrong exit code or
    // missing output and does not end this test.
    const auto r = testsupport::Run({LEAPWAY_LEVELCHECK, dir.path.string()});
    EXPECT_EQ(r.exitCode, 1) << r.output.substr(0, 2000);
    const std::string p = dir.path.string() + "/";
    for (const std::string& line : {p + "deep-field.json: nested deeper than 64 levels",
                                    p + "deep-tree.json: object 'o64'.parent: objects nested deeper than 64 levels",
                                    p + "huge-point.json: object 'a' Spline.points[1][0]: 1e+39 is out of range for a number",
                                    std::string("3 levels checked")})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output.substr(0, 2000);
}

TEST_F(SceneLoaderTest, NumbersThatDoNotFitTheirFieldAreRefused) {
    // Several values would look valid if they wrapped. In 32 bits, 4294967297 becomes 1,
    // 4294967296 becomes 0 and -4294967295 becomes 1, a legal layer; 18446744073709551615 read as
    // signed becomes -1. The range check therefore has to come before the conversion. For floats,
    // 1e39 fits a double but exceeds the float maximum of about 3.4e38.
    struct Case {
        const char* entry;   // an object entry
        const char* expect;  // the error after "test.json: object 'x'"
    } cases[] = {
        {R"("components":[{"type":"LoaderProbe","count":3000000000}])", " LoaderProbe.count: 3000000000 is out of range for an integer"},
        {R"("components":[{"type":"LoaderProbe","count":4294967297}])", " LoaderProbe.count: 4294967297 is out of range for an integer"},
        {R"("components":[{"type":"LoaderProbe","count":-3000000000}])", " LoaderProbe.count: -3000000000 is out of range for an integer"},
        {R"("components":[{"type":"LoaderProbe","count":4e31}])", " LoaderProbe.count: 4e+31 is out of range for an integer"},
        {R"("components":[{"type":"LoaderProbe","count":18446744073709551615}])", " LoaderProbe.count: 18446744073709551615 is out of range for an integer"},
        {R"("components":[{"type":"LoaderProbe","count":1.5}])", " LoaderProbe.count: expected an integer"},
        {R"("components":[{"type":"LoaderProbe","mask":-1}])", " LoaderProbe.mask: -1 is out of range for an integer"},
        {R"("components":[{"type":"LoaderProbe","mask":4294967296}])", " LoaderProbe.mask: 4294967296 is out of range for an integer"},
        {R"("components":[{"type":"LoaderProbe","counts":[1,2,3000000000]}])", " LoaderProbe.counts[2]: 3000000000 is out of range for an integer"},
        {R"("components":[{"type":"LoaderProbe","mode":256}])", " LoaderProbe.mode: 256 is out of range for an enum value"},
        {R"("components":[{"type":"LoaderProbe","mode":-1}])", " LoaderProbe.mode: -1 is out of range for an enum value"},
        {R"("components":[{"type":"LoaderProbe","speed":1e39}])", " LoaderProbe.speed: 1e+39 is out of range for a number"},
        {R"("components":[{"type":"LoaderProbe","speed":-1e300}])", " LoaderProbe.speed: -1e+300 is out of range for a number"},
        {R"("components":[{"type":"LoaderProbe","at":[0,1e39,0]}])", " LoaderProbe.at[1]: 1e+39 is out of range for a number"},
        {R"("components":[{"type":"LoaderProbe","at":{"x":1,"z":-1e39}}])", " LoaderProbe.at.z: -1e+39 is out of range for a number"},
        {R"("components":[{"type":"LoaderProbe","tint":[1,1e39,0]}])", " LoaderProbe.tint[1]: 1e+39 is out of range for a number"},
        {R"("components":[{"type":"Spline","points":[[0,0,0],[3.5e38,0,0]]}])", " Spline.points[1][0]: 3.5e+38 is out of range for a number"},
        {R"("transform":{"position":[1e39,0,0]})", ".transform.position[0]: 1e+39 is out of range for a number"},
        {R"("transform":{"euler":[0,0,-1e39]})", ".transform.euler[2]: -1e+39 is out of range for a number"},
        {R"("transform":{"scale":[1,1e39,1]})", ".transform.scale[1]: 1e+39 is out of range for a number"},
        {R"("layer":4294967297)", ".layer: expected an integer 0..31"},
        {R"("layer":-4294967295)", ".layer: expected an integer 0..31"},
        {R"("prefab":"prefabs/block.json","layer":4294967297)", ".layer: expected an integer 0..31"},
        {R"("prefab":"prefabs/block.json","overrides":{"layer":4294967296})", ".overrides.layer: expected an integer 0..31"},
        {R"("prefab":"prefabs/block.json","overrides":{"components":{"LoaderProbe":{"count":3000000000}}})", ".overrides LoaderProbe.count: 3000000000 is out of range for an integer"},
    };
    for (const Case& c : cases) {
        const auto errors = LoadAsset("test.json", std::string(R"({"objects":[{"id":"x",)") + c.entry + "}]}");
        // The whole output is compared: one bad number gives exactly one line.
        EXPECT_EQ(Joined(errors), std::string("test.json: object 'x'") + c.expect + "\n") << c.entry;
    }

    // Values built in memory can be infinite or not a number at all.
    for (double bad : {std::numeric_limits<double>::infinity(), std::nan("")}) {
        Json doc = Json::parse(R"({"objects":[{"id":"x","components":[{"type":"LoaderProbe"}]}]})");
        // JSON text has no way to write these, so they are put in after parsing.
        doc["objects"][0]["components"][0]["speed"] = bad;
        doc["objects"][0]["components"][0]["at"] = Json::array({0, bad, 0});
        std::vector<std::string> errors;
        Scene::LoadJson(doc, "mem.json", nullptr, errors);
        // Both fields are reported: the first bad one does not end the check of the component.
        EXPECT_EQ(Joined(errors), "mem.json: object 'x' LoaderProbe.speed: not a finite number\n"
                                  "mem.json: object 'x' LoaderProbe.at[1]: not a finite number\n");
        EXPECT_TRUE(Engine::RootObjects().empty());
    }
}

TEST_F(SceneLoaderTest, NumbersAtTheEdgeOfTheirFieldStillLoad) {
    // The outermost values that must pass: both ends of int, the top of uint32_t, the full byte of
    // the enum, layers 0 and 31, and 3.4e38, just under the float maximum. The 2.0 and -0.0 in
    // counts are whole numbers written with a decimal point and load as 2 and 0, where 1.5 is
    // refused.
    const auto errors = LoadAsset("edge.json", R"({"objects":[
        {"id":"lo","layer":0,"components":[{"type":"LoaderProbe","count":-2147483648,"mask":4294967295,"mode":255,"speed":-3.4e38}]},
        {"id":"hi","layer":31,"transform":{"position":[3.4e38,0,-3.4e38]},
         "components":[{"type":"LoaderProbe","count":2147483647,"mask":0,"speed":3.4e38,"counts":[2.0,-0.0]}]}]})");
    ASSERT_TRUE(errors.empty()) << Joined(errors);
    auto roots = Engine::RootObjects();
    ASSERT_EQ(roots.size(), 2u);
    auto* lo = roots[0]->GetComponent<LoaderProbe>();
    auto* hi = roots[1]->GetComponent<LoaderProbe>();
    EXPECT_EQ(lo->count, std::numeric_limits<int>::min());
    EXPECT_EQ(lo->mask, 4294967295u);
    EXPECT_EQ(static_cast<int>(lo->mode), 255);
    EXPECT_FLOAT_EQ(lo->speed, -3.4e38f);
    EXPECT_EQ(hi->count, std::numeric_limits<int>::max());
    EXPECT_FLOAT_EQ(hi->speed, 3.4e38f);
    EXPECT_EQ(hi->counts, (std::vector<int>{2, 0}));
    EXPECT_EQ(roots[1]->layer, 31);
    EXPECT_FLOAT_EQ(roots[1]->transform().localPosition().x, 3.4e38f);
}

TEST_F(SceneLoaderTest, EntryKeysAreCheckedAlikeOnPrefabInstancesAndPlainObjects) {
    // The same fault gets the same message with or without a prefab, as the overides and layer
    // rows show. The components key is an exception: a plain object takes it, but on an instance
    // it is unknown, and component fields are changed through overrides. A fault in a child's
    // override adds the child's path, here /Kid.
    struct Case {
        const char* entry;
        const char* expect;  // the error after "test.json: object 'x'"
    } cases[] = {
        {R"("prefab":"prefabs/block.json","overides":{"name":"A"})", ": unknown key 'overides'"},
        {R"("prefab":"prefabs/block.json","transfrom":{"position":[1,0,0]})", ": unknown key 'transfrom'"},
        {R"("prefab":"prefabs/block.json","componets":[])", ": unknown key 'componets'"},
        {R"("prefab":"prefabs/block.json","components":[{"type":"LoaderProbe"}])", ": unknown key 'components'"},
        {R"("prefab":"prefabs/block.json","layer":"3")", ".layer: expected an integer 0..31"},
        {R"("prefab":"prefabs/block.json","tag":7)", ".tag: expected a string"},
        {R"("prefab":"prefabs/block.json","name":5)", ".name: expected a string"},
        {R"("prefab":"prefabs/block.json","active":"yes")", ".active: expected true or false"},
        {R"("prefab":"prefabs/block.json","overrides":{"layer":"3"})", ".overrides.layer: expected an integer 0..31"},
        {R"("prefab":"prefabs/block.json","overrides":{"children":{"Kid":{"nmae":"K"}}})", "/Kid.overrides: unknown key 'nmae'"},
        {R"("overides":{"name":"A"})", ": unknown key 'overides'"},
        {R"("layer":"3")", ".layer: expected an integer 0..31"},
        {R"("name":5)", ".name: expected a string"},
    };
    for (const Case& c : cases) {
        const auto errors = LoadAsset("test.json", std::string(R"({"objects":[{"id":"x",)") + c.entry + "}]}");
        EXPECT_EQ(Joined(errors), std::string("test.json: object 'x'") + c.expect + "\n") << c.entry;
    }

    // Values of the wrong type where the loader once read them as given (an exception) are refused too.
    auto errors = LoadAsset("test.json", R"({"objects":[{"name":5,"id":true}]})");
    EXPECT_EQ(Joined(errors), "test.json: object '#0'.id: expected a string or an integer\ntest.json: object '#0'.name: expected a string\n");
    // An integer id and an integer ref meet as '5'. The object is found, so this is not a dangling
    // reference; it fails for having no LoaderProbe.
    errors = LoadAsset("test.json", R"({"objects":[{"id":5},{"id":"b","components":[{"type":"LoaderProbe","partner":{"ref":5}}]}]})");
    EXPECT_EQ(Joined(errors), "test.json: object 'b' LoaderProbe.partner: object '5' has no component of the referenced type\n");

    // What a plain object takes, a prefab instance takes on its root.
    errors = LoadAsset("test.json", R"({"objects":[{"id":"x","prefab":"prefabs/block.json","name":"N","layer":3,"tag":"Gold","active":false}]})");
    ASSERT_TRUE(errors.empty()) << Joined(errors);
    Object* root = Engine::RootObjects().at(0);
    EXPECT_EQ(root->name, "N");
    EXPECT_EQ(root->layer, 3);
    EXPECT_EQ(root->tag, "Gold");
    EXPECT_FALSE(root->activeSelf());
    // Kid comes from the prefab: setting keys on the instance leaves the children in place.
    EXPECT_NE(root->FindChild("Kid"), nullptr);
}
