#pragma once

#include "Json/xjsonobject.h"

#include <QByteArray>
#include <QString>

namespace ZanSystem {
class FrameSet;
}

namespace FramesTest {

// Parses a document's text; fails the test when it does not parse.
XJsonObject objectOf(const QByteArray& text);
// The object's text as the document writes it.
QByteArray textOf(const XJsonObject& object);
// A fixture of tests/data, whole.
QByteArray fixture(const QString& name);

// One element of each kind, each with the formulas its kind carries:
// segment "Side", FrameSpec "Ease", chart "Chest", centre "Back" with frame
// "Waist" and "Hip", link "Girth" of "Waist".
void fillExampleSet(ZanSystem::FrameSet* set);

} // namespace FramesTest
