/*
 * Drives a text field the way a player would: a tap focuses it, then text and keys are injected,
 * with a frame stepped after each. The tests cover which characters are kept, how the caret moves,
 * and which events end an edit. Text set from code takes another path, which applies the length
 * cap but not the filter.
 */
#include "engine/ui/TextInput.h"

#include "UITestWorld.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

using namespace engine;
using uitest::UITestWorld;

namespace {

// A field 600 x 90 centred on the canvas, so a tap at (960, 540) hits it. Both events are recorded
// in order.
struct FieldFixture {
    UITestWorld t;
    TextInput* field;
    std::vector<std::string> ended, submitted;
    // Declared after the vectors, so they are destroyed before them. The handlers capture this, so
    // a fixture must stay where it was built.
    Subscription a, b;

    FieldFixture() {
        Object* o = t.Box("Field", {960, 540}, {600, 90});
        field = o->AddComponent<TextInput>();
        Object* text = t.world.CreateObject("Text", o);
        text->AddComponent<RectTransform>()->Stretch({20, 0, 20, 0});
        field->textLabel = text->AddComponent<Label>();
        a = field->onEndEdit.Subscribe([this](const std::string& s) { ended.push_back(s); });
        b = field->onSubmit.Subscribe([this](const std::string& s) { submitted.push_back(s); });
        t.Frame();
    }
    void Type(const std::string& utf8) {
        t.ui->InjectText(utf8);
        t.Frame();
    }
    void Key(UIKey key) {
        t.ui->InjectKey(key);
        t.Frame();
    }
};

} // namespace

TEST(TextInput, FiltersAndCapsTypedText) {
    struct Case {
        TextFilter filter;
        int limit;
        // With a cap of 5, "Hel" leaves room for two more characters, so "lo there" adds only
        // "lo".
        std::vector<std::string> typed; // separate text events
        std::string expected;
    };
    const Case cases[] = {
        {TextFilter::Standard, 0, {"Hello, rider!"}, "Hello, rider!"},
        {TextFilter::Standard, 5, {"Hel", "lo there"}, "Hello"},
        {TextFilter::Standard,
         3,
         {"\xC3\xA9t\xC3\xA9s"},
         "\xC3\xA9t\xC3\xA9"},                             // the cap counts characters, not bytes
        {TextFilter::Standard, 0, {"a\nb\tc\x7f"}, "abc"}, // no control characters
        {TextFilter::Standard, 0, {"ok\xFF\xFE"}, "ok"},   // malformed bytes are dropped
        {TextFilter::Integer, 0, {"-12-3.4x"}, "-1234"},   // minus only in front
        {TextFilter::Decimal, 0, {"3.1.4", "-"}, "3.14"},  // one point; minus not after digits
        {TextFilter::Alphanumeric, 0, {"R1d-er_\xC3\xA9"}, "R1der"},
        {TextFilter::Name, 12, {" Ana-Lu\xC3\xADsa_9!"}, "Ana-Lu\xC3\xADsa_9"}, // no leading space, no '!'
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // A new field for each case, so that no text or focus carries over.
        FieldFixture f;
        f.field->filter = c.filter;
        f.field->characterLimit = c.limit;
        f.t.Tap({960, 540});
        ASSERT_TRUE(f.field->IsFocused());
        for (const auto& text : c.typed)
            f.Type(text);
        EXPECT_EQ(f.field->Text(), c.expected);
        EXPECT_EQ(f.field->textLabel->Text(), c.expected);
    }
}

TEST(TextInput, CaretEditsInsideTheText) {
    FieldFixture f;
    f.t.Tap({960, 540});
    f.Type("rder");
    f.Key(UIKey::Home);
    // The caret now stands at 1, behind the "r", so the "i" lands there and moves it on to 2.
    f.Key(UIKey::Right);
    f.Type("i");
    EXPECT_EQ(f.field->Text(), "rider");
    EXPECT_EQ(f.field->CaretIndex(), 2);
    // Backspace takes the "i" before the caret and Delete the "d" after it: "rider" becomes
    // "rder", then "rer".
    f.Key(UIKey::Backspace);
    f.Key(UIKey::Delete);
    EXPECT_EQ(f.field->Text(), "rer");
    f.Key(UIKey::End);
    f.Key(UIKey::Backspace);
    EXPECT_EQ(f.field->Text(), "re");
    f.Key(UIKey::Left);
    f.Key(UIKey::Left);
    f.Key(UIKey::Left); // stops at the start
    // Nothing stands before the caret at 0, so the text stays as it is.
    f.Key(UIKey::Backspace);
    EXPECT_EQ(f.field->Text(), "re");
    EXPECT_EQ(f.field->CaretIndex(), 0);
}

TEST(TextInput, EnterSubmitsAndAClickElsewhereEndsTheEdit) {
    FieldFixture f;
    f.Type("ignored"); // not focused yet
    EXPECT_EQ(f.field->Text(), "");
    f.t.Tap({960, 540});
    f.Type("Max");
    f.Key(UIKey::Enter);
    EXPECT_EQ(f.submitted, (std::vector<std::string>{"Max"}));
    // Enter raises both events, submit and end of edit, and drops the focus.
    EXPECT_EQ(f.ended, (std::vector<std::string>{"Max"}));
    EXPECT_FALSE(f.field->IsFocused());

    f.t.Tap({960, 540});
    f.Type("!");
    // Well outside the field, which covers x 660 to 1260 and y 495 to 585.
    f.t.Tap({100, 100});
    EXPECT_FALSE(f.field->IsFocused());
    EXPECT_EQ(f.ended.back(), "Max!");
    f.Type("?");
    EXPECT_EQ(f.field->Text(), "Max!");

    // Hiding the field ends the edit too.
    f.t.Tap({960, 540});
    f.field->GetObject().SetActive(false);
    f.t.Frame();
    EXPECT_EQ(f.t.ui->Focused(), nullptr);
}

TEST(TextInput, SetTextFromCodeIsCappedButNotFiltered) {
    FieldFixture f;
    f.field->filter = TextFilter::Integer;
    f.field->characterLimit = 4;
    f.field->SetText("abcdef");
    EXPECT_EQ(f.field->Text(), "abcd");
    // The caret ends up behind the last character kept, not at 6, the length that was asked for.
    EXPECT_EQ(f.field->CaretIndex(), 4);
}
