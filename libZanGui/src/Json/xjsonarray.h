/*
 * Declares the array handle: two pointers, one to a counted block and one to an array within it.
 * Copies are cheap and share the block until one of them is changed. The convenience methods
 * reduce to at, insert and size, so the bounds rules of those three hold for them as well.
 */
#pragma once

#include "xjsonvalue.h"

#include <QList>
#include <QStringList>
#include <QVariant>

// An ordered list of values stored in a shared binary block.
class XJsonArray
{
public:
    XJsonArray();
    XJsonArray(XJsonPrivate::Data* data, XJsonPrivate::Array* array);
    XJsonArray(const XJsonArray& other);
    XJsonArray& operator=(const XJsonArray& other);
    ~XJsonArray();

    static XJsonArray fromStringList(const QStringList& list);
    static XJsonArray fromVariantList(const QList<QVariant>& list);
    QStringList toStringList() const;
    QVariantList toVariantList() const;

    int size() const;
    int count() const { return size(); }
    bool isEmpty() const { return size() == 0; }

    XJsonValue at(int i) const;
    XJsonValue first() const { return at(0); }
    XJsonValue last() const { return at(size() - 1); }
    XJsonValue operator[](int i) const { return at(i); }
    // Returns a proxy of this array and an index, not the element, so the array must outlive it,
    // and a later insertion or removal can make the index name another element.
    XJsonValueRef operator[](int i) { return XJsonValueRef(this, i); }

    bool contains(const XJsonValue& value) const;

    void insert(int i, const XJsonValue& value);
    void prepend(const XJsonValue& value) { insert(0, value); }
    void append(const XJsonValue& value) { insert(size(), value); }
    void replace(int i, const XJsonValue& value);
    void removeAt(int i);
    XJsonValue takeAt(int i);

    bool operator==(const XJsonArray& other) const;
    bool operator!=(const XJsonArray& other) const { return !(*this == other); }

    void initialize();
    // Makes the block writable with reserve spare bytes; a false result means that nothing may be
    // written.
    bool detach(unsigned int reserve = 0);
    void compact();

private:
    friend class XJsonValue;
    friend class XJsonDocument;
    friend struct XJsonPrivate::Access;
    friend QDebug operator<<(QDebug, const XJsonArray&);

    XJsonPrivate::Data* d;
    // Points into the block of d and is valid while that block is held. It is null for an array
    // that has had no storage yet.
    XJsonPrivate::Array* a;
};

QDebug operator<<(QDebug dbg, const XJsonArray& a);
