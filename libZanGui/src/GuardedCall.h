#pragma once

#include "ZanCoreApplication.h"
#include "ZanErrors.h"

#include <QCoreApplication>

namespace ZanSystem {

// Inside a catch block: shows the exception being handled through the
// application's error display (empty title, no parent).
inline void reportCurrentException()
{
    const QString text =
        currentExceptionText(QCoreApplication::translate("ZanSystem::ZanApplication", "Unexpected Error"));
    if (ZanCoreApplication* app = ZanCoreApplication::instance())
        app->displayError(text, QString(), nullptr);
}

// Runs `body`; an exception is shown and goes no further. True when the
// body ended normally.
template <class Body>
bool guardedCall(Body&& body)
{
    try {
        body();
        return true;
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

} // namespace ZanSystem
