// The option table against everything that could restate it: the helpers'
// defaults, the option lists of the module help texts, and any copy of a
// default, a notice or a usage line in the library, the hosts or the
// helpers. These read the source tree, so they are built only where it can
// be read (not in the cross builds, whose tests run under another system).
#ifdef VANTEL_SOURCE_DIR

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "mex/option_table.h"
#include "support/console_capture.h"

namespace {

namespace fs = std::filesystem;

const fs::path sourceDir = VANTEL_SOURCE_DIR;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string render(const char* format, int value) {
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

bool hasUsage(const OptionRow& row, unsigned module) { return row.usage != nullptr && (row.readBy & module) != 0; }

// A source split into its code and its string literals (adjacent C++
// literals joined, escapes kept as written: the texts searched for hold
// none but the final line break, which is cut).
struct SourceParts {
    std::string code;  // without comments; strings stand as ""
    std::vector<std::string> strings;
};

SourceParts splitCpp(const std::string& text) {
    SourceParts parts;
    bool joining = false;  // only blanks and comments since the last literal
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
            if (i == std::string::npos) break;
        } else if (text.compare(i, 2, "/*") == 0) {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 2;
        } else if (c == '"' || c == '\'') {
            std::string literal;
            for (++i; i < text.size() && text[i] != c; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) literal += text[i++];
                literal += text[i];
            }
            ++i;
            if (c == '\'') continue;
            if (joining) {
                parts.strings.back() += literal;
            } else {
                parts.strings.push_back(literal);
                parts.code += "\"\"";
            }
            joining = true;
        } else {
            if (!std::isspace(static_cast<unsigned char>(c))) joining = false;
            parts.code += c;
            ++i;
        }
    }
    return parts;
}

// An Octave source without its comments: a % outside a string starts one.
// A quote after a name, a closing bracket, a dot or a quote transposes.
SourceParts splitOctave(const std::string& text) {
    SourceParts parts;
    char previous = '\n';
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool transposes = std::isalnum(static_cast<unsigned char>(previous)) || previous == '_' ||
                                previous == ')' || previous == ']' || previous == '}' || previous == '.' ||
                                previous == '\'';
        if (c == '%' || c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
            parts.code += '\n';
            previous = '\n';
        } else if ((c == '\'' && !transposes) || c == '"') {
            std::string literal;
            for (++i; i < text.size(); ++i) {
                if (text[i] == c && i + 1 < text.size() && text[i + 1] == c) {
                    literal += text[i++];
                } else if (text[i] == c || text[i] == '\n') {
                    break;
                }
                literal += text[i];
            }
            parts.strings.push_back(literal);
            parts.code += c;
            parts.code += literal;
            parts.code += c;
            previous = c;
        } else {
            parts.code += c;
            if (!std::isspace(static_cast<unsigned char>(c))) previous = c;
        }
    }
    return parts;
}

// The pieces of a table text that a copy of it would hold: its runs
// between numbers (an ordinal's letters included), percent signs and
// parentheses, long enough to be its own.
std::vector<std::string> piecesOf(const std::string& text) {
    std::vector<std::string> pieces;
    std::string piece;
    bool afterNumber = false;
    for (const char c : text + "0") {
        const bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
        if (digit || c == '%' || c == '(' || c == ')' || c == '\n' ||
            (afterNumber && std::isalpha(static_cast<unsigned char>(c)))) {
            if (piece.size() >= 12) pieces.push_back(piece);
            piece.clear();
            afterNumber = digit || (afterNumber && std::isalpha(static_cast<unsigned char>(c)));
        } else {
            piece += c;
            afterNumber = false;
        }
    }
    return pieces;
}

// What of the table must not appear elsewhere.
struct TableLiterals {
    std::vector<std::string> textPieces;    // of notices and usage lines
    std::vector<std::string> filterDigits;  // the default filter's decimals
    std::vector<std::regex> cppDefaults;    // a field set to its default
    std::vector<std::regex> octaveDefaults;
};

TableLiterals tableLiterals() {
    TableLiterals literals;
    std::string texts;
    {
        ConsoleCapture console;
        printOptionUsage(entryModule::all, 3);
        texts = console.take();
    }
    for (int i = 0; i < optionCount; ++i) {
        const OptionRow& row = optionTable[i];
        if (row.notice != nullptr) texts += render(row.notice, row.defaultValue);
        if (row.value == nullptr) continue;
        const std::string value = std::to_string(row.defaultValue);
        std::string lower = row.name;
        lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
        for (const std::string& name : {std::string(row.name), lower}) {
            const std::string set = "(^|[^A-Za-z0-9_.])" + name + "\\s*(=(?!=)|\\(|\\{)\\s*" + value + "\\s*[;,)}]";
            literals.cppDefaults.emplace_back(set);
            literals.octaveDefaults.emplace_back(set);
        }
        literals.octaveDefaults.emplace_back("\\.\\s*" + std::string(row.name) + "\\s*=\\s*" + value + "\\b");
        literals.octaveDefaults.emplace_back("'" + std::string(row.name) + "'\\s*,\\s*" + value + "\\b");
    }
    // Every dimension but the first, as a range from 2 to the count.
    literals.octaveDefaults.emplace_back("\\b2\\s*:\\s*(max\\s*\\(\\s*)?numel\\s*\\(");
    literals.textPieces = piecesOf(texts);
    for (const double tap : defaultQmf) {
        // The decimals after "0." (or "-0."), as the source writes them.
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.12f", tap < 0 ? -tap : tap);
        literals.filterDigits.push_back(std::string(digits + 2));
    }
    return literals;
}

// Where a copy is looked for: the library's rooms and the hosts (C++), the
// helpers (Octave); the table and its mirror for the helpers are its own.
std::vector<fs::path> sourcesUnder(const std::vector<const char*>& folders, const std::set<std::string>& extensions) {
    std::vector<fs::path> files;
    for (const char* folder : folders)
        for (const auto& entry : fs::recursive_directory_iterator(sourceDir / folder))
            if (entry.is_regular_file() && extensions.count(entry.path().extension().string()) != 0)
                files.push_back(entry.path());
    return files;
}

std::vector<std::string> copiesIn(const fs::path& file, const TableLiterals& literals, bool octave) {
    const SourceParts parts = octave ? splitOctave(readFile(file)) : splitCpp(readFile(file));
    const std::string where = fs::relative(file, sourceDir).string() + ": ";
    std::vector<std::string> found;
    for (const std::string& literal : parts.strings)
        for (const std::string& piece : literals.textPieces)
            if (literal.find(piece) != std::string::npos) found.push_back(where + "the text \"" + piece + "\"");
    for (const std::string& digits : literals.filterDigits)
        if (parts.code.find(digits) != std::string::npos) found.push_back(where + "a default filter tap " + digits);
    const std::vector<std::regex>& defaults = octave ? literals.octaveDefaults : literals.cppDefaults;
    for (const std::regex& pattern : defaults) {
        std::smatch match;
        if (std::regex_search(parts.code, match, pattern))
            found.push_back(where + "the default in \"" + match.str() + "\"");
    }
    return found;
}

TEST(OptionTable, NoDefaultNoticeOrUsageLineIsWrittenOutsideTheTable) {
    const TableLiterals literals = tableLiterals();
    ASSERT_GE(literals.textPieces.size(), 12u);
    ASSERT_EQ(literals.filterDigits.size(), 4u);
    std::vector<std::string> found;
    const fs::path table = sourceDir / "mex" / "option_table.cpp";
    for (const fs::path& file :
         sourcesUnder({"core", "fast_transform", "wavelets", "solvers", "mex"}, {".h", ".cpp", ".cc"})) {
        if (file == table) continue;
        for (const std::string& copy : copiesIn(file, literals, false)) found.push_back(copy);
    }
    const fs::path mirror = sourceDir / "toolbox" / "private" / "optionDefaults.m";
    for (const fs::path& file : sourcesUnder({"toolbox"}, {".m"})) {
        if (file == mirror) continue;
        for (const std::string& copy : copiesIn(file, literals, true)) found.push_back(copy);
    }
    EXPECT_EQ(found, std::vector<std::string>());
}

// What the check looks for is in the table and its mirror, as written
// there: a copy of either would be found.
TEST(OptionTable, TheCheckFindsWhatTheTableAndTheHelpersDefaultsWrite) {
    const TableLiterals literals = tableLiterals();
    const SourceParts table = splitCpp(readFile(sourceDir / "mex" / "option_table.cpp"));
    for (const std::string& piece : literals.textPieces) {
        bool found = false;
        for (const std::string& literal : table.strings) found = found || literal.find(piece) != std::string::npos;
        EXPECT_TRUE(found) << piece;
    }
    for (const std::string& digits : literals.filterDigits) EXPECT_NE(table.code.find(digits), std::string::npos);
    const SourceParts mirror = splitOctave(readFile(sourceDir / "toolbox" / "private" / "optionDefaults.m"));
    int matched = 0;
    for (const std::regex& pattern : literals.octaveDefaults) matched += std::regex_search(mirror.code, pattern);
    EXPECT_GE(matched, 7);  // each integer field and the dimension list
}

// The helpers' defaults: one line "defaults.NAME = VALUE;" per field the
// helpers can leave out, with the table's value.
TEST(OptionTable, TheHelpersDefaultsAreTheTables) {
    std::map<std::string, std::string> expected;
    for (int i = 0; i < optionCount; ++i) {
        const OptionRow& row = optionTable[i];
        if (row.value != nullptr) expected[row.name] = std::to_string(row.defaultValue);
        // Every dimension but the first of an array of size sz.
        if (row.kind == OptionKind::dimensionList) expected[row.name] = "2:max(numel(sz), 2)";
    }
    std::map<std::string, std::string> written;
    std::istringstream lines(readFile(sourceDir / "toolbox" / "private" / "optionDefaults.m"));
    const std::regex assignment("^defaults\\.(\\w+) = (.*);$");
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, assignment)) {
            EXPECT_EQ(written.count(match[1]), 0u) << match[1] << " set twice";
            written[match[1]] = match[2];
        }
    }
    EXPECT_EQ(written, expected);
}

// Each module's help lists every field it reads and no other, and gives the
// default its usage line gives (for a field outside the usage text, a
// default it mentions is the table's).
TEST(OptionTable, TheModuleHelpTextsListEveryFieldWithItsDefault) {
    const struct {
        const char* file;
        unsigned module;
    } modules[] = {{"vantel.m", entryModule::transform},
                   {"vantelThresholding.m", entryModule::thresholding},
                   {"vantelInversion.m", entryModule::inversion}};
    for (const auto& m : modules) {
        SCOPED_TRACE(m.file);
        // The lines of the section "Fields of OPTIONS", without the %, up to
        // the first empty one; a field starts at five spaces of indent.
        std::istringstream lines(readFile(sourceDir / "toolbox" / m.file));
        std::map<std::string, std::string> fields;
        std::string current;
        bool inSection = false;
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || line[0] != '%') break;
            line = line.substr(1);
            if (!inSection) {
                inSection = line.find("Fields of OPTIONS") != std::string::npos;
                continue;
            }
            if (line.find_first_not_of(' ') == std::string::npos) break;
            std::smatch match;
            if (std::regex_match(line, match, std::regex("^     (\\w+) +(.*)$"))) {
                current = match[1];
                fields[current] = match[2];
            } else if (!current.empty()) {
                fields[current] += " " + line.substr(line.find_first_not_of(' '));
            }
        }
        std::set<std::string> listed;
        std::set<std::string> read;
        for (const auto& field : fields) listed.insert(field.first);
        for (int i = 0; i < optionCount; ++i) {
            const OptionRow& row = optionTable[i];
            if ((row.readBy & m.module) == 0) continue;
            read.insert(row.name);
            if (fields.count(row.name) == 0) continue;
            const std::string& help = fields[row.name];
            if (hasUsage(row, m.module)) {
                const std::string usage = render(row.usage, row.defaultValue);
                const std::string stated =
                    usage.substr(usage.rfind("(default"), usage.rfind(')') - usage.rfind("(default") + 1);
                EXPECT_TRUE(help.find(stated) != std::string::npos)
                    << row.name << " says " << help << ", not " << stated;
            } else if (help.find("(default") != std::string::npos) {
                const std::string stated = "(default " + std::to_string(row.defaultValue) + ":";
                EXPECT_TRUE(help.find(stated) != std::string::npos)
                    << row.name << " says " << help << ", not " << stated;
            }
        }
        EXPECT_EQ(listed, read);
    }
}

}  // namespace

#endif
