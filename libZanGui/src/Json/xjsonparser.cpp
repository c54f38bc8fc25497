/*
 * Turns JSON-like text directly into the binary block, with no tree in between. parse writes the
 * header and then descends through parseArray, parseObject and parseValue, which append to one
 * growing buffer; each container writes its base fields and offset table once its contents are
 * done. The buffer may move whenever it grows, so positions are kept as offsets and turned into
 * pointers just before use. Besides standard JSON values the dialect has T and F for booleans and
 * D for a string that runs to the next comma, and keys are bare text up to a colon.
 */
#include "xjsonparser_p.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <new>

namespace XJsonPrivate {

namespace {

constexpr int kMinBlock = 256; // bytes the output starts with at least

inline bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline bool isStructural(int c)
{
    return c == '[' || c == '{' || c == ']' || c == '}' || c == ',' || c == ':';
}

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

inline int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Numbers the fast conversion calls out of range: read once more to tell
// underflow (kept, as the nearest double) from overflow.
bool convertOutOfRange(const char* begin, const char* end, double* d)
{
    // A fixed C locale keeps the point as the decimal separator whatever locale the program has
    // set. It is created once and kept.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    // strtod needs a terminated string, and the number sits in the middle of the text.
    const std::string text(begin, end);
    char* stop = nullptr;
    errno = 0;
    *d = strtod_l(text.c_str(), &stop, cLocale);
    // 1e-400 becomes zero or the nearest tiny double and is accepted; 1e400 becomes infinity and
    // is refused.
    return stop == text.c_str() + text.size() && std::isfinite(*d);
}

} // namespace

Parser::Parser(const char* text, int length)
    : head(text), json(text), end(text + (length > 0 ? length : 0)), data(nullptr), dataLength(0), current(0),
      nestingLevel(0), lastError(XJsonParseError::NoError), errorOffset(-1)
{
}

// Frees the buffer if parsing failed or threw. After success data is null, as the document's Data
// has taken it over.
Parser::~Parser() { free(data); }

// Returns false so that callers can report and leave in one statement. Without at, the offset is
// the current read position.
bool Parser::fail(XJsonParseError::ParseError code, const char* at)
{
    lastError = code;
    errorOffset = (at ? at : json) - head;
    return false;
}

void Parser::skipBlanks()
{
    while (json < end && isBlank(*json))
        ++json;
}

char Parser::nextToken()
{
    skipBlanks();
    // 0 marks the end of the text, so callers must test for it or compare with the token they
    // expect.
    if (json >= end)
        return 0;
    const char token = *json++;
    // Blanks after a bracket, comma or colon are skipped here, so the next value or key starts at
    // json.
    if (isStructural(token))
        skipBlanks();
    return token;
}

// Sizes come in as 64-bit numbers: a table or string of a text near 1 GB
// would pass the int range here.
int Parser::reserveSpace(qint64 space)
{
    // Asking for strictly more than is needed keeps at least one spare byte. With 256 bytes, 250
    // in use and 8 wanted, 258 passes the limit and the buffer grows to 2 * 256 + 8 = 520.
    if (qint64(current) + space >= dataLength) {
        qint64 newLength = 2 * qint64(dataLength) + space;
        if (newLength > kMaxBlock) {
            newLength = kMaxBlock;
            // Growth is capped at kMaxBlock, and the request fails only if even the capped buffer
            // is too small.
            if (qint64(current) + space >= newLength) {
                fail(XJsonParseError::DocumentTooLarge);
                return -1;
            }
        }
        char* grown = static_cast<char*>(realloc(data, size_t(newLength)));
        // realloc leaves the old buffer valid on failure, so the destructor can still free it.
        if (!grown)
            throw std::bad_alloc();
        data = grown;
        dataLength = int(newLength);
    }
    // Callers get an offset, since an address would go stale at the next growth.
    const int pos = current;
    current += space;
    return pos;
}

XJsonDocument Parser::parse(XJsonParseError* error)
{
    // The text length is a first guess for the size of the output; reserveSpace corrects it when
    // it is too small.
    dataLength = int(qMax<qint64>(end - head, kMinBlock));
    data = static_cast<char*>(malloc(size_t(dataLength)));
    if (!data)
        throw std::bad_alloc();
    Header* h = reinterpret_cast<Header*>(data);
    h->tag = kTag;
    h->version = kVersion;
    current = kHeaderSize;

    // Skips a UTF-8 byte order mark. head stays put, so error offsets still count these three
    // bytes.
    if (end - json > 3 && uchar(json[0]) == 0xEF && uchar(json[1]) == 0xBB && uchar(json[2]) == 0xBF)
        json += 3;

    bool ok;
    const char token = nextToken();
    // The top level must be an array or an object; a bare string or number is an illegal value.
    if (token == '[')
        ok = parseArray();
    else if (token == '{')
        ok = parseObject();
    else
        ok = fail(XJsonParseError::IllegalValue);

    if (ok) {
        // Only blanks may follow the closing bracket of the root.
        skipBlanks();
        if (json < end)
            ok = fail(XJsonParseError::GarbageAtEnd);
    }

    if (!ok) {
        if (error) {
            error->offset = int(errorOffset);
            error->error = lastError;
        }
        return XJsonDocument();
    }
    if (error) {
        error->offset = 0;
        error->error = XJsonParseError::NoError;
    }
    if (current < dataLength) {
        // Gives back the unused tail. If shrinking fails the larger block is still valid and is
        // kept.
        if (char* shrunk = static_cast<char*>(realloc(data, size_t(current))))
            data = shrunk;
    }
    // data is cleared only after Data exists, so the destructor frees the buffer if this
    // allocation throws.
    Data* d = new Data(data, current);
    data = nullptr;
    return XJsonDocument(d);
}

bool Parser::parseObject()
{
    // Bounds the recursion, since each nested container uses stack. The level goes down again only
    // on success, as an error ends the whole parse.
    if (++nestingLevel > kMaxDepth)
        return fail(XJsonParseError::DeepNesting);
    const int objectOffset = reserveSpace(kBaseSize);
    if (objectOffset < 0)
        return false;
    // Holds the parser and an offset instead of a pointer, because parsing members can move the
    // buffer.
    ParsedObject parsedObject(this, objectOffset);

    // where the first key starts
    bool empty = false;
    skipBlanks();
    if (json >= end) {
        // Steps back onto the last byte, so parseMember reads it as a key that finds no colon and
        // reports an unterminated string.
        json = end - 1;
    } else if (isStructural(*json)) {
        const char c = *json++;
        skipBlanks();
        if (c == '}')
            empty = true;
        else
            --json;
    }

    while (!empty) {
        // Member offsets are relative to the object's base, which keeps a nested object valid
        // wherever the buffer lies.
        const int entryOffset = current - objectOffset;
        if (!parseMember(objectOffset))
            return false;
        parsedObject.insert(quint32(entryOffset));
        const char token = nextToken();
        if (!token || !isStructural(token))
            return fail(XJsonParseError::UnterminatedObject);
        if (token == '}')
            break;
        if (token != ',')
            return fail(XJsonParseError::UnterminatedObject);
        // where the next key starts; a comma before '}' is accepted
        if (json >= end) {
            // As at the start of the object, the last byte is read again as a key without a colon,
            // and the next round fails.
            json = end - 1;
            continue;
        }
        const char x = *json;
        if (!isStructural(x))
            continue;
        ++json;
        skipBlanks();
        // A D string has to be closed by a comma, so the comma before the bracket matters: in
        // {a:Dfoo,} the comma ends foo, is then read as the separator, and the bracket ends the
        // object here.
        if (x == '}')
            break;
        --json;
    }

    // Must run before the table is reserved, because dropping duplicate keys lowers the count.
    parsedObject.finish();
    const int n = parsedObject.offsets.size();
    int table = objectOffset;
    if (n) {
        table = reserveSpace(4 * qint64(n));
        if (table < 0)
            return false;
        memcpy(data + table, parsedObject.offsets.constData(), 4 * size_t(n));
    }
    // Taken only now, since reserving the table may have moved the buffer.
    Base* o = reinterpret_cast<Base*>(data + objectOffset);
    o->size = quint32(current - objectOffset);
    // The lowest bit marks an object and the rest is the count: 3 members give 1 | 6 = 7.
    o->objectAndLength = 1u | (quint32(n) << 1);
    // Becomes 0 for an empty object, so code that later inserts a first member has to set the
    // table offset itself.
    o->tableOffset = quint32(table - objectOffset);
    --nestingLevel;
    return true;
}

bool Parser::parseMember(int baseOffset)
{
    // Room for the value word, which precedes the key but is known only after the value has been
    // read.
    const int entryOffset = reserveSpace(4);
    if (entryOffset < 0)
        return false;
    bool latin1;
    // Keys are not quoted: everything up to the colon belongs to the key, including blanks or
    // quotes.
    if (!parseString(&latin1, ':'))
        return false;
    if (nextToken() != ':')
        return fail(XJsonParseError::MissingNameSeparator);
    Value val;
    // The value's data lands directly behind the key, at an offset counted from the enclosing
    // object.
    if (!parseValue(&val, baseOffset))
        return false;
    if (latin1)
        val.v |= Value::LatinKeyFlag;
    // The address is worked out again here, because reading the key and value may have moved the
    // buffer.
    memcpy(data + entryOffset, &val.v, 4);
    return true;
}

void Parser::ParsedObject::insert(quint32 offset)
{
    // The entry must be complete by now, as the key encoding needed for comparing is a flag in its
    // value word.
    const Entry* added = reinterpret_cast<const Entry*>(parser->data + objectPosition + offset);
    if (!offsets.isEmpty()) {
        // Comparing with the last key alone shows whether the keys still arrive in order, so input
        // that is already sorted needs no sort later.
        const int c = entryAt(offsets.size() - 1)->compare(*added);
        if (c == 0) {
            // The earlier entry's bytes stay in the block, but no table slot leads to them.
            offsets.last() = offset; // the later member wins
            return;
        }
        if (c > 0)
            sorted = false;
    }
    offsets.append(offset);
}

void Parser::ParsedObject::finish()
{
    if (sorted)
        return;
    // keys came out of order: sort (stable, so equal keys keep their order)
    // and keep the last of every run of equal keys
    const char* base = parser->data + objectPosition;
    auto entry = [base](quint32 off) { return reinterpret_cast<const Entry*>(base + off); };
    std::stable_sort(offsets.begin(), offsets.end(),
        [&](quint32 a, quint32 b) { return entry(a)->compare(*entry(b)) < 0; });
    // Compacts in place, with out as the next free slot. For keys b, a, b at offsets 12, 24, 36
    // the sorted list is 24, 12, 36; the last equals its neighbour and overwrites it, leaving 24,
    // 36.
    int out = 0;
    for (int i = 0; i < offsets.size(); ++i) {
        if (out > 0 && *entry(offsets[out - 1]) == *entry(offsets[i]))
            offsets[out - 1] = offsets[i];
        else
            offsets[out++] = offsets[i];
    }
    offsets.resize(out);
    sorted = true;
}

bool Parser::parseArray()
{
    if (++nestingLevel > kMaxDepth)
        return fail(XJsonParseError::DeepNesting);
    const int arrayOffset = reserveSpace(kBaseSize);
    if (arrayOffset < 0)
        return false;
    // Collects the value words outside the buffer, because nested data is still being appended
    // there; the first 64 need no heap.
    QVarLengthArray<quint32, 64> values;

    if (json >= end)
        return fail(XJsonParseError::UnterminatedArray);
    skipBlanks();
    if (json >= end)
        return fail(XJsonParseError::UnterminatedArray);
    if (*json == ']') {
        nextToken();
    } else {
        for (;;) {
            Value val;
            if (!parseValue(&val, arrayOffset))
                return false;
            // Nulls are not stored, so later elements move up: [1,null,2] has two elements. This
            // also makes [1,] valid, as the empty slot before the bracket reads as null.
            if (val.type() != XJsonValue::Null)
                values.append(val.v);
            const char token = nextToken();
            if (token == ']')
                break;
            if (token == ',')
                continue;
            // Text left after the unexpected token means that a comma is missing; otherwise the
            // array was cut off.
            const char* p = json;
            while (p < end && isBlank(*p))
                ++p;
            return fail(p < end ? XJsonParseError::MissingValueSeparator : XJsonParseError::UnterminatedArray);
        }
    }

    const int n = values.size();
    int table = arrayOffset;
    if (n) {
        table = reserveSpace(4 * qint64(n));
        if (table < 0)
            return false;
        memcpy(data + table, values.constData(), 4 * size_t(n));
    }
    Base* a = reinterpret_cast<Base*>(data + arrayOffset);
    a->size = quint32(current - arrayOffset);
    // The lowest bit stays 0 for an array: 3 elements give 6.
    a->objectAndLength = quint32(n) << 1;
    // 0 for an empty array, in which case there is no table.
    a->tableOffset = quint32(table - arrayOffset);
    --nestingLevel;
    return true;
}

bool Parser::parseValue(Value* val, int baseOffset)
{
    // The zero word stands for null; the n and closing bracket cases return it unchanged.
    val->v = 0;
    // With no text left parseNumber reports the error, so {a: fails as a termination by number.
    if (json >= end)
        return parseNumber(val, baseOffset);
    const char c = *json++;
    switch (c) {
    case '"':
    case 'D': {
        // The string will start at the current end of the buffer. Its offset is taken from the
        // container's base and must stay below kMaxSize to fit in the value word.
        const qint64 pos = qint64(current) - baseOffset;
        if (pos >= qint64(kMaxSize))
            return fail(XJsonParseError::DocumentTooLarge);
        bool latin1;
        // A quoted string ends at the quote, which is consumed; a D string ends at a comma, which
        // stays for the caller to read as separator.
        if (!parseString(&latin1, c == '"' ? '"' : ','))
            return false;
        val->v = Value::make(XJsonValue::String, latin1, false, quint32(pos));
        return true;
    }
    case 'T':
        val->v = Value::make(XJsonValue::Bool, false, false, 1);
        return true;
    case 'F':
        val->v = Value::make(XJsonValue::Bool, false, false, 0);
        return true;
    case 't':
        // Three letters must follow and at least one byte after them, since the enclosing
        // container still has to be closed.
        if (end - json <= 3)
            return fail(XJsonParseError::IllegalValue);
        if (*json++ != 'r' || *json++ != 'u' || *json++ != 'e')
            return fail(XJsonParseError::IllegalValue);
        val->v = Value::make(XJsonValue::Bool, false, false, 1);
        return true;
    case 'f':
        if (end - json <= 4)
            return fail(XJsonParseError::IllegalValue);
        if (*json++ != 'a' || *json++ != 'l' || *json++ != 's' || *json++ != 'e')
            return fail(XJsonParseError::IllegalValue);
        val->v = Value::make(XJsonValue::Bool, false, false, 0);
        return true;
    case 'n': {
        if (end - json <= 3)
            return fail(XJsonParseError::IllegalValue);
        const char second = *json++;
        if (second == 'u') {
            if (*json++ != 'l' || *json++ != 'l')
                return fail(XJsonParseError::IllegalValue);
        } else if (second == 'i') {
            if (*json++ != 'l')
                return fail(XJsonParseError::IllegalValue);
        } else {
            return fail(XJsonParseError::IllegalValue);
        }
        return true;
    }
    case '[':
    case '{': {
        // Measured before the nested container is parsed, because that is where its base will be
        // placed.
        const qint64 pos = qint64(current) - baseOffset;
        if (pos >= qint64(kMaxSize))
            return fail(XJsonParseError::DocumentTooLarge);
        if (!(c == '[' ? parseArray() : parseObject()))
            return false;
        val->v = Value::make(c == '[' ? XJsonValue::Array : XJsonValue::Object, false, false, quint32(pos));
        return true;
    }
    case ']':
        --json; // an empty slot before the closing bracket
        return true;
    default:
        // Put the character back, as it may be the first digit or the minus sign.
        --json;
        return parseNumber(val, baseOffset);
    }
}

bool Parser::parseNumber(Value* val, int baseOffset)
{
    const char* start = json;
    bool isInt = true;
    // a number can never end the text
#define XJSON_STEP                                                                                                     \
    do {                                                                                                               \
        if (++json >= end)                                                                                             \
            return fail(XJsonParseError::TerminationByNumber);                                                         \
    } while (0)
    if (json >= end)
        return fail(XJsonParseError::TerminationByNumber);
    if (*json == '-')
        XJSON_STEP;
    // A leading zero stands alone: in 01 the number ends after 0, and the caller then finds 1
    // where it expects a separator.
    if (*json == '0') {
        XJSON_STEP;
    } else {
        while (isDigit(*json))
            XJSON_STEP;
    }
    if (*json == '.') {
        // A fraction or an exponent rules out the packed form, even for a whole number such as
        // 1e2.
        isInt = false;
        XJSON_STEP;
        while (isDigit(*json))
            XJSON_STEP;
    }
    if (*json == 'e' || *json == 'E') {
        isInt = false;
        XJSON_STEP;
        if (*json == '+' || *json == '-')
            XJSON_STEP;
        while (isDigit(*json))
            XJSON_STEP;
    }
#undef XJSON_STEP

    if (isInt) {
        int n = 0;
        const auto r = std::from_chars(start, json, n);
        // Small integers are packed into the value word and take no extra space. Those beyond
        // kMaxPacked, or too large for int, are stored as doubles below.
        if (r.ec == std::errc() && r.ptr == json && n >= -kMaxPacked && n <= kMaxPacked) {
            val->v = Value::make(XJsonValue::Double, true, false, quint32(n));
            return true;
        }
    }

    double d = 0;
    const auto r = std::from_chars(start, json, d);
    // from_chars leaves d untouched when the number is out of range, so the slower conversion has
    // to supply it.
    if (r.ec == std::errc::result_out_of_range) {
        if (!convertOutOfRange(start, json, &d))
            return fail(XJsonParseError::IllegalNumber);
    } else if (r.ec != std::errc() || r.ptr != json) {
        return fail(XJsonParseError::IllegalNumber);
    }
    const int pos = reserveSpace(8);
    if (pos < 0)
        return false;
    // Copied bytewise, because the buffer gives no 8 byte alignment for a double.
    memcpy(data + pos, &d, 8);
    if (qint64(current) - baseOffset >= qint64(kMaxSize))
        return fail(XJsonParseError::DocumentTooLarge);
    val->v = Value::make(XJsonValue::Double, false, false, quint32(pos - baseOffset));
    return true;
}

bool Parser::parseString(bool* latin1, char terminator)
{
    const char* start = json;
    // Assumes Latin-1 at first, with a 2 byte length that is filled in once the text has been
    // read.
    const int o = reserveSpace(2);
    if (o < 0)
        return false;
    bool fits;
    // A true result with fits false is no error; it means that the text needs the wide form.
    if (!scanString(start, true, terminator, &fits))
        return false;
    if (!fits) {
        // Rewinds input and output alike, so the wide attempt overwrites what the first one wrote.
        // The 4 byte length also keeps the 16-bit units aligned.
        json = start;
        current = o;
        if (reserveSpace(4) < 0)
            return false;
        bool unused;
        if (!scanString(start, false, terminator, &unused))
            return false;
    }
    if (terminator == '"') {
        // Steps over the closing quote. The text cannot end here, as a container is still open.
        ++json;
        if (json >= end)
            return fail(XJsonParseError::UnterminatedString);
    }
    if (fits) {
        // The 2 bytes of the length field are not counted, and the scan limit keeps the rest
        // within 16 bits.
        const quint16 l = quint16(current - o - 2);
        memcpy(data + o, &l, 2);
    } else {
        // Counts 16-bit units, not bytes: 10 bytes of text give a length of 5.
        const qint32 l = (current - o - 4) / 2;
        memcpy(data + o, &l, 4);
    }
    // Pads to the next aligned offset, since the words and bases that follow are read as 32-bit
    // values. The padding is zeroed, so the output does not hold stray heap bytes.
    const int pad = int(alignedSize(quint32(current)) - quint32(current));
    if (pad) {
        const int p = reserveSpace(pad);
        if (p < 0)
            return false;
        memset(data + p, 0, size_t(pad));
    }
    *latin1 = fits;
    return true;
}

// Decodes from json up to the terminator, which it leaves unread, and appends either one byte or
// 16-bit units per step. In the Latin-1 attempt it stops early with fits false at the first
// character above 0xFF or when the source text is too long.
bool Parser::scanString(const char* start, bool latin1Attempt, char terminator, bool* fits)
{
    *fits = true;
    // with a quote the end is reported one past the text
    const qint64 endOffset = (end - head) + (terminator == '"' ? 1 : 0);
    // The limit counts source bytes, so a text with many escapes can be sent to the wide form
    // although its characters would fit.
    const char* latin1Limit = (end - start) > kMaxLatin1Length ? start + kMaxLatin1Length : end;
    for (;;) {
        // plain ASCII runs first
        const char* run = json;
        const char* runEnd = latin1Attempt ? latin1Limit : end;
        while (run < runEnd && uchar(*run) < 0x80 && *run != terminator && *run != '\\')
            ++run;
        if (run > json) {
            // Runs are copied in one piece, so space is checked once per run and not once per
            // character.
            const int n = int(run - json);
            const int pos = reserveSpace(latin1Attempt ? qint64(n) : 2 * qint64(n));
            if (pos < 0)
                return false;
            if (latin1Attempt) {
                memcpy(data + pos, json, size_t(n));
            } else {
                ushort* u = reinterpret_cast<ushort*>(data + pos);
                for (int i = 0; i < n; ++i)
                    u[i] = uchar(json[i]);
            }
            json = run;
        }

        // Running out of text is an error for both terminators, so a D string as the last value
        // still needs its comma.
        if (json >= end) {
            lastError = XJsonParseError::UnterminatedString;
            errorOffset = endOffset;
            return false;
        }
        const uchar c = uchar(*json);
        if (c == uchar(terminator))
            return true;
        uint ch;
        if (c == '\\') {
            ++json;
            if (json >= end)
                return fail(XJsonParseError::IllegalEscapeSequence);
            const uchar e = uchar(*json++);
            switch (e) {
            case 'b': ch = 0x08; break;
            case 'f': ch = 0x0C; break;
            case 'n': ch = 0x0A; break;
            case 'r': ch = 0x0D; break;
            case 't': ch = 0x09; break;
            case 'u': {
                // All four digits must be present before they are read by index.
                if (end - json < 4)
                    return fail(XJsonParseError::IllegalEscapeSequence);
                ch = 0;
                for (int i = 0; i < 4; ++i) {
                    const int h = hexValue(json[i]);
                    if (h < 0)
                        return fail(XJsonParseError::IllegalEscapeSequence, json + i);
                    // Each digit shifts the earlier ones up by four bits: 0, 0, e, 9 gives 0xE9.
                    ch = (ch << 4) | uint(h);
                }
                // Surrogates are not joined here: each escape yields one unit, so a pair written
                // as two escapes ends up as two units in the wide form.
                json += 4;
                break;
            }
            default:
                // a byte above ASCII names no character here
                if (e >= 0x80)
                    return fail(XJsonParseError::IllegalEscapeSequence, json - 1);
                ch = e; // '"', '\\', '/' and any other ASCII character stand for themselves
                break;
            }
        } else if (c < 0x80) {
            ++json;
            ch = c;
        } else {
            int need;
            uint min;
            // Lead bytes 0xC0 and 0xC1 are left out because they could only begin overlong forms
            // of ASCII.
            if (c >= 0xC2 && c <= 0xDF) {
                need = 1;
                min = 0x80;
                ch = c & 0x1F;
            } else if (c >= 0xE0 && c <= 0xEF) {
                need = 2;
                min = 0x800;
                ch = c & 0x0F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                need = 3;
                min = 0x10000;
                ch = c & 0x07;
            } else {
                return fail(XJsonParseError::IllegalUTF8String);
            }
            // json still points at the lead byte, so it is subtracted here, and the errors in this
            // branch are reported at that byte.
            if (end - json - 1 < need)
                return fail(XJsonParseError::IllegalUTF8String);
            for (int i = 1; i <= need; ++i) {
                const uchar b = uchar(json[i]);
                if ((b & 0xC0) != 0x80)
                    return fail(XJsonParseError::IllegalUTF8String);
                ch = (ch << 6) | (b & 0x3F);
            }
            // Refuses overlong forms, encoded surrogates and values past the Unicode range. E0 80
            // 80 decodes to 0, which is below the minimum of 0x800 for three bytes.
            if (ch < min || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF)
                return fail(XJsonParseError::IllegalUTF8String);
            json += need + 1;
        }

        if (latin1Attempt) {
            // The euro sign, 0x20AC, triggers the wide form, while 0xE9 still fits in one byte.
            if (ch > 0xFF || json - start > kMaxLatin1Length) {
                *fits = false;
                // The text is already used up without a terminator, so a second pass could not
                // succeed either.
                if (json >= end) {
                    lastError = XJsonParseError::UnterminatedString;
                    errorOffset = endOffset;
                    return false;
                }
                return true;
            }
            const int pos = reserveSpace(1);
            if (pos < 0)
                return false;
            data[pos] = char(ch);
        } else if (ch > 0xFFFF) {
            const int pos = reserveSpace(4);
            if (pos < 0)
                return false;
            ushort* u = reinterpret_cast<ushort*>(data + pos);
            // Splits into a surrogate pair; 0xD7C0 is 0xD800 less the 0x40 that 0x10000
            // contributes after the shift. 0x1F600 gives 0x7D + 0xD7C0 = 0xD83D, and the low unit
            // is 0x200 + 0xDC00 = 0xDE00.
            u[0] = ushort((ch >> 10) + 0xD7C0);
            u[1] = ushort((ch & 0x3FF) + 0xDC00);
        } else {
            const int pos = reserveSpace(2);
            if (pos < 0)
                return false;
            *reinterpret_cast<ushort*>(data + pos) = ushort(ch);
        }
    }
}

} // namespace XJsonPrivate
