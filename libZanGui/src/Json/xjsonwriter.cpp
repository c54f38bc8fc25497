/*
 * Turns the binary form into the text dialect by walking containers recursively and appending to a
 * byte array. Booleans come out as T and F, keys stand without quotes, and an object's members
 * each end with a comma, the last included. The appender keeps the array larger than the text
 * while it works and cuts it to length in its destructor, so the result is ready only after that.
 * Text is written as UTF-8, with backslashes for characters that would otherwise be misread.
 */
#include "xjsonwriter_p.h"

#include "xjson_p.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <new>

namespace XJsonPrivate {

namespace {

constexpr int kIndentWidth = 4; // blanks per level
// bytes of the longest text a byte array holds, its header left out
constexpr qint64 kMaxText = std::numeric_limits<int>::max() - 64;

// Appends into a byte array with one size check per piece.
class Out
{
public:
    explicit Out(QByteArray& ba) : m_ba(ba), m_len(ba.size())
    {
        // Takes up the spare capacity at once, so small pieces need no resize. From here on m_len,
        // not the array's size, marks the end of the text.
        if (m_ba.capacity() > m_len)
            m_ba.resize(m_ba.capacity());
        m_p = m_ba.data();
    }
    ~Out() { m_ba.resize(m_len); }

    // Gives the write position with at least n bytes after it, without counting them; advance does
    // that, so a caller may ask for the longest case and use less. The pointer holds only until
    // the next call, since growth can move the array.
    char* room(int n)
    {
        if (qint64(m_len) + n > m_ba.size()) {
            // Sizes in 64 bits: near the byte array's limit a doubled size
            // would wrap and shrink the array under the write position.
            const qint64 needed = qint64(m_len) + n;
            if (needed > kMaxText)
                throw std::bad_alloc();
            // Doubling keeps repeated appends cheap, and the extra 64 bytes help small arrays: at
            // size 17, one more byte gives 82 rather than 34.
            m_ba.resize(int(qMin(qMax(2 * qint64(m_ba.size()), needed + 64), kMaxText)));
            m_p = m_ba.data();
        }
        return m_p + m_len;
    }
    void advance(int n) { m_len += n; }
    void put(char c)
    {
        *room(1) = c;
        ++m_len;
    }
    void put(const char* s, int n)
    {
        memcpy(room(n), s, size_t(n));
        m_len += n;
    }
    void blanks(int n)
    {
        // Level 0 asks for no blanks, and a negative indent also ends here.
        if (n <= 0)
            return;
        memset(room(n), ' ', size_t(n));
        m_len += n;
    }

private:
    QByteArray& m_ba;
    int m_len;
    char* m_p;
};

// 0: copied as is; 1: needs an escape or is not ASCII.
struct EscapeTable
{
    unsigned char special[256];
    EscapeTable()
    {
        // Bytes from 0x80 up are marked because they are Latin-1 and take two bytes in UTF-8.
        for (int c = 0; c < 256; ++c)
            special[c] = (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') ? 1 : 0;
    }
};
const EscapeTable kEscape;

const char kHex[] = "0123456789abcdef";

// One code unit below 0x80 that needs an escape.
inline void putEscapedAscii(Out& out, ushort u)
{
    // Six bytes cover the longest form; the short escapes advance by only two.
    char* p = out.room(6);
    p[0] = '\\';
    switch (u) {
    case '"': p[1] = '"'; out.advance(2); return;
    case '\\': p[1] = '\\'; out.advance(2); return;
    case 0x08: p[1] = 'b'; out.advance(2); return;
    case 0x0C: p[1] = 'f'; out.advance(2); return;
    case 0x0A: p[1] = 'n'; out.advance(2); return;
    case 0x0D: p[1] = 'r'; out.advance(2); return;
    case 0x09: p[1] = 't'; out.advance(2); return;
    default:
        p[1] = 'u';
        p[2] = '0';
        p[3] = '0';
        p[4] = kHex[(u >> 4) & 0xF];
        p[5] = kHex[u & 0xF];
        out.advance(6);
        return;
    }
}

// Expects a code point of 0x80 or more; callers handle ASCII. For 0xE9 the first branch gives 0xC0
// | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
inline void putUtf8(Out& out, uint c)
{
    char* p = out.room(4);
    if (c < 0x800) {
        p[0] = char(0xC0 | (c >> 6));
        p[1] = char(0x80 | (c & 0x3F));
        out.advance(2);
    } else if (c < 0x10000) {
        p[0] = char(0xE0 | (c >> 12));
        p[1] = char(0x80 | ((c >> 6) & 0x3F));
        p[2] = char(0x80 | (c & 0x3F));
        out.advance(3);
    } else {
        p[0] = char(0xF0 | (c >> 18));
        p[1] = char(0x80 | ((c >> 12) & 0x3F));
        p[2] = char(0x80 | ((c >> 6) & 0x3F));
        p[3] = char(0x80 | (c & 0x3F));
        out.advance(4);
    }
}

// A key that would read back otherwise: a ':' anywhere, a blank or a
// structural character first; these get a backslash, which the parser
// reads as the character itself.
inline bool keyNeedsBackslash(ushort u, bool first)
{
    if (u == ':')
        return true;
    // The remaining characters matter only at the start: the key " a" gets a backslash, "a b" does
    // not.
    if (!first)
        return false;
    return u == ' ' || u == '[' || u == '{' || u == ']' || u == '}' || u == ',';
}

// Writes the backslash form of a key character that needs it.
inline bool putKeyEscape(Out& out, ushort u, bool key, bool first)
{
    if (!key || !keyNeedsBackslash(u, first))
        return false;
    char* p = out.room(2);
    p[0] = '\\';
    p[1] = char(u);
    out.advance(2);
    return true;
}

void escapeLatin1(Out& out, const uchar* s, int n, bool key)
{
    int i = 0;
    while (i < n) {
        int run = i;
        // run == 0 means the start of the whole text, not of this run. The key a:b is written as
        // the run a, then \: and then the run b.
        while (run < n && !kEscape.special[s[run]] && !(key && keyNeedsBackslash(s[run], run == 0)))
            ++run;
        if (run > i) {
            out.put(reinterpret_cast<const char*>(s + i), run - i);
            i = run;
            if (i >= n)
                break;
        }
        const uchar c = s[i];
        if (!putKeyEscape(out, c, key, i == 0)) {
            if (c < 0x80)
                putEscapedAscii(out, c);
            else
                putUtf8(out, c);
        }
        ++i;
    }
}

void escapeUtf16(Out& out, const ushort* s, int n, bool key)
{
    for (int i = 0; i < n; ++i) {
        const ushort u = s[i];
        // The call has already written the character, so this branch stays empty.
        if (putKeyEscape(out, u, key, i == 0)) {
        } else if (u < 0x80) {
            if (kEscape.special[u])
                putEscapedAscii(out, u);
            else
                out.put(char(u));
        } else if (u < 0xD800 || u > 0xDFFF) {
            putUtf8(out, u);
        } else if (u < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra step of i skips the low half.
            putUtf8(out, 0x10000 + ((uint(u) - 0xD800) << 10) + (uint(s[i + 1]) - 0xDC00));
            ++i;
        } else {
            // An unpaired surrogate has no UTF-8 form, so the original unit is lost.
            out.put('?');
        }
    }
}

void putInt(Out& out, int v)
{
    // The longest int, -2147483648, takes 11 characters.
    char* p = out.room(16);
    const auto r = std::to_chars(p, p + 16, v);
    out.advance(int(r.ptr - p));
}

void putDouble(Out& out, double d)
{
    // JSON has no number form for infinity or NaN.
    if (!std::isfinite(d)) {
        out.put("null", 4);
        return;
    }
    char* p = out.room(32);
    // 17 significant digits identify a double exactly, at the price of 0.1 appearing as
    // 0.10000000000000001. The longest text, such as -1.7976931348623157e+308, takes 24
    // characters. to_chars ignores the locale, so the decimal point stays a dot.
    const auto r = std::to_chars(p, p + 32, d, std::chars_format::general, 17);
    out.advance(int(r.ptr - p));
}

// Declared ahead because values and containers call each other; the call depth follows the nesting
// of the data.
void objectContent(Out& out, const Object* o, int level, bool compact);
void arrayContent(Out& out, const Array* a, int level, bool compact);

void valueToJson(Out& out, const Base* b, Value v, int level, bool compact)
{
    switch (v.type()) {
    case XJsonValue::Bool:
        out.put(v.toBoolean() ? 'T' : 'F');
        break;
    case XJsonValue::Double:
        // The flag has two meanings: for a number, an int is packed in the value; for a string,
        // the text is Latin-1.
        if (v.isLatinOrPacked())
            putInt(out, v.intValue());
        else
            putDouble(out, v.toDouble(b));
        break;
    case XJsonValue::String: {
        out.put('"');
        const char* p = v.data(b);
        if (v.isLatinOrPacked()) {
            // Latin-1 text follows a 2-byte length, UTF-16 text a 4-byte one that counts code
            // units. memcpy reads either without needing alignment.
            quint16 l;
            memcpy(&l, p, 2);
            escapeLatin1(out, reinterpret_cast<const uchar*>(p + 2), l, false);
        } else {
            qint32 l;
            memcpy(&l, p, 4);
            escapeUtf16(out, reinterpret_cast<const ushort*>(p + 4), l, false);
        }
        out.put('"');
        break;
    }
    case XJsonValue::Array:
    case XJsonValue::Object: {
        const bool object = v.type() == XJsonValue::Object;
        out.put(object ? '{' : '[');
        if (!compact)
            out.put('\n');
        const Base* nested = v.base(b);
        if (object)
            objectContent(out, static_cast<const Object*>(nested), compact ? level : level + 1, compact);
        else
            arrayContent(out, static_cast<const Array*>(nested), compact ? level : level + 1, compact);
        // Members were written one level deeper, so the closing bracket returns to this
        // container's own level. Compact output keeps the starting level throughout.
        out.blanks(kIndentWidth * level);
        out.put(object ? '}' : ']');
        break;
    }
    default:
        out.put("null", 4);
        break;
    }
}

void objectContent(Out& out, const Object* o, int level, bool compact)
{
    // The caller writes the brackets, so a missing object comes out as an empty one.
    if (!o)
        return;
    const int n = int(o->length());
    for (int i = 0; i < n; ++i) {
        const Entry* e = o->entryAt(i);
        out.blanks(kIndentWidth * level);
        const int kl = e->keyLength();
        if (e->latin1Key())
            escapeLatin1(out, e->latin1KeyData(), kl, true);
        else
            escapeUtf16(out, e->utf16Key(), kl, true);
        // an empty key followed by ": " would lose its colon to the blank
        if (compact || kl == 0)
            out.put(':');
        else
            out.put(": ", 2);
        valueToJson(out, o, e->value, level, compact);
        if (compact)
            out.put(',');
        else
            out.put(",\n", 2);
    }
}

void arrayContent(Out& out, const Array* a, int level, bool compact)
{
    if (!a)
        return;
    const int n = int(a->length());
    for (int i = 0; i < n; ++i) {
        // The separator goes ahead of each element but the first, so an array has no trailing
        // comma, unlike an object.
        if (i) {
            if (compact)
                out.put(',');
            else
                out.put(",\n", 2);
        }
        out.blanks(kIndentWidth * level);
        valueToJson(out, a, a->at(i), level, compact);
    }
    // The last element has no line break yet; an empty array already got its own after the opening
    // bracket.
    if (n && !compact)
        out.put('\n');
}

} // namespace

static void containerToJson(const Base* b, bool object, QByteArray& json, int indent, bool compact)
{
    // The binary size is only a first guess at the text length. Reserving has to come before Out
    // is built, as Out claims the capacity and keeps a pointer into the array.
    json.reserve(json.size() + (b ? int(b->size) : 16) + 1);
    Out out(json);
    const char open = object ? '{' : '[';
    out.put(open);
    if (!compact)
        out.put('\n');
    const int level = compact ? indent : indent + 1;
    if (object)
        objectContent(out, static_cast<const Object*>(b), level, compact);
    else
        arrayContent(out, static_cast<const Array*>(b), level, compact);
    out.blanks(kIndentWidth * indent);
    out.put(object ? '}' : ']');
    // Only the outermost container ends its own line; a nested one leaves that to its holder.
    if (!compact)
        out.put('\n');
}

// Appends after whatever json already holds. In compact form at indent 0, an object with the one
// member a = 1 adds {a:1,}.
void Writer::objectToJson(const Object* o, QByteArray& json, int indent, bool compact)
{
    containerToJson(o, true, json, indent, compact);
}

void Writer::arrayToJson(const Array* a, QByteArray& json, int indent, bool compact)
{
    containerToJson(a, false, json, indent, compact);
}

} // namespace XJsonPrivate
