#pragma once
// Reading a gettext PO table: msgctxt / msgid / msgstr entries with C escapes and strings continued on the
// next lines; "#" comment lines are skipped; plural entries keep their first form; the header entry (empty
// msgid) is skipped, and so are untranslated entries (empty msgstr), which read as missing.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ik {

/// The entries of one PO file.
struct PoTable {
    /// Text by key (msgid, or "msgctxt\x04msgid" when the entry has a context).
    std::map<std::string, std::string, std::less<>> entries;
    /// Faults found, each "file:line: what"; an entry with a fault is left out.
    std::vector<std::string> errors;

    /// Parses PO text; `source` names it in errors.
    static PoTable Parse(std::string_view text, std::string_view source);
};

}  // namespace ik
