// A name field on a canvas, loaded from JSON and typed into through Input the way the window feeds it:
// presses, typed and pasted text, an input method's composition, Backspace and Enter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestBase.h"

using namespace engine;
using engine::ui::InputField;

namespace {

const char* kScene = R"([
  {"id": "canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]},
  {"id": "name", "name": "name", "parent": "canvas", "components": [
    {"type": "RectTransform", "anchoredPosition": [0, 200], "sizeDelta": [600, 100]},
    {"type": "Image", "sprite": "field"},
    {"type": "InputField", "characterLimit": 8, "placeholder": "Your name", "fontSize": 44,
     "text": "Ab\u0007c"}]},
  {"id": "other", "name": "other", "parent": "canvas", "components": [
    {"type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [300, 100]},
    {"type": "Image"}]}
])";

// Loads the scene afresh for each test and records the text of each finished edit in ended. The
// helpers queue input and then run frames, because queued input takes effect only when a frame
// runs.
class InputFieldTest : public UiTestBase {
protected:
    void SetUp() override {
        UiTestBase::SetUp();
        std::vector<std::string> errors;
        Scene::LoadJson(Json::parse(kScene), "field scene", nullptr, errors);
        for (auto& e : errors) ADD_FAILURE() << e;
        // The scene holds a single InputField, so the search has one possible result. The pointer
        // is borrowed from the scene's object.
        for (Object* o : Engine::AllObjects())
            if (auto* f = o->GetComponent<InputField>()) field = f;
        ASSERT_NE(field, nullptr);
        field->onEndEdit.Subscribe([this](const std::string& t) { ended.push_back(t); });
        Frame();
    }
    // Searches by name, not id; the scene gives both the same value. An unknown name fails the
    // test but still returns a default point.
    Vector2 Centre(const char* name) {
        for (Object* o : Engine::AllObjects())
            if (o->name == name) return ui::UiSystem::ScreenRectOf(o).center();
        ADD_FAILURE() << "no object " << name;
        return {};
    }
    void Tap(const char* id) {
        Input::QueueTap(Centre(id));
        Frame(2);
    }
    void Type(const std::string& s) {
        Input::QueueText(s);
        Frame();
    }
    void Key(engine::Key k) {
        Input::QueueKeyDown(k);
        Frame();
    }
    // Builds the frame from the current state without advancing the engine and returns its first
    // text element, or null. The pointer leads into the frame member, which the next call
    // rebuilds, so tests fetch it again after each change.
    const render::UiTextDesc* Drawn() {
        SceneRenderer::Build(frame);
        for (const auto& e : frame.ui)
            if (e.type == render::UiElement::Type::Text) return &e.text;
        return nullptr;
    }

    InputField* field = nullptr;
    std::vector<std::string> ended;
    render::FrameDesc frame;
};

}  // namespace

// Follows one field through three edits, ended by Enter, by a press elsewhere and by hiding it.
TEST_F(InputFieldTest, ClickTypeBackspaceAndEnterEndTheEditOnce) {
    EXPECT_EQ(field->text, "Abc") << "authored text obeys the typing rules";
    Type("ignored");
    EXPECT_EQ(field->text, "Abc") << "no typing before a click focuses it";
    Tap("name");
    ASSERT_TRUE(field->focused);
    EXPECT_GT(Input::TextInputArea().w, 0) << "the input method is told where the field is";
    Type("Жё");
    Key(engine::Key::Backspace);
    EXPECT_EQ(field->text, "AbcЖ") << "Backspace takes one code point, not one byte";
    Type("你好");
    // The field holds 6 code points here, so the emoji and one z fill it to 8 and the other three
    // are dropped.
    Type("\xF0\x9F\x98\x80zzzz");  // past the limit of 8 code points
    EXPECT_EQ(field->text, "AbcЖ你好\xF0\x9F\x98\x80z");
    EXPECT_EQ(InputField::CodePoints(field->text), 8u);
    Key(engine::Key::Return);
    EXPECT_FALSE(field->focused);
    EXPECT_EQ(ended, std::vector<std::string>{field->text});
    Key(engine::Key::Return);
    Tap("other");
    EXPECT_EQ(ended.size(), 1u) << "one end per edit";

    // A press elsewhere also ends the edit; a press on the field itself does not.
    Tap("name");
    Tap("name");
    EXPECT_TRUE(field->focused);
    // Removes the last z, so the second ended text differs from the first.
    Key(engine::Key::Backspace);
    Tap("other");
    EXPECT_FALSE(field->focused);
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[1], "AbcЖ你好\xF0\x9F\x98\x80");
    // Hiding a focused field ends its edit too.
    Tap("name");
    // No frame runs after this, so hiding must end the edit at once.
    for (Object* o : Engine::AllObjects())
        if (o->GetComponent<InputField>()) o->SetActive(false);
    EXPECT_FALSE(field->focused);
    EXPECT_EQ(ended.size(), 3u);
}

// Pasted text arrives as text: line breaks, control characters and broken UTF-8 never get in.
TEST_F(InputFieldTest, PastedTextIsCleanedToValidUtf8) {
    // Zero lifts the limit; the markup case below keeps 29 characters, well past the scene's 8.
    field->characterLimit = 0;
    field->SetTextWithoutNotify("");
    Tap("name");
    // Only offending bytes go: after a stray \xC3 the "(" stays. The others are a cut sequence, a
    // surrogate, an overlong form and a byte UTF-8 never uses. U+2028, U+0085 and U+FEFF are valid
    // but dropped too. Literals are split where a following letter would be read as part of the
    // hex escape.
    const struct {
        std::string pasted, kept;
    } cases[] = {
        {"two\nlines\r\n", "twolines"},
        {"tab\there\x1b[31m", "tabhere[31m"},
        {"a\xC3\x28" "b\xE2\x82" "c\xED\xA0\x80" "d\xC0\xAF" "e\xFF", "a(bcde"},
        {"\xE2\x80\xA8" "ok\xC2\x85\xEF\xBB\xBF", "ok"},
        {"<color=#FF0000>x</color>&amp;", "<color=#FF0000>x</color>&amp;"},
    };
    for (const auto& c : cases) {
        // Typing adds to what is there, so each case starts from an empty field.
        field->SetTextWithoutNotify("");
        Type(c.pasted);
        EXPECT_EQ(field->text, c.kept);
    }
    std::string huge(100000, 'x');
    field->characterLimit = 20;
    field->SetTextWithoutNotify("");
    Type(huge);
    EXPECT_EQ(field->text, std::string(20, 'x'));
}

TEST_F(InputFieldTest, CompositionShowsUnderlinedUntilCommitted) {
    field->SetTextWithoutNotify("Li");
    Tap("name");
    Input::QueueComposition("ni", 2);
    Frame();
    EXPECT_EQ(field->text, "Li");
    EXPECT_EQ(field->composition(), "ni");
    // A new composition replaces the previous one; it is not added to it.
    Input::QueueComposition("你", 1);
    Frame();
    const render::UiTextDesc* d = Drawn();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->text, "Li你");
    // Offsets count bytes: the underline starts after the two bytes of "Li" and covers three bytes
    // for one character.
    EXPECT_EQ(d->underlineStart, 2u);
    EXPECT_EQ(d->underlineLength, std::string("你").size());
    EXPECT_TRUE(d->clip);
    // While composing, Backspace and Enter belong to the input method.
    Key(engine::Key::Backspace);
    Key(engine::Key::Return);
    EXPECT_TRUE(field->focused);
    EXPECT_EQ(field->text, "Li");
    // The commit replaces the composition.
    Type("你");
    EXPECT_EQ(field->text, "Li你");
    EXPECT_EQ(field->composition(), "");
    d = Drawn();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->text, "Li你");
    EXPECT_EQ(d->underlineLength, 0u);
    // Dropping the composition leaves the text alone; the edit ends without it.
    Input::QueueComposition("ha", 2);
    Frame();
    Tap("other");
    EXPECT_EQ(ended, std::vector<std::string>{"Li你"});
    EXPECT_EQ(field->composition(), "");
}

TEST_F(InputFieldTest, DrawsPlaceholderTextAndABlinkingCaret) {
    field->SetTextWithoutNotify("");
    const render::UiTextDesc* d = Drawn();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->text, "Your name");
    // A caret of -1 means that none is drawn, as for a field without focus.
    EXPECT_EQ(d->caret, -1);
    Tap("name");
    // Ends the edit begun by the tap, so that Focus starts a new one at a known time. 10 and 11.2
    // fall in the first half of a second, where the caret shows; 10.7 falls in the second.
    field->EndEdit();
    Time::unscaledTime = 10;
    field->Focus();
    d = Drawn();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->text, "Your name") << "the placeholder stays until something is typed";
    EXPECT_EQ(d->caret, 0);
    Time::unscaledTime = 10.7f;
    EXPECT_EQ(Drawn()->caret, -1) << "off for the second half of each second";
    Time::unscaledTime = 11.2f;
    Type("Ava");
    // Fetched again because the earlier pointer belongs to a frame that has been rebuilt.
    d = Drawn();
    EXPECT_EQ(d->text, "Ava");
    EXPECT_EQ(d->caret, 3);
    EXPECT_TRUE(d->keepEnd) << "a long name shows its end, where the caret is";
    EXPECT_EQ(d->hAlign, render::HAlign::Left);
}
