#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ZanTest {

// Types `path` into a widget-based file dialog and presses its accept button.
inline void acceptFileDialog(QFileDialog* dialog, const QString& path)
{
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!edit || !buttons)
        return;
    edit->setText(path);
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            button->click();
            return;
        }
}

// Answers the next modal widget (message box, file dialog) from a timer,
// so that a test can run code that shows one and blocks on it.
class ModalAnswer
{
public:
    // With `repeat`, a widget that is still open at the next poll is
    // answered again (a file dialog may ignore an answer while it loads).
    explicit ModalAnswer(std::function<void(QWidget*)> answer, bool repeat = false, int pollMs = 10)
        : m_answer(std::move(answer))
        , m_repeat(repeat)
        , m_baseLoopLevel(QThread::currentThread()->loopLevel())
    {
        m_timer.setInterval(pollMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            QWidget* modal = QApplication::activeModalWidget();
            // Only once the widget's own event loop runs: an answer given
            // while it is still being shown would leave exec() waiting.
            if (!modal || (modal == m_last && !m_repeat) || !modal->isVisible()
                || QThread::currentThread()->loopLevel() <= m_baseLoopLevel)
                return;
            if (modal != m_last)
                ++m_count;
            m_last = modal;
            m_answer(modal);
        });
        m_timer.start();
    }
    // How many modal widgets were answered.
    int count() const { return m_count; }

private:
    std::function<void(QWidget*)> m_answer;
    bool m_repeat;
    QTimer m_timer;
    int m_baseLoopLevel;
    QPointer<QWidget> m_last;
    int m_count = 0;
};

} // namespace ZanTest
