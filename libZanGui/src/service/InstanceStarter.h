#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ZanSystem {

// Starts a program that runs on its own (its own session, not a child
// that this process waits for), with `input` on a pipe to its standard input
// that is closed once written. No shell: the arguments pass as they are.
namespace InstanceStarter {

bool start(const QString& program, const QStringList& args, const QByteArray& input, QString& error);
// The program a new instance of this one runs: this executable unless a
// test names another (empty restores it).
QString program();
void setProgram(const QString& path);

} // namespace InstanceStarter
} // namespace ZanSystem
