#pragma once

#include "Console.h"

#include <QList>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextCharFormat>
#include <QTextCursor>

namespace ZanSystem {

// Command console: shows the log lines written to it, coloured by level,
// and reads one-line commands behind the prompt "> ".
class ConsoleWindow : public QSplitter, public Console
{
    Q_OBJECT
public:
    explicit ConsoleWindow(QWidget* parent = nullptr);
    ~ConsoleWindow() override;

    Logger& setLevel(LogLevel level) override;
    void print(const QString& text, bool newline) override;
    QSize sizeHint() const override;

    class TextAreaWidget : public QPlainTextEdit
    {
    public:
        explicit TextAreaWidget(ConsoleWindow* console);

        void prompt();
        void print(const QString& text, bool newline);
        void setLevel(LogLevel level);
        QTextCursor selectCurrentInput();
        void addToHistory(const QString& text);

    protected:
        void keyPressEvent(QKeyEvent* event) override;
        // The editor's own ways to change text, held to the input as keys are.
        void contextMenuEvent(QContextMenuEvent* event) override;
        void dragMoveEvent(QDragMoveEvent* event) override;
        void dropEvent(QDropEvent* event) override;
        void insertFromMimeData(const QMimeData* source) override;

    private:
        int inputStart() const;
        bool reachesEarlierText() const;
        void replaceInput(const QString& text);

        ConsoleWindow* m_console;
        QTextCharFormat m_outputFormat;
        QTextCursor m_outputCursor;
        QTextCursor m_promptCursor;
        QList<QString> m_history;
        int m_historyIndex;
        QString m_savedInput;
    };

signals:
    void textSubmitted(QString text);

private:
    TextAreaWidget* m_textArea;
};

} // namespace ZanSystem
