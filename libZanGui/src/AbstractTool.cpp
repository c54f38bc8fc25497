/*
 * Gives tools their default behaviour: empty dialog and HTTP handlers, no instruction lines, and a
 * display step that sends the current line to the inline help.
 */
#include "AbstractTool.h"

#include "InlineHelp.h"
#include "ZanCoreApplication.h"

namespace ZanSystem {

namespace {
const InfoLevel kInstructionLevel = 3;
}

AbstractTool::AbstractTool() = default;

AbstractTool::~AbstractTool() = default;

void AbstractTool::showInstructions(DocumentView*)
{
    const QStringList lines = instructions();
    // With the default empty list even step 0 is out of range, so nothing is shown.
    if (m_step < 0 || m_step >= lines.size())
        return;
    InlineHelp* help = GetInlineHelp(kInstructionLevel);
    if (!help)
        return;
    *help << lines.at(m_step);
    help->flush();
}

bool AbstractTool::mousePressEvent(short, short, QMouseEvent*)
{
    return false;
}

void AbstractTool::onDialogFinished(int)
{
}

void AbstractTool::onDialogValueChanged()
{
}

void AbstractTool::httpReadyRead()
{
}

void AbstractTool::httpFinished()
{
}

QStringList AbstractTool::instructions() const
{
    return QStringList();
}

} // namespace ZanSystem
