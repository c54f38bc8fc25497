#pragma once

#include "service/AbstractService.h"

namespace ZanSystem {

// The open-share dialog's own session: lists, creates and unlocks works.
// Each request answers success and the server's reply bytes.
class WorkService : public AbstractService
{
    Q_OBJECT
public:
    explicit WorkService(QWidget* parent);

    QPair<bool, QByteArray> workList(const QString& path);
    QPair<bool, QByteArray> createWork(const QString& path, const QString& type, const QString& name);
    QPair<bool, QByteArray> unlock(const QString& id);
    QPair<bool, QByteArray> userName(const QString& id);
};

} // namespace ZanSystem
