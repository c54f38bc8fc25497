#pragma once

#include "DocumentPlotDialog.h"

#include <boost/shared_ptr.hpp>

namespace ZanSystem {

class DocumentMak;
class PlotDeviceWidget;

// The plot dialog of a marker document: the paper and the device list.
class PlotItemDialog : public DocumentPlotDialog
{
    Q_OBJECT
public:
    PlotItemDialog(const boost::shared_ptr<DocumentMak>& document, int page, QWidget* parent = nullptr);

    // Keeps the paper the user set for the next plots.
    void saveCustomPaper();
    // The engine's device list, or the library's own one without it; the
    // dialog owns it.
    PlotDeviceWidget* getPlotDeviceWidget() const { return m_deviceWidget; }
    int page() const { return m_page; }

private:
    boost::shared_ptr<DocumentMak> m_document;
    int m_page;
    PlotDeviceWidget* m_deviceWidget;
};

} // namespace ZanSystem
