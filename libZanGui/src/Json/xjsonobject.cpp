/*
 * Implements a map from string keys to values on a counted block, with the member table kept in
 * key order so that indexOf can find a key or its place. An entry is one value word, the key
 * string and then the value's data. Lookups read the block in place; insert, remove, take and
 * erase detach first and may compact afterwards, so o can change in each of them. Iterators and
 * references hold a member index and no address, which lets them outlast such a move.
 */
#include "xjsonobject.h"

#include "xjson_p.h"
#include "xjsonwriter_p.h"

#include <QDebug>
#include <QDebugStateSaver>

using namespace XJsonPrivate;

XJsonObject::XJsonObject() : d(nullptr), o(nullptr) {}

XJsonObject::XJsonObject(Data* data, XJsonPrivate::Object* object) : d(data), o(object)
{
    if (d)
        d->ref.ref();
}

XJsonObject::XJsonObject(const XJsonObject& other) : d(other.d), o(other.o)
{
    if (d)
        d->ref.ref();
}

XJsonObject& XJsonObject::operator=(const XJsonObject& other)
{
    if (d != other.d) {
        if (other.d)
            other.d->ref.ref();
        releaseData(d);
        d = other.d;
    }
    // Copied apart from d, as two handles may share a block yet point at different objects in it.
    o = other.o;
    return *this;
}

XJsonObject::~XJsonObject() { releaseData(d); }

void XJsonObject::initialize()
{
    // Clears the pointers without releasing, so the handle must not hold a reference at this
    // point.
    d = nullptr;
    o = nullptr;
}

XJsonObject XJsonObject::fromVariantMap(const QMap<QString, QVariant>& map)
{
    XJsonObject object;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        object.insert(it.key(), XJsonValue::fromVariant(it.value()));
    return object;
}

QVariantMap XJsonObject::toVariantMap() const
{
    QVariantMap map;
    const int n = size();
    for (int i = 0; i < n; ++i) {
        const Entry* e = o->entryAt(i);
        map.insert(e->key(), XJsonValue(d, o, e->value).toVariant());
    }
    return map;
}

QStringList XJsonObject::keys() const
{
    QStringList list;
    const int n = size();
    list.reserve(n);
    for (int i = 0; i < n; ++i)
        list.append(o->entryAt(i)->key());
    return list;
}

int XJsonObject::size() const { return o ? int(o->length()) : 0; }

XJsonValue XJsonObject::value(const QString& key) const
{
    if (!o)
        return XJsonValue(XJsonValue::Undefined);
    bool exists;
    const int i = o->indexOf(key, &exists);
    if (!exists)
        return XJsonValue(XJsonValue::Undefined);
    return XJsonValue(d, o, o->entryAt(i)->value);
}

XJsonValueRef XJsonObject::operator[](const QString& key)
{
    bool exists = false;
    int index = o ? o->indexOf(key, &exists) : 0;
    // A missing key is added with a default value, so writing through the reference has a member
    // to replace. If insert refuses, it returns end(), and setValueAt later ignores that index.
    if (!exists)
        index = insert(key, XJsonValue()).i;
    return XJsonValueRef(this, index);
}

bool XJsonObject::contains(const QString& key) const
{
    if (!o)
        return false;
    bool exists;
    o->indexOf(key, &exists);
    return exists;
}

XJsonObject::iterator XJsonObject::insert(const QString& key, const XJsonValue& value)
{
    // Storing Undefined means removing the key. The returned end() is taken after the removal, so
    // it matches the new size.
    if (value.t == XJsonValue::Undefined) {
        remove(key);
        if (d)
            detach();
        return end();
    }
    XJsonValue val = value;
    bool latinOrIntValue;
    const quint32 valueSize = Value::requiredStorage(val, &latinOrIntValue);
    const bool latinKey = useLatin1(key);
    // A Latin-1 key has a 2 byte length and one byte per character, other keys a 4 byte length and
    // two bytes per character. Before alignment, 5 characters take 7 or 14 bytes. The sum is in 64
    // bits because doubling a long key's size could overflow int.
    const qint64 keyStorage =
        latinKey ? alignedSize64(qint64(key.size()) + 2) : alignedSize64(2 * qint64(key.size()) + 4);
    // The value's data follows the 4 byte value word and the padded key.
    const qint64 valueOffset = 4 + keyStorage;
    const qint64 requiredSize = valueOffset + valueSize;
    // The extra 4 bytes are for the slot in the member table.
    if (requiredSize + 4 >= qint64(kMaxSize)) {
        warnTooLarge(o ? o->size : 0, quint32(qMin<qint64>(requiredSize, 0xFFFFFFFF)));
        if (d)
            detach();
        return end();
    }
    if (!detach(quint32(requiredSize) + 4))
        return end();
    // An empty object from the parser has table offset 0; the table must start behind the base
    // before space is reserved.
    if (!o->length())
        o->tableOffset = kBaseSize;
    bool keyExists = false;
    // Looked up after detach, because o may have been null or have pointed to another block before
    // it.
    const int pos = o->indexOf(key, &keyExists);
    if (keyExists)
        ++d->compactionCounter;
    const quint32 off = o->reserveSpace(quint32(requiredSize), pos, 1, keyExists);
    if (!off) {
        detach();
        return end();
    }
    char* entry = reinterpret_cast<char*>(o) + off;
    // The value word also records how the key is encoded, so both flags must agree with what is
    // written below.
    reinterpret_cast<Entry*>(entry)->value.v = Value::make(val.t, latinOrIntValue, latinKey,
        Value::valueToStore(val, off + quint32(valueOffset)));
    writeString(entry + 4, key, latinKey);
    Value::copyData(val, entry + valueOffset, latinOrIntValue);
    if (d->compactionCounter > kCompactAbove && d->compactionCounter >= o->length() / 2)
        compact(); // a replaced member counted above
    return iterator(this, pos);
}

void XJsonObject::remove(const QString& key)
{
    if (!o)
        return;
    bool exists;
    // Looked up before detach, so a missing key costs no copy. The index stays right afterwards,
    // as the copy has the same members.
    const int index = o->indexOf(key, &exists);
    if (!exists)
        return;
    detach();
    o->removeItems(index, 1);
    if (countChange(d, o))
        compact();
}

XJsonValue XJsonObject::take(const QString& key)
{
    if (!o)
        return XJsonValue(XJsonValue::Undefined);
    bool exists;
    const int index = o->indexOf(key, &exists);
    if (!exists)
        return XJsonValue(XJsonValue::Undefined);
    // Made before the removal, while the index still names the wanted member.
    XJsonValue v(d, o, o->entryAt(index)->value);
    detach();
    o->removeItems(index, 1);
    if (countChange(d, o))
        compact();
    return v;
}

XJsonObject::iterator XJsonObject::find(const QString& key)
{
    // The iterator can be used for writing, so the block is made unshared before it is handed out.
    if (d)
        detach();
    bool exists = false;
    const int index = o ? o->indexOf(key, &exists) : 0;
    if (!exists)
        return end();
    return iterator(this, index);
}

XJsonObject::iterator XJsonObject::constFind(const QString& key) const
{
    // Unlike find, this leaves a shared block shared. A write through the iterator by way of
    // setValueAt still detaches, inside insert.
    XJsonObject* self = const_cast<XJsonObject*>(this);
    bool exists = false;
    const int index = o ? o->indexOf(key, &exists) : 0;
    if (!exists)
        return self->end();
    return iterator(self, index);
}

XJsonObject::iterator XJsonObject::erase(iterator it)
{
    if (it.o != this || it.i < 0 || it.i >= size())
        return end();
    // the iterator may have outlived the copy made by find(): never write a shared block
    detach();
    o->removeItems(it.i, 1);
    if (countChange(d, o))
        compact();
    // The index now names the member that followed. Erasing index 1 of 3 returns the old third
    // member; erasing index 2 returns a position equal to the new end().
    return it;
}

QString XJsonObject::keyAt(int i) const
{
    Q_ASSERT(o && i >= 0 && i < int(o->length()));
    return o->entryAt(i)->key();
}

XJsonValue XJsonObject::valueAt(int i) const
{
    if (!o || i < 0 || i >= int(o->length()))
        return XJsonValue(XJsonValue::Undefined);
    return XJsonValue(d, o, o->entryAt(i)->value);
}

void XJsonObject::setValueAt(int i, const XJsonValue& val)
{
    // an index past the end only arises from an insert the size limit refused
    if (!o || i < 0 || i >= int(o->length()))
        return;
    // Goes through insert, so an Undefined value removes the member, and the members behind it
    // move down by one.
    insert(keyAt(i), val);
}

bool XJsonObject::operator==(const XJsonObject& other) const
{
    if (o == other.o)
        return true;
    // Only one of the two can be null here, and a null object equals an empty one.
    if (!o)
        return !other.o->length();
    if (!other.o)
        return !o->length();
    if (o->length() != other.o->length())
        return false;
    const int n = int(o->length());
    for (int i = 0; i < n; ++i) {
        const Entry* e = o->entryAt(i);
        XJsonValue v(d, o, e->value);
        // One direction is enough: the sizes match and keys are unique, so finding each key of
        // this object in the other leaves none over. A missing key reads as Undefined.
        if (other.value(e->key()) != v)
            return false;
    }
    return true;
}

bool XJsonObject::detach(unsigned int reserve)
{
    Base* b = o;
    const bool ok = detachContainer(d, b, reserve, true);
    o = static_cast<XJsonPrivate::Object*>(b);
    return ok;
}

void XJsonObject::compact()
{
    Base* b = o;
    compactContainer(d, b);
    o = static_cast<XJsonPrivate::Object*>(b);
}

QDebug operator<<(QDebug dbg, const XJsonObject& o)
{
    QDebugStateSaver saver(dbg);
    dbg.nospace();
    if (!o.o) {
        dbg << "XJsonObject()";
        return dbg;
    }
    QByteArray json;
    Writer::objectToJson(o.o, json, 0, true);
    dbg << "XJsonObject(" << json.constData() << ')';
    return dbg;
}
