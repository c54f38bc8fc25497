/*
 * Implements an ordered value list as a thin handle: d is a counted block and a points at an array
 * inside it, possibly one nested in a larger document. Reads go straight to the table behind a.
 * Writes call detach first, so that other handles on the same block keep their contents, then
 * reserve space or drop slots, and run compact when countChange asks for it. Both detach and
 * compact may move the array, so pointers and offsets taken before them must not be used
 * afterwards.
 */
#include "xjsonarray.h"

#include "xjson_p.h"
#include "xjsonwriter_p.h"

#include <QDebug>
#include <QDebugStateSaver>

using namespace XJsonPrivate;

XJsonArray::XJsonArray() : d(nullptr), a(nullptr) {}

XJsonArray::XJsonArray(Data* data, XJsonPrivate::Array* array) : d(data), a(array)
{
    if (d)
        d->ref.ref();
}

XJsonArray::XJsonArray(const XJsonArray& other) : d(other.d), a(other.a)
{
    if (d)
        d->ref.ref();
}

XJsonArray& XJsonArray::operator=(const XJsonArray& other)
{
    if (d != other.d) {
        if (other.d)
            other.d->ref.ref();
        releaseData(d);
        d = other.d;
    }
    // Copied even when both handles share d, because one block can hold several arrays and the
    // handles may point at different ones.
    a = other.a;
    return *this;
}

XJsonArray::~XJsonArray() { releaseData(d); }

void XJsonArray::initialize()
{
    // Nothing is released here, so the handle must not hold a reference when this is called; a
    // held one would leak.
    d = nullptr;
    a = nullptr;
}

XJsonArray XJsonArray::fromStringList(const QStringList& list)
{
    XJsonArray array;
    for (const QString& s : list)
        array.append(XJsonValue(s));
    return array;
}

XJsonArray XJsonArray::fromVariantList(const QList<QVariant>& list)
{
    XJsonArray array;
    for (const QVariant& v : list)
        array.append(XJsonValue::fromVariant(v));
    return array;
}

template <typename List, typename Convert>
static List convertElements(const XJsonArray& array, Convert convert)
{
    List list;
    const int n = array.size();
    list.reserve(n);
    for (int i = 0; i < n; ++i)
        list.append(convert(array.at(i)));
    return list;
}

QStringList XJsonArray::toStringList() const
{
    return convertElements<QStringList>(*this, [](const XJsonValue& v) { return v.toString(); });
}

QVariantList XJsonArray::toVariantList() const
{
    return convertElements<QVariantList>(*this, [](const XJsonValue& v) { return v.toVariant(); });
}

int XJsonArray::size() const { return a ? int(a->length()) : 0; }

XJsonValue XJsonArray::at(int i) const
{
    // A bad index gives Undefined instead of asserting; last() relies on this, as it asks for
    // index -1 on an empty array.
    if (!a || i < 0 || i >= int(a->length()))
        return XJsonValue(XJsonValue::Undefined);
    return XJsonValue(d, a, a->at(i));
}

bool XJsonArray::contains(const XJsonValue& value) const
{
    const int n = size();
    for (int i = 0; i < n; ++i) {
        if (at(i) == value)
            return true;
    }
    return false;
}

// Stores a value into slot i: a new slot, or in place of slot i.
static void storeAt(XJsonArray& array, Data*& d, XJsonPrivate::Array*& a, int i, const XJsonValue& value,
    bool replace)
{
    XJsonValue val = value;
    bool compressed;
    const quint32 valueSize = Value::requiredStorage(val, &compressed);
    if (valueSize > kMaxSize) {
        warnTooLarge(a ? a->size : 0, valueSize);
        return;
    }
    // An insertion needs 4 bytes more for its new table slot, while a replacement reuses the old
    // slot. An 8 byte value asks for 12 bytes when inserted and for 8 when replacing.
    if (!array.detach(replace ? valueSize : valueSize + 4))
        return;
    // The parser writes a table offset of 0 for an empty array, so the table is first placed right
    // behind the base.
    if (!a->length())
        a->tableOffset = kBaseSize;
    // The result is an offset from a. The base itself sits at 0, so 0 can stand for failure.
    const quint32 valueOffset = a->reserveSpace(valueSize, i, 1, replace);
    if (!valueOffset)
        return;
    // Undefined is stored as null, so the slot exists and reads back as a real element.
    const int type = val.type() == XJsonValue::Undefined ? XJsonValue::Null : val.type();
    (*a)[i].v = Value::make(type, compressed, false, Value::valueToStore(val, valueOffset));
    if (valueSize)
        Value::copyData(val, reinterpret_cast<char*>(a) + valueOffset, compressed);
    if (replace && countChange(d, a))
        array.compact();
}

void XJsonArray::insert(int i, const XJsonValue& value)
{
    // i equal to size() is allowed and appends.
    Q_ASSERT(i >= 0 && i <= size());
    storeAt(*this, d, a, i, value, false);
}

void XJsonArray::replace(int i, const XJsonValue& value)
{
    Q_ASSERT(a && i >= 0 && i < size());
    storeAt(*this, d, a, i, value, true);
}

void XJsonArray::removeAt(int i)
{
    if (!a || i < 0 || i >= int(a->length()))
        return;
    // Done after the index check, so a refused removal does not copy a shared block.
    detach();
    a->removeItems(i, 1);
    if (countChange(d, a))
        compact();
}

XJsonValue XJsonArray::takeAt(int i)
{
    if (!a || i < 0 || i >= int(a->length()))
        return XJsonValue(XJsonValue::Undefined);
    // Built before the removal, which drops slot i and may move the array.
    XJsonValue v(d, a, a->at(i));
    removeAt(i);
    return v;
}

bool XJsonArray::operator==(const XJsonArray& other) const
{
    if (a == other.a)
        return true;
    // At most one pointer is null from here on, since two null ones were equal above. A null array
    // equals an empty one.
    if (!a)
        return !other.a->length();
    if (!other.a)
        return !a->length();
    if (a->length() != other.a->length())
        return false;
    const int n = int(a->length());
    for (int i = 0; i < n; ++i) {
        if (XJsonValue(d, a, a->at(i)) != XJsonValue(other.d, other.a, other.a->at(i)))
            return false;
    }
    return true;
}

bool XJsonArray::detach(unsigned int reserve)
{
    // The shared helper works on a Base pointer and may redirect it, so the result is cast back
    // into a afterwards.
    Base* b = a;
    const bool ok = detachContainer(d, b, reserve, false);
    a = static_cast<XJsonPrivate::Array*>(b);
    return ok;
}

void XJsonArray::compact()
{
    Base* b = a;
    compactContainer(d, b);
    a = static_cast<XJsonPrivate::Array*>(b);
}

QDebug operator<<(QDebug dbg, const XJsonArray& a)
{
    QDebugStateSaver saver(dbg);
    dbg.nospace();
    if (!a.a) {
        dbg << "XJsonArray()";
        return dbg;
    }
    QByteArray json;
    Writer::arrayToJson(a.a, json, 0, true);
    dbg << "XJsonArray(" << json.constData() << ')';
    return dbg;
}
