#pragma once
// Driving whole parameter dialogs from key scripts and reading their screen:
// a key source that types a script and keeps pictures of the page shown at
// its snap: steps, and comparisons of screen regions with the same texts
// drawn on a blank page in the program's own font.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/run.h"
#include "app/state.h"
#include "dialogs/parameter_dialog.h"
#include "dialogs/parse_number.h"
#include "platform/key_script.h"
#include "test_support.h"

namespace ondulor::testing {

// Types the script; "snap:NAME" keeps a copy of the page being shown under
// NAME. When the script is used up it reports no key for a while (so that a
// start the dialog has armed can begin without another key), then Esc.
class DialogKeys : public KeySource {
public:
    explicit DialogKeys(std::string_view script, const Raster& raster) : raster_(raster) {
        KeyScript parsed = parse_key_script(script);
        EXPECT_EQ(parsed.error, "") << script;
        steps_ = std::move(parsed.steps);
    }

    std::optional<std::uint16_t> poll() override {
        while (next_ < steps_.size()) {
            const ScriptStep& step = steps_[next_++];
            if (const auto* snap = std::get_if<ScriptSnap>(&step)) {
                snaps[snap->path] = std::make_unique<PagePixels>(raster_.page(raster_.visual_page()));
                continue;
            }
            if (std::holds_alternative<ScriptPace>(step)) continue;  // no pace here
            if (const auto* key = std::get_if<ScriptKey>(&step)) return key->word;
            if (const auto* point = std::get_if<ScriptPoint>(&step)) {
                pointer_ = point->at;
                return key_word::pointer_press;
            }
            return std::nullopt;  // a wait: one empty poll is enough here
        }
        ++polls_after_script;
        if (polls_after_script > empty_polls_before_esc) return key_word::esc;
        return std::nullopt;
    }

    PagePoint pointer_position() const override { return pointer_; }

    const PagePixels& snap(const std::string& name) const {
        static const PagePixels none{};
        const auto it = snaps.find(name);
        EXPECT_NE(it, snaps.end()) << "no snapshot " << name;
        return it == snaps.end() ? none : *it->second;
    }

    static constexpr long empty_polls_before_esc = 100;
    long polls_after_script = 0;
    std::map<std::string, std::unique_ptr<PagePixels>> snaps;

private:
    const Raster& raster_;
    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    PagePoint pointer_{};
};

struct TextPiece {
    int x, y, colour;
    std::string_view text;
};

// A blank page with these texts drawn over it, the way the dialogs draw them.
inline std::unique_ptr<Surface> page_with(std::initializer_list<TextPiece> pieces) {
    auto s = std::make_unique<Surface>(build_data_files());
    load_fonts(s->g);
    set_text_transparent(s->g, 1);
    for (const TextPiece& p : pieces) {
        set_color(s->g, static_cast<std::int16_t>(p.colour));
        move_to(s->g, static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y));
        draw_text(s->g, p.text, static_cast<std::int16_t>(p.text.size()));
    }
    return s;
}

inline ::testing::AssertionResult same_region(const PagePixels& actual, const PagePixels& expected, Rect r) {
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x) {
            const auto at = static_cast<std::size_t>(y * screen_width + x);
            if (actual[at] != expected[at])
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int{actual[at]}
                                                     << ", the expected picture has " << int{expected[at]};
        }
    return ::testing::AssertionSuccess();
}

// Region r of the page holds exactly these texts on black.
inline ::testing::AssertionResult region_shows(const PagePixels& page, Rect r,
                                               std::initializer_list<TextPiece> pieces) {
    const auto expected = page_with(pieces);
    return same_region(page, expected->raster.page(0), r);
}

// The band of a row between the prompts and the input boxes (x 185 … 309, or
// from 140 for the two-slit distance) shows just these range texts.
inline ::testing::AssertionResult range_band_shows(const PagePixels& page, int row_y,
                                                   std::initializer_list<std::pair<int, std::string_view>> pieces,
                                                   int band_left = 185) {
    const auto expected = page_with({});
    set_color(expected->g, 12);
    for (const auto& [x, text] : pieces) {
        move_to(expected->g, static_cast<std::int16_t>(x), static_cast<std::int16_t>(row_y));
        draw_text(expected->g, text, static_cast<std::int16_t>(text.size()));
    }
    return same_region(page, expected->raster.page(0), {band_left, row_y, 309, row_y + 15});
}

// The value the dialogs store for a typed text (its single-precision steps
// need not give the nearest float: "12" may come out a little off).
inline float typed_value(std::string_view text) {
    FieldText chars{};
    std::copy(text.begin(), text.end(), chars.begin());
    float value = 0.0f;
    parse_number(static_cast<std::int16_t>(text.size()), value, chars);
    return value;
}

// x of a range text of n characters centred between x = 185 and the boxes.
constexpr int centred(int n) { return 185 + (310 - 185 - 8 * n) / 2; }

inline ::testing::AssertionResult marked(const PagePixels& page, int row_y) {
    return region_shows(page, {430, row_y, 549, row_y + 15}, {{430, row_y, 12, "INCORRECT VALUE"}});
}
inline ::testing::AssertionResult unmarked(const PagePixels& page, int row_y) {
    return region_shows(page, {430, row_y, 549, row_y + 15}, {});
}

// The input box of a row shows this text on this colour.
inline ::testing::AssertionResult box_shows(const PagePixels& page, int row_y, int colour, std::string_view text) {
    auto expected = page_with({});
    set_color(expected->g, static_cast<std::int16_t>(colour));
    rectangle(expected->g, 310, static_cast<std::int16_t>(row_y), 410, static_cast<std::int16_t>(row_y + 16), true);
    set_color(expected->g, 0);
    move_to(expected->g, 311, static_cast<std::int16_t>(row_y + 1));
    draw_text(expected->g, text, static_cast<std::int16_t>(text.size()));
    return same_region(page, expected->raster.page(0), {310, row_y, 410, row_y + 16});
}

// The program's state and screen around one dialog, opened as the main
// program opens it: the saved row copied into param, the set-up's values
// before the dialog, then the dialog.
struct DialogFixture : ::testing::Test {
    Surface s{build_data_files()};
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    std::unique_ptr<DialogKeys> keys;

    void SetUp() override {
        load_fonts(s.g);
        ASSERT_TRUE(s.raster.font_selected()) << s.console_text.str();
    }

    std::int16_t open(ProcessKind process, std::string_view script) {
        open_process(*state, process);
        keys = std::make_unique<DialogKeys>(script, s.raster);
        return run_parameter_dialog(dialog_records(*state), s.g, *keys);
    }

    float param(std::size_t k) const { return state->parameters.param[k]; }

    const PagePixels& snap(const std::string& name) const { return keys->snap(name); }
    const PagePixels& page0() const { return s.raster.page(0); }
};

}  // namespace ondulor::testing
