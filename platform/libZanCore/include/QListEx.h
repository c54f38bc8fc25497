#pragma once

#include <QList>

#include <initializer_list>

namespace ZanSystem {

// A QList whose copies never share their data: every copy owns its own
// elements at once, so a list handed out can be changed without touching
// the original on a later write from another place.
template <class T>
class QListEx : public QList<T>
{
public:
    QListEx() = default;
    QListEx(std::initializer_list<T> items) : QList<T>(items) {}
    QListEx(const QList<T>& other) : QList<T>(other) { this->detach(); }
    QListEx(const QListEx& other) : QList<T>(other) { this->detach(); }
    QListEx(QListEx&& other) noexcept = default;
    QListEx& operator=(const QListEx& other)
    {
        QList<T>::operator=(other);
        this->detach();
        return *this;
    }
    QListEx& operator=(QListEx&& other) noexcept = default;
};

} // namespace ZanSystem
