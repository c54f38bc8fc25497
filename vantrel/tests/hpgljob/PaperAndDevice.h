#pragma once

#include <QDomDocument>
#include <QDomElement>

namespace ZanTest {

// What the program adds to the header before it submits an imported job.
inline void addPaperAndDevice(QDomDocument& job, QDomElement& header)
{
    QDomElement paper = job.createElement(QStringLiteral("paper"));
    paper.setAttribute(QStringLiteral("sizeX"), -1);
    paper.setAttribute(QStringLiteral("sizeY"), 150);
    header.appendChild(paper);
    QDomElement device = job.createElement(QStringLiteral("device"));
    QDomElement plotter = job.createElement(QStringLiteral("plotter"));
    plotter.setAttribute(QStringLiteral("name"), QStringLiteral("Cutter 1"));
    device.appendChild(plotter);
    header.appendChild(device);
}

} // namespace ZanTest
