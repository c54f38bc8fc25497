#pragma once

#include "QListEx.h"

namespace ZanSystem {

// One absolute value per size of the document's range, and where the
// medium size is.
class ValuesAccordingSizes
{
public:
    QListEx<double> values;
    short indexMedium = 0;

    // Reads 0.0 outside the list; -1 is not the medium here.
    double at(int index) const { return index >= 0 && index < values.size() ? values.at(index) : 0.0; }
    bool hasMedium() const { return indexMedium >= 0 && indexMedium < values.size(); }
    double medium() const { return hasMedium() ? values.at(indexMedium) : 0.0; }

    void addSmallSizes(short n);
    void addLargeSizes(short n);
    void removeSmallSizes(short n);
    void removeLargeSizes(short n);
    void applyMedium(ValuesAccordingSizes* other);
    bool equalValues(ValuesAccordingSizes* other);
};

} // namespace ZanSystem
