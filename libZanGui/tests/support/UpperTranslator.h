#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTranslator>

#include <utility>

namespace ZanTest {

// A language that writes the texts of the given contexts in upper case and
// leaves every other text to the next translator.
class UpperTranslator : public QTranslator
{
public:
    explicit UpperTranslator(QList<QByteArray> contexts) : m_contexts(std::move(contexts)) {}

    QString translate(const char* context, const char* source, const char*, int) const override
    {
        return m_contexts.contains(QByteArray(context)) ? QString::fromLatin1(source).toUpper() : QString();
    }
    bool isEmpty() const override { return false; }

private:
    QList<QByteArray> m_contexts;
};

} // namespace ZanTest
