#pragma once

// A spreadsheet file's cells as a spreadsheet program makes them: tests/sheet_cells.py has
// LibreOffice (headless) open the file and openpyxl read the cells back with their types.
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace phrasecount::testing_support {

// The file's first sheet: {"name", "freeze", "filter", "rows": [[[value, type], ...], ...]},
// through LibreOffice, or as the file holds it (`as_is`); null when it could not be read.
inline nlohmann::json SheetCells(const std::filesystem::path& file, bool as_is = false) {
    const std::string command = std::string("/usr/bin/python3 ") + PHRASECOUNT_SHEET_CELLS +
                                (as_is ? " --as-is '" : " '") + file.string() + "'";
    FILE* reader = ::popen(command.c_str(), "r");
    if (reader == nullptr) return nlohmann::json();
    std::string text;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, reader))
        text.append(buffer, got);
    if (::pclose(reader) != 0) return nlohmann::json();
    return nlohmann::json::parse(text)["sheets"][0];
}

}  // namespace phrasecount::testing_support
