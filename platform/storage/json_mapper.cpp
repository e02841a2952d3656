#include "platform/storage/json_mapper.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace bf {
namespace {

// Lays out shortest digits the way nlohmann (and printf's %g) does: plain notation for decimal
// exponents in [-4, 15), exponent form outside. Only the digits differ from nlohmann: its Grisu2
// is longer than needed for about one float in two hundred (0.29273945f among them).
void AppendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    if (std::signbit(value)) {
        out += '-';
        value = -value;
    }
    if (value == 0) {
        out += "0.0";
        return;
    }
    char sci[40];
    auto result = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
    std::string_view text(sci, static_cast<std::size_t>(result.ptr - sci));  // d[.ddd]e±XX
    std::size_t e = text.find('e');
    char digits[24];
    int k = 0;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') digits[k++] = text[i];
    int exponent = 0;
    std::size_t p = e + 1;
    bool negative = text[p] == '-';
    if (text[p] == '-' || text[p] == '+') ++p;
    std::from_chars(text.data() + p, text.data() + text.size(), exponent);
    if (negative) exponent = -exponent;
    const int n = exponent + 1;  // value = 0.digits × 10^n
    constexpr int kMinExp = -4;
    constexpr int kMaxExp = 15;

    if (k <= n && n <= kMaxExp) {
        out.append(digits, static_cast<std::size_t>(k));
        out.append(static_cast<std::size_t>(n - k), '0');
        out += ".0";
    } else if (0 < n && n <= kMaxExp) {
        out.append(digits, static_cast<std::size_t>(n));
        out += '.';
        out.append(digits + n, static_cast<std::size_t>(k - n));
    } else if (kMinExp < n && n <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out.append(digits, static_cast<std::size_t>(k));
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out.append(digits + 1, static_cast<std::size_t>(k - 1));
        }
        int x = n - 1;
        out += 'e';
        out += x < 0 ? '-' : '+';
        x = std::abs(x);
        if (x < 10) out += '0';
        out += std::to_string(x);
    }
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 (RFC 3629: no overlongs, no surrogates).
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    auto at = [&](std::size_t j) -> unsigned { return j < s.size() ? static_cast<unsigned char>(s[j]) : 0u; };
    auto cont = [&](std::size_t j, unsigned lo = 0x80, unsigned hi = 0xBF) { return at(j) >= lo && at(j) <= hi; };
    unsigned c = at(i);
    if (c >= 0xC2 && c <= 0xDF) return cont(i + 1) ? 2 : 0;
    if (c == 0xE0) return cont(i + 1, 0xA0) && cont(i + 2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(i + 1) && cont(i + 2) ? 3 : 0;
    if (c == 0xED) return cont(i + 1, 0x80, 0x9F) && cont(i + 2) ? 3 : 0;
    if (c == 0xF0) return cont(i + 1, 0x90) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(i + 1) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    if (c == 0xF4) return cont(i + 1, 0x80, 0x8F) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    return 0;
}

template <class N>
void AppendInteger(std::string& out, N value) {
    char buf[24];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, static_cast<std::size_t>(result.ptr - buf));
}

std::string Snippet(const Json& value) {
    std::string text = DumpJson(value);
    constexpr std::size_t kMax = 40;
    if (text.size() <= kMax) return text;
    std::size_t cut = kMax;
    // Do not split a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

}  // namespace

std::string FormatDouble(double value) {
    std::string out;
    AppendDouble(out, value);
    return out;
}

void AppendJsonNumber(std::string& out, double value) { AppendDouble(out, value); }
void AppendJsonNumber(std::string& out, std::int64_t value) { AppendInteger(out, value); }
void AppendJsonNumber(std::string& out, std::uint64_t value) { AppendInteger(out, value); }

namespace {

// Escaped size of each ASCII byte: 1, 2 for \" \\ \b \f \n \r \t, 6 for \u00XX.
constexpr std::array<unsigned char, 128> kEscapedSize = [] {
    std::array<unsigned char, 128> size{};
    for (int c = 0; c < 128; ++c) size[c] = c < 0x20 ? 6 : 1;
    for (int c : {'"', '\\', '\b', '\f', '\n', '\r', '\t'}) size[c] = 2;
    return size;
}();

}  // namespace

// Two passes, sizing then filling, because the stored profile is mostly quotes to escape and
// appending piece by piece was the bulk of a save's cost.
void AppendJsonString(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t size = 2;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            size += kEscapedSize[c];
            ++i;
        } else if (std::size_t len = Utf8Length(s, i)) {
            size += len;
            i += len;
        } else {
            size += 3;  // U+FFFD
            ++i;
        }
    }
    const std::size_t start = out.size();
    out.resize(start + size);
    char* p = out.data() + start;
    *p++ = '"';
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            if (kEscapedSize[c] == 1) {
                *p++ = static_cast<char>(c);
                continue;
            }
            *p++ = '\\';
            switch (c) {
                case '"': *p++ = '"'; break;
                case '\\': *p++ = '\\'; break;
                case '\b': *p++ = 'b'; break;
                case '\f': *p++ = 'f'; break;
                case '\n': *p++ = 'n'; break;
                case '\r': *p++ = 'r'; break;
                case '\t': *p++ = 't'; break;
                default:
                    *p++ = 'u';
                    *p++ = '0';
                    *p++ = '0';
                    *p++ = kHex[c >> 4];
                    *p++ = kHex[c & 0xF];
            }
        } else if (std::size_t len = Utf8Length(s, i)) {
            std::memcpy(p, s.data() + i, len);
            p += len;
            i += len;
        } else {
            std::memcpy(p, "\xEF\xBF\xBD", 3);
            p += 3;
            ++i;
        }
    }
    *p = '"';
}

void AppendJson(std::string& out, const Json& json) {
    switch (json.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded: out += "null"; break;
        case Json::value_t::boolean: out += json.get<bool>() ? "true" : "false"; break;
        case Json::value_t::number_integer: AppendInteger(out, json.get<std::int64_t>()); break;
        case Json::value_t::number_unsigned: AppendInteger(out, json.get<std::uint64_t>()); break;
        case Json::value_t::number_float: AppendDouble(out, json.get<double>()); break;
        case Json::value_t::string: AppendJsonString(out, json.get_ref<const std::string&>()); break;
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& item : json) {
                if (!first) out += ',';
                first = false;
                AppendJson(out, item);
            }
            out += ']';
            break;
        }
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = json.begin(); it != json.end(); ++it) {
                if (!first) out += ',';
                first = false;
                AppendJsonString(out, it.key());
                out += ':';
                AppendJson(out, it.value());
            }
            out += '}';
            break;
        }
        case Json::value_t::binary: out += json.dump(); break;
    }
}

std::string DumpJson(const Json& json) {
    std::string out;
    AppendJson(out, json);
    return out;
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            out += text[i++];
        } else if (std::size_t len = Utf8Length(text, i)) {
            out.append(text, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

std::string Excerpt(std::string_view text, std::size_t max) {
    // Messages quote outside text and end up in JSON (dumps, crash records): keep them valid UTF-8.
    if (text.size() <= max) return ValidUtf8(text);
    std::size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return ValidUtf8(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

namespace {

// "line L, column C" of a byte offset (nlohmann's own column is off after a line break).
std::string Position(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t k = 0; k < at; ++k) {
        if (text[k] == '\n') {
            ++line;
            lineStart = k + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1);
}

// Offset of the bracket that opens level maxDepth + 1 (only asked once the parse has refused).
std::size_t TooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (inString) {
            if (c == '\\') ++k;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return k;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

// Builds the document from nlohmann's parse events. Its own DOM builder has neither a depth bound
// (the copies and comparisons later recurse, so a deep enough document overflows the stack) nor a
// check for repeated keys (a later "key" silently replaces the earlier value), and each insert
// searches the object's keys, so a large object takes quadratic time.
class DomBuilder {
public:
    using Sax = nlohmann::json_sax<Json>;

    DomBuilder(std::string_view text, int maxDepth) : m_Text(text), m_MaxDepth(maxDepth) {}

    bool null() { return Place(Json(nullptr)); }
    bool boolean(bool v) { return Place(Json(v)); }
    bool number_integer(Sax::number_integer_t v) { return Place(Json(v)); }
    bool number_unsigned(Sax::number_unsigned_t v) { return Place(Json(v)); }
    bool number_float(Sax::number_float_t v, const Sax::string_t&) { return Place(Json(v)); }
    bool string(Sax::string_t& v) { return Place(Json(std::move(v))); }
    bool binary(Sax::binary_t& v) { return Place(Json::binary(std::move(v))); }

    bool start_object(std::size_t) {
        if (!Open(Json::object())) return false;
        m_Keys.emplace_back();
        return true;
    }
    bool key(Sax::string_t& k) {
        if (!m_Keys.back().insert(k).second) {
            m_Error = "duplicate key \"" + Excerpt(k) + "\"";
            return false;
        }
        m_Key = std::move(k);
        return true;
    }
    bool end_object() {
        m_Keys.pop_back();
        m_Open.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_array() {
        m_Open.pop_back();
        return true;
    }

    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 9: syntax error while
        // parsing value - invalid literal; last read: '...'": keep the reason, quote the token
        // short (a truncated string is the whole rest of the file).
        std::string message = e.what();
        if (auto close = message.find("] "); close != std::string::npos) message.erase(0, close + 2);
        if (message.rfind("parse error", 0) == 0)
            if (auto colon = message.find(": "); colon != std::string::npos) message.erase(0, colon + 2);
        if (auto read = message.find("; last read: '"); read != std::string::npos)
            message = message.substr(0, read) + "; last read: '" + Excerpt(lastToken) + "'";
        m_Error = "parse error at " + Position(m_Text, position > 0 ? position - 1 : 0) + ": " + message;
        return false;
    }

    Json& Result() { return m_Root; }
    const std::string& Error() const { return m_Error; }

private:
    bool Open(Json container) {
        if (static_cast<int>(m_Open.size()) >= m_MaxDepth) {
            m_Error = "nested deeper than " + std::to_string(m_MaxDepth) + " levels at " +
                      Position(m_Text, TooDeepAt(m_Text, m_MaxDepth));
            return false;
        }
        m_Open.push_back(Insert(std::move(container)));
        return true;
    }
    bool Place(Json value) {
        Insert(std::move(value));
        return true;
    }
    // Containers below the innermost open one are complete, so growing it moves none of the
    // open ones the stack points at.
    Json* Insert(Json value) {
        if (m_Open.empty()) {
            m_Root = std::move(value);
            return &m_Root;
        }
        Json& parent = *m_Open.back();
        if (parent.is_array()) {
            auto& items = parent.get_ref<Json::array_t&>();
            items.push_back(std::move(value));
            return &items.back();
        }
        auto& members = parent.get_ref<Json::object_t&>();
        members.emplace_back(std::move(m_Key), std::move(value));
        return &members.back().second;
    }

    std::string_view m_Text;
    int m_MaxDepth;
    Json m_Root;
    std::vector<Json*> m_Open;
    std::vector<std::unordered_set<std::string>> m_Keys;
    std::string m_Key;
    std::string m_Error;
};

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string* error, int maxDepth) {
    DomBuilder builder(text, maxDepth);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {
        // Only allocation can throw here; the parse reports its own failures to the builder.
        if (error) *error = e.what();
        return std::nullopt;
    }
    if (!ok) {
        if (error) *error = builder.Error();
        return std::nullopt;
    }
    return std::move(builder.Result());
}

bool JsonReader::BeginRecord(const Json& in) {
    if (in.is_null()) return false;
    if (!in.is_object()) Fail("an object", in);
    return true;
}

void JsonReader::Fail(std::string_view expected, const Json& found) const {
    FailText("expected " + std::string(expected) + ", found " + found.type_name() + " " + Snippet(found));
}

void JsonReader::FailText(const std::string& message) const { throw JsonMapError(m_Path, message); }

JsonReader::Segment JsonReader::Key(std::string_view key) {
    std::string text;
    if (!m_Path.empty()) text += '.';
    text += key;
    return Segment(*this, text);
}

JsonReader::Segment JsonReader::Index(std::size_t index) {
    return Segment(*this, "[" + std::to_string(index) + "]");
}

JsonReader::Segment JsonReader::DictKey(std::string_view key) {
    std::string text = "[";
    AppendJsonString(text, key);
    text += ']';
    return Segment(*this, text);
}

}  // namespace bf
