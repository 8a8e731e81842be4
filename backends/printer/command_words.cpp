/*
 * Splits a command text into words in one pass, with no shell involved. Each character either ends
 * the current word, adds to it, or opens a quote that is consumed up to its closing mark. The
 * result holds either words or an error, since a failure drops the words found so far.
 */
#include "printer/command_words.h"

#include <cstring>

namespace ondulor {

CommandWords split_command_words(std::string_view text) {
    CommandWords result;
    std::string word;
    bool in_word = false;
    const auto fail = [&result](std::string why) {
        result.words.clear();
        result.error = std::move(why);
        return result;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Tested before the blanks, so the newline does not end the word: ab, backslash, newline,
        // cd gives abcd.
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;  // a continued line: the two characters vanish
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n') {
            if (in_word) result.words.push_back(std::move(word));
            word.clear();
            in_word = false;
            continue;
        }
        // A shell would take these as pipes, redirections or lists; the
        // command runs without one, so they would silently become arguments.
        if (std::strchr("|&;<>()", c) != nullptr)
            return fail(std::string("the printer command is run without a shell; quote the character '") + c +
                        "' or leave it out");
        // Set before the quotes are looked at, so that '' counts as a word although it adds no
        // characters.
        in_word = true;
        if (c == '\\') {
            if (i + 1 >= text.size()) return fail("the printer command ends with a backslash");
            word += text[++i];
        } else if (c == '\'') {
            const std::size_t close = text.find('\'', i + 1);
            if (close == std::string_view::npos) return fail("the printer command has an unterminated ' quote");
            word.append(text.substr(i + 1, close - i - 1));
            // The loop's ++i then steps past the closing quote.
            i = close;
        } else if (c == '"') {
            std::size_t j = i + 1;
            for (;; ++j) {
                if (j >= text.size()) return fail("the printer command has an unterminated \" quote");
                const char d = text[j];
                if (d == '"') break;
                // Before other characters the backslash stays: "a\b" keeps all three characters,
                // while "a\$" gives a$.
                if (d == '\\' && j + 1 < text.size()) {
                    const char next = text[j + 1];
                    if (next == '\n') {
                        ++j;
                        continue;
                    }
                    if (next == '"' || next == '\\' || next == '$' || next == '`') {
                        word += next;
                        ++j;
                        continue;
                    }
                }
                word += d;
            }
            i = j;
        } else {
            word += c;
        }
    }
    if (in_word) result.words.push_back(std::move(word));
    // Reached with blank text; a lone '' passes, as one empty word.
    if (result.words.empty()) return fail("the printer command is empty");
    return result;
}

}  // namespace ondulor
