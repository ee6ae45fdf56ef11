/*
 * Finds plain functions in C++ text without parsing the language. Blank first overwrites comments,
 * directives and literals with spaces, which keeps the length, so offsets into the blanked text
 * also fit the source. Scanner::Run then cuts that text into statements at semicolons and braces,
 * keeps a stack of open namespaces, and has ParseSignature accept or refuse each statement. Last,
 * CollectUsed gathers the remaining words, and it needs the name offsets that the first pass
 * recorded. Whatever does not clearly read as a function is dropped.
 */
#include "layering/scan.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <regex>
#include <set>

namespace layering {
namespace {

// The cast matters: std::isalnum and std::isspace are undefined for negative values, which a plain
// char can hold for bytes above 127.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Past a preprocessor line and the lines its backslashes continue it onto.
size_t DirectiveEnd(const std::string& s, size_t i) {
    for (;;) {
        const size_t nl = s.find('\n', i);
        if (nl == std::string::npos) return s.size();
        // Spaces and a carriage return after the backslash are passed over, so the line still
        // counts as continued.
        size_t last = nl;
        while (last > i && (s[last - 1] == '\r' || s[last - 1] == ' ')) --last;
        // Returns the newline itself, not the offset after it, so that Blank sees it and knows a
        // new line begins.
        if (last == i || s[last - 1] != '\\') return nl;
        i = nl + 1;
    }
}

// Past a quoted literal; an unclosed one ends at its line.
size_t QuotedEnd(const std::string& s, size_t i) {
    const char quote = s[i];
    for (size_t j = i + 1; j < s.size(); ++j) {
        // Skips the escaped character too, so an escaped quote does not end the literal and an
        // escaped newline does not cut it short.
        if (s[j] == '\\') ++j;
        else if (s[j] == quote) return j + 1;
        else if (s[j] == '\n') return j;
    }
    return s.size();
}

// Past R"delim( ... )delim", given the offset of its quote.
size_t RawEnd(const std::string& s, size_t quote) {
    const size_t open = s.find('(', quote);
    if (open == std::string::npos) return s.size();
    // For R"x(...)x" the text between quote and parenthesis is x, so the search is for )x" and a
    // plain quote inside does not end it.
    const std::string close = ")" + s.substr(quote + 1, open - quote - 1) + "\"";
    const size_t end = s.find(close, open);
    return end == std::string::npos ? s.size() : end + close.size();
}

// Past an identifier or a number (whose digit separators are not quotes).
size_t WordEnd(const std::string& s, size_t i) {
    // 1'000'000 is thus one word of nine characters; otherwise its first ' would open a character
    // literal and blank what follows.
    const bool number = std::isdigit(static_cast<unsigned char>(s[i])) != 0;
    size_t j = i;
    while (j < s.size() && (IsWordChar(s[j]) || (number && (s[j] == '\'' || s[j] == '.')))) ++j;
    return j;
}

// The text with comments, preprocessor lines and literals turned into
// blanks; newlines stay, so every offset keeps its line.
std::string Blank(const std::string& in) {
    // The loop reads the input and writes only the copy, so what is blanked never changes how
    // later characters are read.
    std::string out = in;
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    // Stays true across leading blanks, so an indented # still opens a directive, while a # after
    // other text on its line does not.
    bool lineStart = true;
    size_t i = 0;
    while (i < in.size()) {
        const char c = in[i];
        size_t end = i + 1;
        if (c == '\n') {
            lineStart = true;
        } else if (IsBlank(c)) {
        } else if (lineStart && c == '#') {
            end = DirectiveEnd(in, i);
            blank(i, end);
        } else if (in.compare(i, 2, "//") == 0) {
            end = std::min(in.find('\n', i), in.size());
            blank(i, end);
        } else if (in.compare(i, 2, "/*") == 0) {
            const size_t close = in.find("*/", i + 2);
            end = close == std::string::npos ? in.size() : close + 2;
            blank(i, end);
        } else if (c == '"' || c == '\'') {
            end = QuotedEnd(in, i);
            blank(i, end);
        } else if (IsWordChar(c)) {
            end = WordEnd(in, i);
            // Checking the last letter covers prefixes such as u8R and LR. This must come before
            // the quote is reached, or QuotedEnd would stop at the first quote inside the raw
            // text.
            if (end < in.size() && in[end] == '"' && in[end - 1] == 'R') {
                const size_t word = end;
                end = RawEnd(in, word);
                blank(word, end);
            }
        }
        if (c != '\n' && !IsBlank(c)) lineStart = false;
        i = end;
    }
    return out;
}

// Blanks [[...]] and __attribute__((...)), which may stand anywhere in a
// declaration.
void BlankAttributes(std::string& s) {
    for (size_t at = s.find("[["); at != std::string::npos; at = s.find("[[", at)) {
        const size_t close = s.find("]]", at);
        if (close == std::string::npos) return;
        // Filling instead of erasing keeps the length, so the name offset found later still fits
        // the statement.
        std::fill(s.begin() + at, s.begin() + close + 2, ' ');
    }
    static const std::string gnu = "__attribute__";
    for (size_t at = s.find(gnu); at != std::string::npos; at = s.find(gnu, at)) {
        size_t j = at + gnu.size();
        int depth = 0;
        // Counts parentheses because the list is nested. If it never closes, everything up to the
        // end of the statement is blanked.
        for (; j < s.size(); ++j) {
            if (s[j] == '(') ++depth;
            else if (s[j] == ')' && --depth == 0) break;
        }
        std::fill(s.begin() + at, s.begin() + std::min(j + 1, s.size()), ' ');
    }
}

std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Words that make a statement something other than a plain function, or
// that stand where a function name would.
const std::set<std::string>& NotPlain() {
    // The word extern is not in the set, so an exported function marked extern "C" still reads as
    // a plain one.
    static const std::set<std::string> words = {
        "static",   "inline",   "template", "constexpr", "consteval",     "constinit", "typedef",   "using",
        "friend",   "operator", "struct",   "class",     "union",         "enum",      "namespace", "thread_local",
        "virtual",  "explicit", "return",   "new",       "delete",        "throw",     "case",      "goto",
        "else",     "if",       "while",    "for",       "switch",        "sizeof",    "alignof",   "alignas",
        "decltype", "noexcept", "catch",    "typeid",    "static_assert", "defined",
    };
    return words;
}

// Compares whole words, so a type called newline is not mistaken for new.
bool HasNotPlainWord(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        if (!IsWordChar(s[i])) {
            ++i;
            continue;
        }
        const size_t end = WordEnd(s, i);
        if (NotPlain().count(s.substr(i, end - i))) return true;
        i = end;
    }
    return false;
}

// The first parenthesis outside template arguments.
size_t FirstParen(const std::string& s) {
    // In std::function<int(int)> F(int a) the first parenthesis belongs to the type; counting
    // angle brackets leads to the one after F.
    int angle = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '<') ++angle;
        else if (s[i] == '>') angle = std::max(0, angle - 1);
        else if (s[i] == '(' && angle == 0) return i;
    }
    return std::string::npos;
}

size_t MatchingParen(const std::string& s, size_t open) {
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        if (s[i] == '(') ++depth;
        else if (s[i] == ')' && --depth == 0) return i;
    }
    return std::string::npos;
}

// The parameters a list names, or nothing when it reads as the arguments of
// an object being constructed.
std::optional<int> Arity(const std::string& list) {
    std::vector<std::string> params(1);
    int depth = 0;
    for (char c : list) {
        // Commas inside brackets do not split: "std::vector<int> v, int (*cb)(int)" gives two
        // parameters.
        if (c == '(' || c == '[' || c == '{' || c == '<') ++depth;
        else if (c == ')' || c == ']' || c == '}' || c == '>') depth = std::max(0, depth - 1);
        if (c == ',' && depth == 0) params.emplace_back();
        else params.back() += c;
    }
    if (params.size() == 1 && (Trim(params[0]).empty() || Trim(params[0]) == "void")) return 0;
    for (const std::string& p : params) {
        const std::string t = Trim(p);
        // A parameter begins with a type, so it starts with a letter or underscore or is "...". In
        // "Thing object(1, 2)" the 1 fails this, and the statement is not taken for a function.
        if (t.empty() || !(std::isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_' || t == "...")) return {};
    }
    return static_cast<int>(params.size());
}

struct Signature {
    std::string name;
    int arity;
    size_t nameOffset;
};

// "type Name(params) [noexcept] [-> type]", unqualified, or nothing.
std::optional<Signature> ParseSignature(std::string s) {
    BlankAttributes(s);
    const size_t open = FirstParen(s);
    if (open == std::string::npos) return {};
    size_t nameEnd = open;
    while (nameEnd > 0 && IsBlank(s[nameEnd - 1])) --nameEnd;
    size_t nameBegin = nameEnd;
    while (nameBegin > 0 && IsWordChar(s[nameBegin - 1])) --nameBegin;
    // No name stands before the parenthesis in operator+(...) or in a lambda's [](...), so both
    // end here.
    if (nameBegin == nameEnd || std::isdigit(static_cast<unsigned char>(s[nameBegin]))) return {};
    const std::string type = Trim(s.substr(0, nameBegin));
    static const std::regex plainType(R"re([\w\s*&<>,:]*\w[\w\s*&<>,:]*)re");
    // "int value = Compute(3)" fails on the equals sign, "int Thing::Member(int a)" on the colon
    // that ends its type, and "int (*pointer)(int)" because int is read as the name and no type is
    // left.
    if (!std::regex_match(type, plainType) || type.ends_with(":")) return {};
    const std::string name = s.substr(nameBegin, nameEnd - nameBegin);
    if (HasNotPlainWord(type) || NotPlain().count(name)) return {};
    const size_t close = MatchingParen(s, open);
    if (close == std::string::npos) return {};
    static const std::regex tail(R"re(\s*(noexcept\s*(\([^()]*\))?\s*)?(->[\w\s*&<>,:]*)?)re");
    // Anything else after the list refuses the statement, for example "= default" or the const of
    // a member function.
    if (!std::regex_match(s.substr(close + 1), tail)) return {};
    const std::optional<int> arity = Arity(s.substr(open + 1, close - open - 1));
    if (!arity) return {};
    return Signature{name, *arity, nameBegin};
}

// A namespace's scope: an extern "C" block has no name, and the functions of
// an anonymous namespace are the file's own.
struct Scope {
    std::string name;
    bool anonymous = false;
};

std::optional<Scope> ScopeOpenedBy(const std::string& head) {
    // "namespace a::b" opens one scope named a::b. When the third group does not match, the
    // namespace is anonymous.
    static const std::regex ns(R"re((inline\s+)?namespace(\s+([\w:]+))?)re");
    std::smatch m;
    if (std::regex_match(head, m, ns)) return Scope{m[3].str(), !m[3].matched};
    // Blank has already removed the "C", so only this word is left before the brace of a linkage
    // block.
    if (head == "extern") return Scope{};
    return {};
}

// Serves a single Run, since found_ and names_ are filled and never cleared.
class Scanner {
public:
    explicit Scanner(const std::string& source) : text_(Blank(source)) {
        for (size_t i = 0; i < text_.size(); ++i)
            if (text_[i] == '\n') newlines_.push_back(i);
    }

    Functions Run() {
        int braces = 0;  // inside the body of something other than a namespace
        int parens = 0;
        size_t begin = 0;
        for (size_t i = 0; i < text_.size(); ++i) {
            const char c = text_[i];
            // Bodies of functions, classes and initialisers are passed over by counting braces
            // alone, so nothing declared inside them is found. The next statement begins after the
            // closing brace.
            if (braces > 0) {
                if (c == '{') ++braces;
                else if (c == '}' && --braces == 0) begin = i + 1;
                continue;
            }
            if (c == '(') ++parens;
            else if (c == ')') parens = std::max(0, parens - 1);
            // Inside parentheses these characters end nothing, so a parameter list stays in one
            // statement even when a default value holds braces.
            if (parens > 0 || (c != ';' && c != '{' && c != '}')) continue;
            const std::string statement = text_.substr(begin, i - begin);
            if (c == ';') {
                Take(statement, begin, found_.declared);
            } else if (c == '}') {
                // Outside a body a closing brace can only end a namespace or linkage block; the
                // check lets a stray one pass.
                if (!scopes_.empty()) scopes_.pop_back();
            } else if (auto scope = ScopeOpenedBy(Trim(statement))) {
                scopes_.push_back(*scope);
            } else {
                // Take refuses a struct or a variable with braces, but its body is skipped just
                // like a function's.
                Take(statement, begin, found_.defined);
                braces = 1;
            }
            begin = i + 1;
        }
        // Must follow the loop, because it leaves out words by the offsets that Take has put into
        // names_.
        CollectUsed();
        return found_;
    }

private:
    // Leaves out the names of the functions found, which declaring or
    // defining does not use, and words after "." or "->", which name members.
    void CollectUsed() {
        for (size_t i = 0; i < text_.size();) {
            if (!IsWordChar(text_[i])) {
                ++i;
                continue;
            }
            const size_t end = WordEnd(text_, i);
            size_t before = i;
            while (before > 0 && IsBlank(text_[before - 1])) --before;
            // Both characters of the arrow are required, so in "a > b" the word b still counts as
            // used.
            const bool member = before > 0 && (text_[before - 1] == '.' ||
                                               (before > 1 && text_[before - 1] == '>' && text_[before - 2] == '-'));
            // Compares offsets, not spellings: a function that calls itself is still listed as
            // used, since only the place where it is declared or defined is left out.
            if (!member && !names_.count(i) && !std::isdigit(static_cast<unsigned char>(text_[i])))
                found_.used.insert(text_.substr(i, end - i));
            i = end;
        }
    }

    void Take(const std::string& statement, size_t offset, std::vector<Function>& into) {
        std::string prefix;
        for (const Scope& s : scopes_) {
            // One anonymous scope anywhere on the stack is enough. The name is not recorded
            // either, so it stays among the used words.
            if (s.anonymous) return;
            if (!s.name.empty()) prefix += s.name + "::";
        }
        const std::optional<Signature> sig = ParseSignature(statement);
        if (!sig) return;
        names_.insert(offset + sig->nameOffset);
        into.push_back({prefix + sig->name, sig->arity, LineAt(offset + sig->nameOffset)});
    }

    int LineAt(size_t offset) const {
        return static_cast<int>(std::upper_bound(newlines_.begin(), newlines_.end(), offset) - newlines_.begin()) + 1;
    }

    const std::string text_;
    std::vector<size_t> newlines_;
    std::vector<Scope> scopes_;
    std::set<size_t> names_;  // offsets of the names found
    Functions found_;
};

}  // namespace

Functions ScanFunctions(const std::string& text) { return Scanner(text).Run(); }

}  // namespace layering
