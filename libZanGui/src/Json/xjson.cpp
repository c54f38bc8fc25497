/*
 * Reads, edits, validates and compacts JSON containers held in one contiguous block, where a
 * container is a base, then its data, then a table of 32-bit words. Array words are values
 * themselves, while object words are offsets of entries that hold a value and a key. To store a
 * value, requiredStorage gives the size, reserveSpace opens the gap, and valueToStore and copyData
 * fill it. Replaced and removed items leave dead bytes that compact drops. Blocks are shared by
 * reference count, so detachContainer must give a handle its own copy before an edit.
 */
#include "xjson_p.h"

#include "xjsonarray.h"
#include "xjsonobject.h"

#include <QtGlobal>

#include <cstdlib>
#include <new>

namespace XJsonPrivate {

// The table offset may be 0 here because a length of 0 means the table is not read.
const Base emptyArray = {kBaseSize, 0u, 0u};
const Base emptyObject = {kBaseSize, 1u, 0u};

bool useLatin1(const QChar* s, int length)
{
    // Longer strings are kept as UTF-16 even if each character would fit a byte, since the Latin-1
    // form has just a 16-bit length field.
    if (length > kMaxLatin1Length)
        return false;
    const ushort* u = reinterpret_cast<const ushort*>(s);
    for (int i = 0; i < length; ++i) {
        if (u[i] > 0xFF)
            return false;
    }
    return true;
}

// Writes the length, the characters and zero padding up to a multiple of 4. "abc" takes 2 + 3
// bytes and 3 of padding as Latin-1, or 4 + 6 bytes and 2 of padding as UTF-16. The caller must
// have reserved stringStorage bytes.
void writeString(char* dest, const QString& s, bool latin1)
{
    const int n = s.size();
    const ushort* u = reinterpret_cast<const ushort*>(s.constData());
    if (latin1) {
        const quint16 l = quint16(n);
        memcpy(dest, &l, 2);
        char* p = dest + 2;
        for (int i = 0; i < n; ++i)
            p[i] = char(u[i]);
        const quint32 total = stringStorage(n, true);
        memset(p + n, 0, total - 2 - n);
    } else {
        const qint32 l = n;
        memcpy(dest, &l, 4);
        memcpy(dest + 4, u, 2 * size_t(n));
        const quint32 total = stringStorage(n, false);
        memset(dest + 4 + 2 * n, 0, total - 4 - 2 * n);
    }
}

void warnTooLarge(quint32 size, quint32 dataSize)
{
    qWarning("QJson: Document too large to store in data structure %d %d %d", int(size), int(dataSize),
        int(kMaxSize));
}

// ---- Value

double Value::toDouble(const Base* b) const
{
    // A packed number sits in the value word itself, so the block is not touched.
    if (isLatinOrPacked())
        return intValue();
    double d;
    memcpy(&d, data(b), sizeof d);
    return d;
}

QString Value::toString(const Base* b) const
{
    const char* p = data(b);
    if (isLatinOrPacked()) {
        quint16 l;
        memcpy(&l, p, 2);
        return QString::fromLatin1(p + 2, l);
    }
    qint32 l;
    memcpy(&l, p, 4);
    return QString(reinterpret_cast<const QChar*>(p + 4), l);
}

Base* Value::base(const Base* b) const
{
    return reinterpret_cast<Base*>(const_cast<char*>(data(b)));
}

// Bytes the value occupies outside its own word, padded to 4; 0 means that the word holds
// everything. It reads the length stored at the offset, so isValid checks the offset before
// calling it.
quint32 Value::usedStorage(const Base* b) const
{
    switch (type()) {
    case XJsonValue::Double:
        return isLatinOrPacked() ? 0 : 8;
    case XJsonValue::String: {
        const char* p = data(b);
        if (isLatinOrPacked()) {
            quint16 l;
            memcpy(&l, p, 2);
            return alignedSize(2u + l);
        }
        qint32 l;
        memcpy(&l, p, 4);
        if (l < 0 || l > qint32(kMaxSize))
            return quint32(-1); // a lying length: never fits
        return alignedSize(4u + 2u * quint32(l));
    }
    case XJsonValue::Array:
    case XJsonValue::Object: {
        const quint32 s = base(b)->size;
        return s > kMaxSize ? quint32(-1) : alignedSize(s);
    }
    default:
        return 0;
    }
}

// budget: bytes the items validated so far may still cover; data that two
// references share would be read twice, which no well-formed block does.
bool Value::isValid(const Base* b, int depth, qint64* budget) const
{
    const int t = type();
    // These types have no offset to follow, so there is nothing to check; a packed number below is
    // the same.
    if (t == XJsonValue::Null || t == XJsonValue::Bool || t > XJsonValue::Object)
        return true;
    if (t == XJsonValue::Double && isLatinOrPacked())
        return true;
    const quint64 offset = value();
    // The offset must lie behind the base and be aligned, and 4 bytes must fit before the table,
    // because usedStorage is about to read a length or size there.
    if (offset < kBaseSize || (offset & 3u) || offset + 4 > b->tableOffset)
        return false;
    const quint32 used = usedStorage(b);
    if (used == quint32(-1) || offset + used > b->tableOffset)
        return false;
    if (t == XJsonValue::Array || t == XJsonValue::Object) {
        const Base* nested = base(b);
        if (nested->size < kBaseSize)
            return false;
        // The type in the word and the flag in the nested base must agree, or an array's table
        // would be read as entry offsets.
        if (nested->isObject() != (t == XJsonValue::Object))
            return false;
        if (depth + 1 > kMaxDepth)
            return false;
        // Just the nested base is charged here; its table and items are charged by the recursive
        // call.
        if (budget && (*budget -= kBaseSize) < 0)
            return false;
        return nested->isObject() ? static_cast<const Object*>(nested)->isValid(depth + 1, budget)
                                  : static_cast<const Array*>(nested)->isValid(depth + 1, budget);
    }
    if (budget && (*budget -= used) < 0)
        return false;
    return true;
}

// Bytes the value needs outside its word, with compressed telling whether it is packed or Latin-1.
// The argument is not const because a container with pending changes is detached and compacted
// first, so that its dead bytes are not copied along.
quint32 Value::requiredStorage(XJsonValue& v, bool* compressed)
{
    *compressed = false;
    switch (v.t) {
    case XJsonValue::Double: {
        const double d = v.dbl;
        // whole numbers with 1 <= |d| < 2^26 fit the 27-bit field
        const double a = d < 0 ? -d : d;
        // The range tests come first because casting a NaN or a huge double to qint64 is
        // undefined. 3.0 is packed, while 0.5 and 0 take 8 bytes, which also preserves the sign of
        // -0.0.
        if (a >= 1 && a < 67108864.0 && d == double(qint64(d))) {
            *compressed = true;
            return 0;
        }
        return 8;
    }
    case XJsonValue::String: {
        const QString& s = v.str();
        *compressed = useLatin1(s);
        const qint64 n = s.size();
        const qint64 bytes = *compressed ? alignedSize64(n + 2) : alignedSize64(2 * n + 4);
        // An oversized string reports one byte above the limit, a size that reserveSpace refuses,
        // instead of a truncated number.
        return bytes > qint64(kMaxSize) ? kMaxSize + 1 : quint32(bytes);
    }
    case XJsonValue::Array:
    case XJsonValue::Object:
        if (v.d && v.d->compactionCounter) {
            v.detach();
            v.d->compact();
            v.base = v.d->root();
        }
        // A container without storage still needs room for the empty base that copyData writes for
        // it.
        return v.base ? alignedSize(v.base->size) : kBaseSize;
    default:
        return 0;
    }
}

// Gives the content of the 27-bit value field: the value itself if it fits, otherwise the offset
// of its data.
quint32 Value::valueToStore(const XJsonValue& v, quint32 offset)
{
    switch (v.t) {
    case XJsonValue::Bool:
        return v.b ? 1 : 0;
    case XJsonValue::Double: {
        const double d = v.dbl;
        const double a = d < 0 ? -d : d;
        // This test must match the one in requiredStorage; otherwise a number would be stored as
        // an offset to data nobody wrote. A negative such as -3 loses its top bits in the field,
        // and the signed shift in intValue restores them.
        if (a >= 1 && a < 67108864.0 && d == double(qint64(d)))
            return quint32(qint32(d));
        return offset;
    }
    case XJsonValue::String:
    case XJsonValue::Array:
    case XJsonValue::Object:
        return offset;
    default:
        return 0;
    }
}

void Value::copyData(const XJsonValue& v, char* dest, bool compressed)
{
    switch (v.t) {
    case XJsonValue::Double:
        if (!compressed)
            memcpy(dest, &v.dbl, 8);
        break;
    case XJsonValue::String:
        writeString(dest, v.str(), compressed);
        break;
    case XJsonValue::Array:
    case XJsonValue::Object: {
        const Base* b = v.base ? v.base : (v.t == XJsonValue::Array ? &emptyArray : &emptyObject);
        memcpy(dest, b, b->size);
        // A nested size need not be a multiple of 4, but the next item must start on one, so the
        // remainder is zeroed.
        const quint32 pad = alignedSize(b->size) - b->size;
        memset(dest + b->size, 0, pad);
        break;
    }
    default:
        break;
    }
}

// ---- Base

quint32 Base::reserveSpace(quint32 dataSize, int posInTable, quint32 numItems, bool replace)
{
    // Adding in 64 bits keeps the sum from wrapping. On refusal the result is 0 and the base is
    // unchanged; otherwise the block must already have room, as nothing is allocated here.
    if (quint64(size) + dataSize >= kMaxSize) {
        warnTooLarge(size, dataSize);
        return 0;
    }
    // The new data goes where the table starts now, and the table moves up behind it. Inserting 8
    // bytes at position 1 of a base with size 20, table offset 12 and two words returns 12; the
    // table then starts at 20 with the new word at 24, and the size becomes 32.
    const quint32 off = tableOffset;
    char* t = reinterpret_cast<char*>(table());
    const quint32 len = length();
    if (replace) {
        memmove(t + dataSize, t, 4 * size_t(len));
    } else {
        // The tail moves before the head, because the shifted head may land on words of the tail
        // that have not been moved yet.
        memmove(t + dataSize + 4 * (size_t(posInTable) + numItems), t + 4 * size_t(posInTable),
            4 * (size_t(len) - posInTable));
        memmove(t + dataSize, t, 4 * size_t(posInTable));
    }
    tableOffset += dataSize;
    quint32* tbl = table();
    // New words receive the bare offset, which is the form Object::entryAt reads; Array::at
    // expects a full value word instead.
    for (quint32 i = 0; i < numItems; ++i)
        tbl[posInTable + i] = off;
    size += dataSize;
    if (!replace) {
        setLength(len + numItems);
        size += 4 * numItems;
    }
    return off;
}

// Closes the gap in the table only. The size stays as it was and the items' data remains as dead
// bytes until compact rebuilds the block.
void Base::removeItems(int pos, int numItems)
{
    const quint32 len = length();
    quint32* tbl = table();
    memmove(tbl + pos, tbl + pos + numItems, 4 * (size_t(len) - pos - numItems));
    setLength(len - numItems);
}

// ---- Entry

QString Entry::key() const
{
    const int n = keyLength();
    if (latin1Key())
        return QString::fromLatin1(reinterpret_cast<const char*>(latin1KeyData()), n);
    return QString(reinterpret_cast<const QChar*>(utf16Key()), n);
}

namespace {

// Compares Latin-1 bytes with UTF-16 units directly, which works because a Latin-1 byte has the
// same number as its code unit. If one key is a prefix of the other, the shorter sorts first, so
// "ab" comes before "abc".
template <typename A, typename B>
int compareUnits(const A* a, int la, const B* b, int lb)
{
    const int n = qMin(la, lb);
    for (int i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return la == lb ? 0 : (la < lb ? -1 : 1);
}

int compareLatin1(const uchar* a, int la, const uchar* b, int lb)
{
    // memcmp compares bytes as unsigned, so the order agrees with compareUnits, and mixed key
    // forms sort consistently.
    const int r = memcmp(a, b, size_t(qMin(la, lb)));
    if (r)
        return r < 0 ? -1 : 1;
    return la == lb ? 0 : (la < lb ? -1 : 1);
}

} // namespace

int Entry::compareKey(const QChar* key, int length) const
{
    const ushort* k = reinterpret_cast<const ushort*>(key);
    if (latin1Key())
        return compareUnits(latin1KeyData(), keyLength(), k, length);
    return compareUnits(utf16Key(), keyLength(), k, length);
}

int Entry::compare(const Entry& other) const
{
    const int la = keyLength();
    const int lb = other.keyLength();
    if (latin1Key()) {
        if (other.latin1Key())
            return compareLatin1(latin1KeyData(), la, other.latin1KeyData(), lb);
        return compareUnits(latin1KeyData(), la, other.utf16Key(), lb);
    }
    if (other.latin1Key())
        return compareUnits(utf16Key(), la, other.latin1KeyData(), lb);
    return compareUnits(utf16Key(), la, other.utf16Key(), lb);
}

bool Entry::operator==(const QString& key) const
{
    return keyLength() == key.size() && compareKey(key.constData(), key.size()) == 0;
}

bool Entry::operator==(const Entry& other) const
{
    return keyLength() == other.keyLength() && compare(other) == 0;
}

// ---- Object and Array

int Object::indexOf(const QString& key, bool* exists) const
{
    // Binary search for the first entry not below the key, so the table must be sorted by
    // compareKey. With keys a, c, e, searching "c" gives 1 and exists true; searching "d" gives 2
    // and exists false, the position at which to insert it.
    int min = 0;
    int n = int(length());
    const QChar* k = key.constData();
    const int kl = key.size();
    while (n > 0) {
        const int half = n >> 1;
        const int middle = min + half;
        if (entryAt(middle)->compareKey(k, kl) < 0) {
            min = middle + 1;
            n -= half + 1;
        } else {
            n = half;
        }
    }
    *exists = min < int(length()) && *entryAt(min) == key;
    return min;
}

// A table or an entry over the base itself would be rewritten by the
// first edit of the base (size, length, table offset), so both must lie
// behind it.
bool Object::isValid(int depth, qint64* budget) const
{
    const quint64 len = length();
    // The 64-bit sum cannot wrap for a huge length. An empty container may have a table offset of
    // 0, as the shared empty bases do.
    if (quint64(tableOffset) + 4 * len > size || (tableOffset & 3u) || (len && tableOffset < kBaseSize))
        return false;
    if (budget && (*budget -= qint64(4 * len)) < 0)
        return false;
    const quint32* tbl = table();
    for (quint64 i = 0; i < len; ++i) {
        const quint64 w = tbl[i];
        // Both offsets are multiples of 4, so passing this test leaves at least 8 bytes before the
        // table, enough for the value word and a key length in either form.
        if ((w & 3u) || w < kBaseSize || w + 4 >= tableOffset)
            return false;
        const Entry* e = reinterpret_cast<const Entry*>(reinterpret_cast<const char*>(this) + w);
        const int kl = e->keyLength();
        if (kl < 0)
            return false;
        // The key length comes straight from the block and may be close to 2^31, so its size is
        // computed in 64 bits before it is compared.
        const quint64 es = 4 + (e->latin1Key() ? alignedSize64(2 + qint64(kl)) : alignedSize64(4 + 2 * qint64(kl)));
        if (w + es > tableOffset)
            return false;
        if (budget && (*budget -= qint64(es)) < 0)
            return false;
        if (!e->value.isValid(this, depth, budget))
            return false;
    }
    return true;
}

bool Array::isValid(int depth, qint64* budget) const
{
    const quint64 len = length();
    if (quint64(tableOffset) + 4 * len > size || (tableOffset & 3u) || (len && tableOffset < kBaseSize))
        return false;
    if (budget && (*budget -= qint64(4 * len)) < 0)
        return false;
    for (quint64 i = 0; i < len; ++i) {
        if (!at(int(i)).isValid(this, depth, budget))
            return false;
    }
    return true;
}

// ---- Data

Data::Data(char* raw, int allocated, bool owns)
    : ref(0), alloc(allocated), rawData(raw), compactionCounter(0), ownsData(owns ? 1 : 0)
{
}

// The count starts at 0, so whoever stores the pointer must take the first reference, as
// detachContainer does.
Data::Data(quint32 reserve, bool object) : ref(0), compactionCounter(0), ownsData(1)
{
    // room for the header, an empty base and one table word beyond the reserve
    const quint64 size = quint64(kHeaderSize) + kBaseSize + 4 + reserve;
    if (size > kMaxBlock)
        throw std::bad_alloc();
    alloc = int(size);
    rawData = static_cast<char*>(malloc(size_t(alloc)));
    if (!rawData)
        throw std::bad_alloc();
    header->tag = kTag;
    header->version = kVersion;
    header->root()->init(object, kBaseSize);
}

Data::~Data()
{
    if (ownsData)
        free(rawData);
}

// Copies just the container at b, which becomes the root of the new block. The result has a count
// of 0 and this block is left untouched.
Data* Data::clone(const Base* b, quint32 reserve) const
{
    qint64 size = kHeaderSize + qint64(b->size);
    // Growth at least doubles the block, so repeated appends seldom copy. With 100 bytes in use
    // and a reserve of 10 it allocates 228; with 1000 in use, 2000.
    if (reserve)
        size = qMax(2 * size, size + qMax<qint64>(reserve, 128));
    if (size > kMaxBlock)
        throw std::bad_alloc();
    char* raw = static_cast<char*>(malloc(size_t(size)));
    if (!raw)
        throw std::bad_alloc();
    Header* h = reinterpret_cast<Header*>(raw);
    h->tag = kTag;
    h->version = kVersion;
    memcpy(h->root(), b, b->size);
    Data* x = new Data(raw, int(size));
    // The count of changes describes the root container, so it is carried over only when that is
    // what was copied.
    x->compactionCounter = (b == root()) ? compactionCounter : 0u;
    return x;
}

// Rebuilds the block with live items only, measuring them first and then copying them in table
// order. It frees the old memory, so base pointers into it become invalid and the caller must
// fetch root() again.
void Data::compact()
{
    if (!compactionCounter)
        return;
    Base* base = root();
    const quint32 len = base->length();
    quint64 reserve = 0;
    if (base->isObject()) {
        const Object* o = static_cast<const Object*>(base);
        for (quint32 i = 0; i < len; ++i) {
            const Entry* e = o->entryAt(int(i));
            reserve += e->size() + e->value.usedStorage(o);
        }
    } else {
        const Array* a = static_cast<const Array*>(base);
        for (quint32 i = 0; i < len; ++i)
            reserve += a->at(int(i)).usedStorage(a);
    }
    // For an array of 1.5 and a packed 7 this is 12 + 8 + 8 = 28 bytes, with the double at 12 and
    // the table at 20.
    const quint64 size = kBaseSize + reserve + 4 * quint64(len);
    const quint64 newAlloc = kHeaderSize + size;
    if (newAlloc > quint64(kMaxBlock))
        throw std::bad_alloc();
    char* raw = static_cast<char*>(malloc(size_t(newAlloc)));
    if (!raw)
        throw std::bad_alloc();
    Header* h = reinterpret_cast<Header*>(raw);
    h->tag = kTag;
    h->version = kVersion;
    Base* b = h->root();
    b->size = quint32(size);
    b->objectAndLength = base->objectAndLength;
    b->tableOffset = quint32(kBaseSize + reserve);
    char* nb = reinterpret_cast<char*>(b);
    quint32 offset = kBaseSize;
    if (base->isObject()) {
        const Object* o = static_cast<const Object*>(base);
        for (quint32 i = 0; i < len; ++i) {
            const Entry* e = o->entryAt(int(i));
            b->table()[i] = offset;
            const quint32 s = e->size();
            memcpy(nb + offset, e, s);
            Entry* ne = reinterpret_cast<Entry*>(nb + offset);
            offset += s;
            const quint32 dataSize = e->value.usedStorage(o);
            // A value without outside data holds its content in the word, so writing an offset
            // there would destroy it.
            if (dataSize) {
                memcpy(nb + offset, e->value.data(o), dataSize);
                ne->value.setValue(offset);
                offset += dataSize;
            }
        }
    } else {
        const Array* a = static_cast<const Array*>(base);
        for (quint32 i = 0; i < len; ++i) {
            Value v = a->at(int(i));
            const quint32 dataSize = v.usedStorage(a);
            if (dataSize) {
                memcpy(nb + offset, v.data(a), dataSize);
                v.setValue(offset);
                offset += dataSize;
            }
            b->table()[i] = v.v;
        }
    }
    // Freed only now, because base and the items copied above lie in the old block. Memory that is
    // not owned is left to its owner.
    if (ownsData)
        free(rawData);
    rawData = raw;
    alloc = int(newAlloc);
    ownsData = 1;
    compactionCounter = 0;
}

bool Data::valid() const
{
    // The header and root base must fit before they are read, and the root's stated size must fit
    // the block before its items are walked.
    if (alloc < kHeaderSize + kBaseSize)
        return false;
    if (header->tag != kTag || header->version != kVersion)
        return false;
    const Base* r = root();
    if (r->size < kBaseSize || kHeaderSize + quint64(r->size) > quint64(alloc))
        return false;
    // A root of 100 bytes allows 400 bytes of checking, after which validation fails; the nested
    // calls draw on this one counter.
    qint64 budget = kValidationWalkFactor * qint64(r->size);
    return r->isObject() ? static_cast<const Object*>(r)->isValid(0, &budget)
                         : static_cast<const Array*>(r)->isValid(0, &budget);
}

// ---- handles

bool detachContainer(Data*& d, Base*& base, quint32 reserve, bool object)
{
    // An empty handle gets a fresh block. Failure is possible only here, and it leaves the handle
    // empty.
    if (!d) {
        if (reserve >= kMaxSize) {
            warnTooLarge(0, reserve);
            return false;
        }
        d = new Data(reserve, object);
        d->ref.ref();
        base = d->root();
        return true;
    }
    // A block that does not own its memory counts as shared, so an edit goes to a copy and not to
    // that memory.
    const bool sole = d->ref.loadRelaxed() == 1 && d->ownsData;
    if (reserve == 0 && sole)
        return true;
    // Growing in place works only for the root container with enough spare room, since a nested
    // one may have other data directly behind it.
    if (reserve > 0 && sole && base == d->root() && qint64(d->alloc) >= kHeaderSize + qint64(base->size) + reserve)
        return true;
    // The copy must be made before the old reference is released, because base points into the old
    // block.
    Data* x = d->clone(base, reserve);
    x->ref.ref();
    releaseData(d);
    d = x;
    base = d->root();
    return true;
}

void compactContainer(Data*& d, Base*& base)
{
    if (!d || !d->compactionCounter)
        return;
    // Compaction replaces the whole block, so the handle first needs one that no other handle uses
    // and that has its container as root.
    if (base != d->root() || d->ref.loadRelaxed() != 1 || !d->ownsData) {
        Data* x = d->clone(base);
        x->ref.ref();
        releaseData(d);
        d = x;
    }
    d->compact();
    base = d->root();
}

// ---- Access

Data* Access::data(const XJsonArray& a) { return a.d; }
// The accessors lend the raw pointer without taking a reference, so it is good only while some
// handle keeps the block alive.
Data* Access::data(const XJsonObject& o) { return o.d; }
Base* Access::base(const XJsonArray& a) { return a.a; }
Base* Access::base(const XJsonObject& o) { return o.o; }
Data* Access::data(const XJsonValue& v) { return v.d; }

} // namespace XJsonPrivate
