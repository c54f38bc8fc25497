#include "Document.h"

namespace ZanSystem {

Document::~Document() = default;

} // namespace ZanSystem
