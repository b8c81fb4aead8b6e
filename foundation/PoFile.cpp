/*
 * Reads gettext PO text line by line into a table of translations. Parse collects one entry at a
 * time in local strings, and its finish step stores or drops that entry when a blank line, the
 * next entry or the end of the text arrives. Problems are added to the table's errors with source
 * and line number, and reading goes on, so one bad entry does not cost the others.
 */
#include "foundation/PoFile.h"

#include <fmt/format.h>

#include <optional>

namespace ik {
namespace {

// The quoted string at the start of `rest` with its escapes resolved, or nothing when it is malformed.
std::optional<std::string> Quoted(std::string_view rest) {
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.remove_suffix(1);
    // The length test stops a single quote character from counting as both the opening and the
    // closing one.
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') return std::nullopt;
    rest = rest.substr(1, rest.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '"') return std::nullopt;  // an unescaped quote inside
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash right before the closing quote has nothing to escape, so the string was
        // never properly closed.
        if (++i == rest.size()) return std::nullopt;
        switch (rest[i]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            // Other escapes, such as octal codes, make the string malformed instead of being
            // copied as they stand.
            default:
                return std::nullopt;
        }
    }
    return out;
}

}  // namespace

PoTable PoTable::Parse(std::string_view text, std::string_view source) {
    PoTable table;
    std::string context, id, str;
    // broken keeps a faulty entry out of the table until finish resets it.
    bool hasContext = false, hasId = false, hasStr = false, broken = false;
    // The string that continuation lines extend; null while no keyword has opened one.
    std::string* current = nullptr;
    int entryLine = 0;

    // Stores the collected entry and resets the state for the next one. An empty msgid (the PO
    // header) or an empty msgstr (not yet translated) is left out without an error. A repeated key
    // replaces the earlier translation.
    auto finish = [&] {
        if (hasId && !broken) {
            if (!hasStr) {
                table.errors.push_back(fmt::format("{}:{}: msgid without msgstr", source, entryLine));
            } else if (!id.empty() && !str.empty()) {
                // The \x04 byte is gettext's separator between context and id, so a lookup must
                // build its key the same way. It keeps context "ab" with id "c" apart from "a"
                // with "bc".
                table.entries[hasContext ? context + '\x04' + id : id] = str;
            }
        }
        context.clear();
        id.clear();
        str.clear();
        hasContext = hasId = hasStr = broken = false;
        current = nullptr;
    };

    int lineNumber = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        // Without a further newline the line runs to the end of the text; at then passes
        // text.size() and ends the loop, even after a continue.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) {
            finish();
            if (end == text.size()) break;
            continue;
        }
        line.remove_prefix(first);
        auto fail = [&](std::string_view what) {
            table.errors.push_back(fmt::format("{}:{}: {}", source, lineNumber, what));
            broken = true;
        };
        auto keyword = [&](std::string_view word) {
            // The blank after the word is required, so "msgid" does not match a "msgid_plural"
            // line.
            return line.size() > word.size() && line.substr(0, word.size()) == word &&
                   (line[word.size()] == ' ' || line[word.size()] == '\t');
        };
        // Comments do not end an entry; obsolete entries marked "#~" are skipped here too.
        if (line.front() == '#') continue;
        std::optional<std::string> value;
        // A line holding only a string continues the previous one: msgid "" followed by "Hello "
        // and "world" gives "Hello world".
        if (line.front() == '"') {
            if (!current) {
                fail("a continued string without a keyword before it");
                continue;
            }
            if (!(value = Quoted(line))) {
                fail("expected a quoted string");
                continue;
            }
            *current += *value;
            continue;
        }
        if (keyword("msgctxt")) {
            // A context belongs to the msgid after it, so one that follows a msgid starts a new
            // entry even without a blank line.
            if (hasId) finish();
            hasContext = true;
            current = &context;
            entryLine = lineNumber;
            value = Quoted(line.substr(7));
        } else if (keyword("msgid")) {
            if (hasId) finish();
            hasId = true;
            current = &id;
            // Errors about the entry point to its first line, which is the msgctxt if there is
            // one.
            if (!hasContext) entryLine = lineNumber;
            value = Quoted(line.substr(5));
        } else if (keyword("msgid_plural")) {
            current = nullptr;
            value = Quoted(line.substr(12));
            // The plural id is only checked, not kept. A valid one must leave here, as current is
            // null and the shared append below would dereference it; a malformed one goes on to
            // the error.
            if (value) continue;
        } else if (keyword("msgstr") || line.rfind("msgstr[0]", 0) == 0) {
            if (!hasId) {
                fail("msgstr without msgid");
                continue;
            }
            hasStr = true;
            current = &str;
            // Skips the 9 characters of "msgstr[0]" or the 6 of "msgstr"; both forms fill the same
            // translation.
            value = Quoted(line.substr(line.front() == 'm' && line.size() > 6 && line[6] == '[' ? 9 : 6));
        } else if (line.rfind("msgstr[", 0) == 0) {
            current = nullptr;  // further plural forms are not used
            continue;
        } else {
            fail("expected msgctxt, msgid, msgstr, a quoted string or a comment");
            continue;
        }
        if (!value) {
            fail("expected a quoted string");
            continue;
        }
        *current += *value;
        if (end == text.size()) break;
    }
    // Stores the last entry when no blank line follows it.
    finish();
    return table;
}

}  // namespace ik
