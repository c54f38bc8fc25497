#pragma once

namespace ZanSystem {

class GradationData;
class GestFrames;
class t_Plan;

// A pattern document as the grading frames see it: its size range, its
// frames manager and its pieces, each null when the document has none.
class Document
{
public:
    virtual ~Document() = default;

    virtual const GradationData* gradationData() const { return nullptr; }
    virtual GestFrames* framesManager() const { return nullptr; }
    virtual t_Plan* plan() const { return nullptr; }
};

} // namespace ZanSystem
