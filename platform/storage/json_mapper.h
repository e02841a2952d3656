// JSON mapper: plain records to and from nlohmann::ordered_json by public field name, plus the
// compact writer every saved document goes through (it owns the float text rule).
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/storage/ordered_dict.h"

namespace bf {

using Json = nlohmann::ordered_json;

// A value of the wrong JSON type; the message names the key path ("save_game.board[3].color").
class JsonMapError : public std::runtime_error {
public:
    JsonMapError(std::string path, std::string detail)
        : std::runtime_error("at " + (path.empty() ? std::string("the top level") : path) + ": " + detail),
          m_Path(std::move(path)),
          m_Detail(std::move(detail)) {}
    const std::string& Path() const { return m_Path; }      // "" for the top level
    const std::string& Detail() const { return m_Detail; }  // what is wrong there

private:
    std::string m_Path, m_Detail;
};

// Where a JSON value does not map, and what is wrong there (path "" for the top level).
struct JsonFault {
    std::string path, message;
};

// Shortest text that reads back to the same double, always with a point or an exponent
// (1.0, 0.1, 1e+21, -0.0). A float is widened first, so 0.1f is "0.10000000149011612".
// Not finite: "null", as JSON has no such numbers.
std::string FormatDouble(double value);
inline std::string FormatFloat(float value) { return FormatDouble(static_cast<double>(value)); }

// Compact text (no spaces or line breaks), objects in insertion order, numbers with the rule
// above. Use this rather than Json::dump(), whose doubles are not always the shortest.
// Invalid UTF-8 in strings becomes U+FFFD instead of throwing.
std::string DumpJson(const Json& json);
void AppendJson(std::string& out, const Json& json);
void AppendJsonString(std::string& out, std::string_view text);
// A number as AppendJson writes it.
void AppendJsonNumber(std::string& out, double value);
void AppendJsonNumber(std::string& out, std::int64_t value);
void AppendJsonNumber(std::string& out, std::uint64_t value);

// Text quoted in a message: at most max bytes, cut on a character boundary, with the full size
// when cut ("xxxx... (7001 bytes)").
std::string Excerpt(std::string_view text, std::size_t max = 40);
// The text with every ill-formed UTF-8 byte replaced by U+FFFD: for outside text that becomes a
// JSON string (a JSON value must hold valid UTF-8, or writing it throws).
std::string ValidUtf8(std::string_view text);

// Deeper than any document the game reads or writes; a bound keeps the recursive copies and
// comparisons of a parsed document off the end of the stack.
constexpr int kMaxJsonDepth = 64;

// Every JSON text the game reads goes through here. On failure returns nothing and puts the reason
// with its position in *error: "parse error at line L, column C: ...", "nested deeper than 64
// levels at line L, column C", or "duplicate key \"name\"" (a repeated key is refused, not
// silently replaced by its later value).
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr, int maxDepth = kMaxJsonDepth);

// Reading state: the key path for error messages.
class JsonReader {
public:
    // Null keeps the record's defaults (false); anything but an object throws.
    bool BeginRecord(const Json& in);

    // Reads in[key] into field when the key is there; a missing key keeps the default.
    template <class F>
    void Member(const Json& in, std::string_view key, F& field);

    [[noreturn]] void Fail(std::string_view expected, const Json& found) const;
    [[noreturn]] void FailText(const std::string& message) const;

    // Scoped path segments.
    class Segment {
    public:
        Segment(JsonReader& reader, std::string_view text) : m_Reader(reader), m_Size(reader.m_Path.size()) {
            reader.m_Path += text;
        }
        ~Segment() { m_Reader.m_Path.resize(m_Size); }
        Segment(const Segment&) = delete;
        Segment& operator=(const Segment&) = delete;

    private:
        JsonReader& m_Reader;
        std::size_t m_Size;
    };
    Segment Key(std::string_view key);
    Segment Index(std::size_t index);
    Segment DictKey(std::string_view key);

    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

// The conversion of one C++ type: Write(Json&, const T&), Read(const Json&, T&, JsonReader&) and
// Append(std::string&, const T&), which writes the text DumpJson would give for Write's tree
// without building it (a save at every turn end). Records and custom conversions reach it
// through ADL functions BfJsonWrite / BfJsonRead (and BfJsonAppend when they have one).
template <class T>
struct JsonCodec;

template <class T>
concept JsonCustom = requires(Json& j, const Json& cj, const T& c, T& m, JsonReader& r) {
    BfJsonWrite(j, c);
    BfJsonRead(cj, m, r);
};

template <class T>
concept JsonCodable = requires(Json& j, const Json& cj, const T& c, T& m, JsonReader& r, std::string& s) {
    JsonCodec<T>::Write(j, c);
    JsonCodec<T>::Read(cj, m, r);
    JsonCodec<T>::Append(s, c);
};

template <class T>
void JsonWrite(Json& out, const T& value) {
    static_assert(JsonCodable<T>, "no JSON conversion for this type: declare BF_JSON_RECORD for it (after its fields' records)");
    JsonCodec<T>::Write(out, value);
}

template <class T>
void JsonAppend(std::string& out, const T& value) {
    static_assert(JsonCodable<T>, "no JSON conversion for this type: declare BF_JSON_RECORD for it (after its fields' records)");
    JsonCodec<T>::Append(out, value);
}

// Reads in place and throws JsonMapError; FromJson is the safe entry point.
template <class T>
void JsonRead(const Json& in, T& value, JsonReader& reader) {
    static_assert(JsonCodable<T>, "no JSON conversion for this type: declare BF_JSON_RECORD for it (after its fields' records)");
    JsonCodec<T>::Read(in, value, reader);
}
template <class T>
void JsonRead(const Json& in, T& value) {
    JsonReader reader;
    JsonRead(in, value, reader);
}

template <class F>
void JsonReader::Member(const Json& in, std::string_view key, F& field) {
    auto it = in.find(key);
    if (it == in.end()) return;
    auto segment = Key(key);
    JsonRead(*it, field, *this);
}

namespace json_detail {

// Appends without the key search of operator[]: record fields and dictionary keys are unique.
inline Json& AppendMember(Json& object, std::string key) {
    auto& members = object.get_ref<Json::object_t&>();
    members.emplace_back(std::move(key), Json());
    return members.back().second;
}

template <class T>
void WriteMember(Json& object, const char* key, const T& value) {
    JsonWrite(AppendMember(object, key), value);
}

// One "key":value of an object's text; `first` says whether a comma goes before it.
template <class T>
void AppendMemberText(std::string& out, bool& first, std::string_view key, const T& value) {
    if (!first) out += ',';
    first = false;
    AppendJsonString(out, key);
    out += ':';
    JsonAppend(out, value);
}

// A record's field: its name is an identifier, so `quotedKey` is written as it stands
// ("\"name\":", made at compile time); a save writes hundreds of them.
template <class T>
void AppendFieldText(std::string& out, bool& first, std::string_view quotedKey, const T& value) {
    if (!first) out += ',';
    first = false;
    out += quotedKey;
    JsonAppend(out, value);
}

// Text of an optional or pointer field: the value, or null when empty.
template <class P>
void AppendPointee(std::string& out, const P& pointer) {
    if (pointer) JsonAppend(out, *pointer);
    else out += "null";
}

// Integer read with range check; an integral float (3.0) is accepted, a fraction is not.
template <class T>
T ReadInteger(const Json& in, JsonReader& reader) {
    using Limits = std::numeric_limits<T>;
    if (in.is_number_unsigned()) {
        auto v = in.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(Limits::max())) reader.Fail("an integer in range", in);
        return static_cast<T>(v);
    }
    if (in.is_number_integer()) {
        auto v = in.get<std::int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (v < static_cast<std::int64_t>(Limits::min()) || v > static_cast<std::int64_t>(Limits::max()))
                reader.Fail("an integer in range", in);
        } else {
            if (v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(Limits::max()))
                reader.Fail("an integer in range", in);
        }
        return static_cast<T>(v);
    }
    if (in.is_number_float()) {
        double d = in.get<double>();
        if (!std::isfinite(d) || std::trunc(d) != d) reader.Fail("an integer", in);
        // 2^63 bounds, exact in double.
        if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) reader.Fail("an integer in range", in);
        Json asInt = static_cast<std::int64_t>(d);
        return ReadInteger<T>(asInt, reader);
    }
    reader.Fail("an integer", in);
}

template <class T>
inline constexpr bool kDictKey = std::is_same_v<T, std::string> ||
                                 (std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>;

template <class K>
std::string KeyText(const K& key) {
    if constexpr (std::is_same_v<K, std::string>) {
        return key;
    } else if constexpr (std::is_enum_v<K>) {
        return std::to_string(static_cast<std::underlying_type_t<K>>(key));
    } else {
        return std::to_string(key);
    }
}

template <class K>
K ParseKey(const std::string& text, JsonReader& reader) {
    if constexpr (std::is_same_v<K, std::string>) {
        return text;
    } else {
        using N = typename std::conditional_t<std::is_enum_v<K>, std::underlying_type<K>, std::type_identity<K>>::type;
        N value{};
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() || text.empty())
            reader.FailText("the key \"" + text + "\" is not an integer in range");
        return static_cast<K>(value);
    }
}

}  // namespace json_detail

// ---- scalars ----

template <>
struct JsonCodec<bool> {
    static void Write(Json& out, bool v) { out = v; }
    static void Append(std::string& out, bool v) { out += v ? "true" : "false"; }
    static void Read(const Json& in, bool& v, JsonReader& r) {
        if (in.is_null()) return;
        if (!in.is_boolean()) r.Fail("true or false", in);
        v = in.get<bool>();
    }
};

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct JsonCodec<T> {
    static void Write(Json& out, T v) { out = v; }
    static void Append(std::string& out, T v) {
        if constexpr (std::is_signed_v<T>) AppendJsonNumber(out, static_cast<std::int64_t>(v));
        else AppendJsonNumber(out, static_cast<std::uint64_t>(v));
    }
    static void Read(const Json& in, T& v, JsonReader& r) {
        if (in.is_null()) return;
        v = json_detail::ReadInteger<T>(in, r);
    }
};

// Enumerations are written as their integer values; any integer of the underlying type reads back.
template <class T>
    requires(std::is_enum_v<T> && !JsonCustom<T>)
struct JsonCodec<T> {
    using U = std::underlying_type_t<T>;
    static void Write(Json& out, T v) { out = static_cast<U>(v); }
    static void Append(std::string& out, T v) { JsonAppend(out, static_cast<U>(v)); }
    static void Read(const Json& in, T& v, JsonReader& r) {
        if (in.is_null()) return;
        v = static_cast<T>(json_detail::ReadInteger<U>(in, r));
    }
};

// A float is widened to double on writing; reading narrows the 64-bit number back.
template <std::floating_point T>
struct JsonCodec<T> {
    static void Write(Json& out, T v) { out = static_cast<double>(v); }
    static void Append(std::string& out, T v) { AppendJsonNumber(out, static_cast<double>(v)); }
    static void Read(const Json& in, T& v, JsonReader& r) {
        if (in.is_null()) return;
        if (!in.is_number()) r.Fail("a number", in);
        double d = in.get<double>();
        if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            r.Fail("a number in range", in);
        v = static_cast<T>(d);
    }
};

template <>
struct JsonCodec<std::string> {
    static void Write(Json& out, const std::string& v) { out = v; }
    static void Append(std::string& out, const std::string& v) { AppendJsonString(out, v); }
    static void Read(const Json& in, std::string& v, JsonReader& r) {
        if (in.is_null()) return;
        if (!in.is_string()) r.Fail("a string", in);
        v = in.get_ref<const std::string&>();
    }
};

// Raw JSON kept as it stands (free-form payloads).
template <>
struct JsonCodec<Json> {
    static void Write(Json& out, const Json& v) { out = v; }
    static void Append(std::string& out, const Json& v) { AppendJson(out, v); }
    static void Read(const Json& in, Json& v, JsonReader&) { v = in; }
};

// ---- containers ----

template <class T, class A>
struct JsonCodec<std::vector<T, A>> {
    static void Write(Json& out, const std::vector<T, A>& v) {
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        items.reserve(v.size());
        for (const auto& item : v) JsonWrite(items.emplace_back(), static_cast<const T&>(item));
    }
    static void Append(std::string& out, const std::vector<T, A>& v) {
        out += '[';
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ',';
            JsonAppend(out, static_cast<const T&>(v[i]));
        }
        out += ']';
    }
    static void Read(const Json& in, std::vector<T, A>& v, JsonReader& r) {
        if (in.is_null()) return;
        if (!in.is_array()) r.Fail("an array", in);
        std::vector<T, A> items;
        items.reserve(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            auto segment = r.Index(i);
            T item{};
            JsonRead(in[i], item, r);
            items.push_back(std::move(item));
        }
        v = std::move(items);
    }
};

template <class T, std::size_t N>
struct JsonCodec<std::array<T, N>> {
    static void Write(Json& out, const std::array<T, N>& v) {
        out = Json::array();
        for (const auto& item : v) JsonWrite(out.emplace_back(), item);
    }
    static void Append(std::string& out, const std::array<T, N>& v) {
        out += '[';
        for (std::size_t i = 0; i < N; ++i) {
            if (i) out += ',';
            JsonAppend(out, v[i]);
        }
        out += ']';
    }
    static void Read(const Json& in, std::array<T, N>& v, JsonReader& r) {
        if (in.is_null()) return;
        if (!in.is_array() || in.size() != N) r.Fail("an array of " + std::to_string(N) + " items", in);
        for (std::size_t i = 0; i < N; ++i) {
            auto segment = r.Index(i);
            JsonRead(in[i], v[i], r);
        }
    }
};

// Dictionaries are objects; integer and enum keys are written as decimal text.
template <class K, class V>
    requires json_detail::kDictKey<K>
struct JsonCodec<OrderedDict<K, V>> {
    static void Write(Json& out, const OrderedDict<K, V>& v) {
        out = Json::object();
        for (const auto& [key, value] : v) JsonWrite(json_detail::AppendMember(out, json_detail::KeyText(key)), value);
    }
    static void Append(std::string& out, const OrderedDict<K, V>& v) {
        out += '{';
        bool first = true;
        for (const auto& [key, value] : v) json_detail::AppendMemberText(out, first, json_detail::KeyText(key), value);
        out += '}';
    }
    static void Read(const Json& in, OrderedDict<K, V>& v, JsonReader& r) {
        if (in.is_null()) return;
        if (!in.is_object()) r.Fail("an object", in);
        OrderedDict<K, V> dict;
        for (auto it = in.begin(); it != in.end(); ++it) {
            auto segment = r.DictKey(it.key());
            K key = json_detail::ParseKey<K>(it.key(), r);
            V value{};
            JsonRead(it.value(), value, r);
            dict.Set(key, std::move(value));
        }
        v = std::move(dict);
    }
};

// Optional and pointer fields: empty is null, and null reads as empty.
template <class T>
struct JsonCodec<std::optional<T>> {
    static void Write(Json& out, const std::optional<T>& v) {
        if (v) JsonWrite(out, *v);
        else out = nullptr;
    }
    static void Append(std::string& out, const std::optional<T>& v) { json_detail::AppendPointee(out, v); }
    static void Read(const Json& in, std::optional<T>& v, JsonReader& r) {
        if (in.is_null()) {
            v.reset();
            return;
        }
        T value{};
        JsonRead(in, value, r);
        v = std::move(value);
    }
};

template <class T>
struct JsonCodec<std::shared_ptr<T>> {
    static void Write(Json& out, const std::shared_ptr<T>& v) {
        if (v) JsonWrite(out, *v);
        else out = nullptr;
    }
    static void Append(std::string& out, const std::shared_ptr<T>& v) { json_detail::AppendPointee(out, v); }
    static void Read(const Json& in, std::shared_ptr<T>& v, JsonReader& r) {
        if (in.is_null()) {
            v.reset();
            return;
        }
        auto value = std::make_shared<T>();
        JsonRead(in, *value, r);
        v = std::move(value);
    }
};

template <class T>
struct JsonCodec<std::unique_ptr<T>> {
    static void Write(Json& out, const std::unique_ptr<T>& v) {
        if (v) JsonWrite(out, *v);
        else out = nullptr;
    }
    static void Append(std::string& out, const std::unique_ptr<T>& v) { json_detail::AppendPointee(out, v); }
    static void Read(const Json& in, std::unique_ptr<T>& v, JsonReader& r) {
        if (in.is_null()) {
            v.reset();
            return;
        }
        auto value = std::make_unique<T>();
        JsonRead(in, *value, r);
        v = std::move(value);
    }
};

// Records (BF_JSON_RECORD) and hand-written conversions.
template <class T>
    requires JsonCustom<T>
struct JsonCodec<T> {
    static void Write(Json& out, const T& v) { BfJsonWrite(out, v); }
    static void Read(const Json& in, T& v, JsonReader& r) { BfJsonRead(in, v, r); }
    static void Append(std::string& out, const T& v) {
        if constexpr (requires { BfJsonAppend(out, v); }) BfJsonAppend(out, v);
        else AppendJson(out, ToJsonValue(v));  // a hand-written conversion without a text form
    }
};

// ---- entry points ----

template <class T>
Json ToJsonValue(const T& value) {
    Json out;
    JsonWrite(out, value);
    return out;
}

// The compact document text of a value: DumpJson(ToJsonValue(value)), written directly.
template <class T>
std::string ToJson(const T& value, std::size_t sizeHint = 0) {
    std::string out;
    out.reserve(sizeHint);
    JsonAppend(out, value);
    return out;
}

// Reads into a fresh T (so absent keys take T's defaults) and assigns it only on success; on
// failure `value` is untouched and *fault says where and why.
template <class T>
bool FromJsonValue(const Json& json, T& value, JsonFault* fault) {
    try {
        T fresh{};
        JsonRead(json, fresh);
        value = std::move(fresh);
        return true;
    } catch (const JsonMapError& e) {
        if (fault) *fault = {e.Path(), e.Detail()};
    } catch (const std::exception& e) {
        // The mapper itself only throws JsonMapError; this guards custom conversions.
        if (fault) *fault = {"", e.what()};
    }
    return false;
}

// As above, the fault as one text: "does not fit: at PATH: what".
template <class T>
bool FromJsonValue(const Json& json, T& value, std::string* error = nullptr) {
    JsonFault fault;
    if (FromJsonValue(json, value, &fault)) return true;
    if (error) *error = "does not fit: at " + (fault.path.empty() ? std::string("the top level") : fault.path) + ": " + fault.message;
    return false;
}

// Why json does not map into a T ("does not fit: at isWin: ..."), or an empty string.
template <class T>
std::string MappingError(const Json& json) {
    T probe{};
    std::string error;
    return FromJsonValue(json, probe, &error) ? std::string() : error;
}

template <class T>
bool FromJson(std::string_view text, T& value, std::string* error = nullptr) {
    auto json = ParseJson(text, error);
    if (!json) return false;
    return FromJsonValue(*json, value, error);
}

}  // namespace bf

// ---- record declaration ----

// Repeats a macro over every argument (up to 256), with C++20 __VA_OPT__.
#define BF_PP_PARENS ()
#define BF_PP_EXPAND(...) BF_PP_EXPAND4(BF_PP_EXPAND4(BF_PP_EXPAND4(BF_PP_EXPAND4(__VA_ARGS__))))
#define BF_PP_EXPAND4(...) BF_PP_EXPAND3(BF_PP_EXPAND3(BF_PP_EXPAND3(BF_PP_EXPAND3(__VA_ARGS__))))
#define BF_PP_EXPAND3(...) BF_PP_EXPAND2(BF_PP_EXPAND2(BF_PP_EXPAND2(BF_PP_EXPAND2(__VA_ARGS__))))
#define BF_PP_EXPAND2(...) BF_PP_EXPAND1(BF_PP_EXPAND1(BF_PP_EXPAND1(BF_PP_EXPAND1(__VA_ARGS__))))
#define BF_PP_EXPAND1(...) __VA_ARGS__
#define BF_PP_FOR_EACH(macro, ...) __VA_OPT__(BF_PP_EXPAND(BF_PP_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define BF_PP_FOR_EACH_HELPER(macro, a1, ...) macro(a1) __VA_OPT__(BF_PP_FOR_EACH_AGAIN BF_PP_PARENS(macro, __VA_ARGS__))
#define BF_PP_FOR_EACH_AGAIN() BF_PP_FOR_EACH_HELPER

#define BF_JSON_WRITE_FIELD(field) ::bf::json_detail::WriteMember(out, #field, value.field);
#define BF_JSON_READ_FIELD(field) reader.Member(in, #field, value.field);
#define BF_JSON_APPEND_FIELD(field) ::bf::json_detail::AppendFieldText(out, first, "\"" #field "\":", value.field);

// Declares a record's JSON form: BF_JSON_RECORD(Type, field1, field2, ...), after the struct in the
// same namespace, and after the records its fields hold. Fields are written in the order listed
// (list them in declaration order); the keys are the field names.
#define BF_JSON_RECORD(Type, ...)                                                                  \
    [[maybe_unused]] inline void BfJsonWrite(::bf::Json& out, const Type& value) {                 \
        out = ::bf::Json::object();                                                                \
        (void)value;                                                                               \
        BF_PP_FOR_EACH(BF_JSON_WRITE_FIELD, __VA_ARGS__)                                           \
    }                                                                                              \
    [[maybe_unused]] inline void BfJsonRead(const ::bf::Json& in, Type& value, ::bf::JsonReader& reader) { \
        if (!reader.BeginRecord(in)) return;                                                       \
        (void)value;                                                                               \
        BF_PP_FOR_EACH(BF_JSON_READ_FIELD, __VA_ARGS__)                                            \
    }                                                                                              \
    [[maybe_unused]] inline void BfJsonAppend(std::string& out, const Type& value) {               \
        out += '{';                                                                                \
        [[maybe_unused]] bool first = true;                                                        \
        (void)value;                                                                               \
        BF_PP_FOR_EACH(BF_JSON_APPEND_FIELD, __VA_ARGS__)                                          \
        out += '}';                                                                                \
    }                                                                                              \
    [[maybe_unused]] inline void to_json(::bf::Json& out, const Type& value) { ::bf::JsonWrite(out, value); } \
    [[maybe_unused]] inline void from_json(const ::bf::Json& in, Type& value) { ::bf::JsonRead(in, value); }
