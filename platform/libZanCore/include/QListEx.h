#pragma once

#include <QList>

namespace ZanSystem {

// The suite's list: a QList whose copies never share their data.
template <typename T>
class QListEx : public QList<T>
{
public:
    QListEx() = default;
    QListEx(std::initializer_list<T> items) : QList<T>(items) {}
    QListEx(const QList<T>& other) : QList<T>(other) { this->detach(); }
    QListEx(const QListEx& other) : QList<T>(other) { this->detach(); }
    QListEx& operator=(const QListEx& other)
    {
        QList<T>::operator=(other);
        this->detach();
        return *this;
    }
    QListEx& operator=(const QList<T>& other)
    {
        QList<T>::operator=(other);
        this->detach();
        return *this;
    }
};

} // namespace ZanSystem
