/*
 * Declares the object handle and its iterator. The handle shares a counted block with its copies
 * until a change detaches it. The iterator is a handle pointer plus an index into the sorted
 * members, so reading or writing through it goes back to keyAt, valueAt and setValueAt style
 * access by position.
 */
#pragma once

#include "xjsonvalue.h"

#include <QMap>
#include <QStringList>
#include <QVariant>

// Members kept sorted by key in a shared binary block.
class XJsonObject
{
public:
    // A position in an object: the object handle and a member index.
    class iterator
    {
    public:
        iterator() : o(nullptr), i(0) {}
        // Keeps the address of the handle, so the XJsonObject must not move or be destroyed while
        // the iterator is in use.
        iterator(XJsonObject* obj, int index) : o(obj), i(index) {}

        QString key() const { return o->keyAt(i); }
        XJsonValueRef value() const { return XJsonValueRef(o, i); }
        XJsonValueRef operator*() const { return value(); }
        iterator& operator++()
        {
            // There is no bounds check; stepping past end() gives an index that compares unequal
            // to it.
            ++i;
            return *this;
        }
        bool operator==(const iterator& other) const { return o == other.o && i == other.i; }
        bool operator!=(const iterator& other) const { return !(*this == other); }

        XJsonObject* o;
        int i;
    };

    XJsonObject();
    XJsonObject(XJsonPrivate::Data* data, XJsonPrivate::Object* object);
    XJsonObject(const XJsonObject& other);
    XJsonObject& operator=(const XJsonObject& other);
    ~XJsonObject();

    static XJsonObject fromVariantMap(const QMap<QString, QVariant>& map);
    QVariantMap toVariantMap() const;

    QStringList keys() const;
    int size() const;
    int count() const { return size(); }
    bool isEmpty() const { return size() == 0; }

    XJsonValue value(const QString& key) const;
    // The const form does not add a missing key; it returns Undefined.
    XJsonValue operator[](const QString& key) const { return value(key); }
    XJsonValueRef operator[](const QString& key);
    bool contains(const QString& key) const;

    iterator insert(const QString& key, const XJsonValue& value);
    void remove(const QString& key);
    XJsonValue take(const QString& key);

    iterator begin() { return iterator(this, 0); }
    // Computed from the current size, so an end() saved before an insertion or removal no longer
    // marks the end.
    iterator end() { return iterator(this, size()); }
    iterator find(const QString& key);
    iterator constFind(const QString& key) const;
    iterator erase(iterator it);

    // Asserts a valid index, whereas valueAt returns Undefined for a bad one.
    QString keyAt(int i) const;
    XJsonValue valueAt(int i) const;
    // Ignores an index out of range, which is what a reference holds after a refused insertion.
    void setValueAt(int i, const XJsonValue& val);

    bool operator==(const XJsonObject& other) const;
    bool operator!=(const XJsonObject& other) const { return !(*this == other); }

    void initialize();
    bool detach(unsigned int reserve = 0);
    void compact();

private:
    friend class XJsonValue;
    friend class XJsonDocument;
    friend struct XJsonPrivate::Access;
    friend QDebug operator<<(QDebug, const XJsonObject&);

    XJsonPrivate::Data* d;
    // Points into the block of d and may change with each detach or compact; null until the object
    // has storage.
    XJsonPrivate::Object* o;
};

QDebug operator<<(QDebug dbg, const XJsonObject& o);
