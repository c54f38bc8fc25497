#pragma once

// Storage layer of the JSON model: one contiguous block per document,
// 32-bit little-endian fields, every item on a multiple of 4 bytes.

#include "xjsonvalue.h"

#include <QAtomicInt>
#include <QString>
#include <QtEndian>

#include <cstring>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the binary form is read in place as little-endian words");

class XJsonArray;
class XJsonObject;

namespace XJsonPrivate {

constexpr quint32 kTag = 0x736A6271; // "qbjs"
constexpr quint32 kVersion = 1;
constexpr quint32 kMaxSize = 0x7FFFFFF; // bytes, the largest 27-bit offset
constexpr int kMaxDepth = 1024; // nesting levels read from outside (text and binary)
constexpr int kMaxLatin1Length = 32767; // characters of a Latin-1 string or key
constexpr int kMaxPacked = 33554431; // largest magnitude of an integer the parser packs
constexpr qint64 kMaxBlock = 0x7FFFFFFC; // bytes, the largest block a record can describe
constexpr int kHeaderSize = 8; // bytes
// Bytes a validation may cover, counting data that table words share once
// per word, as a multiple of the root container's own size: a block that
// shares nothing covers at most that size, while words sharing sub-arrays
// would make a small block cost as much to read as the largest one.
constexpr qint64 kValidationWalkFactor = 4;
constexpr int kBaseSize = 12; // bytes

inline quint32 alignedSize(quint32 size) { return (size + 3) & ~3u; }
inline qint64 alignedSize64(qint64 size) { return (size + 3) & ~qint64(3); }

// Whether a string is kept one byte per character.
bool useLatin1(const QChar* s, int length);
inline bool useLatin1(const QString& s) { return useLatin1(s.constData(), s.size()); }

// Bytes a string takes in its chosen form, length field and padding included.
inline quint32 stringStorage(int length, bool latin1)
{
    return latin1 ? alignedSize(quint32(length) + 2) : alignedSize(2 * quint32(length) + 4);
}
void writeString(char* dest, const QString& s, bool latin1);

void warnTooLarge(quint32 size, quint32 dataSize);

class Base;

// One 32-bit value word: type (bits 0-2), packed / Latin-1 flag (bit 3),
// Latin-1 key flag (bit 4), value field (bits 5-31).
class Value
{
public:
    static constexpr quint32 TypeMask = 7, PackedFlag = 8, LatinKeyFlag = 16, ValueShift = 5;

    quint32 v;

    int type() const { return int(v & TypeMask); }
    bool isLatinOrPacked() const { return v & PackedFlag; }
    bool isLatinKey() const { return v & LatinKeyFlag; }
    quint32 value() const { return v >> ValueShift; }
    int intValue() const { return int(v) >> ValueShift; }
    void setValue(quint32 field) { v = (v & 31u) | (field << ValueShift); }

    static quint32 make(int type, bool packed, bool latinKey, quint32 field)
    {
        return quint32(type & TypeMask) | (packed ? PackedFlag : 0u) | (latinKey ? LatinKeyFlag : 0u)
            | (field << ValueShift);
    }

    const char* data(const Base* b) const { return reinterpret_cast<const char*>(b) + value(); }
    bool toBoolean() const { return value() != 0; }
    double toDouble(const Base* b) const;
    QString toString(const Base* b) const;
    Base* base(const Base* b) const;

    quint32 usedStorage(const Base* b) const;
    bool isValid(const Base* b, int depth = 0, qint64* budget = nullptr) const;

    static quint32 requiredStorage(XJsonValue& v, bool* compressed);
    static quint32 valueToStore(const XJsonValue& v, quint32 offset);
    static void copyData(const XJsonValue& v, char* dest, bool compressed);
};

// Container base: size, object flag and length, table offset.
class Base
{
public:
    quint32 size;
    quint32 objectAndLength;
    quint32 tableOffset;

    bool isObject() const { return objectAndLength & 1u; }
    quint32 length() const { return objectAndLength >> 1; }
    void setLength(quint32 l) { objectAndLength = (objectAndLength & 1u) | (l << 1); }
    void init(bool object, quint32 tableOff)
    {
        size = kBaseSize;
        objectAndLength = object ? 1u : 0u;
        tableOffset = tableOff;
    }

    quint32* table() { return reinterpret_cast<quint32*>(reinterpret_cast<char*>(this) + tableOffset); }
    const quint32* table() const
    {
        return reinterpret_cast<const quint32*>(reinterpret_cast<const char*>(this) + tableOffset);
    }

    quint32 reserveSpace(quint32 dataSize, int posInTable, quint32 numItems, bool replace);
    void removeItems(int pos, int numItems);
};

// A member entry: the value word, then the key.
class Entry
{
public:
    Value value;

    bool latin1Key() const { return value.isLatinKey(); }
    const char* keyData() const { return reinterpret_cast<const char*>(this) + 4; }
    int keyLength() const
    {
        if (latin1Key()) {
            quint16 l;
            memcpy(&l, keyData(), 2);
            return l;
        }
        qint32 l;
        memcpy(&l, keyData(), 4);
        return l;
    }
    const uchar* latin1KeyData() const { return reinterpret_cast<const uchar*>(keyData() + 2); }
    const ushort* utf16Key() const { return reinterpret_cast<const ushort*>(keyData() + 4); }
    // Entry size: the value word and the key, padded to 4.
    quint32 size() const { return 4 + stringStorage(keyLength(), latin1Key()); }
    QString key() const;

    // Key order: UTF-16 code units as unsigned numbers, a proper prefix first.
    int compareKey(const QChar* key, int length) const;
    int compare(const Entry& other) const;
    bool operator==(const QString& key) const;
    bool operator==(const Entry& other) const;
    bool operator>=(const Entry& other) const { return compare(other) >= 0; }
};

class Array : public Base
{
public:
    Value at(int i) const { return Value{table()[i]}; }
    Value& operator[](int i) { return *reinterpret_cast<Value*>(table() + i); }
    bool isValid(int depth = 0, qint64* budget = nullptr) const;
};

class Object : public Base
{
public:
    Entry* entryAt(int i) { return reinterpret_cast<Entry*>(reinterpret_cast<char*>(this) + table()[i]); }
    const Entry* entryAt(int i) const
    {
        return reinterpret_cast<const Entry*>(reinterpret_cast<const char*>(this) + table()[i]);
    }
    int indexOf(const QString& key, bool* exists) const;
    bool isValid(int depth = 0, qint64* budget = nullptr) const;
};

struct Header
{
    quint32 tag;
    quint32 version;
    Base* root() { return reinterpret_cast<Base*>(this + 1); }
};

// The empty bases written for container values that have no storage.
extern const Base emptyArray;
extern const Base emptyObject;

// The record of one raw block.
class Data
{
public:
    QAtomicInt ref;
    int alloc;
    union {
        char* rawData;
        Header* header;
    };
    quint32 compactionCounter : 31;
    quint32 ownsData : 1;

    Data(char* raw, int allocated, bool owns = true);
    // A fresh block: header and an empty root base, room for the reserve.
    Data(quint32 reserve, bool object);
    ~Data();
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    Base* root() const { return header->root(); }
    // A new block holding only the container at b, with room for the reserve.
    Data* clone(const Base* b, quint32 reserve = 0) const;
    void compact();
    bool valid() const;
};

// Internal access for the document and the tests.
struct Access
{
    static Data* data(const XJsonArray& a);
    static Data* data(const XJsonObject& o);
    static Base* base(const XJsonArray& a);
    static Base* base(const XJsonObject& o);
    static Data* data(const XJsonValue& v);
};

inline void releaseData(Data* d)
{
    if (d && !d->ref.deref())
        delete d;
}

constexpr quint32 kCompactAbove = 32; // removals and replacements before compaction is considered

// Copy-on-write of a container handle (data block and base), with a reserve in bytes.
bool detachContainer(Data*& d, Base*& base, quint32 reserve, bool object);
// Makes the handle the sole owner of a block rooted at its container, then compacts it.
void compactContainer(Data*& d, Base*& base);
// One more removal or replacement; true when the block is due for compaction.
inline bool countChange(Data* d, const Base* b)
{
    ++d->compactionCounter;
    return d->compactionCounter > kCompactAbove && d->compactionCounter >= b->length() / 2;
}

} // namespace XJsonPrivate
