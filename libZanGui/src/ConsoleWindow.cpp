/*
 * Keeps earlier output, the prompt and the line being typed in one text document, and holds
 * editing to the part behind the prompt. Two cursors bound to the document mark the border: output
 * is inserted at the first, in front of the prompt, and the input begins one character after the
 * second, so both shift by themselves as text arrives. Keys, menu, drops and pastes are tested
 * against that border before the base editor acts on them. Enter stores the line in the history,
 * opens a new prompt and then emits textSubmitted().
 */
#include "ConsoleWindow.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextBlock>

#include <memory>

namespace ZanSystem {

namespace {

const QString kPrompt = QStringLiteral("> ");
const int kMaxHistory = 50;
const int kMaxBlocks = 100;
const int kFontSize = 9; // pt
const QSize kSizeHint(600, 100); // px

} // namespace

ConsoleWindow::ConsoleWindow(QWidget* parent) : QSplitter(parent), m_textArea(new TextAreaWidget(this))
{
    m_textArea->setFrameShape(QFrame::Panel);
    addWidget(m_textArea);
}

ConsoleWindow::~ConsoleWindow() = default;

Logger& ConsoleWindow::setLevel(LogLevel level)
{
    Logger::setLevel(level);
    m_textArea->setLevel(level);
    return *this;
}

void ConsoleWindow::print(const QString& text, bool newline)
{
    m_textArea->print(text, newline);
}

QSize ConsoleWindow::sizeHint() const
{
    return kSizeHint;
}

ConsoleWindow::TextAreaWidget::TextAreaWidget(ConsoleWindow* console)
    : QPlainTextEdit(console), m_console(console), m_historyIndex(0)
{
    QFont f = font();
    f.setFamily(QStringLiteral("Courier"));
    f.setPointSize(kFontSize);
    setFont(f);
    setUndoRedoEnabled(false);
    setMaximumBlockCount(kMaxBlocks);
    // With compression, several keystrokes could arrive as one event, while keyPressEvent() judges
    // a single key per call.
    setAttribute(Qt::WA_KeyCompression, false);
    // Both cursors need the document before prompt() runs: setPosition() does nothing on a cursor
    // without one.
    m_outputCursor = QTextCursor(document());
    m_promptCursor = QTextCursor(document());
    prompt();
}

int ConsoleWindow::TextAreaWidget::inputStart() const
{
    // The prompt cursor stands between the two characters of the prompt, not behind them: text
    // typed at the very start of the input would push a cursor standing there along with it.
    return m_promptCursor.position() + 1;
}

// Whether the cursor or its selection reaches into earlier output or the prompt.
bool ConsoleWindow::TextAreaWidget::reachesEarlierText() const
{
    const QTextCursor cursor = textCursor();
    return qMin(cursor.position(), cursor.anchor()) < inputStart();
}

void ConsoleWindow::TextAreaWidget::prompt()
{
    moveCursor(QTextCursor::End);
    QTextCursor c = textCursor();
    if (c.position() > 0)
        c.insertBlock();
    const int start = c.position();
    c.insertText(kPrompt);
    setTextCursor(c);
    ensureCursorVisible();
    // In an empty document start is 0, so the cursors stand at 0 and 1 and the input begins at 2.
    // Printing "hi" with a newline inserts three characters at 0 and moves these to 3, 4 and 5.
    m_outputCursor.setPosition(start);
    m_promptCursor.setPosition(start + 1);
    // Overwrites the colour chosen by setLevel(), which therefore lasts until the next prompt.
    m_outputFormat = currentCharFormat();
}

// Without newline the text stays on the prompt's line, in front of it, and the next print()
// continues there.
void ConsoleWindow::TextAreaWidget::print(const QString& text, bool newline)
{
    m_outputCursor.setCharFormat(m_outputFormat);
    m_outputCursor.insertText(text, m_outputFormat);
    if (newline)
        m_outputCursor.insertText(QStringLiteral("\n"), m_outputFormat);
    ensureCursorVisible();
}

void ConsoleWindow::TextAreaWidget::setLevel(LogLevel level)
{
    QColor colour = Qt::black;
    if (level <= LogError)
        colour = Qt::red;
    else if (level == LogWarning)
        colour = Qt::darkRed;
    else if (level == LogInfo)
        colour = Qt::blue;
    m_outputFormat.setForeground(QBrush(colour, Qt::SolidPattern));
}

QTextCursor ConsoleWindow::TextAreaWidget::selectCurrentInput()
{
    QTextCursor c(document());
    // Anchor at the input's start, position at its end: an empty input leaves both equal, which
    // keyPressEvent() tests.
    c.setPosition(inputStart());
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    return c;
}

void ConsoleWindow::TextAreaWidget::addToHistory(const QString& text)
{
    if (m_history.isEmpty() || m_history.last() != text) {
        m_history.append(text);
        if (m_history.size() > kMaxHistory)
            m_history.removeFirst();
    }
    // An index equal to the size means that no entry is being shown.
    m_historyIndex = m_history.size();
}

void ConsoleWindow::TextAreaWidget::replaceInput(const QString& text)
{
    QTextCursor c = selectCurrentInput();
    c.insertText(text);
    setTextCursor(c);
}

void ConsoleWindow::TextAreaWidget::keyPressEvent(QKeyEvent* event)
{
    const int start = inputStart();
    const QTextCursor cursor = textCursor();
    const int p = cursor.position();
    const int m = qMin(p, cursor.anchor());
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const int key = event->key();
    const QTextCursor::MoveMode mode = shift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;

    // In earlier text the keys that move the cursor or copy still work; the rest are swallowed.
    if (m < start) {
        switch (key) {
        case Qt::Key_Home: case Qt::Key_End: case Qt::Key_Left: case Qt::Key_Up: case Qt::Key_Right:
        case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Shift: case Qt::Key_Control:
            QPlainTextEdit::keyPressEvent(event);
            return;
        case Qt::Key_C:
            if (control)
                QPlainTextEdit::keyPressEvent(event);
            return;
        default:
            return;
        }
    }
    if (key == Qt::Key_End) {
        QTextCursor c = cursor;
        c.movePosition(QTextCursor::End, mode);
        setTextCursor(c);
        return;
    }
    // With nothing selected, this would delete the prompt's space.
    if (p == start && key == Qt::Key_Backspace)
        return;
    if (p > start && key == Qt::Key_Home) {
        QTextCursor c = cursor;
        // Stops behind the prompt, where the editor's own Home would go on to the start of the
        // line.
        while (c.position() > start)
            c.movePosition(QTextCursor::PreviousCharacter, mode);
        setTextCursor(c);
        return;
    }

    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const QTextCursor input = selectCurrentInput();
        if (input.position() == start)
            return;
        const QString text = input.selectedText().trimmed();
        if (text.isEmpty())
            return;
        addToHistory(text);
        // The new prompt comes first, so that whatever a connected slot prints lands below the
        // command and above the new prompt.
        prompt();
        emit m_console->textSubmitted(text);
        return;
    }
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        if (shift)
            break;
        if (m_historyIndex < 1)
            return;
        // The unfinished line is kept for the way back: with entries a and b (index 2), Up saves
        // it and shows b, Up again shows a; Down shows b, and Down once more restores the saved
        // line.
        if (m_historyIndex == m_history.size())
            m_savedInput = selectCurrentInput().selectedText().trimmed();
        --m_historyIndex;
        replaceInput(m_history.at(m_historyIndex));
        return;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        if (shift)
            break;
        if (m_historyIndex >= m_history.size())
            return;
        ++m_historyIndex;
        replaceInput(m_historyIndex == m_history.size() ? m_savedInput : m_history.at(m_historyIndex));
        return;
    default:
        break;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ConsoleWindow::TextAreaWidget::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    if (reachesEarlierText()) {
        for (QAction* action : menu->actions()) {
            const QString name = action->objectName();
            if (name == QLatin1String("edit-cut") || name == QLatin1String("edit-paste")
                || name == QLatin1String("edit-delete"))
                action->setEnabled(false);
        }
    }
    menu->exec(event->globalPos());
}

void ConsoleWindow::TextAreaWidget::dragMoveEvent(QDragMoveEvent* event)
{
    // The base class may accept the event, so the refusal has to follow it.
    QPlainTextEdit::dragMoveEvent(event);
    if (cursorForPosition(event->pos()).position() < inputStart())
        event->ignore();
}

void ConsoleWindow::TextAreaWidget::dropEvent(QDropEvent* event)
{
    if (cursorForPosition(event->pos()).position() < inputStart()) {
        event->ignore();
        return;
    }
    // A move out of earlier output would delete it: it is copied instead.
    if (reachesEarlierText() && (event->source() == this || event->source() == viewport()))
        event->setDropAction(Qt::CopyAction);
    QPlainTextEdit::dropEvent(event);
}

// Pasted and dropped text lands in the input only, as one line: a line
// break would start blocks that the block limit drops from the top, prompt
// first, and the command would be read from its middle.
void ConsoleWindow::TextAreaWidget::insertFromMimeData(const QMimeData* source)
{
    if (reachesEarlierText() || !source->hasText())
        return;
    // The pair is tried first, so a carriage return with its line feed becomes one space, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|[\\r\\n\\x{2028}\\x{2029}]"));
    QMimeData line;
    line.setText(source->text().replace(lineBreak, QStringLiteral(" ")));
    QPlainTextEdit::insertFromMimeData(&line);
}

} // namespace ZanSystem
