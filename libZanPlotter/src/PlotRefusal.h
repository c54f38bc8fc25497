#pragma once

#include <QString>

namespace ZanSystem {
namespace Plot {

// The words a refused or cancelled job reports, as hosts compare them
// (their spelling is the hosts' own).
namespace PlotRefusal {
inline const QString kDeviceNotAvailable = QStringLiteral("DEVICE_NOT_AVALIABLE");
inline const QString kPaperNotAvailable = QStringLiteral("PAPER_NOT_AVALIABLE");
inline const QString kCancelled = QStringLiteral("cancelled");
} // namespace PlotRefusal

} // namespace Plot
} // namespace ZanSystem
